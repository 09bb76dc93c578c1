#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>

#include "e2e.h"

using namespace tiko::test;

// A real window manager's close: Alt+F4 and a close request sent to the
// window manager from outside. A window without a control box stays, and its
// program with it; a window with one unloads and its program ends normally.
TEST(WindowManagerClose, FollowsTheWindowsControlBox) {
    const struct {
        const char* program;
        const char* title;
        bool closes;
    } cases[] = {
        {"qortimer", "Timer / Countdown", false},
        {"tikosperren", "Tiko-Sperren", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        Xvfb x;
        ASSERT_TRUE(x.ok()) << "Xvfb did not start";
        ASSERT_TRUE(x.startWindowManager()) << "openbox did not start";
        ProgramFolder folder;
        ASSERT_TRUE(folder.copyProgram(c.program));
        PrivateHome home;
        // A saved duration, so the countdown opens without its first-start message.
        ASSERT_TRUE(writeFile(home.file("TextBox4.txt"), "00:10:00\r\n"));
        QProcessEnvironment env = home.environment();
        x.apply(env);
        ProgramRun run(env, QProcess::ForwardedChannels);
        ASSERT_TRUE(run.start(folder.file(c.program), {}, home.path())) << run.error().toStdString();
        const QString window = x.findWindow(c.title, 15000);
        ASSERT_FALSE(window.isEmpty()) << "no window";

        x.xdotool({"windowactivate", "--sync", window});
        x.xdotool({"key", "alt+F4"});
        QProcess wmctrl;
        QProcessEnvironment wmEnv = QProcessEnvironment::systemEnvironment();
        wmEnv.insert("DISPLAY", x.display());
        wmctrl.setProcessEnvironment(wmEnv);
        wmctrl.start("wmctrl", {"-i", "-c", window});
        wmctrl.waitForFinished(5000);

        if (c.closes) {
            const Outcome end = run.wait(10000);
            ASSERT_TRUE(end.finished) << "the window did not close";
            EXPECT_EQ(end.status, QProcess::NormalExit);
            EXPECT_EQ(end.exitCode, 0);
            continue;
        }
        const Outcome still = run.wait(1500);
        EXPECT_FALSE(still.finished) << "the program ended on the window manager's close";
        EXPECT_FALSE(x.findWindow(c.title, 1000).isEmpty()) << "the window went away";
        // The session's end still ends it normally.
        run.process().terminate();
        const Outcome end = run.wait(10000);
        ASSERT_TRUE(end.finished);
        EXPECT_EQ(end.status, QProcess::NormalExit);
        EXPECT_EQ(end.exitCode, 0);
    }
}
