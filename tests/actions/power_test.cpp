// LogindPower against a private bus with the logind mock.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusUnixFileDescriptor>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <unistd.h>

#include "busguard.h"
#include "power.h"

using namespace tiko;
using namespace tiko::test;

namespace {

class LogindPowerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.ok()) << "private bus with the logind mock did not start";
        conn = connectTo(bus);
        ASSERT_TRUE(conn.isConnected());
        // XDG_SESSION_ID is cleared before and after every test, so a value from the shell running
        // the tests, or one set by an earlier test, cannot steer which session LogindPower picks.
        qunsetenv("XDG_SESSION_ID");
    }
    void TearDown() override { qunsetenv("XDG_SESSION_ID"); }

    // Tests that pass no timeout get 15000 ms, far above any mock delay;
    // ASilentServiceTimesOutInsteadOfHanging passes 400 so that its timeout fires quickly.
    LogindPower power(int timeoutMs = 15000) { return LogindPower(conn, timeoutMs); }
    // Splits the mock's call log into lines; the tests match entries such as "PowerOff False",
    // which is the method name followed by its logged arguments.
    QStringList calls() const { return logLines(bus.calls()); }
    // Takes an inhibitor lock straight from the mock Manager, with who "Brenner" and why "Brennt
    // eine DVD", so that LogindPower finds it when it looks for holders. The returned descriptor
    // is the lock handle; if the reply has no arguments, value(0) yields an invalid descriptor,
    // which the caller asserts against.
    QDBusUnixFileDescriptor inhibit(const QString& what, const QString& mode) {
        const QDBusMessage r = callOn(conn, kLogin1, kLogin1Path, QStringLiteral("org.freedesktop.login1.Manager"),
                                      QStringLiteral("Inhibit"),
                                      {what, QStringLiteral("Brenner"), QStringLiteral("Brennt eine DVD"), mode});
        return r.arguments().value(0).value<QDBusUnixFileDescriptor>();
    }

    MockBus bus;
    // Starts as a connection with an empty name and is replaced in SetUp by the one from
    // connectTo.
    QDBusConnection conn{QString()};
};

// One row per manager call: the action, whether it is forced, and the exact log line the mock must
// record, where the forced flag appears as the interactive argument True or False.
struct ManagerCase {
    PowerAction action;
    bool force;
    const char* logged;
};

class LogindManagerCall : public LogindPowerTest, public ::testing::WithParamInterface<ManagerCase> {};

// The filter keeps only methods that change state, so lookups such as GetSessionByPID may happen
// freely; the equality then demands exactly one such call, the expected one.
TEST_P(LogindManagerCall, CallsTheMethodWithInteractiveOnlyWhenForced) {
    const ManagerCase c = GetParam();
    auto p = power();
    const PowerResult r = p.request(c.action, c.force);
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    const QString logged = QString::fromLatin1(c.logged);
    // Only the one method of the action, nothing else that changes state.
    EXPECT_EQ(calls().filter(QRegularExpression(QStringLiteral("^(PowerOff|Reboot|Suspend|Hibernate|HybridSleep|"
                                                               "Terminate|Lock)"))),
              QStringList{logged});
}

// A forced request maps to interactive True. Suspend and Hibernate are covered only unforced.
INSTANTIATE_TEST_SUITE_P(Actions, LogindManagerCall,
                         ::testing::Values(ManagerCase{PowerAction::PowerOff, false, "PowerOff False"},
                                           ManagerCase{PowerAction::PowerOff, true, "PowerOff True"},
                                           ManagerCase{PowerAction::Reboot, false, "Reboot False"},
                                           ManagerCase{PowerAction::Reboot, true, "Reboot True"},
                                           ManagerCase{PowerAction::Suspend, false, "Suspend False"},
                                           ManagerCase{PowerAction::Hibernate, false, "Hibernate False"}));

// Two sessions exist and the environment names c7, so only c7's object may receive Terminate. The
// checks on c8, on the user object and on PowerOff make sure that LogOff ends one session, not the
// user or the machine.
TEST_F(LogindPowerTest, LogOffTerminatesTheSessionNamedByTheEnvironment) {
    const QString mine = addSession(conn, QStringLiteral("c7"));
    const QString other = addSession(conn, QStringLiteral("c8"));
    qputenv("XDG_SESSION_ID", "c7");
    auto p = power();
    EXPECT_TRUE(p.request(PowerAction::LogOff, false).ok());
    EXPECT_EQ(methodsCalledOn(conn, kLogin1, mine), QStringList{QStringLiteral("Terminate")});
    EXPECT_TRUE(methodsCalledOn(conn, kLogin1, other).isEmpty());
    EXPECT_TRUE(methodsCalledOn(conn, kLogin1, QStringLiteral("/org/freedesktop/login1/user/1000")).isEmpty());
    EXPECT_FALSE(calls().contains(QStringLiteral("PowerOff False")));
}

