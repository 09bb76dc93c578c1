/*
 * Runs the built quorvel from a copied program folder under a virtual X server, with a private
 * home. It clicks the log-off control through xdotool and expects the program to start only the
 * abmelden stub, then exit normally with code 0. The test skips when xdotool or Xvfb is missing.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "e2e.h"

using namespace tiko::test;

TEST(QuorvelEndToEnd, LogOffButtonStartsAbmeldenAndQuorvelEnds) {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "no xdotool";
    Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "no Xvfb";

    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("quorvel")));
    folder.addStub(QStringLiteral("abmelden"));

    // Everything the program might touch stays inside temporary folders.
    PrivateHome home;
    ASSERT_TRUE(home.ok());
    QProcessEnvironment env = home.environment();
    x.apply(env);

    ProgramRun quorvel(env, QProcess::ForwardedChannels);
    ASSERT_TRUE(quorvel.start(folder.file(QStringLiteral("quorvel")), {}, folder.path()))
        << quorvel.error().toStdString();

    // Waits up to 20 seconds for a window with this title; an empty id means none appeared.
    const QString id = x.findWindow(QStringLiteral("Quorvel 10"), 20000);
    ASSERT_FALSE(id.isEmpty()) << "the main window did not appear";

    // The window's height is the client area (522 pixels) plus the menu bar.
    const QRect geometry = x.geometry(id);
    ASSERT_EQ(geometry.width(), 608);
    // Given the client height 522, the measured menu bar height must be positive before the click
    // offset relies on it.
    const int menuBar = x.menuBarHeight(id, 522);
    ASSERT_GT(menuBar, 0) << geometry.height();

    // "Abmelden Benutzer wechseln" at 240, 2760 (1815 x 1335) in Frame1 at 240, 1800.
    x.clickControl(id, menuBar, QRect(240 + 240, 1800 + 2760, 1815, 1335));

    const Outcome end = quorvel.wait(15000);
    EXPECT_TRUE(end.finished) << "quorvel did not end after the start";
    // The stub's start is polled for up to 5 seconds rather than read once after quorvel has
    // ended.
    EXPECT_TRUE(waitFor([&] { return folder.started().contains(QStringLiteral("abmelden")); }, 5000))
        << folder.started().join(u'|').toStdString();
    EXPECT_EQ(folder.started(), QStringList{QStringLiteral("abmelden")});
    EXPECT_EQ(end.status, QProcess::NormalExit);
    EXPECT_EQ(end.exitCode, 0);
}
