/*
 * Two windows of the Windows 7 Quick Launch tool. Formbetriebs writes the system's version name
 * into a read-only box on load and owns two 500 ms timers that start disabled. Whichever timer
 * fires first stops both, then either opens the qorquickseven window or shows the Windows 7
 * message, and unloads the check. qorquickseven explains the activation in labels, and its start
 * button hands the Qorquicks suite program to startAndUnload with a minimized window style.
 */
#include "formbetriebs.h"

#include "fixedplace.h"
#include "base/programs.h"
#include "base/site.h"
#include "modulebetriebs.h"

namespace tiko {

Formbetriebs::Formbetriebs(Program& program) : Form(program, QStringLiteral("Formbetriebs")) {
    setCaption(QStringLiteral("Ihr Betriebssystem"));
    setBorder(Border::FixedSingle);
    setCenterOnScreen(true);
    setClientSizeTwips(4725, 1350);
    setBackColor(client(), activeTitleBarColor());

    Text1 = add<QLineEdit>(QStringLiteral("Text1"), nullptr, 240, 240, 4215, 315);
    Text1->setReadOnly(true);
    // The base colour is set by hand so the read-only box is painted white whatever base colour
    // the window's palette gives it.
    QPalette p = Text1->palette();
    p.setColor(QPalette::Base, Qt::white);
    Text1->setPalette(p);

    Command1 = add<QPushButton>(QStringLiteral("Command1"), nullptr, 1800, 780, 1095, 375);
    Command1->setText(QStringLiteral("Ok"));
    onClick(Command1, [this] { unload(); });

    // The third argument false creates both timers disabled, with a 500 ms interval. This class
    // never enables them itself, and whichever one fires first switches both off.
    Timer1 = addTimer(QStringLiteral("Timer1"), 500, false, [this] { Timer1_Timer(); });
    Timer2 = addTimer(QStringLiteral("Timer2"), 500, false, [this] { Timer2_Timer(); });
}

void Formbetriebs::Form_Load() {
    // The caller's window does not respond meanwhile.
    program().sleep(1000);
    try {
        // A RuntimeError from the version lookup leaves the text "ERROR!" in the box and unloads
        // the check at once.
        Text1->setText(GetWindowsVersionName(program()));
    } catch (const RuntimeError&) {
        Text1->setText(QStringLiteral("ERROR!"));
        unload();
    }
}

void Formbetriebs::Timer1_Timer() {
    // Both timers are stopped before anything else, so neither can tick again and open a second
    // window or message while this one is acting.
    Timer1->setEnabled(false);
    Timer2->setEnabled(false);
    // The activation window is shown before the check unloads. The check is never shown itself, so
    // the activation window is what the user sees.
    program().form<qorquickseven>().show();
    unload();
}

void Formbetriebs::Timer2_Timer() {
    Timer1->setEnabled(false);
    Timer2->setEnabled(false);
    // The program is taken before unload, so the message box is raised through it rather than
    // through the form that has just been unloaded.
    Program& p = program();
    unload();
    p.msgBox(QStringLiteral(" Sie haben Windows 8 oder Vista! Dieses Programm lässt sich unter Windows 7 ausführen"),
             MsgButtons::OK, MsgIcon::Information);
}

qorquickseven::qorquickseven(Program& program) : Form(program, QStringLiteral("qorquickseven")) {
    setCaption(QStringLiteral(
        "Windows 7 Schnellstartleiste (Quick Launch) aktivieren   Nur für Windows 7 32-bit/64-bit"));
    setBorder(Border::FixedDialog);
    setShowInTaskbar(false);
    setCenterOnScreen(true);
    setClientSizeTwips(12540, 6795);
    new FixedPlace(this);
    setBackColor(client(), activeTitleBarColor());

    // Shared setup for the text labels: the same font hint, the given colour, word wrap and
    // top-left alignment. Each call then supplies only name, geometry, colour and text.
    auto label = [this](const char* name, int l, int t, int w, int h, const QColor& color, const QString& text) {
        Label* lb = add<Label>(QString::fromLatin1(name), nullptr, l, t, w, h);
        setFontHint(lb, QStringLiteral("MS Sans Serif"), 8.25, true);
        setTextColor(lb, color);
        lb->setWordWrap(true);
        lb->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lb->setText(text);
        return lb;
    };

    Label7 = add<Label>(QStringLiteral("Label7"), nullptr, 240, 120, 4335, 255);
    // Shows whatever site::homePage returns, in the default font and colour.
    Label7->setText(site::homePage());

    Label6 = add<Label>(QStringLiteral("Label6"), nullptr, 240, 480, 12060, 495);
    // The larger font and centred alignment set the heading apart from the body labels built with
    // the lambda.
    setFontHint(Label6, QStringLiteral("MS Sans Serif"), 13.5, true);
    Label6->setAlignment(Qt::AlignCenter);
    Label6->setText(QStringLiteral("Schnellstartleiste (Quick Launch) Windows 7 aktivieren"));

    Label1 = label("Label1", 360, 1200, 11820, 975, Qt::white,
                   QStringLiteral("Hiermit wird mittels automatischem Ablauf die Schnellstartleiste von Windows 7 "
                                  "aktiviert, so wie sie unter Windows XP / Vista bekannt war. Es gibt zwar im Internet "
                                  "zahlreiche Anleitungen, aber die sind nicht immer leicht nachvollziehbar. Mit diesem "
                                  "Programm wird die Aktivierung der Schnellstartleiste per Knopfdruck automatisch "
                                  "Ausgeführt."));
    Label3 = label("Label3", 360, 2280, 11820, 735, Qt::white,
                   QStringLiteral("Ablauf der Aktivierung: Der gesamte Vorgang dauert nur ca. 5 - 7 Sekunden. Während "
                                  "der Aktivierung sehen sie schnelle Mausbewegungen die automatisch die Aktionen "
                                  "ausführen. Warten sie bitte so lange bis diese beendet sind."));
    // Label2 and Label4 share one row at top 3120: the red heading on the left, and the yellow
    // warning to its right from left 1560.
    Label2 = label("Label2", 360, 3120, 1095, 255, Qt::red, QStringLiteral("Wichtig:"));
    Label4 = label("Label4", 1560, 3120, 10620, 255, Qt::yellow,
                   QStringLiteral("Nach dem Klick auf den Button bitte für 5 -7 Sekunden keine Mausbewegung "
                                  "durchführen. "));
    Label5 = label("Label5", 360, 3600, 11820, 735, Qt::white,
                   QStringLiteral("Deaktivierung der Schnellstartleiste (Quick Launch):  Per Rechtsklick auf eine "
                                  "freie Stelle in der Schnellstartleiste öffnet sich ein Menu.  Zeigen sie dann auf  "
                                  "\" Symbolleisten \". Deaktivieren sie den Haken bei  \" Quick Launch \". "));

    Command1 = add<XpButton>(QStringLiteral("Command1"), nullptr, 360, 4800, 9615, 975);
    Command1->setText(QStringLiteral(
        "Automatische Aktivierung der Windows 7 Schnellstartleiste (Quick Launch) jetzt starten"));
    onClick(Command1, [this] { Command1_Click(); });

    xpButton1 = add<XpButton>(QStringLiteral("xpButton1"), nullptr, 10200, 4800, 1980, 975);
    xpButton1->setText(QStringLiteral("Beenden"));
    onClick(xpButton1, [this] { unload(); });

    // Designed without an interval; it never fires.
    Timer1 = addTimer(QStringLiteral("Timer1"), 0, false, [] {});
}

// Waits one second, then passes the Qorquicks program file to startAndUnload with a minimized
// window style.
void qorquickseven::Command1_Click() {
    program().sleep(1000);
    startAndUnload(programFile(SuiteProgram::Qorquicks), WindowStyle::Minimized);
}

}  // namespace tiko
