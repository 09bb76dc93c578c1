#include "profile.h"

#include <QFileInfo>

#include "textfile.h"

namespace tiko::profile {

namespace {

// Far beyond any profile file the suite writes; a larger file is left alone.
constexpr qint64 kMaxFileSize = 4 << 20;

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
    void remove(int from, int to) {
        lines.erase(lines.begin() + from, lines.begin() + to);
        ends.erase(ends.begin() + from, ends.begin() + to);
    }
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
    const Lines l = load(path);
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
    const Lines l = load(path);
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
    for (const QString& line : load(path).lines) {
        const QString s = sectionOf(line);
        if (!s.isNull()) result << s;
    }
    return result;
}

bool writeString(const QString& section, const QString& key, const QString& value, const QString& path) {
    QString clean = value;
    clean.replace(u'\r', u' ');
    clean.replace(u'\n', u' ');
    Lines l = load(path);
    if (!l.exists && QFileInfo::exists(path)) return false;  // there but unreadable
    const int header = findSection(l.lines, section);
    if (header < 0) {
        l.append(QStringLiteral("[%1]").arg(section));
        l.append(key + u'=' + clean);
        return save(path, l);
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
    return save(path, l);
}

bool deleteKey(const QString& section, const QString& key, const QString& path) {
    Lines l = load(path);
    const int header = findSection(l.lines, section);
    if (header < 0) return l.exists;
    const int at = findKey(l.lines, header, key);
    if (at < 0) return true;
    l.remove(at, at + 1);
    return save(path, l);
}

bool deleteSection(const QString& section, const QString& path) {
    Lines l = load(path);
    const int header = findSection(l.lines, section);
    if (header < 0) return l.exists;
    const int end = sectionEnd(l.lines, header);
    l.remove(header, end);
    return save(path, l);
}

}  // namespace tiko::profile
