// DesktopPower against one private bus that serves as session and system bus,
// with the logind mock and a session manager or screen saver added per test.
#include <gtest/gtest.h>

#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "busguard.h"
#include "desktoppower.h"

using namespace tiko;
using namespace tiko::test;

namespace {

// Bus names, object paths and interfaces of the mocked services the tests start and query.
const QString kGnome = QStringLiteral("org.gnome.SessionManager");
const QString kGnomePath = QStringLiteral("/org/gnome/SessionManager");
const QString kManagerIface = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// Each test gets its own MockBus, a connection to it, a logind session added to the mock, and a
// temporary folder for the lock command script.
class DesktopPowerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An ASSERT in SetUp ends the test at once when the bus or the folder is missing.
        ASSERT_TRUE(bus->ok());
        conn = connectTo(*bus);
        ASSERT_TRUE(conn.isConnected());
        // The variable names the same id, t1, as the session added next. TearDown removes it so it
        // doesn't outlast the test.
        qputenv("XDG_SESSION_ID", "t1");
        session = addSession(conn, QStringLiteral("t1"));
        ASSERT_TRUE(stubs.isValid());
    }
    void TearDown() override { qunsetenv("XDG_SESSION_ID"); }
    // Starts over on a bus of its own, for one more case of a table.
    void fresh() {
        // Replacing the pointer drops the old MockBus. SetUp then connects again and adds the
        // session again, while root and stubs are kept.
        bus = std::make_unique<MockBus>();
        SetUp();
    }

    // The screen saver's state comes from the private bus and, in place of
    // the X server's root window, from `root`.
    DesktopPower power(int timeoutMs = 1500) {
        DesktopPower::Options o;
        o.timeoutMs = timeoutMs;
        // These short limits keep the fallback cases below their 5000 ms bound.
        o.answerMs = 1000;
        o.confirmMs = 500;
        // The command is the script "sperre" in stubs that lockCommand() writes. A test that never
        // writes it points the command at a missing file.
        o.lockCommand = {stubs.filePath(QStringLiteral("sperre"))};
        // The saver state uses the same conn and the fake root shared with xscreensaver(), so a
        // test sets the root property before calling power().
        o.saverState = std::make_shared<DesktopScreenSaverState>(conn, 1000, screenSaverServices(), root);
        return DesktopPower(conn, std::make_shared<LogindPower>(conn, 2000), o);
    }
    // xscreensaver's state on the root window: "BLANK", "LOCK" or nothing.
    void xscreensaver(const char* state) {
        RootProperty p;
        p.type = QStringLiteral("INTEGER");
        p.format = 32;
        p.atoms = {{QStringLiteral("BLANK"), 254}, {QStringLiteral("LOCK"), 253}};
        // The first item is the number the atom table gives the state; the second item is a fixed
        // value.
        p.items = {p.atoms.value(QString::fromLatin1(state)), 1797219767};
        root->property = p;
    }
    // GNOME's session manager with its three requests; code runs in each.
    void startGnome(const QString& code = QString(), bool withReboot = true) {
        // Logout takes one unsigned argument, Shutdown none, and all methods run the same code.
        QList<MockMethod> methods = {{QStringLiteral("Logout"), QStringLiteral("u"), code},
                                     {QStringLiteral("Shutdown"), QString(), code}};
        // Leaving Reboot out gives a session manager without it, as the MATE case needs.
        if (withReboot) methods << MockMethod{QStringLiteral("Reboot"), QString(), code};
        ASSERT_TRUE(startMockService(*bus, conn, kGnome, kGnomePath, kGnome, methods));
    }
    QStringList stateLines() {
        // logLines drops the time stamps. The \b keeps longer method names that only begin with
        // one of these words out.
        return logLines(bus->calls())
            .filter(QRegularExpression(QStringLiteral("^(PowerOff|Reboot|Suspend|Hibernate|Terminate|Lock)\\b")));
    }
    QStringList gnomeCalls() { return methodsCalledOn(conn, kGnome, kGnomePath); }
    QStringList logindCalls() {
        // Both the manager path and the session's own path are read, so calls made on either
        // object count.
        return methodsCalledOn(conn, kLogin1, kLogin1Path) + methodsCalledOn(conn, kLogin1, session);
    }
    void lockCommand(const QString& body) { writeScript(stubs.filePath(QStringLiteral("sperre")), body); }

    std::unique_ptr<MockBus> bus = std::make_unique<MockBus>();
    std::shared_ptr<FakeRootWindow> root = std::make_shared<FakeRootWindow>();
    QDBusConnection conn{QString()};
    QString session;
    QTemporaryDir stubs;
};

