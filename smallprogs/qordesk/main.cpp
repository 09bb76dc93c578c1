#include <QApplication>

#include "frmtray.h"

// Starts qordesk: frmTray is created through dispatch, and exec() runs the event loop until the
// program ends.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tiko::Program program(
        tiko::processInfo(QStringLiteral("qordesk.exe"), QStringLiteral("qordesk"), tiko::suiteVersion()));
    program.dispatch([&program] { program.form<tiko::frmTray>(); });
    return program.exec();
}
