/*
 * Runs the real program end to end on a virtual X display. It copies the program into a fresh
 * folder, starts it with a private home, clicks through the main window into the shortcut manager,
 * and then checks both what the screen shows and what lands on disk. Clicks are given in the
 * forms' own twip coordinates and passed to the display helper, which also finds windows by title
 * pattern and reads their geometry. Each test checks for its tools before anything else, so a
 * machine without them reports a skip rather than a failure.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "e2e.h"
#include "userhome.h"

using namespace tiko::test;

namespace {

// The manager window must carry exactly this title, and it is matched through exactly() so that
// characters like the dots in it are taken literally.
const QString kCaption =
    QStringLiteral("Quorvel - Verknüpfungen für  Desktop, Taskleiste, Systray, Windows 10 / 8.x / 7  / Vista");

// A regular expression that matches exactly this title.
QString exactly(const QString& title) {
    QString re = title;
    // Each metacharacter gets a backslash in front, so "8.x" becomes "8\.x". The backslash is
    // first in the list, so backslashes added for later characters are not escaped a second time.
    for (const QChar c : QStringLiteral("\\.^$|?*+()[]{}")) re.replace(c, QStringLiteral("\\") + c);
    // The anchors stop a longer title that merely contains this one from matching.
    return u'^' + re + u'$';
}

// Runs an X client tool on the display; its exit code.
int runOn(const Xvfb& x, const QString& program, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tool must talk to the virtual display and not to whatever display the test runner has.
    env.insert(QStringLiteral("DISPLAY"), x.display());
    p.setProcessEnvironment(env);
    p.start(program, args);
    // The wait is ten seconds at most; a tool that hangs or cannot start yields -1 instead of an
    // exit code.
    return p.waitForFinished(10000) ? p.exitCode() : -1;
}

}  // namespace

TEST(ShortcutManagerEndToEnd, TickTimerTwiceCreateAndEnd) {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "no xdotool";
    Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "no Xvfb";

    ProgramFolder folder;
    // The program runs from a copied folder, which is also its working folder, so its launchers
    // can be compared with that folder's own qortimer path at the end.
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("quorvel")));
    PrivateHome home;
    ASSERT_TRUE(home.ok());
    // The private home keeps launchers out of the real user's folders, and apply() then adds the
    // display to the same environment.
    QProcessEnvironment env = home.environment();
    x.apply(env);

    ProgramRun quorvel(env, QProcess::ForwardedChannels);
    ASSERT_TRUE(quorvel.start(folder.file(QStringLiteral("quorvel")), {}, folder.path())) << quorvel.error().toStdString();

    // This waits up to 20 seconds for a window whose title matches; an empty id means it never
    // appeared.
    const QString main = x.findWindow(QStringLiteral("Quorvel 10"), 20000);
    ASSERT_FALSE(main.isEmpty()) << "the main window did not appear";
    // Control rectangles on the main window are measured below its menu bar, so this height is
    // passed with each click. The manager has no menu bar, so its clicks pass 0.
    const int menuBar = x.menuBarHeight(main, 522);
    ASSERT_GT(menuBar, 0);
    // "Tools" in the right column, then "Programmverknüpfungen erstellen" on
    // the tools page (Frame3 at 240, 1800).
    x.clickControl(main, menuBar, QRect(6480, 1920, 2415, 1215));
    // The button's offset inside the frame is added to the frame's own, giving 480 across and 4800
    // down.
    x.clickControl(main, menuBar, QRect(240 + 240, 1800 + 3000, 2655, 1215));

    const QString manager = x.findWindow(exactly(kCaption), 15000);
    ASSERT_FALSE(manager.isEmpty()) << "the shortcut manager did not appear";
    EXPECT_EQ(x.xdotool({QStringLiteral("getwindowname"), manager}), kCaption);
    // Opening the manager must also close the main window: a two-second search for its title has
    // to find nothing.
    EXPECT_TRUE(x.findWindow(QStringLiteral("Quorvel 10"), 2000).isEmpty()) << "the main window is gone";
    const QRect g = x.geometry(manager);
    EXPECT_EQ(g.size(), QSize(722, 691)) << "no menu bar, the client area alone";

    // "Timer" in both columns: the desktop frame at 240, 1200 and the tab
    // control at 3600, 1200; the click goes on the box itself.
    x.clickTwips(manager, 0, QPointF(240 + 240 + 100, 1200 + 5280 + 127));
    x.clickTwips(manager, 0, QPointF(3600 + 240 + 100, 1200 + 5280 + 127));
    x.clickControl(manager, 0, QRect(240, 8040, 10455, 615));

    const QString message = x.findWindow(QStringLiteral("^quorvel$"), 15000);
    ASSERT_FALSE(message.isEmpty()) << "no final message";
    // Return dismisses the message, and only after that is the program expected to exit normally
    // with code 0.
    x.pressKey(message, QStringLiteral("Return"));

    const Outcome end = quorvel.wait(15000);
    EXPECT_TRUE(end.finished) << "quorvel did not end after the message";
    EXPECT_EQ(end.status, QProcess::NormalExit);
    EXPECT_EQ(end.exitCode, 0);

    // Both the desktop and the applications folder under the private data home must hold
    // Timer.desktop, named Timer, whose Exec is the copied qortimer path alone.
    for (const QString& launcherFolder : {home.file(QStringLiteral("Desktop")), home.dataHome() + QStringLiteral("/applications")}) {
        const auto launcher = LauncherFile::read(launcherFolder + QStringLiteral("/Timer.desktop"));
        ASSERT_TRUE(launcher.has_value()) << launcherFolder.toStdString();
        EXPECT_EQ(launcher->keys.value(QStringLiteral("Name")), QStringLiteral("Timer"));
        ASSERT_TRUE(launcher->exec.has_value());
        EXPECT_EQ(*launcher->exec, QStringList{folder.file(QStringLiteral("qortimer"))});
    }
}

TEST(ShortcutManagerEndToEnd, UnderAWindowManagerItCannotBeClosedOrMovedAndBeendenEnds) {
    // Closing and moving are window-manager requests, so this test needs one running, and any
    // missing tool skips it.
    for (const char* tool : {"xdotool", "wmctrl", "openbox"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << tool << " is missing";
    Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "no Xvfb";
    ASSERT_TRUE(x.startWindowManager()) << "openbox did not come up";

    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("quorvel")));
    PrivateHome home;
    ASSERT_TRUE(home.ok());
    QProcessEnvironment env = home.environment();
    x.apply(env);
    ProgramRun quorvel(env, QProcess::ForwardedChannels);
    ASSERT_TRUE(quorvel.start(folder.file(QStringLiteral("quorvel")), {}, folder.path())) << quorvel.error().toStdString();

    const QString main = x.findWindow(QStringLiteral("Quorvel 10"), 20000);
    ASSERT_FALSE(main.isEmpty()) << "the main window did not appear";
    const int menuBar = x.menuBarHeight(main, 522);
    x.clickControl(main, menuBar, QRect(6480, 1920, 2415, 1215));
    x.clickControl(main, menuBar, QRect(240 + 240, 1800 + 3000, 2655, 1215));
    const QString manager = x.findWindow(exactly(kCaption), 15000);
    ASSERT_FALSE(manager.isEmpty()) << "the shortcut manager did not appear";

    // The window manager's close is refused: no control box.
    runOn(x, QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), manager});
    // The half-second pause gives the close request time to act before the process state is
    // checked.
    QThread::msleep(500);
    EXPECT_EQ(quorvel.process().state(), QProcess::Running);
    EXPECT_EQ(x.xdotool({QStringLiteral("getwindowname"), manager}), kCaption);

    // Moved by the window manager, it goes back where it was shown.
    const QRect before = x.geometry(manager);
    ASSERT_TRUE(before.isValid());
    // Width and height of -1 keep the size, while the position is asked to shift 120 right and 80
    // down.
    runOn(x, QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), manager, QStringLiteral("-e"),
                                     QStringLiteral("0,%1,%2,-1,-1").arg(before.x() + 120).arg(before.y() + 80)});
    // The geometry is polled for up to five seconds, because the window's return follows the
    // window manager's move.
    EXPECT_TRUE(waitFor([&] { return x.geometry(manager).topLeft() == before.topLeft(); }, 5000))
        << "now at " << x.geometry(manager).x() << "," << x.geometry(manager).y();

    // "Beenden" ends the program at once and writes nothing.
    x.clickControl(manager, 0, QRect(8400, 9600, 2175, 615));
    const Outcome end = quorvel.wait(15000);
    EXPECT_TRUE(end.finished) << "quorvel did not end";
    EXPECT_EQ(end.exitCode, 0);
    // Checking that the folders themselves are absent, not just the launchers, shows nothing was
    // created below the home.
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("Desktop"))));
    EXPECT_FALSE(QFileInfo::exists(home.dataHome() + QStringLiteral("/applications")));
}
