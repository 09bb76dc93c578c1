#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "idletime.h"
#include "scheduler_systemd.h"

namespace tiko {

// Decides when the idle tasks are due: once per idle period, when the user
// has been idle for ten minutes.
class IdleWatch {
public:
    static constexpr qint64 kIdleSeconds = 10 * 60;
    explicit IdleWatch(qint64 idleSeconds = kIdleSeconds) : idleSeconds_(idleSeconds) {}
    bool due(const IdleState& state, const QDateTime& now);

private:
    qint64 idleSeconds_;
    QDateTime firedFor_;
};

// The service units of the planner's enabled idle tasks in a unit folder.
QStringList idleTaskUnits(const QString& folder);

// The sessions whose idle time counts for the idle tasks of a unit folder:
// this process's own (where the user's manager has a display), then those
// the planner recorded with the idle tasks, the newest first.
QList<IdleSession> idleSessions(const QString& folder);

// One look of the watcher: reads the idle time from the sources of the
// folder's sessions and, when the idle tasks are due, starts them. Returns
// the units it started.
using IdleSourceTable = std::function<QList<IdleSource>(const QList<IdleSession>&)>;
QStringList startDueIdleTasks(IdleWatch& watch, const QString& folder, const QDateTime& now,
                              const IdleSourceTable& sources = desktopIdleSources,
                              const SystemctlRunner& systemctl = {});

}  // namespace tiko
