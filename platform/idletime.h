#pragma once
#include <QDBusConnection>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tiko {

// How long the user has been idle, as the source counts it: the X server and
// the desktops' services count only time awake, and neither counts a step of
// the wall clock.
struct IdleState {
    bool known = false;  // false: no source could say
    bool idle = false;   // no input for idleMs
    qint64 idleMs = 0;   // the time without input
    QString source;      // the source that answered
};

// A graphical session whose idle time counts: its displays and the X
// credentials for them.
struct IdleSession {
    QString display;         // DISPLAY
    QString xauthority;      // XAUTHORITY
    QString waylandDisplay;  // WAYLAND_DISPLAY
    // The session of this process's environment.
    static IdleSession current();
    bool operator==(const IdleSession&) const = default;
};

// One way of learning the idle time; nothing when it does not answer here.
struct IdleSource {
    QString name;
    std::function<std::optional<IdleState>()> read;
};

// The system's monotonic clock (CLOCK_MONOTONIC) in microseconds: it does not
// step with the wall clock and, like the X server's idle time, stands still
// while the computer sleeps.
quint64 monotonicMicroseconds();

// An idle time in milliseconds, as the X server and the screen-saver service
// count it.
IdleState idleForMilliseconds(quint64 ms);
// logind's idle hint and the time it last changed, both on the monotonic
// clock (microseconds). Nothing where no one keeps the hint: a graphical
// session whose desktop never set it reads "not idle" for ever.
std::optional<IdleState> idleFromLogindHint(bool hint, quint64 sinceMonotonicUsec, quint64 nowMonotonicUsec);

// The first source that answers decides; unknown when none does.
IdleState firstIdleAnswer(const QList<IdleSource>& sources);

// The X server's screen-saver extension: milliseconds since the last input
// on the session's display. Nothing for a Wayland session (its X server sees
// only the input of X programs), without a display or without the extension.
std::optional<quint64> xIdleMilliseconds(const IdleSession& session);
// A desktop's service on the session bus that tells the idle time in
// milliseconds.
struct IdleTimeService {
    QString service;
    QString path;
    QString interface;
    QString method;
};
// The desktops' idle-time services, tried in order: the freedesktop screen
// saver's GetSessionIdleTime (KDE and others), GNOME's idle monitor.
const QList<IdleTimeService>& idleTimeServices();
// One service's answer, never starting the service.
std::optional<quint64> serviceIdleMilliseconds(const QDBusConnection& bus, const IdleTimeService& service,
                                               int timeoutMs);
// The idle hint of the user's display session (or of all the user's
// sessions) from logind on the system bus, measured on `monotonicUsec`.
std::optional<IdleState> logindIdle(const QDBusConnection& bus, int timeoutMs,
                                    const std::function<quint64()>& monotonicUsec = monotonicMicroseconds);

// The desktops' sources, in the order they are asked: the X server on each
// of the sessions' displays, the idle-time services, logind.
QList<IdleSource> desktopIdleSources(const QList<IdleSession>& sessions);

// The user's idle time.
class IdleTime {
public:
    virtual ~IdleTime() = default;
    virtual IdleState read() = 0;

    // The sources of this process's session.
    static std::shared_ptr<IdleTime> createDefault();
};

class DesktopIdleTime : public IdleTime {
public:
    explicit DesktopIdleTime(QList<IdleSource> sources) : sources_(std::move(sources)) {}
    IdleState read() override { return firstIdleAnswer(sources_); }

private:
    QList<IdleSource> sources_;
};

class FakeIdleTime : public IdleTime {
public:
    IdleState read() override {
        ++calls;
        return answer;
    }
    IdleState answer;
    int calls = 0;
};

}  // namespace tiko
