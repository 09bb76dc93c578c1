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

namespace {

// qortimer on a display of its own, from a program folder with a recording
// stub for the forced shut-down.
struct TimerOnScreen {
    TimerOnScreen() {
        if (!x.ok() || !folder.copyProgram("qortimer")) return;
        folder.addStub("qorshutforce");
        QProcessEnvironment env = home.environment();
        x.apply(env);
        run = std::make_unique<ProgramRun>(env, QProcess::ForwardedChannels);
        if (!run->start(folder.file("qortimer"), {}, home.path())) return;
        window = x.findWindow("Timer / Countdown", 15000);
        if (!window.isEmpty()) menuBar = qMax(0, x.menuBarHeight(window, 390));
    }
    bool ok() const { return !window.isEmpty(); }
    // Opens the closing question with "Beenden oder Minimieren".
    QString openClosingQuestion() {
        x.clickControl(window, menuBar, QRect(4320, 120, 2655, 735));
        return x.findWindow("Warnung !", 10000);
    }

    Xvfb x;
    ProgramFolder folder;
    PrivateHome home;
    std::unique_ptr<ProgramRun> run;
    QString window;
    int menuBar = 0;
};

}  // namespace

// The session ends while the closing question is open: the window unloads
// under its box, its state is saved, and the program ends normally.
TEST(QortimerEndToEnd, SessionEndWhileTheClosingQuestionIsOpen) {
    TimerOnScreen t;
    ASSERT_TRUE(t.ok()) << "the timer window did not appear";
    ASSERT_FALSE(t.openClosingQuestion().isEmpty()) << "no closing question";
    ASSERT_TRUE(waitFor([&] { return catchesSignal(t.run->process().processId(), SIGTERM); }, 5000));
    t.run->process().terminate();
    const Outcome end = t.run->wait(15000);
    ASSERT_TRUE(end.finished) << "the program did not end";
    EXPECT_EQ(end.status, QProcess::NormalExit);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_TRUE(readFile(t.folder.file("timer.ini")).startsWith("[Form123]\r\n"));
    EXPECT_TRUE(t.folder.started().isEmpty());
}

// The countdown reaches zero while the closing question is open: the action
// starts, the state is saved, the box goes with its window, and the program
// ends normally.
TEST(QortimerEndToEnd, CountdownReachingZeroUnderTheClosingQuestion) {
    TimerOnScreen t;
    ASSERT_TRUE(t.ok()) << "the timer window did not appear";
    // Seconds: four steps down the list give "03"; then the first action,
    // "Herunterfahren ", also by keyboard; then start.
    t.x.clickControl(t.window, t.menuBar, QRect(3000, 1920, 300, 315));
    for (int i = 0; i < 4; ++i) t.x.pressKey(t.window, "Down");
    t.x.clickControl(t.window, t.menuBar, QRect(480, 2400, 1500, 315));
    t.x.pressKey(t.window, "Down");
    t.x.clickControl(t.window, t.menuBar, QRect(1080, 3600, 1935, 495));
    ASSERT_FALSE(t.x.findWindow("In 00:00:0", 10000).isEmpty()) << "the countdown did not start";
    ASSERT_FALSE(t.openClosingQuestion().isEmpty()) << "no closing question";

    const Outcome end = t.run->wait(20000);
    ASSERT_TRUE(end.finished) << "the program did not end";
    EXPECT_EQ(end.status, QProcess::NormalExit);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(t.folder.started(), QStringList{"qorshutforce"});
    EXPECT_TRUE(readFile(t.folder.file("timer.ini")).contains("\r\nCombo3=3\r\n"));
}
