/*
 * Carries out each PowerAction through systemd-logind on the bus given to the constructor. Log off
 * and lock are methods on the caller's own session object, which ownSession finds. The other four
 * actions are Manager methods, and a normal request first checks for blocking inhibitors. Every
 * bus call goes through call(), whose Reply holds either the answer message or a DBusFailure.
 * callFailure and failure turn such a failure into a PowerResult with a German message. During a
 * lookup, a timeout or an unreachable service stops at once, while any other refusal lets the next
 * way of finding the session be tried.
 */
#include "power.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStringList>

#include <unistd.h>

#include "dbuserrors.h"

namespace tiko {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kUser = QStringLiteral("org.freedesktop.login1.User");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// LogOff and Lock fall to the empty default; request sends them to sessionRequest, so
// managerRequest only gets the four actions named here.
QString managerMethod(PowerAction action) {
    switch (action) {
        case PowerAction::PowerOff: return QStringLiteral("PowerOff");
        case PowerAction::Reboot: return QStringLiteral("Reboot");
        case PowerAction::Suspend: return QStringLiteral("Suspend");
        case PowerAction::Hibernate: return QStringLiteral("Hibernate");
        default: return {};
    }
}

// The inhibitor kind that holds an action up.
QString inhibitorKind(PowerAction action) {
    // Suspend and Hibernate are held up by "sleep" inhibitors; PowerOff and Reboot fall under
    // "shutdown".
    return action == PowerAction::Suspend || action == PowerAction::Hibernate ? QStringLiteral("sleep")
                                                                              : QStringLiteral("shutdown");
}

PowerResult failure(PowerAction action, PowerResult::Kind kind, const QString& reason) {
    // For PowerOff with reason R, the message is "Herunterfahren ist nicht möglich.\n\nR", and R
    // is also kept alone in `reason`.
    return {kind, QStringLiteral("%1 ist nicht möglich.\n\n%2").arg(powerActionName(action), reason), reason};
}

PowerResult callFailure(PowerAction action, const DBusFailure& f) {
    // A missing answer is tested first so that it reports TimedOut. A failure that is neither a
    // timeout nor unreachable counts as a refusal and quotes the bus's reason text.
    if (f.kind == DBusFailure::NoAnswer)
        return failure(action, PowerResult::TimedOut,
                       QStringLiteral("Die Sitzungsverwaltung des Systems (systemd-logind) antwortet nicht."));
    if (f.unreachable())
        return failure(action, PowerResult::NoService,
                       QStringLiteral("Die Sitzungsverwaltung des Systems (systemd-logind) ist nicht erreichbar."));
    return failure(action, PowerResult::Refused,
                   QStringLiteral("Das System hat die Anfrage abgelehnt: %1").arg(f.reason));
}

}  // namespace

QString powerActionName(PowerAction action) {
    switch (action) {
        case PowerAction::LogOff: return QStringLiteral("Abmelden");
        case PowerAction::PowerOff: return QStringLiteral("Herunterfahren");
        case PowerAction::Reboot: return QStringLiteral("Neustarten");
        case PowerAction::Suspend: return QStringLiteral("Standby");
        case PowerAction::Hibernate: return QStringLiteral("Ruhezustand");
        case PowerAction::Lock: return QStringLiteral("Sperren");
    }
    return {};
}


// `message` holds the answer only when `ok`, and `failure` is filled only when not; both helpers
// are false for a successful reply.
struct LogindPower::Reply {
    bool ok = false;
    QDBusMessage message;
    DBusFailure failure;

    bool unreachable() const { return !ok && failure.unreachable(); }
    bool timedOut() const { return !ok && failure.kind == DBusFailure::NoAnswer; }
};

LogindPower::LogindPower(QDBusConnection bus, int timeoutMs, int interactiveTimeoutMs)
    : bus_(std::move(bus)), timeoutMs_(timeoutMs), interactiveTimeoutMs_(interactiveTimeoutMs) {}

LogindPower::Reply LogindPower::call(const QString& path, const QString& interface, const QString& method,
                                     const QList<QVariant>& args, bool interactive) {
    Reply r;
    // No call is made on a dropped connection. The failure is built by hand with the standard
    // Disconnected error name, so callers handle it like any other failure.
    if (!bus_.isConnected()) {
        r.failure = {DBusFailure::LostBus, QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
                     bus_.lastError().message()};
        return r;
    }
    QDBusMessage m = QDBusMessage::createMethodCall(kService, path, interface, method);
    m.setArguments(args);
    // Only an interactive call lets logind prompt for authorisation, and it waits the long timeout
    // because the answer comes only after the prompt closes.
    m.setInteractiveAuthorizationAllowed(interactive);
    r.message = bus_.call(m, QDBus::Block, interactive ? interactiveTimeoutMs_ : timeoutMs_);
    r.ok = r.message.type() == QDBusMessage::ReplyMessage;
    if (!r.ok) r.failure = dbusFailure(r.message);
    return r;
}

PowerResult LogindPower::request(PowerAction action, bool force) {
    switch (action) {
        case PowerAction::LogOff: return sessionRequest(QStringLiteral("Terminate"));
        case PowerAction::Lock: return sessionRequest(QStringLiteral("Lock"));
        default: return managerRequest(action, force);
    }
}

