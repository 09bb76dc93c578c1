#pragma once
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include "controls.h"
#include "form.h"

namespace tiko {

// The panel for the automatic logon and the autostart value. The main window
// builds it in its client area, below the visible part. Its controls join the
// owner's control collection and its events run through the owner's program.
// Keep the panel alive as long as its owner window (a member of the window).
class AutoLoginPanel {
public:
    AutoLoginPanel(Form& owner, QWidget* parent);
    AutoLoginPanel(const AutoLoginPanel&) = delete;
    AutoLoginPanel& operator=(const AutoLoginPanel&) = delete;

    QGroupBox* fraAutoLogin;
    QCheckBox* chkAutoLogin;
    QLabel* lblUsername;
    QLineEdit* txtUsername;
    QLabel* lblPassword;
    QLineEdit* txtPassword;
    QGroupBox* fraOptions;
    QRadioButton* optRun;
    QRadioButton* optRunOnce;
    QRadioButton* optNoRun;
    XpButton* xpButton22;  // "Speichern"
    XpButton* xpButton21;  // "Abbrechen", hidden
    QFrame* lnSeperator;

    void chkAutoLogin_Click();
    void xpButton22_Click();
    void xpButton21_Click();

    static QString emptyFieldsMessage();
    static QString noSecretStoreMessage();

private:
    Form& owner_;
};

}  // namespace tiko
