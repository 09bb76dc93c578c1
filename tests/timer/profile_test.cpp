#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A window's save in one change comes out as the same writes one by one.
TEST_F(ProfileFile, SeveralValuesInOneChangeAsOneByOne) {
    const QByteArray before = "[ruvolasperre]\r\nOption1=0\r\n\r\n[Fremd]\nx=1\n";
    const QList<QPair<QString, QString>> entries = {
        {"Combo1", "7"}, {"option1", "-1"}, {"List1", "a\r\nb"}, {"Combo1", "8"}, {"Neu", ""}};
    put(before);
    for (const auto& [key, value] : entries) ASSERT_TRUE(profile::writeString("RUVOLASPERRE", key, value, path));
    const QByteArray oneByOne = bytes();
    put(before);
    ASSERT_TRUE(profile::writeStrings("RUVOLASPERRE", entries, path));
    EXPECT_EQ(bytes(), oneByOne);
    EXPECT_EQ(oneByOne, "[ruvolasperre]\r\nOption1=-1\r\nCombo1=8\r\nList1=a  b\r\nNeu=\r\n\r\n[Fremd]\nx=1\n");
    // Nothing to write leaves the file, or its absence, as it is.
    QFile::remove(path);
    EXPECT_TRUE(profile::writeStrings("S", {}, path));
    EXPECT_FALSE(QFileInfo::exists(path));
}

// Where the program folder takes no new file, the file is changed in place
// and carries the lock itself: no lock file, and the change is made.
TEST(ProfileLock, AFolderWithoutNewFilesLocksTheFileItself) {
    test::TestProgram t;
    const QString ini = t.folder() + "/cpusperren.ini";
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[ruvolastandby]\r\nCombo1=3\r\n");
    }
    ASSERT_TRUE(QFile::setPermissions(ini, QFileDevice::Permissions(0x6666)));
    {
        test::ReadOnlyFolder readOnly(t.folder());
        ASSERT_TRUE(readOnly.ok());
        EXPECT_TRUE(profile::writeStrings("ruvolasperre", {{"Combo1", "9"}, {"Option2", "-1"}}, ini));
        EXPECT_EQ(profile::readString("ruvolastandby", "Combo1", {}, ini), "3");
    }
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[ruvolastandby]\r\nCombo1=3\r\n[ruvolasperre]\r\nCombo1=9\r\nOption2=-1\r\n");
    EXPECT_EQ(QDir(t.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"cpusperren.ini"});
}

namespace {

// A program of its own that saves a window's section of `file` round after
// round (tests/timer/profile_writer.cpp).
std::unique_ptr<QProcess> startWriter(const QString& file, const QString& section, int rounds,
                                      const QString& go = {}) {
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList args{file, section, QString::number(rounds)};
    if (!go.isEmpty()) args << go;
    p->start(QStringLiteral(PROFILE_WRITER), args);
    return p->waitForStarted(10000) ? std::move(p) : nullptr;
}

}  // namespace

// Two programs sharing one file, each with its own section, save at the same
// moment, round after round: each keeps every key it wrote in every round,
// and a third section neither touches stays byte for byte.
TEST_F(ProfileFile, TwoProgramsSavingAtOnceKeepEveryKey) {
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n') all.append(char(b));
    const QByteArray other = "; von Hand\r\n[Fremd]\r\nalles=" + all + "\r\nunix=1\n\r\n";
    put(other);
    const QString go = dir.filePath("los");
    constexpr int kRounds = 150;
    auto a = startWriter(path, "ruvolasperre", kRounds, go);
    auto b = startWriter(path, "ruvolastandby", kRounds, go);
    ASSERT_TRUE(a && b);
    QFile(go).open(QIODevice::WriteOnly);
    for (QProcess* p : {a.get(), b.get()}) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }

    const QByteArray text = bytes();
    EXPECT_TRUE(text.startsWith(other)) << "the other section changed";
    for (const QString section : {"ruvolasperre", "ruvolastandby"}) {
        SCOPED_TRACE(section.toStdString());
        QStringList expected{"Combo1", "Option2", "Option1", "List1"};
        for (int i = 0; i < kRounds; ++i) expected << QStringLiteral("Runde%1").arg(i);
        EXPECT_EQ(profile::keys(section, path), expected);
        for (int i = 0; i < kRounds; ++i)
            ASSERT_EQ(profile::readString(section, QStringLiteral("Runde%1").arg(i), {}, path), QString::number(i));
        EXPECT_EQ(profile::readString(section, "Combo1", {}, path), QString::number(kRounds - 1));
    }
    QStringList sections = profile::sections(path);
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections.takeFirst(), "Fremd");
    sections.sort();
    EXPECT_EQ(sections, (QStringList{"ruvolasperre", "ruvolastandby"}));
}

// A change waits while another program holds the lock, and is made once it
// lets go.
TEST_F(ProfileFile, AChangeWaitsForTheLockAnotherProgramHolds) {
    put("[Fremd]\r\nx=1\r\n");
    ASSERT_TRUE(profile::writeString("Fremd", "x", "2", path));  // makes the lock file
    const QByteArray lockName = QFile::encodeName(dir.filePath(".test.ini.lock"));
    const int held = ::open(lockName.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    auto writer = startWriter(path, "ruvolastandby", 1);
    ASSERT_TRUE(writer);
    EXPECT_FALSE(writer->waitForFinished(500)) << "it did not wait for the lock";
    EXPECT_EQ(bytes(), "[Fremd]\r\nx=2\r\n");
    ::close(held);
    ASSERT_TRUE(writer->waitForFinished(10000));
    EXPECT_EQ(writer->exitCode(), 0);
    EXPECT_EQ(profile::readString("ruvolastandby", "Runde0", {}, path), "0");
}
