#include "idlewatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "textfile.h"

namespace tiko {

namespace {

// Idle times read a few milliseconds apart name the same start; a new idle
// period starts at least ten minutes after the one that had its run.
constexpr qint64 kSamePeriodSeconds = 60;

QString readUnit(const QString& path) {
    QByteArray bytes;
    if (!readRegularFile(path, bytes, 1 << 20)) return {};
    return QString::fromUtf8(bytes);
}

}  // namespace

bool IdleWatch::due(const IdleState& s, const QDateTime& now) {
    if (!s.known || !s.idle || !s.since.isValid()) return false;
    if (s.since.secsTo(now) < idleSeconds_) return false;
    // This idle period had its run. (A next one starts at least the idle
    // time later, so half of it tells them apart however short it is.)
    const qint64 samePeriod = std::min(kSamePeriodSeconds, idleSeconds_ / 2);
    if (firedFor_.isValid() && qAbs(firedFor_.secsTo(s.since)) <= samePeriod) return false;
    firedFor_ = s.since;
    return true;
}

QStringList idleTaskUnits(const QString& folder) {
    QStringList out;
    const QDir dir(folder);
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
    QList<IdleSession> sessions{IdleSession::current()};
    QStringList units = idleTaskUnits(folder);
    const QDir dir(folder);
    std::stable_sort(units.begin(), units.end(), [&](const QString& a, const QString& b) {
        return QFileInfo(dir.filePath(a)).lastModified() > QFileInfo(dir.filePath(b)).lastModified();
    });
    for (const QString& unit : units) {
        const TaskRunContext c = recordedRunContext(readUnit(dir.filePath(unit)));
        const IdleSession s{c.display, c.xauthority, c.waylandDisplay};
        if (!s.display.isEmpty() && !sessions.contains(s)) sessions << s;
    }
    return sessions;
}

QStringList startDueIdleTasks(IdleWatch& watch, const QString& folder, const QDateTime& now,
                              const IdleSourceTable& sources, const SystemctlRunner& systemctl) {
    const IdleState state = firstIdleAnswer(sources(idleSessions(folder)), now);
    if (!watch.due(state, now)) return {};
    const QStringList units = idleTaskUnits(folder);
    for (const QString& unit : units) {
        const QStringList args{QStringLiteral("start"), QStringLiteral("--no-block"), unit};
        if (systemctl) systemctl(args, 10000);
        else runSystemctlUser(args);
    }
    return units;
}

}  // namespace tiko