// Each graceful request reaches the session manager once, in order. "Logout 1" shows that Logout
// got the argument 1, while logind gets none of the three.
TEST_F(DesktopPowerTest, TheSessionManagerIsAskedPolitelyAndLogindIsLeftAlone) {
    startGnome();
    auto p = power();
    for (PowerAction a : {PowerAction::LogOff, PowerAction::PowerOff, PowerAction::Reboot})
        EXPECT_TRUE(p.request(a, false).ok()) << powerActionName(a).toStdString();
    EXPECT_EQ(gnomeCalls(),
              (QStringList{QStringLiteral("Logout"), QStringLiteral("Shutdown"), QStringLiteral("Reboot")}));
    EXPECT_TRUE(logLines(bus->calls()).contains(QStringLiteral("Logout 1")));
    const QStringList logind = logindCalls();
    for (const char* m : {"Terminate", "PowerOff", "Reboot"})
        EXPECT_FALSE(logind.contains(QString::fromLatin1(m))) << m;
}

// Forced power off and reboot, and a suspend, skip the session manager; logind logs them with the
// arguments shown.
TEST_F(DesktopPowerTest, ForcedAndOtherActionsGoStraightToLogind) {
    startGnome();
    auto p = power();
    EXPECT_TRUE(p.request(PowerAction::PowerOff, true).ok());
    EXPECT_TRUE(p.request(PowerAction::Reboot, true).ok());
    EXPECT_TRUE(p.request(PowerAction::Suspend, false).ok());
    EXPECT_TRUE(gnomeCalls().isEmpty());
    EXPECT_EQ(stateLines(), (QStringList{QStringLiteral("PowerOff True"), QStringLiteral("Reboot True"),
                                         QStringLiteral("Suspend False")}));
}

TEST_F(DesktopPowerTest, ASessionManagerStillEndingTheSessionIsNotOverruled) {
    // GNOME answers Shutdown only once the programs have had their say.
    startGnome(QStringLiteral("import time; time.sleep(4)"));
    auto p = power();
    EXPECT_TRUE(p.request(PowerAction::PowerOff, false).ok());
    EXPECT_FALSE(logindCalls().contains(QStringLiteral("PowerOff")));
}

TEST_F(DesktopPowerTest, AHangingSessionManagerOrAMissingRequestFallsBackToLogind) {
    struct Case {
        const char* what;
        QString code;
        bool hang;         // busy with another request before ours comes
        bool withReboot;
        PowerAction action;
        const char* logind;
    };
    // In the first case an earlier Shutdown keeps the mock busy for 6 s, and LogOff must fall back
    // to logind's Terminate. In the second there is no Reboot method, and logind's Reboot is used.
    for (const Case& c :
         {Case{"hangs", QStringLiteral("import time; time.sleep(6)"), true, true, PowerAction::LogOff, "Terminate"},
          Case{"has no Reboot (MATE)", QString(), false, false, PowerAction::Reboot, "Reboot"}}) {
        fresh();
        startGnome(c.code, c.withReboot);
        if (c.hang)
            conn.asyncCall(QDBusMessage::createMethodCall(kGnome, kGnomePath, kGnome, QStringLiteral("Shutdown")));
        auto p = power();
        QElapsedTimer t;
        t.start();
        const PowerResult r = p.request(c.action, false);
        EXPECT_TRUE(r.ok()) << c.what << ": " << r.message.toStdString();
        // 5000 ms lies below the mock's 6 s sleep, so the request must not wait for the busy call
        // to end.
        EXPECT_LT(t.elapsed(), 5000) << c.what;
        EXPECT_TRUE(logindCalls().contains(QString::fromLatin1(c.logind))) << c.what;
    }
}

