/*
 * Writes and reads back the systemd user units of planner tasks: a service that runs a task's
 * program, a timer holding its OnCalendar lines, and a service for the idle watcher.
 * UnitFile::parse turns unit text into section, key and value entries, which readPlannerService
 * and recordedRunContext query. The X-Qorplan section keeps each task field percent-encoded and
 * each trigger as one line of space-separated words, so a saved task reads back unchanged.
 * TaskCommand::forProgram decides how the program, its folder and the session's display reach the
 * service: directly, or through a small /bin/sh script. serviceUnitText then quotes those words
 * into Exec and Environment lines with the execline helpers.
 */
#include "systemd_units.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include "localname.h"
// The planner's own units are written here too.
#include "scheduler_systemd.h"

namespace tiko {

namespace {

using detail::hasCalendarTrigger;
const QString& kPrefix = detail::kTaskUnitPrefix;

// readPlannerService takes only units with this section as the planner's own; it must match the
// "[X-Qorplan]" header that serviceUnitText writes.
const QString kSection = QStringLiteral("X-Qorplan");

// Percent-encoding keeps spaces, "%", "=" and line breaks out of the stored value, so each field
// stays on one line and reads back exactly; "a b" is stored as "a%20b".
QString encodeValue(const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); }
// The encoded text is plain ASCII, so toLatin1 loses nothing before decoding.
QString decodeValue(const QString& s) { return QUrl::fromPercentEncoding(s.toLatin1()); }

// A missing type is stored as "default"; a type with no word of its own is stored as its number,
// so it survives the trip through typeFromWord.
QString typeWord(const std::optional<int>& type) {
    if (!type) return QStringLiteral("default");
    switch (*type) {
        case TriggerOnce: return QStringLiteral("once");
        case TriggerDaily: return QStringLiteral("daily");
        case TriggerWeekly: return QStringLiteral("weekly");
        case TriggerMonthly: return QStringLiteral("monthly");
        case TriggerIdle: return QStringLiteral("idle");
        default: return QString::number(*type);
    }
}

// *ok turns false only for a word that is neither a known word nor a number, and
// readPlannerService then drops that trigger; "7" gives 7, "x" gives ok false.
std::optional<int> typeFromWord(const QString& w, bool* ok) {
    *ok = true;
    if (w == QLatin1String("default")) return std::nullopt;
    if (w == QLatin1String("once")) return TriggerOnce;
    if (w == QLatin1String("daily")) return TriggerDaily;
    if (w == QLatin1String("weekly")) return TriggerWeekly;
    if (w == QLatin1String("monthly")) return TriggerMonthly;
    if (w == QLatin1String("idle")) return TriggerIdle;
    const int n = w.toInt(ok);
    return n;
}

// A name for the Description line: shown by systemctl only, so it may lose
// characters, but it must not bring specifiers or break the line.
QString descriptionText(const QString& name) {
    QString out;
    for (QChar c : name) {
        // A control character would end the Description line early, and a lone "%" would be read
        // as a specifier; the name "50%<newline>x" becomes Quorvel-Task "50%% x".
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) out += u' ';
        else if (c == u'%') out += QStringLiteral("%%");
        else out += c;
    }
    return QStringLiteral("Quorvel-Task \"%1\"").arg(out);
}

}  // namespace

// ---------------------------------------------------------------- unit file

