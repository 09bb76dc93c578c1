/*
 * Builds the automatic logon panel inside an owning form and handles its three clicks. The
 * constructor places each control through the owner's add, with a position and size. It starts the
 * name and password fields disabled and hooks the checkbox and both buttons through the owner's
 * onClick. Ticking the checkbox enables the fields and darkens the separator line. Saving stores
 * or removes the logon, then writes or deletes the AutoRun start entry according to the chosen
 * option.
 */
#include "autologinpanel.h"

#include <QApplication>
#include <QPalette>

#include "controls.h"
#include "modregistry.h"

namespace tiko {

namespace {

// The separator takes its colours from the application palette: active window text while the panel
// is on, and the inactive mid tone while it is off.
QColor windowTextColor() { return QApplication::palette().color(QPalette::Active, QPalette::WindowText); }
QColor inactiveBorderColor() { return QApplication::palette().color(QPalette::Inactive, QPalette::Mid); }

// The same colour goes on the three palette roles a frame line may be drawn with, so the line
// shows only that colour.
void setLineColor(QFrame* line, const QColor& c) {
    QPalette p = line->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Light, c);
    p.setColor(QPalette::Dark, c);
    line->setPalette(p);
}

// Every control of the panel uses this one font family; only the point size differs, 8.25 for the
// fields and 9.75 for the two buttons.
template <class W>
void useFont(W* w, double points) {
    setFontHint(w, QStringLiteral("MS Sans Serif"), points);
}

}  // namespace

QString AutoLoginPanel::emptyFieldsMessage() {
    return QStringLiteral("Die automatische Windows-Anmeldung darf keinen leeren Bentutzername und Kennwort enthalten.");
}

QString AutoLoginPanel::noSecretStoreMessage() {
    return QStringLiteral(
        "Das Kennwort kann nicht sicher gespeichert werden, weil kein Schlüsselbund (Secret Service) des "
        "Desktops erreichbar ist. Es wurde nichts gespeichert.");
}

AutoLoginPanel::AutoLoginPanel(Form& owner, QWidget* parent) : owner_(owner) {
    fraAutoLogin = owner.add<QGroupBox>(QStringLiteral("fraAutoLogin"), parent, 1200, 10320, 10485, 1695);
    fraAutoLogin->setTitle(QStringLiteral("Automatische Anmeldung für Vista"));
    useFont(fraAutoLogin, 8.25);

    chkAutoLogin = owner.add<QCheckBox>(QStringLiteral("chkAutoLogin"), fraAutoLogin, 120, 360, 3660, 240);
    chkAutoLogin->setText(QStringLiteral("Automatische Anmeldung aktivieren"));

    lblUsername = owner.add<QLabel>(QStringLiteral("lblUsername"), fraAutoLogin, 135, 720, 1185, 240);
    lblUsername->setText(QStringLiteral("Benutzername:"));
    lblUsername->setEnabled(false);

    txtUsername = owner.add<QLineEdit>(QStringLiteral("txtUsername"), fraAutoLogin, 1350, 630, 3165, 360);
    txtUsername->setEnabled(false);

    lblPassword = owner.add<QLabel>(QStringLiteral("lblPassword"), fraAutoLogin, 135, 1125, 1185, 240);
    lblPassword->setText(QStringLiteral("Kennwort:"));
    lblPassword->setEnabled(false);

    txtPassword = owner.add<QLineEdit>(QStringLiteral("txtPassword"), fraAutoLogin, 1350, 1035, 3165, 360);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
    txtPassword->setEnabled(false);

    fraOptions = owner.add<QGroupBox>(QStringLiteral("fraOptions"), fraAutoLogin, 4680, 240, 3930, 1320);
    fraOptions->setTitle(QStringLiteral("Anmelde Optionen"));
    optRun = owner.add<QRadioButton>(QStringLiteral("optRun"), fraOptions, 120, 240, 3705, 240);
    optRun->setText(QStringLiteral("bei jedem Windows-Start automatisch ausführen"));
    optRunOnce = owner.add<QRadioButton>(QStringLiteral("optRunOnce"), fraOptions, 120, 480, 3705, 480);
    optRunOnce->setText(QStringLiteral("nur beim nächsten Windows-Start automatisch ausführen"));
    optNoRun = owner.add<QRadioButton>(QStringLiteral("optNoRun"), fraOptions, 120, 960, 3675, 240);
    optNoRun->setText(QStringLiteral("nicht mehr automatisch ausführen"));

    for (QWidget* w : std::initializer_list<QWidget*>{chkAutoLogin, lblUsername, txtUsername, lblPassword, txtPassword,
                                                      fraOptions, optRun, optRunOnce, optNoRun})
        useFont(w, 8.25);

    xpButton22 = owner.add<XpButton>(QStringLiteral("xpButton22"), fraAutoLogin, 8760, 720, 1575, 495);
    xpButton22->setText(QStringLiteral("Speichern"));
    useFont(xpButton22, 9.75);

    xpButton21 = owner.add<XpButton>(QStringLiteral("xpButton21"), fraAutoLogin, 1680, 2040, 1335, 375);
    xpButton21->setText(QStringLiteral("Abbrechen"));
    useFont(xpButton21, 9.75);
    xpButton21->hide();

    // A horizontal line below the panel's own lower edge.
    lnSeperator = owner.add<QFrame>(QStringLiteral("lnSeperator"), fraAutoLogin, 3360, 2400, 8895 - 3360, 15);
    lnSeperator->setFrameShape(QFrame::HLine);
    lnSeperator->setFrameShadow(QFrame::Plain);
    setLineColor(lnSeperator, inactiveBorderColor());

    // The handlers call back into this panel, so it has to stay alive as long as its controls can
    // be clicked.
    owner.onClick(chkAutoLogin, [this] { chkAutoLogin_Click(); });
    owner.onClick(xpButton22, [this] { xpButton22_Click(); });
    owner.onClick(xpButton21, [this] { xpButton21_Click(); });
}

