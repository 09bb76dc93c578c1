#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "e2e.h"
#include "userhome.h"

using namespace tiko::test;

namespace {

const QString kCaption =
    QStringLiteral("Quorvel - Verknüpfungen für  Desktop, Taskleiste, Systray, Windows 10 / 8.x / 7  / Vista");

// A regular expression that matches exactly this title.
QString exactly(const QString& title) {
    QString re = title;
    for (const QChar c : QStringLiteral("\\.^$|?*+()[]{}")) re.replace(c, QStringLiteral("\\") + c);
    return u'^' + re + u'$';
}

}  // namespace

TEST(ShortcutManagerEndToEnd, TickTimerTwiceCreateAndEnd) {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "no xdotool";
    Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "no Xvfb";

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
    ASSERT_GT(menuBar, 0);
    // "Tools" in the right column, then "Programmverknüpfungen erstellen" on
    // the tools page (Frame3 at 240, 1800).
    x.clickControl(main, menuBar, QRect(6480, 1920, 2415, 1215));
    x.clickControl(main, menuBar, QRect(240 + 240, 1800 + 3000, 2655, 1215));

    const QString manager = x.findWindow(exactly(kCaption), 15000);
    ASSERT_FALSE(manager.isEmpty()) << "the shortcut manager did not appear";
    EXPECT_EQ(x.xdotool({QStringLiteral("getwindowname"), manager}), kCaption);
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
    x.pressKey(message, QStringLiteral("Return"));

    const Outcome end = quorvel.wait(15000);
    EXPECT_TRUE(end.finished) << "quorvel did not end after the message";
    EXPECT_EQ(end.status, QProcess::NormalExit);
    EXPECT_EQ(end.exitCode, 0);

    for (const QString& launcherFolder : {home.file(QStringLiteral("Desktop")), home.dataHome() + QStringLiteral("/applications")}) {
        const auto launcher = LauncherFile::read(launcherFolder + QStringLiteral("/Timer.desktop"));
        ASSERT_TRUE(launcher.has_value()) << launcherFolder.toStdString();
        EXPECT_EQ(launcher->keys.value(QStringLiteral("Name")), QStringLiteral("Timer"));
        ASSERT_TRUE(launcher->exec.has_value());
        EXPECT_EQ(*launcher->exec, QStringList{folder.file(QStringLiteral("qortimer"))});
    }
}
