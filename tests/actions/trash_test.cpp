// Emptying the home trash on a temporary home.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "trash.h"

#include <unistd.h>

using namespace tiko;

namespace {

void write(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void trashInfo(const QString& trash, const QString& name) {
    write(trash + "/info/" + name + ".trashinfo",
          "[Trash Info]\nPath=/home/tester/" + name.toUtf8() + "\nDeletionDate=2026-12-13T10:00:00\n");
}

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
        write(trash + "/files/bild.png", "x");
        trashInfo(trash, "bild.png");
        write(trash + "/files/.versteckt", "x");
        trashInfo(trash, ".versteckt");
        write(trash + "/files/Projekt/src/main.c", "int main;");
        write(trash + "/files/Projekt/.git/HEAD", "ref");
        trashInfo(trash, "Projekt");
        // A trashed read-only folder.
        write(trash + "/files/schreibgeschuetzt/datei", "x");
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
        trashInfo(trash, "verschwunden");
        write(trash + "/directorysizes", "4096 1700000000 Projekt\n");
    }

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
    write(trash + "/expunged/keep-structure", "");  // not ours to judge; only files, info and the cache go
    HomeTrash t(trash);
    const TrashResult r = t.empty();
    EXPECT_EQ(r.kind, TrashResult::Emptied) << r.message.toStdString();
    EXPECT_TRUE(r.leftOver.isEmpty()) << r.leftOver.join(u'\n').toStdString();
    EXPECT_EQ(r.removed, 9);
    EXPECT_TRUE(entries(trash + "/files").isEmpty()) << entries(trash + "/files").join(u' ').toStdString();
    EXPECT_TRUE(entries(trash + "/info").isEmpty()) << entries(trash + "/info").join(u' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(trash + "/directorysizes"));
    // The folders themselves stay, as a desktop expects them.
    EXPECT_TRUE(QFileInfo(trash + "/files").isDir());
    EXPECT_TRUE(QFileInfo(trash + "/info").isDir());
    EXPECT_TRUE(QFileInfo::exists(trash + "/expunged/keep-structure"));
    expectOutsideUntouched();
}

TEST_F(HomeTrashTest, EmptyingTwiceIsHarmless) {
    fill();
    HomeTrash t(trash);
    EXPECT_EQ(t.empty().kind, TrashResult::Emptied);
    const TrashResult again = t.empty();
    EXPECT_EQ(again.kind, TrashResult::Emptied);
    EXPECT_EQ(again.removed, 0);
    expectOutsideUntouched();
}

TEST_F(HomeTrashTest, AMissingTrashIsReportedAndNothingIsCreated) {
    HomeTrash t(trash);
    const TrashResult r = t.empty();
    EXPECT_EQ(r.kind, TrashResult::NoTrash);
    EXPECT_TRUE(r.message.contains(trash)) << r.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(trash));
    expectOutsideUntouched();
}

TEST_F(HomeTrashTest, ATrashWithOnlyDescriptionsIsCleaned) {
    trashInfo(trash, "a");
    trashInfo(trash, "b");
    HomeTrash t(trash);
    EXPECT_EQ(t.empty().kind, TrashResult::Emptied);
    EXPECT_TRUE(entries(trash + "/info").isEmpty());
}

TEST_F(HomeTrashTest, WhatCannotBeRemovedIsReportedAndKeepsItsDescription) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
    write(trash + "/files/bleibt", "x");
    trashInfo(trash, "bleibt");
    trashInfo(trash, "verwaist");
    // Entries of a folder without write permission cannot be removed.
    QFile::setPermissions(trash + "/files", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    HomeTrash t(trash);
    const TrashResult r = t.empty();
    QFile::setPermissions(trash + "/files", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(r.kind, TrashResult::Failed);
    EXPECT_EQ(r.leftOver, QStringList{trash + "/files/bleibt"});
    EXPECT_TRUE(r.message.contains(trash + "/files/bleibt")) << r.message.toStdString();
    EXPECT_TRUE(QFileInfo::exists(trash + "/files/bleibt"));
    EXPECT_EQ(entries(trash + "/info"), QStringList{"bleibt.trashinfo"});
}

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
        qputenv("XDG_DATA_HOME", c.data);
        qputenv("HOME", c.home);
        EXPECT_EQ(HomeTrash::homeTrashFolder(), QString::fromLatin1(c.expected)) << c.data << " | " << c.home;
    }
    qputenv("XDG_DATA_HOME", savedData);
    qputenv("HOME", savedHome);
}

TEST(HomeTrashFolder, AnUnknownHomeIsAFailureWithAMessage) {
    HomeTrash t{QString()};
    const TrashResult r = t.empty();
    EXPECT_EQ(r.kind, TrashResult::Failed);
    EXPECT_FALSE(r.message.isEmpty());
}

}  // namespace
