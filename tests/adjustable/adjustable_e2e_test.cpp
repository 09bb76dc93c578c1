#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "e2e.h"

using namespace tiko::test;

namespace {

QProcessEnvironment isolatedEnvironment(const ProgramFolder& folder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), folder.file(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.file(QStringLiteral("home/.config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), folder.file(QStringLiteral("home/.local/share")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), folder.file(QStringLiteral("home/.cache")));
    return env;
}

}  // namespace

// The autostarting lock countdown, started from its own folder with a saved
// duration of two seconds, starts the lock program about two seconds later
// and ends.
TEST(AdjustableEndToEnd, AutostartCountdownStartsItsActionAndEnds) {
    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("tikosperren1")));
    folder.addStub(QStringLiteral("sperren"));
    {
        QFile f(folder.file(QStringLiteral("TextBox15.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("00:00:02\r\n");
    }

    QProcess program;
    program.setProcessEnvironment(isolatedEnvironment(folder));
    program.setWorkingDirectory(folder.path());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    program.start(folder.file(QStringLiteral("tikosperren1")), {});
    ASSERT_TRUE(program.waitForStarted(5000));

    ASSERT_TRUE(waitFor([&] { return !folder.started().isEmpty(); }, 15000)) << "the action program never started";
    const qint64 after = clock.elapsed();
    EXPECT_GE(after, 900) << "started too early";
    EXPECT_LE(after, 5000) << "started too late";
    EXPECT_TRUE(program.waitForFinished(10000)) << "the countdown program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(folder.started(), QStringList{QStringLiteral("sperren")});
    // The duration file was only read.
    QFile f(folder.file(QStringLiteral("TextBox15.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("00:00:02\r\n"));
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(3000);
    }
}
