#include <QApplication>

#include "actionrun.h"
#include "qorblankv.h"

// Starts the monitor-off program under the title "qorblankvista" and returns the exit code of
// run() with its only form.
int main(int argc, char** argv) {
    tiko::actions::allowRunningWithoutDisplay();
    QApplication app(argc, argv);
    tiko::Program program(
        tiko::processInfo(QStringLiteral("qormonoff.exe"), QStringLiteral("qorblankvista"), tiko::suiteVersion()));
    return program.run<tiko::qorblankv>();
}
