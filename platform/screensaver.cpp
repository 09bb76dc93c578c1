/*
 * Starts the desktop's screen saver by trying three ways in turn and stopping at the first that
 * works: the SetActive call on the session bus, the configured fallback command, and the X
 * server's own saver forced on through Xlib. Each failed way leaves a German reason. Only when all
 * three fail are the reasons joined under one heading, with the command's reason left out when no
 * command is configured. An empty return means the saver was started.
 */
#include "screensaver.h"

#include <QDBusMessage>
#include <QProcess>

#include "dbuserrors.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace tiko {

std::shared_ptr<ScreenSaver> ScreenSaver::createDefault() { return std::make_shared<DesktopScreenSaver>(); }

DesktopScreenSaver::DesktopScreenSaver(QDBusConnection bus, int timeoutMs, QStringList fallback, QByteArray x11Display)
    : bus_(std::move(bus)), timeoutMs_(timeoutMs), fallback_(std::move(fallback)), x11Display_(std::move(x11Display)) {}

QString DesktopScreenSaver::activateX11(const QByteArray& display) {
    // An empty display name passes null, so Xlib picks the display from the DISPLAY environment
    // variable.
    Display* dpy = XOpenDisplay(display.isEmpty() ? nullptr : display.constData());
    if (!dpy) return QStringLiteral("Keine X-Anzeige ist erreichbar (DISPLAY).");
    XForceScreenSaver(dpy, ScreenSaverActive);
    // The sync makes the server carry out the activation before its state is queried below.
    XSync(dpy, False);
    // Where the server tells its screen saver's state, it must say "on".
    QString problem;
    int eventBase = 0, errorBase = 0;
    // Without the screensaver extension the state cannot be checked, so the forced activation
    // counts as success and problem stays empty.
    if (XScreenSaverQueryExtension(dpy, &eventBase, &errorBase)) {
        XScreenSaverInfo* info = XScreenSaverAllocInfo();
        if (info && XScreenSaverQueryInfo(dpy, DefaultRootWindow(dpy), info) && info->state != ScreenSaverOn)
            problem = QStringLiteral("Die X-Anzeige hat ihren Bildschirmschoner nicht eingeschaltet.");
        if (info) XFree(info);
    }
    XCloseDisplay(dpy);
    return problem;
}

QString DesktopScreenSaver::activate() {
    QString serviceProblem;
    if (!bus_.isConnected()) {
        serviceProblem = QStringLiteral("Der Sitzungsbus (D-Bus) ist nicht erreichbar.");
    } else {
        QDBusMessage m = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("SetActive"));
        m.setArguments({true});
        const QDBusMessage reply = bus_.call(m, QDBus::Block, timeoutMs_);
        if (reply.type() == QDBusMessage::ReplyMessage) {
            const QVariant answer = reply.arguments().value(0);
            // A reply without arguments counts as success, as does true; only an explicit false is
            // a refusal.
            if (!answer.isValid() || answer.toBool()) return {};
            serviceProblem = QStringLiteral("Der Bildschirmschoner-Dienst hat die Anfrage abgelehnt.");
        } else if (dbusFailure(reply).kind == DBusFailure::NoAnswer) {
            serviceProblem = QStringLiteral("Der Bildschirmschoner-Dienst antwortet nicht.");
        } else {
            serviceProblem = QStringLiteral("Der Bildschirmschoner-Dienst ist nicht erreichbar.");
        }
    }

    QString commandProblem;
    if (!fallback_.isEmpty()) {
        QProcess p;
        // Its chatter is not ours to pass on; the outcome is in the message.
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        // The first item is the program and the rest its arguments, e.g. {"xdg-screensaver",
        // "activate"}.
        p.start(fallback_.first(), fallback_.mid(1));
        if (!p.waitForStarted(timeoutMs_)) {
            commandProblem = QStringLiteral("„%1“ ist nicht vorhanden.").arg(fallback_.join(u' '));
        } else if (!p.waitForFinished(timeoutMs_)) {
            p.kill();
            // After the kill, a short wait lets the process be reaped before p is destroyed.
            p.waitForFinished(1000);
            commandProblem = QStringLiteral("„%1“ antwortet nicht.").arg(fallback_.join(u' '));
        } else if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            commandProblem = QStringLiteral("„%1“ ist fehlgeschlagen.").arg(fallback_.join(u' '));
        } else {
            return {};
        }
    }
    const QString x11Problem = activateX11(x11Display_);
    if (x11Problem.isEmpty()) return {};
    // serviceProblem is never empty here, since every branch above that does not return sets it.
    QStringList reasons = {serviceProblem};
    if (!commandProblem.isEmpty()) reasons << commandProblem;
    reasons << x11Problem;
    return QStringLiteral("Der Bildschirmschoner kann nicht gestartet werden.\n\n%1").arg(reasons.join(u'\n'));
}

}  // namespace tiko
