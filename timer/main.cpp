#include "application.h"

#include "form123.h"
#include "sessionend.h"

int main(int argc, char** argv) {
    tiko::Application app(argc, argv);
    tiko::Program program(
        tiko::processInfo(QStringLiteral("qortimer.exe"), QStringLiteral("Timer"), tiko::suiteVersion()));
    // The end of the session (log-off, shut-down) unloads the window like any
    // other close, so its state is saved on the way out.
    tiko::unloadWhenSessionEnds(program);
    return program.run<tiko::Form123>();
}
