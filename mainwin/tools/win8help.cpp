/*
 * Builds a fixed-border help form, centred on screen, with one scrolling text box of German
 * instructions for deleting a startup shortcut and a close button that unloads the form.
 */
#include "win8help.h"

#include "fixedplace.h"

namespace tiko {

win8help::win8help(Program& program) : Form(program, QStringLiteral("win8help")) {
    setCaption(QStringLiteral("Windows 8 Hilfe"));
    setBorder(Border::FixedSingle);
    setCenterOnScreen(true);
    setClientSizeTwips(7560, 5010);
    new FixedPlace(this);
    setBackColor(client(), activeTitleBarColor());

    // Read as left, top, width and height, the box runs from 113 to 7448 of the 7560-wide client
    // and from 240 down to 3855.
    Text1 = add<QPlainTextEdit>(QStringLiteral("Text1"), nullptr, 113, 240, 7335, 3615);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFontHint(Text1, QStringLiteral("MS Sans Serif"), 9.75, true);
    Text1->setPlainText(QStringLiteral("Wiederaufheben bzw. Deaktivieren des direkten Desktop-Bootens\n"
                                       "Windows-Taste + R drücken und dort erst einmal (shell:startup) \n"
                                       "eingeben-ohne Klammern - gefolgt von der Enter-Taste. Nun befinden wir uns im \n"
                                       "Autostartordner. \n"
                                       "Hier einfach die Verknüpfung \"qordesk\" löschen. Beim nächsten \n"
                                       "Windows Start wird nicht mehr zum Desktop weitergeleitet.\n"));

    // The button is centred: 2813 + 1935 / 2 ≈ 3780, half of 7560. Its top at 4080 sits below the
    // text box's bottom at 3855.
    xpButton1 = add<XpButton>(QStringLiteral("xpButton1"), nullptr, 2813, 4080, 1935, 735);
    xpButton1->setText(QStringLiteral("Schliessen"));
    // The lambda captures this, so it relies on the button never outliving the form.
    onClick(xpButton1, [this] { unload(); });
}

}  // namespace tiko
