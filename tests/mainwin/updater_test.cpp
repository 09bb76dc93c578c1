// The update window: the version comparison, the signed download, and the
// whole check against a local HTTPS server.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <functional>
#include <sys/stat.h>

#include "mainwin/quorvex.h"
#include "mainwin/tools/updater8.h"
#include "platform/internet.h"
#include "platform/mediacontrol.h"
#include "platform/recentdocs.h"
#include "platform/registry.h"
#include "platform/removable.h"
#include "testprogram.h"
#include "updateserver.h"

using namespace tiko;
using namespace tiko::test;

namespace {

// FakeInternet answers are keyed by this folder plus a file name. A Rig's qorupdate.ini must name
// this folder for answer() to match.
const QString kFolder = QStringLiteral("https://updates.example/quorvel/");
// When run, it appends "installer" to starts.log next to itself, so a real start can be seen.
const QByteArray kInstaller = "#!/bin/sh\necho installer >> \"$(dirname \"$0\")/starts.log\"\n";

// Notes, at each message box, how many windows the program still has.
class CountingDialogs : public FakeDialogs {
public:
    // Set by Rig. While it is null, each box records -1.
    Program* program = nullptr;
    QList<int> windowsAtBox;
    std::function<void()> atBox;  // runs while a box is open
    // The window count is taken before atBox runs and before the base class picks the answer. It
    // shows what was still open when the box appeared.
    MsgResult msgBox(const MsgBoxCall& call, QWidget* owner) override {
        windowsAtBox << (program ? program->loadedForms().size() : -1);
        if (atBox) atBox();
        return FakeDialogs::msgBox(call, owner);
    }
};

// quorvel 11.0.70 with its main window on fakes, the update folder and key
// named by the program folder's qorupdate.ini.
struct Rig {
    // Defaults to version 11.0.70. dialogs->program is set before any form opens, so every box can
    // be counted.
    explicit Rig(Version version = {11, 0, 70}, bool fakeNet = true)
        : t(QStringLiteral("quorvel.exe"), QStringLiteral("quorvel"), version) {
        dialogs->program = t.program.get();
        t->services().set<Dialogs>(dialogs);
        t->services().set<Registry>(std::make_shared<FakeRegistry>());
        t->services().set<RecentDocuments>(std::make_shared<FakeRecentDocuments>());
        t->services().set<MediaControl>(std::make_shared<FakeMediaControl>());
        t->services().set<RemovableStorage>(std::make_shared<FakeRemovableStorage>());
        // With fakeNet false the real Internet service is used, and answer() has no effect.
        if (fakeNet) t->services().set<Internet>(internet);
        else test::useReal<Internet>(*t);  // against the test's own local server
        t.launcher->checkFiles = true;
        writeSettings(kFolder, signer.publicKey());
        writeScript(file(QStringLiteral("quorvel")), QStringLiteral("exit 0"));
    }
    // extra is appended verbatim after the Address line and must end in its own newline, as in
    // "CaCertificates=test-ca.pem\n". An empty key writes "PublicKey=" with nothing after it.
    void writeSettings(const QString& folder, const QString& key, const QString& extra = {}) {
        writeFile(file(QStringLiteral("qorupdate.ini")),
                  QStringLiteral("[Update]\nPublicKey=%1\nAddress=%2\n%3").arg(key, folder, extra).toUtf8());
    }
    QString file(const QString& name) const { return t.folder() + u'/' + name; }
    void answer(const QString& name, const QByteArray& data, int status = 200) {
        // Replaces any earlier answer for the same name. Without an answer, a fetch counts as no
        // connection.
        internet->answers[kFolder + name] = TransferResult{TransferResult::Done, status, data, {}};
    }
    void offerSignedInstaller() {
        // Both files are signed by this rig's signer, whose public key is the one in
        // qorupdate.ini.
        answer(QStringLiteral("qorinstaller.exe"), kInstaller);
        answer(QStringLiteral("qorinstaller.exe.sig"), signer.sign(kInstaller));
    }
    // The returned reference assumes the click on xpButton25 loaded updater8.
    updater8& openFromMainWindow() {
        quorvex& main = t->form<quorvex>();
        main.xpButton25->click();
        return *t->loadedForm<updater8>();
    }
    QStringList texts() const { return dialogs->texts(); }

