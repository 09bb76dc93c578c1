#pragma once
#include <QLabel>
#include <QPushButton>

#include "controls.h"
#include "form.h"
#include "platform/registry.h"

namespace tiko {

// The About window: title, version text and an OK button, and the two public
// routines StartSysInfo and GetKeyValue.
class frmAbout2 : public Form {
    Q_OBJECT
public:
    explicit frmAbout2(Program& program);

    // The About routines every About window carries (aboutsysinfo.h).
    void StartSysInfo();
    static bool GetKeyValue(Program& program, RegRoot root, const QString& keyName, const QString& valueName,
                            QString& value);

    QLabel* picIcon;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QLabel* Label1;
    QPushButton* cmdSysInfo;
    QPushButton* cmdOK;

protected:
    void Form_Load() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void cmdOK_Click();
    void cmdSysInfo_Click();
};

}  // namespace tiko
