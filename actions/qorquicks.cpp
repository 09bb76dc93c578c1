// Linux desktops have no Quick Launch bar to switch on; the program ends quietly.
#include <QCoreApplication>

#include "program.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tiko::Program program(
        tiko::processInfo(QStringLiteral("qorquicks.exe"), QStringLiteral("Schnellstartleiste"), tiko::suiteVersion()));
    return program.exitCode();
}
