// The real action programs, run as processes against a private D-Bus bus with
// the logind mock. The bus address is set for every run; no run can reach the
// machine's own logind.
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "busguard.h"

using namespace tiko::test;

namespace {

// Runs the built action programs as separate processes against a private bus and checks which
// logind, session-manager and screen-saver requests each one makes, together with its exit code,
// stderr and duration. A test sets up a MockBus, a PrivateHome whose environment points the run at
// that bus, and any mocked methods or PATH scripts; it then calls runProgram and reads the bus's
// call log or the methods recorded per object. This pattern and the helpers below reduce a log to
// the calls that change machine or session state, so queries such as Inhibit or GetActive never
// count. The pattern is anchored at a line's start and ends in \b, so "LockSession" matches
// through its own alternative while a name that merely begins with "Lock", such as "Locked",
// matches none.
const QRegularExpression kStateChanging(
    QStringLiteral("^(PowerOff|Reboot|Suspend|Hibernate|HybridSleep|SuspendThenHibernate|Terminate|Lock|KillSession|"
                   "TerminateSession|TerminateUser|LockSession|LockSessions|SetActive)\\b"));

// The state-changing calls of a mock's log; a refused call logs a second
// line, "... raised: ...", which is not a call of its own.
QStringList stateChanges(const QString& log) {
    // The log's lines are filtered by the pattern, so "PowerOff False" stays while a line such as
    // "Inhibit shutdown ..." is dropped.
    QStringList out = logLines(log).filter(kStateChanging);
    // A refused Terminate leaves its call line and a second line starting "Terminate raised: ...",
    // which passes the filter too; removing it leaves the refused call counted once.
    out.removeIf([](const QString& l) { return l.contains(QStringLiteral(" raised: ")); });
    return out;
}

// What a run added to a mock's log.
QStringList newStateChanges(const MockBus& bus, const QString& before) {
    // Keeps only the text appended after the snapshot, assuming the log only grows at its end:
    // with a 200-character log before the run, mid(200) is exactly that run's part. This is needed
    // wherever one bus serves several runs.
    return stateChanges(bus.calls().mid(before.size()));
}

// --- the logind programs --------------------------------------------------

// A screen locker that answers logind's lock signal: the session's Lock sets
// its LockedHint, as a desktop's locker does once the screen is locked.
bool lockerListens(QDBusConnection& c, const QString& session) {
    // Redefines Lock on the given session object so that calling it sets LockedHint true; the
    // result is addMockMethod's, which the suite setup ignores and the m1 test asserts.
    return addMockMethod(c, kLogin1, session, QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Lock"),
                         QString(), QString(),
                         QStringLiteral("self.UpdateProperties('', {'LockedHint': dbus.Boolean(True)})"));
}

struct PowerCase {
    // One parameter: the program to run and the single state-changing log line it must leave, e.g.
    // "PowerOff True" for the forced shutdown.
    const char* program;
    const char* expected;
};

// All seven parameters share one bus and one session "e2e" with a locker, so the service starts
// once per suite; for that reason the test compares only the log grown during its own run.
class PowerPrograms : public ::testing::TestWithParam<PowerCase> {
protected:
    static void SetUpTestSuite() {
        bus = new MockBus;
        // If the bus did not start, nothing is registered and session stays empty; the test then
        // stops at its own ASSERT instead of failing here.
        if (!bus->ok()) return;
        QDBusConnection c = connectTo(*bus);
        session = addSession(c, QStringLiteral("e2e"));
        lockerListens(c, session);
    }
    static void TearDownTestSuite() {
        // Freed once after the last parameter; the pointer is reset so the ASSERT in the test
        // would catch any later use.
        delete bus;
        bus = nullptr;
    }
    static MockBus* bus;
    static QString session;
};
MockBus* PowerPrograms::bus = nullptr;
QString PowerPrograms::session;

TEST_P(PowerPrograms, CallsTheirOneLogindMethod) {
    ASSERT_TRUE(bus && bus->ok());
    PrivateHome home;
    QProcessEnvironment env = home.environment(*bus);
    // "e2e" matches the session added in SetUpTestSuite, the one whose Lock sets LockedHint for
    // sperren.
    env.insert(QStringLiteral("XDG_SESSION_ID"), QStringLiteral("e2e"));
    // Snapshot of the shared log, so the earlier parameters' calls are not counted again.
    const QString before = bus->calls();
    const Outcome r = runProgram(QString::fromLatin1(GetParam().program), env);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Exactly one state-changing line per program; the normal programs pass false and the forced
    // ones true, e.g. qorrebootforce leaves "Reboot True".
    EXPECT_EQ(newStateChanges(*bus, before), QStringList{QString::fromLatin1(GetParam().expected)});
}

// The generator turns each program into the test's name, so a failure reads e.g.
// Programs/PowerPrograms.CallsTheirOneLogindMethod/standby.
INSTANTIATE_TEST_SUITE_P(Programs, PowerPrograms,
                         ::testing::Values(PowerCase{"herunterfahren", "PowerOff False"},
                                           PowerCase{"qorshutforce", "PowerOff True"},
                                           PowerCase{"neustarten", "Reboot False"},
                                           PowerCase{"qorrebootforce", "Reboot True"},
                                           PowerCase{"ruhezustand", "Hibernate False"},
                                           PowerCase{"standby", "Suspend False"},
                                           PowerCase{"sperren", "Lock"}),
                         [](const auto& info) { return std::string(info.param.program); });

TEST(PowerProgramsE2E, SperrenLocksTheCallersSessionOnly) {
    MockBus bus;
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    QDBusConnection c = connectTo(bus);
    const QString mine = addSession(c, QStringLiteral("m1"));
    // A second session exists so that a lock sent to every session, or to the wrong one, would
    // show up on its object.
    const QString other = addSession(c, QStringLiteral("m2"));
    ASSERT_TRUE(lockerListens(c, mine));
    QProcessEnvironment env = home.environment(bus);
    env.insert(QStringLiteral("XDG_SESSION_ID"), QStringLiteral("m1"));
    const Outcome r = runProgram(QStringLiteral("sperren"), env);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Calls are recorded per object path, so Lock on m1 is seen apart from m2, which must have
    // received no call at all.
    EXPECT_EQ(methodsCalledOn(c, kLogin1, mine), QStringList{QStringLiteral("Lock")});
    EXPECT_TRUE(methodsCalledOn(c, kLogin1, other).isEmpty());
}

TEST(PowerProgramsE2E, ABlockingApplicationHoldsUpTheNormalShutDownButNotTheForcedOne) {
    MockBus bus;
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    QDBusConnection c = connectTo(bus);
    // Takes a blocking shutdown inhibitor the way an application does, with who "Brenner" and why
    // "Brennt eine DVD"; the reply's first argument is the file descriptor that holds it.
    const QDBusMessage held = callOn(c, kLogin1, kLogin1Path, QStringLiteral("org.freedesktop.login1.Manager"),
                                     QStringLiteral("Inhibit"),
                                     {QStringLiteral("shutdown"), QStringLiteral("Brenner"),
                                      QStringLiteral("Brennt eine DVD"), QStringLiteral("block")});
    // fd stays in scope to the end of the test, so both runs below happen while the block is held.
    const QDBusUnixFileDescriptor fd = held.arguments().value(0).value<QDBusUnixFileDescriptor>();
    ASSERT_TRUE(fd.isValid());

    const Outcome normal = runProgram(QStringLiteral("herunterfahren"), home.environment(bus));
    ASSERT_TRUE(normal.finished);
    // The normal shutdown must fail and name the blocker as "who (why)", and no state-changing
    // call may reach the log; Inhibit itself does not match the pattern.
    EXPECT_NE(normal.exitCode, 0);
    EXPECT_TRUE(normal.err.contains(QStringLiteral("Herunterfahren ist nicht möglich."))) << normal.err.toStdString();
    EXPECT_TRUE(normal.err.contains(QStringLiteral("Brenner (Brennt eine DVD)"))) << normal.err.toStdString();
    EXPECT_TRUE(stateChanges(bus.calls()).isEmpty());

    // The forced shutdown goes through the same block; since the normal run left nothing, the
    // whole log holds just this one line.
    const Outcome forced = runProgram(QStringLiteral("qorshutforce"), home.environment(bus));
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_EQ(stateChanges(bus.calls()), QStringList{QStringLiteral("PowerOff True")});
}

TEST(PowerProgramsE2E, WorksWithoutAnyDisplayAsAScheduledTaskWouldRunIt) {
    MockBus bus;
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    QProcessEnvironment env = home.environment(bus);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));  // no platform named and no display to find
    const Outcome r = runProgram(QStringLiteral("ruhezustand"), env);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Not even a Qt warning about the missing platform may reach stderr.
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_EQ(stateChanges(bus.calls()), QStringList{QStringLiteral("Hibernate False")});
}

