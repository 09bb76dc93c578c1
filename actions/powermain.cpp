// One source for every logind action program; its row of builds.def gives
// each its title, action and whether it is forced.
#include <QApplication>

#include "actionrun.h"

int main(int argc, char** argv) {
    tiko::actions::allowRunningWithoutDisplay();
    QApplication app(argc, argv);
    const tiko::actions::PowerBuild* build = tiko::actions::powerBuildNamed(QStringLiteral(TIKO_BUILD_ROW));
    if (!build) return 2;
    tiko::Program program(
        tiko::processInfo(build->program + QStringLiteral(".exe"), build->title, tiko::suiteVersion()));
    return tiko::actions::runPower(program, build->action, build->forced);
}
