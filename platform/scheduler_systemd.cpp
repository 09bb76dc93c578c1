#include "scheduler_systemd.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "localname.h"
#include "base/errors.h"
#include "base/programs.h"
#include "base/textfile.h"

namespace tiko {

namespace {

const QString kPrefix = QStringLiteral("qorplan-");
const QString kSection = QStringLiteral("X-Qorplan");
// Unit files of other tools can be anything; a file this large is not a unit.
constexpr qint64 kMaxUnitFile = 1 << 20;

QString encodeValue(const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); }
QString decodeValue(const QString& s) { return QUrl::fromPercentEncoding(s.toLatin1()); }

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

bool hasCalendarTrigger(const TaskData& d) {
    for (const auto& t : d.triggers)
        if (!calendarExpression(t).isEmpty()) return true;
    return false;
}

// A boolean setting as systemd reads it.
bool isTrue(const QString& v) {
    const QString w = v.trimmed().toLower();
    return w == QLatin1String("1") || w == QLatin1String("yes") || w == QLatin1String("true") ||
           w == QLatin1String("on");
}

bool hasIdleTrigger(const TaskData& d) {
    for (const auto& t : d.triggers)
        if (t.calendar.isEmpty() && t.effectiveType() == TriggerIdle) return true;
    return false;
}

// A name for the Description line: shown by systemctl only, so it may lose
// characters, but it must not bring specifiers or break the line.
QString descriptionText(const QString& name) {
    QString out;
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) out += u' ';
        else if (c == u'%') out += QStringLiteral("%%");
        else out += c;
    }
    return QStringLiteral("Quorvel-Task \"%1\"").arg(out);
}

// "@1702490000", "Sun 2026-12-13 18:00:00 UTC", "n/a", "" or "0".
QDateTime parseTimestamp(const QString& raw) {
    const QString v = raw.trimmed();
    if (v.isEmpty() || v == QLatin1String("n/a") || v == QLatin1String("0")) return {};
    if (v.startsWith(u'@')) {
        bool ok = false;
        const qint64 secs = v.mid(1).toLongLong(&ok);
        if (!ok || secs <= 0) return {};
        return QDateTime::fromSecsSinceEpoch(secs);
    }
    const QStringList parts = v.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() >= 3) {
        QDateTime dt = QDateTime::fromString(parts.at(1) + u' ' + parts.at(2), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (dt.isValid()) return dt;
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------- runner

QString CommandResult::failure() const {
    QString what;
    if (!started) what = QStringLiteral("systemctl konnte nicht gestartet werden.");
    else if (timedOut) what = QStringLiteral("systemctl antwortet nicht (Zeitüberschreitung).");
    else what = QStringLiteral("systemctl meldet Fehler %1.").arg(exitCode);
    const QString detail = err.trimmed();
    return detail.isEmpty() ? what : what + u' ' + detail;
}

namespace {

// A window closed by the window manager while a call runs would be gone when
// the operation that waits for the call goes on: such requests are refused
// for the moment, as a click would be held back.
class HoldCloseRequests : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::Close) return false;
        e->ignore();
        return true;
    }
};

}  // namespace

CommandResult runSystemctlUser(const QStringList& args, int timeoutMs) {
    CommandResult r;
    QProcess p;
    p.setProgram(QStringLiteral("systemctl"));
    p.setArguments(QStringList{QStringLiteral("--user"), QStringLiteral("--no-pager")} + args);
    p.start();
    if (!p.waitForStarted(timeoutMs)) return r;
    r.started = true;
    bool finished = false;
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        // A manager that hangs must not freeze the windows: they repaint and
        // their clocks tick while the call runs. Clicks and keys are held
        // back until it is over, so none of them starts a second operation
        // in the middle of this one.
        QEventLoop loop;
        HoldCloseRequests holdCloses;
        app->installEventFilter(&holdCloses);
        QTimer limit;
        limit.setSingleShot(true);
        QTimer busy;
        busy.setSingleShot(true);
        bool cursorSet = false;
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&busy, &QTimer::timeout, &loop, [&cursorSet] {
            if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
            QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
            cursorSet = true;
        });
        limit.start(timeoutMs);
        busy.start(300);
        if (p.state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
        app->removeEventFilter(&holdCloses);
        if (cursorSet) QGuiApplication::restoreOverrideCursor();
        finished = p.state() == QProcess::NotRunning;
    } else {
        finished = p.waitForFinished(timeoutMs);
    }
    if (!finished) {
        r.timedOut = true;
        p.kill();
        p.waitForFinished(1000);
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// ---------------------------------------------------------------- unit file

UnitFile UnitFile::parse(const QString& text) {
    UnitFile f;
    QString section;
    const QStringList lines = text.split(u'\n');
    QString pending;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(u'\r')) line.chop(1);
        if (pending.isEmpty()) {
            const QString t = line.trimmed();
            if (t.isEmpty() || t.startsWith(u'#') || t.startsWith(u';')) continue;
        }
        if (line.endsWith(u'\\')) {
            line.chop(1);
            pending += line + u' ';
            if (i + 1 < lines.size()) continue;
        }
        line = (pending + line).trimmed();
        pending.clear();
        if (line.startsWith(u'[')) {
            if (line.endsWith(u']')) {
                section = line.mid(1, line.size() - 2);
                f.sections_ << section;
            }
            continue;
        }
        const int eq = line.indexOf(u'=');
        if (eq <= 0 || section.isEmpty()) continue;
        f.entries_.append({section, line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return f;
}

QString UnitFile::value(const QString& section, const QString& key) const {
    const QStringList all = values(section, key);
    return all.isEmpty() ? QString() : all.last();
}

QStringList UnitFile::values(const QString& section, const QString& key) const {
    QStringList out;
    for (const auto& e : entries_)
        if (e.section == section && e.key == key) {
            if (e.value.isEmpty()) out.clear();  // an empty assignment resets a list
            else out << e.value;
        }
    return out;
}

bool UnitFile::hasSection(const QString& section) const { return sections_.contains(section); }

// ---------------------------------------------------------------- names

namespace unitname {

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
            out += c.toLatin1();
        }
    }
    return QString::fromUtf8(out);
}

