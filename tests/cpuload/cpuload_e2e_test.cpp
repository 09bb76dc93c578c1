#include <gtest/gtest.h>

#include <QProcess>
#include <csignal>
#include <sys/types.h>

#include "e2e.h"

using namespace tiko::test;

// A real build watches with the lower option and threshold 100, which any
// load meets, and starts its action program (a recording stub) once the
// 20-second countdown has run out.
TEST(CpuLoadEndToEnd, LockBuildStartsItsActionAfterTwentySeconds) {
    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("ruvolasperren")));
    folder.addStub(QStringLiteral("sperren"));
    const QByteArray ini = "[ruvolasperre]\r\nCombo1=99\r\nOption2=-1\r\nOption1=0\r\nList1=-1\r\n";
    ASSERT_TRUE(writeFile(folder.file(QStringLiteral("cpusperren.ini")), ini));

    PrivateHome home;
    ProgramRun program(home.environment());
    ASSERT_TRUE(program.start(folder.file(QStringLiteral("ruvolasperren")), {}, folder.path()))
        << program.error().toStdString();

    const bool started = waitFor([&] { return !folder.started().isEmpty(); }, 60000);
    const qint64 elapsed = program.elapsed();
    if (!started) program.process().kill();
    ASSERT_TRUE(started) << program.process().readAllStandardError().toStdString();
    EXPECT_GE(elapsed, 19000);
    EXPECT_LE(elapsed, 35000);
    EXPECT_EQ(folder.started(), QStringList{QStringLiteral("sperren")});

    // The window unloaded (saving its state) and the program ended.
    const Outcome end = program.wait(10000);
    EXPECT_TRUE(end.finished);
    EXPECT_EQ(end.status, QProcess::NormalExit);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(readFile(folder.file(QStringLiteral("cpusperren.ini"))), ini);
}

// The end of the session or a shutdown terminates the program; its window
// unloads on the way out and so saves its state.
TEST(CpuLoadEndToEnd, TerminationSavesTheWindowState) {
    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("ruvolastandby")));
    folder.addStub(QStringLiteral("standby"));
    PrivateHome home;
    ProgramRun program(home.environment());
    ASSERT_TRUE(program.start(folder.file(QStringLiteral("ruvolastandby")), {}, folder.path()))
        << program.error().toStdString();
    // Terminated only once it has taken over the signal.
    ASSERT_TRUE(waitFor([&] { return catchesSignal(program.process().processId(), SIGTERM); }, 20000));
    program.process().terminate();
    const Outcome end = program.wait(10000);
    ASSERT_TRUE(end.finished);
    EXPECT_EQ(end.status, QProcess::NormalExit);
    EXPECT_EQ(readFile(folder.file(QStringLiteral("cpusperren.ini"))),
              QByteArray("[ruvolastandby]\r\nCombo1=0\r\nOption2=-1\r\nOption1=0\r\nList1=-1\r\n"));
    EXPECT_TRUE(folder.started().isEmpty());
}

// The lock and the standby build share one file, each with its own section.
// Ended by the same signal, as at log-off, both save at the same moment: each
// section comes out whole, round after round, and a section neither touches
// stays byte for byte.
TEST(CpuLoadEndToEnd, TwoBuildsEndedAtOnceBothKeepTheirSections) {
    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("ruvolasperren")));
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("ruvolastandby")));
    folder.addStub(QStringLiteral("sperren"));
    folder.addStub(QStringLiteral("standby"));
    const QString ini = folder.file(QStringLiteral("cpusperren.ini"));
    const QByteArray other = "; von Hand\r\n[Fremd]\r\nText1=Gr\xFC\xDF" "e ~|~ \x80\r\nunix=1\n\r\n";
    // No section of their own yet: the design state, threshold "20".
    const QByteArray keys = "\r\nCombo1=19\r\nOption2=-1\r\nOption1=0\r\nList1=-1\r\n";
    const QByteArray lock = "[ruvolasperre]" + keys, standby = "[ruvolastandby]" + keys;
    PrivateHome home;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(writeFile(ini, other));
        ProgramRun a(home.environment()), b(home.environment());
        ASSERT_TRUE(a.start(folder.file(QStringLiteral("ruvolasperren")), {}, folder.path())) << a.error().toStdString();
        ASSERT_TRUE(b.start(folder.file(QStringLiteral("ruvolastandby")), {}, folder.path())) << b.error().toStdString();
        ASSERT_TRUE(waitFor(
            [&] {
                return catchesSignal(a.process().processId(), SIGTERM) &&
                       catchesSignal(b.process().processId(), SIGTERM);
            },
            20000));
        ::kill(pid_t(a.process().processId()), SIGTERM);
        ::kill(pid_t(b.process().processId()), SIGTERM);
        EXPECT_TRUE(a.wait(10000).finished);
        EXPECT_TRUE(b.wait(10000).finished);
        const QByteArray text = readFile(ini);
        EXPECT_TRUE(text == other + lock + standby || text == other + standby + lock) << text.constData();
    }
    EXPECT_TRUE(folder.started().isEmpty());
}