TEST(PowerProgramsE2E, WithoutLogindEachSaysSoAndExitsNonZero) {
    // Built with false; every program run on it must report logind as unreachable.
    MockBus bus(false);
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    // The five programs share one home, and the bus takes no calls that later runs could trip
    // over.
    for (const char* program : {"herunterfahren", "qorrebootforce", "ruhezustand", "standby", "sperren"}) {
        const Outcome r = runProgram(QString::fromLatin1(program), home.environment(bus));
        ASSERT_TRUE(r.finished) << program;
        EXPECT_EQ(r.status, QProcess::NormalExit) << program;
        EXPECT_NE(r.exitCode, 0) << program;
        EXPECT_TRUE(r.err.contains(QStringLiteral("systemd-logind) ist nicht erreichbar"))) << r.err.toStdString();
        // The absence must be noticed quickly, so a run that took 12000 ms fails even if its
        // message is right.
        EXPECT_LT(r.ms, 10000) << program;
    }
}

TEST(PowerProgramsE2E, ARefusalIsReportedWithTheReason) {
    MockBus bus;
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    QDBusConnection c = connectTo(bus);
    // Suspend, with in-signature "b", now raises a D-Bus error; standby must print its own line
    // and pass on the error's message.
    ASSERT_TRUE(addMockMethod(c, kLogin1, kLogin1Path, QStringLiteral("org.freedesktop.login1.Manager"),
                              QStringLiteral("Suspend"), QStringLiteral("b"), QString(),
                              QStringLiteral("raise dbus.exceptions.DBusException('Sleep verb not supported', "
                                             "name='org.freedesktop.login1.SleepVerbNotSupported')")));
    const Outcome r = runProgram(QStringLiteral("standby"), home.environment(bus));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Standby ist nicht möglich."))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Sleep verb not supported"))) << r.err.toStdString();
}

TEST(PowerProgramsE2E, ASilentLogindIsGivenUpOnWithinSeconds) {
    MockBus bus;
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    QDBusConnection c = connectTo(bus);
    // Reboot sleeps 15 s before answering, longer than the run's 14 s limit below.
    ASSERT_TRUE(addMockMethod(c, kLogin1, kLogin1Path, QStringLiteral("org.freedesktop.login1.Manager"),
                              QStringLiteral("Reboot"), QStringLiteral("b"), QString(),
                              QStringLiteral("import time; time.sleep(15)")));
    // The normal request asks for no password, so it keeps the short limit.
    const Outcome r = runProgram(QStringLiteral("neustarten"), home.environment(bus), {}, 14000);
    // A program that waited for the answer would be cut off at 14 s and not count as finished;
    // finishing under 10 s shows it gave up by itself.
    ASSERT_TRUE(r.finished) << "the program hung";
    EXPECT_LT(r.ms, 10000);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("antwortet nicht"))) << r.err.toStdString();
}

