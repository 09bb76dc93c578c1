#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace tiko::test {

// A throw-away user: HOME, XDG_CONFIG_HOME and XDG_DATA_HOME point into a
// temporary folder for the lifetime of the object, and come back after.
class TempUser {
public:
    TempUser() {
        for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            saved_.insert(v, qEnvironmentVariableIsSet(v) ? std::optional<QByteArray>(qgetenv(v)) : std::nullopt);
        }
        qputenv("HOME", home().toUtf8());
        qputenv("XDG_CONFIG_HOME", config().toUtf8());
        qputenv("XDG_DATA_HOME", data().toUtf8());
    }
    ~TempUser() {
        for (auto it = saved_.begin(); it != saved_.end(); ++it) {
            if (it.value()) qputenv(it.key().constData(), *it.value());
            else qunsetenv(it.key().constData());
        }
    }
    QString home() const { return dir_.path(); }
    QString config() const { return dir_.path() + QStringLiteral("/cfg"); }
    QString data() const { return dir_.path() + QStringLiteral("/data"); }
    QString applications() const { return data() + QStringLiteral("/applications"); }
    QString autostart() const { return config() + QStringLiteral("/autostart"); }
    QString defaultDesktop() const { return home() + QStringLiteral("/Desktop"); }

    // Writes user-dirs.dirs with this XDG_DESKTOP_DIR line value (quotes included).
    void setDesktopLine(const QByteArray& quotedValue) {
        QDir().mkpath(config());
        QFile f(config() + QStringLiteral("/user-dirs.dirs"));
        f.open(QIODevice::WriteOnly);
        f.write("# written by the test\nXDG_MUSIC_DIR=\"$HOME/Musik\"\nXDG_DESKTOP_DIR=" + quotedValue + "\n");
    }
    // A regular file where a folder is expected, so writes below it fail
    // even for root.
    QString blockedFolder(const QString& name = QStringLiteral("blocker")) const {
        const QString file = home() + u'/' + name;
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write("not a folder");
        return file + QStringLiteral("/below");
    }

    static QStringList entriesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

private:
    QTemporaryDir dir_;
    QHash<QByteArray, std::optional<QByteArray>> saved_;
};

// Reads a launcher back the way a desktop does: the [Desktop Entry] group,
// string escapes (\s \n \t \r \\), then the Exec line split into arguments
// with its quoting undone and "%%" turned into "%". Written from the Desktop
// Entry rules, independent of the writer.
struct LauncherFile {
    QMap<QString, QString> keys;  // unescaped values of [Desktop Entry]
    std::optional<QStringList> exec;  // empty when the Exec line does not parse

    static std::optional<QString> unescape(const QString& raw) {
        QString out;
        for (int i = 0; i < raw.size(); ++i) {
            if (raw[i] != u'\\') {
                out += raw[i];
                continue;
            }
            if (++i >= raw.size()) return std::nullopt;
            switch (raw[i].unicode()) {
            case 's': out += u' '; break;
            case 'n': out += u'\n'; break;
            case 't': out += u'\t'; break;
            case 'r': out += u'\r'; break;
            case '\\': out += u'\\'; break;
            default: return std::nullopt;
            }
        }
        return out;
    }

    static std::optional<QStringList> splitExec(const QString& value) {
        static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
        QStringList args;
        QString current;
        bool inArg = false;
        for (int i = 0; i < value.size(); ++i) {
            const QChar c = value[i];
            if (c == u' ') {
                if (inArg) args << current;
                current.clear();
                inArg = false;
            } else if (c == u'"') {
                inArg = true;
                for (++i;; ++i) {
                    if (i >= value.size()) return std::nullopt;  // unclosed quote
                    const QChar q = value[i];
                    if (q == u'"') break;
                    if (q == u'\\') {
                        if (i + 1 >= value.size()) return std::nullopt;
                        const QChar n = value[++i];
                        if (n != u'"' && n != u'`' && n != u'$' && n != u'\\') return std::nullopt;
                        current += n;
                    } else if (q == u'`' || q == u'$') {
                        return std::nullopt;  // must be escaped inside quotes
                    } else if (q == u'%') {
                        if (i + 1 >= value.size() || value[i + 1] != u'%') return std::nullopt;  // a field code
                        ++i;
                        current += u'%';
                    } else {
                        current += q;
                    }
                }
            } else if (c == u'%') {
                if (i + 1 >= value.size() || value[i + 1] != u'%') return std::nullopt;
                ++i;
                current += u'%';
                inArg = true;
            } else if (reserved.contains(c)) {
                return std::nullopt;  // a reserved character outside quotes
            } else {
                current += c;
                inArg = true;
            }
        }
        if (inArg) args << current;
        return args;
    }

    static std::optional<LauncherFile> read(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
        LauncherFile lf;
        bool inGroup = false;
        for (const QByteArray& rawLine : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(rawLine);
            if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
            if (line.startsWith(u'[')) {
                inGroup = line == QLatin1String("[Desktop Entry]");
                continue;
            }
            if (!inGroup) continue;
            const int eq = line.indexOf(u'=');
            if (eq < 0) return std::nullopt;
            const auto value = unescape(line.mid(eq + 1).trimmed());
            if (!value) return std::nullopt;
            lf.keys.insert(line.left(eq).trimmed(), *value);
        }
        if (lf.keys.contains(QStringLiteral("Exec"))) lf.exec = splitExec(lf.keys.value(QStringLiteral("Exec")));
        return lf;
    }
};

}  // namespace tiko::test
