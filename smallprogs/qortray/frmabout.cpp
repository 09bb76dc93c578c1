/*
 * Builds the tray program's about box: icon, title, version, description, a two-colour divider, a
 * home page label and an OK button. Form_Load fills in the title and version from the running
 * program. Clicking the label opens the home page and ends the program; the button only unloads
 * the box.
 */
#include "frmabout.h"

#include <QUrl>

#include "aboutsysinfo.h"
#include "base/site.h"
#include "fixedplace.h"
#include "qortraywin.h"

namespace tiko {

namespace {

const QColor kBack(0xC1, 0xD2, 0xEE);
const QColor kLink(0x00, 0x00, 0xC0);

// Makes a borderless frame filled with one colour, used as one strip of the divider; the caller
// sets its geometry.
QFrame* line(QWidget* parent, const QColor& colour) {
    auto* l = new QFrame(parent);
    l->setFrameShape(QFrame::NoFrame);
    l->setAutoFillBackground(true);
    setBackColor(l, colour);
    return l;
}

}  // namespace

frmAbout::frmAbout(Program& program) : Form(program, QStringLiteral("frmAbout")) {
    setCaption(QStringLiteral("Info zu meiner Anwendung"));
    setBorder(Border::FixedDialog);
    setShowInTaskbar(false);
    setCenterOnScreen(true);
    new FixedPlace(this);
    setClientSizeTwips(5730, 3750);
    setAutoFillBackground(true);
    setBackColor(this, kBack);

    picIcon = add<QLabel>(QStringLiteral("picIcon"), nullptr, 240, 240, 540, 540);
    // The pixmap is taken at the label's current size, so the icon fills the 540-twip square.
    picIcon->setPixmap(trayProgramIcon().pixmap(picIcon->size()));

    lblTitle = add<QLabel>(QStringLiteral("lblTitle"), nullptr, 1050, 240, 4440, 480);
    setFontHint(lblTitle, QStringLiteral("MS Sans Serif"), 12, true);
    lblTitle->setText(QStringLiteral("Name der Anwendung"));
    lblVersion = add<QLabel>(QStringLiteral("lblVersion"), nullptr, 1050, 780, 4440, 255);
    lblVersion->setText(QStringLiteral("Version"));

    lblDescription = add<QLabel>(QStringLiteral("lblDescription"), nullptr, 240, 1140, 5250, 1500);
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescription->setText(QStringLiteral(
        "Qorlade öffnet oder schließt CD / DVD Laufwerke per Mausklick. Meist ist der PC schlecht zugänglich oder "
        "man will einfach nur eine Autostart CD neu laden.Um das Programm dauerhaft in der rechten unteren Ecke zu "
        "laden downloaden Sie sich von meiner Homepage die Einzelversion von Qorlade und ziehen es in den "
        "Autostartordner"));

    // A white line two pixels wide and a grey one just below it.
    Line1 << line(client(), Qt::white) << line(client(), QColor(0x80, 0x80, 0x80));
    // The strips are 30 and 15 twips high; the grey one starts at 2760, where the white one ends.
    Line1[0]->setGeometry(twipsRect(0, 2730, 5730, 30));
    Line1[1]->setGeometry(twipsRect(0, 2760, 5730, 15));
    // Both frames are registered under one name with indices 0 and 1, as one control array.
    registerControl(Line1[0], QStringLiteral("Line1"), 0);
    registerControl(Line1[1], QStringLiteral("Line1"), 1);

    Label1 = add<Label>(QStringLiteral("Label1"), nullptr, 240, 2880, 5250, 255);
    Label1->setAlignment(Qt::AlignCenter);
    // Shows only the host part of the home page address.
    Label1->setText(QUrl(site::homePage()).host());
    setTextColor(Label1, kLink);
    Label1->setCursor(Qt::WaitCursor);
    Label1->setToolTip(QStringLiteral(" Klicken Sie um zur Homepage zu gelangen "));
    onClick(Label1, [this] { Label1_Click(); });

    xpButton1 = add<XpButton>(QStringLiteral("xpButton1"), nullptr, 2160, 3240, 1410, 375);
    xpButton1->setText(QStringLiteral("Ok !"));
    onClick(xpButton1, [this] { unload(); });
}

// Replaces the placeholder caption, title and version; a version of 2, 4 and 7 reads "Version
// 2.4.7".
void frmAbout::Form_Load() {
    setCaption(QStringLiteral("Info zu ") + program().title());
    const Version& v = program().version();
    lblVersion->setText(QStringLiteral("Version %1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision));
    lblTitle->setText(program().title());
}

void frmAbout::Label1_Click() {
    QString home = site::homePage();
    if (!home.endsWith(u'/')) home += u'/';
    // Ends at once, past the tray window's own close handling.
    openPageAndEnd(home);
}

void frmAbout::StartSysInfo() { tiko::StartSysInfo(program()); }

// The tiko:: qualifiers here and in StartSysInfo are needed because inside a member, the member
// name hides the namespace function, so an unqualified call would call itself.
bool frmAbout::GetKeyValue(Program& program, RegRoot root, const QString& keyName, const QString& valueName,
                           QString& value) {
    return tiko::GetKeyValue(program, root, keyName, valueName, value);
}

}  // namespace tiko
