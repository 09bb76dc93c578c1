// The one list of D-Bus error names and what each means to the one who asked.
#include <gtest/gtest.h>

#include "dbuserrors.h"

using namespace tiko;

// Every error name must map to exactly its kind. Streaming c.name into the failure message shows
// which row failed.
TEST(DBusErrors, EachNameHasItsMeaning) {
    struct Case {
        const char* name;
        DBusFailure::Kind kind;
    } cases[] = {
        {"", DBusFailure::NoAnswer},
        {"org.freedesktop.DBus.Error.NoReply", DBusFailure::NoAnswer},
        {"org.freedesktop.DBus.Error.Timeout", DBusFailure::NoAnswer},
        {"org.freedesktop.DBus.Error.TimedOut", DBusFailure::NoAnswer},
        {"org.freedesktop.DBus.Error.ServiceUnknown", DBusFailure::NoService},
        {"org.freedesktop.DBus.Error.NameHasNoOwner", DBusFailure::NoService},
        {"org.freedesktop.DBus.Error.NoServer", DBusFailure::NoService},
        {"org.freedesktop.DBus.Error.BadAddress", DBusFailure::NoService},
        {"org.freedesktop.DBus.Error.Spawn.ExecFailed", DBusFailure::NoService},
        {"org.freedesktop.DBus.Error.Spawn.ChildExited", DBusFailure::NoService},
        {"org.freedesktop.DBus.Error.Disconnected", DBusFailure::LostBus},
        {"org.freedesktop.DBus.Error.UnknownObject", DBusFailure::NotThere},
        {"org.freedesktop.DBus.Error.UnknownMethod", DBusFailure::NotThere},
        {"org.freedesktop.DBus.Error.UnknownInterface", DBusFailure::NotUnderstood},
        {"org.freedesktop.DBus.Error.InvalidArgs", DBusFailure::NotUnderstood},
        {"org.freedesktop.DBus.Error.AccessDenied", DBusFailure::Denied},
        {"org.freedesktop.UDisks2.Error.NotAuthorized", DBusFailure::Denied},
        {"org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain", DBusFailure::Denied},
        {"org.freedesktop.UDisks2.Error.DeviceBusy", DBusFailure::Busy},
        {"org.freedesktop.UDisks2.Error.NotMounted", DBusFailure::NotMounted},
        {"org.freedesktop.UDisks2.Error.Failed", DBusFailure::Refused},
        {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired", DBusFailure::Refused},
        {"org.freedesktop.DBus.Error.Failed", DBusFailure::Refused},
        // Only whole names count: a look-alike is a refusal like any other.
        {"org.freedesktop.DBus.Error.NoReplyAtAll", DBusFailure::Refused},
        {"org.freedesktop.DBus.Error.SpawnLike", DBusFailure::Refused},
        {"org.example.Error.Timeout", DBusFailure::Refused},
    };
    // The names are plain ASCII, so fromLatin1 reads them as written.
    for (const Case& c : cases) EXPECT_EQ(dbusFailureKind(QString::fromLatin1(c.name)), c.kind) << c.name;
}

// The kind comes from the error name alone. The message, blank lines included, must reach reason
// unchanged.
TEST(DBusErrors, TheReasonStaysApartAndWhole) {
    const QString why = QStringLiteral("Nicht jetzt.\n\nEin Programm speichert noch.");
    const DBusFailure f =
        dbusFailure(QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), why));
    EXPECT_EQ(f.kind, DBusFailure::Denied);
    EXPECT_EQ(f.name, QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    EXPECT_EQ(f.reason, why);
    // A denial means the service answered, so it is not unreachable. The lost bus below is.
    EXPECT_FALSE(f.unreachable());

    // dbusFailure also takes a QDBusError directly. Its Disconnected type maps to LostBus, as the
    // error name does in the table.
    const DBusFailure lost = dbusFailure(QDBusError(QDBusError::Disconnected, QStringLiteral("weg")));
    EXPECT_EQ(lost.kind, DBusFailure::LostBus);
    EXPECT_EQ(lost.reason, QStringLiteral("weg"));
    EXPECT_TRUE(lost.unreachable());
}
