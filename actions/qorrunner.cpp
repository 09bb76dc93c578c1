// Linux desktops have no taskbar pinning to hand a program to; the program
// takes the batch line's arguments and ends quietly.
#include <QCoreApplication>

#include "program.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tiko::Program program(
        tiko::processInfo(QStringLiteral("qorrunner.exe"), QStringLiteral("Taskleiste"), tiko::suiteVersion()));
    return program.exitCode();
}
