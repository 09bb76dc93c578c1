/*
 * Tests the Gohst countdown notice, the maintenance routines that show it, and the classicVal and
 * signedNumberText number helpers. The countdown is driven by hand: tickAt sets the fake clock to
 * a chosen second and fires the CountDown timer once, and a tick counts only on a clock second
 * other than the one Gohst stored. The notice unloads at zero or on Enter. The fake launcher,
 * dialogs and recent-documents service record what the maintenance routines did.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

#include "fixture.h"
#include "classicval.h"
#include "gohst.h"
#include "maintenance.h"

using namespace tiko;
using tiko::test::MainToolsProgram;

namespace {

// Day, hour and minute are fixed; only the second varies between ticks.
QDateTime at(int h, int m, int s) { return QDateTime(QDate(2026, 12, 13), QTime(h, m, s)); }

// One tick of the countdown at the given clock second.
void tickAt(MainToolsProgram& t, Gohst& g, int second) {
    t.clock->set(at(12, 0, second));
    // fire() runs one tick of the timer. When the timer is disabled it returns false, as the pause
    // test checks.
    g.CountDown->fire();
}

}  // namespace

TEST(Gohst, StartValueFromTheFirstTwoCharactersOfTheCommandLine) {
    // The start value is classicVal of the first two command-line characters, shown with a sign
    // place. Zero or non-numeric text falls back to 3, shown as plain "3". For example, "123" is
    // cut to "12", and "1 1" to "1 ", which reads as 1 and shows " 1".
    struct Case {
        const char* commandLine;
        const char* shown;
    } cases[] = {
        {"", "3"}, {"1 1", " 1"}, {"12", " 12"}, {"-5", "-5"}, {"123", " 12"},
        {"0", "3"}, {"ab", "3"}, {" 7", " 7"}, {"4x", " 4"},
    };
    for (const auto& c : cases) {
        MainToolsProgram t(QString::fromLatin1(c.commandLine));
        auto& g = t->form<Gohst>();
        EXPECT_EQ(g.Lblcountdown->text(), QString::fromLatin1(c.shown)) << "command line \"" << c.commandLine << '"';
        // Loading enables the timer at a 1000 ms interval.
        EXPECT_TRUE(g.CountDown->enabled());
        EXPECT_EQ(g.CountDown->interval(), 1000);
    }
}

TEST(Gohst, CountsDownOncePerNewClockSecondAndUnloadsAtZero) {
    MainToolsProgram t;
    auto& g = t->form<Gohst>();
    g.show();
    // From the start value 3, the first tick on second 1 counts to 2, and the shadow label mirrors
    // the main one.
    tickAt(t, g, 1);
    EXPECT_EQ(g.Lblcountdown->text(), " 2");
    EXPECT_EQ(g.lblcountdown_Shadow->text(), " 2");
    tickAt(t, g, 1);  // same second: no count
    EXPECT_EQ(g.Lblcountdown->text(), " 2");
    tickAt(t, g, 2);
    EXPECT_EQ(g.Lblcountdown->text(), " 1");
    tickAt(t, g, 4);  // a skipped second counts once
    EXPECT_EQ(g.Lblcountdown->text(), " 0");
    EXPECT_EQ(g.lblcountdown_Shadow->text(), " 0");
    // Reaching zero unloads the notice; with no other window, the program ends.
    EXPECT_FALSE(t->isLoaded<Gohst>());
    EXPECT_TRUE(t->ended()) << "the notice was the only window";
}

TEST(Gohst, FirstTickOnSecondZeroDoesNotCount) {
    MainToolsProgram t;
    auto& g = t->form<Gohst>();
    // This tick counts nothing, so both labels keep their load state: "3", and an empty shadow
    // that is only written by a counted tick.
    tickAt(t, g, 0);
    EXPECT_EQ(g.Lblcountdown->text(), "3");
    EXPECT_EQ(g.lblcountdown_Shadow->text(), "");
    tickAt(t, g, 1);
    EXPECT_EQ(g.Lblcountdown->text(), " 2");
}

TEST(Gohst, BatchLineStartsAtOneAndClosesAtTheFirstSecondOtherThanZero) {
    MainToolsProgram t(QStringLiteral("1 1"));
    auto& g = t->form<Gohst>();
    // The start value is 1, as in the command-line cases. The tick on second 0 keeps it, and the
    // tick on second 1 counts to zero and unloads.
    tickAt(t, g, 0);
    EXPECT_TRUE(t->isLoaded<Gohst>());
    EXPECT_EQ(g.Lblcountdown->text(), " 1");
    tickAt(t, g, 1);
    EXPECT_FALSE(t->isLoaded<Gohst>());
}

TEST(Gohst, NegativeStartCountsDownWithoutEndUntilEnter) {
    MainToolsProgram t(QStringLiteral("-5"));
    auto& g = t->form<Gohst>();
    g.show();
    // Ten counted ticks take -5 to -15 without unloading, so only Enter closes a notice started
    // below zero.
    for (int s = 1; s <= 10; ++s) tickAt(t, g, s);
    EXPECT_EQ(g.Lblcountdown->text(), "-15");
    ASSERT_TRUE(t->isLoaded<Gohst>());
    QTest::keyClick(&g, Qt::Key_Return);
    EXPECT_FALSE(t->isLoaded<Gohst>());
}

TEST(Gohst, EnterClosesOtherKeysDoNot) {
    // Keypad Enter and Return both close. Space and A go first to show that other keys leave the
    // notice loaded.
    for (auto key : {Qt::Key_Enter, Qt::Key_Return}) {
        MainToolsProgram t;
        auto& g = t->form<Gohst>();
        g.show();
        QTest::keyClick(&g, Qt::Key_Space);
        QTest::keyClick(&g, Qt::Key_A);
        EXPECT_TRUE(t->isLoaded<Gohst>());
        QTest::keyClick(&g, key);
        EXPECT_FALSE(t->isLoaded<Gohst>());
    }
}

TEST(Gohst, ClickOnTheNumberPausesAndResumes) {
    MainToolsProgram t;
    auto& g = t->form<Gohst>();
    g.show();
    tickAt(t, g, 1);
    ASSERT_EQ(g.Lblcountdown->text(), " 2");

    // A click disables the timer. A fire while disabled returns false and counts nothing, even
    // though the clock moved to second 5.
    QTest::mouseClick(g.Lblcountdown, Qt::LeftButton);
    EXPECT_FALSE(g.CountDown->enabled());
    t.clock->set(at(12, 0, 5));
    EXPECT_FALSE(g.CountDown->fire());
    EXPECT_EQ(g.Lblcountdown->text(), " 2");

    // Resumed within the second stored before the pause: that tick does not count.
    QTest::mouseClick(g.Lblcountdown, Qt::LeftButton);
    EXPECT_TRUE(g.CountDown->enabled());
    tickAt(t, g, 1);
    EXPECT_EQ(g.Lblcountdown->text(), " 2");
    tickAt(t, g, 2);
    EXPECT_EQ(g.Lblcountdown->text(), " 1");
}

TEST(Gohst, MinimiseOrMaximiseReturnsToNormal) {
    MainToolsProgram t;
    auto& g = t->form<Gohst>();
    g.show();
    for (auto state : {Qt::WindowMinimized, Qt::WindowMaximized}) {
        g.setWindowState(state);
        QCoreApplication::processEvents();
        // Either state is set back to normal once events are processed.
        EXPECT_EQ(g.windowState(), Qt::WindowNoState);
    }
}

TEST(Gohst, LoadWidensTheTitlePictureToTheWindowAndKeepsItsPlace) {
    MainToolsProgram t;
    auto& g = t->form<Gohst>();
    EXPECT_EQ(g.imgTitel->width(), g.width());
    // Loading stretches only the width; the position and height keep the px-given design values.
    EXPECT_EQ(g.imgTitel->pos(), QPoint(px(-600), 0)) << "only the width changes";
    EXPECT_EQ(g.imgTitel->height(), px(270));
}

TEST(Gohst, HerunterfahrenOnlyUnloadsTheNotice) {
    MainToolsProgram t;
    auto& g = t->form<Gohst>();
    // Herunterfahren unloads the notice and starts no program through the launcher.
    g.Herunterfahren();
    EXPECT_FALSE(t->isLoaded<Gohst>());
    EXPECT_TRUE(t.launcher->starts.isEmpty());
}

TEST(Maintenance, EmptyRecycleBinShowsTheNoticeAndStartsTheProgram) {
    MainToolsProgram t;
    EmptyRecycleBin(*t);
    auto* g = t->loadedForm<Gohst>();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->isVisible());
    // EmptyRecycleBin loads and shows the notice and starts qorbinempty once, leaving the program
    // running.
    EXPECT_EQ(t.launcher->names(), QStringList{"qorbinempty"});
    EXPECT_FALSE(t->ended());
}

TEST(Maintenance, SecondClickWhileTheNoticeIsOpenStartsAgainAndKeepsTheCount) {
    MainToolsProgram t;
    EmptyRecycleBin(*t);
    auto* g = t->loadedForm<Gohst>();
    ASSERT_NE(g, nullptr);
    tickAt(t, *g, 1);
    ASSERT_EQ(g->Lblcountdown->text(), " 2");

    EmptyRecycleBin(*t);
    EXPECT_EQ(t->loadedForm<Gohst>(), g) << "the open notice is brought to the front, not made anew";
    EXPECT_EQ(g->Lblcountdown->text(), " 2") << "the countdown is not restarted";
    // The stored second is still the 1 from the tick before the second call, so the count carries
    // on from there.
    EXPECT_EQ(g->storedSeconds(), 1);
    EXPECT_EQ(t.launcher->names(), (QStringList{"qorbinempty", "qorbinempty"}));
}

TEST(Maintenance, MissingRecycleBinProgramEndsWithError53) {
    MainToolsProgram t;
    t.launcher->missing << QStringLiteral("qorbinempty");
    // With the program name marked missing, the call shows run-time error 53 in a box titled with
    // the program name, and the program ends.
    t->dispatch([&] { EmptyRecycleBin(*t); });
    ASSERT_EQ(t.dialogs->boxes.size(), 1);
    EXPECT_EQ(t.dialogs->boxes[0].text, QStringLiteral("Laufzeitfehler '53':\n\nDatei nicht gefunden"));
    EXPECT_EQ(t.dialogs->boxes[0].title, QStringLiteral("quorvel"));
    EXPECT_TRUE(t->ended());
    EXPECT_FALSE(t->isLoaded<Gohst>()) << "the notice goes with the program";
}

TEST(Maintenance, ClearRecentDocumentsShowsTheNoticeAndIgnoresTheResult) {
    // Both answers from the service lead to the same outcome: one clear, the notice shown, nothing
    // started, no box, and the program still running.
    for (bool result : {true, false}) {
        MainToolsProgram t;
        t.recent->result = result;
        t->dispatch([&] { ClearRecentDocuments(*t); });
        EXPECT_EQ(t.recent->clears, 1);
        ASSERT_TRUE(t->isLoaded<Gohst>());
        EXPECT_TRUE(t->loadedForm<Gohst>()->isVisible());
        EXPECT_TRUE(t.launcher->starts.isEmpty());
        EXPECT_TRUE(t.dialogs->boxes.isEmpty());
        EXPECT_FALSE(t->ended());
    }
}

TEST(NumberText, ValAndStrAsTheClassicRuntime) {
    // classicVal skips spaces inside the number ("1 1" reads 11), accepts a sign and a leading
    // point, and stops at the first other character ("7a" gives 7, "x7" gives 0). signedNumberText
    // puts a space before a non-negative number and drops the zero before the point, so 0.5 gives
    // " .5" and -0.5 gives "-.5".
    struct Case {
        const char* text;
        double value;
        const char* str;
    } cases[] = {
        {"", 0, " 0"}, {"3", 3, " 3"}, {" 2", 2, " 2"}, {"-5", -5, "-5"}, {"1 1", 11, " 11"},
        {".5", 0.5, " .5"}, {"-.5", -0.5, "-.5"}, {"7a", 7, " 7"}, {"x7", 0, " 0"}, {"+4", 4, " 4"},
    };
    for (const auto& c : cases) {
        const double v = classicVal(QString::fromLatin1(c.text));
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        EXPECT_EQ(signedNumberText(v), QString::fromLatin1(c.str)) << c.text;
    }
}
