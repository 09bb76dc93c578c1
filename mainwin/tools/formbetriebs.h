#pragma once
#include <QLineEdit>
#include <QPushButton>

#include "controls.h"
#include "form.h"
#include "timer.h"

namespace tiko {

// The Windows 7 Quick Launch check: loaded hidden and never shown. Its load
// names the running system; the timer that the name arms either shows the
// activation window (Windows 7) or says that the program is for Windows 7
// (Vista, Windows 8). Any other system sees nothing.
class Formbetriebs : public Form {
    Q_OBJECT
public:
    explicit Formbetriebs(Program& program);

    QLineEdit* Text1;
    QPushButton* Command1;
    Timer* Timer1;  // Windows 7
    Timer* Timer2;  // Vista and Windows 8

protected:
    void Form_Load() override;

private:
    void Timer1_Timer();
    void Timer2_Timer();
};

// The Windows 7 Quick Launch activation window.
class qorquickseven : public Form {
    Q_OBJECT
public:
    explicit qorquickseven(Program& program);

    Label* Label7;
    Label* Label6;
    Label* Label1;
    Label* Label3;
    Label* Label2;
    Label* Label4;
    Label* Label5;
    XpButton* Command1;
    XpButton* xpButton1;
    Timer* Timer1;

private:
    void Command1_Click();
};

}  // namespace tiko
