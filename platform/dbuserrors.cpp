/*
 * Maps a D-Bus error name onto the coarse DBusFailure kinds that callers act on. It tries an exact
 * name in a fixed table first, then two name prefixes, and otherwise returns Refused. The two
 * dbusFailure overloads build the whole failure from a reply message or a QDBusError, keeping the
 * raw name and the service's message beside the kind.
 */
#include "dbuserrors.h"

#include <QHash>

namespace tiko {

DBusFailure::Kind dbusFailureKind(const QString& errorName) {
    // Built once, on the first call, and shared by all later calls.
    static const QHash<QString, DBusFailure::Kind> names = {
        {QStringLiteral("org.freedesktop.DBus.Error.NoReply"), DBusFailure::NoAnswer},
        {QStringLiteral("org.freedesktop.DBus.Error.Timeout"), DBusFailure::NoAnswer},
        {QStringLiteral("org.freedesktop.DBus.Error.TimedOut"), DBusFailure::NoAnswer},
        {QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"), DBusFailure::NoService},
        {QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"), DBusFailure::NoService},
        {QStringLiteral("org.freedesktop.DBus.Error.NoServer"), DBusFailure::NoService},
        {QStringLiteral("org.freedesktop.DBus.Error.NoNetwork"), DBusFailure::NoService},
        {QStringLiteral("org.freedesktop.DBus.Error.AddressInUse"), DBusFailure::NoService},
        {QStringLiteral("org.freedesktop.DBus.Error.BadAddress"), DBusFailure::NoService},
        {QStringLiteral("org.freedesktop.DBus.Error.Disconnected"), DBusFailure::LostBus},
        {QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"), DBusFailure::NotThere},
        {QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), DBusFailure::NotThere},
        {QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"), DBusFailure::NotUnderstood},
        {QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), DBusFailure::NotUnderstood},
        {QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), DBusFailure::Denied},
        {QStringLiteral("org.freedesktop.UDisks2.Error.DeviceBusy"), DBusFailure::Busy},
        {QStringLiteral("org.freedesktop.UDisks2.Error.NotMounted"), DBusFailure::NotMounted},
    };
    // A non-error reply carries an empty name, so it lands here as NoAnswer rather than Refused.
    if (errorName.isEmpty()) return DBusFailure::NoAnswer;
    const auto it = names.constFind(errorName);
    // Exact names are checked before the prefixes, so every listed name keeps its table kind.
    if (it != names.constEnd()) return *it;
    // A service the bus could not start is not there to answer.
    if (errorName.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn."))) return DBusFailure::NoService;
    // NotAuthorized, NotAuthorizedCanObtain, NotAuthorizedDismissed.
    if (errorName.startsWith(QLatin1String("org.freedesktop.UDisks2.Error.NotAuthorized"))) return DBusFailure::Denied;
    // Example: org.freedesktop.UDisks2.Error.Failed matches no entry and neither prefix, so it
    // ends here as Refused.
    return DBusFailure::Refused;
}

// The name is read twice, once to classify it and once to keep it verbatim in the result.
DBusFailure dbusFailure(const QDBusMessage& reply) {
    return {dbusFailureKind(reply.errorName()), reply.errorName(), reply.errorMessage()};
}

DBusFailure dbusFailure(const QDBusError& error) {
    return {dbusFailureKind(error.name()), error.name(), error.message()};
}

}  // namespace tiko
