#include "application.h"

#include "mainwin/quorvex.h"
#include "program.h"
#include "timer/form123.h"

int main(int argc, char** argv) {
    tiko::Application app(argc, argv);
    tiko::Program program(
        tiko::processInfo(QStringLiteral("quorvel.exe"), QStringLiteral("quorvel"), tiko::suiteVersion()));
    tiko::registerMainWindows(program);
    // The main program carries the timer window and shows it by name.
    tiko::registerTimerWindow(program);
    return program.run<tiko::quorvex>();
}
