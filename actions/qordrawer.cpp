/*
 * Starts the drive tray program: allows a display-less start first, then returns runDrawer's exit
 * code.
 */
#include <QApplication>

#include "actionrun.h"
#include "drawer.h"

int main(int argc, char** argv) {
    tiko::actions::allowRunningWithoutDisplay();
    QApplication app(argc, argv);
    tiko::Program program(
        tiko::processInfo(QStringLiteral("qordrawer.exe"), QStringLiteral("CD-Laufwerke"), tiko::suiteVersion()));
    return tiko::actions::runDrawer(program);
}
