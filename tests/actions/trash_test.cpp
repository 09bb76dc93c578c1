// Emptying the home trash on a temporary home.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "trash.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace tiko;

namespace {

// Creates the parent folders first; a failing ASSERT here leaves only this helper, and the calling
// test goes on.
void write(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Hidden and System are included so dot files and broken links are counted; "." and ".." are not.
QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Writes a trash description for the item into info/<name>.trashinfo with Path and DeletionDate
// keys.
void trashInfo(const QString& trash, const QString& name) {
    write(trash + "/info/" + name + ".trashinfo",
          "[Trash Info]\nPath=/home/tester/" + name.toUtf8() + "\nDeletionDate=2026-12-13T10:00:00\n");
}

// Each test gets a temporary home whose trash is at .local/share/Trash, plus a Dokumente folder
// with two files that no emptying may touch.
class HomeTrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        trash = home.filePath(".local/share/Trash");
        outside = home.filePath("Dokumente");
        write(outside + "/brief.txt", "bleibt");
        write(outside + "/ordner/innen.txt", "bleibt auch");
    }

    // A trash with the kinds of entries a desktop leaves behind.
    void fill() {
        // Ten top-level items in files (bild.png, .versteckt, Projekt, schreibgeschuetzt, both
        // links, Projekt2, kaputter-link, waise and the name with a line break), nine
        // descriptions, one of them for a missing item, and a directorysizes cache.
        write(trash + "/files/bild.png", "x");
        trashInfo(trash, "bild.png");
        write(trash + "/files/.versteckt", "x");
        trashInfo(trash, ".versteckt");
        write(trash + "/files/Projekt/src/main.c", "int main;");
        write(trash + "/files/Projekt/.git/HEAD", "ref");
        trashInfo(trash, "Projekt");
        // A trashed read-only folder.
        write(trash + "/files/schreibgeschuetzt/datei", "x");
        // Read and execute only: the folder's own entry cannot be removed until its permissions
        // are changed, which emptying must manage.
        QFile::setPermissions(trash + "/files/schreibgeschuetzt", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        trashInfo(trash, "schreibgeschuetzt");
        // Links that point out of the trash: only the links may go.
        QFile::link(outside + "/brief.txt", trash + "/files/link-auf-datei");
        trashInfo(trash, "link-auf-datei");
        QFile::link(outside + "/ordner", trash + "/files/link-auf-ordner");
        trashInfo(trash, "link-auf-ordner");
        write(trash + "/files/Projekt2/leer", "");
        QFile::link(outside, trash + "/files/Projekt2/link-im-ordner");
        trashInfo(trash, "Projekt2");
        QFile::link(home.filePath("gibt-es-nicht"), trash + "/files/kaputter-link");
        trashInfo(trash, "kaputter-link");
        // An item without its description and a description without its item.
        write(trash + "/files/waise", "x");
        write(trash + "/files/zeilen\numbruch", "x");
        trashInfo(trash, "zeilen\numbruch");
        trashInfo(trash, "verschwunden");
        // The directorysizes cache, which emptying must remove along with files and info.
        write(trash + "/directorysizes", "4096 1700000000 Projekt\n");
    }

    // Both files must keep their contents and the folder must hold exactly its two entries, so no
    // link in the trash was followed into a removal.
    void expectOutsideUntouched() {
        QFile a(outside + "/brief.txt");
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), QByteArray("bleibt"));
        QFile b(outside + "/ordner/innen.txt");
        ASSERT_TRUE(b.open(QIODevice::ReadOnly));
        EXPECT_EQ(b.readAll(), QByteArray("bleibt auch"));
        EXPECT_EQ(entries(outside), (QStringList{"brief.txt", "ordner"}));
    }

    QTemporaryDir home;
    QString trash;
    QString outside;
};