// The four logon fields follow the checkbox, and focus goes to the password when the box is
// switched on.
void AutoLoginPanel::chkAutoLogin_Click() {
    const bool on = chkAutoLogin->isChecked();
    lblUsername->setEnabled(on);
    txtUsername->setEnabled(on);
    lblPassword->setEnabled(on);
    txtPassword->setEnabled(on);
    if (on) {
        setLineColor(lnSeperator, windowTextColor());
        txtPassword->setFocus();
    } else {
        setLineColor(lnSeperator, inactiveBorderColor());
    }
}

// The logon data is handled first. An empty name or password, or a failed EnableAutoLogin, shows a
// message and returns before any start entry is touched. With the box unticked, the stored logon
// is removed instead.
void AutoLoginPanel::xpButton22_Click() {
    Program& p = owner_.program();
    if (chkAutoLogin->isChecked()) {
        if (txtPassword->text().isEmpty() || txtUsername->text().isEmpty()) {
            p.msgBox(emptyFieldsMessage(), MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Auto-Login:"));
            return;
        }
        if (!EnableAutoLogin(p, txtUsername->text(), txtPassword->text())) {
            p.msgBox(noSecretStoreMessage(), MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Auto-Login:"));
            return;
        }
    } else {
        DisableAutoLogin(p);
    }

    // The start entry is named AutoRun and points at this program's own file. Each option removes
    // it from the other list, so it is not left in both. With no option selected, neither list
    // changes.
    const QString autoRun = QStringLiteral("AutoRun");
    const QString programPath = p.pathOf(p.fileName());
    if (optRun->isChecked()) {
        DeleteRunOnceValue(p, autoRun);
        SetRunValue(p, autoRun, programPath);
    } else if (optRunOnce->isChecked()) {
        DeleteRunValue(p, autoRun);
        SetRunOnceValue(p, autoRun, programPath);
    } else if (optNoRun->isChecked()) {
        DeleteRunValue(p, autoRun);
        DeleteRunOnceValue(p, autoRun);
    }
}

// Cancel closes the whole owning form, not only the panel; the button starts hidden.
void AutoLoginPanel::xpButton21_Click() { owner_.unload(); }

}  // namespace tiko
