#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace tiko {

// The suite's 8-bit text files (duration files, INI files, the batch file)
// are Windows-1252. Every byte reads as one character and writes back as the
// same byte; other characters it cannot hold become "?".
QByteArray toCp1252(const QString& text);
QString fromCp1252(const QByteArray& bytes);

// The one rule of every reader of the suite: a path is read only where it is
// a regular file or a symbolic link that leads to one. Anything else there (a
// pipe, a device, a socket, a folder, a link to one of them or to nothing) is
// not readable, since it could block, never end or do something on opening;
// the caller then takes its path for a file it cannot read. The path is looked
// at first and opened only when it shows a regular file, without blocking,
// and never read past the caller's bound.

// Whether a reader may read `path`: a regular file (or a link to one) of at
// most maxBytes bytes. Looked at, not opened: for a library that opens the
// file itself (QSettings), which then reads it only where this allows.
bool isReadableFile(const QString& path, qint64 maxBytes);
// Whether anything is at `path` at all, a link to nothing included.
bool pathTaken(const QString& path);

// Reads a regular file of at most maxBytes bytes. False for a missing or
// unreadable file, a larger one, and anything the rule above refuses.
bool readRegularFile(const QString& path, QByteArray& out, qint64 maxBytes);
// The same, but a larger file gives its first maxBytes bytes. For files of
// /proc and /sys as well, which show a size of 0 or of one page.
bool readRegularFileStart(const QString& path, QByteArray& out, qint64 maxBytes);

// The one rule of every writer of the suite: a save creates a new file or
// replaces a regular one, also one that symbolic links lead to; anything else
// at the path (a device, a pipe, a socket, a folder, a link to one of them or
// to nothing) is refused and stays exactly as it is. The path is looked at,
// not opened, so a pipe cannot block. Gives the file a save at `path` writes
// (for a link, the regular file it leads to), or an empty string where the
// save is refused.
QString saveTarget(const QString& path);

// Replaces a file's content through a temporary file that takes the old
// one's place. Where the folder allows no new file but the file itself may be
// written (a program folder on Linux), the file is written in place instead.
// What saveTarget refuses fails with PermissionsError and is not touched.
// On failure, error (where given) tells why.
bool replaceFile(const QString& path, const QByteArray& content, QFileDevice::FileError* error = nullptr);

// An open file descriptor, closed with its owner.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    int fd() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

// Writes a new file in `path`'s place: whole under a hidden name beside it,
// with the given permissions, then renamed over the name. A link of that name
// is replaced itself, never followed, and the name changes only once the whole
// file is written. Refused as saveTarget refuses. Gives the new file opened
// for reading, or a closed FileHandle (error, where given, tells why).
FileHandle writeNewFile(const QString& path, const QByteArray& content, QFileDevice::Permissions permissions,
                      QFileDevice::FileError* error = nullptr);

// writeNewFile piece by piece, for content too large to hold at once: the
// hidden file is made at the start, each write() adds to it, and finish()
// gives it its permissions and the name. Refused as saveTarget refuses, at
// the start and again at finish(). A writer not finished removes its hidden
// file, so a write given up leaves nothing behind.
class NewFileWriter {
public:
    explicit NewFileWriter(const QString& path);
    ~NewFileWriter();
    NewFileWriter(const NewFileWriter&) = delete;
    NewFileWriter& operator=(const NewFileWriter&) = delete;

    // Whether the file was made and every write so far succeeded.
    bool ok() const { return error_ == QFileDevice::NoError; }
    bool write(const char* data, qint64 size);
    // The new file opened for reading, or a closed FileHandle (error, where
    // given, tells why).
    FileHandle finish(QFileDevice::Permissions permissions, QFileDevice::FileError* error = nullptr);

private:
    QString path_;
    QByteArray temp_;  // the hidden file while it is ours to remove
    FileHandle out_;
    FileHandle in_;
    QFileDevice::FileError error_ = QFileDevice::NoError;
};

// Removes `path` only while it still is the file `written` holds open, so
// that nothing put there meanwhile is deleted.
bool removeWrittenFile(const QString& path, const FileHandle& written);

}  // namespace tiko
