#include <gtest/gtest.h>

#include <QProcess>

#include "e2e.h"

using namespace tiko::test;

// The autostarting lock countdown, started from its own folder with a saved
// duration of two seconds, starts the lock program about two seconds later
// and ends.
TEST(AdjustableEndToEnd, AutostartCountdownStartsItsActionAndEnds) {
    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("tikosperren1")));
    folder.addStub(QStringLiteral("sperren"));
    ASSERT_TRUE(writeFile(folder.file(QStringLiteral("TextBox15.txt")), "00:00:02\r\n"));

    PrivateHome home;
    ProgramRun program(home.environment(), QProcess::ForwardedChannels);
    ASSERT_TRUE(program.start(folder.file(QStringLiteral("tikosperren1")), {}, folder.path()))
        << program.error().toStdString();

    ASSERT_TRUE(waitFor([&] { return !folder.started().isEmpty(); }, 15000)) << "the action program never started";
    const qint64 after = program.elapsed();
    EXPECT_GE(after, 900) << "started too early";
    EXPECT_LE(after, 5000) << "started too late";
    const Outcome end = program.wait(10000);
    EXPECT_TRUE(end.finished) << "the countdown program did not end";
    EXPECT_EQ(end.status, QProcess::NormalExit);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(folder.started(), QStringList{QStringLiteral("sperren")});
    // The duration file was only read.
    EXPECT_EQ(readFile(folder.file(QStringLiteral("TextBox15.txt"))), QByteArray("00:00:02\r\n"));
}