UnitFile UnitFile::parse(const QString& text) {
    // Reads line by line. A trailing backslash joins a line to the next one with a space, and only
    // complete lines are split at their first "=".
    UnitFile f;
    QString section;
    const QStringList lines = text.split(u'\n');
    QString pending;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(u'\r')) line.chop(1);
        // Blank lines and "#" or ";" comments are skipped only outside a continuation; inside one
        // they become part of the joined line.
        if (pending.isEmpty()) {
            const QString t = line.trimmed();
            if (t.isEmpty() || t.startsWith(u'#') || t.startsWith(u';')) continue;
        }
        // On the last line there is nothing to join, so the text gathered so far is used as it
        // stands.
        if (line.endsWith(u'\\')) {
            line.chop(1);
            pending += line + u' ';
            if (i + 1 < lines.size()) continue;
        }
        line = (pending + line).trimmed();
        pending.clear();
        // A header without a closing "]" changes nothing, but the line is still skipped rather
        // than read as a key.
        if (line.startsWith(u'[')) {
            if (line.endsWith(u']')) {
                section = line.mid(1, line.size() - 2);
                f.sections_ << section;
            }
            continue;
        }
        const int eq = line.indexOf(u'=');
        // Keys before the first section, and lines with no key in front of "=", are dropped.
        if (eq <= 0 || section.isEmpty()) continue;
        // Repeated keys are all kept, in file order, because values() needs that order to apply
        // resets.
        f.entries_.append({section, line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return f;
}

// The last value after any resets: "A=1" followed by "A=" gives an empty text.
QString UnitFile::value(const QString& section, const QString& key) const {
    const QStringList all = values(section, key);
    return all.isEmpty() ? QString() : all.last();
}

// Environment=a, Environment= and Environment=b give just [b], as systemd reads a list.
QStringList UnitFile::values(const QString& section, const QString& key) const {
    QStringList out;
    for (const auto& e : entries_)
        if (e.section == section && e.key == key) {
            if (e.value.isEmpty()) out.clear();  // an empty assignment resets a list
            else out << e.value;
        }
    return out;
}

// A section counts even when it holds no keys.
bool UnitFile::hasSection(const QString& section) const { return sections_.contains(section); }

// ---------------------------------------------------------------- names

namespace unitname {

// Works on the UTF-8 bytes, so "ä" becomes "\xc3\xa4", "a/b" becomes "a-b" and ".x" becomes
// "\x2ex". A literal "-" is not plain and is escaped as "\x2d", which lets unescape read every "-"
// as "/".
QString escape(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    QString out;
    for (int i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes.at(i));
        // Stricter than systemd-escape in one point: ":" is escaped too, as
        // tools that keep unit paths in ":"-separated lists stumble over it.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '_' || (c == '.' && i > 0);
        if (c == '/') out += u'-';
        else if (plain) out += QChar(c);
        else out += QStringLiteral("\\x%1").arg(c, 2, 16, QChar(u'0'));
    }
    return out;
}

// Reverses escape: "-" becomes "/", and "\xNN" becomes that byte. The bytes are decoded as UTF-8
// at the end, so a multi-byte character comes back whole.
QString unescape(const QString& escaped) {
    QByteArray out;
    for (int i = 0; i < escaped.size(); ++i) {
        const QChar c = escaped.at(i);
        if (c == u'-') {
            out += '/';
        } else if (c == u'\\' && i + 3 < escaped.size() && escaped.at(i + 1) == u'x') {
            bool ok = false;
            const int v = escaped.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out += static_cast<char>(v);
                i += 3;
            } else {
                out += '\\';
            }
        } else {
            // escape writes only ASCII, so taking each character as Latin-1 is enough.
            out += c.toLatin1();
        }
    }
    return QString::fromUtf8(out);
}

// Gives the name without a suffix; equal task names always map to the same unit name.
QString forTask(const QString& taskName) { return kPrefix + escape(taskName); }

// Checks the length, the character set and that a dot sits neither first nor last, so both name
// and suffix are non-empty. "qorplan-x.timer" passes; ".timer" and "x." fail. Which suffix it is
// goes unchecked.
bool isValid(const QString& unitName) {
    if (unitName.isEmpty() || unitName.size() > 255) return false;
    for (QChar c : unitName) {
        const ushort u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ':' ||
                        u == '-' || u == '_' || u == '.' || u == '\\' || u == '@';
        if (!ok) return false;
    }
    const int dot = unitName.lastIndexOf(u'.');
    return dot > 0 && dot < unitName.size() - 1;
}

}  // namespace unitname

// ---------------------------------------------------------------- exec lines

namespace execline {

// Example: a"b$c becomes "a\"b$$c". Control characters other than newline and tab go as \xNN
// escapes.
QString quoteArgument(const QString& text) {
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (c == u'\\') out += QStringLiteral("\\\\");
        else if (c == u'"') out += QStringLiteral("\\\"");
        else if (c == u'%') out += QStringLiteral("%%");
        else if (c == u'$') out += QStringLiteral("$$");
        else if (u == '\n') out += QStringLiteral("\\n");
        else if (u == '\t') out += QStringLiteral("\\t");
        else if (u < 0x20 || u == 0x7f) out += QStringLiteral("\\x%1").arg(u, 2, 16, QChar(u'0'));
        else out += c;
    }
    return out + u'"';
}

