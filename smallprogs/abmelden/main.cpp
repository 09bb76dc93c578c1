/*
 * Starts the log-off program, whose only form does its work while loading; run() returns the exit
 * code.
 */
#include <QApplication>

#include "abmeldn.h"
#include "actionrun.h"

int main(int argc, char** argv) {
    tiko::actions::allowRunningWithoutDisplay();
    QApplication app(argc, argv);
    tiko::Program program(
        tiko::processInfo(QStringLiteral("abmelden.exe"), QStringLiteral("Abmelden"), tiko::suiteVersion()));
    return program.run<tiko::abmeldn>();
}