QString LogindPower::ownSession(PowerAction action, PowerResult* problem) {
    auto fail = [&](const Reply& r) {
        *problem = callFailure(action, r.failure);
        return QString();
    };

    // The one this process runs in, else the one the environment names, else
    // the user's graphical session (a program started by a user timer runs
    // outside any session).
    QString session;
    // A refusal such as "no session for this PID" leaves `session` empty and falls through to the
    // next way, but a timeout or missing service ends the search.
    Reply r = call(kManagerPath, kManager, QStringLiteral("GetSessionByPID"), {QVariant::fromValue(uint(getpid()))});
    if (r.ok) {
        session = r.message.arguments().value(0).value<QDBusObjectPath>().path();
    } else if (r.timedOut() || r.unreachable()) {
        return fail(r);
    }
    const QString envSession = qEnvironmentVariable("XDG_SESSION_ID");
    // The environment's session id is asked about only when the process's own session was not
    // found.
    if (session.isEmpty() && !envSession.isEmpty()) {
        r = call(kManagerPath, kManager, QStringLiteral("GetSession"), {envSession});
        if (r.ok)
            session = r.message.arguments().value(0).value<QDBusObjectPath>().path();
        else if (r.timedOut() || r.unreachable())
            return fail(r);
    }
    if (session.isEmpty()) {
        r = call(kManagerPath, kManager, QStringLiteral("GetUser"), {QVariant::fromValue(uint(getuid()))});
        if (!r.ok && (r.timedOut() || r.unreachable())) return fail(r);
        if (r.ok) {
            const QString user = r.message.arguments().value(0).value<QDBusObjectPath>().path();
            // Display is a (session id, object path) structure. An empty id or the root path "/"
            // means the user has no graphical session, so `session` stays empty.
            Reply d = call(user, kProperties, QStringLiteral("Get"), {kUser, QStringLiteral("Display")});
            if (!d.ok && (d.timedOut() || d.unreachable())) return fail(d);
            if (d.ok) {
                const QVariant v = d.message.arguments().value(0).value<QDBusVariant>().variant();
                const QDBusArgument arg = v.value<QDBusArgument>();
                QString id;
                QDBusObjectPath path;
                arg.beginStructure();
                arg >> id >> path;
                arg.endStructure();
                if (!id.isEmpty() && path.path() != QLatin1String("/")) session = path.path();
            }
        }
    }
    // This is the only place a not-found session sets *problem without a bus failure. Callers test
    // the empty result, not *problem.
    if (session.isEmpty())
        *problem = failure(action, PowerResult::Refused,
                           QStringLiteral("Die eigene Sitzung wurde bei der Sitzungsverwaltung nicht gefunden."));
    return session;
}

PowerResult LogindPower::sessionRequest(const QString& method) {
    // The method name picks the action used in failure messages: "Lock" gives Lock, anything else
    // LogOff.
    const PowerAction action = method == QLatin1String("Lock") ? PowerAction::Lock : PowerAction::LogOff;
    PowerResult failed;
    const QString session = ownSession(action, &failed);
    if (session.isEmpty()) return failed;
    const Reply r = call(session, kSession, method, {});
    if (!r.ok) return callFailure(action, r.failure);
    return {};
}

// Any failure gives false: no session found, a refused or timed-out Get, or a missing property.
// The problem ownSession reports is dropped.
bool LogindPower::sessionLocked() {
    PowerResult failed;
    const QString session = ownSession(PowerAction::Lock, &failed);
    if (session.isEmpty()) return false;
    const Reply r = call(session, kProperties, QStringLiteral("Get"), {kSession, QStringLiteral("LockedHint")});
    return r.ok && r.message.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

PowerResult LogindPower::managerRequest(PowerAction action, bool force) {
    auto fail = [&](const Reply& r) { return callFailure(action, r.failure); };

    if (!force) {
        // logind lets a user override the blocking inhibitors of their own
        // applications without asking; the normal request respects them.
        Reply r = call(kManagerPath, kManager, QStringLiteral("ListInhibitors"), {});
        // A ListInhibitors refusal that is neither a timeout nor unreachable skips the check, and
        // the action is still requested.
        if (!r.ok && (r.timedOut() || r.unreachable())) return fail(r);
        if (r.ok) {
            const QDBusArgument arg = r.message.arguments().value(0).value<QDBusArgument>();
            QStringList holders;
            arg.beginArray();
            while (!arg.atEnd()) {
                QString what, who, why, mode;
                uint uid = 0, pid = 0;
                arg.beginStructure();
                arg >> what >> who >> why >> mode >> uid >> pid;
                arg.endStructure();
                // Only "block" inhibitors count, and `what` is a colon list. For Suspend,
                // what="sleep:idle" with who="Player" and why="Playing" adds "Player (Playing)"; a
                // "delay" entry or a "shutdown"-only entry adds nothing.
                if (mode == QLatin1String("block") && what.split(u':').contains(inhibitorKind(action)))
                    holders << (why.isEmpty() ? who : QStringLiteral("%1 (%2)").arg(who, why));
            }
            arg.endArray();
            if (!holders.isEmpty())
                return failure(action, PowerResult::Inhibited,
                               QStringLiteral("Folgende Programme verhindern es zurzeit:\n%1")
                                   .arg(holders.join(u'\n')));
        }
    }

    // The argument is logind's "interactive": only the forced request lets
    // the system ask for the authorisation to override other holders. logind
    // answers such a call only once the password prompt is closed.
    const Reply r =
        call(kManagerPath, kManager, managerMethod(action), {QVariant(force)}, force);
    // A failure of the action itself, including denied authorisation or a closed prompt, is
    // reported through callFailure like any other bus failure.
    if (!r.ok) return fail(r);
    return {};
}

}  // namespace tiko
