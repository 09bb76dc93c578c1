/*
 * Turns the monitor off through the Monitor service, either when the form loads (it then unloads
 * and ends the program) or from the button.
 */
#include "qorblankv.h"

#include "actionrun.h"
#include "monitor.h"

namespace tiko {

qorblankv::qorblankv(Program& program) : Form(program, QStringLiteral("qorblankv")) {
    setCaption(QStringLiteral("qormonoff"));
    setCenterOnScreen(false);
    setClientSizeTwips(3720, 0);
    Command1 = add<QPushButton>(QStringLiteral("Command1"), nullptr, 120, 120, 3495, 375);
    Command1->setText(QStringLiteral("Bildschirmschoner aktivieren !"));
    onClick(Command1, [this] { Command1_Click(); });
}

void qorblankv::monitorOff() {
    // An empty string means success; anything else is the problem text.
    const QString problem = program().services().get<Monitor>().setPower(2);
    // The program is never seen: no box, one line for the caller.
    if (!problem.isEmpty()) actions::reportOnStandardError(program(), problem);
}

void qorblankv::Form_Load() {
    monitorOff();
    unload();
    program().end();
}

void qorblankv::Command1_Click() { monitorOff(); }

}  // namespace tiko
