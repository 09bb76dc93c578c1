#include "base/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstdlib>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tiko {

namespace {
// 0x80..0x9F; 0 where Windows-1252 leaves the byte undefined. Those five
// bytes stand for the control characters of the same number, both ways, so
// every byte survives a read and a write.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

QByteArray toCp1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF) || (u < 0xA0 && kHigh[u - 0x80] == 0)) {
            out.append(static_cast<char>(u));
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == u && u != 0) mapped = static_cast<char>(0x80 + i);
        out.append(mapped);
    }
    return out;
}

QString fromCp1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xA0)
            out.append(kHigh[b - 0x80] ? QChar(kHigh[b - 0x80]) : QChar(b));
        else
            out.append(QChar(b));
    }
    return out;
}

namespace {

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The regular file at `name`, through links, as stat sees it; false for
// anything else.
bool regularAt(const QByteArray& name, struct stat& st) {
    if (::lstat(name.constData(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode) && ::stat(name.constData(), &st) != 0) return false;
    return S_ISREG(st.st_mode);
}

bool readBounded(const QString& path, QByteArray& out, qint64 maxBytes, bool wholeOnly) {
    out.clear();
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: opening a device may already do
    // something, and opening a pipe may block.
    struct stat seen {};
    if (!regularAt(name, seen) || (wholeOnly && seen.st_size > maxBytes)) return false;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    // Still the file looked at, not something swapped in meanwhile.
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && sameFile(st, seen) &&
              (!wholeOnly || st.st_size <= maxBytes);
    // The file may grow while it is read: never more than one byte past the
    // bound, to tell a larger file.
    QByteArray data;
    while (ok && data.size() <= maxBytes) {
        char chunk[16384];
        const qint64 want = qMin<qint64>(sizeof chunk, maxBytes + 1 - data.size());
        const ssize_t n = ::read(fd, chunk, size_t(want));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        data.append(chunk, n);
    }
    if (data.size() > maxBytes) {
        if (wholeOnly) ok = false;
        data.truncate(maxBytes);
    }
    if (ok) out = data;
    ::close(fd);
    return ok;
}

}  // namespace

bool isReadableFile(const QString& path, qint64 maxBytes) {
    struct stat st {};
    return regularAt(QFile::encodeName(path), st) && st.st_size <= maxBytes;
}

bool pathTaken(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) return true;
    return errno != ENOENT && errno != ENOTDIR;
}

bool readRegularFile(const QString& path, QByteArray& out, qint64 maxBytes) {
    return readBounded(path, out, maxBytes, true);
}

bool readRegularFileStart(const QString& path, QByteArray& out, qint64 maxBytes) {
    return readBounded(path, out, maxBytes, false);
}

namespace {

// Whether this process may write there, by its effective identity.
bool mayWrite(const QString& path) {
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

QFileDevice::FileError errorOf(int err) {
    return err == EACCES || err == EPERM || err == EROFS ? QFileDevice::PermissionsError : QFileDevice::WriteError;
}

bool writeAll(int fd, const QByteArray& content) {
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

mode_t modeOf(QFileDevice::Permissions permissions) {
    static const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR},  {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP},  {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},  {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH}};
    mode_t mode = 0;
    for (const auto& [permission, bit] : bits)
        if (permissions & permission) mode |= bit;
    return mode;
}

// The file itself, in a folder that allows no new one: opened without
// following a link and without blocking, and written only once it shows to
// be a regular file.
bool writeInPlace(const QString& target, const QByteArray& content, QFileDevice::FileError& error) {
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = errorOf(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) error = QFileDevice::PermissionsError;
    if (ok && (::ftruncate(fd, 0) != 0 || !writeAll(fd, content))) {
        error = QFileDevice::WriteError;
        ok = false;
    }
    ::close(fd);
    return ok;
}

}  // namespace