TEST(PowerProgramsE2E, AForcedRequestWaitsWhileLogindAsksForThePassword) {
    MockBus bus;
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    QDBusConnection c = connectTo(bus);
    // logind answers an interactive request once the password has been typed.
    ASSERT_TRUE(addMockMethod(c, kLogin1, kLogin1Path, QStringLiteral("org.freedesktop.login1.Manager"),
                              QStringLiteral("PowerOff"), QStringLiteral("b"), QString(),
                              QStringLiteral("import time; time.sleep(6)")));
    // Given 30 s, well past the 6 s answer; at least 5500 ms proves the forced request waited it
    // out instead of stopping at the limit the normal requests keep, and an empty stderr shows the
    // wait was not reported as a failure.
    const Outcome r = runProgram(QStringLiteral("qorshutforce"), home.environment(bus), {}, 30000);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_GE(r.ms, 5500);
    EXPECT_EQ(stateChanges(bus.calls()), QStringList{QStringLiteral("PowerOff True")});
}

// --- the desktops' session managers -------------------------------------------

struct DesktopCase {
    // One desktop's session manager: bus name, object path and interface of the service the test
    // starts, plus the methods it offers.
    const char* desktop;
    const char* service;
    const char* path;
    const char* iface;
    // Each entry goes to startMockService; Ksmserver offers only logout, so all three programs
    // call it and differ only in arguments.
    QList<MockMethod> methods;
    QStringList logged;  // what abmelden, herunterfahren and neustarten ask, in that order
    bool answers = true;  // false: its requests are only sent, no answer awaited
};

// Holds only the parameters; each test starts its own bus, so the logs of two desktops never mix.
class SessionManagers : public ::testing::TestWithParam<DesktopCase> {};

TEST_P(SessionManagers, NormalSessionEndsGoToTheSessionManagerAndNotToLogind) {
    const DesktopCase& d = GetParam();
    MockBus bus;
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    QDBusConnection c = connectTo(bus);
    const QString session = addSession(c, QStringLiteral("d1"));
    // The session manager is running before any program starts, so the programs find it on the
    // bus.
    ASSERT_TRUE(startMockService(bus, c, QString::fromLatin1(d.service), QString::fromLatin1(d.path),
                                 QString::fromLatin1(d.iface), d.methods));
    QProcessEnvironment env = home.environment(bus);
    env.insert(QStringLiteral("XDG_SESSION_ID"), QStringLiteral("d1"));
    // All three programs run against the same service and log, and each must succeed silently.
    for (const char* program : {"abmelden", "herunterfahren", "neustarten"}) {
        const Outcome r = runProgram(QString::fromLatin1(program), env);
        ASSERT_TRUE(r.finished) << program;
        EXPECT_EQ(r.exitCode, 0) << program << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << program << ": " << r.err.toStdString();
    }
    const QStringList lines = logLines(bus.calls());
    // A count of exactly one proves both that the request was made and that no program sent it
    // twice, e.g. Xfce's "Shutdown True" appears once.
    for (const QString& expected : d.logged)
        EXPECT_EQ(lines.count(expected), 1) << expected.toStdString() << "\n" << bus.calls().toStdString();
    // Logind's manager must see neither PowerOff nor Reboot and the session object no call at all,
    // so a program that also asked logind fails here.
    const QStringList manager = methodsCalledOn(c, kLogin1, kLogin1Path);
    EXPECT_FALSE(manager.contains(QStringLiteral("PowerOff")) || manager.contains(QStringLiteral("Reboot")))
        << manager.join(u' ').toStdString();
    EXPECT_TRUE(methodsCalledOn(c, kLogin1, session).isEmpty());
}

TEST_P(SessionManagers, ARefusalIsFinalAndLogindIsNotAsked) {
    const DesktopCase& d = GetParam();
    MockBus bus;
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    QDBusConnection c = connectTo(bus);
    const QString session = addSession(c, QStringLiteral("d2"));
    // As gnome-session answers while its own log-out dialog is open.
    QList<MockMethod> refusing = d.methods;
    // Every method of this desktop now raises the same error, so every request is refused.
    for (MockMethod& m : refusing)
        m.code = QStringLiteral("raise dbus.exceptions.DBusException('A logout is already in progress', "
                                "name='org.example.Session.AlreadyEnding')");
    ASSERT_TRUE(startMockService(bus, c, QString::fromLatin1(d.service), QString::fromLatin1(d.path),
                                 QString::fromLatin1(d.iface), refusing));
    QProcessEnvironment env = home.environment(bus);
    env.insert(QStringLiteral("XDG_SESSION_ID"), QStringLiteral("d2"));
    struct Run {
        const char* program;
        // The prefix each program's error line starts with, followed by ": ".
        const char* title;
    };
    for (const Run& p : {Run{"abmelden", "Abmelden"}, Run{"herunterfahren", "Herunterfahren"},
                         Run{"neustarten", "Neustarten"}}) {
        const Outcome r = runProgram(QString::fromLatin1(p.program), env);
        ASSERT_TRUE(r.finished) << p.program;
        EXPECT_EQ(r.status, QProcess::NormalExit) << p.program;
        // A desktop whose requests are only sent never sees the refusal, so its programs succeed
        // and the error checks are skipped.
        if (!d.answers) {
            EXPECT_EQ(r.exitCode, 0) << p.program << ": " << r.err.toStdString();
            continue;
        }
        EXPECT_NE(r.exitCode, 0) << p.program;
        EXPECT_TRUE(r.err.startsWith(QString::fromLatin1(p.title) + QStringLiteral(": ")) &&
                    r.err.contains(QStringLiteral("hat die Anfrage abgelehnt: A logout is already in progress")))
            << p.program << ": " << r.err.toStdString();
        // Exactly one newline: the refusal is reported as a single line with nothing printed after
        // it.
        EXPECT_EQ(r.err.count(u'\n'), 1) << p.program << ": " << r.err.toStdString();
    }
    const QStringList lines = logLines(bus.calls());
    // Even when refused, each request must have been made exactly once.
    for (const QString& expected : d.logged)
        EXPECT_EQ(lines.count(expected), 1) << expected.toStdString() << "\n" << bus.calls().toStdString();
    // A refusal is final: neither the manager's PowerOff, Reboot or TerminateSession nor the
    // session's Terminate may appear.
    const QStringList manager = methodsCalledOn(c, kLogin1, kLogin1Path);
    EXPECT_FALSE(manager.contains(QStringLiteral("PowerOff")) || manager.contains(QStringLiteral("Reboot")) ||
                 manager.contains(QStringLiteral("TerminateSession")))
        << manager.join(u' ').toStdString();
    EXPECT_FALSE(methodsCalledOn(c, kLogin1, session).contains(QStringLiteral("Terminate")));
}

