/*
 * Shows one tray icon through QSystemTrayIcon and turns its activation reasons into classic mouse
 * message numbers. TrayClickRule remembers the last press and a double click it has already
 * reported. Two close presses then give one double click whether the host reports presses, a
 * double click, or both. waitForHost polls both kinds of host until one answers or the grace time
 * runs out. add replaces any icon shown before.
 */
#include "notifyicon.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QStyleHints>
#include <QSystemTrayIcon>

#include <X11/Xlib.h>

#include "waitloop.h"

namespace tiko {

std::shared_ptr<NotifyIcon> NotifyIcon::createDefault() { return std::make_shared<SystemTrayNotifyIcon>(); }

// With an interval of 400 ms, a press at 0 gives LeftDown. A press at 300 gives LeftDown and
// DoubleClick and marks the double click as reported. A DoubleClick report arriving at 300 is then
// swallowed. A third press starts a new pair, because the pending press was cleared.
QList<int> TrayClickRule::feed(Report report, qint64 atMs) {
    switch (report) {
        case Report::Press:
            if (pressPending_ && atMs - lastPress_ <= interval_) {
                pressPending_ = false;
                doubleReported_ = true;
                lastDouble_ = atMs;
                return {TrayLeftDown, TrayLeftDoubleClick};
            }
            pressPending_ = true;
            lastPress_ = atMs;
            return {TrayLeftDown};
        // A double click ends any pending press, so a later press cannot pair with it.
        case Report::DoubleClick:
            pressPending_ = false;
            // The press that came with it has told the double click already.
            if (doubleReported_ && atMs - lastDouble_ <= interval_) {
                doubleReported_ = false;
                return {};
            }
            return {TrayLeftDoubleClick};
        case Report::Context:
            // Right and middle clicks also clear the pending press, so a left press before them
            // never pairs with one after.
            pressPending_ = false;
            return {TrayRightUp};
        case Report::Middle:
            pressPending_ = false;
            return {TrayMiddleDown};
    }
    return {};
}

SystemTrayNotifyIcon::SystemTrayNotifyIcon() = default;
SystemTrayNotifyIcon::~SystemTrayNotifyIcon() = default;

// Asks the watcher whether a host is registered and waits up to two seconds for the answer. No
// bus, no watcher, or a failed call all count as no host.
bool SystemTrayNotifyIcon::statusNotifierHost() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    if (!bus.interface()->isServiceRegistered(watcher)) return false;
    QDBusMessage get = QDBusMessage::createMethodCall(watcher, QStringLiteral("/StatusNotifierWatcher"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << watcher << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusReply<QDBusVariant> reply = bus.call(get, QDBus::Block, 2000);
    return reply.isValid() && reply.value().variant().toBool();
}

bool SystemTrayNotifyIcon::xembedTray() {
    // Qt docks into an XEmbed tray only on its X11 platform.
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return false;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return false;
    // A tray on this screen owns the selection named for the screen number. The connection is
    // closed once that is known.
    const QByteArray name = QByteArrayLiteral("_NET_SYSTEM_TRAY_S") + QByteArray::number(DefaultScreen(dpy));
    const Atom selection = XInternAtom(dpy, name.constData(), False);
    const bool owned = XGetSelectionOwner(dpy, selection) != None;
    XCloseDisplay(dpy);
    return owned;
}

// Checks once before looking at the clock, so a grace of 0 still asks once. Between tries it waits
// up to 250 ms in a WaitLoop.
bool SystemTrayNotifyIcon::waitForHost(int graceMs) {
    QElapsedTimer since;
    since.start();
    for (;;) {
        if (statusNotifierHost() || xembedTray()) return true;
        if (since.elapsed() >= graceMs) return false;
        WaitLoop({.deadlineMs = 250, .holdUserInput = true}).exec();
    }
}

void SystemTrayNotifyIcon::add(const QIcon& icon, const QString& tip, QMenu* menu, std::function<void(int)> callback) {
    remove();
    // A fresh rule per icon starts its click state over. The interval is the desktop's
    // double-click setting.
    rule_ = std::make_unique<TrayClickRule>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    icon_ = std::make_unique<QSystemTrayIcon>(icon);
    icon_->setToolTip(tip);
    // Handed to the tray so that a StatusNotifier host can show it itself;
    // an XEmbed tray opens it on the right button.
    if (menu) icon_->setContextMenu(menu);
    // The icon is the context object, so the connection goes with it. The lambda reads rule_ when
    // called, and add always sets rule_ before the icon.
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                     [this, callback = std::move(callback)](QSystemTrayIcon::ActivationReason reason) {
                         TrayClickRule::Report report;
                         switch (reason) {
                             case QSystemTrayIcon::Trigger: report = TrayClickRule::Report::Press; break;
                             case QSystemTrayIcon::DoubleClick: report = TrayClickRule::Report::DoubleClick; break;
                             case QSystemTrayIcon::Context: report = TrayClickRule::Report::Context; break;
                             case QSystemTrayIcon::MiddleClick: report = TrayClickRule::Report::Middle; break;
                             // Any other reason gives no message.
                             default: return;
                         }
                         for (int message : rule_->feed(report, QDateTime::currentMSecsSinceEpoch()))
                             if (callback) callback(message);
                     });
    icon_->show();
}

void SystemTrayNotifyIcon::remove() {
    if (!icon_) return;
    icon_->hide();
    // Removal may come from the icon's own menu; the icon goes once that is done.
    icon_.release()->deleteLater();
}

}  // namespace tiko
