// The action programs' work on a test program with fake platform services.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <unistd.h>

#include "abmeldn.h"
#include "actionrun.h"
#include "busguard.h"
#include "monitor.h"
#include "qorblankv.h"
#include "screensaver.h"
#include "testprogram.h"
#include "trash.h"

using namespace tiko;
using namespace tiko::test;

namespace {

// One parameter set for the power test: the action handed to runPower and the force flag, both of
// which must reach the Power service unchanged.
struct PowerCase {
    PowerAction action;
    bool force;
};

// Value-parameterised fixture: each instance below runs the test body once with its own PowerCase,
// read through GetParam().
class PowerProgram : public ::testing::TestWithParam<PowerCase> {};

// Success path: runPower must return zero, record exactly one request whose action and force flag
// match the parameter, and open no message box.
TEST_P(PowerProgram, MakesExactlyItsRequestAndEndsQuietly) {
    TestProgram t(QStringLiteral("x.exe"), QStringLiteral("Herunterfahren"));
    auto power = std::make_shared<FakePower>();
    // The fake is put into the program's service registry before the action runs, so runPower
    // finds it there; the shared pointer stays with the test so the recorded requests can be read
    // afterwards.
    t->services().set<Power>(power);
    EXPECT_EQ(actions::runPower(*t, GetParam().action, GetParam().force), 0);
    // ASSERT rather than EXPECT, because the checks below index requests[0] and need exactly one
    // entry to exist.
    ASSERT_EQ(power->requests.size(), 1);
    EXPECT_EQ(power->requests[0].action, GetParam().action);
    EXPECT_EQ(power->requests[0].force, GetParam().force);
    EXPECT_TRUE(t.dialogs->boxes.isEmpty());
}

// Seven cases: PowerOff and Reboot are tried both forced and unforced, while Hibernate, Suspend
// and Lock are tried only unforced.
INSTANTIATE_TEST_SUITE_P(Actions, PowerProgram,
                         ::testing::Values(PowerCase{PowerAction::PowerOff, false}, PowerCase{PowerAction::PowerOff, true},
                                           PowerCase{PowerAction::Reboot, false}, PowerCase{PowerAction::Reboot, true},
                                           PowerCase{PowerAction::Hibernate, false},
                                           PowerCase{PowerAction::Suspend, false}, PowerCase{PowerAction::Lock, false}));

// Every listed failure kind must produce a nonzero exit and exactly one critical box whose title
// is the program's title ("Neustarten") and whose text is the result's message unchanged, line
// breaks included.
TEST(PowerProgramFailure, ShowsTheReasonUnderTheProgramTitleAndExitsNonZero) {
    for (auto kind : {PowerResult::NoService, PowerResult::Refused, PowerResult::Inhibited, PowerResult::TimedOut}) {
        // A fresh TestProgram on each pass, so the boxes counted for one failure kind never
        // include those of the previous one.
        TestProgram t(QStringLiteral("neustarten.exe"), QStringLiteral("Neustarten"));
        auto power = std::make_shared<FakePower>();
        // Failure result: the kind under test, the message the box must show word for word, and an
        // empty third member.
        power->result = {kind, QStringLiteral("Neustarten ist nicht möglich.\n\nGrund"), {}};
        t->services().set<Power>(power);
        EXPECT_NE(actions::runPower(*t, PowerAction::Reboot, false), 0);
        ASSERT_EQ(t.dialogs->boxes.size(), 1);
        EXPECT_EQ(t.dialogs->boxes[0].title, QStringLiteral("Neustarten"));
        EXPECT_EQ(t.dialogs->boxes[0].text, power->result.message);
        EXPECT_EQ(t.dialogs->boxes[0].icon, MsgIcon::Critical);
    }
}

// abmelden

TEST(Abmelden, LogsOffWithoutForceAndUnloadsInsideTheLoadEvent) {
    // Only option 1 is checked here, so the expected request is LogOff; the test also checks the
    // form never becomes visible and the program ends with exit code 0.
    TestProgram t(QStringLiteral("abmelden.exe"), QStringLiteral("Abmelden"), {1, 0, 0}, QStringLiteral("egal was"));
    auto power = std::make_shared<FakePower>();
    t->services().set<Power>(power);
    bool shown = false;
    // show() runs inside dispatch: the form's load event sends the log-off and unloads the form
    // before show() returns, which is why isVisible() reads false straight afterwards.
    t->dispatch([&] {
        abmeldn& f = t->form<abmeldn>();
        f.show();
        shown = f.isVisible();
    });
    // Exactly one request, LogOff, unforced: abmelden never forces the session to end.
    ASSERT_EQ(power->requests.size(), 1);
    EXPECT_EQ(power->requests[0].action, PowerAction::LogOff);
    EXPECT_FALSE(power->requests[0].force);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(t->isLoaded<abmeldn>());
    EXPECT_TRUE(t->ended());
    EXPECT_EQ(t->exitCode(), 0);
}

// Unlike runPower, abmelden shows no box when the log-off fails for these kinds; it still unloads
// the form and ends, but with a nonzero exit code.
TEST(Abmelden, ARefusedLogOffEndsSilently) {
    for (auto kind : {PowerResult::Refused, PowerResult::NoService, PowerResult::TimedOut}) {
        TestProgram t(QStringLiteral("abmelden.exe"), QStringLiteral("Abmelden"));
        auto power = std::make_shared<FakePower>();
        power->result = {kind, QStringLiteral("Abmelden ist nicht möglich."), {}};
        t->services().set<Power>(power);
        t->dispatch([&] { t->form<abmeldn>().show(); });
        EXPECT_TRUE(t.dialogs->boxes.isEmpty());
        EXPECT_FALSE(t->isLoaded<abmeldn>());
        EXPECT_TRUE(t->ended());
        EXPECT_NE(t->exitCode(), 0);
    }
}

// Option2 must ask for Reboot and Option3 for PowerOff, both unforced; in these cases the form is
// still loaded after its load event.
TEST(Abmelden, TheOtherOptionsRestartOrShutDownAndKeepTheWindow) {
    struct Case {
        int option;
        PowerAction expected;
    };
    for (const Case c : {Case{2, PowerAction::Reboot}, Case{3, PowerAction::PowerOff}}) {
        TestProgram t(QStringLiteral("abmelden.exe"), QStringLiteral("Abmelden"));
        auto power = std::make_shared<FakePower>();
        t->services().set<Power>(power);
        // The form is built first and only then loaded, so the option can be checked before the
        // load event reads it.
        auto* f = new abmeldn(*t);
        (c.option == 2 ? f->Option2 : f->Option3)->setChecked(true);
        // loadForm triggers the load event, which sends the request chosen by the checked option.
        t->dispatch([&] { t->loadForm(f); });
        ASSERT_EQ(power->requests.size(), 1);
        EXPECT_EQ(power->requests[0].action, c.expected);
        EXPECT_FALSE(power->requests[0].force);
        // Unlike option 1, the window stays loaded after the request is sent.
        EXPECT_TRUE(t->isLoaded<abmeldn>());
    }
}

// Built without loading, so no load event runs and nothing is requested; only the form's layout
// and defaults are checked.
TEST(Abmelden, OptionsAndLabelLieBelowTheClientArea) {
    TestProgram t;
    abmeldn f(*t);
    EXPECT_EQ(f.caption(), QStringLiteral("Windows abmelden"));
    // Option1 is the default, which is why a plain show() logs off.
    EXPECT_TRUE(f.Option1->isChecked());
    // Each control's top edge must be at or below the client area's height, so it lies outside the
    // visible client area; the streamed object name tells which control failed.
    for (QWidget* w : {static_cast<QWidget*>(f.Option1), static_cast<QWidget*>(f.Option2),
                       static_cast<QWidget*>(f.Option3), static_cast<QWidget*>(f.Label1)})
        EXPECT_GE(w->y(), f.client()->height()) << w->objectName().toStdString();
}

// qormonoff

TEST(Qormonoff, TurnsTheMonitorOffAndEndsUnseen) {
    // qormonoff uses the qorblankv form and its title; only the form's load event does the work.
    TestProgram t(QStringLiteral("qormonoff.exe"), QStringLiteral("qorblankvista"));
    auto monitor = std::make_shared<FakeMonitor>();
    t->services().set<Monitor>(monitor);
    bool reachedShow = false;
    t->dispatch([&] {
        t->form<qorblankv>();
        reachedShow = true;  // the load event ends the program before this
    });
    // Exactly one monitor request with value 2; the DpmsMonitor tests below show 2 taking the
    // display to DpmsDisplay::Off.
    EXPECT_EQ(monitor->requests, QList<int>{2});
    EXPECT_FALSE(reachedShow);
    EXPECT_TRUE(t->ended());
    EXPECT_FALSE(t->isLoaded<qorblankv>());
    EXPECT_EQ(t->exitCode(), 0);
    EXPECT_TRUE(t.dialogs->boxes.isEmpty());
}

// A non-empty answer from the monitor fake is a failure text: the program shows no box, sends the
// same single request, still ends, and exits nonzero.
TEST(Qormonoff, AFailedRequestShowsNoBoxAndTheProgramStillEnds) {
    TestProgram t(QStringLiteral("qormonoff.exe"), QStringLiteral("qorblankvista"));
    auto monitor = std::make_shared<FakeMonitor>();
    monitor->answer = QStringLiteral("Der Bildschirm kann nicht geschaltet werden: die X-Anzeige bietet keine "
                                     "Energiesparsteuerung (DPMS).");
    t->services().set<Monitor>(monitor);
    t->dispatch([&] { t->form<qorblankv>(); });
    EXPECT_TRUE(t.dialogs->boxes.isEmpty());
    EXPECT_EQ(monitor->requests, QList<int>{2});
    EXPECT_TRUE(t->ended());
    EXPECT_NE(t->exitCode(), 0);
}

// The button is reached by building the form directly, because loading it ends the program at
// once.
TEST(Qormonoff, Command1SendsTheSameRequest) {
    TestProgram t(QStringLiteral("qormonoff.exe"), QStringLiteral("qorblankvista"));
    auto monitor = std::make_shared<FakeMonitor>();
    t->services().set<Monitor>(monitor);
    qorblankv f(*t);  // built, not loaded: the button is only reachable this way
    EXPECT_EQ(f.Command1->text(), QStringLiteral("Bildschirmschoner aktivieren !"));
    // Like abmelden's controls, the button lies at or below the client area's height.
    EXPECT_GE(f.Command1->y(), f.client()->height());
    // A click must send the same single request with value 2 as the load event does.
    f.Command1->click();
    EXPECT_EQ(monitor->requests, QList<int>{2});
}

// ":9999" names a display with no server behind it, so each of 2, -1 and 0 must return a message
// about the missing X display rather than crash; 7 must also return a non-empty message.
TEST(DpmsMonitor, NoDisplayIsAMessageNotACrash) {
    DpmsMonitor m(QByteArrayLiteral(":9999"));
    for (int value : {2, -1, 0}) {
        const QString problem = m.setPower(value);
        EXPECT_TRUE(problem.contains(QStringLiteral("keine X-Anzeige"))) << problem.toStdString();
    }
    EXPECT_FALSE(m.setPower(7).isEmpty());
}

// The display's DPMS settings are left as found: where DPMS was off, "off"
// needs it on, without timeouts, and the next "on" puts back what was there.
TEST(DpmsMonitor, ADpmsThatWasOffIsPutBackWithItsTimeouts) {
    using T = DpmsDisplay::Timeouts;
    // The display's own timeouts before any switch; each case checks whether they are kept or put
    // back.
    const T mine{300, 450, 600};
    // One call of switchMonitor: the value passed in and the DPMS state expected afterwards
    // (enabled flag, timeouts, level).
    struct Step {
        int value;
        bool enabled;
        T timeouts;
        DpmsDisplay::Level level;
    };
    // A labelled sequence of steps that starts from a display whose DPMS is enabled or disabled.
    struct Case {
        const char* what;
        bool enabledBefore;
        QList<Step> steps;
    };
    // First case traced: DPMS starts off with 300/450/600; value 2 turns DPMS on with all-zero
    // timeouts and level Off; then -1 turns it off again, puts 300/450/600 back and leaves level
    // On. In the last case DPMS was on, so the timeouts are never touched, and 0 gives Standby
    // just as 1 does.
    const Case cases[] = {
        {"off, then on (qormonoff, then a countdown)",
         false,
         {{2, true, T{}, DpmsDisplay::Off}, {-1, false, mine, DpmsDisplay::On}}},
        {"off twice, low and on (the countdown's screen-saver tick)",
         false,
         {{2, true, T{}, DpmsDisplay::Off},
          {2, true, T{}, DpmsDisplay::Off},
          {1, true, T{}, DpmsDisplay::Standby},
          {-1, false, mine, DpmsDisplay::On},
          {-1, false, mine, DpmsDisplay::On}}},
        {"on only", false, {{-1, false, mine, DpmsDisplay::On}}},
        {"DPMS was on", true,
         {{2, true, mine, DpmsDisplay::Off}, {-1, true, mine, DpmsDisplay::On}, {0, true, mine, DpmsDisplay::Standby}}},
    };
    for (const Case& c : cases) {
        // A fresh display per case, so timeouts kept by one sequence cannot leak into the next.
        FakeDpmsDisplay d;
        d.isEnabled = c.enabledBefore;
        d.current = mine;
        int n = 0;
        for (const Step& s : c.steps) {
            // Names the case and the step number in any failure message from the checks below.
            SCOPED_TRACE(testing::Message() << c.what << ", step " << ++n);
            // An empty string from switchMonitor means the step succeeded.
            EXPECT_TRUE(switchMonitor(d, s.value).isEmpty());
            EXPECT_EQ(d.isEnabled, s.enabled);
            EXPECT_TRUE(d.current == s.timeouts) << d.current.standby << " " << d.current.off;
            EXPECT_EQ(d.level, s.level);
        }
        // Every case ends with nothing held back: each one either finished with -1, which puts the
        // settings back, or never saved any.
        EXPECT_FALSE(d.keptTimeouts.has_value()) << c.what;
    }
}

// If the timeouts change between "off" and "on" (here to 120/120/120), the -1 step keeps DPMS
// enabled with the new values and drops what it had kept, instead of restoring 300/450/600.
TEST(DpmsMonitor, SettingsChangedMeanwhileAreTheUsersAndStay) {
    FakeDpmsDisplay d;
    d.isEnabled = false;
    d.current = {300, 450, 600};
    ASSERT_TRUE(switchMonitor(d, 2).isEmpty());
    // The desktop's power settings turn DPMS on with timeouts of their own.
    d.current = {120, 120, 120};
    ASSERT_TRUE(switchMonitor(d, -1).isEmpty());
    EXPECT_TRUE(d.isEnabled);
    EXPECT_TRUE(d.current == (DpmsDisplay::Timeouts{120, 120, 120}));
    EXPECT_FALSE(d.keptTimeouts.has_value());
}

// A display without DPMS gets a message naming "(DPMS)" for both values, and switchMonitor neither
// enables DPMS nor keeps any timeouts.
TEST(DpmsMonitor, ADisplayWithoutDpmsIsToldAndLeftAlone) {
    FakeDpmsDisplay d;
    d.isCapable = false;
    for (int value : {2, -1}) {
        EXPECT_TRUE(switchMonitor(d, value).contains(QStringLiteral("(DPMS)")));
        EXPECT_FALSE(d.isEnabled);
        EXPECT_FALSE(d.keptTimeouts.has_value());
    }
}

// qorsaver and qorbinempty

TEST(Qorsaver, StartsTheScreenSaverOrReportsWhyNot) {
    {
        // First block: the fake accepts, so runScreenSaver calls it once, returns 0 and shows no
        // box.
        TestProgram t(QStringLiteral("qorsaver.exe"), QStringLiteral("Bildschirmschoner"));
        auto saver = std::make_shared<FakeScreenSaver>();
        t->services().set<ScreenSaver>(saver);
        EXPECT_EQ(actions::runScreenSaver(*t), 0);
        EXPECT_EQ(saver->calls, 1);
        EXPECT_TRUE(t.dialogs->boxes.isEmpty());
    }
    {
        TestProgram t(QStringLiteral("qorsaver.exe"), QStringLiteral("Bildschirmschoner"));
        auto saver = std::make_shared<FakeScreenSaver>();
        // A non-empty answer is the fake's failure text; it must reach the box unchanged, under
        // the program title, and the exit code must be nonzero.
        saver->answer = QStringLiteral("Der Bildschirmschoner kann nicht gestartet werden.");
        t->services().set<ScreenSaver>(saver);
        EXPECT_NE(actions::runScreenSaver(*t), 0);
        ASSERT_EQ(t.dialogs->boxes.size(), 1);
        EXPECT_EQ(t.dialogs->boxes[0].title, QStringLiteral("Bildschirmschoner"));
        EXPECT_EQ(t.dialogs->boxes[0].text, saver->answer);
    }
}

// Only Failed shows a box; NoTrash exits nonzero without one, and Emptied exits 0 without one. The
// trash is asked exactly once in every case.
TEST(Qorbinempty, OnlyARealFailureShowsABox) {
    struct Case {
        TrashResult::Kind kind;
        bool box;
        bool exitNonZero;
    };
    for (const Case c : {Case{TrashResult::Emptied, false, false}, Case{TrashResult::NoTrash, false, true},
                         Case{TrashResult::Failed, true, true}}) {
        TestProgram t(QStringLiteral("qorbinempty.exe"), QStringLiteral("Papierkorb leeren"));
        auto trash = std::make_shared<FakeTrash>();
        trash->result.kind = c.kind;
        // The message is set for every kind, so a missing box cannot come from an empty message.
        trash->result.message = QStringLiteral("Meldung");
        t->services().set<Trash>(trash);
        EXPECT_EQ(actions::runEmptyTrash(*t) != 0, c.exitNonZero);
        EXPECT_EQ(trash->calls, 1);
        EXPECT_EQ(t.dialogs->boxes.size(), c.box ? 1 : 0);
    }
}

// The real trash reads its volumes from the program's mount list: a test
// that uses it without a fake mount list ends loudly instead of emptying the
// trash folders of the machine's own volumes.
TEST(Qorbinempty, TheRealTrashTakesItsMountListFromTheProgram) {
    // The "threadsafe" style runs the death statement in a fresh run of the test binary instead of
    // a plain fork of the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Asking for the real Trash with no MountList in the services must abort with this message,
    // not fall back to the machine's mounts.
    EXPECT_DEATH(
        {
            TestProgram t(QStringLiteral("qorbinempty.exe"), QStringLiteral("Papierkorb leeren"));
            useReal<Trash>(*t);
        },
        "tiko::MountList was asked for but not put in place");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A per-user volume trash named .Trash-<uid> on the "usb" folder, with its files and info
    // folders and one item in files.
    const QString volumeTrash = dir.filePath(QStringLiteral("usb/.Trash-%1").arg(getuid()));
    ASSERT_TRUE(QDir().mkpath(volumeTrash + "/files") && QDir().mkpath(volumeTrash + "/info"));
    QFile item(volumeTrash + "/files/urlaub.jpg");
    ASSERT_TRUE(item.open(QIODevice::WriteOnly));
    item.close();
    // The home trash in the temporary folder as well: the real one stays untouched.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const bool hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    // HomeTrash follows XDG_DATA_HOME (see the HomeTrashFolder test), so the home trash is looked
    // for under the temporary folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("daten")));
    {
        TestProgram t(QStringLiteral("qorbinempty.exe"), QStringLiteral("Papierkorb leeren"));
        auto mounts = std::make_shared<FakeMountList>();
        mounts->mounts << dir.filePath("usb");
        t->services().set<MountList>(mounts);
        // The real Trash now takes the fake mount list, which names only the temporary "usb"
        // folder.
        useReal<Trash>(*t);
        EXPECT_EQ(actions::runEmptyTrash(*t), 0);
        EXPECT_TRUE(t.dialogs->boxes.isEmpty());
    }
    // Puts back the variable, or removes it if it was not set, so later tests see the environment
    // as it was.
    if (hadDataHome) qputenv("XDG_DATA_HOME", dataHome);
    else qunsetenv("XDG_DATA_HOME");
    // The item on the fake list's volume must be gone, proving the real Trash used that list.
    EXPECT_FALSE(QFileInfo::exists(volumeTrash + "/files/urlaub.jpg")) << "the fake list's volume was emptied";
}

}  // namespace
