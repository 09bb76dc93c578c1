// The real quorvel under Xvfb checks for an update at a local HTTPS server,
// downloads the signed installer and starts what the user answers.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <memory>

#include "e2e.h"
#include "updateserver.h"

using namespace tiko::test;

namespace {

// Started in the program folder, it notes itself in the start log there.
const QByteArray kInstaller = "#!/bin/sh\necho \"qorinstaller $*\" >> starts.log\n";

struct Answer {
    const char* name;
    QStringList keys;     // pressed at the question
    QString started;      // the line in the start log
};

class UpdateEndToEnd : public ::testing::TestWithParam<Answer> {};

TEST_P(UpdateEndToEnd, CheckDownloadAndAnswer) {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "no xdotool";
    Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "no Xvfb";
    UpdateServer server;
    ASSERT_TRUE(server.ok()) << "the test server did not start";
    Signer signer;
    server.put(QStringLiteral("news1.txt"), "11.0.71");
    server.put(QStringLiteral("qorinstaller.exe"), kInstaller);
    server.put(QStringLiteral("qorinstaller.exe.sig"), signer.sign(kInstaller));

    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("quorvel")));
    ASSERT_TRUE(QFile::copy(server.certificate(), folder.file(QStringLiteral("test-ca.pem"))));
    // An address whose last part is no installer name ("x?" makes the rest a
    // query), and an older unsigned installer in the folder that must never run.
    writeFile(folder.file(QStringLiteral("qorupdate.ini")),
              QStringLiteral("[Update]\nPublicKey=%1\nAddress=%2\nCaCertificates=test-ca.pem\n")
                  .arg(signer.publicKey(), server.url(QStringLiteral("update/x?")))
                  .toUtf8());
    ASSERT_TRUE(writeScript(folder.file(QStringLiteral("qorinstaller")),
                            QStringLiteral("echo unsigned >> \"$(dirname \"$0\")/starts.log\"")));

    PrivateHome home;
    ASSERT_TRUE(home.ok());
    QProcessEnvironment env = home.environment();
    x.apply(env);
    ProgramRun quorvel(env, QProcess::ForwardedChannels);
    ASSERT_TRUE(quorvel.start(folder.file(QStringLiteral("quorvel")), {}, folder.path())) << quorvel.error().toStdString();
    // The running program stays as it is; its next start finds a recording stub.
    ASSERT_TRUE(QFile::rename(folder.file(QStringLiteral("quorvel")), folder.file(QStringLiteral("quorvel.running"))));
    folder.addStub(QStringLiteral("quorvel"));

    const QString main = x.findWindow(QStringLiteral("Quorvel 10"), 20000);
    ASSERT_FALSE(main.isEmpty()) << "the main window did not appear";
    const int menuBar = x.menuBarHeight(main, 522);
    x.clickControl(main, menuBar, QRect(6480, 1920, 2415, 1215));                 // "Tools"
    x.clickControl(main, menuBar, QRect(240 + 3120, 1800 + 3000, 2655, 1215));    // "Auf Updates prüfen"
    const QString updater = x.findWindow(QStringLiteral("Quorvel Update"));
    ASSERT_FALSE(updater.isEmpty()) << "the update window did not appear";

    // Modal: a click on the main window's "Quorvel Beenden" does nothing.
    x.clickControl(main, menuBar, QRect(6480, 6600, 2415, 1095));
    x.clickControl(updater, 0, QRect(360, 240, 1575, 1455));                       // "Nach Updates suchen"
    const QString found = x.findWindow(QStringLiteral("Update Prüfung..."));
    ASSERT_FALSE(found.isEmpty()) << "no update message";
    x.pressKey(found, QStringLiteral("Return"));
    ASSERT_TRUE(waitFor([&] { return x.findWindow(QStringLiteral("Update Prüfung..."), 100).isEmpty(); }, 5000));

    x.clickControl(updater, 0, QRect(4920, 240, 1575, 1455));                      // "Download und Installation"
    const QString question = x.findWindow(QStringLiteral("Update !"), 20000);
    ASSERT_FALSE(question.isEmpty()) << "no question after the download";
    EXPECT_EQ(readFile(folder.file(QStringLiteral("qorinstaller"))), kInstaller);
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("x"))));
    // Every window of the program has gone before the question.
    EXPECT_TRUE(x.findWindow(QStringLiteral("Quorvel 10"), 100).isEmpty());
    EXPECT_TRUE(x.findWindow(QStringLiteral("Quorvel Update"), 100).isEmpty());
    EXPECT_TRUE(folder.started().isEmpty());

    x.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), question});
    for (const QString& key : GetParam().keys) x.xdotool({QStringLiteral("key"), key});
    const Outcome end = quorvel.wait(15000);
    EXPECT_TRUE(end.finished) << "quorvel did not end";
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_TRUE(waitFor([&] { return !folder.started().isEmpty(); }, 5000));
    EXPECT_EQ(folder.started(), QStringList{GetParam().started});
}