    TestProgram t;
    Signer signer;
    std::shared_ptr<CountingDialogs> dialogs = std::make_shared<CountingDialogs>();
    std::shared_ptr<FakeInternet> internet = std::make_shared<FakeInternet>();
};

struct CompareCase {
    const char* file;
    Version current;
    bool update;
    const char* shown;  // the candidate in the text box and the message
};

class VersionComparison : public ::testing::TestWithParam<CompareCase> {};

// Clicking xpButton2 fetches only news1.txt and shows one box. Whether an update is offered shows
// in the box text, its icon and title, and the visibility of xpButton1.
TEST_P(VersionComparison, ComparesTheFirstTwelveCharactersAsText) {
    const CompareCase& c = GetParam();
    Rig rig(c.current);
    rig.answer(QStringLiteral("news1.txt"), QByteArray(c.file));
    updater8& w = rig.openFromMainWindow();
    w.xpButton2->click();
    const QString shown = QString::fromUtf8(c.shown);
    EXPECT_FALSE(w.txtUpdate->isHidden());
    EXPECT_EQ(w.txtUpdate->text(), shown);
    EXPECT_EQ(w.lblstat->text(), QStringLiteral("Version online verfügbar"));
    ASSERT_EQ(rig.dialogs->boxes.size(), 1);
    const MsgBoxCall& box = rig.dialogs->boxes.first();
    if (c.update) {
        EXPECT_EQ(box.text, QStringLiteral("Es ist ein neues Update auf Version ") + shown + QStringLiteral(" verfügbar."));
        EXPECT_EQ(box.icon, MsgIcon::Exclamation);
        EXPECT_EQ(box.title, QStringLiteral("Update Prüfung..."));
    } else {
        EXPECT_EQ(box.text, QStringLiteral("Keine neuen Updates verfügbar."));
        EXPECT_EQ(box.icon, MsgIcon::None);
        EXPECT_EQ(box.title, QStringLiteral("quorvel"));
    }
    EXPECT_EQ(!w.xpButton1->isHidden(), c.update);
    EXPECT_EQ(rig.internet->fetched, QStringList{kFolder + QStringLiteral("news1.txt")});
    EXPECT_TRUE(rig.t.launcher->starts.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionComparison,
    ::testing::Values(CompareCase{"11.0.70", {11, 0, 70}, false, "11.0.70"},
                      CompareCase{"11.0.71", {11, 0, 70}, true, "11.0.71"},
                      CompareCase{"9.0.0", {11, 0, 70}, true, "9.0.0"},          // the digit 9 sorts after 1
                      CompareCase{"11.0.100", {11, 0, 99}, false, "11.0.100"},   // 1 sorts before 9
                      CompareCase{"11.0.71-beta-3", {11, 0, 70}, true, "11.0.71-beta"},
                      CompareCase{"11.0.69999999999", {11, 0, 70}, false, "11.0.6999999"},
                      CompareCase{"11.0.70 ", {11, 0, 70}, true, "11.0.70 "},
                      CompareCase{"11.0.70\r\n", {11, 0, 70}, true, "11.0.70\r\n"},
                      CompareCase{"", {11, 0, 70}, false, ""},
                      CompareCase{"<html><body>Fehler</body>", {11, 0, 70}, true, "<html><body>"}));

// xpButton3 closes only the update window and leaves the main window loaded. maxLength 12 matches
// the twelve characters compared.
TEST(UpdateWindow, DesignAndCurrentVersion) {
    Rig rig;
    updater8& w = rig.openFromMainWindow();
    EXPECT_EQ(w.caption(), QStringLiteral("Quorvel Update"));
    EXPECT_EQ(w.Label3->text(), QStringLiteral("Aktuelle Versionsnummer 11.0.70"));
    EXPECT_TRUE(w.txtUpdate->isHidden());
    EXPECT_TRUE(w.lblstat->isHidden());
    EXPECT_TRUE(w.xpButton1->isHidden());
    EXPECT_TRUE(w.Label1->isHidden());
    EXPECT_FALSE(w.Timer1->enabled());
    EXPECT_EQ(w.txtUpdate->maxLength(), 12);
    w.xpButton3->click();
    EXPECT_FALSE(rig.t->isLoaded<updater8>());
    EXPECT_TRUE(rig.t->isLoaded<quorvex>());
}

// OpenFile gives a text file's content; a pipe at the name is refused at once
// rather than waited on, and a missing file is error 53.
TEST(UpdateWindow, OpenFileReadsOnlyARegularFile) {
    Rig rig;
    updater8& w = rig.openFromMainWindow();
    const QString text = rig.file(QStringLiteral("news.txt")), pipe = rig.file(QStringLiteral("pipe.txt"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("11.0.71\r\n");
    f.close();
    // The fifo has no writer, so a plain open for reading would block. The test expects OpenFile
    // to refuse it at once instead.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(w.OpenFile(text), QStringLiteral("11.0.71\r\n"));
    const struct {
        QString path;
        int number;
    } refused[] = {{pipe, 75}, {rig.file(QStringLiteral("fehlt.txt")), 53}};
    for (const auto& r : refused) {
        // A call that returns counts as a failure. An exception of any type other than
        // RuntimeError escapes and fails the test on its own.
        try {
            w.OpenFile(r.path);
            ADD_FAILURE() << "read " << r.path.toStdString();
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number, r.number) << r.path.toStdString();
        }
    }
}

TEST(UpdateWindow, AFailedVersionCheckShowsTheErrorBoxAndEndsTheProgram) {
    // No answer is registered for news1.txt, so the fetch fails. The program shows the
    // runtime-error box and ends.
    Rig rig;  // no answer for news1.txt: no connection
    updater8& w = rig.openFromMainWindow();
    w.xpButton2->click();
    ASSERT_EQ(rig.dialogs->boxes.size(), 1);
    EXPECT_TRUE(rig.dialogs->boxes.first().text.startsWith(QStringLiteral("Laufzeitfehler '35754':")))
        << rig.dialogs->boxes.first().text.toStdString();
    EXPECT_TRUE(rig.t->ended());
    EXPECT_TRUE(rig.t.launcher->starts.isEmpty());
}

TEST(UpdateWindow, ASignedDownloadIsWrittenAndAskedAboutAfterEveryWindowClosed) {
    // Each answer gets a fresh Rig and program folder, so the two runs share no files or recorded
    // calls.
    for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        SCOPED_TRACE(answer == MsgResult::Yes ? "Ja" : "Nein");
        Rig rig;
        rig.offerSignedInstaller();
        // An earlier installer is replaced completely.
        writeFile(rig.file(QStringLiteral("qorinstaller")), QByteArray(100000, 'x'));
        updater8& w = rig.openFromMainWindow();
        w.xpButton1->show();
        rig.dialogs->answers = {answer};
        w.xpButton1->click();

        EXPECT_EQ(readFile(rig.file(QStringLiteral("qorinstaller"))), kInstaller);
        EXPECT_TRUE(QFileInfo(rig.file(QStringLiteral("qorinstaller"))).isExecutable());
        ASSERT_EQ(rig.dialogs->boxes.size(), 1) << rig.texts().join(u'|').toStdString();
        const MsgBoxCall& box = rig.dialogs->boxes.first();
        EXPECT_EQ(box.text, QStringLiteral("Die Updatedatei wurde heruntergeladen.\r\rMöchten sie das Update jetzt starten ?"));
        EXPECT_EQ(box.buttons, MsgButtons::YesNo);
        EXPECT_EQ(box.icon, MsgIcon::Question);
        EXPECT_EQ(box.title, QStringLiteral("Update !"));
        // {0} means no form of the program was still loaded when the question appeared.
        EXPECT_EQ(rig.dialogs->windowsAtBox, QList<int>{0});
        ASSERT_EQ(rig.t.launcher->starts.size(), 1);
        const FakeLauncher::Start& s = rig.t.launcher->starts.first();
        // "Yes" starts the downloaded installer in a normal window. "No" restarts quorvel
        // minimized. Either way there is exactly one start.
        if (answer == MsgResult::Yes) {
            EXPECT_EQ(s.program, rig.file(QStringLiteral("qorinstaller")));
            EXPECT_EQ(s.content, kInstaller) << "started through the file that was checked";
            EXPECT_EQ(s.style, WindowStyle::Normal);
        } else {
            EXPECT_EQ(s.program, rig.file(QStringLiteral("quorvel")));
            EXPECT_EQ(s.style, WindowStyle::Minimized);
        }
        EXPECT_TRUE(rig.t->ended());
        // Only the installer and then its signature are fetched, in that order. There is no
        // version check, because the check button was never clicked.
        EXPECT_EQ(rig.internet->fetched, (QStringList{kFolder + QStringLiteral("qorinstaller.exe"),
                                                      kFolder + QStringLiteral("qorinstaller.exe.sig")}));
    }
}

// What starts is the file whose signature checked out, even when the
// program folder holds another "qorinstaller" by the time the user answers.
TEST(UpdateWindow, TheFileStartedIsTheFileThatWasChecked) {
    Rig rig;
    rig.offerSignedInstaller();
    const QString installer = rig.file(QStringLiteral("qorinstaller"));
    // While the question is open, the installer file is swapped for another script. The start must
    // still carry the content that passed the signature check.
    rig.dialogs->atBox = [&] {
        QFile::remove(installer);
        writeScript(installer, QStringLiteral("echo untergeschoben"));
    };
    updater8& w = rig.openFromMainWindow();
    rig.dialogs->answers = {MsgResult::Yes};
    w.xpButton1->click();
    ASSERT_EQ(rig.t.launcher->starts.size(), 1) << rig.texts().join(u'|').toStdString();
    EXPECT_EQ(rig.t.launcher->starts.first().program, installer);
    EXPECT_EQ(rig.t.launcher->starts.first().content, kInstaller);
}

struct Unverified {
    const char* what;
    std::function<void(Rig&)> arrange;
};

class UnverifiedDownload : public ::testing::TestWithParam<Unverified> {};

TEST_P(UnverifiedDownload, IsDeletedReportedAndNeverStarted) {
    Rig rig;
    rig.offerSignedInstaller();
    // arrange runs after offerSignedInstaller, so each case changes just one part of an otherwise
    // good offer.
    GetParam().arrange(rig);
    updater8& w = rig.openFromMainWindow();
    w.xpButton1->click();
    // A download that fails verification must not stay on disk.
    EXPECT_FALSE(QFile::exists(rig.file(QStringLiteral("qorinstaller"))));
    ASSERT_EQ(rig.texts().size(), 1);
    EXPECT_TRUE(rig.texts().first().startsWith(QStringLiteral("Das Update konnte nicht überprüft werden")))
        << rig.texts().first().toStdString();
    EXPECT_EQ(rig.dialogs->boxes.first().icon, MsgIcon::Critical);
    EXPECT_TRUE(rig.t.launcher->starts.isEmpty());
    EXPECT_TRUE(rig.t->ended());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnverifiedDownload,
    ::testing::Values(
        Unverified{"signed by another key",
                   [](Rig& r) {
                       Signer other;
                       // A well-formed signature, but from a key that is not in qorupdate.ini.
                       r.answer(QStringLiteral("qorinstaller.exe.sig"), other.sign(kInstaller));
                   }},
        Unverified{"changed after signing",
                   [](Rig& r) { r.answer(QStringLiteral("qorinstaller.exe"), kInstaller + "rm -rf ~\n"); }},
        Unverified{"no signature", [](Rig& r) { r.answer(QStringLiteral("qorinstaller.exe.sig"), "nope", 404); }},
        Unverified{"a short signature",
                   [](Rig& r) { r.answer(QStringLiteral("qorinstaller.exe.sig"), r.signer.sign(kInstaller).left(63)); }},
        Unverified{"no key in the program folder", [](Rig& r) { r.writeSettings(kFolder, QString()); }},
        Unverified{"a broken key", [](Rig& r) { r.writeSettings(kFolder, QStringLiteral("AAAA")); }}));

struct FailedDownload {
    const char* what;
    std::function<void(Rig&)> arrange;
};

class DownloadFailure : public ::testing::TestWithParam<FailedDownload> {};

// Every transfer or write failure ends in the same English box with no question asked. All forms
// are unloaded and the program ends.
TEST_P(DownloadFailure, ShowsTheEnglishMessageAndEndsWithoutAQuestion) {
    Rig rig;
    rig.offerSignedInstaller();
    GetParam().arrange(rig);
    updater8& w = rig.openFromMainWindow();
    w.xpButton1->click();
    EXPECT_EQ(rig.texts(), QStringList{QStringLiteral(
                               "An error has occured in the file transfer or write.  Please try again later.")});
    EXPECT_EQ(rig.dialogs->boxes.first().icon, MsgIcon::Information);
    EXPECT_EQ(rig.dialogs->boxes.first().title, QStringLiteral("quorvel"));
    EXPECT_FALSE(QFileInfo(rig.file(QStringLiteral("qorinstaller"))).isFile());
    EXPECT_TRUE(rig.t.launcher->starts.isEmpty());
    EXPECT_TRUE(rig.t->ended());
    EXPECT_TRUE(rig.t->loadedForms().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadFailure,
    ::testing::Values(
        FailedDownload{"no connection", [](Rig& r) { r.internet->answers.remove(kFolder + "qorinstaller.exe"); }},
        FailedDownload{"a server error", [](Rig& r) { r.answer(QStringLiteral("qorinstaller.exe"), "<html/>", 500); }},
        FailedDownload{"a folder that cannot be written",
                       [](Rig& r) { QDir().mkpath(r.file(QStringLiteral("qorinstaller/x"))); }}));

TEST(UpdateWindow, TheLabelBlinksWhileTheDownloadRuns) {
    Rig rig;
    updater8& w = rig.openFromMainWindow();
    // The timer is enabled by hand. Each fire() flips Label1 between hidden and shown.
    w.Timer1->setEnabled(true);
    w.Label1->show();
    w.Timer1->fire();
    EXPECT_TRUE(w.Label1->isHidden());
    w.Timer1->fire();
    EXPECT_FALSE(w.Label1->isHidden());
}

// An installer of some size arrives in many pieces; what is saved, checked
// and started is all of it.
TEST(UpdateWindow, ALargeInstallerIsSavedInPiecesAndChecked) {
    Rig rig;
    // Answers are delivered in 65536-byte pieces, so the 3 MiB installer (3 << 20 bytes) arrives
    // in about 48 of them.
    rig.internet->pieceBytes = 65536;
    QByteArray installer = kInstaller;
    for (int i = 0; installer.size() < (3 << 20); ++i) installer += "# " + QByteArray::number(i * 7919) + '\n';
    rig.answer(QStringLiteral("qorinstaller.exe"), installer);
    rig.answer(QStringLiteral("qorinstaller.exe.sig"), rig.signer.sign(installer));
    updater8& w = rig.openFromMainWindow();
    rig.dialogs->answers = {MsgResult::Yes};
    w.xpButton1->click();
    ASSERT_EQ(rig.texts().size(), 1) << rig.texts().join(u'|').toStdString();
    EXPECT_EQ(rig.dialogs->boxes.first().title, QStringLiteral("Update !"));
    // The arrays are compared with == inside EXPECT_TRUE, so a mismatch does not print megabytes
    // of content.
    EXPECT_TRUE(readFile(rig.file(QStringLiteral("qorinstaller"))) == installer);
    ASSERT_EQ(rig.t.launcher->starts.size(), 1);
    EXPECT_TRUE(rig.t.launcher->starts.first().content == installer);
}

// The whole check against a local HTTPS server; only the program folder's
// qorupdate.ini points the program there and trusts the test's certificate.
class AgainstServer : public ::testing::Test {
protected:
    // Runs for every test of this fixture. The fixture's own server is up, its certificate is
    // copied into the program folder, and qorupdate.ini trusts it. All three files are served
    // under update/.
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << "the test server did not start";
        QFile::copy(server.certificate(), rig.file(QStringLiteral("test-ca.pem")));
        rig.writeSettings(server.url(QStringLiteral("update/")), rig.signer.publicKey(),
                          QStringLiteral("CaCertificates=test-ca.pem\n"));
        server.put(QStringLiteral("news1.txt"), "11.0.71");
        server.put(QStringLiteral("qorinstaller.exe"), kInstaller);
        server.put(QStringLiteral("qorinstaller.exe.sig"), rig.signer.sign(kInstaller));
    }
    UpdateServer server;
    // Declared after server, so the server exists before the rig. The rig uses the real Internet
    // service against it.
    Rig rig{{11, 0, 70}, false};
};

TEST_F(AgainstServer, UpdateFoundDownloadedVerifiedAndStarted) {
    updater8& w = rig.openFromMainWindow();
    w.xpButton2->click();
    // The version check shows exactly one box, the update notice.
    EXPECT_EQ(rig.texts(), QStringList{QStringLiteral("Es ist ein neues Update auf Version 11.0.71 verfügbar.")});
    ASSERT_FALSE(w.xpButton1->isHidden());
    rig.dialogs->answers = {MsgResult::Yes};
    w.xpButton1->click();
    EXPECT_EQ(readFile(rig.file(QStringLiteral("qorinstaller"))), kInstaller);
    // Two boxes in all: the update notice, then the question.
    ASSERT_EQ(rig.texts().size(), 2) << rig.texts().join(u'|').toStdString();
    EXPECT_EQ(rig.dialogs->boxes.last().title, QStringLiteral("Update !"));
    ASSERT_EQ(rig.t.launcher->names(), QStringList{QStringLiteral("qorinstaller")});
    EXPECT_TRUE(rig.t->ended());
}

// An update folder whose address ends in another name ("x?" turns the rest
// into a query): the download is still saved, checked and started as
// "qorinstaller", and an older unsigned "qorinstaller" in the folder never
// runs.
TEST_F(AgainstServer, TheVerifiedInstallerRunsWhateverTheAddressEndsIn) {
    // With "x?" the rest of each requested address becomes a query. The saved file must still be
    // named qorinstaller, and no file "x" may appear.
    rig.writeSettings(server.url(QStringLiteral("update/x?")), rig.signer.publicKey(),
                      QStringLiteral("CaCertificates=test-ca.pem\n"));
    // Run for real: each installer notes itself in the program folder, its
    // working folder.
    const QByteArray installer = "#!/bin/sh\necho verified >> starts.log\n";
    server.put(QStringLiteral("qorinstaller.exe"), installer);
    server.put(QStringLiteral("qorinstaller.exe.sig"), rig.signer.sign(installer));
    writeScript(rig.file(QStringLiteral("qorinstaller")), QStringLiteral("echo old >> starts.log"));
    // Real processes replace the fake launcher, so whichever installer runs writes to starts.log.
    rig.t->services().set<Launcher>(std::make_shared<ProcessLauncher>());

    updater8& w = rig.openFromMainWindow();
    rig.dialogs->answers = {MsgResult::Yes};
    w.xpButton1->click();
    ASSERT_EQ(rig.texts().size(), 1) << rig.texts().join(u'|').toStdString();
    EXPECT_EQ(rig.dialogs->boxes.last().title, QStringLiteral("Update !"));
    const QString log = rig.file(QStringLiteral("starts.log"));
    EXPECT_TRUE(waitFor([&] { return !readFile(log).isEmpty(); }, 10000)) << "nothing ran";
    // After the first line appears, this waits a little so that a second start, such as the old
    // script's "old", would also be logged before the check.
    QThread::msleep(300);
    EXPECT_EQ(readFile(log), "verified\n");
    EXPECT_EQ(readFile(rig.file(QStringLiteral("qorinstaller"))), installer);
    EXPECT_FALSE(QFileInfo::exists(rig.file(QStringLiteral("x"))));
    EXPECT_EQ(rig.t->errorCount(), 0);
    EXPECT_TRUE(rig.t->ended());
}

TEST_F(AgainstServer, ABadSignatureStartsNothing) {
    // A fresh Signer has a different key, so the signature cannot match the configured key.
    server.put(QStringLiteral("qorinstaller.exe.sig"), Signer().sign(kInstaller));
    updater8& w = rig.openFromMainWindow();
    w.xpButton1->click();
    EXPECT_FALSE(QFile::exists(rig.file(QStringLiteral("qorinstaller"))));
    ASSERT_EQ(rig.texts().size(), 1);
    EXPECT_TRUE(rig.texts().first().startsWith(QStringLiteral("Das Update konnte nicht überprüft werden")));
    EXPECT_TRUE(rig.t.launcher->starts.isEmpty());
}

TEST_F(AgainstServer, WithoutTheProgramFolderCertificateTheServerIsNotTrusted) {
    // Without the CaCertificates line the local certificate is not trusted. The check fails with
    // the runtime-error box.
    rig.writeSettings(server.url(QStringLiteral("update/")), rig.signer.publicKey());
    updater8& w = rig.openFromMainWindow();
    w.xpButton2->click();
    ASSERT_EQ(rig.texts().size(), 1);
    EXPECT_TRUE(rig.texts().first().startsWith(QStringLiteral("Laufzeitfehler '35754':")));
    EXPECT_TRUE(rig.t->ended());
}

TEST_F(AgainstServer, PlainHttpIsRefusedEvenFromTheProgramFolder) {
    // The same server and certificate over http; only the scheme differs.
    rig.writeSettings(server.url(QStringLiteral("update/")).replace(QStringLiteral("https:"), QStringLiteral("http:")),
                      rig.signer.publicKey(), QStringLiteral("CaCertificates=test-ca.pem\n"));
    updater8& w = rig.openFromMainWindow();
    w.xpButton1->click();
    EXPECT_EQ(rig.texts(), QStringList{QStringLiteral(
                               "An error has occured in the file transfer or write.  Please try again later.")});
    EXPECT_FALSE(QFile::exists(rig.file(QStringLiteral("qorinstaller"))));
    EXPECT_TRUE(rig.t.launcher->starts.isEmpty());
}

TEST_F(AgainstServer, ServerDownFailsTheCheckAndTheDownload) {
    rig.writeSettings(QStringLiteral("https://127.0.0.1:%1/update/").arg(deadPort()), rig.signer.publicKey());
    {
        updater8& w = rig.openFromMainWindow();
        w.xpButton1->click();
        EXPECT_EQ(rig.texts(), QStringList{QStringLiteral(
                                   "An error has occured in the file transfer or write.  Please try again later.")});
        EXPECT_TRUE(rig.t->ended());
    }
    Rig again{{11, 0, 70}, false};
    again.writeSettings(QStringLiteral("https://127.0.0.1:%1/update/").arg(deadPort()), again.signer.publicKey());
    updater8& w = again.openFromMainWindow();
    w.xpButton2->click();
    ASSERT_EQ(again.texts().size(), 1);
    EXPECT_TRUE(again.texts().first().startsWith(QStringLiteral("Laufzeitfehler '35754':")));
    EXPECT_TRUE(again.t->ended());
}

// Every hidden file a save began, and the installer itself, are gone.
QStringList leftovers(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("qorinstaller*"), QStringLiteral(".qorinstaller*")},
                                  QDir::Files | QDir::Hidden | QDir::System);
}

