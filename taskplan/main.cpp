#include "application.h"

#include "frmtasks.h"
#include "program.h"
#include "timer/form123.h"

int main(int argc, char** argv) {
    tiko::Application app(argc, argv);
    tiko::Program program(
        tiko::processInfo(QStringLiteral("qorplan.exe"), QStringLiteral("qorplan"), tiko::suiteVersion()));
    // The planner carries the timer window without ever showing it.
    tiko::registerTimerWindow(program);
    return program.run<tiko::frmTasks>();
}
