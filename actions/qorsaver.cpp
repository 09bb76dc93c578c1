/*
 * Starts the screen saver: allows a display-less start first, then returns runScreenSaver's exit
 * code.
 */
#include <QApplication>

#include "actionrun.h"

int main(int argc, char** argv) {
    tiko::actions::allowRunningWithoutDisplay();
    QApplication app(argc, argv);
    tiko::Program program(
        tiko::processInfo(QStringLiteral("qorsaver.exe"), QStringLiteral("Bildschirmschoner"), tiko::suiteVersion()));
    return tiko::actions::runScreenSaver(program);
}
