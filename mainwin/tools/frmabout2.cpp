/*
 * The About window: a fixed dialog with an icon, a title, a version, a description and a warning
 * text. Form_Load fills the caption, title and version from the program. OK, Return, Enter and
 * Escape all end in cmdOK_Click, which unloads it. The System Info button is built but hidden.
 * StartSysInfo and the static GetKeyValue only forward to the free routines of the same names.
 */
#include "frmabout2.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>

#include "aboutsysinfo.h"
#include "fixedplace.h"

namespace tiko {

frmAbout2::frmAbout2(Program& program) : Form(program, QStringLiteral("frmAbout2")) {
    setBorder(Border::FixedDialog);
    setShowInTaskbar(false);
    setCenterOnScreen(true);
    setClientSizeTwips(7395, 3465);
    new FixedPlace(this);
    setBackColor(this, activeTitleBarColor());

    // The application's window icon, or the style's computer icon when none is set, is rendered at
    // the label's size.
    picIcon = add<QLabel>(QStringLiteral("picIcon"), nullptr, 240, 240, 540, 540);
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull()) icon = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
    picIcon->setPixmap(icon.pixmap(picIcon->size()));

    // Placeholder texts. Form_Load replaces the title and version with the program's own.
    lblTitle = add<QLabel>(QStringLiteral("lblTitle"), nullptr, 1050, 240, 1605, 480);
    lblTitle->setText(QStringLiteral("Name der Anwendung"));
    lblTitle->setWordWrap(true);
    lblVersion = add<QLabel>(QStringLiteral("lblVersion"), nullptr, 1080, 780, 3885, 225);
    lblVersion->setText(QStringLiteral("Interne Versionsnummer"));
    lblDescription = add<QLabel>(QStringLiteral("lblDescription"), nullptr, 1080, 1200, 5685, 1170);
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescription->setText(QStringLiteral(
        "Praktischer Ein- und Ausschalter: Herunterfahren, Neustarten, Ruhezustand, Standby, Sperren und "
        "Abmelden, sofort oder nach einem Countdown."));
    Label1 = add<QLabel>(QStringLiteral("Label1"), nullptr, 1080, 2040, 5655, 735);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setText(QStringLiteral("Speichern Sie vor jeder Aktion Ihre Daten ab, damit es nicht zu Datenverlust "
                                   "kommen kann."));

    cmdSysInfo = add<QPushButton>(QStringLiteral("cmdSysInfo"), nullptr, 1080, 3000, 1245, 345);
    cmdSysInfo->setText(QStringLiteral("&Systeminfo..."));
    // Hidden, so the system information routine runs only through a direct call of StartSysInfo.
    cmdSysInfo->hide();
    onClick(cmdSysInfo, [this] { cmdSysInfo_Click(); });

    cmdOK = add<QPushButton>(QStringLiteral("cmdOK"), nullptr, 3067, 3000, 1260, 345);
    cmdOK->setText(QStringLiteral("OK"));
    // Marked as default. keyPressEvent also sends Return, Enter and Escape to it explicitly.
    cmdOK->setDefault(true);
    onClick(cmdOK, [this] { cmdOK_Click(); });
}

void frmAbout2::Form_Load() {
    // Read from the program each time the form loads, not fixed in the constructor.
    setCaption(QStringLiteral("Info zu ") + program().title());
    lblVersion->setText(QStringLiteral("Programm Versionsnummer ") + program().version().text());
    lblTitle->setText(program().title());
}

void frmAbout2::keyPressEvent(QKeyEvent* e) {
    // OK is both the default and the cancel button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
        // click() runs cmdOK's click handler, so every key path unloads through cmdOK_Click.
        cmdOK->click();
        return;
    }
    // Any other key keeps the base form's handling.
    Form::keyPressEvent(e);
}

void frmAbout2::cmdOK_Click() { unload(); }

void frmAbout2::cmdSysInfo_Click() { StartSysInfo(); }

void frmAbout2::StartSysInfo() { tiko::StartSysInfo(program()); }

// Static forwarder: both the return value and the filled value come straight from
// tiko::GetKeyValue.
bool frmAbout2::GetKeyValue(Program& program, RegRoot root, const QString& keyName, const QString& valueName,
                            QString& value) {
    return tiko::GetKeyValue(program, root, keyName, valueName, value);
}

}  // namespace tiko
