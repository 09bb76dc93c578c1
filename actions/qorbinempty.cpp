/*
 * Empties the trash: allows a display-less start before the application exists, then returns
 * runEmptyTrash's exit code.
 */
#include <QApplication>

#include "actionrun.h"

int main(int argc, char** argv) {
    tiko::actions::allowRunningWithoutDisplay();
    QApplication app(argc, argv);
    tiko::Program program(
        tiko::processInfo(QStringLiteral("qorbinempty.exe"), QStringLiteral("Papierkorb leeren"),
                          tiko::suiteVersion()));
    return tiko::actions::runEmptyTrash(program);
}
