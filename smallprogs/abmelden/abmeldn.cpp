#include "abmeldn.h"

#include <QTextStream>

#include "power.h"

namespace tiko {

abmeldn::abmeldn(Program& program) : Form(program, QStringLiteral("abmeldn")) {
    setCaption(QStringLiteral("Windows abmelden"));
    setBorder(Border::FixedSingle);
    setCenterOnScreen(true);
    setClientSizeTwips(4245, 30);
    // Everything below lies under the 30-twip client area.
    Option1 = add<QRadioButton>(QStringLiteral("Option1"), nullptr, 240, 480, 3255, 255);
    Option1->setText(QStringLiteral("Abmelden"));
    Option2 = add<QRadioButton>(QStringLiteral("Option2"), nullptr, 240, 840, 3255, 255);
    Option2->setText(QStringLiteral("&Neu Starten"));
    Option3 = add<QRadioButton>(QStringLiteral("Option3"), nullptr, 240, 1200, 3255, 255);
    Option3->setText(QStringLiteral("Her&unterfahren"));
    Label1 = add<Label>(QStringLiteral("Label1"), nullptr, 120, 120, 3975, 255);
    Label1->setText(QStringLiteral("Wählen Sie eine der folgenden Optionen:"));
    Frame1 = add<QGroupBox>(QStringLiteral("Frame1"), nullptr, 120, 1560, 3975, 615);
    Frame1->setTitle(QStringLiteral("Frame1"));
    Option1->setChecked(true);
}

void abmeldn::Form_Load() {
    Power& power = program().services().get<Power>();
    if (Option1->isChecked()) {
        // Without force: applications and the system may still refuse, and a
        // refusal ends the program without a word to the user.
        const PowerResult r = power.request(PowerAction::LogOff, false);
        if (!r.ok()) {
            QTextStream(stderr) << program().title() << ": " << r.message.split(u'\n', Qt::SkipEmptyParts).join(u' ')
                                << Qt::endl;
            program().setExitCode(1);
        }
        unload();
        return;
    }
    // No input reaches this branch; it gives the other two options their meaning.
    const PowerResult r = power.request(Option2->isChecked() ? PowerAction::Reboot : PowerAction::PowerOff, false);
    if (!r.ok()) program().setExitCode(1);
}

}  // namespace tiko
