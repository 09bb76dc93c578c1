/*
 * Turns idle readings into starts of the planner's idle tasks. startDueIdleTasks gathers the
 * sessions from idleSessions, lets the source table turn them into idle sources, and hands the
 * first answer to IdleWatch::due. Only when due says yes does it start each unit that
 * idleTaskUnits finds. IdleWatch keeps the last reading and its source between calls, so one watch
 * object must see every look, in order.
 */
#include "idlewatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "base/textfile.h"

namespace tiko {

namespace {

// Reads a unit file with a limit of 1 << 20 bytes, as UTF-8. A read that fails gives an empty
// string, and the parsers then get that as their text.
QString readUnit(const QString& path) {
    QByteArray bytes;
    if (!readRegularFile(path, bytes, 1 << 20)) return {};
    return QString::fromUtf8(bytes);
}

}  // namespace

bool IdleWatch::due(const IdleState& s) {
    // An unknown reading leaves lastMs_ and source_ as they were, so a run of unknown readings
    // neither ends a period nor starts one.
    if (!s.known) return false;
    const qint64 idleMs = s.idle ? s.idleMs : 0;  // "not idle": input just now
    // Only input makes the idle time fall. Readings of two sources cannot be
    // compared: where the answering source changes, the period goes on.
    if (lastMs_ && s.source == source_ && idleMs < *lastMs_) ran_ = false;
    source_ = s.source;
    lastMs_ = idleMs;
    // Example with the default 600 seconds: 599999 ms returns false and 600000 ms returns true.
    // Later readings stay false until the idle time falls from the same source.
    if (ran_ || !s.idle || idleMs < idleSeconds_ * 1000) return false;
    ran_ = true;
    return true;
}

QStringList idleTaskUnits(const QString& folder) {
    QStringList out;
    const QDir dir(folder);
    // Only files matching qorplan-*.service count, taken in name order, so units are listed and
    // started in file-name order.
    for (const QString& f : dir.entryList({QStringLiteral("qorplan-*.service")}, QDir::Files, QDir::Name)) {
        const auto data = SystemdTaskScheduler::readPlannerService(readUnit(dir.filePath(f)));
        if (!data || (data->flags & taskflag::Disabled)) continue;
        for (const TaskTrigger& t : data->triggers)
            if (t.calendar.isEmpty() && t.effectiveType() == TriggerIdle) {
                out << f;
                break;
            }
    }
    return out;
}

QList<IdleSession> idleSessions(const QString& folder) {
    // The current session is listed first without any check. The recorded sessions can only follow
    // it.
    QList<IdleSession> sessions{IdleSession::current()};
    QStringList units = idleTaskUnits(folder);
    const QDir dir(folder);
    // stable_sort puts the newest unit file first; files with equal times keep the name order that
    // idleTaskUnits gave.
    std::stable_sort(units.begin(), units.end(), [&](const QString& a, const QString& b) {
        return QFileInfo(dir.filePath(a)).lastModified() > QFileInfo(dir.filePath(b)).lastModified();
    });
    for (const QString& unit : units) {
        const TaskRunContext c = recordedRunContext(readUnit(dir.filePath(unit)));
        const IdleSession s{c.display, c.xauthority, c.waylandDisplay};
        // A recorded context without a display is dropped, and so is one equal to a session
        // already listed.
        if (!s.display.isEmpty() && !sessions.contains(s)) sessions << s;
    }
    return sessions;
}

QStringList startDueIdleTasks(IdleWatch& watch, const QString& folder, const IdleSourceTable& sources,
                              const SystemctlRunner& systemctl) {
    // Sessions are gathered again on every look, so a session recorded since the last look counts
    // at once.
    const IdleState state = firstIdleAnswer(sources(idleSessions(folder)));
    if (!watch.due(state)) return {};
    // The folder is read again after due() says yes; the units started are the ones present at
    // that moment.
    const QStringList units = idleTaskUnits(folder);
    for (const QString& unit : units) {
        const QStringList args{QStringLiteral("start"), QStringLiteral("--no-block"), unit};
        // With a runner given, each start goes through it with 10000 as the second argument;
        // otherwise runSystemctlUser is used. "--no-block" makes systemctl return without waiting
        // for the start job.
        if (systemctl) systemctl(args, 10000);
        else runSystemctlUser(args);
    }
    return units;
}

}  // namespace tiko
