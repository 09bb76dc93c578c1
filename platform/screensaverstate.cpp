#include "screensaverstate.h"

#include <QDBusMessage>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace tiko {

std::shared_ptr<ScreenSaverState> ScreenSaverState::createDefault() {
    return std::make_shared<DesktopScreenSaverState>();
}

const QList<ScreenSaverService>& screenSaverServices() {
    static const QList<ScreenSaverService> rows = {
        {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
         QStringLiteral("org.freedesktop.ScreenSaver")},
        {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/ScreenSaver"),
         QStringLiteral("org.freedesktop.ScreenSaver")},
        {QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("/org/gnome/ScreenSaver"),
         QStringLiteral("org.gnome.ScreenSaver")},
        {QStringLiteral("org.mate.ScreenSaver"), QStringLiteral("/org/mate/ScreenSaver"),
         QStringLiteral("org.mate.ScreenSaver")},
        {QStringLiteral("org.cinnamon.ScreenSaver"), QStringLiteral("/org/cinnamon/ScreenSaver"),
         QStringLiteral("org.cinnamon.ScreenSaver")},
    };
    return rows;
}

DesktopScreenSaverState::DesktopScreenSaverState(QDBusConnection bus, int timeoutMs,
                                                 QList<ScreenSaverService> services)
    : bus_(std::move(bus)), timeoutMs_(timeoutMs), services_(std::move(services)) {}

bool DesktopScreenSaverState::running() {
    if (bus_.isConnected()) {
        for (const ScreenSaverService& s : services_) {
            QDBusMessage m = QDBusMessage::createMethodCall(s.service, s.path, s.interface, QStringLiteral("GetActive"));
            // Asking must not start a screen saver daemon that is not running.
            m.setAutoStartService(false);
            const QDBusMessage reply = bus_.call(m, QDBus::Block, timeoutMs_);
            if (reply.type() != QDBusMessage::ReplyMessage) continue;
            const QVariant answer = reply.arguments().value(0);
            if (answer.metaType() == QMetaType::fromType<bool>()) return answer.toBool();
        }
    }
    return x11ScreenSaverOn();
}

bool DesktopScreenSaverState::x11ScreenSaverOn() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return false;
    bool on = false;
    int eventBase = 0, errorBase = 0;
    if (XScreenSaverQueryExtension(dpy, &eventBase, &errorBase)) {
        if (XScreenSaverInfo* info = XScreenSaverAllocInfo()) {
            if (XScreenSaverQueryInfo(dpy, DefaultRootWindow(dpy), info)) on = info->state == ScreenSaverOn;
            XFree(info);
        }
    }
    XCloseDisplay(dpy);
    return on;
}

}  // namespace tiko
