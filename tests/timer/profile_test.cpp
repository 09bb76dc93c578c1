#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <iostream>
#include <sys/stat.h>

#include "profile.h"
#include "testprogram.h"

using namespace tiko;

namespace {

struct ProfileFile : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("test.ini"));

    void put(const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray bytes() const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}  // namespace

TEST_F(ProfileFile, ExistingKeysKeepTheirPlaceAndNewOnesGoToTheEndOfTheirSection) {
    put("[A]\r\none=1\r\ntwo=2\r\n\r\n[B]\r\nx=9\r\n");
    ASSERT_TRUE(profile::writeString("A", "one", "uno", path));
    ASSERT_TRUE(profile::writeString("A", "three", "3", path));
    ASSERT_TRUE(profile::writeString("B", "y", "8", path));
    ASSERT_TRUE(profile::writeString("C", "z", "7", path));
    EXPECT_EQ(bytes(), QByteArray("[A]\r\none=uno\r\ntwo=2\r\nthree=3\r\n\r\n[B]\r\nx=9\r\ny=8\r\n[C]\r\nz=7\r\n"));
}

TEST_F(ProfileFile, NamesAreComparedWithoutLetterCaseAndKeepTheirFirstSpelling) {
    put("[Form123]\r\nCombo1=3\r\n");
    ASSERT_TRUE(profile::writeString("FORM123", "combo1", "5", path));
    EXPECT_EQ(bytes(), QByteArray("[Form123]\r\nCombo1=5\r\n"));
    EXPECT_EQ(profile::readString("form123", "COMBO1", "d", path), "5");
    EXPECT_EQ(profile::keys("FORM123", path), QStringList{"Combo1"});
}

TEST_F(ProfileFile, NewFileIsWindows1252WithCrLf) {
    ASSERT_TRUE(profile::writeString("Fenster", "Text1", QStringLiteral("Grüße €"), path));
    EXPECT_EQ(bytes(), QByteArray("[Fenster]\r\nText1=Gr\xFC\xDF" "e \x80\r\n"));
    EXPECT_EQ(profile::readString("Fenster", "Text1", {}, path), QStringLiteral("Grüße €"));
}

TEST_F(ProfileFile, ReadsFilesWithBareLineFeeds) {
    put("[S]\nk = v \nq=\"  quoted  \"\n");
    EXPECT_EQ(profile::readString("S", "k", {}, path), "v");
    EXPECT_EQ(profile::readString("S", "q", {}, path), "  quoted  ");
}

TEST_F(ProfileFile, ReadDeliversAtMostBufferMinusOneCharacters) {
    const QString longValue(300, u'x');
    ASSERT_TRUE(profile::writeString("S", "k", longValue, path));
    QString out;
    EXPECT_EQ(profile::getString("S", "k", {}, out, 256, path), 255);
    EXPECT_EQ(out, QString(255, u'x'));
    EXPECT_EQ(profile::getString("S", "k", {}, out, 1, path), 0);
}

TEST_F(ProfileFile, MissingFileSectionOrKeyGivesTheDefault) {
    QString out;
    EXPECT_EQ(profile::getString("S", "k", "dflt", out, 256, path), 4);
    EXPECT_EQ(out, "dflt");
    put("[S]\r\nk=1\r\n");
    EXPECT_EQ(profile::readString("T", "k", "d", path), "d");
    EXPECT_EQ(profile::readString("S", "other", "", path), "");
}

TEST_F(ProfileFile, KeysOfAnotherSectionAreNotFound) {
    put("[A]\r\nk=a\r\n[B]\r\nk=b\r\n");
    EXPECT_EQ(profile::readString("B", "k", {}, path), "b");
    ASSERT_TRUE(profile::writeString("A", "new", "n", path));
    EXPECT_EQ(bytes(), QByteArray("[A]\r\nk=a\r\nnew=n\r\n[B]\r\nk=b\r\n"));
}

TEST_F(ProfileFile, ALineBreakInAValueCannotSplitTheEntry) {
    ASSERT_TRUE(profile::writeString("S", "k", "a\r\nb", path));
    ASSERT_TRUE(profile::writeString("S", "after", "1", path));
    EXPECT_EQ(profile::keys("S", path), (QStringList{"k", "after"}));
    EXPECT_EQ(profile::readString("S", "k", {}, path), "a  b");
}

TEST_F(ProfileFile, WriteIntoAMissingFolderFails) {
    EXPECT_FALSE(profile::writeString("S", "k", "v", dir.filePath("no/such/folder/x.ini")));
}

TEST_F(ProfileFile, DeletesKeysAndSections) {
    put("[A]\r\nk=1\r\nl=2\r\n[B]\r\nm=3\r\n");
    ASSERT_TRUE(profile::deleteKey("a", "K", path));
    ASSERT_TRUE(profile::deleteSection("B", path));
    EXPECT_EQ(bytes(), QByteArray("[A]\r\nl=2\r\n"));
    EXPECT_EQ(profile::sections(path), QStringList{"A"});
}

// Writing one value rewrites the file; every other byte stays as it was: a
// foreign section holding every byte 0x00 to 0xFF, lines that end in a bare
// LF, and a last line without a line end.
TEST_F(ProfileFile, OtherSectionsSurviveASaveByteForByte) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    const QByteArray before = "[Fremd]\r\nalles=" + all + "\r\nunix=1\nmac=2\r\r\n\r\n[Form123]\r\nCombo1=3\r\n"
                              "[Ende]\nletzte=ohne Zeilenende";
    put(before);
    ASSERT_TRUE(profile::writeString("Form123", "Combo1", "5", path));
    QByteArray expected = before;
    expected.replace("Combo1=3", "Combo1=5");
    EXPECT_EQ(bytes(), expected);
    ASSERT_TRUE(profile::writeString("Ende", "neu", "6", path));
    EXPECT_EQ(bytes(), expected + "\r\nneu=6\r\n");
}

// A file that is no regular file (a link to an endless device or to a pipe,
// both of the test's own folder) is neither read nor written, and costs no
// time.
TEST_F(ProfileFile, LinkToAnEndlessDeviceIsLeftAlone) {
    for (const char* kind : {"device", "pipe"}) {
        SCOPED_TRACE(kind);
        const QString target = dir.filePath(QString::fromLatin1(kind));
        if (QByteArray(kind) == "device") {
            const QString why = test::makeZeroDevice(target);
            if (!why.isEmpty()) {
                std::cout << "no device row: " << why.toStdString() << std::endl;
                continue;
            }
        } else {
            ASSERT_EQ(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        }
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(target, path));
        EXPECT_EQ(profile::readString("S", "k", "vorgabe", path), "vorgabe");
        EXPECT_FALSE(profile::writeString("S", "k", "v", path));
        EXPECT_TRUE(QFileInfo(path).isSymLink());
        EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
        EXPECT_FALSE(QFileInfo(target).isFile());
    }
}
