/*
 * Runs the task scheduler on the systemd user manager: each task is a service file, usually with a
 * timer file, in the user's unit folder, and the manager is driven by "systemctl --user" through a
 * replaceable runner. scan() rebuilds entries_ from the user folder and the folders installed for
 * all users; create, item, remove, saveTask, runTask and runInfo rescan first and then look names
 * up with find(). saveTask records every file it may touch and restores them when saveFiles
 * throws. systemctl() switches to a short timeout after an unanswered call and queues a notice
 * that is given once. Whether a timer may wake the computer is found by arming a throw-away timer,
 * and a clear answer is cached in canWake_.
 */
#include "scheduler_systemd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "localname.h"
#include "base/errors.h"
#include "base/programs.h"
#include "base/textfile.h"

namespace tiko {

namespace {

using detail::hasCalendarTrigger;
const QString& kPrefix = detail::kTaskUnitPrefix;

// Unit files of other tools can be anything; a file this large is not a unit.
constexpr qint64 kMaxUnitFile = 1 << 20;

// A boolean setting as systemd reads it.
bool isTrue(const QString& v) {
    // For example " Yes " counts as true; "false", "2" or an empty value count as false.
    const QString w = v.trimmed().toLower();
    return w == QLatin1String("1") || w == QLatin1String("yes") || w == QLatin1String("true") ||
           w == QLatin1String("on");
}

// Calendar triggers are those read from other tools' timers, so only the planner's own idle
// triggers count.
bool hasIdleTrigger(const TaskData& d) {
    for (const auto& t : d.triggers)
        if (t.calendar.isEmpty() && t.effectiveType() == TriggerIdle) return true;
    return false;
}

// "@1702490000", "Sun 2026-12-13 18:00:00 UTC", "n/a", "" or "0".
QDateTime parseTimestamp(const QString& raw) {
    // The "@" form is seconds since the epoch, where zero, negative or non-numeric values give an
    // invalid time. Otherwise the weekday comes first, the date and time are the second and third
    // words, and the zone word is not read.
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

// A relative or empty XDG_CONFIG_HOME is ignored in favour of ~/.config.
QString userUnitFolder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/systemd/user");
}

QStringList systemUserUnitFolders() {
    // The user manager's search path after the user's own folder.
    auto list = [](const char* variable, const QString& fallback) {
        // The fallback applies only when the variable is unset; a set but empty variable yields no
        // folders, and relative entries are dropped.
        QStringList out;
        for (const QString& d : qEnvironmentVariable(variable, fallback).split(u':', Qt::SkipEmptyParts))
            if (QDir::isAbsolutePath(d)) out << QDir::cleanPath(d) + QStringLiteral("/systemd/user");
        return out;
    };
    // The order is the search order: in scan() an earlier folder hides a timer of the same name in
    // a later one.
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
    // Duplicates go, keeping the first place; the user's own folder goes because scan() reads it
    // separately.
    folders.removeDuplicates();
    folders.removeAll(QDir::cleanPath(userUnitFolder()));
    return folders;
}

// ---------------------------------------------------------------- scheduler

namespace {

const QString kProbeDescription = QStringLiteral("Quorvel-Taskplaner: Probe, ob ein Zeitgeber den Computer wecken darf");

// The unit files of a folder; a unit masked by a link to /dev/null is none.
QStringList unitFiles(const QString& folder) {
    QStringList out;
    const QDir dir(folder);
    // Only readable regular files are listed, and none whose resolved path is /dev/null.
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name))
        if (info.isFile() && info.canonicalFilePath() != QLatin1String("/dev/null")) out << info.fileName();
    return out;
}

// Names that hide a unit of a later folder: every entry, masks (links to
// /dev/null) included.
QStringList shadowingNames(const QString& folder) {
    // Hidden and system entries are included, so a broken link or a mask still claims its name.
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

const QString& SystemdTaskScheduler::idleWatcherUnit() {
    // A function-local static, so the returned reference stays valid for the life of the program.
    static const QString name = QStringLiteral("qoridle.service");
    return name;
}

const QString& SystemdTaskScheduler::wakeProbeUnit() {
    // Without the task prefix: no task name can come to stand for it.
    static const QString name = QStringLiteral("qorwakeprobe");
    return name;
}

// Every option falls back to a default: the user unit folder, the search path above, a runner that
// calls systemctl --user, and the idle watcher program next to the running program.
SystemdTaskScheduler::SystemdTaskScheduler(Options o)
    : folder_(o.folder.isEmpty() ? userUnitFolder() : o.folder),
      systemFolders_(o.systemFolders ? *o.systemFolders : systemUserUnitFolders()),
      runner_(o.runner ? o.runner : SystemctlRunner(runSystemctlUser)),
      idleWatcher_(o.idleWatcher.isEmpty() ? runningProgramFolder() + u'/' + programStem(SuiteProgram::Qoridle)
                                           : o.idleWatcher),
      context_(o.context),
      sheet_(o.sheet),
      timeoutMs_(o.timeoutMs),
      silentTimeoutMs_(o.silentTimeoutMs),
      idle_(o.idle) {
    // The user folder is read as folder_, so it is kept out of the system folders to avoid listing
    // its units twice.
    systemFolders_.removeAll(folder_);
}

QString SystemdTaskScheduler::path(const QString& fileName) const { return folder_ + u'/' + fileName; }

QString SystemdTaskScheduler::readFile(const QString& fileName) const { return readFileIn(folder_, fileName); }

QString SystemdTaskScheduler::readFileIn(const QString& dir, const QString& fileName) const {
    QByteArray bytes;
    // An unreadable file, or one over kMaxUnitFile (1 MiB), gives an empty string, which parses as
    // a unit without settings.
    if (!readRegularFile(dir + u'/' + fileName, bytes, kMaxUnitFile)) return {};
    return QString::fromUtf8(bytes);
}

QString SystemdTaskScheduler::folderOf(const QString& fileName, const QString& preferred) const {
    // Returns the first folder in search order that holds the file; if none does, preferred, or
    // folder_ when preferred is empty.
    for (const QString& dir : QStringList{folder_} + systemFolders_)
        if (QFileInfo::exists(dir + u'/' + fileName)) return dir;
    return preferred.isEmpty() ? folder_ : preferred;
}

CommandResult SystemdTaskScheduler::systemctl(const QStringList& args) {
    // Once a call went unanswered, the next ones get a short wait: a hanging
    // manager costs the user one long wait, not one per call.
    const CommandResult r = runner_(args, silent_ ? silentTimeoutMs_ : timeoutMs_);
    // A timeout makes later calls use silentTimeoutMs_; a call that starts and does not time out
    // restores the normal wait. A runner that could not start leaves the state unchanged.
    if (r.timedOut) {
        if (!silenceToldOnce_) silenceNoticePending_ = true;
        silent_ = true;
    } else if (r.started) {
        silent_ = false;
    }
    return r;
}

// The notice is handed out at most once per scheduler; after that, later timeouts no longer queue
// it.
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
    // Version is only a cheap property whose answer shows that the manager responds.
    const CommandResult r = systemctl({QStringLiteral("show"), QStringLiteral("--property=Version")});
    // Without a manager at the first listing there is no task scheduler;
    // one that stops answering later still leaves its files to list.
    if (!r.ok() && !answeredOnce_)
        raise(429, QStringLiteral("Die Aufgabenplanung ist nicht erreichbar: Der systemd-Benutzerdienst "
                                  "(systemctl --user) antwortet nicht. %1")
                       .arg(r.failure()));
    // answeredOnce_ makes later failures tolerable; scan() reads only files, so it runs either
    // way.
    if (r.ok()) answeredOnce_ = true;
    scan();
}

void SystemdTaskScheduler::scan() {
    // entries_ is rebuilt from scratch, so pointers returned by find() become invalid here.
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
        // chopped(8) strips ".service" and chopped(6) strips ".timer".
        const QString base = f.chopped(8);
        const auto data = readPlannerService(readFile(f));
        // A prefixed service whose settings cannot be read is listed in the second pass under its
        // file name.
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
    // The planner bases go in first so their timers are not listed a second time.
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
            // A probe left behind by an interrupted probeWake is never listed.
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
            // The service may live in any folder of the search path, not only the one holding the
            // timer.
            e.hasService = !folderOf(e.base + QStringLiteral(".service"), QString()).isEmpty();
            e.dir = dir;
            // These files belong to all users; remove() refuses them and readEntry passes readOnly
            // on to the task data.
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

// The pointer points into entries_ and is valid only until the next scan().
const SystemdTaskScheduler::Entry* SystemdTaskScheduler::find(const QString& name) const {
    for (const auto& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

std::shared_ptr<ScheduledTask> SystemdTaskScheduler::create(const QString& name) {
    // A fresh scan makes units added outside the planner count as existing.
    scan();
    const QString base = unitname::forTask(name);
    // Besides listed names, files for the derived base also count, for example a planner service
    // whose settings cannot be read.
    const bool exists = find(name) || QFileInfo::exists(path(base + QStringLiteral(".service"))) ||
                        QFileInfo::exists(path(base + QStringLiteral(".timer")));
    // An empty name is refused with the same message as a duplicate.
    if (name.isEmpty() || exists)
        raise(58, QStringLiteral("Der Task \"%1\" existiert bereits.").arg(name));
    if (!unitname::isValid(base + QStringLiteral(".service")))
        raise(5, QStringLiteral("Der Taskname \"%1\" ist zu lang für die Aufgabenplanung.").arg(name));
    TaskData d;
    d.name = name;
    // Nothing is written yet; the unit files come into being with saveTask.
    return std::make_shared<ScheduledTask>(*this, d);
}

std::shared_ptr<ScheduledTask> SystemdTaskScheduler::item(const QString& name) {
    scan();
    const Entry* e = find(name);
    if (!e) raise(5, QStringLiteral("Der Task \"%1\" existiert nicht.").arg(name));
    return std::make_shared<ScheduledTask>(*this, readEntry(*e));
}

TaskData SystemdTaskScheduler::readEntry(const Entry& e) const {
    // A planner service that can no longer be read falls through and is read like a foreign unit.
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
        // Each OnCalendar line becomes a trigger holding its expression; each relative setting
        // becomes one holding "key=value", for example "OnBootSec=5min".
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
    // The service is searched along the whole search path, with the timer's folder as the
    // fallback.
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
    // The entry is copied so that its values no longer depend on entries_.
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
        // The wants link may not exist; its removal is not checked.
        QFile::remove(path(QStringLiteral("timers.target.wants/") + f));
        // A missing file is skipped; a failed removal raises and leaves the files after it in
        // place.
        if (QFileInfo::exists(path(f)) && !QFile::remove(path(f)))
            raise(75, QStringLiteral("Die Datei \"%1\" konnte nicht gelöscht werden.").arg(path(f)));
    }
    // Removing an idle task may leave the watcher with nothing to watch.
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
    // The folder, the service and the timer are created in that order; if any fails, both files go
    // and the answer is no wake, which is not cached.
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
    // Stays empty when the reload or the show call fails, meaning no clear answer.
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
            // Armed means the timer is active and has a readable next elapse time; a refused wake
            // leaves the timer failed without one.
            armed = p.value(QStringLiteral("ActiveState")) == QLatin1String("active") &&
                    parseTimestamp(p.value(QStringLiteral("NextElapseUSecRealtime"))).isValid();
        }
        // Stop and reset-failed leave no active or failed probe unit with the manager.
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

// After a clear answer the cached value is used; until then each call probes again.
bool SystemdTaskScheduler::canWake() { return canWake_ ? *canWake_ : probeWake(); }

QString SystemdTaskScheduler::wakeLimitation() {
    if (canWake()) return {};
    return QStringLiteral(
        "Das automatische Einschalten (Reaktivieren) des Computers ist hier nicht möglich: Der systemd-Dienst des "
        "Benutzers darf keinen Zeitgeber stellen, der den Computer aus dem Ruhezustand weckt. Der Task läuft "
        "deshalb nur, wenn der Computer zu diesem Zeitpunkt eingeschaltet ist.");
}

QString SystemdTaskScheduler::idleLimitation() {
    // Measured once; idle_ is preferred over host_.idleTime. Without either, the value stays unset
    // and the limitation is reported on every call.
    if (!idleMeasurable_) {
        if (idle_) idleMeasurable_ = idle_->read().known;
        else if (host_.idleTime) idleMeasurable_ = host_.idleTime().read().known;
    }
    // Where nothing was lent to measure with, nothing here measures it.
    if (idleMeasurable_.value_or(false)) return {};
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

void SystemdTaskScheduler::dropIdleWatcherIfUnused() {
    const QString unit = idleWatcherUnit();
    if (!QFileInfo::exists(path(unit))) return;
    // Each prefixed service is read; any planner task with an idle trigger keeps the watcher.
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
    // An existing planner task keeps its unit base; a new one gets the base derived from its name.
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
        // exists() is false for a broken link, so isSymLink() is asked as well.
        b.existed = info.exists() || info.isSymLink();
        if (info.isSymLink()) b.link = info.symLinkTarget();
        else if (b.existed) b.read = readRegularFile(path(f), b.content, kMaxUnitFile);
        before << b;
    }
    // The first entry in touched is the service, so a task is new when its service did not exist.
    const bool isNew = !before.first().existed;
    // Read from disk before anything changes, so that a rollback can arm the old timer again.
    const bool timerWasArmed = !isNew && QFileInfo::exists(path(timerFile)) && e &&
                               !(readEntry(*e).flags & taskflag::Disabled);
    const QString notSaved = isNew ? QStringLiteral("Der Task \"%1\" wurde nicht angelegt. ").arg(d.name)
                                   : QStringLiteral("Die Änderungen am Task \"%1\" wurden nicht gespeichert; er "
                                                    "bleibt, wie er war. ")
                                         .arg(d.name);
    // A day the calendar does not take would leave the timer without a
    // schedule; it is named before anything is written.
    for (const auto& t : d.triggers) {
        // Triggers without a calendar expression, such as idle ones, have no day to check.
        if (calendarExpression(t).isEmpty()) continue;
        const QDate day = t.beginDay.isValid() ? t.beginDay : QDate::currentDate();
        // A begin day outside firstTriggerDay() to lastTriggerDay() is refused before any file is
        // written.
        if (day < firstTriggerDay() || day > lastTriggerDay()) raise(5, notSaved + triggerDayRefusal(day));
        if (calendarExpressions(t, QDate::currentDate()).isEmpty())
            raise(5, notSaved + QStringLiteral("Ab dem %1 gibt es bis zum %2 keinen Tag, an dem er laufen könnte.")
                                    .arg(day.toString(QStringLiteral("dd.MM.yyyy")),
                                         lastTriggerDay().toString(QStringLiteral("dd.MM.yyyy"))));
    }
    try {
        saveFiles(d);
    } catch (const RuntimeError& failure) {
        // Files that did not exist are removed, links are pointed back at their old target, and
        // read files get their old content.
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
        // After the reload the old timer is restarted so its earlier schedule is armed again.
        if (timerWasArmed) systemctl({QStringLiteral("restart"), timerFile});
        scan();
        // The failure keeps its number; only the description gains the note that nothing changed.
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
    // The wake is written only when asked for, when there is a calendar trigger, and when the
    // manager can grant it; canWake() may run the probe here.
    const bool wake = (d.flags & taskflag::SystemRequired) && hasCalendarTrigger(d) && canWake();
    write(base + QStringLiteral(".service"), serviceUnitText(d, context_ ? *context_ : TaskRunContext::current()));
    const QString timerText = timerUnitText(d, wake);
    const QString timerFile = base + QStringLiteral(".timer");
    const bool hadTimer = QFileInfo::exists(path(timerFile));
    // An empty timer text means no schedule: an existing timer is disabled, stopped and removed.
    if (!timerText.isEmpty()) {
        write(timerFile, timerText);
    } else if (hadTimer) {
        systemctl({QStringLiteral("disable"), QStringLiteral("--now"), timerFile});
        QFile::remove(path(QStringLiteral("timers.target.wants/") + timerFile));
        QFile::remove(path(timerFile));
    }
    if (hasIdleTrigger(d)) write(idleWatcherUnit(), idleWatcherUnitText(idleWatcher_, folder_));

    // The reload comes before enable and restart so the manager sees the new files.
    systemctlOrRaise({QStringLiteral("daemon-reload")});
    if (!timerText.isEmpty()) {
        if (d.flags & taskflag::Disabled) {
            // A disabled task keeps its timer file but the timer is stopped and not enabled.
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
    // The sheet given in the options wins over the one from host_.
    const TaskSheetRunner& sheet = sheet_ ? sheet_ : host_.sheet;
    if (!sheet) return;  // no sheet to show: nothing changes
    // Asked only where it matters: a task of the planner that may be woken for.
    const QString limitation = d.foreign ? QString() : wakeLimitation();
    TaskData edited = d;
    if (!sheet(edited, limitation, owner)) return;
    // Foreign tasks and unchanged data are not saved.
    if (d.foreign || edited == d) return;
    // The name is restored so the sheet cannot rename the task.
    edited.name = d.name;
    saveTask(edited);
    d = edited;
}

// Empty when the call fails; otherwise each "key=value" line is split at its first "=".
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
        // A task no longer listed gets unknown status and unknown run times.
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
    // The checks go in order: unknown only when no read answered, then running, disabled planner
    // task, failed service, timer state, and finally idle waiting.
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
    // The last run is known only when the service read answered and the next run is known too.
    info.lastRunKnown = serviceRead && info.nextRunKnown;
    info.lastRun = parseTimestamp(timer.value(QStringLiteral("LastTriggerUSec")));
    const QDateTime started = parseTimestamp(service.value(QStringLiteral("ExecMainStartTimestamp")));
    // The later of the timer's last trigger and the service's last start is kept, so a manual run
    // after the last trigger shows as the last run.
    if (started.isValid() && (!info.lastRun.isValid() || started > info.lastRun)) info.lastRun = started;
    info.nextRun = parseTimestamp(timer.value(QStringLiteral("NextElapseUSecRealtime")));
    return info;
}

}  // namespace tiko
