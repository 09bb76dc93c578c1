#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <sys/stat.h>

#include "e2e.h"
#include "localname.h"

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

// The same from a program folder whose name is not UTF-8 (a Latin-1 "ä"):
// the countdown reads its duration there, and the lock program it starts
// runs from that folder, in that folder.
TEST(AdjustableEndToEnd, AProgramFolderThatIsNotUtf8StillStartsItsAction) {
    ProgramFolder top;
    const QByteArray bytes = QFile::encodeName(top.path()) + "/Gr\xe4" "fe";
    ASSERT_EQ(::mkdir(bytes.constData(), 0755), 0);
    const QString folder = tiko::localPath(bytes);
    ASSERT_TRUE(QFile::copy(binDir() + "/tikosperren1", folder + "/tikosperren1"));
    ASSERT_TRUE(QFile::setPermissions(folder + "/tikosperren1", QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    ASSERT_TRUE(writeScript(folder + "/sperren", "pwd -P >> '" + top.log() + "'\n"));
    ASSERT_TRUE(writeFile(folder + "/TextBox15.txt", "00:00:01\r\n"));

    PrivateHome home;
    ProgramRun program(home.environment(), QProcess::ForwardedChannels);
    ASSERT_TRUE(program.start(folder + "/tikosperren1", {}, folder)) << program.error().toStdString();
    ASSERT_TRUE(waitFor([&] { return !readFile(top.log()).isEmpty(); }, 15000)) << "the action program never started";
    EXPECT_EQ(readFile(top.log()), bytes + "\n");
    const Outcome end = program.wait(10000);
    EXPECT_TRUE(end.finished);
    EXPECT_EQ(end.exitCode, 0);
}

// A duration file that is a pipe, saved from the countdown's window: the save
// box says "Zugriff verweigert" at once, and the pipe stays a pipe.
TEST(AdjustableEndToEnd, SavingOverAPipeIsRefusedAndLeavesIt) {
    Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "no Xvfb";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "no xdotool";
    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("tikosperren")));
    folder.addStub(QStringLiteral("sperren"));
    const QString pipe = folder.file(QStringLiteral("TextBox4.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    PrivateHome home;
    QProcessEnvironment env = home.environment();
    x.apply(env);
    ProgramRun program(env, QProcess::ForwardedChannels);
    ASSERT_TRUE(program.start(folder.file(QStringLiteral("tikosperren")), {}, folder.path()))
        << program.error().toStdString();
    const QString window = x.findWindow(QStringLiteral("Tiko-Sperren"), 20000);
    ASSERT_FALSE(window.isEmpty()) << "the countdown window did not appear";

    x.clickControl(window, 0, QRect(2520, 1080, 1935, 495));  // "Zeit übernehmen und Speichern"
    const QString box = x.findWindow(QStringLiteral("Speichern Textbox"), 10000);
    ASSERT_FALSE(box.isEmpty()) << "no save message";
    x.pressKey(box, QStringLiteral("Return"));
    EXPECT_TRUE(waitFor([&] { return x.findWindow(QStringLiteral("Speichern Textbox"), 100).isEmpty(); }, 5000));

    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced";
    EXPECT_FALSE(x.findWindow(QStringLiteral("Tiko-Sperren"), 100).isEmpty()) << "the window stays";
    EXPECT_TRUE(folder.started().isEmpty());
}