// Invalid sequences come back as replacement characters, so the round trip differs from the input
// exactly when it is not UTF-8.
bool isUtf8(const QByteArray& bytes) { return QString::fromUtf8(bytes).toUtf8() == bytes; }

namespace {

// The bytes of a file name that is not UTF-8, as the inside of a quoted word.
QString escapedBytes(const QByteArray& bytes, bool variables) {
    // With variables set, each ASCII byte follows quoteArgument's rules, which argument places
    // need. Without it, as in the executable's place, only "%" is doubled. Bytes from 0x80 up
    // always go as "\xNN".
    QString out;
    for (const char ch : bytes) {
        const uchar u = uchar(ch);
        if (u >= 0x80) out += QStringLiteral("\\x%1").arg(u, 2, 16, QChar(u'0'));
        else if (variables) out += quoteArgument(QString(QChar(u))).mid(1).chopped(1);
        else if (u == '%') out += QStringLiteral("%%");
        else out += QChar(u);
    }
    return out;
}

}  // namespace

// The path's bytes from localBytes decide: UTF-8 is quoted as text, anything else byte by byte.
QString quotePath(const QString& path) {
    const QByteArray bytes = localBytes(path);
    if (isUtf8(bytes)) return quoteArgument(path);
    return u'"' + escapedBytes(bytes, true) + u'"';
}

bool isPlainExecutable(const QString& path) {
    if (!path.startsWith(u'/') || path.size() > 4000) return false;
    // Comparing with cleanPath rejects "//", "/./", ".." parts and a trailing "/"; "/usr/bin/"
    // fails.
    if (QDir::cleanPath(path) != path) return false;
    for (QChar c : path) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7f || c == u'"' || c == u'\'' || c == u'\\') return false;
    }
    return true;
}

// Picks one of three forms: quoted bytes for a plain path that is not UTF-8, a quoted path for a
// plain UTF-8 one, or else the shell wrapper. Every argument is then quoted as a path.
QString forProgram(const QString& program, const QStringList& arguments) {
    QStringList words;
    const QByteArray bytes = localBytes(program);
    const bool utf8 = isUtf8(bytes);
    // A path that is not UTF-8 is checked as Latin-1, so that each byte counts as one character in
    // the checks.
    if (!utf8 && isPlainExecutable(QString::fromLatin1(bytes))) {
        // systemd takes C escapes in the executable's place as well.
        words << u'"' + escapedBytes(bytes, false) + u'"';
    } else if (utf8 && isPlainExecutable(program)) {
        // In the executable's place systemd expands specifiers but no
        // variables: only "%" needs doubling.
        QString p = program;
        p.replace(u'%', QStringLiteral("%%"));
        words << u'"' + p + u'"';
    } else {
        // "qorplan" becomes $0 and the quoted program $1. exec "$@" then runs the program with the
        // arguments appended below, without the shell reading the path as code.
        words << QStringLiteral("/bin/sh") << QStringLiteral("-c") << quoteArgument(QStringLiteral("exec \"$@\""))
              << QStringLiteral("qorplan") << quotePath(program);
    }
    for (const QString& a : arguments) words << quotePath(a);
    return words.join(u' ');
}

}  // namespace execline

TaskRunContext TaskRunContext::current() {
    TaskRunContext c;
    // qEnvironmentVariable gives an empty text for an unset variable, and TaskCommand::forProgram
    // skips those.
    c.workingFolder = runningProgramFolder();
    c.display = qEnvironmentVariable("DISPLAY");
    c.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    c.xauthority = qEnvironmentVariable("XAUTHORITY");
    return c;
}

