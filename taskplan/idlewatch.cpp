#include "idlewatch.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>

#include <unistd.h>

#include "scheduler_systemd.h"

namespace tiko {

bool IdleWatch::due(const IdleState& s, const QDateTime& now) {
    if (!s.known || !s.idle || !s.since.isValid()) return false;
    if (s.since.secsTo(now) < kIdleSeconds) return false;
    if (s.since == firedFor_) return false;  // this idle period had its run
    firedFor_ = s.since;
    return true;
}

QStringList idleTaskUnits(const QString& folder) {
    QStringList out;
    const QDir dir(folder);
    for (const QString& f : dir.entryList({QStringLiteral("qorplan-*.service")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(f));
        if (file.size() > (1 << 20) || !file.open(QIODevice::ReadOnly)) continue;
        const auto data = SystemdTaskScheduler::readPlannerService(QString::fromUtf8(file.readAll()));
        if (!data || (data->flags & taskflag::Disabled)) continue;
        for (const TaskTrigger& t : data->triggers)
            if (t.calendar.isEmpty() && t.effectiveType() == TriggerIdle) {
                out << f;
                break;
            }
    }
    return out;
}

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");

QVariant property(const QString& path, const QString& iface, const QString& name) {
    QDBusInterface props(kService, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                         QDBusConnection::systemBus());
    props.setTimeout(5000);
    QDBusReply<QDBusVariant> r = props.call(QStringLiteral("Get"), iface, name);
    return r.isValid() ? r.value().variant() : QVariant();
}

IdleState stateAt(const QString& path, const QString& iface) {
    IdleState s;
    const QVariant hint = property(path, iface, QStringLiteral("IdleHint"));
    const QVariant since = property(path, iface, QStringLiteral("IdleSinceHint"));
    if (!hint.isValid() || !since.isValid()) return s;
    s.known = true;
    s.idle = hint.toBool();
    const qulonglong usec = since.toULongLong();
    if (usec > 0) s.since = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(usec / 1000));
    return s;
}

}  // namespace

IdleState readLogindIdle() {
    QDBusInterface manager(kService, QStringLiteral("/org/freedesktop/login1"),
                           QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
    manager.setTimeout(5000);
    QDBusReply<QDBusObjectPath> user = manager.call(QStringLiteral("GetUser"), static_cast<uint>(getuid()));
    if (user.isValid()) {
        const QVariant display =
            property(user.value().path(), QStringLiteral("org.freedesktop.login1.User"), QStringLiteral("Display"));
        if (display.canConvert<QDBusArgument>()) {
            QString id;
            QDBusObjectPath session;
            const QDBusArgument arg = display.value<QDBusArgument>();
            arg.beginStructure();
            arg >> id >> session;
            arg.endStructure();
            if (!id.isEmpty() && session.path() != QLatin1String("/")) {
                const IdleState s = stateAt(session.path(), QStringLiteral("org.freedesktop.login1.Session"));
                if (s.known) return s;
            }
        }
    }
    return stateAt(QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"));
}

}  // namespace tiko