// A server that never answers or only trickles: the failure box comes at the
// time limit, shortened here from the window's own figures.
struct SlowCase {
    const char* what;
    const char* check;     // the update folder for the check
    const char* download;  // and for the download
};

class SlowServer : public AgainstServer, public ::testing::WithParamInterface<SlowCase> {};

// A real NetworkInternet with a 1500 ms limit replaces the rig's service. The box must come no
// earlier than about the limit and well before the window's own figures would end it.
TEST_P(SlowServer, TheCheckEndsWithTheFailureBoxAtTheDeadline) {
    auto internet = std::make_shared<NetworkInternet>();
    internet->timeLimitMs = 1500;
    rig.t->services().set<Internet>(internet);
    rig.writeSettings(server.url(QString::fromLatin1(GetParam().check)), rig.signer.publicKey(),
                      QStringLiteral("CaCertificates=test-ca.pem\n"));
    updater8& w = rig.openFromMainWindow();
    QElapsedTimer t;
    t.start();
    w.xpButton2->click();
    EXPECT_GE(t.elapsed(), 1400);
    EXPECT_LT(t.elapsed(), 8000);
    ASSERT_EQ(rig.texts().size(), 1);
    // This runtime error differs from the 35754 that a failed connection gives.
    EXPECT_TRUE(rig.texts().first().startsWith(QStringLiteral("Laufzeitfehler '35761':")))
        << rig.texts().first().toStdString();
    EXPECT_TRUE(rig.t->ended());
}