QString forTask(const QString& taskName) { return kPrefix + escape(taskName); }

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

bool isUtf8(const QByteArray& bytes) { return QString::fromUtf8(bytes).toUtf8() == bytes; }

namespace {

// The bytes of a file name that is not UTF-8, as the inside of a quoted word.
QString escapedBytes(const QByteArray& bytes, bool variables) {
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

QString quotePath(const QString& path) {
    const QByteArray bytes = localBytes(path);
    if (isUtf8(bytes)) return quoteArgument(path);
    return u'"' + escapedBytes(bytes, true) + u'"';
}

bool isPlainExecutable(const QString& path) {
    if (!path.startsWith(u'/') || path.size() > 4000) return false;
    if (QDir::cleanPath(path) != path) return false;
    for (QChar c : path) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7f || c == u'"' || c == u'\'' || c == u'\\') return false;
    }
    return true;
}

QString forProgram(const QString& program, const QStringList& arguments) {
    QStringList words;
    const QByteArray bytes = localBytes(program);
    const bool utf8 = isUtf8(bytes);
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
        words << QStringLiteral("/bin/sh") << QStringLiteral("-c") << quoteArgument(QStringLiteral("exec \"$@\""))
              << QStringLiteral("qorplan") << quotePath(program);
    }
    for (const QString& a : arguments) words << quotePath(a);
    return words.join(u' ');
}

}  // namespace execline

namespace {

// The days of a weekly trigger as systemd writes them itself: Monday first,
// three or more days in a row as a range ("Mon..Wed,Fri"); every day as
// nothing.
QString calendarDays(int days) {
    static const char* const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    auto has = [days](int qtDay) { return qtDay >= 1 && qtDay <= 7 && (days & weekday::bit(qtDay)); };
    QStringList out;
    for (int first = 1; first <= 7; ++first) {
        if (!has(first)) continue;
        int last = first;
        while (has(last + 1)) ++last;
        const QString a = QString::fromLatin1(names[first - 1]), b = QString::fromLatin1(names[last - 1]);
        if (last - first >= 2) out << a + QStringLiteral("..") + b;
        else if (last > first) out << a << b;
        else out << a;
        first = last;
    }
    return out.size() == 1 && out.first() == QLatin1String("Mon..Sun") ? QString() : out.join(u',');
}

}  // namespace

QString calendarExpression(const TaskTrigger& t) {
    if (!t.calendar.isEmpty()) return {};
    const QTime time = t.startTime.isValid() ? t.startTime : QTime(0, 0);
    // A repetition within the day is the hour field's "start/step".
    QString hour = QStringLiteral("%1").arg(time.hour(), 2, 10, QChar(u'0'));
    if (t.hours().size() > 1) hour += u'/' + QString::number(t.repeatHours);
    const QString hm = hour + time.toString(QStringLiteral(":mm")) + QStringLiteral(":00");
    switch (t.effectiveType()) {
        case TriggerOnce: {
            const QDate day = t.beginDay.isValid() ? t.beginDay : QDate::currentDate();
            return day.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + hm;
        }
        case TriggerDaily: return QStringLiteral("*-*-* ") + hm;
        case TriggerWeekly: {
            const QString days = calendarDays(t.effectiveWeekDays());
            return (days.isEmpty() ? QString() : days + u' ') + QStringLiteral("*-*-* ") + hm;
        }
        case TriggerMonthly:
            return QStringLiteral("*-*-%1 ").arg(t.effectiveMonthDay(), 2, 10, QChar(u'0')) + hm;
        default: return {};
    }
}

QStringList calendarExpressions(const TaskTrigger& t, const QDate& today) {
    const QString plain = calendarExpression(t);
    const int type = t.effectiveType();
    const bool repeating = type == TriggerDaily || type == TriggerWeekly || type == TriggerMonthly;
    if (plain.isEmpty() || !repeating || !t.beginDay.isValid() || !today.isValid() || t.beginDay <= today)
        return plain.isEmpty() ? QStringList() : QStringList{plain};
    // The plain expression is "[days ]*-*-DD HH:MM:SS"; its date part is
    // replaced by the rest of the begin month, the rest of the begin year
    // and the years after.
    const int star = plain.indexOf(QStringLiteral("*-*-"));
    const QString days = plain.left(star);
    const QString day = plain.mid(star + 4).section(u' ', 0, 0);  // "*" or the month day
    const QString time = plain.section(u' ', -1);
    const QDate b = t.beginDay;
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); };
    QStringList out;
    if (day == QLatin1String("*")) {
        const QString rest = b.day() == b.daysInMonth() ? two(b.day()) : two(b.day()) + QStringLiteral("..") +
                                                                               two(b.daysInMonth());
        out << QStringLiteral("%1%2-%3-%4 %5").arg(days).arg(b.year()).arg(two(b.month()), rest, time);
    } else if (day.toInt() >= b.day()) {
        out << QStringLiteral("%1%2-%3-%4 %5").arg(days).arg(b.year()).arg(two(b.month()), day, time);
    }
    if (b.month() < 12) {
        const QString months =
            b.month() == 11 ? two(12) : two(b.month() + 1) + QStringLiteral("..") + two(12);
        out << QStringLiteral("%1%2-%3-%4 %5").arg(days).arg(b.year()).arg(months, day, time);
    }
    // The calendar ends with the year 2199.
    if (b.year() < lastTriggerDay().year())
        out << QStringLiteral("%1%2/1-*-%3 %4").arg(days).arg(b.year() + 1).arg(day, time);
    return out;
}