// Lxqt is the only case with answers false; Ksmserver's three logout lines are listed in the order
// abmelden, herunterfahren, neustarten. The desktop's name becomes the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Desktops, SessionManagers,
    ::testing::Values(
        DesktopCase{"Gnome", "org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager",
                    {{"Logout", "u", ""}, {"Shutdown", "", ""}, {"Reboot", "", ""}},
                    {"Logout 1", "Shutdown", "Reboot"}},
        DesktopCase{"Plasma", "org.kde.Shutdown", "/Shutdown", "org.kde.Shutdown",
                    {{"logout", "", ""}, {"logoutAndShutdown", "", ""}, {"logoutAndReboot", "", ""}},
                    {"logout", "logoutAndShutdown", "logoutAndReboot"}},
        DesktopCase{"Ksmserver", "org.kde.ksmserver", "/KSMServer", "org.kde.KSMServerInterface",
                    {{"logout", "iii", ""}},
                    {"logout 0 0 -1", "logout 0 2 -1", "logout 0 1 -1"}},
        DesktopCase{"Xfce", "org.xfce.SessionManager", "/org/xfce/SessionManager", "org.xfce.Session.Manager",
                    {{"Logout", "bb", ""}, {"Shutdown", "b", ""}, {"Restart", "b", ""}},
                    {"Logout False True", "Shutdown True", "Restart True"}},
        DesktopCase{"Lxqt", "org.lxqt.session", "/LXQtSession", "org.lxqt.session",
                    {{"logout", "", ""}, {"powerOff", "", ""}, {"reboot", "", ""}},
                    {"logout", "powerOff", "reboot"}, false}),
    [](const auto& info) { return std::string(info.param.desktop); });

// --- sperren ------------------------------------------------------------------------

// A program folder of stand-ins for the desktop's commands, which fail.
QProcessEnvironment withFailingCommands(QProcessEnvironment env, const QTemporaryDir& stubs) {
    // Writes a script named xdg-screensaver that exits 1 into the given folder.
    for (const char* name : {"xdg-screensaver"})
        writeScript(stubs.filePath(QString::fromLatin1(name)), QStringLiteral("exit 1\n"));
    // The folder comes first in PATH, so the program finds this script before any installed
    // command of the same name.
    env.insert(QStringLiteral("PATH"), stubs.path() + u':' + env.value(QStringLiteral("PATH")));
    return env;
}

TEST(SperrenE2E, WhenNothingLocksItSaysSoAndExitsNonZero) {
    MockBus bus;
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    QTemporaryDir stubs;
    QDBusConnection c = connectTo(bus);
    // logind passes the lock on, but no locker listens: LockedHint stays false.
    const QString session = addSession(c, QStringLiteral("l1"));
    // No ScreenSaver service is started and xdg-screensaver fails, so sperren has nothing that
    // locks.
    QProcessEnvironment env = withFailingCommands(home.environment(bus), stubs);
    env.insert(QStringLiteral("XDG_SESSION_ID"), QStringLiteral("l1"));
    const Outcome r = runProgram(QStringLiteral("sperren"), env, {}, 30000);
    ASSERT_TRUE(r.finished);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("Sperren: Der Computer konnte nicht gesperrt werden.")))
        << r.err.toStdString();
    // After trimming, no newline may remain: the report is one line.
    EXPECT_EQ(r.err.trimmed().count(u'\n'), 0) << r.err.toStdString();
    // The session was still asked to Lock, exactly once.
    EXPECT_EQ(methodsCalledOn(c, kLogin1, session), QStringList{QStringLiteral("Lock")});
}

TEST(SperrenE2E, WhenNoLockerListensTheScreenSaverServiceLocks) {
    MockBus bus;
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    QTemporaryDir stubs;
    QDBusConnection c = connectTo(bus);
    // A session without a locker: its Lock answers but never sets LockedHint.
    addSession(c, QStringLiteral("l2"));
    const QString saver = QStringLiteral("org.freedesktop.ScreenSaver");
    const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");
    // The service offers only Lock, with empty code.
    ASSERT_TRUE(startMockService(bus, c, saver, path, saver, {{QStringLiteral("Lock"), QString(), QString()}}));
    QProcessEnvironment env = withFailingCommands(home.environment(bus), stubs);
    env.insert(QStringLiteral("XDG_SESSION_ID"), QStringLiteral("l2"));
    const Outcome r = runProgram(QStringLiteral("sperren"), env, {}, 30000);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_TRUE(methodsCalledOn(c, saver, path).contains(QStringLiteral("Lock")));
}

