// DesktopScreenSaver against a screen-saver mock on a private session bus,
// with a recording stub in place of the desktop's command.
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "busguard.h"
#include "screensaver.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

using namespace tiko;
using namespace tiko::test;

namespace {

// The service name doubles as the interface name when the mock is started and when SetActive is
// added.
const QString kSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// Each test gets a private bus, a connection to it, and a temporary folder holding the command
// script and its record file.
class ScreenSaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.ok());
        conn = connectTo(bus);
        ASSERT_TRUE(conn.isConnected());
        ASSERT_TRUE(stubs.isValid());
    }

    void startSaverMock(const QString& setActiveCode) {
        // The mock starts on its own, so the test waits until the name is registered before adding
        // SetActive (boolean in, boolean out), whose body is the given code.
        ASSERT_TRUE(bus.startTemplate(QString(), {QStringLiteral("--session"), kSaver, kSaverPath, kSaver}));
        ASSERT_TRUE(waitFor([&] { return conn.interface()->isServiceRegistered(kSaver).value(); }, 15000));
        ASSERT_TRUE(addMockMethod(conn, kSaver, kSaverPath, kSaver, QStringLiteral("SetActive"), QStringLiteral("b"),
                                  QStringLiteral("b"), setActiveCode));
    }

    // A stand-in for the desktop's command: records its arguments, then runs `then`.
    QStringList stub(const QString& then = QStringLiteral("exit 0")) {
        // The script appends its arguments ("$*") as one line to the record file and then runs
        // `then`, so each run of the command adds exactly one line.
        const QString path = stubs.filePath(QStringLiteral("xdg-screensaver"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1'\n%2\n").arg(record(), then).toUtf8());
        f.close();
        // Owner-executable so the script can run; the returned command is the script plus
        // "activate", so one run records "activate\n".
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return {path, QStringLiteral("activate")};
    }
    QString record() const { return stubs.filePath(QStringLiteral("record")); }
    // A record file that was never created reads as empty, which means the command never ran.
    QByteArray recorded() const {
        QFile f(record());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    MockBus bus{false};
    // Starts unconnected; SetUp replaces it with the connection to the private bus.
    QDBusConnection conn{QString()};
    QTemporaryDir stubs;
};

// The service answers True: activate returns an empty string, the bus log shows the SetActive True
// call, and the script is never run.
TEST_F(ScreenSaverTest, TheServiceIsAskedFirstAndTheCommandIsNotRun) {
    startSaverMock(QStringLiteral("ret = True"));
    DesktopScreenSaver s(conn, 2000, stub());
    EXPECT_EQ(s.activate(), QString());
    EXPECT_TRUE(logLines(bus.calls()).contains(QStringLiteral("SetActive True")));
    EXPECT_TRUE(recorded().isEmpty());
}

// The service answers False, so activate runs the command once and still succeeds.
TEST_F(ScreenSaverTest, ADecliningServiceFallsBackToTheCommand) {
    startSaverMock(QStringLiteral("ret = False"));
    DesktopScreenSaver s(conn, 2000, stub());
    EXPECT_EQ(s.activate(), QString());
    EXPECT_EQ(recorded(), QByteArray("activate\n"));
}

// No mock is started, so the service is absent and the command is used.
TEST_F(ScreenSaverTest, AMissingServiceFallsBackToTheCommand) {
    DesktopScreenSaver s(conn, 2000, stub());
    EXPECT_EQ(s.activate(), QString());
    EXPECT_EQ(recorded(), QByteArray("activate\n"));
}

// Three ways the command fails: exit 3, a 10 s sleep against a 500 ms timeout, and a path that
// does not exist. With the display ":9999" the X step fails too, so the message must give all
// three reasons.
TEST_F(ScreenSaverTest, WhenBothFailTheMessageSaysWhy) {
    struct Case {
        QString then;
        bool present;
        const char* expected;
    };
    for (const Case& c : {Case{QStringLiteral("exit 3"), true, "fehlgeschlagen"},
                          Case{QStringLiteral("sleep 10"), true, "antwortet nicht"},
                          Case{QString(), false, "nicht vorhanden"}}) {
        QStringList command = stub(c.then);
        // Points the command at a file that was never written.
        if (!c.present) command[0] = stubs.filePath(QStringLiteral("fehlt"));
        DesktopScreenSaver s(conn, 500, command, QByteArrayLiteral(":9999"));
        QElapsedTimer t;
        t.start();
        const QString message = s.activate();
        // Under 3000 ms even for the sleeping script: the command is cut off near the 500 ms
        // timeout rather than awaited for 10 s.
        EXPECT_LT(t.elapsed(), 3000);
        EXPECT_TRUE(message.startsWith(QStringLiteral("Der Bildschirmschoner kann nicht gestartet werden.")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("Bildschirmschoner-Dienst ist nicht erreichbar")));
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.expected))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("Keine X-Anzeige ist erreichbar"))) << message.toStdString();
    }
}

// Each of the three timeout error names must be reported as a slow service ("antwortet nicht"),
// never as one out of reach.
TEST_F(ScreenSaverTest, AServiceThatTimesOutIsSlowNotOutOfReach) {
    startSaverMock(QStringLiteral("ret = True"));
    for (const char* name : {"org.freedesktop.DBus.Error.NoReply", "org.freedesktop.DBus.Error.Timeout",
                             "org.freedesktop.DBus.Error.TimedOut"}) {
        // Adding SetActive again on each pass replaces its body with one raising the named error.
        ASSERT_TRUE(addMockMethod(conn, kSaver, kSaverPath, kSaver, QStringLiteral("SetActive"), QStringLiteral("b"),
                                  QStringLiteral("b"),
                                  QStringLiteral("raise dbus.exceptions.DBusException('zu langsam', name='%1')")
                                      .arg(QString::fromLatin1(name))));
        DesktopScreenSaver s(conn, 2000, stub(QStringLiteral("exit 3")), QByteArrayLiteral(":9999"));
        const QString message = s.activate();
        EXPECT_TRUE(message.contains(QStringLiteral("Der Bildschirmschoner-Dienst antwortet nicht."))) << name;
        EXPECT_FALSE(message.contains(QStringLiteral("nicht erreichbar."))) << name;
    }
}

// Service absent and command failing with exit 1: activate still succeeds by switching on the X
// server's own screen saver, which the query below confirms.
TEST_F(ScreenSaverTest, LastTheXServersOwnScreenSaverIsSwitchedOn) {
    Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb not available";
    const QByteArray display = x.display().toLocal8Bit();
    // Held open: a server whose last client leaves starts over, saver off.
    Display* dpy = XOpenDisplay(display.constData());
    ASSERT_NE(dpy, nullptr);
    DesktopScreenSaver s(conn, 500, stub(QStringLiteral("exit 1")), display);
    EXPECT_EQ(s.activate(), QString());
    EXPECT_EQ(recorded(), QByteArray("activate\n"));
    // The info block from XScreenSaverAllocInfo is released with XFree once its state has been
    // read.
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    ASSERT_TRUE(XScreenSaverQueryInfo(dpy, DefaultRootWindow(dpy), info));
    EXPECT_EQ(info->state, ScreenSaverOn);
    XFree(info);
    XCloseDisplay(dpy);
}

}  // namespace
