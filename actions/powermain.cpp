// One source for every logind action program; the build table gives each
// its file name, title, action and whether it is forced.
#include <QApplication>

#include "actionrun.h"

int main(int argc, char** argv) {
    tiko::actions::allowRunningWithoutDisplay();
    QApplication app(argc, argv);
    tiko::Program program(
        tiko::processInfo(QStringLiteral(ACTION_FILE), QStringLiteral(ACTION_TITLE), tiko::suiteVersion()));
    return tiko::actions::runPower(program, tiko::PowerAction::ACTION_KIND, ACTION_FORCE);
}
