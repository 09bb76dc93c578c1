#pragma once
#include <QDBusConnection>
#include <QList>
#include <QString>
#include <memory>

namespace tiko {

// What the session and power programs ask of the system.
enum class PowerAction { LogOff, PowerOff, Reboot, Suspend, Hibernate, Lock };

// The outcome of one request. `message` is a German sentence for the user
// when the request did not go through; `reason` is its part that says why.
struct PowerResult {
    enum Kind { Done, NoService, Refused, Inhibited, TimedOut };
    Kind kind = Done;
    QString message;
    QString reason;
    bool ok() const { return kind == Done; }
};

// Logging off, locking, shutting down, restarting and sleeping.
// A forced request overrides the applications that hold the action up, where
// the system allows it; a normal one leaves them their say.
class Power {
public:
    virtual ~Power() = default;
    virtual PowerResult request(PowerAction action, bool force) = 0;

    static std::shared_ptr<Power> createDefault();
};

// systemd-logind over the system bus. Only the bus the environment names is
// used (DBUS_SYSTEM_BUS_ADDRESS, else the standard one); every call gives up
// after timeoutMs, except a forced request, which may make logind ask for a
// password and so waits up to interactiveTimeoutMs for its answer.
class LogindPower : public Power {
public:
    explicit LogindPower(QDBusConnection bus = QDBusConnection::systemBus(), int timeoutMs = 4000,
                         int interactiveTimeoutMs = 5 * 60 * 1000);
    PowerResult request(PowerAction action, bool force) override;

    // Whether logind marks the caller's session as locked (its LockedHint);
    // false where that cannot be told.
    bool sessionLocked();

private:
    struct Reply;
    Reply call(const QString& path, const QString& interface, const QString& method, const QList<QVariant>& args,
               bool interactive = false);
    // The caller's session; empty with *problem set where none was found.
    QString ownSession(PowerAction action, PowerResult* problem);
    PowerResult sessionRequest(const QString& method);
    PowerResult managerRequest(PowerAction action, bool force);

    QDBusConnection bus_;
    int timeoutMs_;
    int interactiveTimeoutMs_;
};

// Records the requests; answers with `result`.
class FakePower : public Power {
public:
    struct Request {
        PowerAction action;
        bool force;
    };
    PowerResult request(PowerAction action, bool force) override {
        requests.append({action, force});
        return result;
    }
    QList<Request> requests;
    PowerResult result;
};

// The German name of an action as the suite words it ("Herunterfahren", ...).
QString powerActionName(PowerAction action);

}  // namespace tiko
