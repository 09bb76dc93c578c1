#include "application.h"

#include "mainwin/quorvex.h"
#include "program.h"

int main(int argc, char** argv) {
    tiko::Application app(argc, argv);
    tiko::Program program(
        tiko::processInfo(QStringLiteral("quorvel.exe"), QStringLiteral("quorvel"), tiko::suiteVersion()));
    return program.run<tiko::quorvex>();
}
