#pragma once
#include <QPlainTextEdit>
#include <QPushButton>

#include "controls.h"
#include "form.h"

namespace tiko {

// The timer's help window: a short note that its settings live only as long
// as the window does.
class timerhelp : public Form {
    Q_OBJECT
public:
    explicit timerhelp(Program& program);

    Label* Label1;
    QPlainTextEdit* Text1;
    QPushButton* xpButton1;

    void xpButton1_Click();

    static QString helpText();
};

}  // namespace tiko
