#include "application.h"

#include "ruvola.h"
#include "sessionend.h"

int main(int argc, char** argv) {
    tiko::Application app(argc, argv);
    const tiko::cpuload::Build* build = tiko::cpuload::buildOf(QStringLiteral(TIKO_BUILD_ROW));
    if (!build) return 2;
    tiko::Program program(
        tiko::processInfo(build->program + QStringLiteral(".exe"), QStringLiteral("ruvolaaktion"),
                          tiko::suiteVersion()));
    // When the session ends, the window unloads as it does when closed, so
    // its state is saved.
    tiko::unloadWhenSessionEnds(program);
    return program.run<tiko::cpuload::ruvolaabmelde>();
}
