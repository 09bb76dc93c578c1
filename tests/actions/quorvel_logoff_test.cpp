// The main window's "Abmelden Benutzer wechseln" starts the real abmelden
// from the program folder, and the session manager on the private bus sees
// the caller's session terminated.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "busguard.h"

using namespace tiko::test;

namespace {

// Whether a process runs from this program file.
bool running(const QString& program) {
    const QString target = QFileInfo(program).canonicalFilePath();
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
        if (!exe.isEmpty() && exe == target) return true;
    }
    return false;
}

TEST(QuorvelLogOff, TheButtonStartsAbmeldenWhichTerminatesTheSession) {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "no xdotool";
    Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "no Xvfb";
    MockBus bus;
    ASSERT_TRUE(bus.ok());
    QDBusConnection c = connectTo(bus);
    const QString session = addSession(c, QStringLiteral("q1"));
    const QString other = addSession(c, QStringLiteral("q2"));

    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("quorvel")));
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("abmelden")));

    PrivateHome home;
    ASSERT_TRUE(home.ok());
    // The private bus as system and session bus, for quorvel and what it starts.
    QProcessEnvironment env = home.environment(bus);
    x.apply(env);
    env.insert(QStringLiteral("XDG_SESSION_ID"), QStringLiteral("q1"));

    ProgramRun quorvel(env, QProcess::ForwardedChannels);
    ASSERT_TRUE(quorvel.start(folder.file(QStringLiteral("quorvel")), {}, folder.path()))
        << quorvel.error().toStdString();

    const QString id = x.findWindow(QStringLiteral("Quorvel 10"), 20000);
    ASSERT_FALSE(id.isEmpty()) << "the main window did not appear";
    const int menuBar = x.menuBarHeight(id, 522);
    ASSERT_GT(menuBar, 0);

    // "Abmelden Benutzer wechseln" at 240, 2760 (1815 x 1335) in Frame1 at 240, 1800.
    x.clickControl(id, menuBar, QRect(240 + 240, 1800 + 2760, 1815, 1335));

    EXPECT_TRUE(quorvel.wait(15000).finished) << "quorvel did not end after the start";
    EXPECT_TRUE(waitFor([&] { return methodsCalledOn(c, kLogin1, session).contains(QStringLiteral("Terminate")); },
                        15000))
        << bus.calls().toStdString();
    EXPECT_EQ(methodsCalledOn(c, kLogin1, session), QStringList{QStringLiteral("Terminate")});
    EXPECT_TRUE(methodsCalledOn(c, kLogin1, other).isEmpty());
    EXPECT_TRUE(waitFor([&] { return !running(folder.file(QStringLiteral("abmelden"))); }, 10000))
        << "abmelden is still running";
}

}  // namespace
