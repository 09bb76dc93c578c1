#include "profile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/textfile.h"

namespace tiko::profile {

namespace {

// Far beyond any profile file the suite writes; a larger file is left alone.
constexpr qint64 kMaxFileSize = 4 << 20;

// A lock not let go by then is passed over: its holder hangs.
constexpr int kLockWaitMs = 5000;

bool isRegular(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool takeLock(int fd, int how, const QElapsedTimer& since) {
    for (;;) {
        if (::flock(fd, how | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (since.hasExpired(kLockWaitMs)) return false;
        ::usleep(2000);
    }
}

// Held over one read, or one read-change-replace, of a profile file: shared
// for reading, exclusive for a change. Closing the descriptor lets it go.
class FileLock {
public:
    FileLock(const QString& path, bool exclusive) {
        // The file a save writes, also where links lead to it; nothing where
        // the file is neither read nor written.
        const QString target = saveTarget(path);
        if (target.isEmpty()) return;
        QElapsedTimer since;
        since.start();
        const int how = exclusive ? LOCK_EX : LOCK_SH;
        const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        const QFileInfo info(target);
        const QByteArray lockName =
            QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock"));
        // A reader makes no lock file. Where there is none, the file itself
        // serves: a change beside it either replaces the file in one step,
        // which no reader sees half done, or writes it in place under that
        // same lock.
        int fd = ::open(lockName.constData(), exclusive ? flags | O_CREAT : flags, 0644);
        if (fd >= 0 && !isRegular(fd)) {
            ::close(fd);
            fd = -1;
        }
        if (fd >= 0) {
            if (takeLock(fd, how, since)) fd_ = fd;
            else ::close(fd);
            return;
        }
        // The folder takes no lock file, so a change writes the file in place:
        // the file itself carries the lock. One that was replaced meanwhile
        // is no longer the file, so it is taken anew.
        const QByteArray name = QFile::encodeName(target);
        while (!since.hasExpired(kLockWaitMs)) {
            fd = ::open(name.constData(), flags);
            if (fd < 0) return;  // none yet
            struct stat ours {}, there {};
            if (!isRegular(fd) || !takeLock(fd, how, since)) {
                ::close(fd);
                return;
            }
            if (::fstat(fd, &ours) == 0 && ::stat(name.constData(), &there) == 0 && ours.st_dev == there.st_dev &&
                ours.st_ino == there.st_ino) {
                fd_ = fd;
                return;
            }
            ::close(fd);
        }
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

// The file's lines with the line end each had, so that lines the caller does
// not change are written back byte for byte (a bare LF stays a bare LF).
struct Lines {
    QStringList lines;
    QStringList ends;  // "\r\n", "\n", or empty for a last line without one
    bool exists = false;

    void insert(int at, const QString& line) {
        // The line before a new last line gets the line end it lacked.
        if (at == lines.size() && at > 0 && ends.last().isEmpty()) ends.last() = QStringLiteral("\r\n");
        lines.insert(at, line);
        ends.insert(at, QStringLiteral("\r\n"));
    }
    void append(const QString& line) { insert(int(lines.size()), line); }
};

Lines load(const QString& path) {
    Lines l;
    QByteArray bytes;
    if (!readRegularFile(path, bytes, kMaxFileSize)) return l;
    l.exists = true;
    const QString text = fromCp1252(bytes);
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype lf = text.indexOf(u'\n', start);
        // The text after the last line end is a line without one.
        const qsizetype stop = lf < 0 ? text.size() : lf;
        QString line = text.mid(start, stop - start);
        QString end = lf < 0 ? QString() : QStringLiteral("\n");
        if (line.endsWith(u'\r')) {
            line.chop(1);
            end.prepend(u'\r');
        }
        l.lines << line;
        l.ends << end;
        start = stop + 1;
    }
    return l;
}

// A read that waits for a change under way.
Lines lockedLoad(const QString& path) {
    const FileLock lock(path, false);
    return load(path);
}

bool save(const QString& path, const Lines& l) {
    QString text;
    for (qsizetype i = 0; i < l.lines.size(); ++i) text += l.lines.at(i) + l.ends.at(i);
    return replaceFile(path, toCp1252(text));
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QString trimBlanks(const QString& s) {
    int a = 0, b = s.size();
    while (a < b && isBlank(s.at(a))) ++a;
    while (b > a && isBlank(s.at(b - 1))) --b;
    return s.mid(a, b - a);
}

// The section name of a header line, or a null string for any other line.
QString sectionOf(const QString& line) {
    const QString t = trimBlanks(line);
    if (!t.startsWith(u'[')) return {};
    const int close = t.indexOf(u']');
    return trimBlanks(t.mid(1, close < 0 ? -1 : close - 1));
}

bool isComment(const QString& line) {
    const QString t = trimBlanks(line);
    return t.startsWith(u';');
}

// The key name of an entry line, or a null string.
QString keyOf(const QString& line) {
    if (isComment(line) || !sectionOf(line).isNull()) return {};
    const int eq = line.indexOf(u'=');
    if (eq < 0) return {};
    return trimBlanks(line.left(eq));
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

int findSection(const QStringList& lines, const QString& section) {
    for (int i = 0; i < lines.size(); ++i) {
        const QString s = sectionOf(lines.at(i));
        if (!s.isNull() && sameName(s, section)) return i;
    }
    return -1;
}

// One past the last line of the section whose header is at `header`.
int sectionEnd(const QStringList& lines, int header) {
    int i = header + 1;
    while (i < lines.size() && sectionOf(lines.at(i)).isNull()) ++i;
    return i;
}

int findKey(const QStringList& lines, int header, const QString& key) {
    const int end = sectionEnd(lines, header);
    for (int i = header + 1; i < end; ++i) {
        const QString k = keyOf(lines.at(i));
        if (!k.isNull() && sameName(k, key)) return i;
    }
    return -1;
}

QString valueOf(const QString& line) {
    QString v = trimBlanks(line.mid(line.indexOf(u'=') + 1));
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) v = v.mid(1, v.size() - 2);
    return v;
}

}  // namespace

int getString(const QString& section, const QString& key, const QString& defaultValue, QString& out, int size,
              const QString& path) {
    QString value = trimBlanks(defaultValue);
    const Lines l = lockedLoad(path);
    const int header = findSection(l.lines, section);
    if (header >= 0) {
        const int at = findKey(l.lines, header, key);
        if (at >= 0) value = valueOf(l.lines.at(at));
    }
    if (size <= 0) {
        out.clear();
        return 0;
    }
    out = value.left(size - 1);
    return int(out.size());
}

QString readString(const QString& section, const QString& key, const QString& defaultValue, const QString& path,
                   int size) {
    QString out;
    getString(section, key, defaultValue, out, size, path);
    return out;
}

QStringList keys(const QString& section, const QString& path) {
    const Lines l = lockedLoad(path);
    QStringList result;
    const int header = findSection(l.lines, section);
    if (header < 0) return result;
    const int end = sectionEnd(l.lines, header);
    for (int i = header + 1; i < end; ++i) {
        const QString k = keyOf(l.lines.at(i));
        if (!k.isNull()) result << k;
    }
    return result;
}

QStringList sections(const QString& path) {
    QStringList result;
    for (const QString& line : lockedLoad(path).lines) {
        const QString s = sectionOf(line);
        if (!s.isNull()) result << s;
    }
    return result;
}

namespace {

void setValue(Lines& l, const QString& section, const QString& key, const QString& value) {
    QString clean = value;
    clean.replace(u'\r', u' ');
    clean.replace(u'\n', u' ');
    const int header = findSection(l.lines, section);
    if (header < 0) {
        l.append(QStringLiteral("[%1]").arg(section));
        l.append(key + u'=' + clean);
        return;
    }
    const int at = findKey(l.lines, header, key);
    if (at >= 0) {
        const QString existing = trimBlanks(l.lines.at(at).left(l.lines.at(at).indexOf(u'=')));
        l.lines[at] = existing + u'=' + clean;
    } else {
        // After the section's last entry, before the blank lines that part it
        // from the next section.
        int insertAt = sectionEnd(l.lines, header);
        while (insertAt > header + 1 && trimBlanks(l.lines.at(insertAt - 1)).isEmpty()) --insertAt;
        l.insert(insertAt, key + u'=' + clean);
    }
}

}  // namespace

bool writeString(const QString& section, const QString& key, const QString& value, const QString& path) {
    return writeStrings(section, {{key, value}}, path);
}

bool writeStrings(const QString& section, const QList<QPair<QString, QString>>& entries, const QString& path) {
    if (entries.isEmpty()) return true;
    const FileLock lock(path, true);
    Lines l = load(path);
    if (!l.exists && pathTaken(path)) return false;  // there but unreadable
    for (const auto& [key, value] : entries) setValue(l, section, key, value);
    return save(path, l);
}

}  // namespace tiko::profile
