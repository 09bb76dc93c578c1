#pragma once
#include <QFrame>
#include <QLabel>
#include <QList>

#include "controls.h"
#include "form.h"
#include "platform/registry.h"

namespace tiko {

// The tray program's About window: name, version, a description and a link
// to the maker's home page, which ends the tray program.
class frmAbout : public Form {
    Q_OBJECT
public:
    explicit frmAbout(Program& program);

    // The About routines every About window carries (aboutsysinfo.h); nothing
    // in the tray program calls them.
    void StartSysInfo();
    static bool GetKeyValue(Program& program, RegRoot root, const QString& keyName, const QString& valueName,
                            QString& value);

    QLabel* picIcon;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QList<QFrame*> Line1;
    Label* Label1;
    XpButton* xpButton1;

protected:
    void Form_Load() override;

private:
    void Label1_Click();
};

}  // namespace tiko
