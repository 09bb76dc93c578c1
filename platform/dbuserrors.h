#pragma once
#include <QDBusError>
#include <QDBusMessage>
#include <QString>

namespace tiko {

// What a D-Bus error answer means to the one who asked, told by the error's
// name. The service's own words stay apart in `reason`, for the messages that
// quote them.
struct DBusFailure {
    enum Kind {
        NoAnswer,       // none came in time, or none at all: slow is not no
        NoService,      // nobody owns the name, or it could not be started
        LostBus,        // our own connection to the bus is gone
        NotThere,       // the service has no such object or method (any more)
        NotUnderstood,  // the service takes no such interface or arguments
        Denied,         // the caller may not
        Busy,           // the device is in use
        NotMounted,     // the filesystem is not mounted
        Refused,        // any other error: the service's own no
    };
    Kind kind = NoAnswer;
    QString name;
    QString reason;

    // Nobody there to ask: neither the service nor the bus.
    bool unreachable() const { return kind == NoService || kind == LostBus; }
};

DBusFailure::Kind dbusFailureKind(const QString& errorName);
// An answer that is no error reads as NoAnswer: call this on error answers.
DBusFailure dbusFailure(const QDBusMessage& reply);
DBusFailure dbusFailure(const QDBusError& error);

}  // namespace tiko
