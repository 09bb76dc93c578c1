#include <QApplication>

#include "actionrun.h"

int main(int argc, char** argv) {
    tiko::actions::allowRunningWithoutDisplay();
    QApplication app(argc, argv);
    tiko::Program program(
        tiko::processInfo(QStringLiteral("qorbinempty.exe"), QStringLiteral("Papierkorb leeren"), {11, 0, 70}));
    return tiko::actions::runEmptyTrash(program);
}