TEST_F(DesktopPowerTest, ARefusalIsFinalAndSaysWhoRefusedAndWhy) {
    // gnome-session says no while its own log-out dialog is open, or where
    // log-out is locked down; logind must not end the session behind its back.
    startGnome(QStringLiteral("raise dbus.exceptions.DBusException('Logout has been locked down', "
                              "name='org.gnome.SessionManager.LockedDown')"));
    auto p = power();
    for (PowerAction a : {PowerAction::LogOff, PowerAction::PowerOff, PowerAction::Reboot}) {
        const PowerResult r = p.request(a, false);
        EXPECT_EQ(r.kind, PowerResult::Refused) << powerActionName(a).toStdString();
        // The message is the action's name, a fixed German text, and the exception's own text,
        // unchanged.
        EXPECT_EQ(r.message, powerActionName(a) +
                                 QStringLiteral(" ist nicht möglich.\n\nDie Sitzungsverwaltung der Arbeitsumgebung "
                                                "(GNOME, Cinnamon, MATE, Budgie) hat die Anfrage abgelehnt: Logout has "
                                                "been locked down"));
    }
    EXPECT_EQ(gnomeCalls(),
              (QStringList{QStringLiteral("Logout"), QStringLiteral("Shutdown"), QStringLiteral("Reboot")}));
    const QStringList logind = logindCalls();
    for (const char* m : {"Terminate", "PowerOff", "Reboot"})
        EXPECT_FALSE(logind.contains(QString::fromLatin1(m))) << m;
}

TEST_F(DesktopPowerTest, ALockIsConfirmedByTheSessionsLockedHint) {
    // The session's Lock sets LockedHint to true. The lock command must not run, and its "ran"
    // file must not appear.
    ASSERT_TRUE(addMockMethod(conn, kLogin1, session, QStringLiteral("org.freedesktop.login1.Session"),
                              QStringLiteral("Lock"), QString(), QString(),
                              QStringLiteral("self.UpdateProperties('', {'LockedHint': dbus.Boolean(True)})")));
    lockCommand(QStringLiteral("echo ran > '%1'\n").arg(stubs.filePath(QStringLiteral("ran"))));
    auto p = power();
    EXPECT_TRUE(p.request(PowerAction::Lock, false).ok());
    // The script writes this file only when it runs.
    EXPECT_FALSE(QFileInfo::exists(stubs.filePath(QStringLiteral("ran"))));
}

TEST_F(DesktopPowerTest, AnActiveScreenSaverIsNoLockTheChainGoesOn) {
    // The screen saver has a Lock method and a GetActive that returns true. Its Lock must still be
    // called, and the command must not run.
    ASSERT_TRUE(
        startMockService(*bus, conn, kSaver, kSaverPath, kSaver, {{QStringLiteral("Lock"), QString(), QString()}}));
    ASSERT_TRUE(addMockMethod(conn, kSaver, kSaverPath, kSaver, QStringLiteral("GetActive"), QString(),
                              QStringLiteral("b"), QStringLiteral("ret = True")));
    lockCommand(QStringLiteral("echo ran > '%1'\n").arg(stubs.filePath(QStringLiteral("ran"))));
    auto p = power();
    EXPECT_TRUE(p.request(PowerAction::Lock, false).ok());
    EXPECT_TRUE(methodsCalledOn(conn, kSaver, kSaverPath).contains(QStringLiteral("Lock")));
    EXPECT_FALSE(QFileInfo::exists(stubs.filePath(QStringLiteral("ran"))));
}

// xscreensaver locks on logind's request but sets no LockedHint, and its
// org.freedesktop.ScreenSaver offers no Lock.
TEST_F(DesktopPowerTest, XScreenSaversOwnLockStateConfirmsTheLock) {
    ASSERT_TRUE(startMockService(*bus, conn, kSaver, kSaverPath, kSaver,
                                 {{QStringLiteral("Inhibit"), QStringLiteral("ss"), QString()}}));
    // The command writes "ran" and exits with 4, so the request succeeds only if the root window's
    // LOCK state confirms the lock first.
    lockCommand(QStringLiteral("echo ran > '%1'\nexit 4\n").arg(stubs.filePath(QStringLiteral("ran"))));
    xscreensaver("LOCK");
    auto p = power();
    const PowerResult r = p.request(PowerAction::Lock, false);
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_TRUE(methodsCalledOn(conn, kLogin1, session).contains(QStringLiteral("Lock")));
    EXPECT_FALSE(methodsCalledOn(conn, kSaver, kSaverPath).contains(QStringLiteral("Lock")));
    EXPECT_FALSE(QFileInfo::exists(stubs.filePath(QStringLiteral("ran"))));
}