// A screen saver that is merely active is no lock: sperren goes on to the
// service's Lock, and reports success only where that Lock succeeds.
TEST(SperrenE2E, AnActiveScreenSaverThatNeverLocksIsNoSuccess) {
    struct Case {
        const char* what;
        bool withLock;
        int exitCode;
        const char* says;  // in the one line; empty: nothing
    };
    const QString saver = QStringLiteral("org.freedesktop.ScreenSaver");
    const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");
    // Each case gets a fresh bus, home and stub folder, so no case sees another's log or service.
    for (const Case& c :
         {Case{"with Lock", true, 0, ""},
          Case{"without Lock", false, 1, "Der Bildschirmschoner-Dienst kann den Bildschirm nicht sperren."}}) {
        MockBus bus;
        ASSERT_TRUE(bus.ok());
        PrivateHome home;
        QTemporaryDir stubs;
        // Named c2 because c is the case of the loop.
        QDBusConnection c2 = connectTo(bus);
        addSession(c2, QStringLiteral("l3"));
        QList<MockMethod> methods = {{QStringLiteral("GetActive"), QString(), QString()}};
        if (c.withLock) methods << MockMethod{QStringLiteral("Lock"), QString(), QString()};
        ASSERT_TRUE(startMockService(bus, c2, saver, path, saver, methods));
        // GetActive, first registered with the service, is then redefined with out-signature "b"
        // and returns True, so the saver reports itself active.
        ASSERT_TRUE(addMockMethod(c2, saver, path, saver, QStringLiteral("GetActive"), QString(), QStringLiteral("b"),
                                  QStringLiteral("ret = True")));
        QProcessEnvironment env = withFailingCommands(home.environment(bus), stubs);
        env.insert(QStringLiteral("XDG_SESSION_ID"), QStringLiteral("l3"));
        const Outcome r = runProgram(QStringLiteral("sperren"), env, {}, 30000);
        ASSERT_TRUE(r.finished) << c.what;
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << ": " << r.err.toStdString();
        // Without Lock the service's answer in the line shows it was asked.
        if (c.withLock) { EXPECT_TRUE(methodsCalledOn(c2, saver, path).contains(QStringLiteral("Lock"))); }
        // An empty says means stderr must stay empty; testing the first character is how the empty
        // C string is told apart.
        if (*c.says)
            EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << c.what << ": " << r.err.toStdString();
        else
            EXPECT_TRUE(r.err.isEmpty()) << c.what << ": " << r.err.toStdString();
    }
}

// xscreensaver locks on logind's request, but sets no LockedHint and offers
// no ScreenSaver.Lock: its own lock state confirms the lock.
TEST(SperrenE2E, XScreenSaversLockIsASuccess) {
    Xvfb x;
    // Skips rather than fails where the virtual display or the saver can't be started; problem()
    // holds the reason printed.
    if (!x.ok()) GTEST_SKIP() << "Xvfb not available";
    XScreenSaver saver(x, true);
    if (!saver.problem().isEmpty()) GTEST_SKIP() << saver.problem().toStdString();
    MockBus bus;
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    QTemporaryDir stubs;
    QDBusConnection c = connectTo(bus);
    const QString session = addSession(c, QStringLiteral("x1"));
    // logind passes the request on to xscreensaver's helper, which locks.
    ASSERT_TRUE(addMockMethod(c, kLogin1, session, QStringLiteral("org.freedesktop.login1.Session"),
                              QStringLiteral("Lock"), QString(), QString(),
                              QStringLiteral("import subprocess; subprocess.Popen(['xscreensaver-command', "
                                             "'-display', '%1', '-lock'])")
                                  .arg(x.display())));
    const QString ran = stubs.filePath(QStringLiteral("ran"));
    // This xdg-screensaver writes its arguments to ran and exits 4; the file exists afterwards
    // only if sperren ran it.
    ASSERT_TRUE(writeScript(stubs.filePath(QStringLiteral("xdg-screensaver")),
                            QStringLiteral("echo \"$@\" > '%1'\nexit 4\n").arg(ran)));
    QProcessEnvironment env = home.environment(bus);
    // The stub folder is put in front of PATH by hand, since here the script records its call
    // instead of only failing.
    env.insert(QStringLiteral("PATH"), stubs.path() + u':' + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("XDG_SESSION_ID"), QStringLiteral("x1"));
    x.apply(env);
    const Outcome r = runProgram(QStringLiteral("sperren"), env, {}, 30000);
    ASSERT_TRUE(r.finished) << "sperren waits for something";
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    // The saver's own state, read afterwards, confirms the lock.
    EXPECT_EQ(saver.state(), QStringLiteral("locked"));
    EXPECT_FALSE(QFileInfo::exists(ran)) << "xdg-screensaver was asked as well";
}

// --- without a display -------------------------------------------------------------