namespace {

// One assignment of an Environment= line, quoted so that systemd reads it
// back as it stands; nothing for a value a unit file cannot carry.
std::optional<QString> environmentAssignment(const QString& name, const QString& value) {
    // The whole "NAME=value" is quoted as one word. Newline and tab are kept as escapes, and any
    // other control character gives nullopt, after which callers leave the variable out.
    QString out = u'"' + name + u'=';
    for (QChar c : value) {
        const ushort u = c.unicode();
        if (u == '\n') out += QStringLiteral("\\n");
        else if (u == '\t') out += QStringLiteral("\\t");
        else if (u < 0x20 || u == 0x7f) return std::nullopt;
        else if (c == u'\\') out += QStringLiteral("\\\\");
        else if (c == u'"') out += QStringLiteral("\\\"");
        else if (c == u'%') out += QStringLiteral("%%");
        else out += c;
    }
    return out + u'"';
}

// A folder WorkingDirectory= takes as it stands: absolute, normalised,
// without control characters, nothing at its end that the line would lose.
bool isPlainFolder(const QString& path) {
    // A trailing backslash would make UnitFile::parse join the next line, and a trailing space
    // would be lost to trimming.
    if (!path.startsWith(u'/') || QDir::cleanPath(path) != path || path.size() > 4000) return false;
    for (QChar c : path)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    return !path.endsWith(u'\\') && !path.endsWith(u' ');
}

// Started by the manager, a program gets the session's display only where
// the manager has none of its own (a desktop that never handed it over):
// then the one recorded at saving stands in. A folder that WorkingDirectory=
// cannot name is entered by the same small script.
const QString kDisplayScript = QStringLiteral(
    "if [ -z \"$DISPLAY$WAYLAND_DISPLAY\" ]; then "
    "[ -z \"$QORPLAN_DISPLAY\" ] || export DISPLAY=\"$QORPLAN_DISPLAY\"; "
    "[ -z \"$QORPLAN_WAYLAND_DISPLAY\" ] || export WAYLAND_DISPLAY=\"$QORPLAN_WAYLAND_DISPLAY\"; "
    "[ -z \"$QORPLAN_XAUTHORITY\" ] || export XAUTHORITY=\"$QORPLAN_XAUTHORITY\"; fi; ");
// If the folder cannot be entered, the script exits with status 200 instead of running the program
// in another folder.
const QString kFolderScript = QStringLiteral("cd \"$QORPLAN_FOLDER\" || exit 200; ");
// A folder that is not UTF-8 fits neither WorkingDirectory= nor a variable
// (systemd takes only UTF-8 there): it goes as the script's first argument.
const QString kFolderArgumentScript = QStringLiteral("cd \"$1\" || exit 200; shift; ");

}  // namespace

// The working folder goes in one of three ways. A folder that is not UTF-8 goes as the script's
// first argument. A plain folder goes as WorkingDirectory. Any other folder goes as QORPLAN_FOLDER
// with a cd. A folder that fits none of them is left out.
TaskCommand TaskCommand::forProgram(const QString& program, const TaskRunContext& c) {
    TaskCommand cmd;
    QString script;
    bool folderArgument = false;
    if (!c.workingFolder.isEmpty()) {
        if (!execline::isUtf8(localBytes(c.workingFolder))) {
            folderArgument = true;
            script += kFolderArgumentScript;
        } else if (isPlainFolder(c.workingFolder)) cmd.workingFolder = c.workingFolder;
        else if (environmentAssignment(QStringLiteral("QORPLAN_FOLDER"), c.workingFolder)) {
            cmd.environment << qMakePair(QStringLiteral("QORPLAN_FOLDER"), c.workingFolder);
            script += kFolderScript;
        }
    }
    bool display = false;
    const std::pair<const char*, QString> session[] = {{"QORPLAN_DISPLAY", c.display},
                                                       {"QORPLAN_WAYLAND_DISPLAY", c.waylandDisplay},
                                                       {"QORPLAN_XAUTHORITY", c.xauthority}};
    for (const auto& [name, value] : session) {
        // Only non-empty values that an Environment= line can carry are recorded; any one of them
        // makes the display script necessary.
        if (value.isEmpty() || !environmentAssignment(QString::fromLatin1(name), value)) continue;
        cmd.environment << qMakePair(QString::fromLatin1(name), value);
        display = true;
    }
    // The display part runs before the folder part, so the exports happen before the cd.
    if (display) script = kDisplayScript + script;
    // Without a script, arguments is just the program. With one it is /bin/sh, -c, script,
    // qorplan, [folder], program. serviceUnitText relies on the script being at index 2 and the
    // paths starting at index 4.
    if (script.isEmpty()) cmd.arguments << program;
    else
        cmd.arguments << QStringLiteral("/bin/sh") << QStringLiteral("-c") << script + QStringLiteral("exec \"$@\"")
                      << QStringLiteral("qorplan");
    // The folder goes before the program, so that "shift" in kFolderArgumentScript removes it and
    // "$@" begins with the program.
    if (folderArgument) cmd.arguments << c.workingFolder;
    if (!script.isEmpty()) cmd.arguments << program;
    return cmd;
}

