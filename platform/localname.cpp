/*
 * Turns file names held as raw bytes into paths Qt can hold, and back. Valid UTF-8 names are only
 * decoded. For any other name, the leading folder is opened once and stands in the path as its
 * "/proc/self/fd/N" alias. Both directions of that mapping sit in one process-wide table under one
 * mutex, so localBytes can give back the exact bytes. The kernel's own names, of the program and
 * of the current folder, also pass through localPath.
 */
#include "localname.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace tiko {

namespace {

// Each alias is kept in both directions, and the lock covers both hashes, so they always change
// together.
struct Aliases {
    QMutex lock;
    QHash<QByteArray, QString> byFolder;
    QHash<QString, QByteArray> byAlias;
};

// A function-local static is built on first use, and C++ makes that first build thread-safe.
Aliases& aliases() {
    static Aliases a;
    return a;
}

// Invalid sequences decode to replacement characters, so the round trip differs from the input
// exactly when the bytes are not valid UTF-8.
bool validUtf8(const QByteArray& bytes) { return QString::fromUtf8(bytes).toUtf8() == bytes; }

// readlink writes no terminating zero and cuts silently. A result that fills the whole buffer may
// be cut, so the buffer doubles and the call repeats. Any error gives an empty array.
QByteArray readLink(const char* path) {
    QByteArray buffer(PATH_MAX, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::readlink(path, buffer.data(), size_t(buffer.size()));
        if (n < 0) return {};
        if (n < buffer.size()) return buffer.left(int(n));
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

QString localPath(const QByteArray& bytes) {
    if (validUtf8(bytes)) return QFile::decodeName(bytes);
    // The alias stands for the longest leading folder that is not valid
    // UTF-8; the rest, if any, is.
    int cut = bytes.size();
    // Moves the cut left, one slash at a time, while the tail from that slash on is still valid.
    // For /home/X/doc/a.txt, where X is not UTF-8, it stops before /doc: folder /home/X, rest
    // /doc/a.txt. If the last name itself is invalid, the cut stays at the end and the rest is
    // empty.
    while (cut > 0 && validUtf8(bytes.mid(cut))) {
        const int slash = bytes.lastIndexOf('/', cut - 1);
        if (slash < 0 || !validUtf8(bytes.mid(slash))) break;
        cut = slash;
    }
    const QByteArray folder = bytes.left(cut);
    const QByteArray rest = bytes.mid(cut);
    Aliases& a = aliases();
    QMutexLocker locker(&a.lock);
    QString alias = a.byFolder.value(folder);
    if (alias.isEmpty()) {
        // O_DIRECTORY makes the open fail when the prefix names a file, so only folders get an
        // alias. The descriptor is never closed, so the alias stays valid.
        const int fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        // Not a folder that can be reached: the name stays what Qt makes of
        // it, and what it names cannot be found.
        if (fd < 0) return QFile::decodeName(bytes);
        alias = QStringLiteral("/proc/self/fd/%1").arg(fd);
        a.byFolder.insert(folder, alias);
        a.byAlias.insert(alias, folder);
    }
    return alias + QFile::decodeName(rest);
}

// Everything up to the slash after the number is the alias. For /proc/self/fd/7/doc that is
// /proc/self/fd/7, with /doc behind it. A descriptor path not made by localPath is only encoded.
QByteArray localBytes(const QString& path) {
    static const QString prefix = QStringLiteral("/proc/self/fd/");
    if (path.startsWith(prefix)) {
        const int end = path.indexOf(u'/', prefix.size());
        const QString alias = end < 0 ? path : path.left(end);
        Aliases& a = aliases();
        QMutexLocker locker(&a.lock);
        const auto it = a.byAlias.constFind(alias);
        if (it != a.byAlias.constEnd()) return *it + QFile::encodeName(path.mid(alias.size()));
    }
    return QFile::encodeName(path);
}

QString runningProgramFolder() {
    // Qt names it itself where it can.
    if (QCoreApplication::instance()) {
        const QString qt = QCoreApplication::applicationDirPath();
        if (!qt.isEmpty()) return qt;
    }
    // Without an application object, or when Qt gives nothing, the kernel's link to the running
    // program is read. A failed read is empty and has no slash, so the result is empty.
    QByteArray file = readLink("/proc/self/exe");
    const int slash = file.lastIndexOf('/');
    if (slash < 0) return {};
    // A program directly under / keeps "/" rather than an empty name.
    file.truncate(slash == 0 ? 1 : slash);
    return localPath(file);
}

QString currentFolder() {
    QByteArray buffer(PATH_MAX, Qt::Uninitialized);
    // getcwd fails with ERANGE while the buffer is too small, so the buffer grows until the name
    // fits. Any other error gives an empty text.
    while (!::getcwd(buffer.data(), size_t(buffer.size()))) {
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
    // Copying from constData stops at the terminating zero getcwd wrote, which drops the unused
    // rest of the buffer.
    return localPath(QByteArray(buffer.constData()));
}

}  // namespace tiko
