/*
 * Runs qordesk in-process against fake dialogs and a fake launcher, while a DesktopEntryShellLink
 * writes real launcher files into a temporary set of user folders. DeskRun points the shell-link
 * folders at one user folder and can put a qordesk.scf in the program folder. It then loads
 * frmTray through dispatch. By the time the constructor returns, the window has already shown its
 * box, written or failed to write the launcher, and unloaded. The tests then read the recorded
 * boxes, the program's end state and the files left in the autostart folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "frmtray.h"
#include "shelllink.h"
#include "testprogram.h"

using namespace tiko;
using tiko::test::TestProgram;

namespace {

// The whole success text, compared in full, so any change in its wording fails both runs of the
// first test.
const QString kDone = QStringLiteral(
    "Verknüpfung wurde erstellt. Beim nächsten Start wird Windows 8 zur Desktop-Oberfläche weitergeleitet");

// One run of qordesk against the user folders in `user`.
struct DeskRun {
    // withScf first creates an empty qordesk.scf beside the program, so the launcher's target can
    // be checked whether or not that file exists.
    explicit DeskRun(const QString& user, bool withScf = false) {
        ShellLinkFolders f;
        f.home = user;
        f.applications = user + QStringLiteral("/applications");
        f.desktop = user + QStringLiteral("/Desktop");
        f.autostart = user + QStringLiteral("/autostart");
        // Registered before the window loads, because the window writes the launcher while it
        // loads inside the dispatch below.
        t->services().set<ShellLink>(std::make_shared<DesktopEntryShellLink>(f));
        if (withScf) {
            QFile scf(t.folder() + QStringLiteral("/qordesk.scf"));
            EXPECT_TRUE(scf.open(QIODevice::WriteOnly));
        }
        t->dispatch([this] { t->form<frmTray>(); });
    }
    TestProgram t{QStringLiteral("qordesk.exe"), QStringLiteral("qordesk"), {11, 0, 70}};
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(Qordesk, TwoRunsLeaveOneLauncherAndSayDoneTwice) {
    QTemporaryDir user;
    const QString autostart = user.filePath(QStringLiteral("autostart"));
    // Both runs share one user folder, so the second run meets the first run's launcher. The
    // entry-list check then shows that the file is written over rather than added a second time.
    for (bool withScf : {false, true}) {
        SCOPED_TRACE(withScf ? "qordesk.scf present" : "qordesk.scf missing");
        DeskRun run(user.path(), withScf);
        ASSERT_EQ(run.t.dialogs->boxes.size(), 1);
        const MsgBoxCall& box = run.t.dialogs->boxes[0];
        EXPECT_EQ(box.text, kDone);
        EXPECT_EQ(box.icon, MsgIcon::Information);
        EXPECT_EQ(box.buttons, MsgButtons::OK);
        EXPECT_EQ(box.title, QStringLiteral("Qordesk"));
        EXPECT_TRUE(run.t->ended()) << "the window unloads and the program ends";
        EXPECT_FALSE(run.t->isLoaded<frmTray>());

        EXPECT_EQ(QDir(autostart).entryList(QDir::Files), QStringList{"qordesk.desktop"});
        const QByteArray text = readAll(autostart + QStringLiteral("/qordesk.desktop"));
        EXPECT_TRUE(text.contains("\nName=qordesk\n")) << text.constData();
        // The launcher starts the file whatever its name ends in.
        EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"%1/qordesk.scf\"\n").arg(run.t.folder()).toUtf8()))
            << text.constData();
        EXPECT_TRUE(run.t.launcher->starts.isEmpty());
    }
}

TEST(Qordesk, AShortcutThatCannotBeWrittenIsReported) {
    QTemporaryDir user;
    // A plain file named autostart stands where the folder should be, so the launcher cannot be
    // created inside it.
    QFile blocker(user.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DeskRun run(user.path());
    ASSERT_EQ(run.t.dialogs->boxes.size(), 1);
    EXPECT_EQ(run.t.dialogs->boxes[0].text, QStringLiteral("Verknüpfung konnte nicht erstellt werden."));
    EXPECT_EQ(run.t.dialogs->boxes[0].icon, MsgIcon::Critical);
    EXPECT_EQ(run.t.dialogs->boxes[0].title, QStringLiteral("Fehler"));
    EXPECT_TRUE(run.t->ended());
}

TEST(Qordesk, TheWindowAsDesigned) {
    TestProgram t{QStringLiteral("qordesk.exe"), QStringLiteral("qordesk"), {11, 0, 70}};
    frmTray w(*t);
    EXPECT_EQ(w.caption(), QStringLiteral("Qordesk"));
    EXPECT_EQ(w.Frame1->title(), QStringLiteral("Verknüpfung mit .."));
    ASSERT_EQ(w.Option1.size(), 3);
    EXPECT_EQ(w.Option1[0]->text(), QStringLiteral("Option2"));
    EXPECT_EQ(w.Option1[1]->text(), QStringLiteral("&Autostart-Ordner"));
    EXPECT_EQ(w.Option1[2]->text(), QStringLiteral("&Desktop"));
    EXPECT_TRUE(w.Option1[1]->isChecked());
    EXPECT_EQ(w.MenuPicContainer.size(), 4);
}
