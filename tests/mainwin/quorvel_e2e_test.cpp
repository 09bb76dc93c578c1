#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtMath>

#include "e2e.h"

using namespace tiko::test;

namespace {

// Reads "WIDTH=608" style lines of xdotool's shell output.
int shellValue(const QString& out, const QString& key) {
    for (const QString& line : out.split(u'\n'))
        if (line.startsWith(key + u'=')) return line.section(u'=', 1).toInt();
    return -1;
}

}  // namespace

TEST(QuorvelEndToEnd, LogOffButtonStartsAbmeldenAndQuorvelEnds) {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "no xdotool";
    Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "no Xvfb";

    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("quorvel")));
    folder.addStub(QStringLiteral("abmelden"));

    // Everything the program might touch stays inside temporary folders.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    const QString runtimeDir = home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtimeDir);
    QFile::setPermissions(runtimeDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    env.insert(QStringLiteral("TIKO_REGISTRY_MACHINE"), home.filePath(QStringLiteral("machine.json")));
    env.insert(QStringLiteral("TIKO_REGISTRY_USER"), home.filePath(QStringLiteral("user.json")));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + home.filePath("nobus"));
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=") + home.filePath("nobus"));

    QProcess quorvel;
    quorvel.setProcessEnvironment(env);
    quorvel.setWorkingDirectory(folder.path());
    quorvel.setProcessChannelMode(QProcess::ForwardedChannels);
    quorvel.start(folder.file(QStringLiteral("quorvel")), {});
    ASSERT_TRUE(quorvel.waitForStarted(5000));
    struct Reaper {
        QProcess& p;
        ~Reaper() {
            if (p.state() != QProcess::NotRunning) {
                p.kill();
                p.waitForFinished(3000);
            }
        }
    } reaper{quorvel};

    const QString id = x.findWindow(QStringLiteral("Quorvel 10"), 20000);
    ASSERT_FALSE(id.isEmpty()) << "the main window did not appear";

    // The window's height is the client area (522 pixels) plus the menu bar.
    const QString geometry = x.xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
    const int height = shellValue(geometry, QStringLiteral("HEIGHT"));
    ASSERT_EQ(shellValue(geometry, QStringLiteral("WIDTH")), 608) << geometry.toStdString();
    const int menuBar = height - 522;
    ASSERT_GT(menuBar, 0) << geometry.toStdString();

    // "Abmelden Benutzer wechseln" at 240, 2760 (1815 x 1335) in Frame1 at 240, 1800; twips / 15.
    const int clickX = qRound((240 + 240 + 1815 / 2.0) / 15);
    const int clickY = menuBar + qRound((1800 + 2760 + 1335 / 2.0) / 15);
    x.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), id, QString::number(clickX),
               QString::number(clickY), QStringLiteral("click"), QStringLiteral("1")});

    EXPECT_TRUE(quorvel.waitForFinished(15000)) << "quorvel did not end after the start";
    EXPECT_TRUE(waitFor([&] { return folder.started().contains(QStringLiteral("abmelden")); }, 5000))
        << folder.started().join(u'|').toStdString();
    EXPECT_EQ(folder.started(), QStringList{QStringLiteral("abmelden")});
    EXPECT_EQ(quorvel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(quorvel.exitCode(), 0);
}
