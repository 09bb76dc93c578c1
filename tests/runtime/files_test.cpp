#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <iostream>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "testprogram.h"
#include "base/textfile.h"

using namespace tiko;

namespace {

QByteArray everyByte() {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    return all;
}

bool put(const QString& path, const QByteArray& bytes, QFile::Permissions perms = {}) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return false;
    f.close();
    return !perms || QFile::setPermissions(path, perms);
}

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QFile::Permissions kWritableByAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                          QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
const QFile::Permissions kReadOnlyForAll = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;

}  // namespace

// Every byte reads as one character and writes back as the same byte, the
// five that Windows-1252 leaves undefined included.
TEST(TextFile, Cp1252RoundTripsEveryByte) {
    const QByteArray all = everyByte();
    const QString text = fromCp1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(toCp1252(text), all);
    for (const int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(text.at(b).unicode(), b);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    // Characters outside the code page still become "?", also the control
    // characters of defined bytes.
    EXPECT_EQ(toCp1252(QStringLiteral("漢\u0080\u009F")), QByteArray("???"));
}

// Only regular files are read, and never past the bound: a link to an endless
// device, a pipe without a writer or a file too large come back at once with
// nothing.
TEST(TextFile, ReadsRegularFilesOnlyAndNeverPastTheBound) {
    QTemporaryDir dir;
    const QString small = dir.filePath("small.txt"), big = dir.filePath("big.txt");
    ASSERT_TRUE(put(small, "00:05:00\r\n"));
    ASSERT_TRUE(put(big, QByteArray(40000, 'x')));
    // An endless device of the test's own, where it may make one.
    const QString noDevice = test::makeZeroDevice(dir.filePath("zero"));
    if (noDevice.isEmpty()) { ASSERT_TRUE(QFile::link(dir.filePath("zero"), dir.filePath("zero.txt"))); }
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.txt")).constData(), 0600), 0);

    QByteArray out;
    EXPECT_TRUE(readRegularFile(small, out, 32767));
    EXPECT_EQ(out, "00:05:00\r\n");
    EXPECT_FALSE(readRegularFile(big, out, 32767));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(readRegularFileStart(big, out, 100));
    EXPECT_EQ(out, QByteArray(100, 'x'));

    QElapsedTimer clock;
    clock.start();
    for (const char* name : {"zero.txt", "pipe.txt", "missing.txt", "."}) {
        SCOPED_TRACE(name);
        if (QByteArray(name) == "zero.txt" && !noDevice.isEmpty()) {
            std::cout << "no device row: " << noDevice.toStdString() << std::endl;
            continue;
        }
        EXPECT_FALSE(readRegularFile(dir.filePath(name), out, 32767));
        EXPECT_FALSE(readRegularFileStart(dir.filePath(name), out, 32767));
        EXPECT_TRUE(out.isEmpty());
    }
    EXPECT_LT(clock.elapsed(), 2000);
}

// A file is replaced through a temporary file; in a folder that allows no new
// file the file is written in place where it may be written, and left alone
// where it may not.
TEST(TextFile, ReplacesFilesAlsoInAReadOnlyFolder) {
    test::TestProgram t;  // its folder, as a program folder
    const QString writable = t.folder() + "/timer.ini", locked = t.folder() + "/locked.ini";
    ASSERT_TRUE(put(writable, "alt\r\n", kWritableByAll));
    ASSERT_TRUE(put(locked, "alt\r\n", kReadOnlyForAll));

    EXPECT_TRUE(replaceFile(t.folder() + "/new.ini", "neu\r\n"));
    EXPECT_EQ(contentOf(t.folder() + "/new.ini"), "neu\r\n");
    {
        test::ReadOnlyFolder readOnly(t.folder());
        ASSERT_TRUE(readOnly.ok());
        EXPECT_TRUE(replaceFile(writable, "neu\r\n"));
        QFileDevice::FileError error = QFileDevice::NoError;
        EXPECT_FALSE(replaceFile(locked, "neu\r\n", &error));
        EXPECT_EQ(error, QFileDevice::PermissionsError);
        EXPECT_FALSE(replaceFile(t.folder() + "/missing.ini", "neu\r\n"));
    }
    EXPECT_EQ(contentOf(writable), "neu\r\n");
    EXPECT_EQ(contentOf(locked), "alt\r\n");
    EXPECT_FALSE(QFile::exists(t.folder() + "/missing.ini"));
    QFile::setPermissions(locked, kWritableByAll);
}

// A new file takes a name's place: a link there is replaced, not followed;
// a pipe there stays; the file comes back open for reading, and only it is
// removed again, not what took the name meanwhile.
TEST(TextFile, NewFilesReplaceLinksAndRemoveOnlyThemselves) {
    QTemporaryDir dir;
    const QString name = dir.filePath("Del.bat"), victim = dir.filePath("victim");
    ASSERT_TRUE(put(victim, "unberührt"));
    ASSERT_TRUE(QFile::link(victim, name));

    FileHandle written = writeNewFile(name, "neu\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(written);
    EXPECT_FALSE(QFileInfo(name).isSymLink());
    EXPECT_EQ(contentOf(name), "neu\n");
    EXPECT_EQ(contentOf(victim), "unberührt");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    char buffer[8] = {};
    EXPECT_EQ(::pread(written.fd(), buffer, sizeof buffer, 0), 4);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"Del.bat", "victim"}));

    // Someone else's file under the name is not removed; the own one is.
    ASSERT_TRUE(QFile::remove(name));
    ASSERT_TRUE(put(name, "fremd"));
    EXPECT_FALSE(removeWrittenFile(name, written));
    EXPECT_EQ(contentOf(name), "fremd");
    FileHandle again = writeNewFile(name, "neu\n", QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(again);
    EXPECT_TRUE(removeWrittenFile(name, again));
    EXPECT_FALSE(QFileInfo::exists(name));

    ASSERT_EQ(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    QFileDevice::FileError error = QFileDevice::NoError;
    EXPECT_FALSE(writeNewFile(name, "neu\n", QFile::ReadOwner, &error));
    EXPECT_EQ(error, QFileDevice::PermissionsError);
    ASSERT_EQ(::lstat(QFile::encodeName(name).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// The read rule over everything that may lie in a file's place: only a
// regular file, or a link that leads to one, is read; nothing else is even
// opened, and no answer waits.
TEST(TextFile, TheReadRuleReadsRegularFilesAndLinksToThemOnly) {
    QTemporaryDir dir;
    const auto at = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    ASSERT_TRUE(put(at("file"), "[S]\r\nk=v\r\n"));
    ASSERT_TRUE(QFile::link(at("file"), at("link-file")));
    ASSERT_TRUE(QFile::link(at("link-file"), at("link-link-file")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(at("pipe"), at("link-pipe")));
    ASSERT_TRUE(QDir().mkdir(at("folder")));
    ASSERT_TRUE(QFile::link(at("folder"), at("link-folder")));
    ASSERT_TRUE(QFile::link(at("missing"), at("link-nowhere")));
    ASSERT_TRUE(QFile::link(at("circle"), at("circle")));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(at("socket"));
    ASSERT_LT(size_t(socketName.size()), sizeof address.sun_path);
    ::memcpy(address.sun_path, socketName.constData(), size_t(socketName.size()));
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const QString noDevice = test::makeZeroDevice(at("zero"));
    if (noDevice.isEmpty()) ASSERT_TRUE(QFile::link(at("zero"), at("link-zero")));
    else std::cout << "no device rows: " << noDevice.toStdString() << std::endl;

    struct Row {
        const char* name;
        bool readable;
        bool taken;  // something is there
    };
    const Row rows[] = {
        {"file", true, true},          {"link-file", true, true},     {"link-link-file", true, true},
        {"pipe", false, true},         {"link-pipe", false, true},    {"socket", false, true},
        {"folder", false, true},       {"link-folder", false, true},  {"link-nowhere", false, true},
        {"circle", false, true},       {"missing", false, false},     {"file/below", false, false},
        {"zero", false, true},         {"link-zero", false, true},
    };
    QElapsedTimer clock;
    clock.start();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (QByteArray(row.name).contains("zero") && !noDevice.isEmpty()) continue;
        const QString path = at(row.name);
        QByteArray out = "alt";
        EXPECT_EQ(isReadableFile(path, 1 << 20), row.readable);
        EXPECT_EQ(pathTaken(path), row.taken);
        EXPECT_EQ(readRegularFile(path, out, 1 << 20), row.readable);
        EXPECT_EQ(out, row.readable ? QByteArray("[S]\r\nk=v\r\n") : QByteArray());
        EXPECT_EQ(readRegularFileStart(path, out, 3), row.readable);
        EXPECT_EQ(out, row.readable ? QByteArray("[S]") : QByteArray());
    }
    EXPECT_LT(clock.elapsed(), 2000);
    // The bound holds for the look as well as for the read.
    EXPECT_FALSE(isReadableFile(at("link-file"), 9));
    EXPECT_TRUE(isReadableFile(at("link-file"), 10));
    ::close(sock);
}
