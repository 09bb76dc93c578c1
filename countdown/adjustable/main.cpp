/*
 * Runs the build whose row is named by TIKO_BUILD_ROW; an unknown name ends the program with code
 * 2 before any window is made.
 */
#include "application.h"

#include "adjustablecountdown.h"

int main(int argc, char** argv) {
    tiko::Application app(argc, argv);
    const tiko::adjustable::Build* build = tiko::adjustable::buildNamed(QStringLiteral(TIKO_BUILD_ROW));
    if (!build) return 2;
    tiko::Program program(tiko::processInfo(build->programFile(), build->title, {1, 0, 0}));
    return program.run<tiko::adjustable::AdjustableCountdown>();
}
