#include <QApplication>

#include "actionrun.h"

int main(int argc, char** argv) {
    tiko::actions::allowRunningWithoutDisplay();
    QApplication app(argc, argv);
    tiko::Program program(tiko::processInfo(QStringLiteral("qorsaver.exe"), QStringLiteral("Bildschirmschoner"), {11, 0, 70}));
    return tiko::actions::runScreenSaver(program);
}