namespace {

// The words of an Environment= line as systemd reads them: quoted words
// with C escapes, "%%" for "%".
QStringList environmentWords(const QString& line) {
    // Splits at unquoted white space, removes the quotes and undoes the escapes
    // environmentAssignment writes; "\"A=x y\" B=1" gives "A=x y" and "B=1".
    QStringList words;
    QString word;
    bool inWord = false;
    QChar quote;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quote.isNull() && c.isSpace()) {
            if (inWord) words << word;
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (quote.isNull() && (c == u'"' || c == u'\'')) {
            quote = c;
        } else if (c == quote) {
            quote = QChar();
        } else if (c == u'%' && i + 1 < line.size() && line.at(i + 1) == u'%') {
            word += u'%';
            ++i;
        } else if (c == u'\\' && i + 1 < line.size()) {
            const QChar n = line.at(++i);
            if (n == u'n') word += u'\n';
            else if (n == u't') word += u'\t';
            else if (n == u'x' && i + 2 < line.size()) {
                bool ok = false;
                const int v = line.mid(i + 1, 2).toInt(&ok, 16);
                if (ok) {
                    word += QChar(v);
                    i += 2;
                } else {
                    word += n;
                }
            } else word += n;
        } else {
            word += c;
        }
    }
    if (inWord) words << word;
    return words;
}

}  // namespace

// A folder that went as a script argument is in neither WorkingDirectory nor QORPLAN_FOLDER, so in
// that case workingFolder comes back empty.
TaskRunContext recordedRunContext(const QString& serviceText) {
    const UnitFile f = UnitFile::parse(serviceText);
    QHash<QString, QString> env;
    for (const QString& line : f.values(QStringLiteral("Service"), QStringLiteral("Environment")))
        for (const QString& word : environmentWords(line)) {
            const int eq = word.indexOf(u'=');
            if (eq > 0) env.insert(word.left(eq), word.mid(eq + 1));
        }
    TaskRunContext c;
    c.workingFolder = f.value(QStringLiteral("Service"), QStringLiteral("WorkingDirectory"));
    // Removes the "-" that serviceUnitText puts in front of the folder, then undoes its "%%".
    if (c.workingFolder.startsWith(u'-')) c.workingFolder.remove(0, 1);
    c.workingFolder.replace(QStringLiteral("%%"), QStringLiteral("%"));
    if (c.workingFolder.isEmpty()) c.workingFolder = env.value(QStringLiteral("QORPLAN_FOLDER"));
    c.display = env.value(QStringLiteral("QORPLAN_DISPLAY"));
    c.waylandDisplay = env.value(QStringLiteral("QORPLAN_WAYLAND_DISPLAY"));
    c.xauthority = env.value(QStringLiteral("QORPLAN_XAUTHORITY"));
    return c;
}

