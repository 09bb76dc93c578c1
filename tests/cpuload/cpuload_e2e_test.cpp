#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

#include "e2e.h"

using namespace tiko::test;

namespace {

// A private home for the program, and no bus a started program could reach.
QProcessEnvironment privateEnvironment(const QTemporaryDir& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString dir = home.filePath(QString::fromLatin1(var));
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QString::fromLatin1(var), dir);
    }
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=") + home.filePath("nobus"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + home.filePath("nobus"));
    return env;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether a process has its own handler for SIGTERM, from /proc/<pid>/status.
bool catchesTerminate(qint64 pid) {
    for (const QByteArray& line : readAll(QStringLiteral("/proc/%1/status").arg(pid)).split('\n')) {
        if (!line.startsWith("SigCgt:")) continue;
        bool ok = false;
        const quint64 mask = line.mid(7).trimmed().toULongLong(&ok, 16);
        return ok && (mask >> (SIGTERM - 1)) & 1;
    }
    return false;
}

}  // namespace

// A real build watches with the lower option and threshold 100, which any
// load meets, and starts its action program (a recording stub) once the
// 20-second countdown has run out.
TEST(CpuLoadEndToEnd, LockBuildStartsItsActionAfterTwentySeconds) {
    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("ruvolasperren")));
    folder.addStub(QStringLiteral("sperren"));
    const QByteArray ini = "[ruvolasperre]\r\nCombo1=99\r\nOption2=-1\r\nOption1=0\r\nList1=-1\r\n";
    {
        QFile f(folder.file(QStringLiteral("cpusperren.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ini);
    }

    QTemporaryDir home;
    QProcess program;
    program.setProcessEnvironment(privateEnvironment(home));
    program.setWorkingDirectory(folder.path());
    program.setProgram(folder.file(QStringLiteral("ruvolasperren")));
    QElapsedTimer clock;
    clock.start();
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));

    const bool started = waitFor([&] { return !folder.started().isEmpty(); }, 60000);
    const qint64 elapsed = clock.elapsed();
    if (!started) program.kill();
    ASSERT_TRUE(started) << program.readAllStandardError().toStdString();
    EXPECT_GE(elapsed, 19000);
    EXPECT_LE(elapsed, 35000);
    EXPECT_EQ(folder.started(), QStringList{QStringLiteral("sperren")});

    // The window unloaded (saving its state) and the program ended.
    const bool ended = program.waitForFinished(10000);
    if (!ended) program.kill();
    EXPECT_TRUE(ended);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(readAll(folder.file(QStringLiteral("cpusperren.ini"))), ini);
}

// The end of the session or a shutdown terminates the program; its window
// unloads on the way out and so saves its state.
TEST(CpuLoadEndToEnd, TerminationSavesTheWindowState) {
    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("ruvolastandby")));
    folder.addStub(QStringLiteral("standby"));
    QTemporaryDir home;
    QProcess program;
    program.setProcessEnvironment(privateEnvironment(home));
    program.setWorkingDirectory(folder.path());
    program.setProgram(folder.file(QStringLiteral("ruvolastandby")));
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));
    // Terminated only once it has taken over the signal.
    ASSERT_TRUE(waitFor([&] { return catchesTerminate(program.processId()); }, 20000));
    program.terminate();
    const bool ended = program.waitForFinished(10000);
    if (!ended) program.kill();
    ASSERT_TRUE(ended);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(readAll(folder.file(QStringLiteral("cpusperren.ini"))),
              QByteArray("[ruvolastandby]\r\nCombo1=0\r\nOption2=-1\r\nOption1=0\r\nList1=-1\r\n"));
    EXPECT_TRUE(folder.started().isEmpty());
}
