#include "desktoppower.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include "dbuserrors.h"

namespace tiko {

namespace {

const QString kSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

QVariant u32(uint v) { return QVariant::fromValue(v); }

// Nobody there to take the request: no service, or none that knows it.
bool isAbsent(const DBusFailure& f) {
    return f.unreachable() || f.kind == DBusFailure::NotThere || f.kind == DBusFailure::NotUnderstood;
}

}  // namespace

const SessionManager::Call& SessionManager::callFor(PowerAction action) const {
    static const Call none;
    switch (action) {
        case PowerAction::LogOff: return logOff;
        case PowerAction::PowerOff: return powerOff;
        case PowerAction::Reboot: return reboot;
        default: return none;
    }
}

const QList<SessionManager>& sessionManagers() {
    // GNOME's Logout mode 1 skips its confirmation but keeps the inhibitors;
    // its Shutdown and Reboot answer only once the session has ended. MATE has
    // no Reboot here, so a restart there goes to logind. KDE's modes are
    // KWorkSpace's: no confirmation, type none/halt/reboot, default mode.
    // LXQt's calls never answer.
    static const QList<SessionManager> table = {
        {QStringLiteral("GNOME, Cinnamon, MATE, Budgie"), QStringLiteral("org.gnome.SessionManager"),
         QStringLiteral("/org/gnome/SessionManager"), QStringLiteral("org.gnome.SessionManager"),
         {QStringLiteral("Logout"), {u32(1)}}, {QStringLiteral("Shutdown"), {}}, {QStringLiteral("Reboot"), {}}, true},
        {QStringLiteral("KDE Plasma"), QStringLiteral("org.kde.Shutdown"), QStringLiteral("/Shutdown"),
         QStringLiteral("org.kde.Shutdown"), {QStringLiteral("logout"), {}}, {QStringLiteral("logoutAndShutdown"), {}},
         {QStringLiteral("logoutAndReboot"), {}}, true},
        {QStringLiteral("KDE Plasma (ksmserver)"), QStringLiteral("org.kde.ksmserver"), QStringLiteral("/KSMServer"),
         QStringLiteral("org.kde.KSMServerInterface"), {QStringLiteral("logout"), {0, 0, -1}},
         {QStringLiteral("logout"), {0, 2, -1}}, {QStringLiteral("logout"), {0, 1, -1}}, true},
        {QStringLiteral("Xfce"), QStringLiteral("org.xfce.SessionManager"), QStringLiteral("/org/xfce/SessionManager"),
         QStringLiteral("org.xfce.Session.Manager"), {QStringLiteral("Logout"), {false, true}},
         {QStringLiteral("Shutdown"), {true}}, {QStringLiteral("Restart"), {true}}, true},
        {QStringLiteral("LXQt"), QStringLiteral("org.lxqt.session"), QStringLiteral("/LXQtSession"),
         QStringLiteral("org.lxqt.session"), {QStringLiteral("logout"), {}}, {QStringLiteral("powerOff"), {}},
         {QStringLiteral("reboot"), {}}, false},
    };
    return table;
}

DesktopPower::DesktopPower(QDBusConnection sessionBus, std::shared_ptr<LogindPower> logind, Options options)
    : bus_(std::move(sessionBus)), logind_(std::move(logind)), options_(std::move(options)) {
    if (!options_.saverState) options_.saverState = std::make_shared<DesktopScreenSaverState>(bus_);
}

DesktopPower::DesktopPower(QDBusConnection sessionBus, std::shared_ptr<LogindPower> logind)
    : DesktopPower(std::move(sessionBus), std::move(logind), Options()) {}

std::shared_ptr<Power> Power::createDefault() {
    return std::make_shared<DesktopPower>(QDBusConnection::sessionBus(), std::make_shared<LogindPower>());
}

PowerResult DesktopPower::request(PowerAction action, bool force) {
    const bool sessionEnd =
        action == PowerAction::LogOff || action == PowerAction::PowerOff || action == PowerAction::Reboot;
    if (!force && sessionEnd) {
        for (const SessionManager& m : options_.managers) {
            const SessionManager::Call& call = m.callFor(action);
            if (call.method.isEmpty()) continue;
            QString why;
            const Answer a = ask(m, call, &why);
            if (a == Answer::Accepted) return {};
            // Its "no" is final: it refuses while it is already ending the
            // session (its own dialog may be open) or where log-out is locked
            // down, and logind would end the session without asking anyone.
            if (a == Answer::Refused) {
                const QString reason =
                    QStringLiteral("Die Sitzungsverwaltung der Arbeitsumgebung (%1) hat die Anfrage abgelehnt%2")
                        .arg(m.desktop, why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why);
                return {PowerResult::Refused,
                        QStringLiteral("%1 ist nicht möglich.\n\n%2").arg(powerActionName(action), reason), reason};
            }
        }
    }
    if (action == PowerAction::Lock) return lock();
    return logind_->request(action, force);
}

bool DesktopPower::ping(const SessionManager& manager) {
    QDBusMessage m = QDBusMessage::createMethodCall(manager.service, manager.path,
                                                    QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    m.setAutoStartService(false);
    const QDBusMessage reply = bus_.call(m, QDBus::Block, options_.timeoutMs);
    // Any answer, even one that knows no Ping, shows it is alive.
    if (reply.type() == QDBusMessage::ReplyMessage) return true;
    if (reply.type() != QDBusMessage::ErrorMessage) return false;
    const DBusFailure f = dbusFailure(reply);
    return f.kind != DBusFailure::NoAnswer && !f.unreachable();
}

DesktopPower::Answer DesktopPower::ask(const SessionManager& manager, const SessionManager::Call& call,
                                       QString* refusal) {
    if (!bus_.isConnected() || !bus_.interface()) return Answer::Absent;
    const QDBusReply<bool> owned = bus_.interface()->isServiceRegistered(manager.service);
    if (!owned.isValid() || !owned.value()) return Answer::Absent;
    // A session manager that hangs is given up on.
    if (!ping(manager)) return Answer::Absent;

    QDBusMessage m = QDBusMessage::createMethodCall(manager.service, manager.path, manager.interface, call.method);
    m.setArguments(call.args);
    m.setAutoStartService(false);
    if (!manager.replies) {
        bus_.send(m);
        // Messages arrive in order: once the ping is answered, the request is in.
        ping(manager);
        return Answer::Accepted;
    }
    const QDBusMessage reply = bus_.call(m, QDBus::Block, options_.answerMs);
    if (reply.type() == QDBusMessage::ReplyMessage) return Answer::Accepted;
    const DBusFailure f = dbusFailure(reply);
    // Alive and still busy: it is ending the session and letting programs have
    // their say, which takes longer than this wait.
    if (f.kind == DBusFailure::NoAnswer) return Answer::Accepted;
    if (isAbsent(f)) return Answer::Absent;
    *refusal = f.reason;
    return Answer::Refused;
}

bool DesktopPower::locked() {
    return logind_->sessionLocked() || options_.saverState->status() == SaverStatus::Locked;
}

bool DesktopPower::confirmLocked() {
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (locked()) return true;
        if (t.elapsed() >= options_.confirmMs) return false;
        QThread::msleep(100);
    }
}

PowerResult DesktopPower::lock() {
    QStringList reasons;
    // logind only passes the request on; a locker may or may not listen. An
    // active screen saver is no lock: only a locked session or saver counts.
    const PowerResult asked = logind_->request(PowerAction::Lock, false);
    if (asked.ok()) {
        if (confirmLocked()) return {};
        if (options_.saverState->status() == SaverStatus::Blanked)
            reasons << QStringLiteral("Der Bildschirmschoner hat den Bildschirm nur abgedunkelt, nicht gesperrt.");
        else
            reasons << QStringLiteral("Keine Bildschirmsperre hat auf die Sperranfrage des Systems reagiert.");
    } else {
        reasons << asked.reason;
    }

    if (bus_.isConnected()) {
        QDBusMessage m = QDBusMessage::createMethodCall(kSaver, kSaverPath, kSaver, QStringLiteral("Lock"));
        m.setAutoStartService(false);
        const QDBusMessage reply = bus_.call(m, QDBus::Block, options_.timeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage) return {};
        const DBusFailure f = dbusFailure(reply);
        if (f.kind == DBusFailure::NoAnswer) {
            if (confirmLocked()) return {};
            reasons << QStringLiteral("Der Bildschirmschoner-Dienst antwortet nicht.");
        } else if (f.unreachable()) {
            reasons << QStringLiteral("Der Bildschirmschoner-Dienst ist nicht erreichbar.");
        } else if (isAbsent(f)) {
            // There, but without a lock of its own (xscreensaver's helper).
            reasons << QStringLiteral("Der Bildschirmschoner-Dienst kann den Bildschirm nicht sperren.");
        } else {
            reasons << QStringLiteral("Der Bildschirmschoner-Dienst hat die Anfrage abgelehnt.");
        }
    } else {
        reasons << QStringLiteral("Der Sitzungsbus (D-Bus) ist nicht erreichbar.");
    }

    if (!options_.lockCommand.isEmpty()) {
        const QString shown = options_.lockCommand.join(u' ');
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(options_.lockCommand.first(), options_.lockCommand.mid(1));
        if (!p.waitForStarted(options_.timeoutMs)) {
            reasons << QStringLiteral("„%1“ ist nicht vorhanden.").arg(shown);
        } else if (!p.waitForFinished(options_.timeoutMs)) {
            p.kill();
            p.waitForFinished(1000);
            reasons << QStringLiteral("„%1“ antwortet nicht.").arg(shown);
        } else if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
            return {};
        } else if (locked()) {
            // Some answer "already locked" with a failure.
            return {};
        } else {
            reasons << QStringLiteral("„%1“ ist fehlgeschlagen.").arg(shown);
        }
    }
    const QString reason = reasons.join(u'\n');
    return {PowerResult::Refused, QStringLiteral("Der Computer konnte nicht gesperrt werden.\n\n%1").arg(reason), reason};
}

}  // namespace tiko
