// The program of the switch-on task: the wake-up is the task's own doing, so
// there is nothing left to do here.
#include <QCoreApplication>

#include "program.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tiko::Program program(
        tiko::processInfo(QStringLiteral("starten.exe"), QStringLiteral("Starten"), tiko::suiteVersion()));
    return program.exitCode();
}
