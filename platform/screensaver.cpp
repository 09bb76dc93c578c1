#include "screensaver.h"

#include <QDBusMessage>
#include <QProcess>

namespace tiko {

std::shared_ptr<ScreenSaver> ScreenSaver::createDefault() { return std::make_shared<DesktopScreenSaver>(); }

DesktopScreenSaver::DesktopScreenSaver(QDBusConnection bus, int timeoutMs, QStringList fallback)
    : bus_(std::move(bus)), timeoutMs_(timeoutMs), fallback_(std::move(fallback)) {}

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
            if (!answer.isValid() || answer.toBool()) return {};
            serviceProblem = QStringLiteral("Der Bildschirmschoner-Dienst hat die Anfrage abgelehnt.");
        } else if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply")) {
            serviceProblem = QStringLiteral("Der Bildschirmschoner-Dienst antwortet nicht.");
        } else {
            serviceProblem = QStringLiteral("Der Bildschirmschoner-Dienst ist nicht erreichbar.");
        }
    }

    if (fallback_.isEmpty())
        return QStringLiteral("Der Bildschirmschoner kann nicht gestartet werden.\n\n%1").arg(serviceProblem);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(fallback_.first(), fallback_.mid(1));
    QString commandProblem;
    if (!p.waitForStarted(timeoutMs_)) {
        commandProblem = QStringLiteral("„%1“ ist nicht vorhanden.").arg(fallback_.join(u' '));
    } else if (!p.waitForFinished(timeoutMs_)) {
        p.kill();
        p.waitForFinished(1000);
        commandProblem = QStringLiteral("„%1“ antwortet nicht.").arg(fallback_.join(u' '));
    } else if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        commandProblem = QStringLiteral("„%1“ ist fehlgeschlagen.").arg(fallback_.join(u' '));
    } else {
        return {};
    }
    return QStringLiteral("Der Bildschirmschoner kann nicht gestartet werden.\n\n%1\n%2").arg(serviceProblem, commandProblem);
}

}  // namespace tiko