QString saveTarget(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // Nothing there (or no way to it): the save itself finds out.
    if (::lstat(name.constData(), &st) != 0) return path;
    if (S_ISREG(st.st_mode)) return path;
    if (!S_ISLNK(st.st_mode)) return {};
    char* real = ::realpath(name.constData(), nullptr);
    if (!real) return {};  // leads nowhere, or round in a circle
    const QByteArray resolved(real);
    ::free(real);
    if (::lstat(resolved.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return QFile::decodeName(resolved);
}

bool replaceFile(const QString& path, const QByteArray& content, QFileDevice::FileError* error) {
    const auto fail = [error](QFileDevice::FileError e) {
        if (error) *error = e;
        return false;
    };
    // The regular file itself, whatever links lead there, so that the save
    // below never meets a link.
    const QString target = saveTarget(path);
    if (target.isEmpty()) return fail(QFileDevice::PermissionsError);
    const QFileInfo info(target);
    // A file that may not be written stays, although its folder would let a
    // new file take its place.
    if (info.exists() && !mayWrite(target)) return fail(QFileDevice::PermissionsError);
    if (info.exists() && !mayWrite(info.absolutePath())) {
        QFileDevice::FileError e = QFileDevice::NoError;
        return writeInPlace(target, content, e) || fail(e);
    }
    QSaveFile f(target);
    if (!f.open(QIODevice::WriteOnly)) return fail(f.error());
    if (f.write(content) != content.size()) {
        f.cancelWriting();
        return fail(QFileDevice::WriteError);
    }
    if (!f.commit()) return fail(f.error());
    return true;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

FileHandle::~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
}

FileHandle writeNewFile(const QString& path, const QByteArray& content, QFileDevice::Permissions permissions,
                      QFileDevice::FileError* error) {
    NewFileWriter writer(path);
    writer.write(content.constData(), content.size());
    return writer.finish(permissions, error);
}

NewFileWriter::NewFileWriter(const QString& path) : path_(path) {
    if (saveTarget(path).isEmpty()) {
        error_ = QFileDevice::PermissionsError;
        return;
    }
    const QFileInfo info(path);
    temp_ = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    out_ = FileHandle(::mkostemp(temp_.data(), O_CLOEXEC));
    if (!out_) {
        error_ = errorOf(errno);
        temp_.clear();
        return;
    }
    // Read back through a descriptor of its own: one open for writing would
    // keep a program from starting.
    in_ = FileHandle(::open(temp_.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat written {}, opened {};
    if (!in_ || ::fstat(out_.fd(), &written) != 0 || ::fstat(in_.fd(), &opened) != 0 || !sameFile(written, opened))
        error_ = QFileDevice::WriteError;
}

NewFileWriter::~NewFileWriter() {
    if (!temp_.isEmpty()) ::unlink(temp_.constData());
}

bool NewFileWriter::write(const char* data, qint64 size) {
    if (!ok()) return false;
    for (qint64 done = 0; done < size;) {
        const ssize_t n = ::write(out_.fd(), data + done, size_t(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = QFileDevice::WriteError;
            return false;
        }
        done += n;
    }
    return true;
}

FileHandle NewFileWriter::finish(QFileDevice::Permissions permissions, QFileDevice::FileError* error) {
    const auto fail = [&](QFileDevice::FileError e) {
        if (error) *error = e;
        return FileHandle();
    };
    if (!ok()) return fail(error_);
    const bool written = ::fchmod(out_.fd(), modeOf(permissions)) == 0 && ::fsync(out_.fd()) == 0;
    out_ = FileHandle();
    if (!written) return fail(error_ = QFileDevice::WriteError);
    // A long write gives time to put something else at the name.
    if (saveTarget(path_).isEmpty()) return fail(error_ = QFileDevice::PermissionsError);
    if (::rename(temp_.constData(), QFile::encodeName(path_).constData()) != 0)
        return fail(error_ = errorOf(errno));
    temp_.clear();
    return std::move(in_);
}

bool removeWrittenFile(const QString& path, const FileHandle& written) {
    struct stat there {}, ours {};
    const QByteArray name = QFile::encodeName(path);
    if (!written || ::fstat(written.fd(), &ours) != 0 || ::lstat(name.constData(), &there) != 0 ||
        !sameFile(there, ours))
        return false;
    return ::unlink(name.constData()) == 0;
}

}  // namespace tiko