TEST_P(SlowServer, TheDownloadEndsWithItsMessageAtTheDeadlineAndLeavesNothing) {
    auto internet = std::make_shared<NetworkInternet>();
    internet->timeLimitMs = 1500;
    rig.t->services().set<Internet>(internet);
    rig.writeSettings(server.url(QString::fromLatin1(GetParam().download)), rig.signer.publicKey(),
                      QStringLiteral("CaCertificates=test-ca.pem\n"));
    updater8& w = rig.openFromMainWindow();
    QElapsedTimer t;
    t.start();
    w.xpButton1->click();
    EXPECT_GE(t.elapsed(), 1400);
    EXPECT_LT(t.elapsed(), 8000);
    EXPECT_EQ(rig.texts(), QStringList{QStringLiteral(
                               "An error has occured in the file transfer or write.  Please try again later.")});
    // Nothing of a partial save may remain after the deadline, hidden or not.
    EXPECT_TRUE(leftovers(rig.t.folder()).isEmpty()) << leftovers(rig.t.folder()).join(u' ').toStdString();
    EXPECT_TRUE(rig.t.launcher->starts.isEmpty());
    EXPECT_TRUE(rig.t->ended());
}

INSTANTIATE_TEST_SUITE_P(Cases, SlowServer,
                         ::testing::Values(SlowCase{"NeverAnswers", "hang/", "hang/"},
                                           SlowCase{"Trickles", "trickle/", "slowinstaller/"}),
                         [](const auto& info) { return std::string(info.param.what); });

