// The main window's "Abmelden Benutzer wechseln" starts the real abmelden
// from the program folder, and the session manager on the private bus sees
// the caller's session terminated.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "busguard.h"

using namespace tiko::test;

namespace {

int shellValue(const QString& out, const QString& key) {
    for (const QString& line : out.split(u'\n'))
        if (line.startsWith(key + u'=')) return line.section(u'=', 1).toInt();
    return -1;
}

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

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), home.path());
    for (const char* dir : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        env.insert(QString::fromLatin1(dir), home.filePath(QString::fromLatin1(dir).toLower()));
    const QString runtimeDir = home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtimeDir);
    QFile::setPermissions(runtimeDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    env.insert(QStringLiteral("TIKO_REGISTRY_MACHINE"), home.filePath(QStringLiteral("machine.json")));
    env.insert(QStringLiteral("TIKO_REGISTRY_USER"), home.filePath(QStringLiteral("user.json")));
    env.insert(QStringLiteral("XDG_SESSION_ID"), QStringLiteral("q1"));
    bus.apply(env);  // the private bus as system and session bus, for quorvel and what it starts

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
    const QString geometry = x.xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
    const int menuBar = shellValue(geometry, QStringLiteral("HEIGHT")) - 522;
    ASSERT_GT(menuBar, 0) << geometry.toStdString();

    // "Abmelden Benutzer wechseln" at 240, 2760 (1815 x 1335) in Frame1 at 240, 1800; twips / 15.
    const int clickX = qRound((240 + 240 + 1815 / 2.0) / 15);
    const int clickY = menuBar + qRound((1800 + 2760 + 1335 / 2.0) / 15);
    x.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), id, QString::number(clickX),
               QString::number(clickY), QStringLiteral("click"), QStringLiteral("1")});

    EXPECT_TRUE(quorvel.waitForFinished(15000)) << "quorvel did not end after the start";
    EXPECT_TRUE(waitFor([&] { return methodsCalledOn(c, kLogin1, session).contains(QStringLiteral("Terminate")); },
                        15000))
        << bus.calls().toStdString();
    EXPECT_EQ(methodsCalledOn(c, kLogin1, session), QStringList{QStringLiteral("Terminate")});
    EXPECT_TRUE(methodsCalledOn(c, kLogin1, other).isEmpty());
    EXPECT_TRUE(waitFor([&] { return !running(folder.file(QStringLiteral("abmelden"))); }, 10000))
        << "abmelden is still running";
}

}  // namespace
