/*
 * Drives the processor-load window of each build through a Rig that swaps in a scripted load
 * source, a recording shortcut writer and the TestProgram fakes for dialogs, launcher and clock.
 * Each simulated second fires the sampling, condition and countdown timers in that order, advances
 * the clock and lets queued events run, so a count of seconds maps straight onto the countdown
 * from 20. State is checked in the INI file, read back as plain text by sectionLines: a checked
 * option is stored as -1, an unchecked one as 0, and the threshold as its list position. Saving
 * with xpButton4 or typing in the threshold reloads the window, so tests fetch it again through
 * win() instead of keeping the old reference.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "cpuload.h"
#include "ruvola.h"
#include "shelllink.h"
#include "testprogram.h"

using namespace tiko;
using tiko::cpuload::ruvolaabmelde;
using tiko::test::TestProgram;

namespace {

// Returns an empty array when the file cannot be opened, so a missing INI file reads as having no
// sections.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates first, so the file holds exactly these bytes afterwards. A failed open marks the test
// failed and skips the write.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The lines of one section of an INI file, read as plain text so the test
// does not trust the module that wrote it.
QStringList sectionLines(const QString& path, const QString& section) {
    // Splits on '\n' only; trimmed then drops the '\r' of CRLF endings and any blanks around a
    // line. Each header line sets inside anew, so lines before any header or under another section
    // are skipped, and a section named twice collects the lines of both.
    QStringList lines;
    bool inside = false;
    for (const QByteArray& raw : readBytes(path).split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.startsWith(u'[')) {
            inside = line == u'[' + section + u']';
            continue;
        }
        if (inside && !line.isEmpty()) lines << line;
    }
    return lines;
}

// One build's program with a scripted processor load.
struct Rig {
    // The second name is the text the message boxes in these tests carry as their title. The load
    // source starts as a single package at 0 %.
    explicit Rig(const QString& program = QStringLiteral("ruvolasperren"))
        : t(program + QStringLiteral(".exe"), QStringLiteral("ruvolaaktion")),
          load(std::make_shared<FakeCpuLoad>(QList<int>{0})),
          links(std::make_shared<FakeShellLink>()) {
        // The services are set before the first form loads, so the window reads the scripted load
        // and records shortcuts from its first tick on.
        t->services().set<CpuLoad>(load);
        t->services().set<ShellLink>(links);
    }

    ruvolaabmelde& open() {
        auto& w = t->form<ruvolaabmelde>();
        w.show();
        return w;
    }
    // Null once the window has unloaded, as it does when the action starts or the program ends.
    ruvolaabmelde* win() { return t->loadedForm<ruvolaabmelde>(); }
    // The INI name comes from the build row for the program's file name, so the lock and standby
    // builds resolve to the same cpusperren.ini.
    QString ini() { return t.folder() + u'/' + cpuload::buildOf(t->fileName())->iniFile; }

    // One second of the window: sampling, condition, countdown, in that order.
    void second() {
        // Order matters: the condition reads the load just sampled, and the countdown timer stays
        // disabled while the condition fails, which is how the count pauses. win() is fetched for
        // each timer so that none fires on a window an earlier one unloaded.
        for (auto timer : {&ruvolaabmelde::Timer1, &ruvolaabmelde::Timer2, &ruvolaabmelde::Timer3})
            if (auto* w = win()) (w->*timer)->fire();
        // Advancing by 1000 ms keeps the fake clock in step with the one-second timer interval.
        t.clock->advance(1000);
        TestProgram::settle();
    }
    void seconds(int n) {
        for (int i = 0; i < n; ++i) second();
    }
    // Sets only the edit text, without choosing a list position.
    void setThreshold(const QString& text) { win()->Combo1->setEditText(text); }

    TestProgram t;
    std::shared_ptr<FakeCpuLoad> load;
    std::shared_ptr<FakeShellLink> links;
};

const QString kSperren = QStringLiteral("sperren");

}  // namespace

// Each row pairs a program file with its window name, INI file, the action program it starts, its
// confirmation window and its texts. The standby build shares cpusperren.ini with the lock build.
TEST(CpuLoadBuilds, EveryProgramHasItsRow) {
    struct Case {
        const char *program, *window, *ini, *starts, *confirm, *caption, *label8;
    } cases[] = {
        {"ruvolaruhezustand", "ruvolaruhezustan", "cpuruhe.ini", "ruhezustand", "DeskRe",
         "Ruhezustand Prozessor Lastabhängig", "Ruhezustand ausführen wenn die Prozessorauslastung"},
        {"ruvolasperren", "ruvolasperre", "cpusperren.ini", "sperren", "DeskLOe", "Sperren Prozessor Lastabhängig",
         "Sperren ausführen wenn die Prozessorauslastung"},
        {"ruvolaabmelden", "ruvolaabmelde", "cpuabmelden.ini", "abmelden", "Deskzqlae",
         "Abmelden Prozessor Lastabhängig", "Abmelden ausführen wenn die Prozessorauslastung"},
        {"ruvolaneustarten", "ruvolaneustart", "cpuneu.ini", "qorrebootforce", "Desknne",
         "Neustarten Prozessor Lastabhängig", "Neustarten ausführen wenn die Prozessorauslastung"},
        {"ruvolaherunter", "ruvolaherunt", "cpuher.ini", "qorshutforce", "Deskzqnae",
         "Herunterfahren Prozessor Lastabhängig", "Herunterfahren ausführen wenn die Prozessorauslastung"},
        {"ruvolastandby", "ruvolastandby", "cpusperren.ini", "standby", "DeskSe", "Standby Prozessor Lastabhängig",
         "Standby ausführen wenn die Prozessorauslastung"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        Rig r(QString::fromUtf8(c.program));
        r.load->loads = QList<int>{0};
        auto& w = r.open();
        EXPECT_EQ(w.formName(), QString::fromUtf8(c.window));
        EXPECT_EQ(w.caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(w.Label8->text(), QString::fromUtf8(c.label8));
        EXPECT_EQ(w.build().confirmWindow, QString::fromUtf8(c.confirm));
        // With no INI file the threshold is "1" under the lower option, so a load of 0 meets it
        // and 20 seconds run the countdown out.
        r.seconds(20);
        EXPECT_EQ(r.t.launcher->names(), QStringList{QString::fromUtf8(c.starts)});
        EXPECT_TRUE(QFile::exists(r.t.folder() + u'/' + QString::fromUtf8(c.ini)));
        // Four keys: Combo1, Option2, Option1 and List1.
        EXPECT_EQ(sectionLines(r.t.folder() + u'/' + QString::fromUtf8(c.ini), QString::fromUtf8(c.window)).size(), 4);
    }
}

TEST(CpuLoadWindow, DesignStateBeforeAndAfterTheLoad) {
    Rig r;
    auto& w = r.open();
    // Label1 shows the sampled load and Label6 the remaining seconds; both keep the design text
    // "20" until the timers first run.
    EXPECT_EQ(w.Label1->text(), QStringLiteral("20"));  // until the first sample
    EXPECT_EQ(w.Label6->text(), QStringLiteral("20"));
    EXPECT_EQ(w.Timer1->interval(), 1000);
    EXPECT_TRUE(w.Timer1->enabled());
    EXPECT_TRUE(w.Timer2->enabled());
    EXPECT_FALSE(w.Timer3->enabled());
    EXPECT_EQ(w.Combo1->count(), 100);
    EXPECT_EQ(w.Combo1->itemText(0), QStringLiteral("1"));
    EXPECT_EQ(w.Combo1->itemText(99), QStringLiteral("100"));
    EXPECT_FALSE(w.List1->isVisibleTo(&w));
    EXPECT_EQ(w.List1->count(), 6);
    EXPECT_EQ(w.List1->item(5)->text(), QStringLiteral("Sperren "));
    // Built all the same, below the visible area of the window.
    EXPECT_GT(w.xpButton2->geometry().top(), w.client()->height());
    EXPECT_EQ(w.xpButton2->text(), QStringLiteral("Beenden"));
    EXPECT_EQ(w.Frame1->title(), QStringLiteral("Konfiguration"));
    // Font hints; a substitute font that runs wider may come out smaller.
    EXPECT_TRUE(w.Label2->font().bold());
    EXPECT_TRUE(w.Label6->font().bold());
    EXPECT_FALSE(w.Label7->font().bold());
    EXPECT_LE(w.Label2->font().pointSizeF(), 18);
    EXPECT_GT(w.Label2->font().pointSizeF(), w.Label7->font().pointSizeF());
    EXPECT_LE(w.Label6->font().pointSizeF(), 13.5);
}

TEST(CpuLoadWindow, FirstStartWithoutFileWatchesForThresholdOneOrLower) {
    Rig r;
    r.load->loads = QList<int>{1};
    auto& w = r.open();
    // Without an INI file the window starts at position 0, "1", with the lower option checked.
    EXPECT_EQ(w.Combo1->currentIndex(), 0);
    EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("1"));
    EXPECT_TRUE(w.Option2->isChecked());
    EXPECT_FALSE(w.Option1->isChecked());

    // A load of 1 meets threshold 1 under the lower option, so each second takes one off: after 19
    // seconds Label6 shows 1 and nothing has started.
    r.seconds(19);
    EXPECT_TRUE(r.t.launcher->names().isEmpty());
    EXPECT_EQ(r.win()->Label6->text(), QStringLiteral("1"));
    // The twentieth second reaches zero: sperren starts, the window unloads and the program ends,
    // all without a message box.
    r.second();
    EXPECT_EQ(r.t.launcher->names(), QStringList{kSperren});
    EXPECT_EQ(r.win(), nullptr);
    EXPECT_TRUE(r.t->ended());
    EXPECT_TRUE(r.t.dialogs->boxes.isEmpty());
    // Saved at the unload, keys in the window's collection order.
    EXPECT_EQ(sectionLines(r.ini(), QStringLiteral("ruvolasperre")),
              (QStringList{"Combo1=0", "Option2=-1", "Option1=0", "List1=-1"}));
}

TEST(CpuLoadWindow, ConditionComparesNumbers) {
    struct Case {
        // Selects Option1 (load at or above the threshold) when true, and Option2 (load at or
        // below it) otherwise.
        bool higher;
        std::optional<QList<int>> loads;  // nothing: the load cannot be read
        QString threshold;
        // Whether Timer3, the countdown, is enabled after one sample and one condition check.
        bool counts;
    } cases[] = {
        {true, QList<int>{30}, "30", true},      {false, QList<int>{30}, "30", true},
        {false, QList<int>{5}, "20", true},      {true, QList<int>{5}, "20", false},
        {true, QList<int>{100}, "90", true},     {false, QList<int>{100}, "90", false},
        {true, QList<int>{9}, "10", false},      {false, QList<int>{9}, "10", true},
        {false, std::nullopt, "1", true},        {false, std::nullopt, "100", true},
        {true, std::nullopt, "1", false},        {true, QList<int>{50, 51}, "50", true},
        {true, QList<int>{50, 51}, "51", false}, {false, QList<int>{5}, " 20 ", true},
        {true, QList<int>{13}, "12,5", true},    {true, QList<int>{13}, "12.5", true},
        // A threshold that is no number is met by no load.
        {false, QList<int>{0}, "", false},       {true, QList<int>{50}, "abc", false},
        {false, std::nullopt, "x", false},       {true, QList<int>{100}, "5%", false},
    };
    // Equal values count under either option. An unreadable load becomes -1, which is at or below
    // every threshold but at or above none. Packages 50 and 51 average to 50. A comma and a point
    // both parse as the decimal mark, and blanks are trimmed.
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 threshold '%2'").arg(c.higher ? "higher" : "lower", c.threshold).toStdString());
        Rig r;
        r.load->loads = c.loads;
        auto& w = r.open();
        (c.higher ? w.Option1 : w.Option2)->setChecked(true);
        r.setThreshold(c.threshold);
        // Only sampling and condition fire, not the countdown, so Timer3's state shows the
        // condition alone.
        w.Timer1->fire();
        w.Timer2->fire();
        EXPECT_EQ(w.Timer3->enabled(), c.counts);
        EXPECT_TRUE(r.t.dialogs->boxes.isEmpty());
    }
}

TEST(CpuLoadWindow, UnreadableLoadShowsMinusOneAndNothingElse) {
    Rig r;
    r.load->loads = std::nullopt;
    auto& w = r.open();
    w.Timer1->fire();
    EXPECT_EQ(w.Label1->text(), QStringLiteral("-1"));
    // Under the lower option every threshold of the list is met.
    for (int i = 0; i < w.Combo1->count(); ++i) {
        // Timer3 is turned off before each check so that its enabled state reflects only this
        // threshold.
        w.Combo1->setCurrentIndex(i);
        w.Timer3->setEnabled(false);
        w.Timer2->fire();
        EXPECT_TRUE(w.Timer3->enabled()) << i;
    }
    EXPECT_TRUE(r.t.dialogs->boxes.isEmpty());
    EXPECT_EQ(r.t->errorCount(), 0);
}

TEST(CpuLoadWindow, CountdownPausesWithoutResetting) {
    Rig r;
    auto& w = r.open();
    w.Option1->setChecked(true);
    r.setThreshold(QStringLiteral("80"));
    r.load->loads = QList<int>{95};
    // 12 seconds at 95, above 80, leave 20 − 12 = 8.
    r.seconds(12);
    EXPECT_EQ(r.win()->Label6->text(), QStringLiteral("8"));
    r.load->loads = QList<int>{10};
    // At 10 % the condition fails, so the countdown stops and keeps 8 through 60 seconds instead
    // of starting over.
    r.seconds(60);
    EXPECT_EQ(r.win()->Label6->text(), QStringLiteral("8"));
    EXPECT_FALSE(r.win()->Timer3->enabled());
    EXPECT_TRUE(r.t.launcher->names().isEmpty());
    r.load->loads = QList<int>{95};
    // 8 − 7 = 1, so the next second reaches zero.
    r.seconds(7);
    EXPECT_EQ(r.win()->Label6->text(), QStringLiteral("1"));
    EXPECT_TRUE(r.t.launcher->names().isEmpty());
    r.second();
    EXPECT_EQ(r.t.launcher->names(), QStringList{kSperren});
    // The action is started by its full path in the program folder, with no arguments.
    EXPECT_EQ(r.t.launcher->starts.first().program, r.t.folder() + QStringLiteral("/sperren"));
    EXPECT_TRUE(r.t.launcher->starts.first().arguments.isEmpty());
}

TEST(CpuLoadWindow, SpeichernDuringCountdownStartsOverAtTwenty) {
    Rig r;
    auto& w = r.open();
    w.Option1->setChecked(true);
    w.Combo1->setCurrentIndex(49);  // "50", chosen from the list
    r.load->loads = QList<int>{70};
    // Five seconds at 70, above 50, leave 15.
    r.seconds(5);
    ASSERT_EQ(r.win()->Label6->text(), QStringLiteral("15"));

    // xpButton4 saves and reloads, so the fresh window counts from 20 again, with Timer3 off until
    // the next condition check.
    r.win()->xpButton4->click();
    TestProgram::settle();
    auto* fresh = r.win();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(r.t->ended());
    EXPECT_EQ(fresh->counter(), 20);
    EXPECT_EQ(fresh->Label6->text(), QStringLiteral("20"));
    EXPECT_FALSE(fresh->Timer3->enabled());
    // Written and read back.
    EXPECT_TRUE(fresh->Option1->isChecked());
    EXPECT_EQ(fresh->Combo1->currentText(), QStringLiteral("50"));
    EXPECT_EQ(sectionLines(r.ini(), QStringLiteral("ruvolasperre")),
              (QStringList{"Combo1=49", "Option2=0", "Option1=-1", "List1=-1"}));
    // A full 20 seconds from here.
    r.seconds(19);
    EXPECT_TRUE(r.t.launcher->names().isEmpty());
    r.second();
    EXPECT_EQ(r.t.launcher->names(), QStringList{kSperren});
}

// In a program folder that allows no new file (a normal user's program folder
// on Linux), "Speichern" writes the existing INI file in place and the
// window comes back with what the user chose, not with an older state.
TEST(CpuLoadWindow, SpeichernInAReadOnlyProgramFolder) {
    Rig r;
    {
        auto& w = r.open();
        w.Combo1->setCurrentIndex(9);  // "10"
        w.xpButton4->click();
        TestProgram::settle();
    }
    // The saved file is made writable by owner and others, so only the folder's refusal of new
    // files stands in the way, and the save has to write the existing file in place.
    ASSERT_TRUE(QFile::setPermissions(r.ini(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther |
                                                   QFile::WriteOther));
    {
        test::ReadOnlyFolder readOnly(r.t.folder());
        ASSERT_TRUE(readOnly.ok());
        r.win()->Option1->setChecked(true);
        r.win()->Combo1->setCurrentIndex(49);  // "50"
        r.win()->xpButton4->click();
        TestProgram::settle();
    }
    auto* fresh = r.win();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->Option1->isChecked());
    EXPECT_EQ(fresh->Combo1->currentText(), QStringLiteral("50"));
    EXPECT_EQ(sectionLines(r.ini(), QStringLiteral("ruvolasperre")),
              (QStringList{"Combo1=49", "Option2=0", "Option1=-1", "List1=-1"}));
}

// A choice from the list applies at once: a load of 30 meets threshold 30 under the default lower
// option, so one second counts down to 19 in the same window object.
TEST(CpuLoadWindow, ChoosingFromTheListActsAtOnceWithoutReload) {
    Rig r;
    auto& w = r.open();
    r.load->loads = QList<int>{30};
    w.Combo1->setCurrentIndex(29);  // "30"
    r.second();
    EXPECT_EQ(r.win(), &w);
    EXPECT_EQ(w.Label6->text(), QStringLiteral("19"));
}

TEST(CpuLoadWindow, TypingInTheThresholdReloadsAtEveryChange) {
    Rig r;
    auto& w = r.open();
    r.load->loads = QList<int>{30};
    r.seconds(3);  // threshold "1": nothing counts yet
    w.Option1->setChecked(true);
    w.Combo1->lineEdit()->selectAll();
    // Replacing the text with "3" saves and reloads at once, so the window object changes.
    // Option1, checked just before, survives the reload, which shows the save came first.
    QTest::keyClicks(w.Combo1->lineEdit(), QStringLiteral("3"));
    TestProgram::settle();
    auto* after3 = r.win();
    ASSERT_NE(after3, nullptr);
    EXPECT_NE(after3, &w);
    EXPECT_EQ(after3->Combo1->currentText(), QStringLiteral("3"));
    EXPECT_TRUE(after3->Option1->isChecked());

    // Moves the cursor to the end without selecting, so "5" is appended to make "35".
    after3->Combo1->lineEdit()->end(false);
    QTest::keyClicks(after3->Combo1->lineEdit(), QStringLiteral("5"));
    TestProgram::settle();
    auto* after35 = r.win();
    ASSERT_NE(after35, nullptr);
    EXPECT_EQ(after35->Combo1->currentText(), QStringLiteral("35"));
    // "35" is list position 34, and that position is what the file stores.
    EXPECT_EQ(sectionLines(r.ini(), QStringLiteral("ruvolasperre")).first(), QStringLiteral("Combo1=34"));
    EXPECT_FALSE(r.t->ended());
}

TEST(CpuLoadWindow, TypedTextOutsideTheListIsSavedAsNoPosition) {
    Rig r;
    auto& w = r.open();
    w.Combo1->lineEdit()->selectAll();
    QTest::keyClicks(w.Combo1->lineEdit(), QStringLiteral("x"));
    TestProgram::settle();
    // "x" matches no list item, so the saved position is -1 and the reloaded window has no current
    // item.
    EXPECT_EQ(sectionLines(r.ini(), QStringLiteral("ruvolasperre")).first(), QStringLiteral("Combo1=-1"));
    auto* fresh = r.win();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Combo1->currentIndex(), -1);
    // No threshold: the countdown never runs, whatever the load.
    r.load->loads = QList<int>{0};
    r.seconds(30);
    EXPECT_TRUE(r.t.launcher->names().isEmpty());
    EXPECT_TRUE(r.t.dialogs->boxes.isEmpty());
}

TEST(CpuLoadWindow, SpeichernUndBeendenSavesAndEnds) {
    Rig r;
    auto& w = r.open();
    w.Option1->setChecked(true);
    // Position 89 is "90"; xpButton3 saves and ends without starting the action.
    w.Combo1->setCurrentIndex(89);
    w.xpButton3->click();
    EXPECT_TRUE(r.t->ended());
    EXPECT_EQ(r.win(), nullptr);
    EXPECT_TRUE(r.t.launcher->names().isEmpty());
    EXPECT_EQ(sectionLines(r.ini(), QStringLiteral("ruvolasperre")),
              (QStringList{"Combo1=89", "Option2=0", "Option1=-1", "List1=-1"}));
}

TEST(CpuLoadWindow, CloseBoxSaves) {
    Rig r;
    auto& w = r.open();
    w.Combo1->setCurrentIndex(9);
    // Closing through the window's close box saves as well.
    w.close();
    TestProgram::settle();
    EXPECT_TRUE(r.t->ended());
    EXPECT_EQ(sectionLines(r.ini(), QStringLiteral("ruvolasperre")).first(), QStringLiteral("Combo1=9"));
}

TEST(CpuLoadWindow, BeendenEndsWithoutSaving) {
    Rig r;
    auto& w = r.open();
    w.Combo1->setCurrentIndex(9);
    // xpButton2 ends without writing anything, so no INI file exists afterwards.
    w.xpButton2->click();
    EXPECT_TRUE(r.t->ended());
    EXPECT_FALSE(QFile::exists(r.ini()));
}

TEST(CpuLoadWindow, SavedStateComesBackAtTheNextStart) {
    Rig r;
    writeBytes(r.ini(), "[ruvolasperre]\r\nCombo1=99\r\nOption2=0\r\nOption1=-1\r\nList1=-1\r\n");
    auto& w = r.open();
    // Position 99 is "100", and Option1, stored as -1, comes back checked.
    EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("100"));
    EXPECT_TRUE(w.Option1->isChecked());
    EXPECT_FALSE(w.Option2->isChecked());
    EXPECT_EQ(w.List1->currentRow(), -1);
}

TEST(CpuLoadWindow, BrokenFileValuesLoadASoundStateSilently) {
    struct Case {
        const char* what;
        QByteArray section;
        std::optional<bool> higher;  // the option expected after the load, where it is plain
    } cases[] = {
        {"letters everywhere", "Combo1=abc\r\nOption2=xyz\r\nOption1=qq\r\nList1=zz\r\n", false},
        {"position below -1", "Combo1=-7\r\nOption2=-1\r\nOption1=0\r\nList1=-9\r\n", false},
        {"position beyond the list", "Combo1=500\r\nOption2=-1\r\nOption1=0\r\n", false},
        {"no option selected", "Combo1=4\r\nOption2=0\r\nOption1=0\r\n", false},
        {"both options selected", "Combo1=4\r\nOption2=-1\r\nOption1=-1\r\n", true},
        {"empty values", "Combo1=\r\nOption2=\r\nOption1=\r\nList1=\r\n", false},
        {"huge numbers", "Combo1=99999999999\r\nOption2=1e300\r\nOption1=-1e300\r\n", std::nullopt},
    };
    // Whatever the file holds, the window loads with exactly one option checked and a position
    // from -1 to 99, and shows no box. Three seconds of timers followed by a save and reload then
    // have to run without errors.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        writeBytes(r.ini(), "[ruvolasperre]\r\n" + c.section);
        auto& w = r.open();
        EXPECT_TRUE(r.t.dialogs->boxes.isEmpty());
        // Exactly one option ends up checked; where the file marks both, the higher option wins.
        EXPECT_NE(w.Option1->isChecked(), w.Option2->isChecked());
        if (c.higher) { EXPECT_EQ(w.Option1->isChecked(), *c.higher); }
        EXPECT_GE(w.Combo1->currentIndex(), -1);
        EXPECT_LE(w.Combo1->currentIndex(), 99);
        r.load->loads = QList<int>{50};
        r.seconds(3);
        ASSERT_NE(r.win(), nullptr);
        r.win()->xpButton4->click();  // saves and reads back what it made of it
        TestProgram::settle();
        ASSERT_NE(r.win(), nullptr);
        EXPECT_EQ(r.t->errorCount(), 0);
        EXPECT_TRUE(r.t.dialogs->boxes.isEmpty());
    }
}

TEST(CpuLoadWindow, BeyondTheListSelectsTheFirstItem) {
    Rig r;
    writeBytes(r.ini(), "[ruvolasperre]\r\nCombo1=500\r\n");
    auto& w = r.open();
    // A position past the 100 list items falls back to item 0, "1".
    EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("1"));
}

TEST(CpuLoadWindow, LockAndStandbyKeepTheirOwnSectionsOfTheSharedFile) {
    QByteArray shared;
    {
        Rig lock(QStringLiteral("ruvolasperren"));
        auto& w = lock.open();
        w.Option1->setChecked(true);
        // Position 39, "40", under the higher option, saved through xpButton3 on the way out.
        w.Combo1->setCurrentIndex(39);
        w.xpButton3->click();
        shared = readBytes(lock.ini());
    }
    ASSERT_FALSE(shared.isEmpty());
    Rig standby(QStringLiteral("ruvolastandby"));
    // The lock build's bytes are written into the standby Rig's INI path, so the standby build
    // starts with the other section already present.
    writeBytes(standby.ini(), shared);
    auto& w = standby.open();
    // The lock build's choice is not the standby build's.
    EXPECT_TRUE(w.Option2->isChecked());
    w.Combo1->setCurrentIndex(4);
    w.xpButton4->click();  // saves, reloads
    TestProgram::settle();
    standby.win()->xpButton3->click();

    // The lock build's section passes through the standby build's saves unchanged.
    EXPECT_EQ(sectionLines(standby.ini(), QStringLiteral("ruvolasperre")),
              (QStringList{"Combo1=39", "Option2=0", "Option1=-1", "List1=-1"}));
    EXPECT_EQ(sectionLines(standby.ini(), QStringLiteral("ruvolastandby")),
              (QStringList{"Combo1=4", "Option2=-1", "Option1=0", "List1=-1"}));
}

TEST(CpuLoadWindow, ShownThresholdWithoutSelectionIsTheOneSaved) {
    // A shared file that holds only the other build's section: the design
    // threshold "20" is in force and must not come back empty.
    Rig r(QStringLiteral("ruvolastandby"));
    writeBytes(r.ini(), "[ruvolasperre]\r\nCombo1=39\r\n");
    auto& w = r.open();
    EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("20"));
    w.xpButton4->click();
    TestProgram::settle();
    EXPECT_EQ(r.win()->Combo1->currentText(), QStringLiteral("20"));
    // "20" is position 19. Saving the shown text rather than the missing selection keeps the
    // threshold from being stored as -1.
    EXPECT_EQ(sectionLines(r.ini(), QStringLiteral("ruvolastandby")).first(), QStringLiteral("Combo1=19"));
}

TEST(CpuLoadWindow, MissingActionProgramShowsTheErrorBoxAfterSaving) {
    struct SavedWhenShown : FakeDialogs {
        QString ini;
        bool savedAtBox = false;
        MsgResult msgBox(const MsgBoxCall& call, QWidget* owner) override {
            // Records at the moment the box appears whether the lock section is already in the
            // file, which proves the save comes before the error box.
            savedAtBox = !sectionLines(ini, QStringLiteral("ruvolasperre")).isEmpty();
            return FakeDialogs::msgBox(call, owner);
        }
    };
    Rig r;
    auto dialogs = std::make_shared<SavedWhenShown>();
    dialogs->ini = r.ini();
    r.t->services().set<Dialogs>(dialogs);
    // The fake launcher reports sperren as absent, so starting it fails when the countdown runs
    // out.
    r.t.launcher->missing << kSperren;
    r.load->loads = QList<int>{0};
    r.open();
    r.seconds(20);
    ASSERT_EQ(dialogs->boxes.size(), 1);
    EXPECT_EQ(dialogs->boxes[0].text, QStringLiteral("Laufzeitfehler '53':\n\nDatei nicht gefunden"));
    EXPECT_EQ(dialogs->boxes[0].title, QStringLiteral("ruvolaaktion"));
    EXPECT_TRUE(dialogs->savedAtBox);
    EXPECT_TRUE(r.t->ended());
}

TEST(CpuLoadWindow, ShortcutButtonWritesTheLinkAndShowsFourLines) {
    struct Case {
        const char *program, *link, *target;
    } cases[] = {
        {"ruvolasperren", "CPU-Sperren", "/ruvolasperren"},
        {"ruvolaherunter", "CPU-Herunterfahren", "/ruvolaherunter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        Rig r(QString::fromUtf8(c.program));
        auto& w = r.open();
        w.xpButton1->click();
        ASSERT_EQ(r.links->calls.size(), 1);
        EXPECT_EQ(r.links->calls[0].linkName, QString::fromUtf8(c.link));
        // The target ends with the program's file name, with or without .exe.
        EXPECT_TRUE(r.links->calls[0].target.endsWith(QString::fromUtf8(c.target)) ||
                    r.links->calls[0].target.endsWith(QString::fromUtf8(c.target) + ".exe"))
            << r.links->calls[0].target.toStdString();
        ASSERT_EQ(r.t.dialogs->boxes.size(), 1);
        const auto& box = r.t.dialogs->boxes[0];
        EXPECT_EQ(box.text,
                  QStringLiteral(" Die Verknüpfung wurde auf dem Desktop erstellt\r\n"
                                 " Unter Windows 7 / Windows 8 können Sie die Verknüpfung auch in der Taskleiste "
                                 "(Taskbar) erstellen\r\n"
                                 " Nach einem Rechtsklick auf die Desktop-Vernüpfung wählen sie:\r\n"
                                 " An Taskleiste anheften !"));
        EXPECT_EQ(box.title, QStringLiteral("ruvolaaktion"));
        EXPECT_EQ(box.icon, MsgIcon::None);
        EXPECT_EQ(box.buttons, MsgButtons::OK);
        // The confirmation window is gone again; the next click writes anew.
        EXPECT_EQ(r.t->findForm(w.build().confirmWindow), nullptr);
        EXPECT_EQ(r.t->loadedForms().size(), 1);
        w.xpButton1->click();
        EXPECT_EQ(r.links->calls.size(), 2);
    }
}

TEST(CpuLoadWindow, ShortcutMessageComesAlsoWhenTheLinkFails) {
    Rig r;
    // A result of 0 marks the link as failed. The failure box comes first and the usual desktop
    // message still follows, and the program keeps running.
    r.links->result = 0;
    auto& w = r.open();
    w.xpButton1->click();
    ASSERT_EQ(r.t.dialogs->boxes.size(), 2);
    EXPECT_EQ(r.t.dialogs->boxes[0].text, QStringLiteral("Verknüpfung konnte nicht erstellt werden."));
    EXPECT_TRUE(r.t.dialogs->boxes[1].text.startsWith(QStringLiteral(" Die Verknüpfung wurde auf dem Desktop erstellt")));
    EXPECT_FALSE(r.t->ended());
}

// Worked: {50, 51} sums to 101, and integer division by 2 gives 50; {10, 10, 11} gives 31 / 3 =
// 10; an empty list and an unreadable load both give -1.
TEST(GetCpuLoad, AveragesPackagesWithTheRemainderDropped) {
    struct Case {
        std::optional<QList<int>> loads;
        int expected;
    } cases[] = {
        {QList<int>{50, 51}, 50}, {QList<int>{10, 10, 11}, 10}, {QList<int>{42}, 42},    {QList<int>{0, 1}, 0},
        {QList<int>{100, 100}, 100}, {QList<int>{}, -1},        {std::nullopt, -1},
    };
    for (const auto& c : cases) {
        Rig r;
        r.load->loads = c.loads;
        EXPECT_EQ(cpuload::GetCpuLoad(*r.t), c.expected);
    }
}

TEST(GetCpuLoad, FailingSourceGivesMinusOne) {
    struct Throwing : CpuLoad {
        std::optional<QList<int>> packageLoads() override { throw std::runtime_error("gone"); }
    };
    Rig r;
    r.t->services().set<CpuLoad>(std::make_shared<Throwing>());
    // The exception from the source is absorbed into -1, and no message box is shown.
    EXPECT_EQ(cpuload::GetCpuLoad(*r.t), -1);
    EXPECT_TRUE(r.t.dialogs->boxes.isEmpty());
}
