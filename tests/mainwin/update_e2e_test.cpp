// The real quorvel under Xvfb checks for an update at a local HTTPS server,
// downloads the signed installer and starts what the user answers.
#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>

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

}  // namespace