// What the user reads names what happened: a saver that only blanks, a
// service that is there but cannot lock, a command that failed.
TEST_F(DesktopPowerTest, AFailedLockSaysWhatEachStepDid) {
    struct Case {
        const char* what;
        const char* saverState;  // on the root window; empty: no xscreensaver
        bool service;            // a screen-saver service without Lock
        const char* reasons[3];
    };
    // Each failure message has five lines: a headline, then from index 2 one reason per step.
    // Index 1 is not checked.
    for (const Case& c :
         {Case{"blanks only", "BLANK", true,
               {"Der Bildschirmschoner hat den Bildschirm nur abgedunkelt, nicht gesperrt.",
                "Der Bildschirmschoner-Dienst kann den Bildschirm nicht sperren.", "ist fehlgeschlagen."}},
          Case{"nothing", "", false,
               {"Keine Bildschirmsperre hat auf die Sperranfrage des Systems reagiert.",
                "Der Bildschirmschoner-Dienst ist nicht erreichbar.", "ist fehlgeschlagen."}}}) {
        fresh();
        // fresh() keeps the same root, so the property from an earlier case is cleared here.
        root->property.reset();
        // An empty state in the table means no xscreensaver, so the root keeps no property.
        if (*c.saverState) xscreensaver(c.saverState);
        if (c.service) {
            ASSERT_TRUE(startMockService(*bus, conn, kSaver, kSaverPath, kSaver,
                                         {{QStringLiteral("Inhibit"), QStringLiteral("ss"), QString()}}));
        }
        // The command always fails, so every case ends on the lock command's failure.
        lockCommand(QStringLiteral("exit 4\n"));
        auto p = power();
        const PowerResult r = p.request(PowerAction::Lock, false);
        EXPECT_FALSE(r.ok()) << c.what;
        const QStringList lines = r.message.split(u'\n');
        ASSERT_EQ(lines.size(), 5) << c.what << ": " << r.message.toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("Der Computer konnte nicht gesperrt werden.")) << c.what;
        EXPECT_EQ(lines[2], QString::fromUtf8(c.reasons[0])) << c.what;
        EXPECT_EQ(lines[3], QString::fromUtf8(c.reasons[1])) << c.what;
        EXPECT_TRUE(lines[4].endsWith(QString::fromUtf8(c.reasons[2]))) << c.what << ": " << lines[4].toStdString();
    }
}

// In the cases: a saver with Lock and a failing command succeeds; no saver and a command exiting 0
// succeeds; no saver and a command exiting 1 fails.
TEST_F(DesktopPowerTest, AnUnconfirmedLockTriesTheScreenSaverThenTheCommand) {
    struct Case {
        bool saver;
        const char* command;
        bool ok;
    };
    for (const Case& c : {Case{true, "exit 1", true}, Case{false, "exit 0", true}, Case{false, "exit 1", false}}) {
        fresh();
        if (c.saver) {
            ASSERT_TRUE(startMockService(*bus, conn, kSaver, kSaverPath, kSaver,
                                         {{QStringLiteral("Lock"), QString(), QString()}}));
        }
        lockCommand(QString::fromLatin1(c.command) + u'\n');
        auto p = power();
        const PowerResult r = p.request(PowerAction::Lock, false);
        EXPECT_EQ(r.ok(), c.ok) << c.command << " " << r.message.toStdString();
        // The session's Lock is asked in every case, before the screen saver or the command.
        EXPECT_TRUE(methodsCalledOn(conn, kLogin1, session).contains(QStringLiteral("Lock")));
        if (!c.ok) {
            EXPECT_TRUE(r.message.startsWith(QStringLiteral("Der Computer konnte nicht gesperrt werden.")));
            EXPECT_TRUE(r.message.contains(QStringLiteral("ist fehlgeschlagen"))) << r.message.toStdString();
        }
    }
}

}  // namespace
