/*
 * Drives the task planner window frmTasks with gtest the way a user would, then checks what
 * reaches the scheduler, the dialogs and the launcher. Most tests build a Planner, which puts a
 * FakeTaskScheduler and a FakeOpenFileDialog into a TestProgram's services before the window is
 * first fetched, so the form loads its list from the fake. SystemdPlanner instead runs the real
 * SystemdTaskScheduler against a temporary unit folder, with a scripted systemctl runner that
 * records every command line. Helpers that change the default locale or the environment restore
 * them in their destructors, so one case cannot leak into the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <tuple>

#include "base/actiontable.h"
#include "frmtasks.h"
#include "base/site.h"
#include "openfiledialog.h"
#include "scheduler_fake.h"
#include "scheduler_systemd.h"
#include "suitelocale.h"
#include "tasksheet.h"
#include "testprogram.h"

// Readable values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace tiko;
using test::ScopedZone;
using tiko::test::TestProgram;

namespace {

// The locale's abbreviated month name, without an abbreviation dot.
QString shortMonth(int month) {
    // QLocale() is the current default locale, so the name matches what frmTasks formats under the
    // same default; call this only after a test has set its locale. A locale whose short form ends
    // in a dot loses it here, so the expected text agrees with the German run-time test, which
    // wants "Dez" with no dot.
    QString name = QLocale().monthName(month, QLocale::ShortFormat);
    if (name.endsWith(u'.')) name.chop(1);
    return name;
}

// The default locale for as long as it lives.
struct DefaultLocale {
    // `before` is a member, and members are initialised before the constructor body runs, so it
    // holds the old default before setDefault replaces it; the destructor depends on that order.
    explicit DefaultLocale(const QLocale& l) { QLocale::setDefault(l); }
    // Restores the default saved at construction, even when an EXPECT in the scope failed, because
    // EXPECT does not leave the scope.
    ~DefaultLocale() { QLocale::setDefault(before); }
    QLocale before;
};

// Box texts the window must show word for word; the tests compare p.boxTexts() against these, so a
// change to the window's wording has to be copied here.
const QString kRefused =
    QStringLiteral("Dieser Name kann nicht verwendet werden, klicken Sie auf OK zum automatischen Erstellen");
// Shown with an exclamation icon when a confirmed name is already taken or the scheduler refuses
// it; the user is then asked again with the same proposal.
const QString kExists = QStringLiteral("Der Taskname existiert schon, bitte verwenden Sie einen anderen Namen !");
// Shown with an information icon the first time choosing "Einschalten" ticks the wake box.
const QString kWakeInfo = QStringLiteral(
    "Bitte Beachten Sie das ein automatisches Einschalten (Reaktivieren) des Computers nur möglich ist wenn sich der "
    "Computer im Ruhezustand befindet und nicht Stromlos ist !");
// Shown with a critical icon when the user clears the wake box after "Einschalten" ticked it; the
// leading space is part of the expected text.
const QString kWakeOff = QStringLiteral(" Automatisches Einschalten Deaktiviert !");
// The three flag phrases that txtFlags joins with " - ". The flag cases below pair 0x2001 with
// kPhrase1 plus kPhrase2000, and 0x3001 adds kPhrase1000.
const QString kPhrase1 = QStringLiteral("Aktiviert (geplanter Task wird zur angebenen Zeit ausgeführt)");
const QString kPhrase2000 = QStringLiteral("Nur ausführen wenn angemeldet");
const QString kPhrase1000 = QStringLiteral("PC aus dem Ruhezustand einschalten");

// A fresh planner program per test case. The fakes are installed in the constructor, before the
// first win() call creates the form, so the form's first load already talks to the fakes.
struct Planner {
    // The second name is the title that the input and message dialogs carry, as the naming and
    // delete tests check.
    TestProgram t{QStringLiteral("qorplan.exe"), QStringLiteral("qorplan")};
    std::shared_ptr<FakeTaskScheduler> sched = std::make_shared<FakeTaskScheduler>();
    std::shared_ptr<FakeOpenFileDialog> files = std::make_shared<FakeOpenFileDialog>();

    Planner() {
        t->services().set<TaskScheduler>(sched);
        t->services().set<OpenFileDialog>(files);
        // The window reads the account for new tasks from USERNAME; tests expect TaskData::account
        // to be "tester".
        qputenv("USERNAME", "tester");
    }
    frmTasks& win() {
        // settle() runs pending events first. After a task is made the window is replaced, so
        // form<frmTasks>() may return a different instance than the last call did; never keep a
        // reference across such a click when the new state matters.
        TestProgram::settle();
        return t->form<frmTasks>();
    }
    // The user changes the picker, then picks an item from the list.
    frmTasks& choose(const QString& item, QTime time = QTime(7, 45)) {
        frmTasks& w = win();
        // Setting the time first is what shows area 1 with Combo1; without it the combo stays
        // hidden and choosing an item does not reveal cmdNew.
        w.dtpFreqTime->setTime(time);
        // An exact, case-sensitive match keeps "Sperren" from matching entries that differ only in
        // case. The EXPECT reports a missing item but does not stop the test.
        const int i = w.Combo1->findText(item, Qt::MatchExactly | Qt::MatchCaseSensitive);
        EXPECT_GE(i, 0) << item.toStdString();
        w.Combo1->setCurrentIndex(i);
        // In Qt, setCurrentIndex does not emit activated, which comes only from user interaction,
        // so the signal is raised by hand to reach the window's handler for a picked item.
        emit w.Combo1->activated(i);
        return w;
    }
    // Texts of all message boxes recorded so far, oldest first; tests often take a count before an
    // action and compare afterwards.
    QStringList boxTexts() const { return t.dialogs->texts(); }
};

// isHidden reflects only the widget's own show or hide state. isVisible would be false for every
// child while the form itself is not on screen.
bool shown(QWidget* w) { return !w->isHidden(); }

// The program path is /opt/x/ plus the name, so detail tests can tell which task lblinfo[0] shows.
// The default flags are the 0x2001 that the window gives a new task without the wake box.
TaskData task(const QString& name, quint32 flags = 0x2001) {
    TaskData d;
    d.name = name;
    d.program = QStringLiteral("/opt/x/") + name;
    d.flags = flags;
    return d;
}

// ------------------------------------------------------------ numbering

TEST(Numbering, FollowsTheRuleAndStopsBeforeTheLimit) {
    // Cases derived from numberedName: the trailing digit run is read as a number, raised by one
    // and written back without leading zeros; a name without trailing digits gets "1".
    // "Herunterfahren 12:00" reads only "00", so 0+1 gives "12:1". "Task-1" becomes "Task-2", so
    // the minus is not taken as a sign. 2147483647 cannot grow and a twenty-digit run cannot be
    // read, so both give no value.
    const struct {
        const char* name;
        const char* numbered;  // null: a failure
    } cases[] = {
        {"Herunterfahren", "Herunterfahren1"},
        {"Herunterfahren1", "Herunterfahren2"},
        {"Neustart 09", "Neustart 10"},
        {"Task007", "Task8"},
        {"Task-1", "Task-2"},
        {"Tag 2147483646", "Tag 2147483647"},
        {"Tag 2147483647", nullptr},
        {"Tag 99999999999999999999", nullptr},
        {"Tag 0000000000001", "Tag 2"},
        {"Herunterfahren 12:00", "Herunterfahren 12:1"},  // no leading zeros
        {"2026", "2027"},  // digits only: the whole name is the number
        {"Ä9", "Ä10"},
    };
    for (const auto& c : cases) {
        const auto got = frmTasks::numberedName(QString::fromUtf8(c.name));
        if (c.numbered) {
            // ASSERT ends this test before *got would be read from an empty optional.
            ASSERT_TRUE(got.has_value()) << c.name;
            EXPECT_EQ(*got, QString::fromUtf8(c.numbered)) << c.name;
        } else {
            EXPECT_FALSE(got.has_value()) << c.name;
        }
    }
}

// ------------------------------------------------------------ area 1

TEST(NewTask, AreaOneShowsMoreAsThePickerChangesAndAnItemIsChosen) {
    // Area 1 in three stages: at midnight only xpButton4 and the help text Text2 show; any new
    // time shows the combo, the options and the wake box; choosing an item adds cmdNew.
    Planner p;
    frmTasks& w = p.win();
    EXPECT_EQ(w.dtpFreqTime->time(), QTime(0, 0));
    EXPECT_TRUE(shown(w.xpButton4));
    EXPECT_TRUE(shown(w.Text2));
    for (QWidget* c : std::initializer_list<QWidget*>{w.Combo1, w.Option1, w.Option2, w.Option3, w.Check8, w.cmdNew})
        EXPECT_FALSE(shown(c)) << c->objectName().toStdString();
    // The combo holds the rows of plannerActionTable, and "Aktion auswählen" is the text the combo
    // shows as its current text before anything is picked.
    EXPECT_EQ(w.Combo1->count(), 28);
    EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("Aktion auswählen"));
    EXPECT_EQ(w.Text2->text(), QStringLiteral("Wählen Sie zuerst die Startzeit um \r\nweitere Einstellungen "
                                              "anzuzeigen.\r\nIm rechten Fenster sehen Sie eine \r\nAuflistung "
                                              "allerTasks.\r\n"));

    w.dtpFreqTime->setTime(QTime(6, 30));
    EXPECT_FALSE(shown(w.Text2));
    for (QWidget* c : std::initializer_list<QWidget*>{w.Combo1, w.Option1, w.Option2, w.Option3, w.Check8})
        EXPECT_TRUE(shown(c)) << c->objectName().toStdString();
    EXPECT_FALSE(shown(w.cmdNew));
    p.choose(QStringLiteral("Sperren"));
    EXPECT_TRUE(shown(w.cmdNew));
    // Unlike "Einschalten" or the countdown items below, "Sperren" opens no box when chosen.
    EXPECT_TRUE(p.t.dialogs->boxes.isEmpty());
}

TEST(NewTask, ComboHoldsThePlannersActionList) {
    Planner p;
    frmTasks& w = p.win();
    // The action table is the single source of the combo's items, in table order; a changed table
    // changes the window.
    const auto& rows = plannerActionTable();
    ASSERT_EQ(rows.size(), 28);
    for (int i = 0; i < rows.size(); ++i) EXPECT_EQ(w.Combo1->itemText(i), rows.at(i).item);
}

TEST(NewTask, SettingsFollowTheChosenOptionAndTheWakeBox) {
    // One task per case. Option3 gives a once trigger, Option1 a daily one and Option2 an idle
    // one; with no option checked the trigger type stays unset. The flags are 0x2001 in every
    // case, including the idle case with the wake box ticked, because a hidden box is not read.
    const struct {
        const char* option;  // null: none selected
        std::optional<int> type;
        bool wake;
        quint32 flags;
    } cases[] = {
        {"Option3", TriggerOnce, false, 0x2001},
        {"Option1", TriggerDaily, false, 0x2001},
        {"Option2", TriggerIdle, true, 0x2001},  // the wake box is not offered for an idle task
        {nullptr, std::nullopt, false, 0x2001},
    };
    for (const auto& c : cases) {
        Planner p;
        // The fixed clock makes beginDay predictable; the start time still comes from the picker,
        // 22:05, not from the clock.
        p.t.clock->set(QDateTime(QDate(2026, 12, 13), QTime(9, 15, 30)));
        frmTasks& w = p.choose(QStringLiteral("Herunterfahren"), QTime(22, 5));
        // The radio buttons are looked up by object name, so renaming them in the form breaks
        // these cases.
        if (c.option) w.findChild<QRadioButton*>(QString::fromLatin1(c.option))->setChecked(true);
        if (c.wake) w.Check8->setChecked(true);
        // The wake box shows exactly when the idle option is not checked.
        EXPECT_EQ(shown(w.Check8), !w.Option2->isChecked());
        // `typed` queues answers for the input dialogs in order; one answer is enough here because
        // "Abends aus" is neither refused nor taken.
        p.t.dialogs->typed = {QStringLiteral("Abends aus")};
        w.cmdNew->click();

        ASSERT_EQ(p.sched->saved, QStringList{QStringLiteral("Abends aus")}) << c.option;
        const TaskData d = p.sched->tasks.value(QStringLiteral("Abends aus"));
        // The "Herunterfahren" item maps to a program in the program's own folder.
        EXPECT_EQ(d.program, p.t.folder() + QStringLiteral("/qorshutforce"));
        EXPECT_EQ(d.comment, QStringLiteral("Quorvel"));
        EXPECT_EQ(d.flags, c.flags);
        EXPECT_EQ(d.account, QStringLiteral("tester"));
        ASSERT_EQ(d.triggers.size(), 1);
        EXPECT_EQ(d.triggers[0].type, c.type) << (c.option ? c.option : "none");
        EXPECT_EQ(d.triggers[0].beginDay, QDate(2026, 12, 13));
        EXPECT_EQ(d.triggers[0].startTime, QTime(22, 5));
        // Each new task gets one trigger beginning today, with `further` set to 1.
        EXPECT_EQ(d.triggers[0].further, 1);
    }
}

TEST(NewTask, WindowStartsOverAfterATaskIsMade) {
    Planner p;
    // After a successful task the form is rebuilt, so `first` must not be used once the click has
    // returned; the fresh instance comes from p.win().
    frmTasks* first = &p.choose(QStringLiteral("Ruhezustand"));
    first->Option1->setChecked(true);
    first->Check8->setChecked(true);
    // The count taken before the click lets the check below require two list fills, one after
    // saving and one for the new window's load.
    const int refreshesBefore = p.sched->refreshes;
    first->cmdNew->click();
    EXPECT_FALSE(p.t->ended());
    frmTasks& w = p.win();
    EXPECT_NE(&w, first);
    EXPECT_EQ(w.Combo1->count(), 28) << "the names added in the click are gone";
    EXPECT_FALSE(w.Check8->isChecked());
    EXPECT_FALSE(w.Option1->isChecked());
    EXPECT_EQ(w.dtpFreqTime->time(), QTime(0, 0));
    EXPECT_FALSE(shown(w.Combo1));
    EXPECT_GE(p.sched->refreshes, refreshesBefore + 2) << "list filled, then the fresh window's load";
    ASSERT_EQ(w.lstTasks->count(), 1);
    // No answer is queued, so every name dialog is confirmed with its proposal; the item name
    // "Ruhezustand" is refused and numbered, which leaves "Ruhezustand1" as the only task.
    EXPECT_EQ(w.lstTasks->item(0)->text(), QStringLiteral("Ruhezustand1"));
}

TEST(NewTask, RefusedNameIsNumberedAndAnExistingOneAskedAgain) {
    Planner p;
    p.sched->add(task(QStringLiteral("Herunterfahren1")));
    frmTasks& w = p.choose(QStringLiteral("Herunterfahren"));
    w.cmdNew->click();  // every dialog is confirmed with its proposal

    QStringList proposals;
    // Every name prompt has the same text and title; only the proposed default changes from round
    // to round.
    for (const auto& in : p.t.dialogs->inputs) {
        EXPECT_EQ(in.prompt, QStringLiteral("Geben Sie einen Namen ein oder verwenden den Vorschlag"));
        EXPECT_EQ(in.title, QStringLiteral("qorplan"));
        proposals << in.defaultText;
    }
    // Trace: "Herunterfahren" is the item name and is refused, so it is numbered to
    // "Herunterfahren1"; that name exists, so kExists is shown and the same proposal offered
    // again; confirming it a second time is refused and numbered to "Herunterfahren2", which is
    // created. That gives four prompts and the boxes kRefused, kExists, kRefused.
    EXPECT_EQ(proposals, (QStringList{"Herunterfahren", "Herunterfahren1", "Herunterfahren1", "Herunterfahren2"}));
    EXPECT_EQ(p.boxTexts(), (QStringList{kRefused, kExists, kRefused}));
    ASSERT_EQ(p.t.dialogs->boxes.size(), 3);
    // The refusal box is a bare OK box; the "exists" box carries an exclamation icon.
    EXPECT_EQ(p.t.dialogs->boxes[0].icon, MsgIcon::None);
    EXPECT_EQ(p.t.dialogs->boxes[0].buttons, MsgButtons::OK);
    EXPECT_EQ(p.t.dialogs->boxes[1].icon, MsgIcon::Exclamation);
    EXPECT_EQ(p.sched->created, QStringList{QStringLiteral("Herunterfahren2")});
    EXPECT_EQ(p.sched->tasks.value(QStringLiteral("Herunterfahren2")).program,
              p.t.folder() + QStringLiteral("/qorshutforce"));
}

TEST(NewTask, NameComparisonCountsCase) {
    // Only the exact item name is refused: the lower-case "herunterfahren" is accepted at once,
    // with no box at all.
    Planner p;
    frmTasks& w = p.choose(QStringLiteral("Herunterfahren"));
    p.t.dialogs->typed = {QStringLiteral("herunterfahren")};
    w.cmdNew->click();
    EXPECT_TRUE(p.t.dialogs->boxes.isEmpty());
    EXPECT_EQ(p.sched->created, QStringList{QStringLiteral("herunterfahren")});
}

TEST(NewTask, NumberThatCannotGrowCountsAsARefusal) {
    // The fake scheduler refuses the typed name on saving. An empty QString in `typed` acts as a
    // cancelled dialog, which ends the loop with nothing saved.
    Planner p;
    frmTasks& w = p.choose(QStringLiteral("Sperren"));
    // The name goes into the list, the scheduler refuses it, then it cannot
    // be numbered; the user gives up.
    p.sched->refused = {QStringLiteral("Sperren 2147483647")};
    p.t.dialogs->typed = {QStringLiteral("Sperren 2147483647"), QStringLiteral("Sperren 2147483647"), QString()};
    w.cmdNew->click();
    EXPECT_EQ(p.boxTexts(), (QStringList{kExists, kRefused, kExists}));
    EXPECT_TRUE(p.sched->saved.isEmpty());
}

TEST(NewTask, CancellingTheNameResetsTheWindowWithoutATask) {
    // Cancelling the name still rebuilds the window, like a saved task does, so the wake box
    // ticked by "Einschalten" is cleared in the new form.
    Planner p;
    frmTasks* first = &p.choose(QStringLiteral("Einschalten"));
    ASSERT_TRUE(first->Check8->isChecked());
    p.t.dialogs->typed = {QString()};
    first->cmdNew->click();
    EXPECT_TRUE(p.sched->created.isEmpty());
    EXPECT_FALSE(p.t->ended());
    frmTasks& w = p.win();
    EXPECT_NE(&w, first);
    EXPECT_FALSE(w.Check8->isChecked());
    EXPECT_FALSE(shown(w.Combo1));
}

TEST(NewTask, EinschaltenTicksTheWakeBoxOnceAndClearingItGivesPlainFlags) {
    // A non-empty wakeNote makes the fake report that it cannot grant a wake; the window shows
    // that text after saving a task that asks for one.
    Planner p;
    p.sched->wakeNote = QStringLiteral("Kein Wecken möglich.");
    frmTasks& w = p.choose(QStringLiteral("Einschalten"));
    EXPECT_TRUE(w.Check8->isChecked());
    EXPECT_EQ(p.boxTexts(), QStringList{kWakeInfo});
    EXPECT_EQ(p.t.dialogs->boxes[0].icon, MsgIcon::Information);
    // Choosing "Einschalten" again while the box is still ticked adds no box, so kWakeInfo stays
    // the only one.
    p.choose(QStringLiteral("Einschalten"));
    EXPECT_EQ(p.boxTexts().size(), 1) << "a second choice while ticked says nothing";

    p.t.dialogs->typed = {QStringLiteral("Wach")};
    w.cmdNew->click();
    TaskData d = p.sched->tasks.value(QStringLiteral("Wach"));
    // The ticked wake box turns the plain 0x2001 into 0x3001, and "Einschalten" runs a program
    // named "starten" from the program's folder.
    EXPECT_EQ(d.flags, 0x3001u);
    EXPECT_EQ(d.program, p.t.folder() + QStringLiteral("/starten"));
    EXPECT_EQ(p.boxTexts().last(), p.sched->wakeNote) << "an honest word when the wake cannot be granted";

    Planner q;
    frmTasks& v = q.choose(QStringLiteral("Einschalten"));
    // Clearing the box by hand is answered with kWakeOff and a critical icon, and the saved task
    // falls back to 0x2001.
    v.Check8->setChecked(false);
    EXPECT_EQ(q.boxTexts(), (QStringList{kWakeInfo, kWakeOff}));
    EXPECT_EQ(q.t.dialogs->boxes[1].icon, MsgIcon::Critical);
    q.t.dialogs->typed = {QStringLiteral("Wach")};
    v.cmdNew->click();
    EXPECT_EQ(q.sched->tasks.value(QStringLiteral("Wach")).flags, 0x2001u);
    // The fake's wakeNote is empty here, and no wake was asked for, so saving adds no box.
    EXPECT_EQ(q.boxTexts().size(), 2) << "no wake, no note";
}

// An idle task has no time to wake the computer for: the wake box goes while
// "Im Leerlauf" is chosen and comes back, still ticked, for the others.
TEST(NewTask, TheWakeBoxIsNotOfferedForAnIdleTask) {
    // Hiding the wake box for the idle option does not clear it: back on Option1 it shows ticked
    // again, yet a task saved with Option2 keeps 0x2001 and gets no wake note.
    Planner p;
    p.sched->wakeNote = QStringLiteral("Kein Wecken möglich.");
    frmTasks& w = p.choose(QStringLiteral("Einschalten"));
    ASSERT_TRUE(w.Check8->isChecked());
    w.Option2->setChecked(true);
    EXPECT_FALSE(shown(w.Check8));
    w.Option1->setChecked(true);
    EXPECT_TRUE(shown(w.Check8));
    EXPECT_TRUE(w.Check8->isChecked());
    w.Option2->setChecked(true);
    w.dtpFreqTime->setTime(QTime(9, 0));  // a new time shows area 1 again, still without the box
    EXPECT_FALSE(shown(w.Check8));
    // The count taken before saving proves that saving adds no box at all.
    const int boxes = p.t.dialogs->boxes.size();
    p.t.dialogs->typed = {QStringLiteral("Pause")};
    w.cmdNew->click();
    const TaskData d = p.sched->tasks.value(QStringLiteral("Pause"));
    EXPECT_EQ(d.flags, 0x2001u);
    EXPECT_EQ(d.triggers.value(0).type, TriggerIdle);
    EXPECT_EQ(p.t.dialogs->boxes.size(), boxes) << "no word about a wake that was not asked for";
}

// An idle task waits for an idle time that someone must measure; where
// nothing can, the user hears so when the task is made.
TEST(NewTask, AnIdleTaskWhereTheIdleTimeCannotBeMeasuredSaysSo) {
    // Only the idle option asks whether idle time can be measured, so only that case expects the
    // fake's idleNote after saving.
    const struct {
        const char* option;
        bool note;
    } cases[] = {{"Option2", true}, {"Option1", false}, {"Option3", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        Planner p;
        // A non-empty idleNote stands for a fake that cannot measure idle time; the `measured`
        // planner below leaves it empty and expects no box.
        p.sched->idleNote = QStringLiteral("Leerlauf nicht messbar.");
        frmTasks& w = p.choose(QStringLiteral("Sperren"));
        w.findChild<QRadioButton*>(QString::fromLatin1(c.option))->setChecked(true);
        p.t.dialogs->typed = {QStringLiteral("Pause")};
        // The count is taken after choosing, so only boxes caused by saving are counted.
        const int boxes = p.t.dialogs->boxes.size();
        w.cmdNew->click();
        ASSERT_EQ(p.sched->saved, QStringList{QStringLiteral("Pause")});
        ASSERT_EQ(p.t.dialogs->boxes.size(), boxes + (c.note ? 1 : 0));
        if (c.note) {
            EXPECT_EQ(p.boxTexts().last(), p.sched->idleNote);
            EXPECT_EQ(p.t.dialogs->boxes.last().icon, MsgIcon::Information);
        }
    }
    Planner measured;
    frmTasks& w = measured.choose(QStringLiteral("Sperren"));
    w.Option2->setChecked(true);
    measured.t.dialogs->typed = {QStringLiteral("Pause")};
    w.cmdNew->click();
    EXPECT_TRUE(measured.boxTexts().isEmpty()) << "idle time measured: nothing to say";
}

TEST(NewTask, NoticeComesOnceForEachConfigurableChoice) {
    // The CPU, Pinnatik and AutoCountdown items each bring one information notice when chosen, and
    // plain "Sperren" brings none, so four choices give three boxes. Check2 stays unticked.
    Planner p;
    frmTasks& w = p.choose(QStringLiteral("CPUHerunterfahren"));
    ASSERT_EQ(p.boxTexts().size(), 1);
    EXPECT_TRUE(p.boxTexts()[0].startsWith(QStringLiteral("Bitte Beachten Sie, dass vorher die (Pinnatik-/AutoCountdowns)")));
    EXPECT_EQ(p.t.dialogs->boxes[0].icon, MsgIcon::Information);
    EXPECT_FALSE(w.Check2->isChecked());
    p.choose(QStringLiteral("Pinnatik_Sperren"));
    p.choose(QStringLiteral("Sperren"));
    p.choose(QStringLiteral("Abmelden_AutoCountdown"));
    EXPECT_EQ(p.boxTexts().size(), 3);

    // A manual countdown name comes in only through the naming step.
    Planner q;
    // A plain item gives no notice when chosen; typing a name with "ManuellerCountdown" at the
    // naming step brings the notice text frmTasks::noticeText().
    frmTasks& v = q.choose(QStringLiteral("Standby"));
    q.t.dialogs->typed = {QStringLiteral("Standby_ManuellerCountdown")};
    v.cmdNew->click();
    ASSERT_EQ(q.boxTexts().size(), 1);
    EXPECT_EQ(q.boxTexts()[0], frmTasks::noticeText());
}

TEST(NewTask, TypedTimerStartsTheTimerAndUnknownTextKeepsTheLastFile) {
    Planner p;
    frmTasks& w = p.win();
    w.dtpFreqTime->setTime(QTime(1, 0));
    // A typed "Timer" with activated(-1) is mapped like a chosen row, here to the program
    // "qortimer" in the program's folder.
    w.Combo1->setEditText(QStringLiteral("Timer"));
    emit w.Combo1->activated(-1);
    p.t.dialogs->typed = {QStringLiteral("Zeit")};
    w.cmdNew->click();
    EXPECT_EQ(p.sched->tasks.value(QStringLiteral("Zeit")).program, p.t.folder() + QStringLiteral("/qortimer"));

    // Any file first, then a text that names no row: the task gets that file.
    Planner q;
    frmTasks& v = q.win();
    // xpButton4 stores the picked file in the window as cmdlgOpenfile. A later edit text that
    // names no row leaves that file as the program of the next task.
    q.files->answers = {QStringLiteral("/usr/bin/true")};
    q.t.dialogs->typed = {QStringLiteral("Datei")};
    v.xpButton4->click();
    v.dtpFreqTime->setTime(QTime(2, 0));
    v.Combo1->setEditText(QStringLiteral("irgendwas"));
    q.t.dialogs->typed = {QStringLiteral("Noch eine")};
    v.cmdNew->click();
    EXPECT_EQ(q.sched->tasks.value(QStringLiteral("Noch eine")).program, QStringLiteral("/usr/bin/true"));
}

TEST(AnyFile, MakesADailyTaskFromNowWhateverAreaOneShows) {
    // The "any file" button ignores area 1: the task is daily whatever option is checked, starts
    // at the clock's current second (14:03:27, not the picker's 05:00) and never reads the ticked
    // wake box.
    Planner p;
    p.t.clock->set(QDateTime(QDate(2026, 12, 13), QTime(14, 3, 27)));
    frmTasks& w = p.choose(QStringLiteral("Einschalten"), QTime(5, 0));
    w.Option3->setChecked(true);
    p.files->answers = {QStringLiteral("/usr/bin/xeyes")};
    p.sched->add(task(QStringLiteral("Vorhanden")));
    // Clearing the recorded dialogs drops the kWakeInfo box from choosing "Einschalten", so only
    // the file button's own dialogs are counted.
    p.t.dialogs->clear();
    // The first answer hits the task added just before and brings the English "exists" box; the
    // second is accepted.
    p.t.dialogs->typed = {QStringLiteral("Vorhanden"), QStringLiteral("Augen")};
    w.xpButton4->click();

    EXPECT_EQ(p.files->titles, QStringList{QStringLiteral("Select an application to run")});
    ASSERT_EQ(p.t.dialogs->inputs.size(), 2);
    EXPECT_EQ(p.t.dialogs->inputs[0].prompt, QStringLiteral("Type the task name"));
    EXPECT_EQ(p.t.dialogs->inputs[0].title, QStringLiteral("Neuer Task"));
    EXPECT_EQ(p.t.dialogs->inputs[0].defaultText, QString());
    EXPECT_EQ(p.boxTexts(), QStringList{QStringLiteral("The task already exists. Please enter a new name")});
    EXPECT_EQ(p.t.dialogs->boxes[0].icon, MsgIcon::Exclamation);

    const TaskData d = p.sched->tasks.value(QStringLiteral("Augen"));
    EXPECT_EQ(d.program, QStringLiteral("/usr/bin/xeyes"));
    EXPECT_EQ(d.comment, QStringLiteral("Task Scheduler Class sample"));
    EXPECT_EQ(d.flags, 0x2001u) << "the wake box is not read";
    ASSERT_EQ(d.triggers.size(), 1);
    EXPECT_EQ(d.triggers[0].type, TriggerDaily);
    EXPECT_EQ(d.triggers[0].beginDay, QDate(2026, 12, 13));
    EXPECT_EQ(d.triggers[0].startTime, QTime(14, 3, 27));
    EXPECT_EQ(d.account, QStringLiteral("tester"));

    // The window does not start over.
    EXPECT_EQ(&p.win(), &w);
    EXPECT_TRUE(w.Check8->isChecked());
    EXPECT_EQ(w.cmdlgOpenfile, QStringLiteral("/usr/bin/xeyes"));
    EXPECT_EQ(w.lstTasks->count(), 2);
}

TEST(AnyFile, CancellingTheFileOrTheNameMakesNothing) {
    Planner p;
    frmTasks& w = p.win();
    // With no file answer queued the file dialog returns nothing, and no name is asked for.
    w.xpButton4->click();  // no file chosen
    EXPECT_TRUE(p.t.dialogs->inputs.isEmpty());
    p.files->answers = {QStringLiteral("/usr/bin/true")};
    p.t.dialogs->typed = {QString()};
    w.xpButton4->click();
    EXPECT_TRUE(p.sched->created.isEmpty());
    EXPECT_FALSE(p.t->ended());
}

// ------------------------------------------------------------ list and details

TEST(TaskList, IsSortedWhateverTheSchedulerOrder) {
    // The expected lists show the ordering: case is ignored ("abend" before "Backup.timer") and an
    // umlaut sorts beside its base letter, so "Öl" comes before "Ostern" (l before s) and "Übung"
    // before "Uhr" (b before h). Scheduler order never matters, and nothing is selected after the
    // load.
    const struct {
        QStringList order;  // as the scheduler hands the names out
        QStringList expected;
    } cases[] = {
        {{"zeit", "Mittag", "abend", "qorplan-kaputt.service", "Backup.timer"},
         {"abend", "Backup.timer", "Mittag", "qorplan-kaputt.service", "zeit"}},
        {{"Backup.timer", "abend", "zeit", "qorplan-kaputt.service", "Mittag"},
         {"abend", "Backup.timer", "Mittag", "qorplan-kaputt.service", "zeit"}},
        // Alphabetical, not by character code: an umlaut stands beside its
        // base letter, not after "z".
        {{"Zeit", "Übung", "Uhr", "abend", "Ostern", "Öl"}, {"abend", "Öl", "Ostern", "Übung", "Uhr", "Zeit"}},
        {{"ärger", "Abend", "Bad"}, {"Abend", "ärger", "Bad"}},
    };
    for (const auto& c : cases) {
        Planner p;
        for (const QString& n : c.order) p.sched->add(task(n));
        frmTasks& w = p.win();
        QStringList got;
        for (int i = 0; i < w.lstTasks->count(); ++i) got << w.lstTasks->item(i)->text();
        EXPECT_EQ(got, c.expected);
        EXPECT_TRUE(w.lstTasks->selectedItems().isEmpty());
    }
}

TEST(TaskList, ClickShowsTheDetailsOfTheSelectedTask) {
    Planner p;
    // The details panel maps fields to controls: program to lblinfo[0], parameters to lblinfo[1],
    // the creator to txtComments, the comment to lblinfo[5], the status to lblinfo[2], and the
    // last and next runs to lblinfo[3] and [4].
    TaskData d = task(QStringLiteral("Abend"), 0x3001);
    d.comment = QStringLiteral("Quorvel");
    d.parameters = QStringLiteral("erste");
    d.creator = QStringLiteral("zweite");
    TaskTrigger once;
    once.type = TriggerOnce;
    once.beginDay = QDate(2026, 12, 24);
    once.startTime = QTime(18, 0);
    TaskTrigger idle;
    idle.type = TriggerIdle;
    d.triggers = {once, idle};
    // The status row gives the status text, an invalid last run, which shows as "Noch nie
    // ausgeführt", and the next run, which is formatted through runTimeText.
    p.sched->add(d, {QStringLiteral("Bereit"), QDateTime(), QDateTime(QDate(2026, 12, 24), QTime(18, 0, 5))});
    p.sched->add(task(QStringLiteral("Zweiter")));
    frmTasks& w = p.win();
    w.lstTasks->setCurrentRow(0);

    EXPECT_EQ(w.lblinfo[0]->text(), QStringLiteral("/opt/x/Abend"));
    EXPECT_EQ(w.lblinfo[1]->text(), QStringLiteral("erste"));
    EXPECT_EQ(w.txtComments->text(), QStringLiteral("zweite"));
    EXPECT_EQ(w.lblinfo[5]->text(), QStringLiteral("Quorvel"));
    EXPECT_EQ(w.lblinfo[2]->text(), QStringLiteral("Bereit"));
    EXPECT_EQ(w.lblinfo[3]->text(), QStringLiteral("Noch nie ausgeführt"));
    EXPECT_EQ(w.lblinfo[4]->text(),
              QStringLiteral("18:00:05 24-%1-2026").arg(shortMonth(12)));
    // Each trigger's text is followed by CRLF, the last one included.
    EXPECT_EQ(w.txtSchedule->text(), triggerText(once) + QStringLiteral("\r\n") + triggerText(idle) +
                                         QStringLiteral("\r\n"));
    EXPECT_EQ(w.txtFlags->text(), kPhrase1 + QStringLiteral(" - ") + kPhrase2000 + QStringLiteral(" - ") + kPhrase1000);
}

TEST(TaskList, RunTimeFormatPadsEveryField) {
    // Every field is padded to two digits, with the short month name in the middle. An invalid
    // time yields the given fallback text unchanged.
    const QDateTime t(QDate(2027, 3, 5), QTime(7, 8, 9));
    EXPECT_EQ(frmTasks::runTimeText(t, QStringLiteral("nie")),
              QStringLiteral("07:08:09 05-%1-2027").arg(shortMonth(3)));
    EXPECT_EQ(frmTasks::runTimeText(QDateTime(), QStringLiteral("nie")), QStringLiteral("nie"));
}

TEST(TaskList, RunTimeInGermanHasTheMonthWithoutAbbreviationDot) {
    // The default is restored by hand at the end, which still runs when an EXPECT fails, since
    // EXPECT does not leave the test body.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QDateTime t(QDate(2026, 12, 13), QTime(23, 5, 0));
    EXPECT_EQ(frmTasks::runTimeText(t, QStringLiteral("nie")), QStringLiteral("23:05:00 13-Dez-2026"));
    // An empty fallback is passed on purpose: a valid time never uses it.
    EXPECT_EQ(frmTasks::runTimeText(QDateTime(QDate(2026, 5, 1), QTime(0, 0)), {}), QStringLiteral("00:00:00 01-Mai-2026"));
    QLocale::setDefault(before);
}

TEST(TaskList, FlagsTextJoinsThePhrasesAndShowsTheDisabledBox) {
    // TaskFlagsText both returns the phrases and shows or hides Text1. Each call sets Text1
    // afresh, so every case reads the box as its own call left it. The Disabled bit 0x4 adds no
    // phrase but shows the box, and an unknown bit such as 0x400000 gives an empty text.
    Planner p;
    frmTasks& w = p.win();
    const struct {
        quint32 flags;
        QString text;
        bool disabledBox;
    } cases[] = {
        {0x2001, kPhrase1 + " - " + kPhrase2000, false},
        {0x3001, kPhrase1 + " - " + kPhrase2000 + " - " + kPhrase1000, false},
        {0x40, QStringLiteral("Task nicht bei Akkubetrieb starten"), false},
        {0x200, QStringLiteral("Hidden"), false},
        {0x0, QString(), false},
        {0x400000, QString(), false},
        {0x4, QString(), true},
        {0x2005, kPhrase1 + " - " + kPhrase2000, true},
        {0x2, QStringLiteral("Task löschen wenn er nicht erneut geplant wird"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(w.TaskFlagsText(c.flags), c.text) << std::hex << c.flags;
        EXPECT_EQ(shown(w.Text1), c.disabledBox) << std::hex << c.flags;
    }
}

TEST(TaskList, DisabledTaskShowsTheBoxUntilTheNextTask) {
    Planner p;
    // Selection drives the disabled box: the disabled "A aus" shows it, and moving to "B an" hides
    // it again.
    p.sched->add(task(QStringLiteral("A aus"), 0x2005));
    p.sched->add(task(QStringLiteral("B an"), 0x2001));
    frmTasks& w = p.win();
    w.lstTasks->setCurrentRow(0);
    EXPECT_TRUE(shown(w.Text1));
    w.lstTasks->setCurrentRow(1);
    EXPECT_FALSE(shown(w.Text1));
}

TEST(TaskList, RunPropertiesAndDeleteWithoutSelection) {
    // With nothing selected, both run buttons and delete do nothing, not even a list refresh;
    // properties still fill the list anew.
    Planner p;
    p.sched->add(task(QStringLiteral("Eins")));
    frmTasks& w = p.win();
    const int refreshes = p.sched->refreshes;
    w.xpButton5->click();
    w.cmdRun->click();
    w.cmdDelete->click();
    EXPECT_TRUE(p.sched->runs.isEmpty());
    EXPECT_TRUE(p.sched->deleted.isEmpty());
    EXPECT_TRUE(p.t.dialogs->boxes.isEmpty());
    EXPECT_EQ(p.sched->refreshes, refreshes) << "run and delete do not fill the list";
    w.cmdProps->click();
    EXPECT_TRUE(p.sched->edited.isEmpty());
    EXPECT_EQ(p.sched->refreshes, refreshes + 1) << "properties fill the list anew";
}

TEST(TaskList, RunAndPropertiesActOnTheSelectedName) {
    Planner p;
    p.sched->add(task(QStringLiteral("b")));
    p.sched->add(task(QStringLiteral("a")));
    // sheetEdit stands in for the user's changes in the settings sheet; here it sets the Disabled
    // bit, which turns 0x2001 into 0x2005.
    p.sched->sheetEdit = [](TaskData& d) { d.flags |= taskflag::Disabled; };
    frmTasks& w = p.win();
    // The list is sorted, so row 1 is "b" although "a" was added later.
    w.lstTasks->setCurrentRow(1);
    // xpButton5 and cmdRun both run the selected task, which is why "b" is run twice.
    w.xpButton5->click();
    w.cmdRun->click();
    EXPECT_EQ(p.sched->runs, (QStringList{"b", "b"}));
    EXPECT_TRUE(p.t.dialogs->boxes.isEmpty());
    EXPECT_EQ(w.lstTasks->selectedItems().size(), 1) << "run leaves the list alone";

    // Properties refreshes the list, which clears the selection, while the detail labels keep the
    // last task shown.
    w.cmdProps->click();
    EXPECT_EQ(p.sched->edited, QStringList{"b"});
    EXPECT_EQ(p.sched->tasks.value("b").flags, 0x2005u);
    EXPECT_TRUE(w.lstTasks->selectedItems().isEmpty());
    EXPECT_EQ(w.lblinfo[0]->text(), QStringLiteral("/opt/x/b")) << "the panel keeps what it showed";
}

TEST(TaskList, DeleteAsksAndRemovesOnlyOnYes) {
    Planner p;
    p.sched->add(task(QStringLiteral("Weg damit")));
    p.sched->add(task(QStringLiteral("Bleibt")));
    frmTasks& w = p.win();
    w.lstTasks->setCurrentRow(1);
    // `answers` queues the results for the message boxes; No leaves the task in place.
    p.t.dialogs->answers = {MsgResult::No};
    w.cmdDelete->click();
    ASSERT_EQ(p.t.dialogs->boxes.size(), 1);
    const MsgBoxCall& q = p.t.dialogs->boxes[0];
    EXPECT_EQ(q.text, QStringLiteral(" Wollen Sie wirklich den Task \"Weg damit\" löschen ?"));
    EXPECT_EQ(q.buttons, MsgButtons::YesNo);
    EXPECT_EQ(q.icon, MsgIcon::None);
    EXPECT_EQ(q.title, QStringLiteral("qorplan"));
    EXPECT_TRUE(p.sched->deleted.isEmpty());

    p.t.dialogs->answers = {MsgResult::Yes};
    // Yes deletes the task and refreshes the list, leaving no selection; the panel still shows the
    // deleted task's details.
    w.cmdDelete->click();
    EXPECT_EQ(p.sched->deleted, QStringList{"Weg damit"});
    ASSERT_EQ(w.lstTasks->count(), 1);
    EXPECT_EQ(w.lstTasks->item(0)->text(), QStringLiteral("Bleibt"));
    EXPECT_TRUE(w.lstTasks->selectedItems().isEmpty());
    EXPECT_EQ(w.lblinfo[0]->text(), QStringLiteral("/opt/x/Weg damit"));
}

TEST(TaskList, UnreachableSchedulerEndsWithABoxThatNamesIt) {
    Planner p;
    // With an unreachable scheduler the form is shown inside dispatch, so the failing first load
    // ends the program with a single box.
    p.sched->unreachable = true;
    p.t->dispatch([&] { p.t->form<frmTasks>().show(); });
    EXPECT_TRUE(p.t->ended());
    ASSERT_EQ(p.t.dialogs->boxes.size(), 1);
    EXPECT_TRUE(p.boxTexts()[0].startsWith(QStringLiteral("Laufzeitfehler '429':\n\n")));
    EXPECT_TRUE(p.boxTexts()[0].contains(QStringLiteral("Aufgabenplanung ist nicht erreichbar")));
}

// The details of an idle task say that it waits for the idle time, and a
// trigger's text holds every stored part of it.
TEST(TaskList, DetailsSayWhenAnIdleTaskRunsAndEveryPartOfATrigger) {
    // Builds a task with one trigger of the given type starting on 13 December 2026 at 20:00;
    // flags default to the enabled 0x2001.
    auto withTrigger = [](const QString& name, int type, quint32 flags = 0x2001) {
        TaskData d = task(name, flags);
        TaskTrigger t;
        t.type = type;
        t.beginDay = QDate(2026, 12, 13);
        t.startTime = QTime(20, 0);
        d.triggers = {t};
        return d;
    };
    // The next-run text for an idle task depends on the case: enabled and measurable gives the
    // ten-minute wait, a non-empty idleNote gives the "not measurable" text, and disabled gives
    // "Kein weiterer Lauf geplant". A daily task with no next run from the fake gives the same
    // text.
    const struct {
        const char* name;
        TaskData data;
        QString idleNote;
        const char* next;
    } cases[] = {
        {"idle", withTrigger(QStringLiteral("Pause"), TriggerIdle), {}, "Nach 10 Minuten im Leerlauf (ohne Eingabe)"},
        {"idle, not measurable", withTrigger(QStringLiteral("Pause"), TriggerIdle), QStringLiteral("nicht messbar"),
         "Kein Lauf geplant: Der Leerlauf ist hier nicht messbar"},
        {"idle, disabled", withTrigger(QStringLiteral("Pause"), TriggerIdle, 0x2005), {}, "Kein weiterer Lauf geplant"},
        {"daily without a next run", withTrigger(QStringLiteral("Abend"), TriggerDaily), {},
         "Kein weiterer Lauf geplant"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Planner p;
        p.sched->idleNote = c.idleNote;
        p.sched->add(c.data);
        frmTasks& w = p.win();
        w.lstTasks->setCurrentRow(0);
        EXPECT_EQ(w.lblinfo[4]->text(), QString::fromUtf8(c.next));
    }

    Planner p;
    TaskData weekly = withTrigger(QStringLiteral("Woche"), TriggerWeekly);
    weekly.triggers[0].repeatHours = 5;
    TaskData monthly = withTrigger(QStringLiteral("Monat"), TriggerMonthly);
    // Day 31 is set on purpose: the trigger text must warn that months without that day are
    // skipped.
    monthly.triggers[0].monthDay = 31;
    p.sched->add(weekly);
    p.sched->add(monthly);
    frmTasks& w = p.win();
    // Sorted order puts "Monat" at row 0 and "Woche" at row 1.
    w.lstTasks->setCurrentRow(1);  // "Woche"
    EXPECT_TRUE(w.txtSchedule->text().contains(QStringLiteral("alle 5 Stunden"))) << w.txtSchedule->text().toStdString();
    w.lstTasks->setCurrentRow(0);  // "Monat"
    EXPECT_TRUE(w.txtSchedule->text().contains(QStringLiteral("nicht in Monaten ohne 31. Tag")))
        << w.txtSchedule->text().toStdString();
}

// ------------------------------------------------------------ on the systemd backend

// The planner on the systemd backend in a private unit folder, with a
// systemctl that answers from a script.
struct SystemdPlanner {
    TestProgram t{QStringLiteral("qorplan.exe"), QStringLiteral("qorplan")};
    QTemporaryDir dir;
    QStringList calls;
    std::function<CommandResult(const QStringList&)> answer;
    std::function<bool(TaskData&)> sheet;
    std::shared_ptr<FakeIdleTime> idle = std::make_shared<FakeIdleTime>();
    bool wakeAllowed = false;
    std::shared_ptr<SystemdTaskScheduler> sched;

    // lent: the backend gets no sheet and no idle time of its own, and
    // uses those the planner lends it.
    explicit SystemdPlanner(bool lent = false) {
        // Idle time counts as measurable by default; single tests switch this through
        // idle->answer.known.
        idle->answer.known = true;
        SystemdTaskScheduler::Options o;
        // All unit files go to a folder inside the temporary directory. An empty systemFolders
        // list leaves the backend nothing else to read or write.
        o.folder = dir.filePath(QStringLiteral("units"));
        o.systemFolders = QStringList{};
        o.context = TaskRunContext{t.folder(), QStringLiteral(":0"), {}, {}};
        if (!lent) o.idle = idle;
        // Records each systemctl call as one space-joined line, which the tests search, for
        // example "restart qorplan-Abend.timer". A test's `answer` replaces the default reply
        // entirely.
        o.runner = [this](const QStringList& args, int) {
            calls << args.join(u' ');
            if (answer) return answer(args);
            CommandResult r;
            r.started = true;
            r.exitCode = 0;
            // Like a user manager that may not wake the computer, unless
            // wakeAllowed.
            if (args.value(0) == QLatin1String("show") && args.last().startsWith(QLatin1String("qorwakeprobe")))
                r.out = wakeAllowed ? QStringLiteral("ActiveState=active\nNextElapseUSecRealtime=@4070908800\n")
                                    : QStringLiteral("ActiveState=failed\nResult=resources\n");
            // By default every command succeeds with no output, apart from the wake probe above.
            return r;
        };
        // With no `sheet` set, the hook returns false, so properties leaves the task unchanged.
        if (!lent) o.sheet = [this](TaskData& d, const QString&, QWidget*) { return sheet && sheet(d); };
        sched = std::make_shared<SystemdTaskScheduler>(o);
        t->services().set<TaskScheduler>(sched);
        t->services().set<OpenFileDialog>(std::make_shared<FakeOpenFileDialog>());
        qputenv("USERNAME", "tester");
    }
    frmTasks& win() {
        TestProgram::settle();
        return t->form<frmTasks>();
    }
    // Names of the unit files present, used to show that a failed save left no file behind.
    QStringList files() const { return QDir(dir.filePath(QStringLiteral("units"))).entryList(QDir::Files); }
    QStringList listed() {
        QStringList out;
        for (int i = 0; i < win().lstTasks->count(); ++i) out << win().lstTasks->item(i)->text();
        return out;
    }
    // Makes one task the way a user would: a 07:45 start, the given item, daily unless idleTask
    // picks Option2, and `name` as the only typed answer.
    void make(const QString& name, const QString& item, bool idleTask = false) {
        frmTasks& w = win();
        w.dtpFreqTime->setTime(QTime(7, 45));
        const int i = w.Combo1->findText(item, Qt::MatchExactly | Qt::MatchCaseSensitive);
        w.Combo1->setCurrentIndex(i);
        emit w.Combo1->activated(i);
        (idleTask ? w.Option2 : w.Option1)->setChecked(true);
        t.dialogs->typed = {name};
        w.cmdNew->click();
    }
};

TEST(OnSystemd, ARefusedEnableLeavesNoTaskAndSaysWhy) {
    // The first task is made with the default runner, so the unit files taken as `before` belong
    // to "Bleibt" alone.
    SystemdPlanner p;
    p.make(QStringLiteral("Bleibt"), QStringLiteral("Sperren"));
    ASSERT_EQ(p.listed(), QStringList{QStringLiteral("Bleibt")});
    const QStringList before = p.files();
    // From here only "enable" fails, with an error text like a user manager's, so the second save
    // must roll back and report instead of ending the program.
    p.answer = [](const QStringList& args) {
        CommandResult r;
        r.started = true;
        r.exitCode = args.value(0) == QLatin1String("enable") ? 1 : 0;
        if (r.exitCode) r.err = QStringLiteral("Failed to enable unit: Access denied");
        return r;
    };
    const int boxes = p.t.dialogs->boxes.size();
    p.make(QStringLiteral("Abgelehnt"), QStringLiteral("Sperren"));
    EXPECT_FALSE(p.t->ended());
    ASSERT_EQ(p.t.dialogs->boxes.size(), boxes + 1);
    const QString text = p.t.dialogs->texts().last();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Der Task \"Abgelehnt\" wurde nicht angelegt."))) << text.toStdString();
    EXPECT_EQ(p.t.dialogs->boxes.last().icon, MsgIcon::Critical);
    EXPECT_EQ(p.files(), before);
    EXPECT_EQ(p.listed(), QStringList{QStringLiteral("Bleibt")}) << "only scheduled tasks are listed";
}

TEST(OnSystemd, TickingTheWakeBoxInTheSheetKeepsThePlannerAndArmsTheTask) {
    SystemdPlanner p;
    p.make(QStringLiteral("Abend"), QStringLiteral("Sperren"));
    // A real manager fails a timer that asks for the wake it may not have.
    p.answer = [&](const QStringList& args) {
        CommandResult r;
        r.started = true;
        r.exitCode = 0;
        const QString unit = args.last();
        QFile f(p.dir.filePath(QStringLiteral("units/")) + unit);
        if ((args.value(0) == QLatin1String("restart") || args.value(0) == QLatin1String("start")) &&
            f.open(QIODevice::ReadOnly) && f.readAll().contains("WakeSystem=true"))
            r.exitCode = 1;
        if (args.value(0) == QLatin1String("show") && unit.startsWith(QLatin1String("qorwakeprobe")))
            r.out = QStringLiteral("ActiveState=failed\nResult=resources\n");
        return r;
    };
    // The sheet adds the wake flag, as ticking it in the sheet would; the backend must keep the
    // wish (0x3001) yet write the timer without WakeSystem, so the restart succeeds and no box
    // appears.
    p.sheet = [](TaskData& d) {
        d.flags |= taskflag::SystemRequired;
        return true;
    };
    frmTasks& w = p.win();
    w.lstTasks->setCurrentRow(0);
    const int boxes = p.t.dialogs->boxes.size();
    w.cmdProps->click();
    EXPECT_FALSE(p.t->ended()) << "no error 429";
    EXPECT_EQ(p.t.dialogs->boxes.size(), boxes) << p.t.dialogs->texts().join(u'\n').toStdString();
    EXPECT_EQ(p.sched->item(QStringLiteral("Abend"))->flags(), 0x3001u);
    EXPECT_TRUE(p.calls.contains(QStringLiteral("restart qorplan-Abend.timer"))) << p.calls.join(u'\n').toStdString();
    QFile timer(p.dir.filePath(QStringLiteral("units/qorplan-Abend.timer")));
    ASSERT_TRUE(timer.open(QIODevice::ReadOnly));
    EXPECT_FALSE(timer.readAll().contains("WakeSystem")) << "armed without the wake it cannot have";
}

TEST(OnSystemd, AWakeTaskIsArmedWithoutTheWakeAndTheNoteIsShown) {
    // With the default runner the wake probe fails, so an "Einschalten" task saved daily gets a
    // timer without WakeSystem, and wakeLimitation() as its last box.
    SystemdPlanner p;
    frmTasks& w = p.win();
    w.dtpFreqTime->setTime(QTime(6, 0));
    const int i = w.Combo1->findText(QStringLiteral("Einschalten"));
    w.Combo1->setCurrentIndex(i);
    emit w.Combo1->activated(i);
    w.Option1->setChecked(true);
    p.t.dialogs->typed = {QStringLiteral("Morgens")};
    w.cmdNew->click();
    EXPECT_FALSE(p.t->ended());
    EXPECT_EQ(p.t.dialogs->texts().last(), p.sched->wakeLimitation());
    EXPECT_FALSE(p.t.dialogs->texts().last().isEmpty());
    QFile timer(p.dir.filePath(QStringLiteral("units/qorplan-Morgens.timer")));
    ASSERT_TRUE(timer.open(QIODevice::ReadOnly));
    EXPECT_FALSE(timer.readAll().contains("WakeSystem"));
    EXPECT_TRUE(p.calls.contains(QStringLiteral("restart qorplan-Morgens.timer")));
    EXPECT_EQ(p.listed(), QStringList{QStringLiteral("Morgens")});
}

TEST(OnSystemd, AManagerThatStopsAnsweringIsNamedOnce) {
    SystemdPlanner p;
    p.make(QStringLiteral("Eins"), QStringLiteral("Sperren"));
    p.make(QStringLiteral("Zwei"), QStringLiteral("Sperren"));
    // Every later command times out. Selecting twice, refreshing and selecting again must still
    // bring only one box, and the details then show the unknown texts.
    p.answer = [](const QStringList&) {
        CommandResult r;
        r.started = true;
        r.timedOut = true;
        return r;
    };
    frmTasks& w = p.win();
    const int boxes = p.t.dialogs->boxes.size();
    w.lstTasks->setCurrentRow(0);
    w.lstTasks->setCurrentRow(1);
    w.cmdRefresh->click();
    w.lstTasks->setCurrentRow(0);
    EXPECT_FALSE(p.t->ended());
    ASSERT_EQ(p.t.dialogs->boxes.size(), boxes + 1) << p.t.dialogs->texts().join(u'\n').toStdString();
    EXPECT_TRUE(p.t.dialogs->texts().last().contains(QStringLiteral("antwortet nicht")));
    EXPECT_EQ(w.lblinfo[2]->text(), taskstatus::unknown());
    EXPECT_EQ(w.lblinfo[3]->text(), QStringLiteral("Unbekannt"));
    EXPECT_EQ(w.lblinfo[4]->text(), QStringLiteral("Unbekannt"));
    EXPECT_EQ(p.listed(), (QStringList{"Eins", "Zwei"}));
}

// The details say what the manager told: a refused read leaves the times
// unknown instead of "never".
TEST(OnSystemd, ARefusedStatusReadLeavesTheRunTimesUnknown) {
    SystemdPlanner p;
    p.make(QStringLiteral("Abend"), QStringLiteral("Sperren"));
    p.make(QStringLiteral("Morgen"), QStringLiteral("Sperren"));
    frmTasks& w = p.win();
    w.lstTasks->setCurrentRow(0);
    EXPECT_EQ(w.lblinfo[3]->text(), QStringLiteral("Noch nie ausgeführt")) << "answered: never ran";
    EXPECT_EQ(w.lblinfo[4]->text(), QStringLiteral("Kein weiterer Lauf geplant"));
    // Only "show" is refused, so the status read fails while the list stays intact; the run times
    // then read "Unbekannt" rather than "never ran".
    p.answer = [](const QStringList& args) {
        CommandResult r;
        r.started = true;
        r.exitCode = args.value(0) == QLatin1String("show") ? 1 : 0;
        if (r.exitCode) r.err = QStringLiteral("Failed to get properties: Access denied");
        return r;
    };
    w.lstTasks->setCurrentRow(1);
    EXPECT_FALSE(p.t->ended());
    EXPECT_EQ(w.lblinfo[2]->text(), taskstatus::unknown());
    EXPECT_EQ(w.lblinfo[3]->text(), QStringLiteral("Unbekannt"));
    EXPECT_EQ(w.lblinfo[4]->text(), QStringLiteral("Unbekannt"));
}

// The options shown are those armed: the wake only where the timer has it.
TEST(OnSystemd, TheDetailsShowTheWakeOnlyWhereTheTimerHasIt) {
    // The probe answer decides the outcome: when the manager may wake the computer, the timer
    // holds WakeSystem=true and the flag text names the wake; otherwise neither does. The stored
    // flags stay 0x3001 in both cases.
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        SystemdPlanner p;
        p.wakeAllowed = allowed;
        p.make(QStringLiteral("Morgens"), QStringLiteral("Einschalten"));
        QFile timer(p.dir.filePath(QStringLiteral("units/qorplan-Morgens.timer")));
        ASSERT_TRUE(timer.open(QIODevice::ReadOnly));
        ASSERT_EQ(timer.readAll().contains("WakeSystem=true"), allowed);
        frmTasks& w = p.win();
        w.lstTasks->setCurrentRow(0);
        EXPECT_EQ(w.txtFlags->text().contains(kPhrase1000), allowed) << w.txtFlags->text().toStdString();
        EXPECT_TRUE(w.txtFlags->text().startsWith(kPhrase1 + QStringLiteral(" - ") + kPhrase2000));
        EXPECT_EQ(p.sched->item(QStringLiteral("Morgens"))->flags(), 0x3001u) << "the wish is kept";
    }
}

// On the day the clock jumps forward, 02:30 does not exist: the planner says
// so when the task is saved and in its details, as the manager's calendar
// has it (never for the once task, the day after for the daily one).
TEST(OnSystemd, AClockChangeIsSaidOnSavingAndInTheDetailsAsTheManagerHasIt) {
    // Europe/Berlin moves its clocks forward on 28 March 2027, as the expected text says, so 02:30
    // does not exist that day. The once task set at 00:30 that day never runs. The daily task
    // saved on the 27th skips the 28th, so its first run is 29 March at 02:30.
    ScopedZone berlin("Europe/Berlin");
    const QString gap = QStringLiteral(
        "Am 28.03.2027 wird die Uhr von 02:00 auf 03:00 Uhr vorgestellt: 02:30 Uhr gibt es an diesem Tag nicht, ");
    const struct {
        const char* name;
        const char* option;
        QDateTime now;
        QString said;
        QDateTime first;  // invalid: never
    } cases[] = {
        {"Einmal", "Option3", QDateTime(QDate(2027, 3, 28), QTime(0, 30)),
         gap + QStringLiteral("der Task läuft deshalb nicht."), {}},
        {"Täglich", "Option1", QDateTime(QDate(2027, 3, 27), QTime(10, 0)),
         gap + QStringLiteral("der Lauf um 02:30 Uhr entfällt an diesem Tag."),
         QDateTime(QDate(2027, 3, 29), QTime(2, 30))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SystemdPlanner p;
        p.t.clock->set(c.now);
        frmTasks& w = p.win();
        w.dtpFreqTime->setTime(QTime(2, 30));
        const int i = w.Combo1->findText(QStringLiteral("Herunterfahren"));
        w.Combo1->setCurrentIndex(i);
        emit w.Combo1->activated(i);
        w.findChild<QRadioButton*>(QString::fromLatin1(c.option))->setChecked(true);
        p.t.dialogs->typed = {QString::fromUtf8(c.name)};
        w.cmdNew->click();
        ASSERT_FALSE(p.t.dialogs->texts().isEmpty());
        EXPECT_TRUE(p.t.dialogs->texts().last().startsWith(c.said)) << p.t.dialogs->texts().last().toStdString();
        EXPECT_EQ(p.t.dialogs->boxes.last().icon, MsgIcon::Information);

        // The window was rebuilt after saving, so the details are read from the new instance; the
        // schedule must repeat the saved note after "Hinweis: ".
        frmTasks& v = p.win();
        v.lstTasks->setCurrentRow(0);
        EXPECT_TRUE(v.txtSchedule->text().contains(QStringLiteral("Hinweis: ") + c.said))
            << v.txtSchedule->text().toStdString();

        // What the manager's calendar makes of the timer's lines.
        const QString exe = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
        // The check against systemd-analyze runs only where that tool is installed; otherwise the
        // case ends after the window checks.
        if (exe.isEmpty()) continue;
        QFile timer(p.dir.filePath(QStringLiteral("units/") + unitname::forTask(QString::fromUtf8(c.name)) +
                                   QStringLiteral(".timer")));
        ASSERT_TRUE(timer.open(QIODevice::ReadOnly));
        // Every OnCalendar line of the written timer goes to "systemd-analyze calendar" with the
        // test's clock as base time, so the manager's own calendar checks the planner's claim.
        const QStringList lines = UnitFile::parse(QString::fromUtf8(timer.readAll()))
                                      .values(QStringLiteral("Timer"), QStringLiteral("OnCalendar"));
        QProcess analyze;
        analyze.start(exe, QStringList{QStringLiteral("calendar"),
                                       QStringLiteral("--base-time=") +
                                           c.now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))} +
                               lines);
        ASSERT_TRUE(analyze.waitForFinished(30000));
        const QString out = QString::fromUtf8(analyze.readAllStandardOutput());
        QList<QDateTime> next;
        // In each "Next elapse:" line the date and time are the third-last and second-last words,
        // the last being the zone; shorter lines are skipped. The sorted results give the earliest
        // elapse, and there must be none for the once task.
        for (const QString& line : out.split(u'\n')) {
            const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
            if (!line.contains(QStringLiteral("Next elapse:"))) continue;
            if (words.size() >= 5)
                next << QDateTime(QDate::fromString(words.at(words.size() - 3), QStringLiteral("yyyy-MM-dd")),
                                  QTime::fromString(words.at(words.size() - 2), QStringLiteral("HH:mm:ss")));
        }
        std::sort(next.begin(), next.end());
        if (!c.first.isValid()) EXPECT_TRUE(next.isEmpty()) << out.toStdString();
        else EXPECT_EQ(next.value(0), c.first) << out.toStdString();
    }
}

TEST(OnSystemd, AnIdleTaskWithoutAnIdleTimeSaysSoAndItsDetailsShowIt) {
    // The idle source decides both the note on saving and the details: "Wartet auf Leerlauf" with
    // the ten-minute text when measurable, the "nicht messbar" texts when not.
    for (const bool measurable : {true, false}) {
        SCOPED_TRACE(measurable);
        SystemdPlanner p;
        p.idle->answer.known = measurable;
        const int boxes = p.t.dialogs->boxes.size();
        p.make(QStringLiteral("Pause"), QStringLiteral("Sperren"), true);
        EXPECT_EQ(p.listed(), QStringList{QStringLiteral("Pause")});
        ASSERT_EQ(p.t.dialogs->boxes.size(), boxes + (measurable ? 0 : 1));
        if (!measurable) { EXPECT_EQ(p.t.dialogs->texts().last(), p.sched->idleLimitation()); }
        frmTasks& w = p.win();
        w.lstTasks->setCurrentRow(0);
        EXPECT_EQ(w.lblinfo[2]->text(), measurable ? QStringLiteral("Wartet auf Leerlauf")
                                                   : QStringLiteral("Leerlauf nicht messbar"));
        EXPECT_EQ(w.lblinfo[4]->text(), measurable
                                            ? QStringLiteral("Nach 10 Minuten im Leerlauf (ohne Eingabe)")
                                            : QStringLiteral("Kein Lauf geplant: Der Leerlauf ist hier nicht messbar"));
    }
}

// The backend measures the idle time with the program's own service, the
// one a test puts in place, and asks it once.
TEST(OnSystemd, TheIdleTimeComesFromTheProgramsServices) {
    for (const bool measurable : {true, false}) {
        SCOPED_TRACE(measurable);
        // In the lent mode the backend has no idle source of its own, so the IdleTime put into the
        // program's services is the one asked, and only once per task made.
        SystemdPlanner p(true);
        auto idle = std::make_shared<FakeIdleTime>();
        idle->answer.known = measurable;
        p.t->services().set<IdleTime>(idle);
        const int boxes = p.t.dialogs->boxes.size();
        p.make(QStringLiteral("Pause"), QStringLiteral("Sperren"), true);
        EXPECT_EQ(p.t.dialogs->boxes.size(), boxes + (measurable ? 0 : 1));
        frmTasks& w = p.win();
        w.lstTasks->setCurrentRow(0);
        EXPECT_EQ(w.lblinfo[2]->text(), measurable ? QStringLiteral("Wartet auf Leerlauf")
                                                   : QStringLiteral("Leerlauf nicht messbar"));
        EXPECT_EQ(idle->calls, 1);
    }
}

// A test that forgot the idle time's fake must not reach the real desktop.
TEST(OnSystemd, WithoutAnIdleTimeInPlaceATestEndsLoudly) {
    // Threadsafe death tests re-run the test binary for the child process instead of forking a
    // process that already has Qt threads. The expected message is the one printed when IdleTime
    // is missing from the services.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SystemdPlanner p(true);
            p.make(QStringLiteral("Pause"), QStringLiteral("Sperren"), true);
        },
        "tiko::IdleTime was asked for but not put in place");
}

// The settings sheet the user meets is the planner's own: modal over the
// planner, and what is confirmed in it is saved.
TEST(OnSystemd, ThePlannersSheetOpensAndItsChangeIsSaved) {
    // This case uses the real settings sheet; only the idle source is lent from the planner.
    SystemdPlanner p(true);
    p.t->services().set<IdleTime>(p.idle);
    p.make(QStringLiteral("Abend"), QStringLiteral("Sperren"));
    frmTasks& w = p.win();
    w.lstTasks->setCurrentRow(0);
    QString title;
    bool modal = false;
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    // cmdProps->click() blocks inside the modal sheet's own event loop, so this 10 ms timer does
    // the user's part there. It unticks "enabled" and clicks the box's first button, which the
    // checks below treat as confirming. Any other modal dialog still open after five seconds is
    // rejected, so the test cannot hang.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* open = QApplication::activeModalWidget();
        if (auto* sheet = qobject_cast<TaskSettingsSheet*>(open)) {
            poll.stop();
            title = sheet->windowTitle();
            modal = sheet->isModal();
            sheet->enabled->setChecked(false);
            sheet->buttons->buttons().first()->click();
        } else if (open && waited.elapsed() > 5000) {
            poll.stop();
            qobject_cast<QDialog*>(open)->reject();
        }
    });
    poll.start(10);
    w.cmdProps->click();
    poll.stop();
    EXPECT_EQ(title, QStringLiteral("Task-Einstellungen: Abend"));
    EXPECT_TRUE(modal);
    EXPECT_FALSE(p.t->ended());
    EXPECT_TRUE(p.sched->item(QStringLiteral("Abend"))->flags() & taskflag::Disabled);
    // Confirming the sheet with "enabled" cleared must store the Disabled flag and stop the timer
    // at once with "disable --now".
    EXPECT_TRUE(p.calls.contains(QStringLiteral("disable --now qorplan-Abend.timer"))) << p.calls.join(u'\n').toStdString();
}

// ------------------------------------------------------------ ways out

TEST(WaysOut, MenusStartTheirProgramsAndEndOrStay) {
    // The CPU entries start their program once and end the planner. The other entries leave it
    // running, so they are triggered twice to show that each trigger starts the program again.
    const struct {
        const char* entry;
        const char* file;
        bool ends;
    } cases[] = {
        {"CPUHerunterfahren", "ruvolaherunter", true},     {"CPUNeustart", "ruvolaneustarten", true},
        {"CPURuhezustand", "ruvolaruhezustand", true},     {"CPUStandby", "ruvolastandby", true},
        {"CPUSperren", "ruvolasperren", true},             {"CPUAbmelden", "ruvolaabmelden", true},
        {"HerunterfahrenAutoCountdown", "tikoherunterfahren1", false},
        {"NeustartenAutoCountdown", "tikoneustarten1", false},
        {"RuhezustandAutoCountdown", "tikoruhezustand1", false},
        {"StandbyAutoCountdown", "tikostandby1", false},   {"SperrenAutoCountdown", "tikosperren1", false},
        {"AbmeldenAutoCountdown", "tikoabmelden1", false}, {"pinnatikherunterfahren", "pinnatikherunterfahren", false},
        {"pinnatikneustarten", "pinnatikneustarten", false}, {"pinnatikruhezustand", "pinnatikruhezustand", false},
        {"pinnatikstandby", "pinnatikstandby", false},     {"pinnatiksperren", "pinnatiksperren", false},
        {"pinnatikabmelden", "pinnatikabmelden", false},
    };
    for (const auto& c : cases) {
        Planner p;
        frmTasks& w = p.win();
        auto* a = qobject_cast<QAction*>(w.control(QString::fromLatin1(c.entry)));
        ASSERT_NE(a, nullptr) << c.entry;
        a->trigger();
        if (!c.ends) a->trigger();  // each click starts again
        QStringList expected(c.ends ? 1 : 2, QString::fromLatin1(c.file));
        EXPECT_EQ(p.t.launcher->names(), expected) << c.entry;
        EXPECT_EQ(p.t->ended(), c.ends) << c.entry;
    }
}

TEST(WaysOut, MissingProgramEndsWithTheStandardBox) {
    Planner p;
    // A program the launcher reports missing ends the planner with one box beginning
    // "Laufzeitfehler '53'" and "Datei nicht gefunden".
    p.t.launcher->missing = {QStringLiteral("tikosperren1")};
    frmTasks& w = p.win();
    qobject_cast<QAction*>(w.control(QStringLiteral("SperrenAutoCountdown")))->trigger();
    EXPECT_TRUE(p.t->ended());
    EXPECT_EQ(p.boxTexts(), QStringList{QStringLiteral("Laufzeitfehler '53':\n\nDatei nicht gefunden")});
}

TEST(WaysOut, ExitQuestionOffersHibernation) {
    // Both exit buttons ask the same question. Yes starts "ruhezustand" and ends, No ends without
    // starting anything, and Cancel keeps the same window with its selection intact.
    const struct {
        MsgResult answer;
        QStringList started;
        bool ends;
    } cases[] = {
        {MsgResult::Yes, {"ruhezustand"}, true},
        {MsgResult::No, {}, true},
        {MsgResult::Cancel, {}, false},
    };
    for (const auto& c : cases) {
        for (const char* button : {"xpButton2", "xpButton6"}) {
            Planner p;
            p.sched->add(task(QStringLiteral("Eins")));
            frmTasks& w = p.win();
            w.lstTasks->setCurrentRow(0);
            p.t.dialogs->answers = {c.answer};
            w.findChild<QPushButton*>(QString::fromLatin1(button))->click();
            ASSERT_EQ(p.t.dialogs->boxes.size(), 1);
            const MsgBoxCall& q = p.t.dialogs->boxes[0];
            EXPECT_EQ(q.text, frmTasks::exitQuestion());
            EXPECT_EQ(q.title, QStringLiteral("Warnung !"));
            EXPECT_EQ(q.buttons, MsgButtons::YesNoCancel);
            EXPECT_EQ(q.icon, MsgIcon::Question);
            EXPECT_EQ(q.defaultButton, 2);
            EXPECT_EQ(p.t.launcher->names(), c.started);
            EXPECT_EQ(p.t->ended(), c.ends);
            if (!c.ends) {
                EXPECT_EQ(&p.win(), &w);
                EXPECT_EQ(w.lstTasks->selectedItems().size(), 1);
            }
        }
    }
    // The exit question holds exactly ten CRLF line breaks.
    EXPECT_EQ(frmTasks::exitQuestion().count(QStringLiteral("\r\n")), 10);
}

TEST(WaysOut, BackTimerAndHomePage) {
    {
        Planner p;
        // xpButton3 and xpButton1 each start one program and end the planner. Label10 and
        // mnanleitword open the home page and end; after mnanleitword the form is no longer
        // loaded.
        p.win().xpButton3->click();
        EXPECT_EQ(p.t.launcher->names(), QStringList{"quorvel"});
        EXPECT_TRUE(p.t->ended());
    }
    {
        Planner p;
        p.win().xpButton1->click();
        EXPECT_EQ(p.t.launcher->names(), QStringList{"qortimer"});
        EXPECT_TRUE(p.t->ended());
    }
    {
        Planner p;
        emit p.win().Label10->clicked();
        EXPECT_EQ(p.t.launcher->urls, QStringList{site::homePage()});
        EXPECT_TRUE(p.t->ended());
    }
    {
        Planner p;
        p.win().mnanleitword->trigger();
        EXPECT_EQ(p.t.launcher->urls, QStringList{site::homePage()});
        EXPECT_TRUE(p.t->ended());
        EXPECT_FALSE(p.t->loadedForm<frmTasks>());
    }
}

TEST(WaysOut, ClockLabelsShowTimeAndDateAfterTheirFirstTick) {
    const struct {
        QLocale locale;
        QString time;
        QString date;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "19:20:21", "Sonntag, 13. Dezember 2026"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "7:20:21 PM", "Sunday, December 13, 2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        Planner p;
        // The scoped locale is set before win() creates the form, and it is declared after `p`, so
        // it is destroyed first and restores the default before the program goes.
        DefaultLocale scoped(c.locale);
        p.t.clock->set(QDateTime(QDate(2026, 12, 13), QTime(19, 20, 21)));
        frmTasks& w = p.win();
        // The clock labels keep their placeholder texts until Timer1 and Timer2 first fire; fire()
        // runs each timer's handler at once.
        EXPECT_EQ(w.Label1->text(), QStringLiteral("Systemzeit"));
        EXPECT_EQ(w.Label2->text(), QStringLiteral("Datum"));
        w.Timer1->fire();
        w.Timer2->fire();
        EXPECT_EQ(w.Label1->text(), c.time) << "the long time, without the time zone";
        EXPECT_EQ(w.Label2->text(), c.date);
    }
}

TEST(Window, TimePickerShowsTheLocalesClock) {
    const struct {
        QLocale locale;
        QString midnight;
        QString evening;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "00:00", "19:45"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12:00 AM", "07:45 PM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        Planner p;
        DefaultLocale scoped(c.locale);
        frmTasks& w = p.win();
        // The picker shows the locale's short time format, with AM/PM in the US locale.
        EXPECT_EQ(w.dtpFreqTime->text(), c.midnight);
        w.dtpFreqTime->setTime(QTime(19, 45));
        EXPECT_EQ(w.dtpFreqTime->text(), c.evening);
    }
}

// The time category of the environment for as long as it lives; a program
// started meanwhile takes its locale from it.
struct TimeCategory {
    TimeCategory(const char* lcTime, const char* lang) {
        // Each variable is saved with whether it was set, so a variable that was unset is removed
        // again rather than set to an empty value. `before` is a member and so is filled before
        // this body calls useSuiteLocale().
        for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        // LC_ALL is removed because it would override LC_TIME; useSuiteLocale() then picks the
        // locale as a program does at start.
        qunsetenv("LC_ALL");
        qputenv("LC_TIME", lcTime);
        qputenv("LANG", lang);
        useSuiteLocale();  // as at a program's start
    }
    ~TimeCategory() {
        // Restores each variable, or unsets it if it was not set before, and then the previous
        // default locale.
        for (const auto& [name, value, set] : saved) {
            if (set)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
        QLocale::setDefault(before);
    }
    QList<std::tuple<const char*, QByteArray, bool>> saved;
    QLocale before;
};

TEST(Window, ClockAndPickerFollowTheTimeCategoryNotTheLanguage) {
    // The clock and picker follow LC_TIME and ignore LANG. The expectations show that a C time
    // category gives the German formats.
    const struct {
        const char* lcTime;
        const char* lang;
        QString time;
        QString date;
        QString picker;
    } cases[] = {
        {"en_US.UTF-8", "de_DE.UTF-8", "7:20:21 PM", "Sunday, December 13, 2026", "07:45 PM"},
        {"fr_FR.UTF-8", "en_US.UTF-8", "19:20:21", "dimanche 13 décembre 2026", "19:45"},
        {"C.UTF-8", "en_US.UTF-8", "19:20:21", "Sonntag, 13. Dezember 2026", "19:45"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lcTime);
        // `env` is built before the Planner, so the program starts under the changed environment
        // and is torn down before the environment is restored.
        TimeCategory env(c.lcTime, c.lang);
        Planner p;
        p.t.clock->set(QDateTime(QDate(2026, 12, 13), QTime(19, 20, 21)));
        frmTasks& w = p.win();
        w.Timer1->fire();
        w.Timer2->fire();
        EXPECT_EQ(w.Label1->text(), c.time);
        EXPECT_EQ(w.Label2->text(), c.date);
        w.dtpFreqTime->setTime(QTime(19, 45));
        EXPECT_EQ(w.dtpFreqTime->text(), c.picker);
    }
}

TEST(Window, GuideTextAndHiddenControlsStandAsDesigned) {
    Planner p;
    frmTasks& w = p.win();
    const QStringList lines = frmTasks::guideText().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[0], QStringLiteral("1.") + QString(241, u' '));
    EXPECT_EQ(lines[4], QStringLiteral("2."));
    EXPECT_EQ(lines[10], QStringLiteral("3."));
    EXPECT_TRUE(lines[12].isEmpty());
    EXPECT_EQ(w.Text3->text(), frmTasks::guideText());
    EXPECT_EQ(w.caption(), QStringLiteral("Taskplaner Quorvel"));
    // The controls that never show lie below the client area.
    const int bottom = w.client()->height();
    for (QWidget* c : std::initializer_list<QWidget*>{w.Check2, w.Check1, w.cmdRefresh, w.cmdRun, w.xpFrame1})
        EXPECT_GE(c->y(), bottom) << c->objectName().toStdString();
    EXPECT_EQ(w.Check8->text(),
              QStringLiteral("Computer zum Ausführen des Tasks reaktivieren") + QString(13, u' ') +
                  QStringLiteral("( Einschalten )"));
    EXPECT_FALSE(w.mnanleitpdf->isVisible());
    // The form holds eight line widgets in Lines.
    EXPECT_EQ(w.Lines.size(), 8);
}

}  // namespace