QString SystemdTaskScheduler::serviceUnitText(const TaskData& d, const TaskRunContext& c) {
    QStringList l;
    l << QStringLiteral("# Geplanter Task des Quorvel-Taskplaners (qorplan); geändert wird er im Taskplaner.");
    l << QStringLiteral("[Unit]") << QStringLiteral("Description=") + descriptionText(d.name) << QString();
    l << QStringLiteral("[Service]") << QStringLiteral("Type=simple");
    const TaskCommand cmd = TaskCommand::forProgram(d.program, c);
    if (!cmd.workingFolder.isEmpty()) {
        // "-": a folder that is gone does not keep a program elsewhere from running.
        QString folder = cmd.workingFolder;
        folder.replace(u'%', QStringLiteral("%%"));
        l << QStringLiteral("WorkingDirectory=-") + folder;
    }
    QStringList environment;
    // forProgram collected only pairs that environmentAssignment accepts, so the optional always
    // holds a value here.
    for (const auto& [name, value] : cmd.environment) environment << *environmentAssignment(name, value);
    if (!environment.isEmpty()) l << QStringLiteral("Environment=") + environment.join(u' ');
    // A single word means no script was needed, and execline::forProgram builds the line.
    // Otherwise words 0, 1 and 3 are fixed words, word 2 is the script, and from word 4 on come
    // the folder or program paths.
    if (cmd.arguments.size() == 1) {
        l << QStringLiteral("ExecStart=") + execline::forProgram(d.program);
    } else {
        // The script and the paths quoted; the fixed words as they stand.
        QStringList words;
        for (int i = 0; i < cmd.arguments.size(); ++i)
            words << (i == 2 ? execline::quoteArgument(cmd.arguments.at(i))
                      : i >= 4 ? execline::quotePath(cmd.arguments.at(i))
                               : cmd.arguments.at(i));
        l << QStringLiteral("ExecStart=") + words.join(u' ');
    }
    l << QString();

    // The program is stored as its local bytes, percent-encoded, so a name that is not UTF-8 reads
    // back byte for byte.
    l << QStringLiteral("[X-Qorplan]") << QStringLiteral("Name=") + encodeValue(d.name)
      << QStringLiteral("Program=") + QString::fromLatin1(localBytes(d.program).toPercentEncoding())
      << QStringLiteral("Comment=") + encodeValue(d.comment)
      << QStringLiteral("Parameters=") + encodeValue(d.parameters)
      << QStringLiteral("Creator=") + encodeValue(d.creator) << QStringLiteral("Account=") + encodeValue(d.account)
      << QStringLiteral("Flags=%1").arg(d.flags);
    for (const auto& t : d.triggers) {
        // Each trigger is stored as type, begin day or "-", start time or "-", then further.
        // Key=value words follow only for non-zero values, e.g. "Trigger=weekly - 08:30:00 1
        // days=5".
        QString rec = QStringLiteral("Trigger=%1 %2 %3 %4")
                          .arg(typeWord(t.type),
                               t.beginDay.isValid() ? t.beginDay.toString(QStringLiteral("yyyy-MM-dd"))
                                                    : QStringLiteral("-"),
                               t.startTime.isValid() ? t.startTime.toString(QStringLiteral("HH:mm:ss"))
                                                     : QStringLiteral("-"))
                          .arg(t.further);
        if (t.weekDays) rec += QStringLiteral(" days=%1").arg(t.weekDays);
        if (t.monthDay) rec += QStringLiteral(" monthday=%1").arg(t.monthDay);
        if (t.repeatHours) rec += QStringLiteral(" repeat=%1").arg(t.repeatHours);
        l << rec;
    }
    return l.join(u'\n') + u'\n';
}

QString SystemdTaskScheduler::timerUnitText(const TaskData& d, bool wake, const QDate& today) {
    // A task whose triggers are all idle triggers gets no timer text at all.
    if (!hasCalendarTrigger(d)) return {};
    QStringList l;
    l << QStringLiteral("# Zeitgeber eines Tasks des Quorvel-Taskplaners (qorplan).");
    l << QStringLiteral("[Unit]") << QStringLiteral("Description=") + descriptionText(d.name) << QString();
    l << QStringLiteral("[Timer]");
    for (const auto& t : d.triggers)
        for (const QString& c : calendarExpressions(t, today)) l << QStringLiteral("OnCalendar=") + c;
    // Without this, systemd may fire a timer up to a minute late, its default accuracy.
    l << QStringLiteral("AccuracySec=1s");
    // Waking the machine needs both the caller's permission and the task's SystemRequired flag.
    if (wake && (d.flags & taskflag::SystemRequired)) l << QStringLiteral("WakeSystem=true");
    l << QString() << QStringLiteral("[Install]") << QStringLiteral("WantedBy=timers.target");
    return l.join(u'\n') + u'\n';
}