// GetSessionByPID is replaced so that it always answers c2, while the environment names c1. The
// test requires c2 to win, and requires the lookup to be made with this test process's own pid.
TEST_F(LogindPowerTest, TheProcessOwnSessionComesBeforeTheEnvironment) {
    addSession(conn, QStringLiteral("c1"));
    const QString own = addSession(conn, QStringLiteral("c2"));
    ASSERT_TRUE(addMockMethod(conn, kLogin1, kLogin1Path, QStringLiteral("org.freedesktop.login1.Manager"),
                              QStringLiteral("GetSessionByPID"), QStringLiteral("u"), QStringLiteral("o"),
                              QStringLiteral("ret = '/org/freedesktop/login1/session/c2'")));
    qputenv("XDG_SESSION_ID", "c1");
    auto p = power();
    EXPECT_TRUE(p.request(PowerAction::Lock, false).ok());
    EXPECT_EQ(methodsCalledOn(conn, kLogin1, own), QStringList{QStringLiteral("Lock")});
    EXPECT_TRUE(methodsCalledOn(conn, kLogin1, QStringLiteral("/org/freedesktop/login1/session/c1")).isEmpty());
    EXPECT_TRUE(calls().contains(QStringLiteral("GetSessionByPID %1").arg(QCoreApplication::applicationPid())));
}

TEST_F(LogindPowerTest, OutsideAnySessionTheUsersGraphicalSessionIsUsed) {
    // A user-timer start: neither the process nor the environment names a session.
    const QString display = addSession(conn, QStringLiteral("c3"), getuid());
    const QString user = QStringLiteral("/org/freedesktop/login1/user/%1").arg(getuid());
    // The mock's user starts without a display session; give it this one.
    ASSERT_TRUE(addMockMethod(conn, kLogin1, user, QStringLiteral("org.tiko.Test"), QStringLiteral("SetDisplay"),
                              QString(), QString(),
                              QStringLiteral("self.Set('org.freedesktop.login1.User', 'Display', "
                                             "dbus.Struct(('c3', dbus.ObjectPath('%1')), signature='so'))")
                                  .arg(display)));
    // The helper must reply normally; otherwise Display stays unset and the test would measure the
    // no-session path instead.
    ASSERT_EQ(callOn(conn, kLogin1, user, QStringLiteral("org.tiko.Test"), QStringLiteral("SetDisplay")).type(),
              QDBusMessage::ReplyMessage);
    // The template's GetUser cannot build its answer from a number.
    ASSERT_TRUE(addMockMethod(conn, kLogin1, kLogin1Path, QStringLiteral("org.freedesktop.login1.Manager"),
                              QStringLiteral("GetUser"), QStringLiteral("u"), QStringLiteral("o"),
                              QStringLiteral("ret = '/org/freedesktop/login1/user/%d' % args[0]")));
    // With GetUser patched, the uid maps straight to a path; for example, uid 1000 gives
    // /org/freedesktop/login1/user/1000, the same path as `user` above.
    auto p = power();
    const PowerResult r = p.request(PowerAction::LogOff, false);
    // On failure the whole call log is printed, so the lookup that went astray can be seen.
    EXPECT_TRUE(r.ok()) << r.message.toStdString() << "\n" << bus.calls().toStdString();
    EXPECT_EQ(methodsCalledOn(conn, kLogin1, display), QStringList{QStringLiteral("Terminate")});
}

// GetUser resolves the current uid, but that user has no Display set, and the only session belongs
// to another uid. Every way of finding a session therefore comes up empty.
TEST_F(LogindPowerTest, NoSessionFoundIsAFailureAndTerminatesNothing) {
    // Neither the process nor the environment names one, and the user has no display session.
    ASSERT_TRUE(addMockMethod(conn, kLogin1, kLogin1Path, QStringLiteral("org.freedesktop.login1.Manager"),
                              QStringLiteral("GetUser"), QStringLiteral("u"), QStringLiteral("o"),
                              QStringLiteral("ret = '/org/freedesktop/login1/user/%d' % args[0]")));
    addSession(conn, QStringLiteral("fremd"), getuid() + 1);
    auto p = power();
    const PowerResult r = p.request(PowerAction::LogOff, false);
    // The result is Refused, not NoService, because logind answered; there was just no session to
    // act on. The message begins with the LogOff heading.
    EXPECT_EQ(r.kind, PowerResult::Refused);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Abmelden ist nicht möglich."))) << r.message.toStdString();
    EXPECT_FALSE(calls().contains(QStringLiteral("Terminate")));
}

