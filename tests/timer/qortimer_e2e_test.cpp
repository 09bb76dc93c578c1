#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

#include "e2e.h"

using namespace tiko::test;

namespace {

QMap<QString, int> geometry(const Xvfb& x, const QString& window) {
    QMap<QString, int> g;
    const QString out = x.xdotool({"getwindowgeometry", "--shell", window});
    for (const QString& line : out.split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0) g[line.left(eq)] = line.mid(eq + 1).toInt();
    }
    return g;
}

}  // namespace

// The real program in a program folder of its own: closed through its
// closing question ("Nein", the default button), it leaves its window state
// in "timer.ini" beside itself.
TEST(QortimerEndToEnd, ClosingQuestionNoSavesTheWindowState) {
    Xvfb x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram("qortimer"));
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath("runtime"));
    QFile::setPermissions(home.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home.path());
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(folder.file("qortimer"), {});
    ASSERT_TRUE(p.waitForStarted(5000));

    const QString main = x.findWindow("Timer / Countdown", 15000);
    ASSERT_FALSE(main.isEmpty()) << "the timer window did not appear";
    const auto g = geometry(x, main);
    ASSERT_TRUE(g.contains("X") && g.contains("HEIGHT"));
    const int menuBar = qMax(0, g["HEIGHT"] - 390);
    // "Beenden oder Minimieren" at the top right of the panel.
    const int cx = g["X"] + (4320 + 2655 / 2) / 15;
    const int cy = g["Y"] + menuBar + (120 + 735 / 2) / 15;
    x.xdotool({"mousemove", "--sync", QString::number(cx), QString::number(cy)});
    x.xdotool({"click", "1"});

    const QString box = x.findWindow("Warnung !", 10000);
    ASSERT_FALSE(box.isEmpty()) << "no closing question";
    EXPECT_TRUE(QFile::exists(folder.file("qortimer")));
    EXPECT_FALSE(QFile::exists(folder.file("timer.ini"))) << "nothing written before the unload";
    x.xdotool({"windowfocus", "--sync", box});
    x.xdotool({"key", "Return"});

    ASSERT_TRUE(p.waitForFinished(15000)) << "the program did not end";
    EXPECT_EQ(p.exitCode(), 0);

    QFile ini(folder.file("timer.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly)) << "timer.ini missing";
    const QByteArray bytes = ini.readAll();
    EXPECT_TRUE(bytes.startsWith("[Form123]\r\n")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("\r\nCombo1=-1\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nCheck1=0\r\n"));
    EXPECT_TRUE(bytes.contains("\r\noptSetCount=-1\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nText1=Anmerkung zu"));
    EXPECT_FALSE(bytes.contains("\n\n")) << "one entry per line";
    EXPECT_TRUE(folder.started().isEmpty());
}

// The end of the session ends the program through the window's unload, so the
// state is written then too.
TEST(QortimerEndToEnd, SessionEndSavesTheWindowState) {
    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram("qortimer"));
    QTemporaryDir home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", home.path());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(folder.file("qortimer"), {});
    ASSERT_TRUE(p.waitForStarted(5000));
    // Ready once it catches the signal; the window loads before any event.
    const auto catchesTerm = [&] {
        QFile status(QStringLiteral("/proc/%1/status").arg(p.processId()));
        if (!status.open(QIODevice::ReadOnly)) return false;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("SigCgt:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (SIGTERM - 1))) != 0;
        return false;
    };
    ASSERT_TRUE(waitFor(catchesTerm, 15000));
    EXPECT_FALSE(QFile::exists(folder.file("timer.ini")));
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    QFile ini(folder.file("timer.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().startsWith("[Form123]\r\n"));
    EXPECT_TRUE(folder.started().isEmpty());
}