TEST_F(HomeTrashTest, EmptiesFilesAndInfoAndLeavesEverythingElse) {
    fill();
    // Written before emptying so the test can check it is left in place.
    write(trash + "/expunged/keep-structure", "");  // not ours to judge; only files, info and the cache go
    HomeTrash t(trash);
    const TrashResult r = t.empty();
    EXPECT_EQ(r.kind, TrashResult::Emptied) << r.message.toStdString();
    EXPECT_TRUE(r.leftOver.isEmpty()) << r.leftOver.join(u'\n').toStdString();
    // 10 is the count of top-level items fill() put in files; the descriptions removed from info
    // are not counted.
    EXPECT_EQ(r.removed, 10);
    EXPECT_TRUE(entries(trash + "/files").isEmpty()) << entries(trash + "/files").join(u' ').toStdString();
    EXPECT_TRUE(entries(trash + "/info").isEmpty()) << entries(trash + "/info").join(u' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(trash + "/directorysizes"));
    // The folders themselves stay, as a desktop expects them.
    EXPECT_TRUE(QFileInfo(trash + "/files").isDir());
    EXPECT_TRUE(QFileInfo(trash + "/info").isDir());
    EXPECT_TRUE(QFileInfo::exists(trash + "/expunged/keep-structure"));
    expectOutsideUntouched();
}

// A second run finds nothing: still Emptied, with 0 removed.
TEST_F(HomeTrashTest, EmptyingTwiceIsHarmless) {
    fill();
    HomeTrash t(trash);
    EXPECT_EQ(t.empty().kind, TrashResult::Emptied);
    const TrashResult again = t.empty();
    EXPECT_EQ(again.kind, TrashResult::Emptied);
    EXPECT_EQ(again.removed, 0);
    expectOutsideUntouched();
}

// No trash folder at all: NoTrash with the path in the message, and empty() must not create the
// folder.
TEST_F(HomeTrashTest, AMissingTrashIsReportedAndNothingIsCreated) {
    HomeTrash t(trash);
    const TrashResult r = t.empty();
    EXPECT_EQ(r.kind, TrashResult::NoTrash);
    EXPECT_TRUE(r.message.contains(trash)) << r.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(trash));
    expectOutsideUntouched();
}

// Descriptions without any files folder still count as a trash and are removed.
TEST_F(HomeTrashTest, ATrashWithOnlyDescriptionsIsCleaned) {
    trashInfo(trash, "a");
    trashInfo(trash, "b");
    HomeTrash t(trash);
    EXPECT_EQ(t.empty().kind, TrashResult::Emptied);
    EXPECT_TRUE(entries(trash + "/info").isEmpty());
}