QString userUnitFolder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/systemd/user");
}

QStringList systemUserUnitFolders() {
    // The user manager's search path after the user's own folder.
    auto list = [](const char* variable, const QString& fallback) {
        QStringList out;
        for (const QString& d : qEnvironmentVariable(variable, fallback).split(u':', Qt::SkipEmptyParts))
            if (QDir::isAbsolutePath(d)) out << QDir::cleanPath(d) + QStringLiteral("/systemd/user");
        return out;
    };
    QStringList folders = list("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    folders << QStringLiteral("/etc/systemd/user");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime)) folders << QDir::cleanPath(runtime) + QStringLiteral("/systemd/user");
    folders << QStringLiteral("/run/systemd/user");
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(dataHome)) dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    folders << QDir::cleanPath(dataHome) + QStringLiteral("/systemd/user");
    folders << list("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    folders << QStringLiteral("/usr/local/lib/systemd/user") << QStringLiteral("/usr/lib/systemd/user");
    folders.removeDuplicates();
    folders.removeAll(QDir::cleanPath(userUnitFolder()));
    return folders;
}

TaskRunContext TaskRunContext::current() {
    TaskRunContext c;
    c.workingFolder = runningProgramFolder();
    c.display = qEnvironmentVariable("DISPLAY");
    c.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    c.xauthority = qEnvironmentVariable("XAUTHORITY");
    return c;
}

// ---------------------------------------------------------------- scheduler

namespace {

const QString kProbeDescription = QStringLiteral("Quorvel-Taskplaner: Probe, ob ein Zeitgeber den Computer wecken darf");

// The unit files of a folder; a unit masked by a link to /dev/null is none.
QStringList unitFiles(const QString& folder) {
    QStringList out;
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name))
        if (info.isFile() && info.canonicalFilePath() != QLatin1String("/dev/null")) out << info.fileName();
    return out;
}

