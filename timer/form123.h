#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include "controls.h"
#include "form.h"
#include "timer.h"

namespace tiko {

// A combo box with an editable text whose click event comes whenever the
// user picks an item from its list, by mouse, keyboard or wheel (typing
// raises none). A locked box keeps its text
// and cannot be changed.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);
    void setLocked(bool on);
    bool locked() const { return locked_; }
    // The classic "Text": what the edit field shows.
    QString text() const { return currentText(); }
    void setText(const QString& t);
    // Picks an item from the list as the user does: selects it and raises the
    // click event. False when no item has that text.
    bool pick(const QString& item);

    void showPopup() override;
    void hidePopup() override;

signals:
    // An item was picked from the list (mouse, arrow keys or wheel), not typed.
    void picked();

protected:
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool locked_ = false;
    bool listPick_ = false;
    bool popupOpen_ = false;
};

// The timer window: an action after a countdown of up to 240 hours or at a
// time of day, the menus that start the configurable programs, the closing
// question and the day timer below the visible area.
class Form123 : public Form {
    Q_OBJECT
public:
    explicit Form123(Program& program);

    static constexpr const char* kIniFileName = "timer.ini";

    // Menus
    QMenu* prozessaktionen;
    QAction *mnucpuherunterfahren, *mnucpuneustarten, *mnucpuruhezustand, *mnucpuustandby, *mnucpusperren,
        *mnucpuabmelden;
    QMenu* mncountdowns;
    QMenu* manuellcountdown;
    QAction *mnherunterfahrcountdown, *mnneustarcount, *RuhezustandCountdown1, *mnstandcount, *sperrencount,
        *AbmeldenCountdown;
    QMenu* autocountdowns;
    QAction *HerunterfahrenautoCountdown, *NeustartenautoCountdown, *RuhezustandautoCountdown3,
        *StandbyautoCountdown, *SperrenautoCountdown, *AbmeldenautoCountdown;
    QMenu* pinnatik;
    QAction *pinnatikherunterfahren, *pinnatikneustarten, *pinnatikruhezustand, *pinnatikstandby,
        *pinnatiksperren, *pinnatikabmelden;

    // On the window itself
    Label* Label7;
    Label* Label12;
    QCheckBox* Check1;
    QRadioButton* optSetCount;
    QRadioButton* optSetTime;

    // Panel and its controls
    QWidget* xpPanel1;
    QPushButton *xpButton2, *xpButton1, *xpButton16;
    Label *Label6, *lblCurrentTimeShow, *Label9;
    QPushButton *xpButton4, *xpButton15, *xpButton5;
    QPlainTextEdit* Text1;

    // Countdown frame
    QGroupBox* Countdown;
    Label* Label1;
    ComboBox *Combo1, *Combo2, *Combo3, *Combo4;
    Label* Label2;
    Label* lblHaveTime;
    QPushButton *xpButton6, *xpButton7, *xpButton8;

    // Time-of-day frame
    QGroupBox* Uhrzeit;
    Label* Label3;
    ComboBox *Combo5, *Combo6, *Combo8, *Combo7;
    Label *Label5, *Label4;
    QPushButton *xpButton9, *xpButton10, *xpButton11;

    // Day timer
    QGroupBox* Frame1;
    Label* Label10;
    QPushButton* Command13;
    ComboBox *Combo9, *Combo11;
    Label* Label8;
    QPushButton *xpButton12, *xpButton14, *xpButton13;
    QPushButton* xpButton3;

    // Timers
    Timer *tmrTime, *Timer2, *tmrCountDown, *Timer1, *tmrBlink, *counttimer1, *tmrtimer0;

    // Countdown state
    long long hours = 0, minutes = 0, seconds = 0;
    QString displayText;

    // Handlers (public so that the planner's and the main program's copies
    // and tests can reach them as the designer's code does)
    void tmrTime_Timer();
    void Timer2_Timer();
    void xpButton2_Click();
    void xpButton1_Click();
    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void Combo4_Click();
    void xpButton6_Click();
    void tmrCountDown_Timer();
    void xpButton7_Click();
    void xpButton8_Click();
    void optSetCount_Click();
    void optSetTime_Click();
    void Combo5_Click();
    void Combo6_Click();
    void Combo8_Click();
    void Combo7_Click();
    void xpButton9_Click();
    void Timer1_Timer();
    void xpButton10_Click();
    void xpButton11_Click();
    void Check1_Click();
    void xpButton16_Click();
    void xpButton5_Click();
    void xpButton4_Click();
    void xpButton15_Click();
    void Combo9_Click();
    void Combo11_Click();
    void xpButton12_Click();
    void xpButton14_Click();
    void xpButton13_Click();
    void Command13_Click();
    void xpButton3_Click();
    // Reached by nothing: stops the time-of-day trigger and opens the day timer.
    void stopAndShowDayTimer();

    // The 96 quarter hours "00:00" .. "23:45".
    static QStringList quarterHours();
    // Day-timer program for a quarter hour: "\0000.exe", or "\0000r.exe" for hibernate.
    static QString dayTimerProgram(const QString& quarterHour, bool hibernate);

protected:
    void Form_Load() override;
    void Form_QueryUnload(bool& cancel, UnloadMode mode) override;

private:
    void closingQuestion();
    // Starts over with the hour and minute lists open, the countdown page
    // hidden behind the given page and the way back to the countdown offered.
    void startOverWithTimePage(QGroupBox* Form123::*page, const QString& caption);
    void startMenuProgram(const QString& fileName);
    // Starts the program of an action text and ends; false when no row matches.
    bool dispatchAction(const QString& actionText, Timer* timer);
    void raiseNoticeIfMarked(const QString& actionText);
    QString targetText() const;
    bool targetPassedSinceLastTick(const QString& target, const QDateTime& now) const;

    QDateTime lastTriggerTick_;
};

// Registers the timer window under its design name, for the programs that
// carry it: the main window shows it by that name.
void registerTimerWindow(Program& program);

}  // namespace tiko