TEST(NoDisplayE2E, NoQtChatterOnlyOneLineOfTheirOwnOnFailure) {
    MockBus withLogind;
    MockBus withoutLogind(false);
    // Two buses, one with logind and one without, so each case picks the one it needs.
    ASSERT_TRUE(withLogind.ok() && withoutLogind.ok());
    PrivateHome home;
    struct Case {
        const char* program;
        const char* display;  // empty: none named
        bool logind;
        const char* failure;  // the line's start; empty: succeeds silently
        bool runtimeDir = true;  // cron gives none
        const char* platform = "";  // QT_QPA_PLATFORM; empty: none named
    };
    // A success case must print nothing; a failure case names the line's prefix, and the last four
    // also name a platform.
    for (const Case& c : {Case{"ruhezustand", "", true, ""}, Case{"ruhezustand", ":9999", true, ""},
                          Case{"herunterfahren", "", false, "Herunterfahren: "},
                          Case{"qorshutforce", ":9999", false, "Herunterfahren Erzwingen: "},
                          Case{"qorsaver", "", false, "Bildschirmschoner: "},
                          Case{"qorsaver", ":9999", false, "Bildschirmschoner: "},
                          Case{"qormonoff", "", false, "qormonoff: "},
                          Case{"qorbinempty", ":9999", false, "Papierkorb leeren: ", false},
                          // A platform named for the user manager outlives the display.
                          Case{"herunterfahren", "", false, "Herunterfahren: ", true, "xcb"},
                          Case{"qorsaver", ":9999", false, "Bildschirmschoner: ", true, "xcb"},
                          Case{"qormonoff", "", false, "qormonoff: ", true, "wayland"},
                          Case{"qorbinempty", "", false, "Papierkorb leeren: ", false, "xcb"}}) {
        QProcessEnvironment env = home.environment(c.logind ? withLogind : withoutLogind);
        // Removed first so that only the case's own platform reaches the program; the home's
        // environment can name one, as the hibernate test shows.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (*c.platform) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(c.platform));
        if (*c.display) env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
        // Cases with runtimeDir false run without XDG_RUNTIME_DIR.
        if (!c.runtimeDir) env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        const Outcome r = runProgram(QString::fromLatin1(c.program), env, {}, 20000);
        ASSERT_TRUE(r.finished) << c.program;
        EXPECT_EQ(r.status, QProcess::NormalExit) << c.program;
        // An empty failure prefix means the run must succeed silently.
        if (!*c.failure) {
            EXPECT_EQ(r.exitCode, 0) << c.program;
            EXPECT_TRUE(r.err.isEmpty()) << c.program << " " << c.display << ": " << r.err.toStdString();
        } else {
            EXPECT_NE(r.exitCode, 0) << c.program;
            EXPECT_TRUE(r.err.startsWith(QString::fromLatin1(c.failure))) << c.program << ": " << r.err.toStdString();
            // Ends in a newline and holds exactly one, so "Herunterfahren: ...\n" passes while any
            // extra warning line would make two.
            EXPECT_TRUE(r.err.endsWith(u'\n'));
            EXPECT_EQ(r.err.count(u'\n'), 1) << c.program << " " << c.display << ": " << r.err.toStdString();
        }
    }
}

TEST(NoDisplayE2E, AQtPlatformNamedWithoutItsDisplayStillActs) {
    MockBus bus;
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    QDBusConnection c = connectTo(bus);
    const QString session = addSession(c, QStringLiteral("n1"));
    struct Case {
        const char* program;
        const char* platform;
        const char* expected;
    };
    // The four runs share one bus and session, so each one's own calls are taken from its snapshot
    // below.
    for (const Case& k : {Case{"abmelden", "xcb", "Terminate"}, Case{"herunterfahren", "xcb", "PowerOff False"},
                          Case{"qorrebootforce", "xcb", "Reboot True"}, Case{"standby", "wayland", "Suspend False"}}) {
        // As a scheduled task after log-out: no display, the desktop's platform still named.
        QProcessEnvironment env = home.environment(bus);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(k.platform));
        env.insert(QStringLiteral("XDG_SESSION_ID"), QStringLiteral("n1"));
        const QString before = bus.calls();
        const Outcome r = runProgram(QString::fromLatin1(k.program), env);
        ASSERT_TRUE(r.finished) << k.program;
        EXPECT_EQ(r.status, QProcess::NormalExit) << k.program;
        EXPECT_EQ(r.exitCode, 0) << k.program << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << k.program << ": " << r.err.toStdString();
        EXPECT_EQ(newStateChanges(bus, before), QStringList{QString::fromLatin1(k.expected)}) << k.program;
    }
    // Over all four runs only abmelden touched the session, with a single Terminate.
    EXPECT_EQ(methodsCalledOn(c, kLogin1, session), QStringList{QStringLiteral("Terminate")});
}

// --- abmelden ---------------------------------------------------------------

TEST(AbmeldenE2E, TerminatesTheCallersSessionAndIsGone) {
    MockBus bus;
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    QDBusConnection c = connectTo(bus);
    const QString mine = addSession(c, QStringLiteral("a1"));
    const QString other = addSession(c, QStringLiteral("a2"));
    QProcessEnvironment env = home.environment(bus);
    env.insert(QStringLiteral("XDG_SESSION_ID"), QStringLiteral("a1"));
    // Any command line behaves the same.
    const Outcome r = runProgram(QStringLiteral("abmelden"), env, {QStringLiteral("/irgendwas"), QStringLiteral("1")});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Terminate reached only the caller's session object, and it was the only state-changing call
    // in the whole log.
    EXPECT_EQ(methodsCalledOn(c, kLogin1, mine), QStringList{QStringLiteral("Terminate")});
    EXPECT_TRUE(methodsCalledOn(c, kLogin1, other).isEmpty());
    EXPECT_EQ(stateChanges(bus.calls()), QStringList{QStringLiteral("Terminate")});
}

TEST(AbmeldenE2E, ARefusedLogOffEndsWithoutAnyWindowEvenWithADisplay) {
    Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb not available";
    MockBus bus;
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    QDBusConnection c = connectTo(bus);
    const QString mine = addSession(c, QStringLiteral("r1"));
    // Terminate on this session raises AccessDenied.
    ASSERT_TRUE(addMockMethod(c, kLogin1, mine, QStringLiteral("org.freedesktop.login1.Session"),
                              QStringLiteral("Terminate"), QString(), QString(),
                              QStringLiteral("raise dbus.exceptions.DBusException('Access denied', "
                                             "name='org.freedesktop.DBus.Error.AccessDenied')")));
    QProcessEnvironment env = home.environment(bus);
    env.insert(QStringLiteral("XDG_SESSION_ID"), QStringLiteral("r1"));
    x.apply(env);
    // A message box would keep the process alive; it must end by itself.
    const Outcome r = runProgram(QStringLiteral("abmelden"), env, {}, 10000);
    ASSERT_TRUE(r.finished) << "abmelden did not end by itself";
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_NE(r.exitCode, 0);
    // The refused Terminate and its "raised" line are both logged; stateChanges drops the latter,
    // leaving the one call.
    EXPECT_EQ(stateChanges(bus.calls()), QStringList{QStringLiteral("Terminate")});
}

