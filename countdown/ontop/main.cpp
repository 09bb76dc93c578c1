#include <QApplication>

#include "form12.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const tiko::ontop::Build* build = tiko::ontop::buildNamed(QStringLiteral(TIKO_ONTOP_BUILD));
    if (!build) return 2;
    tiko::Program program(tiko::processInfo(build->programFile(), tiko::ontop::kTitle, {1, 0, 0}));
    return program.run<tiko::ontop::Form12>();
}
