#include "application.h"
#include <typeinfo>

#include "frmtasks.h"
#include "program.h"
#ifdef TIKO_HAVE_FORM123
#include "form123.h"
#endif

int main(int argc, char** argv) {
    tiko::Application app(argc, argv);
#ifdef TIKO_HAVE_FORM123
    // The planner carries the timer window without ever showing it.
    [[maybe_unused]] const std::type_info& carried = typeid(tiko::Form123);
#endif
    tiko::Program program(tiko::processInfo(QStringLiteral("qorplan.exe"), QStringLiteral("qorplan"), {11, 0, 70}));
    return program.run<tiko::frmTasks>();
}
