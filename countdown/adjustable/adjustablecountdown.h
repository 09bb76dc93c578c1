#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "builds.h"
#include "countdownfile.h"
#include "form.h"

namespace tiko::adjustable {

// The window of the adjustable countdown, one class for the twelve builds.
// The build follows the program's file name ("tikosperren1.exe").
class AdjustableCountdown : public Form {
    Q_OBJECT
public:
    explicit AdjustableCountdown(Program& program);
    AdjustableCountdown(Program& program, const Build& build);

    const Build& build() const { return build_; }
    CountdownFiles files() const;
    // The moment the running countdown reaches zero (whole seconds).
    const QDateTime& targetTime() const { return target_; }

    // Controls in design order. Those a generation lacks stay null.
    Label* Label8;
    QPushButton* xpButton3;
    Label* Label2;
    QGroupBox* Frame1;
    QComboBox* Combo1;
    QComboBox* Combo2;
    QComboBox* Combo3;
    QPushButton* Command1;
    QGroupBox* Frame4;
    QLineEdit* Text1;
    QPushButton* xpButton5 = nullptr;
    QPushButton* xpButton6 = nullptr;
    QGroupBox* Frame2;
    Label* Label1;
    FittingLabel* lblRemaining;
    QPlainTextEdit* Text2;
    QGroupBox* Frame3;
    QPushButton* Command5;
    QPushButton* Command6;
    QPushButton* Command4;
    QGroupBox* Frame6;
    QCheckBox* chkTest;
    QPushButton* xpButton4;
    QPushButton* Command3;
    QPushButton* xpButton7 = nullptr;
    Label* Label3;
    Label* Label5;
    Label* Label6;
    Label* Label7;
    QPushButton* cmdGo;
    QGroupBox* Frame5 = nullptr;
    QPushButton* xpButton1;
    QPushButton* xpButton2;
    QPushButton* Command2;
    Label* Label4;
    Timer* tmrWait;

    // Event handlers.
    void Command1_Click();   // "Zeit übernehmen und Speichern"
    void Command2_Click();   // "Command2 einlesen"
    void Command3_Click();   // "Beenden"
    void xpButton3_Click();  // "Beenden"
    void Command4_Click();   // "Countdown Abbrechen"
    void xpButton5_Click();  // "Countdown Abbrechen"
    void Command5_Click();   // desktop shortcut
    void Command6_Click();   // Quick Launch shortcut
    void cmdGo_Click();
    void xpButton6_Click();
    void xpButton7_Click();
    void chkTest_Click();
    void xpButton4_Click();  // saves the transparency flag
    void xpButton1_Click();  // "Fenster Transparent"
    void xpButton2_Click();  // "Fenster Normal"
    void tmrWait_Timer();

    // Starts the countdown from Text1. A part that is missing or no number
    // raises a run-time error.
    void StartCountdown();

protected:
    void Form_Load() override;

private:
    void design();
    QString comboTime() const;
    void fillCombos();
    void cancel();
    void createShortcut(const QString& confirmWindow);
    // The load's start: a missing part counts as 0; a part that is no number
    // starts nothing.
    void startFromLoad();
    // A negative part starts nothing either; the user hears why.
    void refuseNegative();
    void startWith(qint64 hours, qint64 minutes, qint64 seconds);
    void setChkTest(bool ticked);

    const Build& build_;
    QDateTime target_;
};

using countdown::loadShortcutConfirmation;
using countdown::remainingText;

}  // namespace tiko::adjustable
