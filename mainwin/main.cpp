#include <QApplication>

#include "mainwin/quorvex.h"
#include "program.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tiko::Program program(tiko::processInfo(QStringLiteral("quorvel.exe"), QStringLiteral("quorvel"), {11, 0, 70}));
    return program.run<tiko::quorvex>();
}
