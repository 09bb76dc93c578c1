#include "shelllink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "localname.h"
#include "base/textfile.h"

namespace tiko {

std::shared_ptr<ShellLink> ShellLink::createDefault() { return std::make_shared<DesktopEntryShellLink>(); }

namespace {

// An XDG base folder from the environment: only an absolute value counts.
QString baseFolder(const char* variable, const QString& fallback) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
    return QDir::cleanPath(fallback);
}

// XDG_DESKTOP_DIR of user-dirs.dirs: a double-quoted value, "$HOME/..." or
// an absolute path, backslash escapes inside the quotes.
QString desktopFromUserDirs(const QString& configHome, const QString& home) {
    // Far beyond the few lines the file holds; what cannot be read names no
    // folder.
    QByteArray bytes;
    if (!readRegularFile(configHome + QStringLiteral("/user-dirs.dirs"), bytes, 1 << 20)) return {};
    QString found;
    for (const QByteArray& rawLine : bytes.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(u'#')) continue;
        const int eq = line.indexOf(u'=');
        if (eq < 0 || line.left(eq).trimmed() != QLatin1String("XDG_DESKTOP_DIR")) continue;
        const QString raw = line.mid(eq + 1).trimmed();
        if (!raw.startsWith(u'"')) continue;
        QString value;
        bool closed = false;
        for (int i = 1; i < raw.size(); ++i) {
            const QChar c = raw[i];
            if (c == u'\\' && i + 1 < raw.size()) {
                value += raw[++i];
            } else if (c == u'"') {
                closed = true;
                break;
            } else {
                value += c;
            }
        }
        if (!closed) continue;
        if (value == QLatin1String("$HOME")) {
            found = home;
        } else if (value.startsWith(QLatin1String("$HOME/"))) {
            found = home + value.mid(5);
        } else if (value.startsWith(u'/')) {
            found = value;
        } else {
            continue;  // neither form the file allows
        }
    }
    return found.isEmpty() ? QString() : QDir::cleanPath(found);
}

bool isInside(const QString& path, const QString& base) {
    if (base.isEmpty()) return false;
    if (path == base) return true;
    const QString prefix = base.endsWith(u'/') ? base : base + u'/';
    return path.startsWith(prefix);
}

QString normalized(const QString& folderText) {
    QString t = folderText;
    t.replace(u'\\', u'/');
    return t.isEmpty() ? QString() : QDir::cleanPath(t);
}

}  // namespace

ShellLinkFolders ShellLinkFolders::fromEnvironment() {
    ShellLinkFolders f;
    f.home = QDir::cleanPath(QDir::homePath());
    const QString configHome = baseFolder("XDG_CONFIG_HOME", f.home + QStringLiteral("/.config"));
    const QString dataHome = baseFolder("XDG_DATA_HOME", f.home + QStringLiteral("/.local/share"));
    f.applications = dataHome + QStringLiteral("/applications");
    f.autostart = configHome + QStringLiteral("/autostart");
    f.desktop = desktopFromUserDirs(configHome, f.home);
    if (f.desktop.isEmpty()) f.desktop = f.home + QStringLiteral("/Desktop");
    return f;
}

ShellLinkFolders DesktopEntryShellLink::folders() const {
    ShellLinkFolders env = ShellLinkFolders::fromEnvironment();
    if (!folders_.home.isEmpty()) env.home = folders_.home;
    if (!folders_.applications.isEmpty()) env.applications = folders_.applications;
    if (!folders_.desktop.isEmpty()) env.desktop = folders_.desktop;
    if (!folders_.autostart.isEmpty()) env.autostart = folders_.autostart;
    return env;
}

QString DesktopEntryShellLink::resolveFolder(const QString& folder, int privateFlag, const QString& parent) const {
    // Only the user's own program menu is offered; there is no all-users menu
    // a normal user may write to.
    if (parent.compare(QLatin1String("$(Programs)"), Qt::CaseInsensitive) != 0 || privateFlag == 0) return {};
    const ShellLinkFolders f = folders();
    const QString text = normalized(folder);
    auto same = [&text](const char* classic) {
        return text.compare(normalized(QString::fromLatin1(classic)), Qt::CaseInsensitive) == 0;
    };
    if (same("..\\..\\..\\..\\..\\..\\Desktop")) return f.desktop;
    if (same(".\\Startup")) return f.autostart;
    if (same("..\\..\\..\\..\\..\\..\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch"))
        return f.applications;
    const QString joined = text.isEmpty() ? f.applications : QDir::cleanPath(QDir(f.applications).filePath(text));
    // A climbing folder text must not lead out of the user's own folders.
    if (!isInside(joined, QDir::cleanPath(f.home)) && !isInside(joined, QDir::cleanPath(f.applications))) return {};
    return joined;
}

