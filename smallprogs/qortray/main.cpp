#include <QApplication>

#include "qortraywin.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(tiko::trayProgramIcon());
    tiko::Program program(tiko::processInfo(QStringLiteral("qortray.exe"), QStringLiteral("Qorlade"), {7, 2, 11}));
    // The start-up window is loaded and kept out of sight; the icon is the
    // program's face.
    program.dispatch([&program] { program.form<tiko::Qortraywin>(); });
    return program.exec();
}