INSTANTIATE_TEST_SUITE_P(Answers, UpdateEndToEnd,
                         ::testing::Values(Answer{"Ja", {QStringLiteral("Return")}, QStringLiteral("qorinstaller")},
                                           Answer{"Nein", {QStringLiteral("Tab"), QStringLiteral("space")},
                                                  QStringLiteral("quorvel")}),
                         [](const auto& info) { return std::string(info.param.name); });

// Up to the update window, with the update folder at `address` of the server.
struct UpdateRun {
    explicit UpdateRun(const QString& address, const QProcessEnvironment& extra = {}, bool windowManager = false) {
        if (windowManager && !x.startWindowManager()) return;
        server.put(QStringLiteral("news1.txt"), "11.0.71");
        server.put(QStringLiteral("qorinstaller.exe"), kInstaller);
        server.put(QStringLiteral("qorinstaller.exe.sig"), signer.sign(kInstaller));
        if (!server.ok() || !folder.copyProgram(QStringLiteral("quorvel")) ||
            !QFile::copy(server.certificate(), folder.file(QStringLiteral("test-ca.pem"))) || !home.ok())
            return;
        writeFile(folder.file(QStringLiteral("qorupdate.ini")),
                  QStringLiteral("[Update]\nPublicKey=%1\nAddress=%2\nCaCertificates=test-ca.pem\n")
                      .arg(signer.publicKey(), server.url(address))
                      .toUtf8());
        QProcessEnvironment env = home.environment();
        x.apply(env);
        for (const QString& k : extra.keys()) env.insert(k, extra.value(k));
        run = std::make_unique<ProgramRun>(env, QProcess::ForwardedChannels);
        if (!run->start(folder.file(QStringLiteral("quorvel")), {}, folder.path())) return;
        main = x.findWindow(QStringLiteral("Quorvel 10"), 20000);
        if (main.isEmpty()) return;
        menuBar = x.menuBarHeight(main, 522);
        x.clickControl(main, menuBar, QRect(6480, 1920, 2415, 1215));               // "Tools"
        x.clickControl(main, menuBar, QRect(240 + 3120, 1800 + 3000, 2655, 1215));  // "Auf Updates prüfen"
        updater = x.findWindow(QStringLiteral("Quorvel Update"));
    }
    bool ok() const { return !updater.isEmpty(); }
    void check() const { x.clickControl(updater, 0, QRect(360, 240, 1575, 1455)); }     // "Nach Updates suchen"
    void download() const { x.clickControl(updater, 0, QRect(4920, 240, 1575, 1455)); }  // "Download und Installation"
    // A figure of /proc/PID/status in kB ("VmRSS", "VmHWM"); -1 when unknown.
    qint64 memory(const char* field) const {
        QFile f(QStringLiteral("/proc/%1/status").arg(run->process().processId()));
        if (!f.open(QIODevice::ReadOnly)) return -1;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith(QByteArray(field) + ':')) return line.mid(qstrlen(field) + 1).trimmed().split(' ')[0].toLongLong();
        return -1;
    }
    QStringList leftovers() const {
        return QDir(folder.path()).entryList({QStringLiteral("qorinstaller*"), QStringLiteral(".qorinstaller*")},
                                             QDir::Files | QDir::Hidden | QDir::System);
    }

    Xvfb x;
    UpdateServer server;
    Signer signer;
    ProgramFolder folder;
    PrivateHome home;
    std::unique_ptr<ProgramRun> run;
    QString main, updater;
    int menuBar = 0;
};