int DesktopEntryShellLink::fCreateShellLink(const QString& folder, const QString& linkName, const QString& target,
                                            const QString& arguments, int privateFlag, const QString& parent) {
    // A launcher runs its target alone; an argument text would need a
    // command-line split the callers never ask for.
    if (!arguments.isEmpty() || linkName.isEmpty() || target.isEmpty()) return 0;
    const QString dir = resolveFolder(folder, privateFlag, parent);
    if (dir.isEmpty() || !QDir().mkpath(dir)) return 0;

    QByteArray content;
    content += "[Desktop Entry]\n";
    content += "Type=Application\n";
    // A launcher cannot carry a NUL; everything else of the name is kept.
    QString name = linkName;
    name.replace(QChar(0), u'_');
    content += "Name=" + desktopentry::escapeString(name).toUtf8() + '\n';
    const QByteArray targetName = localBytes(target);
    const QString exec = desktopentry::execValue(targetName);
    // A name the launcher cannot carry: no launcher rather than a wrong one.
    if (exec.isEmpty()) return 0;
    content += "Exec=" + desktopentry::escapeString(exec).toUtf8() + '\n';
    // The program starts in its own folder, as every start by the suite does,
    // so it finds the settings it keeps there. A folder whose name is not
    // UTF-8 cannot stand here; the command line goes there itself.
    const QByteArray targetFolder = localBytes(QFileInfo(target).absolutePath());
    if (QDir::isAbsolutePath(target) && QString::fromUtf8(targetFolder).toUtf8() == targetFolder)
        content += "Path=" + desktopentry::escapeString(QString::fromUtf8(targetFolder)).toUtf8() + '\n';
    content += "Terminal=false\n";

    const QString path = dir + u'/' + desktopentry::fileNameFor(linkName);
    // Written complete and executable under a hidden name beside the old
    // launcher, then renamed over it: a desktop never sees half a file, a
    // failure leaves the old one in place, and a link of that name is
    // replaced itself rather than written through. Desktops start only
    // launchers marked executable. GNOME's own "metadata::trusted" mark stays
    // the user's decision and is not set here.
    const FileHandle written =
        writeNewFile(path, content,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                         QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    return written ? 1 : 0;
}

namespace desktopentry {

QString escapeString(const QString& value) {
    QString out;
    out.reserve(value.size() + 8);
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\\') out += QLatin1String("\\\\");
        else if (c == u'\n') out += QLatin1String("\\n");
        else if (c == u'\t') out += QLatin1String("\\t");
        else if (c == u'\r') out += QLatin1String("\\r");
        // Readers drop blanks around the "="; an escaped blank survives.
        else if (c == u' ' && (i == 0 || i == value.size() - 1)) out += QLatin1String("\\s");
        else out += c;
    }
    return out;
}

QString quoteArgument(const QString& argument) {
    QString out = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            out += u'\\';
            out += c;
        } else if (c == u'%') {
            out += QLatin1String("%%");
        } else {
            out += c;
        }
    }
    out += u'"';
    return out;
}

namespace {

// The bytes of a name as a printf format that makes them again: letters,
// digits and "/._-" as they are, every other byte as an octal escape, so no
// byte reaches the shell or printf as anything but itself.
QString printfFormat(const QByteArray& name) {
    QString out;
    for (const char ch : name) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '/' || b == '.' ||
            b == '_' || b == '-')
            out += QChar(b);
        else
            out += QStringLiteral("\\%1").arg(uint(b), 3, 8, QChar(u'0'));
    }
    return out;
}

}  // namespace

QString execValue(const QByteArray& target) {
    if (target.isEmpty()) return {};
    const QString text = QString::fromUtf8(target);
    if (text.toUtf8() == target) {
        if (!text.contains(u'%')) return quoteArgument(text);
        // Readers look the first word up before they turn "%%" into "%"
        // (GLib 2.74 does): the program goes as an argument of a shell,
        // whose name needs no "%". "env" would take a name with "=" in it
        // for a variable.
        return QStringLiteral("sh -c ") + quoteArgument(QStringLiteral("exec \"$0\"")) + u' ' + quoteArgument(text);
    }
    // Not UTF-8: a launcher holds UTF-8 only, so the shell makes the name
    // from escapes. A name that ends in a line break would lose it there.
    if (!target.startsWith('/') || target.endsWith('\n')) return {};
    QByteArray folder = target.left(target.lastIndexOf('/'));
    if (folder.isEmpty()) folder = "/";
    const QString script = QStringLiteral("cd \"$(printf \"%1/.\")\" && exec \"$(printf \"%2\")\"")
                               .arg(printfFormat(folder), printfFormat(target));
    return QStringLiteral("sh -c ") + quoteArgument(script);
}

QString fileNameFor(const QString& linkName) {
    QString name = linkName;
    name.replace(u'/', u'_');
    name.replace(QChar(0), u'_');
    return name + QStringLiteral(".desktop");
}

}  // namespace desktopentry

int FakeShellLink::fCreateShellLink(const QString& folder, const QString& linkName, const QString& target,
                                    const QString& arguments, int privateFlag, const QString& parent) {
    calls.append({folder, linkName, target, arguments, privateFlag, parent});
    return result;
}

}  // namespace tiko