// Names that hide a unit of a later folder: every entry, masks (links to
// /dev/null) included.
QStringList shadowingNames(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

const QString& SystemdTaskScheduler::idleWatcherUnit() {
    static const QString name = QStringLiteral("qoridle.service");
    return name;
}

const QString& SystemdTaskScheduler::wakeProbeUnit() {
    // Without the task prefix: no task name can come to stand for it.
    static const QString name = QStringLiteral("qorwakeprobe");
    return name;
}

SystemdTaskScheduler::SystemdTaskScheduler(Options o)
    : folder_(o.folder.isEmpty() ? userUnitFolder() : o.folder),
      systemFolders_(o.systemFolders ? *o.systemFolders : systemUserUnitFolders()),
      runner_(o.runner ? o.runner : SystemctlRunner(runSystemctlUser)),
      idleWatcher_(o.idleWatcher.isEmpty() ? runningProgramFolder() + u'/' + programStem(SuiteProgram::Qoridle)
                                           : o.idleWatcher),
      context_(o.context),
      sheet_(o.sheet ? o.sheet : TaskSheetRunner(runTaskSettingsSheet)),
      timeoutMs_(o.timeoutMs),
      silentTimeoutMs_(o.silentTimeoutMs),
      idle_(o.idle) {
    systemFolders_.removeAll(folder_);
}

QString SystemdTaskScheduler::path(const QString& fileName) const { return folder_ + u'/' + fileName; }

QString SystemdTaskScheduler::readFile(const QString& fileName) const { return readFileIn(folder_, fileName); }

QString SystemdTaskScheduler::readFileIn(const QString& dir, const QString& fileName) const {
    QByteArray bytes;
    if (!readRegularFile(dir + u'/' + fileName, bytes, kMaxUnitFile)) return {};
    return QString::fromUtf8(bytes);
}

QString SystemdTaskScheduler::folderOf(const QString& fileName, const QString& preferred) const {
    for (const QString& dir : QStringList{folder_} + systemFolders_)
        if (QFileInfo::exists(dir + u'/' + fileName)) return dir;
    return preferred.isEmpty() ? folder_ : preferred;
}

CommandResult SystemdTaskScheduler::systemctl(const QStringList& args) {
    // Once a call went unanswered, the next ones get a short wait: a hanging
    // manager costs the user one long wait, not one per call.
    const CommandResult r = runner_(args, silent_ ? silentTimeoutMs_ : timeoutMs_);
    if (r.timedOut) {
        if (!silenceToldOnce_) silenceNoticePending_ = true;
        silent_ = true;
    } else if (r.started) {
        silent_ = false;
    }
    return r;
}

QString SystemdTaskScheduler::takeSilenceNotice() {
    if (!silenceNoticePending_) return {};
    silenceNoticePending_ = false;
    silenceToldOnce_ = true;
    return QStringLiteral("Die Aufgabenplanung antwortet nicht: Der systemd-Benutzerdienst (systemctl --user) hat "
                          "nicht rechtzeitig geantwortet. Status und Laufzeiten der Tasks sind deshalb unbekannt, "
                          "und Tasks können erst wieder geplant werden, wenn er antwortet.");
}

void SystemdTaskScheduler::systemctlOrRaise(const QStringList& args) {
    const CommandResult r = systemctl(args);
    if (!r.ok())
        raise(429, QStringLiteral("Aufruf \"systemctl --user %1\" fehlgeschlagen: %2").arg(args.join(u' '), r.failure()));
}

void SystemdTaskScheduler::refresh() {
    const CommandResult r = systemctl({QStringLiteral("show"), QStringLiteral("--property=Version")});
    // Without a manager at the first listing there is no task scheduler;
    // one that stops answering later still leaves its files to list.
    if (!r.ok() && !answeredOnce_)
        raise(429, QStringLiteral("Die Aufgabenplanung ist nicht erreichbar: Der systemd-Benutzerdienst "
                                  "(systemctl --user) antwortet nicht. %1")
                       .arg(r.failure()));
    if (r.ok()) answeredOnce_ = true;
    scan();
}

void SystemdTaskScheduler::scan() {
    entries_.clear();
    const QStringList files = unitFiles(folder_);
    QStringList names;
    auto addEntry = [&](const Entry& e) {
        if (names.contains(e.name)) return;  // the first of two equal names wins
        names << e.name;
        entries_ << e;
    };
    // Planner tasks first: their service holds their settings.
    for (const QString& f : files) {
        if (!f.startsWith(kPrefix) || !f.endsWith(QLatin1String(".service"))) continue;
        const QString base = f.chopped(8);
        const auto data = readPlannerService(readFile(f));
        if (!data) continue;
        Entry e;
        e.name = data->name;
        e.base = base;
        e.planner = true;
        e.hasService = true;
        e.hasTimer = files.contains(base + QStringLiteral(".timer"));
        e.dir = folder_;
        addEntry(e);
    }
    QStringList handled;
    for (const auto& e : entries_) handled << e.base;
    const QString probe = wakeProbeUnit();
    // Then every other timer, and planner units whose settings cannot be
    // read: listed by their file name. A timer comes before its service, so
    // that a pair shows once.
    for (const bool timers : {true, false}) {
        for (const QString& f : files) {
            QString base;
            if (timers && f.endsWith(QLatin1String(".timer"))) base = f.chopped(6);
            else if (!timers && f.startsWith(kPrefix) && f.endsWith(QLatin1String(".service"))) base = f.chopped(8);
            else continue;
            if (handled.contains(base) || base == probe) continue;
            handled << base;
            Entry e;
            e.name = f;
            e.base = base;
            e.listedFile = f;
            e.hasTimer = timers;
            e.hasService = !timers || files.contains(base + QStringLiteral(".service"));
            e.dir = folder_;
            addEntry(e);
        }
    }
    // Timers the manager loads from the folders installed for every user,
    // unless an earlier folder holds (or masks) one of that name.
    QStringList shadowed = shadowingNames(folder_);
    for (const QString& dir : systemFolders_) {
        const QStringList here = unitFiles(dir);
        for (const QString& f : here) {
            if (!f.endsWith(QLatin1String(".timer")) || shadowed.contains(f)) continue;
            Entry e;
            e.name = f;
            e.base = f.chopped(6);
            e.listedFile = f;
            e.hasTimer = true;
            e.hasService = !folderOf(e.base + QStringLiteral(".service"), QString()).isEmpty();
            e.dir = dir;
            e.readOnly = true;
            addEntry(e);
        }
        shadowed << shadowingNames(dir);
    }
}

QStringList SystemdTaskScheduler::enumerate() {
    QStringList out;
    for (const auto& e : entries_) out << e.name;
    return out;
}

const SystemdTaskScheduler::Entry* SystemdTaskScheduler::find(const QString& name) const {
    for (const auto& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

std::shared_ptr<ScheduledTask> SystemdTaskScheduler::create(const QString& name) {
    scan();
    const QString base = unitname::forTask(name);
    const bool exists = find(name) || QFileInfo::exists(path(base + QStringLiteral(".service"))) ||
                        QFileInfo::exists(path(base + QStringLiteral(".timer")));
    if (name.isEmpty() || exists)
        raise(58, QStringLiteral("Der Task \"%1\" existiert bereits.").arg(name));
    if (!unitname::isValid(base + QStringLiteral(".service")))
        raise(5, QStringLiteral("Der Taskname \"%1\" ist zu lang für die Aufgabenplanung.").arg(name));
    TaskData d;
    d.name = name;
    return std::make_shared<ScheduledTask>(*this, d);
}

std::shared_ptr<ScheduledTask> SystemdTaskScheduler::item(const QString& name) {
    scan();
    const Entry* e = find(name);
    if (!e) raise(5, QStringLiteral("Der Task \"%1\" existiert nicht.").arg(name));
    return std::make_shared<ScheduledTask>(*this, readEntry(*e));
}

TaskData SystemdTaskScheduler::readEntry(const Entry& e) const {
    if (e.planner) {
        if (auto d = readPlannerService(readFile(e.base + QStringLiteral(".service")))) return *d;
    }
    TaskData d;
    d.name = e.name;
    d.foreign = true;
    d.readOnly = e.readOnly;
    const QString serviceFile = serviceOf(e);
    if (e.hasTimer) {
        const UnitFile timer = UnitFile::parse(readFileIn(e.dir, e.listedFile));
        for (const QString& c : timer.values(QStringLiteral("Timer"), QStringLiteral("OnCalendar"))) {
            TaskTrigger t;
            t.calendar = c;
            d.triggers << t;
        }
        for (const char* key : {"OnActiveSec", "OnBootSec", "OnStartupSec", "OnUnitActiveSec", "OnUnitInactiveSec"}) {
            for (const QString& v : timer.values(QStringLiteral("Timer"), QString::fromLatin1(key))) {
                TaskTrigger t;
                t.calendar = QString::fromLatin1(key) + u'=' + v;
                d.triggers << t;
            }
        }
        if (isTrue(timer.value(QStringLiteral("Timer"), QStringLiteral("WakeSystem"))))
            d.flags |= taskflag::SystemRequired;
        d.comment = timer.value(QStringLiteral("Unit"), QStringLiteral("Description"));
    }
    const UnitFile service = UnitFile::parse(readFileIn(folderOf(serviceFile, e.dir), serviceFile));
    QString exec = service.value(QStringLiteral("Service"), QStringLiteral("ExecStart"));
    while (!exec.isEmpty() && QStringLiteral("@-:+!").contains(exec.at(0))) exec.remove(0, 1);
    const QStringList words = QProcess::splitCommand(exec);
    d.program = words.value(0);
    d.parameters = words.mid(1).join(u' ');
    return d;
}

void SystemdTaskScheduler::remove(const QString& name) {
    scan();
    const Entry* e = find(name);
    if (!e) raise(5, QStringLiteral("Der Task \"%1\" existiert nicht.").arg(name));
    const Entry entry = *e;
    if (entry.readOnly)
        raise(70, QStringLiteral("Der Zeitgeber \"%1\" ist für alle Benutzer installiert (%2) und kann im Taskplaner "
                                 "nicht gelöscht werden.")
                      .arg(entry.name, entry.dir));
    QStringList files;
    if (entry.hasTimer) {
        // Stopped first, so that nothing is left armed when the files go.
        systemctlOrRaise({QStringLiteral("disable"), QStringLiteral("--now"), entry.base + QStringLiteral(".timer")});
        files << entry.base + QStringLiteral(".timer");
    }
    // A timer of another tool loses only its timer: its service may serve
    // other purposes.
    if (entry.planner || !entry.hasTimer) files << entry.base + QStringLiteral(".service");
    for (const QString& f : files) {
        QFile::remove(path(QStringLiteral("timers.target.wants/") + f));
        if (QFileInfo::exists(path(f)) && !QFile::remove(path(f)))
            raise(75, QStringLiteral("Die Datei \"%1\" konnte nicht gelöscht werden.").arg(path(f)));
    }
    dropIdleWatcherIfUnused();
    systemctl({QStringLiteral("daemon-reload")});
    scan();
}

bool SystemdTaskScheduler::probeWake() {
    // The kernel grants the wake alarm to few user managers, and systemd then
    // fails the whole timer. Whether this one may is seen only by trying: a
    // throw-away timer far in the future, armed and taken away again.
    const QString timer = wakeProbeUnit() + QStringLiteral(".timer");
    const QString service = wakeProbeUnit() + QStringLiteral(".service");
    auto write = [this](const QString& file, const QString& text) {
        return replaceFile(path(file), text.toUtf8());
    };
    if (!QDir().mkpath(folder_) ||
        !write(service, QStringLiteral("[Unit]\nDescription=%1\n\n[Service]\nType=oneshot\nExecStart=/bin/true\n")
                            .arg(kProbeDescription)) ||
        !write(timer, QStringLiteral("[Unit]\nDescription=%1\n\n[Timer]\nOnCalendar=2099-01-01 00:00:00\n"
                                     "WakeSystem=true\n")
                          .arg(kProbeDescription))) {
        QFile::remove(path(service));
        QFile::remove(path(timer));
        return false;
    }
    std::optional<bool> armed;
    if (systemctl({QStringLiteral("daemon-reload")}).ok()) {
        systemctl({QStringLiteral("start"), timer});
        const CommandResult r = systemctl({QStringLiteral("show"), QStringLiteral("--timestamp=unix"),
                                           QStringLiteral("--property=ActiveState,Result,NextElapseUSecRealtime"),
                                           timer});
        if (r.ok()) {
            QHash<QString, QString> p;
            for (const QString& line : r.out.split(u'\n')) {
                const int eq = line.indexOf(u'=');
                if (eq > 0) p.insert(line.left(eq), line.mid(eq + 1).trimmed());
            }
            armed = p.value(QStringLiteral("ActiveState")) == QLatin1String("active") &&
                    parseTimestamp(p.value(QStringLiteral("NextElapseUSecRealtime"))).isValid();
        }
        systemctl({QStringLiteral("stop"), timer});
        systemctl({QStringLiteral("reset-failed"), timer});
    }
    QFile::remove(path(service));
    QFile::remove(path(timer));
    systemctl({QStringLiteral("daemon-reload")});
    // Only a clear answer is kept; a manager that did not answer is asked
    // again next time.
    if (armed) canWake_ = *armed;
    return armed.value_or(false);
}

bool SystemdTaskScheduler::canWake() { return canWake_ ? *canWake_ : probeWake(); }

QString SystemdTaskScheduler::wakeLimitation() {
    if (canWake()) return {};
    return QStringLiteral(
        "Das automatische Einschalten (Reaktivieren) des Computers ist hier nicht möglich: Der systemd-Dienst des "
        "Benutzers darf keinen Zeitgeber stellen, der den Computer aus dem Ruhezustand weckt. Der Task läuft "
        "deshalb nur, wenn der Computer zu diesem Zeitpunkt eingeschaltet ist.");
}

QString SystemdTaskScheduler::idleLimitation() {
    if (!idleMeasurable_) {
        if (!idle_) idle_ = IdleTime::createDefault();
        idleMeasurable_ = idle_->read().known;
    }
    if (*idleMeasurable_) return {};
    return QStringLiteral(
        "Der Leerlauf des Computers kann hier nicht gemessen werden: Weder der X-Server der Sitzung noch ein Dienst "
        "des Desktops (Bildschirmschoner, GNOME) noch systemd-logind geben an, wie lange keine Eingabe erfolgt ist. "
        "Ein Task \"Im Leerlauf\" startet deshalb nicht von selbst; starten Sie ihn mit \"Markierten Task "
        "starten\".");
}

quint32 SystemdTaskScheduler::armedFlags(const TaskData& d) {
    // Other tools' timers are read with the wake their timer has.
    if (d.foreign || !(d.flags & taskflag::SystemRequired)) return d.flags;
    scan();
    const Entry* e = find(d.name);
    const bool armed = e && e->planner && e->hasTimer &&
                       isTrue(UnitFile::parse(readFile(e->base + QStringLiteral(".timer")))
                                  .value(QStringLiteral("Timer"), QStringLiteral("WakeSystem")));
    return armed ? d.flags : d.flags & ~taskflag::SystemRequired;
}

namespace {

// One assignment of an Environment= line, quoted so that systemd reads it
// back as it stands; nothing for a value a unit file cannot carry.
std::optional<QString> environmentAssignment(const QString& name, const QString& value) {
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
const QString kFolderScript = QStringLiteral("cd \"$QORPLAN_FOLDER\" || exit 200; ");
// A folder that is not UTF-8 fits neither WorkingDirectory= nor a variable
// (systemd takes only UTF-8 there): it goes as the script's first argument.
const QString kFolderArgumentScript = QStringLiteral("cd \"$1\" || exit 200; shift; ");

}  // namespace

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
        if (value.isEmpty() || !environmentAssignment(QString::fromLatin1(name), value)) continue;
        cmd.environment << qMakePair(QString::fromLatin1(name), value);
        display = true;
    }
    if (display) script = kDisplayScript + script;
    if (script.isEmpty()) cmd.arguments << program;
    else
        cmd.arguments << QStringLiteral("/bin/sh") << QStringLiteral("-c") << script + QStringLiteral("exec \"$@\"")
                      << QStringLiteral("qorplan");
    if (folderArgument) cmd.arguments << c.workingFolder;
    if (!script.isEmpty()) cmd.arguments << program;
    return cmd;
}

namespace {

// The words of an Environment= line as systemd reads them: quoted words
// with C escapes, "%%" for "%".
QStringList environmentWords(const QString& line) {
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
    for (const auto& [name, value] : cmd.environment) environment << *environmentAssignment(name, value);
    if (!environment.isEmpty()) l << QStringLiteral("Environment=") + environment.join(u' ');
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

    l << QStringLiteral("[X-Qorplan]") << QStringLiteral("Name=") + encodeValue(d.name)
      << QStringLiteral("Program=") + QString::fromLatin1(localBytes(d.program).toPercentEncoding())
      << QStringLiteral("Comment=") + encodeValue(d.comment)
      << QStringLiteral("Parameters=") + encodeValue(d.parameters)
      << QStringLiteral("Creator=") + encodeValue(d.creator) << QStringLiteral("Account=") + encodeValue(d.account)
      << QStringLiteral("Flags=%1").arg(d.flags);
    for (const auto& t : d.triggers) {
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
    if (!hasCalendarTrigger(d)) return {};
    QStringList l;
    l << QStringLiteral("# Zeitgeber eines Tasks des Quorvel-Taskplaners (qorplan).");
    l << QStringLiteral("[Unit]") << QStringLiteral("Description=") + descriptionText(d.name) << QString();
    l << QStringLiteral("[Timer]");
    for (const auto& t : d.triggers)
        for (const QString& c : calendarExpressions(t, today)) l << QStringLiteral("OnCalendar=") + c;
    l << QStringLiteral("AccuracySec=1s");
    if (wake && (d.flags & taskflag::SystemRequired)) l << QStringLiteral("WakeSystem=true");
    l << QString() << QStringLiteral("[Install]") << QStringLiteral("WantedBy=timers.target");
    return l.join(u'\n') + u'\n';
}

QString SystemdTaskScheduler::idleWatcherUnitText(const QString& program, const QString& folder) {
    QStringList l;
    l << QStringLiteral("# Startet die Tasks des Quorvel-Taskplaners, die im Leerlauf laufen.");
    l << QStringLiteral("[Unit]") << QStringLiteral("Description=Quorvel-Taskplaner: Tasks im Leerlauf") << QString();
    l << QStringLiteral("[Service]") << QStringLiteral("Type=simple");
    // Like every program the suite starts: in the program folder.
    QString programFolder = QFileInfo(program).absolutePath();
    if (!execline::isUtf8(localBytes(programFolder))) {
        const QStringList words{execline::quoteArgument(kFolderArgumentScript + QStringLiteral("exec \"$@\"")),
                                QStringLiteral("qorplan"), execline::quotePath(programFolder),
                                execline::quotePath(program), execline::quotePath(folder)};
        l << QStringLiteral("ExecStart=/bin/sh -c ") + words.join(u' ');
    } else {
        if (isPlainFolder(programFolder))
            l << QStringLiteral("WorkingDirectory=-") + programFolder.replace(u'%', QStringLiteral("%%"));
        l << QStringLiteral("ExecStart=") + execline::forProgram(program, {folder});
    }
    l << QStringLiteral("Restart=on-failure") << QStringLiteral("RestartSec=30") << QString();
    l << QStringLiteral("[Install]") << QStringLiteral("WantedBy=default.target");
    return l.join(u'\n') + u'\n';
}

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
    d.flags = f.value(kSection, QStringLiteral("Flags")).toUInt();
    for (const QString& rec : f.values(kSection, QStringLiteral("Trigger"))) {
        const QStringList p = rec.split(u' ', Qt::SkipEmptyParts);
        if (p.size() < 4) continue;
        bool ok = false;
        TaskTrigger t;
        t.type = typeFromWord(p.at(0), &ok);
        if (!ok) continue;
        if (p.at(1) != QLatin1String("-")) t.beginDay = QDate::fromString(p.at(1), QStringLiteral("yyyy-MM-dd"));
        if (p.at(2) != QLatin1String("-")) t.startTime = QTime::fromString(p.at(2), QStringLiteral("HH:mm:ss"));
        t.further = p.at(3).toInt();
        // Further settings as key=value; a value out of range is dropped.
        for (const QString& extra : p.mid(4)) {
            const int eq = extra.indexOf(u'=');
            const QString key = extra.left(eq);
            const int value = extra.mid(eq + 1).toInt();
            if (key == QLatin1String("days")) t.weekDays = value & 0x7f;
            else if (key == QLatin1String("monthday") && value >= 1 && value <= 31) t.monthDay = value;
            else if (key == QLatin1String("repeat") && value >= 1 && value <= 23) t.repeatHours = value;
        }
        d.triggers << t;
    }
    return d;
}

void SystemdTaskScheduler::dropIdleWatcherIfUnused() {
    const QString unit = idleWatcherUnit();
    if (!QFileInfo::exists(path(unit))) return;
    const QStringList services = QDir(folder_).entryList({kPrefix + QStringLiteral("*.service")}, QDir::Files);
    for (const QString& f : services) {
        const auto data = readPlannerService(readFile(f));
        if (data && hasIdleTrigger(*data)) return;
    }
    // The last idle task is gone: the watcher has nothing left to do.
    systemctl({QStringLiteral("disable"), QStringLiteral("--now"), unit});
    QFile::remove(path(QStringLiteral("default.target.wants/") + unit));
    QFile::remove(path(unit));
}

void SystemdTaskScheduler::saveTask(TaskData& d) {
    if (d.foreign)
        raise(70, QStringLiteral("\"%1\" wurde nicht mit dem Taskplaner angelegt; seine Einstellungen werden hier "
                                 "nicht geändert.")
                      .arg(d.name));
    scan();
    const Entry* e = find(d.name);
    const QString base = e && e->planner ? e->base : unitname::forTask(d.name);
    if (!unitname::isValid(base + QStringLiteral(".service")))
        raise(5, QStringLiteral("Der Taskname \"%1\" ist zu lang für die Aufgabenplanung.").arg(d.name));
    if (!QDir().mkpath(folder_)) raise(76, QStringLiteral("Der Ordner \"%1\" fehlt.").arg(folder_));

    // Everything this save may touch, to be put back as it was when the
    // manager refuses: a task is listed only when it is scheduled.
    const QString timerFile = base + QStringLiteral(".timer");
    const QStringList touched = {base + QStringLiteral(".service"), timerFile, idleWatcherUnit(),
                                 QStringLiteral("timers.target.wants/") + timerFile,
                                 QStringLiteral("default.target.wants/") + idleWatcherUnit()};
    struct Before {
        QString file;
        bool existed = false;
        QString link;  // the target of a symbolic link
        QByteArray content;
        bool read = false;  // content holds the file
    };
    QList<Before> before;
    for (const QString& f : touched) {
        const QFileInfo info(path(f));
        Before b;
        b.file = f;
        b.existed = info.exists() || info.isSymLink();
        if (info.isSymLink()) b.link = info.symLinkTarget();
        else if (b.existed) b.read = readRegularFile(path(f), b.content, kMaxUnitFile);
        before << b;
    }
    const bool isNew = !before.first().existed;
    const bool timerWasArmed = !isNew && QFileInfo::exists(path(timerFile)) && e &&
                               !(readEntry(*e).flags & taskflag::Disabled);
    const QString notSaved = isNew ? QStringLiteral("Der Task \"%1\" wurde nicht angelegt. ").arg(d.name)
                                   : QStringLiteral("Die Änderungen am Task \"%1\" wurden nicht gespeichert; er "
                                                    "bleibt, wie er war. ")
                                         .arg(d.name);
    // A day the calendar does not take would leave the timer without a
    // schedule; it is named before anything is written.
    for (const auto& t : d.triggers) {
        if (calendarExpression(t).isEmpty()) continue;
        const QDate day = t.beginDay.isValid() ? t.beginDay : QDate::currentDate();
        if (day < firstTriggerDay() || day > lastTriggerDay()) raise(5, notSaved + triggerDayRefusal(day));
        if (calendarExpressions(t, QDate::currentDate()).isEmpty())
            raise(5, notSaved + QStringLiteral("Ab dem %1 gibt es bis zum %2 keinen Tag, an dem er laufen könnte.")
                                    .arg(day.toString(QStringLiteral("dd.MM.yyyy")),
                                         lastTriggerDay().toString(QStringLiteral("dd.MM.yyyy"))));
    }
    try {
        saveFiles(d);
    } catch (const RuntimeError& failure) {
        for (const Before& b : before) {
            const QString p = path(b.file);
            if (!b.existed) {
                QFile::remove(p);
            } else if (!b.link.isEmpty()) {
                if (QFileInfo(p).symLinkTarget() != b.link) {
                    QFile::remove(p);
                    QFile::link(b.link, p);
                }
            } else if (b.read) {
                replaceFile(p, b.content);
            }  // what could not be read is not put back
        }
        systemctl({QStringLiteral("daemon-reload")});
        if (timerWasArmed) systemctl({QStringLiteral("restart"), timerFile});
        scan();
        raise(failure.number, isNew ? QStringLiteral("Der Task \"%1\" wurde nicht angelegt. %2")
                                          .arg(d.name, failure.description)
                                    : QStringLiteral("Die Änderungen am Task \"%1\" wurden nicht gespeichert; er "
                                                     "bleibt, wie er war. %2")
                                          .arg(d.name, failure.description));
    }
}

void SystemdTaskScheduler::saveFiles(TaskData& d) {
    const Entry* e = find(d.name);
    const QString base = e && e->planner ? e->base : unitname::forTask(d.name);
    auto write = [this](const QString& file, const QString& text) {
        if (!replaceFile(path(file), text.toUtf8()))
            raise(75, QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(path(file)));
    };
    const bool wake = (d.flags & taskflag::SystemRequired) && hasCalendarTrigger(d) && canWake();
    write(base + QStringLiteral(".service"), serviceUnitText(d, context_ ? *context_ : TaskRunContext::current()));
    const QString timerText = timerUnitText(d, wake);
    const QString timerFile = base + QStringLiteral(".timer");
    const bool hadTimer = QFileInfo::exists(path(timerFile));
    if (!timerText.isEmpty()) {
        write(timerFile, timerText);
    } else if (hadTimer) {
        systemctl({QStringLiteral("disable"), QStringLiteral("--now"), timerFile});
        QFile::remove(path(QStringLiteral("timers.target.wants/") + timerFile));
        QFile::remove(path(timerFile));
    }
    if (hasIdleTrigger(d)) write(idleWatcherUnit(), idleWatcherUnitText(idleWatcher_, folder_));

    systemctlOrRaise({QStringLiteral("daemon-reload")});
    if (!timerText.isEmpty()) {
        if (d.flags & taskflag::Disabled) {
            systemctlOrRaise({QStringLiteral("disable"), QStringLiteral("--now"), timerFile});
        } else {
            systemctlOrRaise({QStringLiteral("enable"), timerFile});
            // A restart arms the timer anew with the changed schedule.
            systemctlOrRaise({QStringLiteral("restart"), timerFile});
        }
    }
    if (hasIdleTrigger(d))
        systemctlOrRaise({QStringLiteral("enable"), QStringLiteral("--now"), idleWatcherUnit()});
    else
        dropIdleWatcherIfUnused();
}

void SystemdTaskScheduler::runTask(const TaskData& d) {
    scan();
    const Entry* e = find(d.name);
    if (!e) raise(5, QStringLiteral("Der Task \"%1\" existiert nicht.").arg(d.name));
    // No waiting for the program: the task starts, the planner goes on.
    systemctlOrRaise({QStringLiteral("start"), QStringLiteral("--no-block"), serviceOf(*e)});
}

QString SystemdTaskScheduler::serviceOf(const Entry& e) const {
    if (!e.planner && e.hasTimer) {
        const QString unit = UnitFile::parse(readFileIn(e.dir, e.listedFile))
                                 .value(QStringLiteral("Timer"), QStringLiteral("Unit"));
        // Only a unit name, and none that systemctl would take for an option.
        if (unitname::isValid(unit) && !unit.startsWith(u'-')) return unit;
    }
    return e.base + QStringLiteral(".service");
}

void SystemdTaskScheduler::editTask(TaskData& d, QWidget* owner) {
    // Asked only where it matters: a task of the planner that may be woken for.
    const QString limitation = d.foreign ? QString() : wakeLimitation();
    TaskData edited = d;
    if (!sheet_(edited, limitation, owner)) return;
    if (d.foreign || edited == d) return;
    edited.name = d.name;
    saveTask(edited);
    d = edited;
}

std::optional<QHash<QString, QString>> SystemdTaskScheduler::show(const QString& unit) {
    const CommandResult r =
        systemctl({QStringLiteral("show"), QStringLiteral("--timestamp=unix"),
                   QStringLiteral("--property=ActiveState,SubState,Result,UnitFileState,LastTriggerUSec,"
                                  "NextElapseUSecRealtime,ExecMainStartTimestamp"),
                   unit});
    if (!r.ok()) return std::nullopt;
    QHash<QString, QString> out;
    for (const QString& line : r.out.split(u'\n')) {
        const int eq = line.indexOf(u'=');
        if (eq > 0) out.insert(line.left(eq), line.mid(eq + 1).trimmed());
    }
    return out;
}

TaskRunInfo SystemdTaskScheduler::runInfo(const TaskData& d) {
    TaskRunInfo info;
    scan();
    const Entry* e = find(d.name);
    if (!e) {
        info.status = taskstatus::unknown();
        info.lastRunKnown = info.nextRunKnown = false;
        return info;
    }
    const auto serviceRead = show(serviceOf(*e));
    // A manager that does not answer is not asked a second time for this task.
    const auto timerRead = e->hasTimer && !silent_
                               ? show(e->listedFile.isEmpty() ? e->base + QStringLiteral(".timer") : e->listedFile)
                               : std::nullopt;
    const QHash<QString, QString> service = serviceRead.value_or(QHash<QString, QString>{});
    const QHash<QString, QString> timer = timerRead.value_or(QHash<QString, QString>{});
    const QString serviceState = service.value(QStringLiteral("ActiveState"));
    const QString timerState = timer.value(QStringLiteral("ActiveState"));
    if (!serviceRead && (e->hasTimer ? !timerRead : true)) info.status = taskstatus::unknown();
    else if (serviceState == QLatin1String("active") || serviceState == QLatin1String("activating"))
        info.status = taskstatus::running();
    else if ((d.flags & taskflag::Disabled) && e->planner) info.status = taskstatus::disabled();
    else if (serviceState == QLatin1String("failed")) info.status = taskstatus::failed();
    else if (e->hasTimer)
        info.status = timerState == QLatin1String("active") ? taskstatus::ready() : taskstatus::notScheduled();
    else if (hasIdleTrigger(d))
        info.status = idleLimitation().isEmpty() ? taskstatus::waitingForIdle() : taskstatus::idleUnmeasurable();
    else info.status = taskstatus::notScheduled();

    // A read the manager refused says nothing about the runs.
    info.nextRunKnown = !e->hasTimer || timerRead;
    info.lastRunKnown = serviceRead && info.nextRunKnown;
    info.lastRun = parseTimestamp(timer.value(QStringLiteral("LastTriggerUSec")));
    const QDateTime started = parseTimestamp(service.value(QStringLiteral("ExecMainStartTimestamp")));
    if (started.isValid() && (!info.lastRun.isValid() || started > info.lastRun)) info.lastRun = started;
    info.nextRun = parseTimestamp(timer.value(QStringLiteral("NextElapseUSecRealtime")));
    return info;
}

}  // namespace tiko
