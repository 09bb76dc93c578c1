#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>

#include "e2e.h"

using namespace tiko::test;

namespace {

// The numbers of a window's _MOTIF_WM_HINTS: flags, functions, decorations.
QList<unsigned> motifHints(const Xvfb& x, const QString& window) {
    const QString out = x.tool(QStringLiteral("xprop"), {"-id", window, "_MOTIF_WM_HINTS"});
    QList<unsigned> values;
    for (const QString& part : out.section(u'=', 1).split(u',', Qt::SkipEmptyParts))
        values << part.trimmed().toUInt(nullptr, 0);
    return values;
}

// A program of the folder on the test's display, with a recording systemctl
// for the planner.
struct ProgramOnDisplay {
    Xvfb& x;
    ProgramFolder folder{};
    PrivateHome home{};
    std::unique_ptr<ProgramRun> run{};

    bool start(const QString& program, const QProcessEnvironment& extra = {}) {
        if (!folder.copyProgram(program)) return false;
        // A saved duration, so a countdown opens without its first-start message.
        writeFile(home.file(QStringLiteral("TextBox4.txt")), "00:10:00\r\n");
        const QString bin = home.file(QStringLiteral("bin"));
        writeScript(bin + QStringLiteral("/systemctl"),
                    QStringLiteral("case \"$*\" in *--property=Version*) echo Version=252;; esac\nexit 0\n"));
        QProcessEnvironment env = home.environment();
        x.apply(env);
        env.insert(QStringLiteral("PATH"), bin + u':' + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("USERNAME"), QStringLiteral("tester"));
        for (const QString& k : extra.keys()) env.insert(k, extra.value(k));
        run = std::make_unique<ProgramRun>(env, QProcess::ForwardedChannels);
        return run->start(folder.file(program), {}, home.path());
    }
};

}  // namespace

// A real window manager's close: Alt+F4 and a close request sent to the
// window manager from outside. A window without a control box stays, and its
// program with it, unless its design lets the keyboard close it (the task
// planner, which then ends without its exit question); a window with a
// control box unloads and its program ends normally.
struct CloseCase {
    const char* program;
    const char* title;
    bool keys;    // Alt+F4
    bool wmctrl;  // a close request from another program
    bool closes;
};

// One case per program and way of closing, each on a display of its own.
class WindowManagerClose : public ::testing::TestWithParam<CloseCase> {};

TEST_P(WindowManagerClose, FollowsTheWindowsOwnRule) {
    const CloseCase& c = GetParam();
    SCOPED_TRACE(std::string(c.program) + (c.keys ? " Alt+F4" : "") + (c.wmctrl ? " wmctrl" : ""));
    Xvfb x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.startWindowManager()) << "openbox did not start";
    ProgramOnDisplay r{x};
    ASSERT_TRUE(r.start(c.program)) << (r.run ? r.run->error().toStdString() : "not copied");
    const QString window = x.findWindow(c.title, 15000);
    ASSERT_FALSE(window.isEmpty()) << "no window";

    if (c.keys) {
        x.xdotool({"windowactivate", "--sync", window});
        x.xdotool({"key", "alt+F4"});
    }
    if (c.wmctrl) x.tool(QStringLiteral("wmctrl"), {"-i", "-c", window});

    if (c.closes) {
        const Outcome end = r.run->wait(10000);
        ASSERT_TRUE(end.finished) << "the window did not close";
        EXPECT_EQ(end.status, QProcess::NormalExit);
        EXPECT_EQ(end.exitCode, 0);
        EXPECT_TRUE(x.findWindow(QStringLiteral("^Warnung !$"), 300).isEmpty()) << "an exit question came";
        return;
    }
    const Outcome still = r.run->wait(1500);
    EXPECT_FALSE(still.finished) << "the program ended on the window manager's close";
    EXPECT_FALSE(x.findWindow(c.title, 1000).isEmpty()) << "the window went away";
    // The session's end still ends it normally.
    r.run->process().terminate();
    const Outcome end = r.run->wait(10000);
    ASSERT_TRUE(end.finished);
    EXPECT_EQ(end.status, QProcess::NormalExit);
    EXPECT_EQ(end.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(, WindowManagerClose,
                         ::testing::Values(CloseCase{"qortimer", "Timer / Countdown", true, true, false},
                                           CloseCase{"tikosperren", "Tiko-Sperren", true, true, true},
                                           CloseCase{"qorplan", "Taskplaner Quorvel", false, true, true},
                                           CloseCase{"qorplan", "Taskplaner Quorvel", true, false, true}),
                         [](const ::testing::TestParamInfo<CloseCase>& i) {
                             return std::string(i.param.program) + (i.param.keys ? "_AltF4" : "") +
                                    (i.param.wmctrl ? "_wmctrl" : "");
                         });

// A window without a control box, minimise or maximise button asks for a
// title and a border only: decorations as well as functions, and neither
// names a close, minimise or maximise button.
TEST(TitleBar, AWindowWithoutControlBoxAsksForTitleAndBorderOnly) {
    Xvfb x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.startWindowManager()) << "openbox did not start";
    ProgramOnDisplay r{x};
    ASSERT_TRUE(r.start(QStringLiteral("qortimer"))) << (r.run ? r.run->error().toStdString() : "not copied");
    const QString window = x.findWindow(QStringLiteral("Timer / Countdown"), 15000);
    ASSERT_FALSE(window.isEmpty()) << "no window";
    const QList<unsigned> h = motifHints(x, window);
    ASSERT_GE(h.size(), 3) << "no _MOTIF_WM_HINTS";
    constexpr unsigned kFunctions = 1, kDecorations = 2;
    constexpr unsigned kFuncMinimize = 8, kFuncMaximize = 16, kFuncClose = 32;
    constexpr unsigned kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimize = 32, kDecorMaximize = 64;
    EXPECT_EQ(h[0] & (kFunctions | kDecorations), kFunctions | kDecorations);
    EXPECT_EQ(h[1] & (kFuncMinimize | kFuncMaximize | kFuncClose), 0u);
    EXPECT_EQ(h[2] & (kDecorBorder | kDecorTitle), kDecorBorder | kDecorTitle);
    EXPECT_EQ(h[2] & (kDecorMenu | kDecorMinimize | kDecorMaximize), 0u);
    r.run->process().terminate();
    EXPECT_TRUE(r.run->wait(10000).finished);
}

// A start that asks for a minimised window (the main program's restart after
// a declined update): the program's first window maps minimised, in the
// taskbar rather than over the desktop.
TEST(MinimisedStart, TheFirstWindowShowsMinimised) {
    Xvfb x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.startWindowManager()) << "openbox did not start";
    ProgramOnDisplay r{x};
    QProcessEnvironment style;
    style.insert(QStringLiteral("TIKO_WINDOW_STYLE"), QStringLiteral("minimized"));
    ASSERT_TRUE(r.start(QStringLiteral("quorvel"), style)) << (r.run ? r.run->error().toStdString() : "not copied");
    QString window;
    ASSERT_TRUE(waitFor(
        [&] {
            window = x.xdotool({"search", "--name", "^Quorvel 10"}).section(u'\n', 0, 0);
            return !window.isEmpty() && x.tool(QStringLiteral("xprop"), {"-id", window, "WM_STATE"})
                                            .contains(QStringLiteral("Iconic"));
        },
        20000))
        << "no minimised main window";
    EXPECT_TRUE(x.tool(QStringLiteral("xprop"), {"-id", window, "_NET_WM_STATE"})
                    .contains(QStringLiteral("_NET_WM_STATE_HIDDEN")));
    r.run->process().terminate();
    r.run->wait(10000);
}