// Each row gives the inhibitor kind and mode handed to Inhibit, the request made while the lock is
// held, and whether that request must come back Inhibited.
struct InhibitCase {
    const char* what;
    const char* mode;
    PowerAction action;
    bool force;
    bool blocked;
};

class LogindInhibitors : public LogindPowerTest, public ::testing::WithParamInterface<InhibitCase> {};

// A blocked request must name the holder as "who (why)" and must not call the manager method at
// all.
TEST_P(LogindInhibitors, OnlyABlockingHolderOfTheRightKindStopsTheNormalRequest) {
    const InhibitCase c = GetParam();
    const QDBusUnixFileDescriptor held = inhibit(QString::fromLatin1(c.what), QString::fromLatin1(c.mode));
    ASSERT_TRUE(held.isValid());
    auto p = power();
    const PowerResult r = p.request(c.action, c.force);
    // The rows use only PowerOff and Suspend, so the logged method name follows from the action
    // alone.
    const QString method = c.action == PowerAction::PowerOff ? QStringLiteral("PowerOff") : QStringLiteral("Suspend");
    if (c.blocked) {
        EXPECT_EQ(r.kind, PowerResult::Inhibited);
        EXPECT_TRUE(r.message.contains(QStringLiteral("Brenner (Brennt eine DVD)"))) << r.message.toStdString();
        EXPECT_TRUE(calls().filter(method).isEmpty());
    } else {
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        // When the request is allowed, exactly one call is logged, and its flag matches force.
        EXPECT_EQ(calls().filter(method), QStringList{method + (c.force ? QStringLiteral(" True") : QStringLiteral(" False"))});
    }
}

// The rows trace the rules. A shutdown block stops an unforced PowerOff, and so does a
// colon-separated list that contains shutdown. A forced request passes the block. Delay mode never
// blocks. A sleep lock blocks Suspend but not PowerOff, and a shutdown lock does not block
// Suspend.
INSTANTIATE_TEST_SUITE_P(
    Holders, LogindInhibitors,
    ::testing::Values(InhibitCase{"shutdown", "block", PowerAction::PowerOff, false, true},
                      InhibitCase{"idle:shutdown", "block", PowerAction::PowerOff, false, true},
                      InhibitCase{"shutdown", "block", PowerAction::PowerOff, true, false},
                      InhibitCase{"shutdown", "delay", PowerAction::PowerOff, false, false},
                      InhibitCase{"sleep", "block", PowerAction::PowerOff, false, false},
                      InhibitCase{"sleep", "block", PowerAction::Suspend, false, true},
                      InhibitCase{"shutdown", "block", PowerAction::Suspend, false, false}));

// The mock Reboot raises InteractiveAuthorizationRequired. LogindPower must report Refused, with
// the heading, a blank line, and a reason that wraps logind's own text.
TEST_F(LogindPowerTest, ARefusalIsReportedWithLogindsReason) {
    ASSERT_TRUE(addMockMethod(conn, kLogin1, kLogin1Path, QStringLiteral("org.freedesktop.login1.Manager"),
                              QStringLiteral("Reboot"), QStringLiteral("b"), QString(),
                              QStringLiteral("raise dbus.exceptions.DBusException('Interactive authentication "
                                             "required.', name='org.freedesktop.DBus.Error.InteractiveAuthorizationRequired')")));
    auto p = power();
    const PowerResult r = p.request(PowerAction::Reboot, false);
    EXPECT_EQ(r.kind, PowerResult::Refused);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Neustarten ist nicht möglich.")));
    EXPECT_TRUE(r.message.contains(QStringLiteral("Interactive authentication required."))) << r.message.toStdString();
    EXPECT_EQ(r.reason, QStringLiteral("Das System hat die Anfrage abgelehnt: Interactive authentication required."));
    // The reason is the message's last paragraph, set off by one empty line.
    EXPECT_TRUE(r.message.endsWith(QStringLiteral("\n\n") + r.reason)) << r.message.toStdString();
}

