/*
 * Builds the timer's help dialog: a fixed-border, centered window with no control box or taskbar
 * entry, showing a title, a scrolling text box filled from helpText and a button that closes the
 * form.
 */
#include "timerhelp.h"

#include "fixedplace.h"

namespace tiko {

timerhelp::timerhelp(Program& program) : Form(program, QStringLiteral("timerhelp")) {
    setCaption(QStringLiteral("Hilfe zum Timer"));
    setBackColor(this, activeTitleBarColor());
    setBorder(Border::FixedDialog);
    setControlBox(false);
    setShowInTaskbar(false);
    setClientSizeTwips(9450, 6630);
    setCenterOnScreen(true);
    new FixedPlace(this);

    // The left edge of 1298 centers the 6855-wide label in the 9450-wide client area: (9450 -
    // 6855) / 2 ≈ 1298.
    Label1 = add<Label>(QStringLiteral("Label1"), nullptr, 1298, 120, 6855, 375);
    Label1->setText(QStringLiteral("Hinweise zum Timer / Countdown"));
    Label1->setAlignment(Qt::AlignCenter);
    setFontHint(Label1, QStringLiteral("MS Sans Serif"), 12, true);
    setTextColor(Label1, QColor(0, 0, 128));

    Text1 = add<QPlainTextEdit>(QStringLiteral("Text1"), nullptr, 98, 600, 9255, 5175);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFontHint(Text1, QStringLiteral("MS Sans Serif"), 8.25, true);
    Text1->setPlainText(helpText());

    xpButton1 = add<QPushButton>(QStringLiteral("xpButton1"), nullptr, 3825, 5880, 1815, 615);
    xpButton1->setText(QStringLiteral("Schliessen"));
    // With the control box turned off, this button is the dialog's only on-screen close control.
    onClick(xpButton1, [this] { xpButton1_Click(); });
}

// Static and fixed, so the text box always shows the same note whatever the timer's state.
QString timerhelp::helpText() {
    return QStringLiteral(
        "HINWEIS:\n"
        "Der Timer und Countdown steht nur für kurzfristige Aktionen bereit.\n"
        "Nach einem PC-Neustart, schliessen des Timers oder Ruhezustand sind die Einstellungen des Timers\n"
        "gelöscht.\n"
        "Für Tägliche, Wöchentliche oder Monatliche (dauerhafte gespeicherte Aktionen)  verwenden Sie bitte den "
        "Taskplaner.\n");
}

void timerhelp::xpButton1_Click() { unload(); }

}  // namespace tiko
