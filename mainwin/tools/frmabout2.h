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

    // Starts the system information program named in the registry, or says
    // that it is not available.
    void StartSysInfo();
    // Reads one value as text: REG_SZ as its text, REG_DWORD as "&h" and eight
    // upper-case hex digits; any other type leaves `value` as it was. A
    // missing key or value gives false and an empty text.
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