// The Spawn.ExecFailed error means the bus could not launch the service. It is classed as
// NoService, and the exact comparison shows that the message uses fixed wording and drops logind's
// text.
TEST_F(LogindPowerTest, ALogindTheBusCannotStartIsOutOfReachNotARefusal) {
    ASSERT_TRUE(addMockMethod(conn, kLogin1, kLogin1Path, QStringLiteral("org.freedesktop.login1.Manager"),
                              QStringLiteral("Reboot"), QStringLiteral("b"), QString(),
                              QStringLiteral("raise dbus.exceptions.DBusException('Failed to execute program.', "
                                             "name='org.freedesktop.DBus.Error.Spawn.ExecFailed')")));
    auto p = power();
    const PowerResult r = p.request(PowerAction::Reboot, false);
    EXPECT_EQ(r.kind, PowerResult::NoService);
    EXPECT_EQ(r.message, QStringLiteral("Neustarten ist nicht möglich.\n\nDie Sitzungsverwaltung des Systems "
                                        "(systemd-logind) ist nicht erreichbar."));
}

// The mock Hibernate sleeps for 3 s. With a 400 ms timeout the request must come back TimedOut
// well under the 2500 ms bound, so the call is cut short and does not wait for the reply.
TEST_F(LogindPowerTest, ASilentServiceTimesOutInsteadOfHanging) {
    ASSERT_TRUE(addMockMethod(conn, kLogin1, kLogin1Path, QStringLiteral("org.freedesktop.login1.Manager"),
                              QStringLiteral("Hibernate"), QStringLiteral("b"), QString(),
                              QStringLiteral("import time; time.sleep(3)")));
    auto p = power(400);
    QElapsedTimer t;
    t.start();
    const PowerResult r = p.request(PowerAction::Hibernate, false);
    EXPECT_LT(t.elapsed(), 2500);
    EXPECT_EQ(r.kind, PowerResult::TimedOut);
    EXPECT_TRUE(r.message.contains(QStringLiteral("antwortet nicht")));
}

TEST_F(LogindPowerTest, OnlyAForcedRequestWaitsWhileLogindAsksForThePassword) {
    ASSERT_TRUE(addMockMethod(conn, kLogin1, kLogin1Path, QStringLiteral("org.freedesktop.login1.Manager"),
                              QStringLiteral("PowerOff"), QStringLiteral("b"), QString(),
                              QStringLiteral("import time; time.sleep(1.5)")));
    // The third argument is a longer wait, 20000 ms here against 500 ms for normal calls. The
    // forced call lasts through the 1.5 s sleep (at least 1400 ms elapsed) and succeeds, while the
    // same call unforced runs into the 500 ms limit.
    LogindPower p(conn, 500, 20000);
    QElapsedTimer t;
    t.start();
    const PowerResult forced = p.request(PowerAction::PowerOff, true);
    EXPECT_TRUE(forced.ok()) << forced.message.toStdString();
    EXPECT_GE(t.elapsed(), 1400);
    EXPECT_EQ(p.request(PowerAction::PowerOff, false).kind, PowerResult::TimedOut);
}

// Two routes must give NoService: a bus on which the logind mock is not running, and a connection
// to a socket path that does not exist. LogOff and Lock are included because they need a session
// lookup before any manager call.
TEST(LogindPowerNoService, ABusWithoutLogindOrNoBusAtAllIsNoService) {
    MockBus withoutLogind(false);
    ASSERT_TRUE(withoutLogind.ok());
    QDBusConnection conn = connectTo(withoutLogind);
    ASSERT_TRUE(conn.isConnected());
    // When connectToBus fails it returns a connection that is not connected; it does not throw, so
    // the loop can use it like any other.
    const QDBusConnection nowhere =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/tiko-bus"), QStringLiteral("tiko-nowhere"));
    for (const QDBusConnection& c : {conn, nowhere}) {
        for (PowerAction a : {PowerAction::LogOff, PowerAction::PowerOff, PowerAction::Lock}) {
            LogindPower p(c, 15000);
            const PowerResult r = p.request(a, false);
            EXPECT_EQ(r.kind, PowerResult::NoService) << r.message.toStdString();
            // Every message starts with the action's name followed by " ist nicht möglich.", the
            // same form as "Neustarten ist nicht möglich." in the earlier tests.
            EXPECT_TRUE(r.message.startsWith(powerActionName(a) + QStringLiteral(" ist nicht möglich.")));
            EXPECT_TRUE(r.message.contains(QStringLiteral("systemd-logind")));
        }
    }
}

}  // namespace