// Runs the idle watcher with folder as its argument, inside the program's folder.
QString SystemdTaskScheduler::idleWatcherUnitText(const QString& program, const QString& folder) {
    QStringList l;
    l << QStringLiteral("# Startet die Tasks des Quorvel-Taskplaners, die im Leerlauf laufen.");
    l << QStringLiteral("[Unit]") << QStringLiteral("Description=Quorvel-Taskplaner: Tasks im Leerlauf") << QString();
    l << QStringLiteral("[Service]") << QStringLiteral("Type=simple");
    // Like every program the suite starts: in the program folder.
    QString programFolder = QFileInfo(program).absolutePath();
    // A folder that is not UTF-8 goes as the script's $1. The program and folder follow it as
    // "$@".
    if (!execline::isUtf8(localBytes(programFolder))) {
        const QStringList words{execline::quoteArgument(kFolderArgumentScript + QStringLiteral("exec \"$@\"")),
                                QStringLiteral("qorplan"), execline::quotePath(programFolder),
                                execline::quotePath(program), execline::quotePath(folder)};
        l << QStringLiteral("ExecStart=/bin/sh -c ") + words.join(u' ');
    } else {
        // Without a plain folder, no WorkingDirectory line is written.
        if (isPlainFolder(programFolder))
            l << QStringLiteral("WorkingDirectory=-") + programFolder.replace(u'%', QStringLiteral("%%"));
        l << QStringLiteral("ExecStart=") + execline::forProgram(program, {folder});
    }
    // A failed watcher is restarted after 30 seconds.
    l << QStringLiteral("Restart=on-failure") << QStringLiteral("RestartSec=30") << QString();
    l << QStringLiteral("[Install]") << QStringLiteral("WantedBy=default.target");
    return l.join(u'\n') + u'\n';
}

// Units without the X-Qorplan section or without a name give nullopt, so other units are not taken
// for tasks.
std::optional<TaskData> SystemdTaskScheduler::readPlannerService(const QString& text) {
    const UnitFile f = UnitFile::parse(text);
    if (!f.hasSection(kSection)) return std::nullopt;
    TaskData d;
    d.name = decodeValue(f.value(kSection, QStringLiteral("Name")));
    if (d.name.isEmpty()) return std::nullopt;
    // The program's name as its bytes: a folder that is not UTF-8 comes back too.
    d.program = localPath(QByteArray::fromPercentEncoding(f.value(kSection, QStringLiteral("Program")).toLatin1()));
    d.comment = decodeValue(f.value(kSection, QStringLiteral("Comment")));
    d.parameters = decodeValue(f.value(kSection, QStringLiteral("Parameters")));
    d.creator = decodeValue(f.value(kSection, QStringLiteral("Creator")));
    d.account = decodeValue(f.value(kSection, QStringLiteral("Account")));
    // A missing or malformed value gives flags 0.
    d.flags = f.value(kSection, QStringLiteral("Flags")).toUInt();
    for (const QString& rec : f.values(kSection, QStringLiteral("Trigger"))) {
        // Lines with fewer than the four fixed words, and lines with an unknown type word, are
        // skipped.
        const QStringList p = rec.split(u' ', Qt::SkipEmptyParts);
        if (p.size() < 4) continue;
        bool ok = false;
        TaskTrigger t;
        t.type = typeFromWord(p.at(0), &ok);
        if (!ok) continue;
        // "-", or a day that fails to parse, leaves the date invalid.
        if (p.at(1) != QLatin1String("-")) t.beginDay = QDate::fromString(p.at(1), QStringLiteral("yyyy-MM-dd"));
        if (p.at(2) != QLatin1String("-")) t.startTime = QTime::fromString(p.at(2), QStringLiteral("HH:mm:ss"));
        t.further = p.at(3).toInt();
        // Further settings as key=value; a value out of range is dropped.
        for (const QString& extra : p.mid(4)) {
            const int eq = extra.indexOf(u'=');
            const QString key = extra.left(eq);
            const int value = extra.mid(eq + 1).toInt();
            // days is cut to seven bits, so days=255 gives 127. A monthday outside 1..31 or a
            // repeat outside 1..23 leaves the field as it was.
            if (key == QLatin1String("days")) t.weekDays = value & 0x7f;
            else if (key == QLatin1String("monthday") && value >= 1 && value <= 31) t.monthDay = value;
            else if (key == QLatin1String("repeat") && value >= 1 && value <= 23) t.repeatHours = value;
        }
        d.triggers << t;
    }
    return d;
}

}  // namespace tiko
