#include <QApplication>

#include "actionrun.h"
#include "qorblankv.h"

int main(int argc, char** argv) {
    tiko::actions::allowRunningWithoutDisplay();
    QApplication app(argc, argv);
    tiko::Program program(
        tiko::processInfo(QStringLiteral("qormonoff.exe"), QStringLiteral("qorblankvista"), {11, 0, 70}));
    return program.run<tiko::qorblankv>();
}
