#include "application.h"
#include <typeinfo>

#include "frmtasks.h"
#include "program.h"
#include "form123.h"

int main(int argc, char** argv) {
    tiko::Application app(argc, argv);
    // The planner carries the timer window without ever showing it.
    [[maybe_unused]] const std::type_info& carried = typeid(tiko::Form123);
    tiko::Program program(
        tiko::processInfo(QStringLiteral("qorplan.exe"), QStringLiteral("qorplan"), tiko::suiteVersion()));
    return program.run<tiko::frmTasks>();
}
