#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <csignal>

#include "e2e.h"

using namespace tiko::test;

// The real program in a program folder of its own: closed through its
// closing question ("Nein", the default button), it leaves its window state
// in "timer.ini" beside itself.
TEST(QortimerEndToEnd, ClosingQuestionNoSavesTheWindowState) {
    Xvfb x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram("qortimer"));
    PrivateHome home;

    QProcessEnvironment env = home.environment();
    x.apply(env);
    ProgramRun p(env, QProcess::ForwardedChannels);
    ASSERT_TRUE(p.start(folder.file("qortimer"), {}, home.path())) << p.error().toStdString();

    const QString main = x.findWindow("Timer / Countdown", 15000);
    ASSERT_FALSE(main.isEmpty()) << "the timer window did not appear";
    ASSERT_TRUE(x.geometry(main).isValid());
    const int menuBar = qMax(0, x.menuBarHeight(main, 390));
    // "Beenden oder Minimieren" at the top right of the panel.
    x.clickControl(main, menuBar, QRect(4320, 120, 2655, 735));

    const QString box = x.findWindow("Warnung !", 10000);
    ASSERT_FALSE(box.isEmpty()) << "no closing question";
    EXPECT_TRUE(QFile::exists(folder.file("qortimer")));
    EXPECT_FALSE(QFile::exists(folder.file("timer.ini"))) << "nothing written before the unload";
    x.pressKey(box, "Return");

    const Outcome end = p.wait(15000);
    ASSERT_TRUE(end.finished) << "the program did not end";
    EXPECT_EQ(end.exitCode, 0);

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
    PrivateHome home;
    ProgramRun p(home.environment(), QProcess::ForwardedChannels);
    ASSERT_TRUE(p.start(folder.file("qortimer"))) << p.error().toStdString();
    // Ready once it catches the signal; the window loads before any event.
    ASSERT_TRUE(waitFor([&] { return catchesSignal(p.process().processId(), SIGTERM); }, 15000));
    EXPECT_FALSE(QFile::exists(folder.file("timer.ini")));
    p.process().terminate();
    const Outcome end = p.wait(10000);
    ASSERT_TRUE(end.finished);
    EXPECT_EQ(end.status, QProcess::NormalExit);
    EXPECT_EQ(end.exitCode, 0);
    QFile ini(folder.file("timer.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().startsWith("[Form123]\r\n"));
    EXPECT_TRUE(folder.started().isEmpty());
}
