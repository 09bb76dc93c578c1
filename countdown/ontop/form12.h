#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "builds.h"
#include "form.h"
#include "screensaverstate.h"

namespace tiko::ontop {

// The invisible multimedia control that plays the warning sound: a file
// name, a Boolean property that the warning sets false (wait for the end),
// and the commands "Sound" and "Close". Through the program's sound player.
class MMControl : public QObject {
    Q_OBJECT
public:
    explicit MMControl(Program& program) : program_(program) {}
    QString FileName;
    bool Wait = true;
    void Command(const QString& command);

private:
    Program& program_;
};

// The always-on-top countdown window, one class for the six builds. The
// build follows the program's file name ("pinnatiksperren.exe").
class Form12 : public Form {
    Q_OBJECT
public:
    explicit Form12(Program& program);
    Form12(Program& program, const Build& build);

    const Build& build() const { return build_; }
    // The duration file: the program folder and the build's file name.
    QString durationPath() const;
    // The moment the running countdown reaches zero (whole seconds).
    const QDateTime& targetTime() const { return target_; }
    bool soundFlag() const { return soundFlag_; }
    int monitorToggle() const { return monitorToggle_; }

    // Not 0 while a screen saver runs, locked or not; wakes the monitor on
    // the way.
    int IsScreenSaveRunning();
    // Enables Timer3; nothing calls it.
    void StartFlashing();
    // Starts the countdown from Text1. A part that is missing or no number
    // raises a run-time error and leaves the countdown stopped; a negative
    // part is refused with a message, and a running countdown goes on.
    // True when the countdown started.
    bool StartCountdown();

    // Controls in design order.
    Label* Label6;
    XpButton* xpButton8;
    QGroupBox* Frame4;
    QCheckBox* chkSound;
    QCheckBox* Check1;
    QPlainTextEdit* Text2;
    QGroupBox* Frame3;
    Label* Label1;
    QComboBox* Combo1;
    QComboBox* Combo2;
    QComboBox* Combo3;
    XpButton* xpButton3;
    Label* Label2;
    QGroupBox* Frame2;
    Label* Label4;
    QLineEdit* Text1;
    XpButton* xpButton7;
    QList<QGroupBox*> Frame1;  // (0) the countdown, (1) invisible
    XpButton* xpButton5;
    Label* Label5;
    FittingLabel* lblRemaining;
    XpButton* xpButton1;
    Label* Picture2;
    XpButton* xpButton2;
    XpButton* xpButton4;
    // Out of reach: below the visible area or invisible.
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    XpButton* xpButton6;
    QList<QRadioButton*> Option1;  // (0) on the window, (1) to (3) in Frame1(1)
    QList<QRadioButton*> Option2;
    QGroupBox* frmWindowPos;
    QRadioButton* optTopmost;
    QRadioButton* optNonTopmost;
    MMControl* MMC1;
    MMControl* MMControl1;
    Timer* Timer1;
    Timer* Timer2;
    Timer* Timer3;
    Timer* Timer4;
    Timer* Timer5;
    Timer* tmrWait;

    // Event handlers.
    void xpButton8_Click();  // "Countdown Einstellung ändern"
    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void Combo1_Change();
    void Combo2_Change();
    void Combo3_Change();
    void xpButton3_Click();  // "Einstellung Übernehmen, Speichern und Starten"
    void xpButton1_Click();  // "Countdown Neustarten"
    void xpButton2_Click();  // "Countdown Stoppen"
    void xpButton5_Click();  // "Aktion sofort ausführen"
    void xpButton7_Click();  // "Desktop-Verknüpfung anlegen"
    void xpButton4_Click();  // "Beenden"
    void chkSound_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();   // "Monitor ein"
    void Command4_Click();   // "Monitor aus"
    void xpButton6_Click();  // "Fenster Minimieren"
    void optTopmost_Click();
    void optNonTopmost_Click();
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Timer4_Timer();
    void Timer5_Timer();
    void tmrWait_Timer();

protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

private:
    void design();
    void wireEvents();
    QString comboTime() const;
    void fillCombos();
    // The per-user state of a check box; a value that is no number raises.
    bool storedTick(const QString& key);
    // No duration to count: say so and wait, stopped, for the user to set one.
    void waitForDuration(bool tooLarge);
    // Stopped, with the lists and the save button open.
    void offerNewDuration();
    void saveDuration();  // raises on failure
    void showSaveError(const RuntimeError& e);
    void startAction();
    void stopped();
    void monitorPower(int value);
    void warningSound();

    const Build& build_;
    QDateTime target_;
    bool soundFlag_ = false;
    int monitorToggle_ = 1;
    SaverStatus saverStatus_ = SaverStatus::Off;  // as IsScreenSaveRunning last found it
};

// The help text of Text2, each line without its CR LF.
QStringList helpLines();

}  // namespace tiko::ontop