TEST(AbmeldenE2E, WithoutLogindItEndsQuietlyAndNonZero) {
    MockBus bus(false);
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    const Outcome r = runProgram(QStringLiteral("abmelden"), home.environment(bus));
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_NE(r.exitCode, 0);
    // Ends within 10 s, the same bound as for the other programs without logind.
    EXPECT_LT(r.ms, 10000);
}

// --- a failure box on a real display -----------------------------------------

TEST(FailureBoxE2E, AppearsUnderTheProgramTitleAndTheProgramEndsAfterOk) {
    Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb not available";
    MockBus bus(false);
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    QProcessEnvironment env = home.environment(bus);
    x.apply(env);
    // ProgramRun starts the program without waiting, unlike runProgram, so the test can look for
    // its window while the process lives.
    ProgramRun p(env);
    ASSERT_TRUE(p.start(QStringLiteral("ruhezustand"))) << p.error().toStdString();
    // The pattern matches the whole title; the search waits up to 15 s for the box to appear.
    const QString box = x.findWindow(QStringLiteral("^Ruhezustand$"), 15000);
    ASSERT_FALSE(box.isEmpty()) << "no message box titled Ruhezustand";
    EXPECT_EQ(p.process().state(), QProcess::Running);  // waiting for the user
    // Return presses the box's default button; only then may the process end.
    x.pressKey(box, QStringLiteral("Return"));
    const Outcome r = p.wait(10000);
    ASSERT_TRUE(r.finished);
    EXPECT_NE(r.exitCode, 0);
    // The same text was also written to stderr.
    EXPECT_TRUE(r.err.contains(QStringLiteral("Ruhezustand ist nicht möglich."))) << r.err.toStdString();
}

// --- qormonoff ----------------------------------------------------------------

TEST(QormonoffE2E, WithoutADisplayItSaysSoAndEndsWithoutCrashing) {
    MockBus bus(false);
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    const Outcome r = runProgram(QStringLiteral("qormonoff"), home.environment(bus));
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_NE(r.exitCode, 0);
    // Without a display the message must be on stderr and the process must end normally, not by a
    // crash.
    EXPECT_TRUE(r.err.contains(QStringLiteral("qormonoff: Der Bildschirm kann nicht geschaltet werden")))
        << r.err.toStdString();
}

TEST(QormonoffE2E, ADisplayWithoutPowerControlGetsOneLineAndNoWindow) {
    // "-extension DPMS" starts the X server with that extension disabled, so the display has no
    // power control.
    Xvfb x({QStringLiteral("-extension"), QStringLiteral("DPMS")});
    if (!x.ok()) GTEST_SKIP() << "Xvfb not available";
    MockBus bus(false);
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    QProcessEnvironment env = home.environment(bus);
    x.apply(env);
    const Outcome r = runProgram(QStringLiteral("qormonoff"), env, {}, 15000);
    ASSERT_TRUE(r.finished) << "qormonoff waits for something";
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("qormonoff: Der Bildschirm kann nicht geschaltet werden")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("(DPMS)"))) << r.err.toStdString();
    EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    // Nothing of it is left on the display.
    EXPECT_TRUE(x.xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral(".")}).trimmed().isEmpty());
}

// --- qorsaver -------------------------------------------------------------------

TEST(QorsaverE2E, AsksTheScreenSaverServiceOnTheSessionBus) {
    MockBus bus(false);
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    const QString saver = QStringLiteral("org.freedesktop.ScreenSaver");
    const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");
    // Starts a ScreenSaver service on the session bus of this bus, which has no logind.
    ASSERT_TRUE(bus.startTemplate(QString(), {QStringLiteral("--session"), saver, path, saver}));
    QDBusConnection c = connectTo(bus);
    // The service comes up on its own, so the test waits up to 15 s for its name before adding a
    // method to it.
    ASSERT_TRUE(waitFor([&] { return c.interface()->isServiceRegistered(saver).value(); }, 15000));
    // SetActive takes and returns a boolean, here always True, so qorsaver sees success.
    ASSERT_TRUE(addMockMethod(c, saver, path, saver, QStringLiteral("SetActive"), QStringLiteral("b"),
                              QStringLiteral("b"), QStringLiteral("ret = True")));
    const Outcome r = runProgram(QStringLiteral("qorsaver"), home.environment(bus));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The program's one state-changing call is the request to activate.
    EXPECT_EQ(stateChanges(bus.calls()), QStringList{QStringLiteral("SetActive True")});
}

TEST(QorsaverE2E, WithoutTheServiceTheDesktopCommandIsUsed) {
    MockBus bus(false);
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    QTemporaryDir stubs;
    const QString record = stubs.filePath(QStringLiteral("record"));
    // The script appends its arguments, one line per call.
    ASSERT_TRUE(writeScript(stubs.filePath(QStringLiteral("xdg-screensaver")),
                            QStringLiteral("echo \"$*\" >> '%1'\n").arg(record)));
    QProcessEnvironment env = home.environment(bus);
    env.insert(QStringLiteral("PATH"), stubs.path() + u':' + env.value(QStringLiteral("PATH")));
    const Outcome r = runProgram(QStringLiteral("qorsaver"), env);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile rec(record);
    ASSERT_TRUE(rec.open(QIODevice::ReadOnly));
    // Exactly "activate\n": one call, with that single argument.
    EXPECT_EQ(rec.readAll(), QByteArray("activate\n"));
}

// --- qorbinempty ------------------------------------------------------------------

