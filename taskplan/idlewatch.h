#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tiko {

// What logind says about the user's idleness.
struct IdleState {
    bool known = false;   // false: logind could not be asked
    bool idle = false;    // IdleHint
    QDateTime since;      // IdleSinceHint
};

// Decides when the idle tasks are due: once per idle period, when the user
// has been idle for ten minutes.
class IdleWatch {
public:
    static constexpr qint64 kIdleSeconds = 10 * 60;
    bool due(const IdleState& state, const QDateTime& now);

private:
    QDateTime firedFor_;
};

// The service units of the planner's enabled idle tasks in a unit folder.
QStringList idleTaskUnits(const QString& folder);

// The idle hint of the user's display session (or of all sessions, when the
// user has none), read from logind on the system bus.
IdleState readLogindIdle();

}  // namespace tiko