TEST_F(HomeTrashTest, WhatCannotBeRemovedIsReportedAndKeepsItsDescription) {
    // Root ignores file permissions, so the setup below could not block any removal.
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
    write(trash + "/files/bleibt", "x");
    trashInfo(trash, "bleibt");
    // A description with no item: it goes, while the description of the item that stays is kept.
    trashInfo(trash, "verwaist");
    // Entries of a folder without write permission cannot be removed.
    QFile::setPermissions(trash + "/files", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    HomeTrash t(trash);
    const TrashResult r = t.empty();
    // Write permission is restored at once, so the checks below can read freely and the temporary
    // folder can be deleted.
    QFile::setPermissions(trash + "/files", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(r.kind, TrashResult::Failed);
    EXPECT_EQ(r.leftOver, QStringList{trash + "/files/bleibt"});
    EXPECT_TRUE(r.message.contains(trash + "/files/bleibt")) << r.message.toStdString();
    EXPECT_TRUE(QFileInfo::exists(trash + "/files/bleibt"));
    EXPECT_EQ(entries(trash + "/info"), QStringList{"bleibt.trashinfo"});
}

// Three cases: files is a link, info is a link, or the whole trash folder is a link. Each must be
// Failed with the trash in damaged, nothing removed, a "beschädigt" message, and the other real
// folder still present.
TEST_F(HomeTrashTest, ATrashWhoseOwnFoldersAreLinksIsLeftAloneAndReported) {
    // Each of the trash's own folders pointing out of it: nothing there may go.
    for (const char* linked : {"files", "info", ""}) {
        QTemporaryDir fresh;
        const QString t = fresh.filePath("Trash");
        QDir().mkpath(outside + "/ordner");
        if (*linked) {
            write(t + "/files/gehoert-in-den-papierkorb", "x");
            trashInfo(t, "gehoert-in-den-papierkorb");
            // The real folder is removed and a link to the outside folder takes its place.
            QDir(t + "/" + linked).removeRecursively();
            ASSERT_TRUE(QFile::link(outside, t + "/" + linked));
        } else {
            ASSERT_TRUE(QFile::link(outside, t));
        }
        HomeTrash trashOf(t);
        const TrashResult r = trashOf.empty();
        EXPECT_EQ(r.kind, TrashResult::Failed) << linked;
        EXPECT_EQ(r.damaged, QStringList{t}) << linked;
        EXPECT_EQ(r.removed, 0) << linked;
        EXPECT_TRUE(r.message.contains("beschädigt")) << r.message.toStdString();
        // The sibling that is not a link must still exist.
        if (*linked) { EXPECT_TRUE(QFileInfo::exists(t + "/" + (QString(linked) == "files" ? "info" : "files"))); }
        expectOutsideUntouched();
    }
}

// Without read permission the files folder cannot be listed; that must be Failed with the folder
// in leftOver, not Emptied with nothing removed.
TEST_F(HomeTrashTest, AnUnreadableFilesFolderIsAFailureNotSuccess) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
    write(trash + "/files/bleibt", "x");
    QFile::setPermissions(trash + "/files", QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    HomeTrash t(trash);
    const TrashResult r = t.empty();
    QFile::setPermissions(trash + "/files", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(r.kind, TrashResult::Failed);
    EXPECT_TRUE(r.leftOver.contains(trash + "/files")) << r.leftOver.join(u' ').toStdString();
    EXPECT_TRUE(QFileInfo::exists(trash + "/files/bleibt"));
}

// The line break in the name must appear as the two characters \n, keeping the path on one line of
// the message.
TEST_F(HomeTrashTest, AnUnremovableNameWithALineBreakShowsAsOneLine) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
    write(trash + "/files/zwei\nzeilen", "x");
    QFile::setPermissions(trash + "/files", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    HomeTrash t(trash);
    const TrashResult r = t.empty();
    QFile::setPermissions(trash + "/files", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(r.kind, TrashResult::Failed);
    EXPECT_TRUE(r.message.contains("/files/zwei\\nzeilen")) << r.message.toStdString();
}

// The trash folders of other volumes, found through a fake mount list.
class VolumeTrashTest : public HomeTrashTest {
protected:
    // Creates a folder under medien in the temporary home and adds it to the fake mount list, so
    // UserTrash treats it as a mounted volume.
    QString volume(const QString& name) {
        const QString v = home.filePath("medien/" + name);
        QDir().mkpath(v);
        mounts->mounts << v;
        return v;
    }
    void fillVolumeTrash(const QString& t) {
        write(t + "/files/urlaub.jpg", "x");
        trashInfo(t, "urlaub.jpg");
    }
    // A new UserTrash each call, built from the home trash path, the fake mount list and the real
    // uid.
    UserTrash user() { return UserTrash(trash, mounts, getuid()); }

    std::shared_ptr<FakeMountList> mounts = std::make_shared<FakeMountList>();
    const QString uid = QString::number(getuid());
};

// Removed 12 = 10 from the home trash plus one from .Trash-<uid> plus one from the shared
// .Trash/<uid>; the volume "leer" has no trash and is not listed.
TEST_F(VolumeTrashTest, TheUsersTrashOnOtherVolumesIsEmptiedToo) {
    fill();
    const QString a = volume("usb") + "/.Trash-" + uid;
    fillVolumeTrash(a);
    const QString shared = volume("platte") + "/.Trash";
    fillVolumeTrash(shared + "/" + uid);
    ASSERT_TRUE(QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ExeOther));
    // The sticky bit cannot be set with QFile::setPermissions, so chmod sets the full mode 01777.
    ASSERT_EQ(chmod(QFile::encodeName(shared).constData(), 01777), 0);  // sticky, as the specification asks
    volume("leer");
    EXPECT_EQ(user().volumeTrashFolders(), (QStringList{a, shared + "/" + uid}));
    const TrashResult r = user().empty();
    EXPECT_EQ(r.kind, TrashResult::Emptied) << r.message.toStdString();
    EXPECT_EQ(r.removed, 12);
    for (const QString& t : {trash, a, shared + "/" + uid}) {
        EXPECT_TRUE(entries(t + "/files").isEmpty()) << t.toStdString();
        EXPECT_TRUE(entries(t + "/info").isEmpty()) << t.toStdString();
    }
    expectOutsideUntouched();
}

// Neither the shared .Trash without the sticky bit nor the shared .Trash that is a link is listed,
// and the item in the first must survive emptying.
TEST_F(VolumeTrashTest, OnlyTrashFoldersThatPassTheChecksAreTouched) {
    // A shared .Trash without the sticky bit.
    const QString shared = volume("ohne-sticky") + "/.Trash";
    fillVolumeTrash(shared + "/" + uid);
    // A sticky shared .Trash that is itself a link.
    const QString linkedShared = volume("verweis2") + "/.Trash";
    QDir().mkpath(outside + "/geteilt/" + uid);
    ASSERT_TRUE(QFile::link(outside + "/geteilt", linkedShared));
    EXPECT_TRUE(user().volumeTrashFolders().isEmpty()) << user().volumeTrashFolders().join(u' ').toStdString();
    user().empty();
    EXPECT_TRUE(QFileInfo::exists(shared + "/" + uid + "/files/urlaub.jpg"));
}

// Both links are reported as damaged, in mount order, and the message quotes each path; the folder
// they point to keeps its item, and the home trash is still emptied.
TEST_F(VolumeTrashTest, AVolumeTrashThatIsItselfALinkIsReportedAsDamaged) {
    fill();
    const QString foreign = home.filePath("fremder-papierkorb");
    fillVolumeTrash(foreign);
    // .Trash-$uid as a link out, and $uid as a link inside a proper shared .Trash.
    const QString linked = volume("verweis") + "/.Trash-" + uid;
    ASSERT_TRUE(QFile::link(foreign, linked));
    const QString shared = volume("platte") + "/.Trash";
    QDir().mkpath(shared);
    ASSERT_EQ(chmod(QFile::encodeName(shared).constData(), 01777), 0);
    ASSERT_TRUE(QFile::link(foreign, shared + "/" + uid));
    const TrashResult r = user().empty();
    EXPECT_EQ(r.kind, TrashResult::Failed);
    EXPECT_EQ(r.damaged, (QStringList{linked, shared + "/" + uid}));
    EXPECT_TRUE(r.message.contains(QStringLiteral("„%1“ ist beschädigt").arg(linked))) << r.message.toStdString();
    EXPECT_TRUE(QFileInfo::exists(foreign + "/files/urlaub.jpg"));
    EXPECT_TRUE(entries(trash + "/files").isEmpty()) << "the home trash is emptied all the same";
    expectOutsideUntouched();
}

// A volume trash whose files folder is a link is reported as damaged, while the home trash is
// emptied as usual.
TEST_F(VolumeTrashTest, ADamagedVolumeTrashIsReportedAndTheOthersStillEmptied) {
    fill();
    const QString bad = volume("kaputt") + "/.Trash-" + uid;
    QDir().mkpath(bad + "/info");
    ASSERT_TRUE(QFile::link(outside, bad + "/files"));
    const TrashResult r = user().empty();
    EXPECT_EQ(r.kind, TrashResult::Failed);
    EXPECT_EQ(r.damaged, QStringList{bad});
    EXPECT_TRUE(entries(trash + "/files").isEmpty());
    expectOutsideUntouched();
}

// With only a volume trash, the result is Emptied with one item removed; with no volumes and no
// home trash, the same home path gives NoTrash.
TEST_F(VolumeTrashTest, NoHomeTrashButAVolumeTrashIsNoFailure) {
    fillVolumeTrash(volume("usb") + "/.Trash-" + uid);
    const TrashResult r = user().empty();
    EXPECT_EQ(r.kind, TrashResult::Emptied) << r.message.toStdString();
    EXPECT_EQ(r.removed, 1);
    EXPECT_EQ(UserTrash(trash, std::make_shared<FakeMountList>(), getuid()).empty().kind, TrashResult::NoTrash);
}

// Reads the mount point field of each mountinfo line and turns the \040 escape into a space. /proc
// and /dev are left out, a tmpfs under /run/user is kept, and the malformed last line is skipped.
TEST(ProcMountList, ReadsMountPointsAndLeavesOutTheSystemsOwn) {
    const QByteArray info =
        "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
        "23 22 0:21 / /proc rw,nosuid - proc proc rw\n"
        "24 22 0:5 / /dev rw,nosuid shared:2 - devtmpfs udev rw\n"
        "90 22 8:17 / /media/anna/USB\\040Stick rw,nosuid shared:50 - vfat /dev/sdb1 rw,uid=1000\n"
        "91 22 0:50 / /run/user/1000 rw,nosuid shared:60 - tmpfs tmpfs rw\n"
        "kaputt\n";
    EXPECT_EQ(ProcMountList::parse(info),
              (QStringList{"/", "/media/anna/USB Stick", "/run/user/1000"}));
}

// An absolute XDG_DATA_HOME gives <value>/Trash with a trailing slash dropped; an empty or
// relative one falls back to $HOME/.local/share/Trash; with both empty the result is an empty
// string.
TEST(HomeTrashFolder, FollowsXdgDataHomeAndFallsBackToHome) {
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    struct Case {
        const char* data;
        const char* home;
        const char* expected;
    };
    for (const Case c : {Case{"/d/share", "/h", "/d/share/Trash"}, Case{"/d/share/", "/h", "/d/share/Trash"},
                         Case{"", "/h", "/h/.local/share/Trash"}, Case{"relativ/share", "/h", "/h/.local/share/Trash"},
                         Case{"", "", ""}}) {
        // An empty string sets the variable to empty rather than unsetting it.
        qputenv("XDG_DATA_HOME", c.data);
        qputenv("HOME", c.home);
        EXPECT_EQ(HomeTrash::homeTrashFolder(), QString::fromLatin1(c.expected)) << c.data << " | " << c.home;
    }
    qputenv("XDG_DATA_HOME", savedData);
    qputenv("HOME", savedHome);
}

// An empty trash path is Failed with a message, not NoTrash.
TEST(HomeTrashFolder, AnUnknownHomeIsAFailureWithAMessage) {
    HomeTrash t{QString()};
    const TrashResult r = t.empty();
    EXPECT_EQ(r.kind, TrashResult::Failed);
    EXPECT_FALSE(r.message.isEmpty());
}

}  // namespace