// The window's own figures: each transfer gives up after 30 s without a
// byte, the version file after a minute and the installer after ten in all.
TEST(UpdateWindow, EachTransferHasAnIdleLimitAndADeadline) {
    // The fake records each transfer policy when the window opens, without any click: the
    // installer's first, then the version file's.
    Rig rig;
    rig.openFromMainWindow();
    ASSERT_EQ(rig.internet->policies.size(), 2);
    const TransferPolicy& installer = rig.internet->policies[0];
    const TransferPolicy& version = rig.internet->policies[1];
    EXPECT_EQ(installer.idleTimeoutMs, 30000);
    EXPECT_EQ(installer.deadlineMs, 600000);
    // 200 << 20 is 209715200 bytes, or 200 MiB. The version file below is capped at 1 << 20, or 1
    // MiB.
    EXPECT_EQ(installer.maxBytes, 200LL << 20);
    EXPECT_EQ(version.idleTimeoutMs, 30000);
    EXPECT_EQ(version.deadlineMs, 60000);
    EXPECT_EQ(version.maxBytes, 1 << 20);
}

// While a transfer runs, the window takes clicks: its two transfer buttons
// do nothing meanwhile, and closing it ends the transfer at once. The
// main window stays, with nothing reported, written or started.
struct CloseCase {
    const char* what;
    bool download;
    std::function<void(updater8&)> close;
};

