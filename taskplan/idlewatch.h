#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "idletime.h"
#include "scheduler_systemd.h"

namespace tiko {

// Decides when the idle tasks are due: once per idle period, when the user
// has been idle for ten minutes. A period ends only with input, which the
// idle time falling shows. No clock takes part: a step of the wall clock is
// no input, and a sleep of the computer, which the idle time leaves out,
// neither ends a period nor makes it longer.
class IdleWatch {
public:
    static constexpr qint64 kIdleSeconds = 10 * 60;
    explicit IdleWatch(qint64 idleSeconds = kIdleSeconds) : idleSeconds_(idleSeconds) {}
    bool due(const IdleState& state);

private:
    qint64 idleSeconds_;
    bool ran_ = false;              // the tasks ran in this period
    std::optional<qint64> lastMs_;  // the idle time last read, from source_
    QString source_;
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
QStringList startDueIdleTasks(IdleWatch& watch, const QString& folder,
                              const IdleSourceTable& sources = desktopIdleSources,
                              const SystemctlRunner& systemctl = {});

}  // namespace tiko