bool haveTools() {
    for (const char* tool : {"xdotool", "openbox"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
    return true;
}

// A version file that trickles in, a byte now and then: the failure box comes
// at the deadline (shortened for the test), and until then the user may
// close the update window with the window manager's Alt+F4, which ends the
// check and leaves the main window.
void trickle(const bool close) {
    if (!haveTools()) GTEST_SKIP() << "no xdotool or openbox";
    QProcessEnvironment limit;
    limit.insert(QStringLiteral("TIKO_TRANSFER_TIME_LIMIT_MS"), QStringLiteral("5000"));
    UpdateRun r(QStringLiteral("trickle/"), limit, true);
    ASSERT_TRUE(r.x.ok() && r.server.ok());
    ASSERT_TRUE(r.ok()) << "the update window did not appear";
    QElapsedTimer t;
    t.start();
    r.check();
    if (!close) {
        const QString box = r.x.findWindow(QStringLiteral("^quorvel$"), 15000);
        ASSERT_FALSE(box.isEmpty()) << "no failure box";
        EXPECT_GE(t.elapsed(), 4500);
        EXPECT_LT(t.elapsed(), 12000);
        r.x.pressKey(box, QStringLiteral("Return"));
        const Outcome end = r.run->wait(10000);
        EXPECT_TRUE(end.finished) << "quorvel did not end after the failure box";
        EXPECT_EQ(end.exitCode, 1);
        return;
    }
    QThread::msleep(800);
    r.x.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), r.updater});
    r.x.xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    r.x.xdotool({QStringLiteral("keyup"), QStringLiteral("alt"), QStringLiteral("F4")});
    EXPECT_TRUE(waitFor([&] { return r.x.findWindow(QStringLiteral("Quorvel Update"), 100).isEmpty(); }, 3000))
        << "the update window stayed";
    EXPECT_LT(t.elapsed(), 4500) << "closed only at the deadline";
    // No failure box after the deadline, and the main window still works.
    EXPECT_TRUE(r.x.findWindow(QStringLiteral("^quorvel$"), 4000).isEmpty()) << "a failure box came";
    EXPECT_FALSE(r.run->wait(100).finished);
    r.x.clickControl(r.main, r.menuBar, QRect(6480, 6600, 2415, 1095));  // "Quorvel Beenden"
    const Outcome end = r.run->wait(10000);
    EXPECT_TRUE(end.finished) << "quorvel did not end";
    EXPECT_EQ(end.exitCode, 0);
}

TEST(UpdateEndToEndSlow, ATricklingCheckFailsAtTheDeadline) { trickle(false); }

TEST(UpdateEndToEndSlow, ATricklingCheckEndsWithTheWindow) { trickle(true); }

// An installer that never ends is cut at the size limit; it goes to its file
// as it comes, so the program's memory stays near what it was before.
TEST(UpdateEndToEndSlow, AnEndlessInstallerIsCutAtTheLimitWithoutSwelling) {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "no xdotool";
    UpdateRun r(QStringLiteral("endlessinstaller/"));
    ASSERT_TRUE(r.x.ok() && r.server.ok());
    ASSERT_TRUE(r.ok()) << "the update window did not appear";
    r.check();
    const QString found = r.x.findWindow(QStringLiteral("Update Prüfung..."));
    ASSERT_FALSE(found.isEmpty()) << "no update message";
    r.x.pressKey(found, QStringLiteral("Return"));
    ASSERT_TRUE(waitFor([&] { return r.x.findWindow(QStringLiteral("Update Prüfung..."), 100).isEmpty(); }, 5000));
    const qint64 idle = r.memory("VmRSS");
    ASSERT_GT(idle, 0);
    r.download();
    const QString box = r.x.findWindow(QStringLiteral("^quorvel$"), 120000);
    ASSERT_FALSE(box.isEmpty()) << "no failure message";
    const qint64 peak = r.memory("VmHWM");
    EXPECT_LT(peak - idle, 16 * 1024) << "idle " << idle << " kB, peak " << peak << " kB";
    EXPECT_TRUE(r.leftovers().isEmpty()) << r.leftovers().join(u' ').toStdString();
    r.x.pressKey(box, QStringLiteral("Return"));
    const Outcome end = r.run->wait(10000);
    EXPECT_TRUE(end.finished);
    EXPECT_TRUE(r.folder.started().isEmpty());
}

}  // namespace