class ClosedDuringTransfer : public AgainstServer, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosedDuringTransfer, EndsTheTransferAndOnlyTheWindow) {
    const CloseCase& c = GetParam();
    rig.writeSettings(server.url(QStringLiteral("trickle/")), rig.signer.publicKey(),
                      QStringLiteral("CaCertificates=test-ca.pem\n"));
    // For a download the settings are rewritten to point at slowinstaller/. The check cases keep
    // trickle/.
    if (c.download)
        rig.writeSettings(server.url(QStringLiteral("slowinstaller/")), rig.signer.publicKey(),
                          QStringLiteral("CaCertificates=test-ca.pem\n"));
    updater8& w = rig.openFromMainWindow();
    bool closed = false;
    // These timers can only fire because the transfer that the click below starts keeps handling
    // events while it runs.
    QTimer::singleShot(400, [&] {
        // Not a second transfer, nor a download in the middle of the check.
        w.xpButton2->click();
        w.xpButton1->click();
    });
    QTimer::singleShot(800, [&] {
        closed = true;
        c.close(w);
    });
    QElapsedTimer t;
    t.start();
    (c.download ? w.xpButton1 : w.xpButton2)->click();
    EXPECT_TRUE(closed);
    EXPECT_LT(t.elapsed(), 5000) << "the transfer went on after the close";
    EXPECT_TRUE(rig.texts().isEmpty()) << rig.texts().join(u'|').toStdString();
    EXPECT_FALSE(rig.t->isLoaded<updater8>());
    EXPECT_TRUE(rig.t->isLoaded<quorvex>());
    // Closing the update window alone must not end the program, because the main window is still
    // loaded.
    EXPECT_FALSE(rig.t->ended());
    EXPECT_TRUE(leftovers(rig.t.folder()).isEmpty()) << leftovers(rig.t.folder()).join(u' ').toStdString();
    EXPECT_TRUE(rig.t.launcher->starts.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosedDuringTransfer,
    ::testing::Values(CloseCase{"Beenden", false, [](updater8& w) { w.xpButton3->click(); }},
                      CloseCase{"CheckClosedByTheWindowManager", false, [](updater8& w) { w.close(); }},
                      CloseCase{"DownloadClosedByTheWindowManager", true, [](updater8& w) { w.close(); }}),
    [](const auto& info) { return std::string(info.param.what); });

// The session ends during the download: every window goes, the program ends,
// and nothing is reported or started.
TEST_F(AgainstServer, TheMainWindowGoingDuringTheDownloadEndsItQuietly) {
    rig.writeSettings(server.url(QStringLiteral("slowinstaller/")), rig.signer.publicKey(),
                      QStringLiteral("CaCertificates=test-ca.pem\n"));
    updater8& w = rig.openFromMainWindow();
    // After 500 ms every form is unloaded while the installer is still arriving. The download must
    // stop within 5 s, with no box, no leftover file and no start.
    QTimer::singleShot(500, [&] { rig.t->unloadAll(); });
    QElapsedTimer t;
    t.start();
    w.xpButton1->click();
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_TRUE(rig.t->ended());
    EXPECT_TRUE(rig.texts().isEmpty()) << rig.texts().join(u'|').toStdString();
    EXPECT_TRUE(leftovers(rig.t.folder()).isEmpty()) << leftovers(rig.t.folder()).join(u' ').toStdString();
    EXPECT_TRUE(rig.t.launcher->starts.isEmpty());
}

}  // namespace
