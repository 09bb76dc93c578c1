#pragma once
#include <QLabel>
#include <QWidget>

#include "controls.h"
#include "form.h"
#include "timer.h"

namespace tiko {

// The action notice "Aktion ausführen": a timed message that closes itself
// after its countdown. The first two characters of the program's command line
// give the start value.
class Gohst : public Form {
    Q_OBJECT
public:
    explicit Gohst(Program& program);

    // Despite its name it only unloads the notice.
    void Herunterfahren();

    QWidget* xpPanel1;
    Label* Label1;
    Label* Lblcountdown;
    QLabel* imgTitel;
    Timer* CountDown;
    Label* lblcountdown_Shadow;
    Label* Label2;
    Label* Label3;

    // The clock seconds of the previous tick; none before the first tick.
    int storedSeconds() const { return lastSeconds_; }

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void CountDown_Timer();
    void Lblcountdown_Click();

    int lastSeconds_ = 0;  // no value compares as 0
};

// The classic Str of a number: a leading blank in place of the plus sign.
QString signedNumberText(double value);

}  // namespace tiko
