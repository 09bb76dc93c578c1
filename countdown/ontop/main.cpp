#include "application.h"

#include "form12.h"
#include "sessionend.h"

int main(int argc, char** argv) {
    tiko::Application app(argc, argv);
    const tiko::ontop::Build* build = tiko::ontop::buildNamed(QStringLiteral(TIKO_BUILD_ROW));
    if (!build) return 2;
    tiko::Program program(tiko::processInfo(build->programFile(), tiko::ontop::kTitle, {1, 0, 0}));
    // The window has no close button; the end of the session closes it and
    // so saves its options.
    tiko::unloadWhenSessionEnds(program);
    return program.run<tiko::ontop::Form12>();
}
