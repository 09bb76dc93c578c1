/*
 * Drives the timer window through a test program whose clock, message boxes and program launcher
 * are fakes, so each timer is fired by hand and every box and program start is recorded rather
 * than shown or run. The fixture helpers fill the fields the way the window demands: a list pick
 * first, which unlocks the next control, then typed text, which raises no pick event. The tests
 * cover the countdown, the armed time of day, the daily timer, the closing question, the menu
 * starts, the state file, the help window and the two action tables. Tests that end the program or
 * need a clean arming build a fresh TestProgram per case; the rest reuse the fixture and reset
 * through the start-over button.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QWheelEvent>
#include <QFile>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QTest>
#include <QSet>

#include <vector>

#include "base/actiontable.h"
#include "form123.h"
#include "profile.h"
#include "testprogram.h"
#include "timerhelp.h"

// Google Test looks up PrintTo through the argument's namespace, so defining it inside Qt's
// namespace makes failed QString comparisons print quoted text instead of raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace tiko;
using tiko::test::TestProgram;

namespace {

// Every notice box for a marked action begins with this text; the notice test checks only this
// start and a fixed end, not the middle.
const QString kNoticeStart = QStringLiteral("Bitte Beachten Sie, dass vorher die (AutoCountdowns)");

// The fixture gives each test a new program with the window already shown, so no state from an
// earlier test reaches the window.
struct Timer123 : ::testing::Test {
    // The clock, dialogs and launcher fakes are reached as t.clock, t.dialogs and t.launcher,
    // while t-> reaches the program itself; the numbers in braces are passed through unchanged.
    TestProgram t{"qortimer.exe", "Timer", {11, 0, 70}};

    void SetUp() override {
        // The form is shown from inside dispatch, and the ASSERT stops the test in SetUp if no
        // window was loaded, so no test body runs against a null window.
        t->dispatch([this] { t->form<Form123>().show(); });
        ASSERT_NE(w(), nullptr);
    }
    // The loaded timer window; a start-over replaces it.
    Form123* w() { return t->loadedForm<Form123>(); }
    // The window writes this file when it saves its state: on ending, on a start-over and after
    // the closing question is answered with No.
    QString ini() const { return t.folder() + "/timer.ini"; }
    // Sets only the time of day on the fake clock; the arming tests compare against it when Timer1
    // fires.
    void at(int h, int m, int s) { t.clock->setTime(QTime(h, m, s)); }

    // Types into the three countdown fields and picks an action the way a
    // user gets there: an item of the hours list first.
    void prepareCountdown(const QString& h, const QString& m, const QString& s, const QString& action) {
        // The hours pick is what unlocks the action list, and a failed pick stops the test before
        // the action list is used.
        ASSERT_TRUE(w()->Combo1->pick("00"));
        ASSERT_TRUE(w()->Combo4->pick(action));
        // The text is typed only after both picks, because a pick on hours or minutes resets the
        // seconds to "00" while typing leaves every field as it is.
        w()->Combo1->setText(h);
        w()->Combo2->setText(m);
        w()->Combo3->setText(s);
    }
    // Goes on from prepareCountdown and presses the start button, so the countdown checks run on
    // exactly the typed texts.
    void startCountdown(const QString& h, const QString& m, const QString& s, const QString& action) {
        prepareCountdown(h, m, s, action);
        // Clearing here also drops a notice raised by picking a marked action, so afterwards boxes
        // holds only what the start button brought up.
        t.dialogs->clear();
        w()->xpButton6->click();
    }
    // Opens the time-of-day frame, sets the time and action and arms.
    void arm(const QString& h, const QString& m, const QString& s, const QString& action) {
        // This button switches to the time-of-day frame, where the hours list must be picked
        // before the action list opens.
        w()->xpButton1->click();
        ASSERT_TRUE(w()->Combo5->pick("00"));
        ASSERT_TRUE(w()->Combo7->pick(action));
        w()->Combo5->setText(h);
        w()->Combo6->setText(m);
        w()->Combo8->setText(s);
        // As in startCountdown, only the boxes raised by the arm button itself stay recorded.
        t.dialogs->clear();
        w()->xpButton9->click();
    }
    // Collects the titles in the order the boxes came up, so a single-item list also proves that
    // exactly one box was shown.
    QStringList boxTitles() const {
        QStringList out;
        for (const auto& b : t.dialogs->boxes) out << b.title;
        return out;
    }
};

}  // namespace

TEST_F(Timer123, EveryLoadFillsTheListsAndShowsTheDesignState) {
    // Round two runs after a start-over and checks that the replacing window comes back in the
    // same design state.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // w() is read again each round because the start-over swaps in a new window.
        Form123* f = w();
        EXPECT_EQ(f->caption(), "Quorvel:  Timer / Countdown ");
        // No close, minimise or maximise button; the size is fixed.
        EXPECT_FALSE(f->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(f->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(f->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(f->minimumSize(), f->maximumSize());
        // The hours list holds 241 items, "00" to "240"; the items at positions 99 and 240 read
        // "99" and "240", matching the number of each item.
        EXPECT_EQ(f->Combo1->count(), 241);
        EXPECT_EQ(f->Combo1->itemText(0), "00");
        EXPECT_EQ(f->Combo1->itemText(99), "99");
        EXPECT_EQ(f->Combo1->itemText(240), "240");
        EXPECT_EQ(f->Combo2->count(), 60);
        EXPECT_EQ(f->Combo3->itemText(59), "59");
        EXPECT_EQ(f->Combo5->count(), 24);
        EXPECT_EQ(f->Combo6->count(), 60);
        EXPECT_EQ(f->Combo8->count(), 60);
        // Both action lists must mirror the timer action table row for row, including each item's
        // trailing blank.
        ASSERT_EQ(f->Combo4->count(), 27);
        ASSERT_EQ(f->Combo7->count(), 27);
        for (int i = 0; i < 27; ++i) {
            EXPECT_EQ(f->Combo4->itemText(i), timerActionTable().at(i).item);
            EXPECT_EQ(f->Combo7->itemText(i), timerActionTable().at(i).item);
        }
        // Combo9 holds 96 items, four quarter hours for each of the 24 hours, as the day timer
        // test of quarterHours also shows.
        EXPECT_EQ(f->Combo9->count(), 96);
        EXPECT_EQ(f->Combo11->count(), 2);
        EXPECT_EQ(f->Combo1->text(), "00");
        EXPECT_EQ(f->Combo4->text(), "Aktion auswählen");
        EXPECT_EQ(f->Combo9->text(), "00:00");
        // The action list and the start button start out disabled; only picks open them, as the
        // unlock tests show.
        EXPECT_FALSE(f->Combo4->isEnabled());
        EXPECT_FALSE(f->xpButton6->isEnabled());
        EXPECT_TRUE(f->Countdown->isVisibleTo(f));
        EXPECT_FALSE(f->Uhrzeit->isVisibleTo(f));
        EXPECT_FALSE(f->Frame1->isVisibleTo(f));
        // Of the three timers only the clock tick runs at load; the countdown and the time-of-day
        // trigger wait until they are started.
        EXPECT_FALSE(f->tmrCountDown->enabled());
        EXPECT_FALSE(f->Timer1->enabled());
        EXPECT_TRUE(f->tmrTime->enabled());
        EXPECT_TRUE(f->Text1->toPlainText().startsWith("Anmerkung zu"));
        // The note in Text1 has nine lines; the state file stores it on a single key.
        EXPECT_EQ(f->Text1->toPlainText().split('\n').size(), 9);
        // Start over and look again.
        f->xpButton7->click();
    }
    // A start-over replaces the window but must leave the program running.
    EXPECT_FALSE(t->ended());
}

TEST_F(Timer123, ClockAndDateComeWithTheFirstTicks) {
    // The clock label is empty until the first clock tick fills it.
    EXPECT_EQ(w()->lblCurrentTimeShow->text(), "");
    at(7, 5, 9);
    w()->tmrTime->fire();
    w()->Timer2->fire();
    // With the clock at 7:05:09 the label shows every part with two digits, as in "07:05:09".
    EXPECT_EQ(w()->lblCurrentTimeShow->text(), "07:05:09");
    // The test only requires that the firing of Timer2 fills Label9.
    EXPECT_FALSE(w()->Label9->text().isEmpty());
}

TEST_F(Timer123, StartChecks) {
    // boxTitle empty means no box; runs is whether the countdown timer is left running;
    // fieldsEnabledAfter is whether the hours field is open again; caption is the window title
    // after the start.
    struct Case {
        const char *h, *m, *s;
        const char* boxTitle;  // empty: no box
        bool runs;
        bool fieldsEnabledAfter;
        const char* caption;
    } cases[] = {
        {"00", "00", "00", "Fehlende Eingabe", false, true, "Quorvel:  Timer / Countdown "},
        {"", "00", "05", "Falsche Eingabe", false, true, "Countdown läuft.........."},
        {"00", "", "05", "Falsche Eingabe", false, true, "Countdown läuft.........."},
        {"7", "00", "00", "", false, false, "Countdown läuft.........."},
        {"00", "00", "5", "", false, false, "Countdown läuft.........."},
        {"00", "00", "01", "", true, false, "Countdown läuft.........."},
        // No count: letters, signs, fractions. Read as numbers they would
        // start the action at the first tick or count away from zero.
        {"o5", "00", "00", "Falsche Eingabe", false, true, "Countdown läuft.........."},
        {"ab", "00", "05", "Falsche Eingabe", false, true, "Countdown läuft.........."},
        {"1x", "2y", "03", "Falsche Eingabe", false, true, "Countdown läuft.........."},
        {"00", "-5", "00", "Falsche Eingabe", false, true, "Countdown läuft.........."},
        {"-1", "00", "05", "Falsche Eingabe", false, true, "Countdown läuft.........."},
        {"00", "00", "+9", "Falsche Eingabe", false, true, "Countdown läuft.........."},
        {"1.5", "00", "00", "Falsche Eingabe", false, true, "Countdown läuft.........."},
        {" 01", "00", "00", "", true, false, "Countdown läuft.........."},
        // Counts beyond what the countdown takes.
        {"99999999999", "00", "00", "Falsche Eingabe", false, true, "Countdown läuft.........."},
        {"2147483648", "00", "00", "Falsche Eingabe", false, true, "Countdown läuft.........."},
        {"00", "00", "99999999999999999999999", "Falsche Eingabe", false, true, "Countdown läuft.........."},
        {"2147483647", "00", "00", "", true, false, "Countdown läuft.........."},
    };
    // Each case starts from the state a start-over leaves, so one case cannot carry into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2/%3").arg(c.h, c.m, c.s).toStdString());
        startCountdown(c.h, c.m, c.s, "Standby ");
        // Three ticks are fired only for cases that should not run, showing that no later tick
        // starts anything; a running one-second countdown would launch on the second tick.
        if (!c.runs)
            for (int i = 0; i < 3; ++i) w()->tmrCountDown->fire();
        // Each refused start brings exactly one exclamation box with an OK button, titled
        // "Fehlende Eingabe" when all three fields are zero and "Falsche Eingabe" for text that is
        // no count.
        if (*c.boxTitle) {
            ASSERT_EQ(t.dialogs->boxes.size(), 1);
            EXPECT_EQ(t.dialogs->boxes[0].title, c.boxTitle);
            EXPECT_EQ(t.dialogs->boxes[0].icon, MsgIcon::Exclamation);
            EXPECT_EQ(t.dialogs->boxes[0].buttons, MsgButtons::OK);
        } else {
            EXPECT_TRUE(t.dialogs->boxes.isEmpty());
        }
        EXPECT_EQ(w()->tmrCountDown->enabled(), c.runs);
        EXPECT_EQ(w()->Combo1->isEnabled(), c.fieldsEnabledAfter);
        // Only the all-zero case keeps the idle caption; in the other refused cases the running
        // caption is already set when the check fails.
        EXPECT_EQ(w()->caption(), c.caption);
        // No case may start a program, including the cases that run, because the ticks are fired
        // only for cases that do not run.
        EXPECT_TRUE(t.launcher->starts.isEmpty());
        w()->xpButton7->click();  // cancel leads out of every state
        EXPECT_FALSE(w()->tmrCountDown->enabled());
        EXPECT_EQ(w()->caption(), "Quorvel:  Timer / Countdown ");
    }
    // The last case runs and raises no box, and the start-over in each round asks nothing, so the
    // list is empty at the end.
    EXPECT_EQ(t.dialogs->boxes.size(), 0);
    EXPECT_FALSE(t->ended());
}

TEST_F(Timer123, MessagesOfTheStartChecks) {
    // Hours, minutes and seconds all "00" gives the message asking for at least one second or any
    // hours or minutes.
    startCountdown("00", "00", "00", "Standby ");
    ASSERT_EQ(t.dialogs->boxes.size(), 1);
    EXPECT_EQ(t.dialogs->boxes[0].text,
              "Sie müssen mindestens ' 01 ' Sekunden eingeben oder beliebige Stunden/Minutenzahl um den Countdown zu "
              "aktivieren !");
    // An empty seconds field with the rest at zero brings a different message than the all-zero
    // case.
    w()->Combo3->setText("");
    t.dialogs->clear();
    w()->xpButton6->click();
    ASSERT_EQ(t.dialogs->boxes.size(), 1);
    EXPECT_EQ(t.dialogs->boxes[0].text, "Bitte geben Sie mindestens ' 01 ' Sekunden an !");
    // The fields are open again, the action list unlocked, the mode buttons stay hidden.
    EXPECT_TRUE(w()->Combo3->isEnabled());
    // After a refused start the action list is unlocked and the seconds field is open, so the user
    // can correct the entry and press start again.
    EXPECT_FALSE(w()->Combo4->locked());
    EXPECT_FALSE(w()->xpButton1->isVisibleTo(w()));

    // 2147483648 is one more than the largest 32-bit signed integer, the largest count the
    // StartChecks table accepts.
    w()->Combo3->setText("2147483648");
    t.dialogs->clear();
    w()->xpButton6->click();
    ASSERT_EQ(t.dialogs->boxes.size(), 1);
    EXPECT_EQ(t.dialogs->boxes[0].text, "Die eingegebene Zahl ist zu groß: Stunden, Minuten und Sekunden dürfen "
                                        "jeweils höchstens 2147483647 betragen !");
    EXPECT_TRUE(w()->Combo3->isEnabled());
    EXPECT_FALSE(w()->tmrCountDown->enabled());
}

TEST_F(Timer123, OneSecondStartsOnTheSecondTick) {
    startCountdown("00", "00", "01", "Standby ");
    // A running countdown locks the action list and disables the start button, so the chosen
    // action cannot change while it runs.
    EXPECT_TRUE(w()->Combo4->locked());
    EXPECT_FALSE(w()->xpButton6->isEnabled());
    // The first tick shows the full count, here 00:00:01, and writes "In" plus that count plus the
    // action into both the caption and Label7.
    w()->tmrCountDown->fire();
    EXPECT_EQ(w()->lblHaveTime->text(), "00:00:01");
    EXPECT_EQ(w()->caption(), "In 00:00:01 Standby ");
    EXPECT_EQ(w()->Label7->text(), "In 00:00:01 Standby ");
    EXPECT_TRUE(t.launcher->starts.isEmpty());
    // Taken before the tick that ends the program, so the last tick goes to the same window.
    Form123* f = w();
    // The second tick reaches zero: the program for "Standby " is started, the program ends and
    // the state file is written.
    f->tmrCountDown->fire();
    EXPECT_EQ(t.launcher->names(), QStringList{"standby"});
    EXPECT_TRUE(t->ended());
    EXPECT_TRUE(QFile::exists(ini())) << "the window saved its state on the way out";
}

TEST_F(Timer123, FirstAndSecondDisplays) {
    struct Case {
        // first is the display after the first tick, second after the second; each tick after the
        // first takes one second off.
        const char *h, *m, *s, *first, *second;
    } cases[] = {
        {"01", "00", "00", "01:00:00", "00:59:59"},
        {"240", "00", "00", "240:00:00", "239:59:59"},
        {"00", "01", "00", "00:01:00", "00:00:59"},
        {"02", "00", "30", "02:00:30", "02:00:29"},
        {"2147483647", "00", "00", "2147483647:00:00", "2147483646:59:59"},
        {"00", "2147483647", "00", "00:2147483647:00", "00:2147483646:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        startCountdown(c.h, c.m, c.s, "Monitor aus ");
        w()->tmrCountDown->fire();
        EXPECT_EQ(w()->lblHaveTime->text(), c.first);
        w()->tmrCountDown->fire();
        EXPECT_EQ(w()->lblHaveTime->text(), c.second);
        // The caption follows the display of the latest tick.
        EXPECT_EQ(w()->caption(), QStringLiteral("In %1 Monitor aus ").arg(c.second));
        w()->xpButton7->click();
    }
    EXPECT_TRUE(t.launcher->starts.isEmpty());
}

TEST_F(Timer123, ACountdownOfNSecondsStartsWithTickNPlusOne) {
    startCountdown("00", "01", "05", "Sperren ");
    // 1 min 5 s is 65 seconds; tick 1 shows 00:01:05 and tick 65 shows 00:00:01, so after 65 ticks
    // nothing has started yet.
    for (int tick = 1; tick <= 65; ++tick) {
        ASSERT_FALSE(t->ended()) << tick;
        w()->tmrCountDown->fire();
    }
    EXPECT_TRUE(t.launcher->starts.isEmpty());
    // Tick 66, one more than the count, reaches zero and starts the program of "Sperren ".
    w()->tmrCountDown->fire();
    EXPECT_EQ(t.launcher->names(), QStringList{"sperren"});
}

TEST_F(Timer123, PickingHoursOrMinutesResetsTheSeconds) {
    w()->Combo3->setText("30");
    // A pick in the hours list resets the seconds to "00", discarding the typed "30".
    ASSERT_TRUE(w()->Combo1->pick("02"));
    EXPECT_EQ(w()->Combo3->text(), "00");
    w()->Combo3->setText("30");
    ASSERT_TRUE(w()->Combo2->pick("10"));
    EXPECT_EQ(w()->Combo3->text(), "00");
    // A pick in the seconds list leaves hours and minutes as they are.
    ASSERT_TRUE(w()->Combo3->pick("15"));
    EXPECT_EQ(w()->Combo1->text(), "02");
    EXPECT_EQ(w()->Combo2->text(), "10");
    EXPECT_EQ(w()->Combo3->text(), "15");
}

TEST_F(Timer123, ActionListAndStartUnlockOnlyByPicking) {
    w()->Combo1->setText("01");
    // Both signals of a line edit are sent by hand; neither counts as a pick, so the action list
    // stays locked even for text that names an item.
    emit w()->Combo1->lineEdit()->editingFinished();  // typed text that names an item
    emit w()->Combo1->lineEdit()->returnPressed();
    EXPECT_FALSE(w()->Combo4->isEnabled());
    // pick fails while the list is disabled.
    EXPECT_FALSE(w()->Combo4->pick("Standby "));
    ASSERT_TRUE(w()->Combo3->pick("05"));
    EXPECT_TRUE(w()->Combo4->isEnabled());
    // Typing a valid action and finishing the edit neither enables the start button nor brings a
    // box; only the pick two lines below does.
    w()->Combo4->setText("Standby ");
    emit w()->Combo4->lineEdit()->editingFinished();
    EXPECT_FALSE(w()->xpButton6->isEnabled());
    EXPECT_TRUE(t.dialogs->boxes.isEmpty());
    ASSERT_TRUE(w()->Combo4->pick("Standby "));
    EXPECT_TRUE(w()->xpButton6->isEnabled());
}

TEST_F(Timer123, EveryActionStartsItsProgramAndEnds) {
    // Each row runs in both modes on its own program, because a start ends the program and a spent
    // program cannot take the next case.
    for (const ActionRow& row : timerActionTable()) {
        for (bool timeOfDay : {false, true}) {
            SCOPED_TRACE((row.item + (timeOfDay ? " time of day" : " countdown")).toStdString());
            TestProgram p{"qortimer.exe", "Timer"};
            p->dispatch([&] { p->form<Form123>().show(); });
            Form123* f = p->loadedForm<Form123>();
            if (timeOfDay) {
                f->xpButton1->click();
                // The window is read again after switching frames, following the fixture's rule
                // that w() must be asked anew.
                f = p->loadedForm<Form123>();
                ASSERT_TRUE(f->Combo5->pick("12"));
                ASSERT_TRUE(f->Combo7->pick(row.item));
                f->xpButton9->click();
                // The trigger is set for 12:00:00; one second before it nothing starts, and the
                // tick at 12:00:00 starts the program.
                p.clock->setTime(QTime(11, 59, 59));
                f->Timer1->fire();
                EXPECT_TRUE(p.launcher->starts.isEmpty());
                p.clock->setTime(QTime(12, 0, 0));
                f->Timer1->fire();
            } else {
                ASSERT_TRUE(f->Combo3->pick("01"));
                ASSERT_TRUE(f->Combo4->pick(row.item));
                f->xpButton6->click();
                // A one-second countdown needs two ticks: the first shows 00:00:01, the second
                // starts the action.
                f->tmrCountDown->fire();
                f->tmrCountDown->fire();
            }
            ASSERT_EQ(p.launcher->starts.size(), 1);
            // The launched path is the program folder plus the table's program name with its
            // four-character ".exe" removed, for example "standby.exe" gives folder + "/standby".
            EXPECT_EQ(p.launcher->starts[0].program, p.folder() + "/" + row.program.chopped(4));
            EXPECT_EQ(p.launcher->starts[0].style, WindowStyle::Normal);
            EXPECT_TRUE(p.launcher->starts[0].arguments.isEmpty());
            EXPECT_TRUE(p->ended());
            // A normal start with no arguments must end the program without counting any error.
            EXPECT_EQ(p->errorCount(), 0);
        }
    }
}

TEST_F(Timer123, TypedActionWithoutTheTrailingBlankStartsNothing) {
    startCountdown("00", "00", "01", "Standby ");
    // The start locked the action list; unlocking it by hand lets the typed text replace the
    // picked item.
    w()->Combo4->setLocked(false);  // typed before the start locked it
    // "Standby" without its trailing blank matches no table row, as findTimerAction shows in the
    // table tests.
    w()->Combo4->setText("Standby");
    w()->tmrCountDown->fire();
    w()->tmrCountDown->fire();
    EXPECT_TRUE(t.launcher->starts.isEmpty());
    EXPECT_FALSE(t->ended());
    // At zero nothing starts, the countdown timer is stopped and the program keeps running.
    EXPECT_FALSE(w()->tmrCountDown->enabled());
    w()->xpButton7->click();

    w()->xpButton1->click();
    ASSERT_TRUE(w()->Combo5->pick("12"));
    ASSERT_TRUE(w()->Combo7->pick("Standby "));
    // Text typed after the pick replaces the picked action before arming.
    w()->Combo7->setText("Standby");
    w()->xpButton9->click();
    at(12, 0, 0);
    w()->Timer1->fire();
    EXPECT_TRUE(t.launcher->starts.isEmpty());
    EXPECT_FALSE(t->ended());
    // The trigger is not re-armed after an unmatched action, although the armed caption and the
    // stop button remain.
    EXPECT_FALSE(w()->Timer1->enabled()) << "the trigger is spent";
    // The caption shows the action as typed, without the trailing blank.
    EXPECT_EQ(w()->caption(), "Um 12:00:00 Uhr Standby") << "the armed look stays";
    EXPECT_TRUE(w()->xpButton10->isVisibleTo(w()));
}

TEST_F(Timer123, ArmingShowsTheTimeAsTypedAndFiresOnTheTwoDigitValue) {
    arm("7", "30", "00", "Herunterfahren ");
    // The caption and Label4 show the hours exactly as typed, "7" and not "07".
    EXPECT_EQ(w()->caption(), "Um 7:30:00 Uhr Herunterfahren ");
    EXPECT_EQ(w()->Label7->text(), "Um 7:30:00 Uhr Herunterfahren ");
    EXPECT_EQ(w()->Label4->text(), "7:30:00");
    EXPECT_EQ(w()->Uhrzeit->title(), " Timer aktiv !");
    EXPECT_FALSE(w()->Combo5->isEnabled());
    EXPECT_FALSE(w()->Combo7->isEnabled());
    // While armed, the time fields, the action list and the arm button are locked and the mode
    // buttons are hidden; only the stop button is shown.
    EXPECT_FALSE(w()->xpButton9->isEnabled());
    EXPECT_TRUE(w()->xpButton10->isVisibleTo(w()));
    EXPECT_FALSE(w()->xpButton1->isVisibleTo(w()));
    EXPECT_FALSE(w()->xpButton2->isVisibleTo(w()));
    // One second early nothing starts; at 07:30:00 the shutdown row's program starts and the
    // program ends, so "7" is read as the number 7.
    at(7, 29, 59);
    w()->Timer1->fire();
    EXPECT_TRUE(t.launcher->starts.isEmpty());
    at(7, 30, 0);
    w()->Timer1->fire();
    EXPECT_EQ(t.launcher->names(), QStringList{"qorshutforce"});
    EXPECT_TRUE(t->ended());
}

TEST_F(Timer123, TargetTextsOfTypedFields) {
    struct Case {
        const char *h, *m, *s;
        QTime fires;
    } cases[] = {
        {"7", "5", "0", QTime(7, 5, 0)},
        {" 9", "0", "02 ", QTime(9, 0, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        // A fresh program per case, because each firing ends it.
        TestProgram p{"qortimer.exe", "Timer"};
        p->dispatch([&] { p->form<Form123>().show(); });
        Form123* f = p->loadedForm<Form123>();
        f->xpButton1->click();
        f = p->loadedForm<Form123>();
        ASSERT_TRUE(f->Combo5->pick("00"));
        ASSERT_TRUE(f->Combo7->pick("Sperren "));
        f->Combo5->setText(c.h);
        f->Combo6->setText(c.m);
        f->Combo8->setText(c.s);
        f->xpButton9->click();
        // Checking one second before the target shows that the trigger does not fire early.
        p.clock->setTime(c.fires.addSecs(-1));
        f->Timer1->fire();
        EXPECT_TRUE(p.launcher->starts.isEmpty());
        p.clock->setTime(c.fires);
        f->Timer1->fire();
        EXPECT_EQ(p.launcher->names(), QStringList{"sperren"});
    }
}

// A time of day that is no time arms nothing: a letter for a digit would
// otherwise fire the action at midnight.
TEST_F(Timer123, ArmingRefusesFieldsThatAreNoCount) {
    // A letter in place of a digit, a negative number, an empty field and a fraction must each be
    // refused.
    const struct {
        const char *h, *m, *s;
    } cases[] = {{"o7", "30", "00"}, {"07", "-5", "00"}, {"07", "30", ""}, {"07", "30", "1.6"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2/%3").arg(c.h, c.m, c.s).toStdString());
        // arm clears the boxes before pressing the arm button, so the one title comes from the arm
        // button itself.
        arm(c.h, c.m, c.s, "Sperren ");
        EXPECT_EQ(boxTitles(), QStringList{"Falsche Eingabe"});
        EXPECT_FALSE(w()->Timer1->enabled());
        // A refused arming keeps the caption of the time-of-day frame.
        EXPECT_EQ(w()->caption(), "Uhrzeit einstellen");
        EXPECT_TRUE(w()->Combo5->isEnabled()) << "the fields stay open";
        // Midnight, where a field read as zero would land, and 07:30:00, the time the readable
        // parts give, both pass without a start.
        for (const QTime time : {QTime(0, 0, 0), QTime(7, 30, 0)}) {
            at(time.hour(), time.minute(), time.second());
            w()->Timer1->fire();
        }
        EXPECT_TRUE(t.launcher->starts.isEmpty());
        // Going back to the countdown frame lets the next case's arm call open the time-of-day
        // frame again.
        w()->xpButton2->click();
    }
}

TEST_F(Timer123, AnHourOf24NeverFires) {
    // The arming itself is accepted; the hour 24 then matches no time of day.
    arm("24", "00", "00", "Sperren ");
    t.clock->set(QDateTime(QDate(2026, 12, 13), QTime(0, 0, 0)));
    // 86401 ticks with the fake clock one second further each time cover a whole day from midnight
    // and the next midnight.
    for (int s = 0; s <= 86400; s += 1) {
        w()->Timer1->fire();
        t.clock->advance(1000);
    }
    EXPECT_TRUE(t.launcher->starts.isEmpty());
    // The trigger is still armed after a full day without firing.
    EXPECT_TRUE(w()->Timer1->enabled());
}

TEST_F(Timer123, DelayedTicks) {
    struct Case {
        const char* what;
        // armedAt is the clock when the arm button is pressed; ticks are the clock readings at
        // each later Timer1 firing.
        QTime armedAt;
        QList<QTime> ticks;
        bool fires;
    } cases[] = {
        {"exact second", QTime(11, 59, 50), {QTime(11, 59, 59), QTime(12, 0, 0)}, true},
        {"one second late", QTime(11, 59, 50), {QTime(11, 59, 59), QTime(12, 0, 1)}, true},
        {"three seconds late", QTime(11, 59, 58), {QTime(12, 0, 3)}, true},
        {"first tick after arming is late", QTime(11, 59, 59, 900), {QTime(12, 0, 1, 100)}, true},
        {"a gap of an hour", QTime(11, 30, 0), {QTime(12, 30, 0)}, false},
        {"a gap of a minute", QTime(11, 59, 30), {QTime(12, 0, 30)}, false},
        {"armed after the target", QTime(12, 0, 0, 200), {QTime(12, 0, 1, 200), QTime(12, 0, 2, 200)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestProgram p{"qortimer.exe", "Timer"};
        p->dispatch([&] { p->form<Form123>().show(); });
        Form123* f = p->loadedForm<Form123>();
        f->xpButton1->click();
        f = p->loadedForm<Form123>();
        ASSERT_TRUE(f->Combo5->pick("12"));
        ASSERT_TRUE(f->Combo7->pick("Standby "));
        p.clock->setTime(c.armedAt);
        f->xpButton9->click();
        for (const QTime& tick : c.ticks) {
            // Once a start ends the program, the remaining ticks are skipped.
            if (p->ended()) break;
            p.clock->setTime(tick);
            f->Timer1->fire();
        }
        EXPECT_EQ(p.launcher->names(), c.fires ? QStringList{"standby"} : QStringList{});
        EXPECT_EQ(p->ended(), c.fires);
        if (!c.fires) {
            // Still armed: the same time on the next day fires.
            EXPECT_TRUE(f->Timer1->enabled());
            // The clock is set to the next day at 12:00:00; a trigger that did not fire is still
            // armed and fires there.
            p.clock->set(QDateTime(QDate(2026, 12, 14), QTime(12, 0, 0)));
            f->Timer1->fire();
            EXPECT_EQ(p.launcher->names(), QStringList{"standby"});
        }
    }
}

TEST_F(Timer123, TimeOfDayFieldsUnlockInSteps) {
    w()->xpButton1->click();
    // The time-of-day frame replaces the countdown frame and its caption; the action list is
    // locked and the arm button hidden until the steps below.
    EXPECT_EQ(w()->caption(), "Uhrzeit einstellen");
    EXPECT_TRUE(w()->Uhrzeit->isVisibleTo(w()));
    EXPECT_FALSE(w()->Countdown->isVisibleTo(w()));
    EXPECT_TRUE(w()->Combo5->isEnabled());
    EXPECT_FALSE(w()->Combo7->isEnabled());
    EXPECT_FALSE(w()->xpButton9->isVisibleTo(w()));
    w()->Combo8->setText("33");
    // A minutes pick resets the typed seconds to "00", as the hours pick does in the countdown
    // frame, and unlocks the action list.
    ASSERT_TRUE(w()->Combo6->pick("15"));
    EXPECT_EQ(w()->Combo8->text(), "00");
    EXPECT_TRUE(w()->Combo7->isEnabled());
    // Picking an action shows the arm button; "Abmelden " is not marked, so no notice appears.
    ASSERT_TRUE(w()->Combo7->pick("Abmelden "));
    EXPECT_TRUE(w()->xpButton9->isVisibleTo(w()));
    EXPECT_TRUE(t.dialogs->boxes.isEmpty());
}

TEST_F(Timer123, StopLeadsBackToTheCountdownFrame) {
    arm("12", "00", "00", "Standby ");
    // The stop button disarms and returns to the countdown frame with its idle caption and mode
    // button.
    w()->xpButton10->click();
    EXPECT_TRUE(w()->Countdown->isVisibleTo(w()));
    EXPECT_FALSE(w()->Uhrzeit->isVisibleTo(w()));
    EXPECT_FALSE(w()->Timer1->enabled());
    EXPECT_EQ(w()->caption(), "Quorvel:  Timer / Countdown ");
    EXPECT_TRUE(w()->xpButton1->isVisibleTo(w()));
    at(12, 0, 0);
    // fire reports false on the stopped timer, and no program is started at the former target.
    EXPECT_FALSE(w()->Timer1->fire());
    EXPECT_TRUE(t.launcher->starts.isEmpty());
}

TEST_F(Timer123, CountdownModeButton) {
    w()->xpButton1->click();
    // From the time-of-day frame, this button returns to the countdown frame with its own caption,
    // the fields open and the start-over button disabled.
    w()->xpButton2->click();
    EXPECT_EQ(w()->caption(), "Countdown einstellen");
    EXPECT_TRUE(w()->Countdown->isVisibleTo(w()));
    EXPECT_FALSE(w()->Uhrzeit->isVisibleTo(w()));
    EXPECT_TRUE(w()->Combo1->isEnabled());
    EXPECT_FALSE(w()->xpButton7->isEnabled());
    // The action list shows its prompt again, so an action must be picked anew.
    EXPECT_EQ(w()->Combo4->text(), "Aktion auswählen");
}

TEST_F(Timer123, ActionNoticeForTheMarkedItems) {
    int marked = 0;
    for (const ActionRow& row : timerActionTable()) {
        t.dialogs->clear();
        // A seconds pick unlocks the action list before each row is picked.
        ASSERT_TRUE(w()->Combo3->pick("01"));
        ASSERT_TRUE(w()->Combo4->pick(row.item));
        // The marked rows are the processor-load, autostarting countdown and always-on-top
        // countdown variants, three for each of the six power actions.
        const bool cpuOrCountdown = row.item.startsWith("CPU") || row.item.startsWith("Pinnatik_") ||
                                    row.item.contains("_AutoCountdown");
        EXPECT_EQ(t.dialogs->boxes.size(), cpuOrCountdown ? 1 : 0) << row.item.toStdString();
        if (!t.dialogs->boxes.isEmpty()) {
            ++marked;
            const MsgBoxCall& b = t.dialogs->boxes[0];
            EXPECT_TRUE(b.text.startsWith(kNoticeStart));
            EXPECT_TRUE(b.text.endsWith("so klicken sie auf OK und fahren mit den Einstellungen fort !"));
            EXPECT_EQ(b.title, "Timer");
            EXPECT_EQ(b.icon, MsgIcon::Information);
            EXPECT_EQ(b.buttons, MsgButtons::OK);
        }
        // Picking, with or without the notice, leaves Check1 unchecked.
        EXPECT_FALSE(w()->Check1->isChecked());
    }
    // 6 families times 3 marked variants gives 18.
    EXPECT_EQ(marked, 18);
    // Again for the same item, and from the time-of-day list.
    t.dialogs->clear();
    ASSERT_TRUE(w()->Combo4->pick("CPUStandby "));
    // Each pick of a marked item brings the notice again, so two picks of the same item give two
    // boxes and the unmarked "Standby " adds none.
    ASSERT_TRUE(w()->Combo4->pick("CPUStandby "));
    ASSERT_TRUE(w()->Combo4->pick("Standby "));
    EXPECT_EQ(t.dialogs->boxes.size(), 2);
    w()->xpButton1->click();
    // The hours pick unlocks the time-of-day action list, whose marked items also raise the
    // notice.
    ASSERT_TRUE(w()->Combo5->pick("01"));
    t.dialogs->clear();
    ASSERT_TRUE(w()->Combo7->pick("Pinnatik_Sperren "));
    EXPECT_EQ(t.dialogs->boxes.size(), 1);
}

TEST_F(Timer123, ClosingQuestion) {
    struct Case {
        MsgResult answer;
        bool minimized;
        bool ended;
    } cases[] = {{MsgResult::Yes, true, false}, {MsgResult::No, false, true}, {MsgResult::Cancel, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        TestProgram p{"qortimer.exe", "Timer"};
        p->dispatch([&] { p->form<Form123>().show(); });
        Form123* f = p->loadedForm<Form123>();
        ASSERT_TRUE(f->Combo3->pick("02"));
        ASSERT_TRUE(f->Combo4->pick("Standby "));
        f->xpButton6->click();
        // One tick shows 00:00:02, so two more ticks are needed after the question: one to
        // 00:00:01 and one to zero.
        f->tmrCountDown->fire();
        // The fake dialogs return the queued answer for the next question box.
        p.dialogs->answers << c.answer;
        f->xpButton16->click();
        ASSERT_EQ(p.dialogs->boxes.size(), 1);
        const MsgBoxCall& b = p.dialogs->boxes[0];
        EXPECT_EQ(b.title, "Warnung !");
        EXPECT_EQ(b.buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(b.icon, MsgIcon::Question);
        EXPECT_EQ(b.defaultButton, 2);
        EXPECT_EQ(b.text,
                  "Wenn der Timer / Countdown geschlossen wird, \r\nkann keine Aktion erfolgen !\r\n\r\n"
                  "Klicken Sie auf 'Ja' um den Timer zu Minimieren !\r\n\r\n"
                  "Klicken Sie auf 'Nein' um alles zu Schliessen !\r\n\r\n"
                  "Klicken Sie auf 'Abbrechen' um weiter mit dem Timer zu Arbeiten!\r\n\r\n\r\n"
                  "Wollen Sie jetzt den Timer minimieren mit 'JA' oder schliessen und alle Aktionen abbrechen mit "
                  "'NEIN' ?");
        EXPECT_EQ(p->ended(), c.ended);
        // The state file is written only when the answer ends the program.
        EXPECT_EQ(QFile::exists(p.folder() + "/timer.ini"), c.ended);
        if (c.ended) {
            EXPECT_TRUE(p.launcher->starts.isEmpty());
            // The action list is saved as the position of the picked item: "Standby " is row 16 of
            // the table, after four rows each for shutdown, restart, lock and log off.
            EXPECT_EQ(profile::readString("Form123", "Combo4", {}, p.folder() + "/timer.ini"), "16")
                << "the state of the moment: Standby picked";
            continue;
        }
        // Either the minimised check or the window state flag may report the minimised window.
        EXPECT_EQ(f->isMinimized() || f->windowState().testFlag(Qt::WindowMinimized), c.minimized);
        // The countdown goes on and starts its program at zero.
        f->tmrCountDown->fire();
        f->tmrCountDown->fire();
        EXPECT_EQ(p.launcher->names(), QStringList{"standby"});
    }
}

TEST_F(Timer123, TheLowerCloseButtonAsksTheSame) {
    t.dialogs->answers << MsgResult::No;
    // The lower close button brings the same question; with No the program ends.
    w()->xpButton5->click();
    ASSERT_EQ(boxTitles(), QStringList{"Warnung !"});
    EXPECT_TRUE(t->ended());
}

TEST_F(Timer123, BackToQuorvelDropsTheCountdown) {
    startCountdown("00", "00", "05", "Standby ");
    w()->tmrCountDown->fire();
    Form123* f = w();
    // The back button starts the main program and ends this one even while a countdown runs,
    // writing the state file on the way.
    f->xpButton4->click();
    EXPECT_EQ(t.launcher->names(), QStringList{"quorvel"});
    EXPECT_TRUE(t->ended());
    EXPECT_TRUE(QFile::exists(ini()));
}

TEST_F(Timer123, MenuStartsLeaveTheWindowOpen) {
    startCountdown("00", "00", "05", "Standby ");
    struct Case {
        QAction* item;
        const char* program;
    } cases[] = {
        {w()->mnucpuherunterfahren, "ruvolaherunter"},   {w()->mnucpuneustarten, "ruvolaneustarten"},
        {w()->mnucpuruhezustand, "ruvolaruhezustand"},   {w()->mnucpuustandby, "ruvolastandby"},
        {w()->mnucpusperren, "ruvolasperren"},           {w()->mnucpuabmelden, "ruvolaabmelden"},
        {w()->HerunterfahrenautoCountdown, "tikoherunterfahren1"},
        {w()->NeustartenautoCountdown, "tikoneustarten1"}, {w()->RuhezustandautoCountdown3, "tikoruhezustand1"},
        {w()->StandbyautoCountdown, "tikostandby1"},     {w()->SperrenautoCountdown, "tikosperren1"},
        {w()->AbmeldenautoCountdown, "tikoabmelden1"},   {w()->pinnatikherunterfahren, "pinnatikherunterfahren"},
        {w()->pinnatikneustarten, "pinnatikneustarten"}, {w()->pinnatikruhezustand, "pinnatikruhezustand"},
        {w()->pinnatikstandby, "pinnatikstandby"},       {w()->pinnatiksperren, "pinnatiksperren"},
        {w()->pinnatikabmelden, "pinnatikabmelden"},
    };
    Form123* f = w();
    for (const Case& c : cases) {
        // Clearing before each trigger makes names() hold only this item's start.
        t.launcher->starts.clear();
        c.item->trigger();
        EXPECT_EQ(t.launcher->names(), QStringList{c.program});
        EXPECT_EQ(t.launcher->starts[0].program, t.folder() + "/" + c.program);
        // A menu start keeps the same window and the running countdown; neither ends nor replaces
        // anything.
        EXPECT_EQ(w(), f);
        EXPECT_TRUE(f->tmrCountDown->enabled());
    }
    EXPECT_FALSE(t->ended());
    // The manual countdown menu is both hidden and disabled.
    EXPECT_FALSE(f->manuellcountdown->menuAction()->isVisible());
    EXPECT_FALSE(f->manuellcountdown->menuAction()->isEnabled());
}

TEST_F(Timer123, MissingActionProgramEndsWithTheErrorBox) {
    // The fake launcher fails starts of the names in this list.
    t.launcher->missing << "standby";
    startCountdown("00", "00", "01", "Standby ");
    w()->tmrCountDown->fire();
    w()->tmrCountDown->fire();
    ASSERT_EQ(t.dialogs->boxes.size(), 1);
    // A failed start brings runtime error 53, "Datei nicht gefunden", titled like the window, then
    // ends the program; no start is recorded.
    EXPECT_EQ(t.dialogs->boxes[0].text, "Laufzeitfehler '53':\n\nDatei nicht gefunden");
    EXPECT_EQ(t.dialogs->boxes[0].title, "Timer");
    EXPECT_TRUE(t->ended());
    EXPECT_TRUE(t.launcher->starts.isEmpty());
}

TEST_F(Timer123, MissingMenuProgramEndsWithTheErrorBox) {
    t.launcher->missing << "tikosperren1";
    // A menu start that fails takes the same error path, without any countdown.
    w()->SperrenautoCountdown->trigger();
    ASSERT_EQ(t.dialogs->boxes.size(), 1);
    EXPECT_TRUE(t.dialogs->boxes[0].text.startsWith("Laufzeitfehler '53':"));
    EXPECT_TRUE(t->ended());
}

TEST_F(Timer123, StateFileHoldsTheInputControls) {
    ASSERT_TRUE(w()->Combo1->pick("03"));
    // The window is replaced, so the value saved for Combo1 shows what the old window held.
    w()->xpButton7->click();  // starting over saves the state
    const QString path = ini();
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(profile::sections(path), QStringList{"Form123"});
    // The keys come in this order, with Combo8 saved before Combo7.
    EXPECT_EQ(profile::keys("Form123", path),
              (QStringList{"Combo1", "Combo2", "Combo3", "Combo4", "Combo5", "Combo6", "Combo8", "Combo7", "Text1",
                           "Check1", "optSetCount", "optSetTime", "Combo9", "Combo11"}));
    // The lists are saved as item positions: "03" is position 3 and the untouched minutes list is
    // -1, no selection.
    EXPECT_EQ(profile::readString("Form123", "Combo1", {}, path), "3");
    EXPECT_EQ(profile::readString("Form123", "Combo2", {}, path), "-1");
    EXPECT_EQ(profile::readString("Form123", "Check1", {}, path), "0");
    // The option buttons are saved as -1 for set and 0 for not set; the check box as 0.
    EXPECT_EQ(profile::readString("Form123", "optSetCount", {}, path), "-1");
    EXPECT_EQ(profile::readString("Form123", "optSetTime", {}, path), "0");
    EXPECT_TRUE(profile::readString("Form123", "Text1", {}, path).startsWith("Anmerkung zu"));
    // The multi-line note is saved on a single key, with the marker "~|~" inside its text.
    EXPECT_TRUE(profile::readString("Form123", "Text1", {}, path).contains("~|~"));
    // Nothing reads it back: the fresh window shows the design state.
    EXPECT_EQ(w()->Combo1->text(), "00");
    EXPECT_EQ(w()->Combo1->currentIndex(), -1);
}

TEST(Timer123Folder, UnwritableProgramFolderLeavesNoFileAndNoMessage) {
    QTemporaryDir dir;
    // A program folder that cannot take a file (even for the superuser):
    // "timer.ini" is taken by a folder of that name.
    ASSERT_TRUE(QDir(dir.path()).mkdir("timer.ini"));
    // Two folders that cannot take the file: one where "timer.ini" is a folder, and one that does
    // not exist.
    for (const QString& folder : {dir.path(), dir.path() + "/nicht/da"}) {
        ProgramInfo info;
        info.fileName = "qortimer.exe";
        info.title = "Timer";
        info.programFolder = folder;
        info.interactive = false;
        // The program is built by hand with fake services so the program folder can be set freely;
        // interactive is turned off.
        Program p(info);
        auto dialogs = std::make_shared<FakeDialogs>();
        auto launcher = std::make_shared<FakeLauncher>();
        p.services().set<Clock>(std::make_shared<FakeClock>());
        p.services().set<Dialogs>(dialogs);
        p.services().set<Launcher>(launcher);
        p.dispatch([&] { p.form<Form123>().show(); });
        // No ends the program, which tries to write the state file into the unusable folder.
        dialogs->answers << MsgResult::No;
        p.loadedForm<Form123>()->xpButton16->click();
        EXPECT_TRUE(p.ended());
        // The failed write must bring no error box and no error count; the only box is the closing
        // question.
        EXPECT_EQ(dialogs->boxes.size(), 1) << "only the closing question";
        EXPECT_EQ(p.errorCount(), 0);
        EXPECT_FALSE(QFileInfo(folder + "/timer.ini").isFile());
        // Called before the next program of the loop is built.
        TestProgram::settle();
    }
}

TEST_F(Timer123, HelpWindow) {
    w()->xpButton15->click();
    auto* help = t->loadedForm<timerhelp>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->caption(), "Hilfe zum Timer");
    // No taskbar button, no close, minimise or maximise button, fixed size.
    EXPECT_EQ(help->windowType(), Qt::Tool);
    EXPECT_FALSE(help->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(help->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(help->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(help->minimumSize(), help->maximumSize());
    // It cannot be moved: a move by the window manager is undone.
    const QPoint place = help->pos();
    help->move(place + QPoint(40, 30));
    // The window undoes the move once pending events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(help->pos(), place);
    EXPECT_EQ(help->Label1->text(), "Hinweise zum Timer / Countdown");
    const QStringList lines = help->Text1->toPlainText().split('\n');
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], "HINWEIS:");
    EXPECT_EQ(lines[4], "Für Tägliche, Wöchentliche oder Monatliche (dauerhafte gespeicherte Aktionen)  verwenden Sie "
                        "bitte den Taskplaner.");
    // Its button closes the help window without ending the program.
    help->xpButton1->click();
    EXPECT_EQ(t->loadedForm<timerhelp>(), nullptr);
    EXPECT_FALSE(t->ended());
    // The day timer's help button shows the same window.
    w()->Command13->click();
    EXPECT_NE(t->loadedForm<timerhelp>(), nullptr);
}

TEST_F(Timer123, MinimiseButtons) {
    // This button minimises the window without ending the program.
    w()->xpButton8->click();
    EXPECT_TRUE(w()->windowState().testFlag(Qt::WindowMinimized));
    EXPECT_FALSE(t->ended());
}

// ---------------------------------------------------------------- day timer

TEST(DayTimerNames, NinetySixQuarterHoursAndTheirPrograms) {
    // 96 distinct "hh:mm" texts in steps of 15 minutes; position 4 is "01:00" because each hour
    // has four quarters.
    const QStringList q = Form123::quarterHours();
    ASSERT_EQ(q.size(), 96);
    EXPECT_EQ(QSet<QString>(q.begin(), q.end()).size(), 96);
    EXPECT_EQ(q.first(), "00:00");
    EXPECT_EQ(q[1], "00:15");
    EXPECT_EQ(q[4], "01:00");
    EXPECT_EQ(q.last(), "23:45");
    // The program name is a backslash, the four digits of the time and ".exe", with an "r" before
    // ".exe" when the flag is set; the activation test starts "2345r" for the "Ruhezustand"
    // action.
    EXPECT_EQ(Form123::dayTimerProgram("00:00", false), "\\0000.exe");
    EXPECT_EQ(Form123::dayTimerProgram("23:45", true), "\\2345r.exe");
}

TEST_F(Timer123, DayTimerActivation) {
    struct Case {
        const char* time;
        // The action is picked when it is an item and typed otherwise.
        const char* action;  // picked, or typed when it is no item
        const char* started; // empty: nothing
        const char* announcement;
    } cases[] = {
        {"00:00", "Herunterfahren", "0000", "Täglich um 00:00 Uhr  Herunterfahren"},
        {"23:45", "Ruhezustand", "2345r", "Täglich um 23:45 Uhr  Ruhezustand"},
        {"12:30", "ruhezustand", "1230", "Täglich um 12:30 Uhr  Herunterfahren"},
        {"7:00", "Ruhezustand", "", "Täglich um 7:00 Uhr  Herunterfahren"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        TestProgram p{"qortimer.exe", "Timer"};
        p->dispatch([&] { p->form<Form123>().show(); });
        // The handler is called directly on the loaded window; the frame checks below are read
        // from the window loaded afterwards.
        p->loadedForm<Form123>()->xpButton3_Click();
        Form123* f = p->loadedForm<Form123>();
        EXPECT_TRUE(f->Frame1->isVisibleTo(f));
        EXPECT_EQ(f->caption(), "Tagestimer einstellen");
        EXPECT_FALSE(f->Combo11->isVisibleTo(f));
        // Typed text does not reveal the action list; the pick does, and the action pick then
        // reveals the activate button.
        f->Combo9->setText("01:00");  // typing reveals nothing
        EXPECT_FALSE(f->Combo11->isVisibleTo(f));
        ASSERT_TRUE(f->Combo9->pick("01:00"));
        EXPECT_TRUE(f->Combo11->isVisibleTo(f));
        EXPECT_FALSE(f->xpButton12->isVisibleTo(f));
        ASSERT_TRUE(f->Combo11->pick("Herunterfahren"));
        EXPECT_TRUE(f->xpButton12->isVisibleTo(f));
        // The time is typed after the picks, so the case's text is what the activation reads.
        f->Combo9->setText(c.time);
        if (!f->Combo11->pick(c.action)) f->Combo11->setText(c.action);
        f->xpButton12->click();
        if (*c.started) {
            ASSERT_EQ(p.launcher->starts.size(), 1);
            EXPECT_EQ(p.launcher->starts[0].program, p.folder() + "/" + c.started);
        } else {
            EXPECT_TRUE(p.launcher->starts.isEmpty());
        }
        // The announcement has two blanks before the action and goes into Label8, Label7 and the
        // caption alike.
        EXPECT_EQ(f->Label8->text(), c.announcement);
        EXPECT_EQ(f->caption(), c.announcement);
        EXPECT_EQ(f->Label7->text(), c.announcement);
        EXPECT_EQ(f->xpButton12->text(), " Timer aktiv !");
        EXPECT_FALSE(f->xpButton12->isEnabled());
        EXPECT_FALSE(f->Combo9->isEnabled());
        EXPECT_EQ(f->Frame1->title(), "Timer aktiv..........");
        EXPECT_TRUE(f->xpButton14->isVisibleTo(f));
        // Unlike the countdown and the armed time of day, activating the day timer starts its
        // program at once and keeps the window open.
        EXPECT_FALSE(p->ended()) << "the window stays";
    }
}

TEST_F(Timer123, DayTimerShutDownStopsTheCountdownHibernateLeavesIt) {
    for (bool hibernate : {false, true}) {
        SCOPED_TRACE(hibernate);
        TestProgram p{"qortimer.exe", "Timer"};
        p->dispatch([&] { p->form<Form123>().show(); });
        Form123* f = p->loadedForm<Form123>();
        // A 30-second countdown runs first, so the day timer can be checked against it.
        ASSERT_TRUE(f->Combo3->pick("30"));
        ASSERT_TRUE(f->Combo4->pick("Standby "));
        f->xpButton6->click();
        ASSERT_TRUE(f->tmrCountDown->enabled());
        // The routine runs on the running window, as the invisible opener's
        // handlers would, without starting over.
        f->Frame1->setVisible(true);
        f->Combo11->setVisible(true);
        ASSERT_TRUE(f->Combo9->pick("06:15"));
        ASSERT_TRUE(f->Combo11->pick(hibernate ? "Ruhezustand" : "Herunterfahren"));
        f->xpButton12->click();
        // Activating a shutdown stops the running countdown; a "Ruhezustand" activation leaves it
        // running.
        EXPECT_EQ(f->tmrCountDown->enabled(), hibernate);
        if (hibernate) {
            f->tmrCountDown->fire();
            // The countdown's next tick writes its own caption over the day timer's announcement,
            // which stays in Label8.
            EXPECT_EQ(f->caption(), "In 00:00:30 Standby ");
            EXPECT_EQ(f->Label8->text(), "Täglich um 06:15 Uhr  Ruhezustand");
        }
    }
}

TEST_F(Timer123, DayTimerNewSettingAndClose) {
    w()->xpButton3_Click();
    ASSERT_TRUE(w()->Combo9->pick("08:00"));
    ASSERT_TRUE(w()->Combo11->pick("Herunterfahren"));
    w()->xpButton12->click();
    // The new-setting button returns to the day timer frame with the activate button hidden, so a
    // second time and action must be picked.
    w()->xpButton14->click();
    Form123* f = w();
    EXPECT_TRUE(f->Frame1->isVisibleTo(f));
    EXPECT_FALSE(f->Countdown->isVisibleTo(f));
    EXPECT_EQ(f->caption(), "Tagestimer einstellen");
    EXPECT_TRUE(f->xpButton12->isHidden());
    ASSERT_TRUE(f->Combo9->pick("09:00"));
    ASSERT_TRUE(f->Combo11->pick("Herunterfahren"));
    f->xpButton12->click();
    // Each activation starts its own program, so both remain in the launcher's list.
    EXPECT_EQ(t.launcher->names(), (QStringList{"0800", "0900"}));
    // This button ends the program and the state file is written.
    f->xpButton13->click();
    EXPECT_TRUE(t->ended());
    EXPECT_TRUE(QFile::exists(ini()));
}

TEST_F(Timer123, MissingDayTimerProgramEndsWithTheErrorBox) {
    // The program for the 12:00 shutdown, "1200", is made to fail, which must bring the error box
    // and end the program.
    t.launcher->missing << "1200";
    w()->xpButton3_Click();
    ASSERT_TRUE(w()->Combo9->pick("12:00"));
    ASSERT_TRUE(w()->Combo11->pick("Herunterfahren"));
    w()->xpButton12->click();
    ASSERT_EQ(t.dialogs->boxes.size(), 1);
    EXPECT_TRUE(t.dialogs->boxes[0].text.startsWith("Laufzeitfehler '53':"));
    EXPECT_TRUE(t->ended());
}

TEST_F(Timer123, AMousePickFromTheOpenListIsAClick) {
    ComboBox* c = w()->Combo3;
    // The popup must be exposed on screen before a mouse click can reach its rows.
    c->showPopup();
    QAbstractItemView* v = c->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v->window()));
    // Row 5 of the seconds list is "05".
    const QModelIndex idx = c->model()->index(5, 0);
    v->scrollTo(idx);
    const QPoint at = v->visualRect(idx).center();
    QTest::mouseMove(v->viewport(), at);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(c->text(), "05");
    // A mouse pick from the open list counts as a pick and so unlocks the action list, like pick.
    EXPECT_TRUE(w()->Combo4->isEnabled());
}

// Every way the user changes the chosen item raises the click event: the
// wheel over the action list brings the notice and enables the start, as a
// pick does; the wheel over the hours resets the seconds.
TEST_F(Timer123, WheelAndKeysOverAListAreClicksToo) {
    // Each step sends one wheel notch downward, a delta of -120, to the widget's centre.
    const auto wheel = [](QWidget* w, int steps) {
        const QPoint at = w->rect().center();
        for (int i = 0; i < steps; ++i) {
            QWheelEvent e(at, w->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &e);
        }
    };
    Form123* f = w();
    f->Combo3->setText("07");
    // The fresh hours list shows "00" but has no selection, so the first notch selects position 0
    // and the second position 1, "01".
    wheel(f->Combo1, 2);
    EXPECT_EQ(f->Combo1->text(), "01");
    EXPECT_EQ(f->Combo3->text(), "00") << "the hours' click resets the seconds";
    ASSERT_TRUE(f->Combo4->isEnabled());
    // From no selection, two notches land on position 1 of the table, the processor-load shutdown.
    wheel(f->Combo4, 2);  // "CPUHerunterfahren ", marked for the notice
    EXPECT_EQ(f->Combo4->text(), "CPUHerunterfahren ");
    EXPECT_EQ(t.dialogs->boxes.size(), 1) << "the notice";
    EXPECT_TRUE(f->xpButton6->isEnabled());
    // One key press moves to position 2, also marked, so a second notice follows.
    QTest::keyClick(f->Combo4, Qt::Key_Down);  // "Herunterfahren_AutoCountdown ", marked too
    EXPECT_EQ(t.dialogs->boxes.size(), 2);
    // Typing into the minutes list is no pick: the notice count stays at two.
    QTest::keyClicks(f->Combo2, "5");
    EXPECT_EQ(f->Combo3->text(), "00");
    EXPECT_EQ(t.dialogs->boxes.size(), 2) << "typing is no click";
}

TEST(ActionTables, PlannerVariantFollowsTheTimerTable) {
    const auto& timer = timerActionTable();
    const auto& planner = plannerActionTable();
    ASSERT_EQ(timer.size(), 27);
    // The planner table has one more row than the timer table: "Einschalten" first, then the timer
    // rows in the same order.
    ASSERT_EQ(planner.size(), 28);
    EXPECT_EQ(planner[0].item, "Einschalten");
    EXPECT_EQ(planner[0].program, "starten.exe");
    for (int i = 0; i < 27; ++i) {
        SCOPED_TRACE(i);
        // Each timer item ends in exactly one blank, and no planner item ends in a blank.
        EXPECT_TRUE(timer[i].item.endsWith(' ') && !timer[i].item.endsWith("  "));
        EXPECT_TRUE(timer[i].program.endsWith(".exe"));
        // Row i of the timer table matches planner row i + 1 in program.
        EXPECT_EQ(planner[i + 1].program, timer[i].program);
        EXPECT_FALSE(planner[i + 1].item.endsWith(' '));
    }
    EXPECT_EQ(planner[1].item, "Herunterfahren");
    EXPECT_EQ(planner[1].program, "qorshutforce.exe");
    EXPECT_EQ(planner[5].program, "qorrebootforce.exe");
    EXPECT_EQ(planner[25].item, "Monitor ausschalten");
    EXPECT_EQ(planner[25].program, "qormonoff.exe");
    EXPECT_EQ(planner[27].item, "Papierkorb leeren");
    EXPECT_EQ(findTimerAction("Monitor aus ")->program, "qormonoff.exe");
    // The lookup needs the exact item: a missing trailing blank or a lower-case first letter finds
    // nothing.
    EXPECT_EQ(findTimerAction("Monitor aus"), nullptr);
    EXPECT_EQ(findTimerAction("standby "), nullptr);
}

// The table is six power actions with four ways each, then three plain
// actions; the names follow from a few words per action, so a slip in the
// table itself (a lost blank, a wrong program, a row out of place) shows
// without a second copy of it. Only the configurable programs (processor
// load, autostarting and always-on-top countdowns) bring up the notice.
TEST(ActionTables, TimerItemsProgramsAndNoticesAsListed) {
    struct Row {
        QString item;
        QString program;
        bool notice;
    };
    struct Family {
        const char* word;     // the plain item
        const char* verb;     // the countdowns' name
        const char* program;  // the plain action's program
        const char* cpu;      // the processor-load program after "ruvola"
    };
    // Each family gives four rows in this order: the plain item, the processor-load variant, the
    // autostarting countdown and the always-on-top countdown; 6 times 4 plus 3 plain actions gives
    // the 27 rows.
    std::vector<Row> rows;
    for (const Family& f : {Family{"Herunterfahren", "Herunterfahren", "qorshutforce", "herunter"},
                            Family{"Neustart", "Neustarten", "qorrebootforce", "neustarten"},
                            Family{"Sperren", "Sperren", "sperren", "sperren"},
                            Family{"Abmelden", "Abmelden", "abmelden", "abmelden"},
                            Family{"Standby", "Standby", "standby", "standby"},
                            Family{"Ruhezustand", "Ruhezustand", "ruhezustand", "ruhezustand"}}) {
        const QString word = QString::fromUtf8(f.word);
        // The lower-cased verb builds the countdown program names: "Neustarten" gives
        // "tikoneustarten1.exe", while the countdown item uses the plain word,
        // "Neustart_AutoCountdown ".
        const QString verb = QString::fromUtf8(f.verb).toLower();
        rows.push_back({word + ' ', QString::fromUtf8(f.program) + ".exe", false});
        // The processor-load program needs its own word, "herunter" for shutdown, which differs
        // from both the word and the verb.
        rows.push_back({"CPU" + word + ' ', "ruvola" + QString::fromUtf8(f.cpu) + ".exe", true});
        rows.push_back({word + "_AutoCountdown ", "tiko" + verb + "1.exe", true});
        rows.push_back({"Pinnatik_" + QString::fromUtf8(f.verb) + ' ', "pinnatik" + verb + ".exe", true});
    }
    // The three plain actions close the table and raise no notice.
    rows.push_back({"Monitor aus ", "qormonoff.exe", false});
    rows.push_back({"Bildschirmschoner ", "qorsaver.exe", false});
    rows.push_back({"Papierkorb leeren ", "qorbinempty.exe", false});
    const auto& timer = timerActionTable();
    const auto& planner = plannerActionTable();
    ASSERT_EQ(timer.size(), int(rows.size()));
    ASSERT_EQ(planner.size(), int(rows.size()) + 1);
    EXPECT_EQ(planner[0].item, "Einschalten");
    EXPECT_EQ(planner[0].program, "starten.exe");
    for (int i = 0; i < timer.size(); ++i) {
        const Row& r = rows[size_t(i)];
        SCOPED_TRACE(r.item.toStdString());
        EXPECT_EQ(timer[i].item, r.item);
        EXPECT_EQ(timer[i].program, r.program);
        EXPECT_EQ(timerActionNeedsNotice(r.item), r.notice);
        ASSERT_NE(findTimerAction(r.item), nullptr);
        EXPECT_EQ(findTimerAction(r.item)->program, r.program);
        // The planner's row: no trailing blank, monitor off named in full.
        const QString plannerItem =
            r.item == "Monitor aus " ? QStringLiteral("Monitor ausschalten") : r.item.chopped(1);
        EXPECT_EQ(planner[i + 1].item, plannerItem);
        EXPECT_EQ(planner[i + 1].program, r.program);
        // Without its blank an item is neither found nor noticed.
        EXPECT_EQ(findTimerAction(r.item.chopped(1)), nullptr);
        // The notice check also matches exact items only, so the blank-less name raises no notice.
        EXPECT_FALSE(timerActionNeedsNotice(r.item.chopped(1)));
    }
}
