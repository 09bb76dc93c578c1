#include "textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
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

bool readBounded(const QString& path, QByteArray& out, qint64 maxBytes, bool wholeOnly) {
    out.clear();
    // Opened without blocking, so that a pipe cannot stall the open; what it
    // is counts only once it is open, so nothing can be swapped in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (!wholeOnly || st.st_size <= maxBytes);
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

}  // namespace

bool replaceFile(const QString& path, const QByteArray& content, QFileDevice::FileError* error) {
    const auto fail = [error](QFileDevice::FileError e) {
        if (error) *error = e;
        return false;
    };
    const QFileInfo info(path);
    // A file that may not be written stays, although its folder would let a
    // new file take its place.
    if (info.exists() && !mayWrite(path)) return fail(QFileDevice::PermissionsError);
    if (info.exists() && !mayWrite(info.absolutePath())) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return fail(f.error());
        if (f.write(content) != content.size() || !f.flush()) return fail(QFileDevice::WriteError);
        return true;
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return fail(f.error());
    if (f.write(content) != content.size()) {
        f.cancelWriting();
        return fail(QFileDevice::WriteError);
    }
    if (!f.commit()) return fail(f.error());
    return true;
}

}  // namespace tiko