TEST(QorbinemptyE2E, EmptiesTheTrashOfATemporaryHomeAndNothingElse) {
    MockBus bus(false);
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    const QString trash = home.file(QStringLiteral(".local/share/Trash"));
    writeFile(home.file(QStringLiteral("Dokumente/wichtig.txt")), "bleibt");
    writeFile(trash + QStringLiteral("/files/alt.txt"), "weg");
    // Each trash entry has its info file, including a nested folder and a link.
    writeFile(trash + QStringLiteral("/info/alt.txt.trashinfo"), "[Trash Info]\nPath=/x/alt.txt\n");
    writeFile(trash + QStringLiteral("/files/ordner/tief/datei"), "weg");
    writeFile(trash + QStringLiteral("/info/ordner.trashinfo"), "[Trash Info]\nPath=/x/ordner\n");
    // A link to Dokumente inside files: wichtig.txt still being there afterwards shows the link
    // was removed without its target being emptied.
    QFile::link(home.file(QStringLiteral("Dokumente")), trash + QStringLiteral("/files/link"));
    writeFile(trash + QStringLiteral("/info/link.trashinfo"), "[Trash Info]\nPath=/x/link\n");

    QProcessEnvironment env = home.environment(bus);
    // Without XDG_DATA_HOME the trash under the home's .local/share is the one emptied.
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    const Outcome r = runProgram(QStringLiteral("qorbinempty"), env);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Hidden and system entries are included, so nothing left behind is missed.
    const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    EXPECT_TRUE(QDir(trash + QStringLiteral("/files")).entryList(all).isEmpty());
    EXPECT_TRUE(QDir(trash + QStringLiteral("/info")).entryList(all).isEmpty());
    QFile kept(home.file(QStringLiteral("Dokumente/wichtig.txt")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("bleibt"));
}

TEST(QorbinemptyE2E, ATrashWhoseFilesFolderIsALinkIsLeftAloneAndReported) {
    MockBus bus(false);
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    const QString trash = home.file(QStringLiteral(".local/share/Trash"));
    writeFile(home.file(QStringLiteral("Dokumente/wichtig.txt")), "bleibt");
    writeFile(trash + QStringLiteral("/info/wichtig.txt.trashinfo"), "[Trash Info]\nPath=/x/wichtig.txt\n");
    // Here files itself is a link to Dokumente.
    ASSERT_TRUE(QFile::link(home.file(QStringLiteral("Dokumente")), trash + QStringLiteral("/files")));
    QProcessEnvironment env = home.environment(bus);
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    const Outcome r = runProgram(QStringLiteral("qorbinempty"), env);
    ASSERT_TRUE(r.finished);
    EXPECT_NE(r.exitCode, 0);
    // The broken trash is reported, the link's target keeps its file, and the info entry stays, so
    // the program removed nothing at all.
    EXPECT_TRUE(r.err.contains(QStringLiteral("beschädigt"))) << r.err.toStdString();
    EXPECT_EQ(readFile(home.file(QStringLiteral("Dokumente/wichtig.txt"))), QByteArray("bleibt"));
    EXPECT_TRUE(QFileInfo::exists(trash + QStringLiteral("/info/wichtig.txt.trashinfo")));
}

TEST(QorbinemptyE2E, XdgDataHomeChoosesTheTrash) {
    MockBus bus(false);
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    QTemporaryDir data;
    writeFile(home.file(QStringLiteral(".local/share/Trash/files/bleibt")), "x");
    writeFile(data.filePath(QStringLiteral("Trash/files/weg")), "x");
    QProcessEnvironment env = home.environment(bus);
    // XDG_DATA_HOME points at another folder, whose Trash is emptied while the home's stays
    // untouched.
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    const Outcome r = runProgram(QStringLiteral("qorbinempty"), env);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(data.filePath(QStringLiteral("Trash/files/weg"))));
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral(".local/share/Trash/files/bleibt"))));
}

TEST(QorbinemptyE2E, AMissingTrashEndsQuietlyAndNonZero) {
    MockBus bus(false);
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    QProcessEnvironment env = home.environment(bus);
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    const Outcome r = runProgram(QStringLiteral("qorbinempty"), env);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_NE(r.exitCode, 0);
    // The program must not create the trash it did not find.
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral(".local/share/Trash"))));
}

// --- the quiet ones and the drawer icon ----------------------------------------------

TEST(QuietProgramsE2E, EndAtOnceWithoutDoingAnything) {
    MockBus bus;
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    struct Case {
        const char* program;
        QStringList args;
    };
    for (const Case& c : {Case{"starten", {}}, Case{"qorquicks", {}},
                          Case{"qorrunner", {QStringLiteral("/opt/tiko/quorvel"), QStringLiteral("1"), QStringLiteral("1")}}}) {
        const Outcome r = runProgram(QString::fromLatin1(c.program), home.environment(bus), c.args);
        ASSERT_TRUE(r.finished) << c.program;
        EXPECT_EQ(r.status, QProcess::NormalExit) << c.program;
        EXPECT_EQ(r.exitCode, 0) << c.program;
        // Each ends within 5 s.
        EXPECT_LT(r.ms, 5000) << c.program;
    }
    // With logind present on this bus, none of the three made a state-changing call.
    EXPECT_TRUE(stateChanges(bus.calls()).isEmpty());
}

TEST(QordrawerE2E, WithoutANotificationAreaItSaysSoAndExitsNonZero) {
    // Skips when this program was not built.
    if (!QFileInfo::exists(binDir() + QStringLiteral("/qordrawer"))) GTEST_SKIP() << "qordrawer is not built";
    MockBus bus(false);
    ASSERT_TRUE(bus.ok());
    PrivateHome home;
    const Outcome r = runProgram(QStringLiteral("qordrawer"), home.environment(bus), {}, 10000);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_NE(r.exitCode, 0);
    // The failure names the missing notification area.
    EXPECT_TRUE(r.err.contains(QStringLiteral("Infobereich"))) << r.err.toStdString();
}

}  // namespace
