#include <QApplication>

#include "actionrun.h"
#include "drawer.h"

int main(int argc, char** argv) {
    tiko::actions::allowRunningWithoutDisplay();
    QApplication app(argc, argv);
    tiko::Program program(tiko::processInfo(QStringLiteral("qordrawer.exe"), QStringLiteral("CD-Laufwerke"), {11, 0, 70}));
    return tiko::actions::runDrawer(program);
}
