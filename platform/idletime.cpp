/*
 * Finds how long the user has been idle by asking a list of sources in order and taking the first
 * known answer. desktopIdleSources lists one X screen-saver query per distinct X display, then the
 * idle-time methods of session-bus services, then logind's IdleHint on the system bus. Each source
 * turns its reading into an IdleState through idleForMilliseconds or idleFromLogindHint, which cap
 * times at 2^50 ms. firstIdleAnswer stamps the winning source's name on the state, and
 * IdleTime::createDefault builds the list for this process's own session.
 */
#include "idletime.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <time.h>
#include <unistd.h>

namespace tiko {

// An unset variable reads as an empty string, which xIdleMilliseconds takes as no X display or no
// Wayland display.
IdleSession IdleSession::current() {
    return {qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("XAUTHORITY"),
            qEnvironmentVariable("WAYLAND_DISPLAY")};
}

quint64 monotonicMicroseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Example: 5 s and 250000 ns give 5000000 + 250 = 5000250 µs.
    return quint64(ts.tv_sec) * 1000000 + quint64(ts.tv_nsec) / 1000;
}

IdleState idleForMilliseconds(quint64 ms) {
    IdleState s;
    s.known = true;
    s.idle = true;
    // The cap keeps the value well inside qint64, so a huge unsigned reading cannot turn negative
    // in the cast.
    s.idleMs = static_cast<qint64>(qMin<quint64>(ms, quint64(1) << 50));
    return s;
}

std::optional<IdleState> idleFromLogindHint(bool hint, quint64 sinceMonotonicUsec, quint64 nowMonotonicUsec) {
    // logind stamps the hint each time someone sets it; a stamp of 0 means
    // no one ever has.
    if (sinceMonotonicUsec == 0) return std::nullopt;
    IdleState s;
    s.known = true;
    s.idle = hint;
    // With the hint off, or a stamp not behind now, idleMs keeps its default. Example: a stamp of
    // 10000000 µs and now at 70000000 µs give 60000 ms.
    if (hint && nowMonotonicUsec > sinceMonotonicUsec)
        s.idleMs = static_cast<qint64>(qMin<quint64>((nowMonotonicUsec - sinceMonotonicUsec) / 1000, quint64(1) << 50));
    return s;
}

IdleState firstIdleAnswer(const QList<IdleSource>& sources) {
    for (const IdleSource& source : sources) {
        if (!source.read) continue;
        // Sources without a read function, or whose answer is empty or not known, are passed over.
        if (std::optional<IdleState> s = source.read(); s && s->known) {
            s->source = source.name;
            return *s;
        }
    }
    // With no answer at all, the result is a default IdleState that carries no source name.
    return {};
}

// ---------------------------------------------------------------- X server

namespace {

// Swallows every X error; it is installed only around the queries in xIdleMilliseconds.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The credentials of another session for the time of one connection; this
// process's own are left alone.
class XAuthorityFor {
public:
    explicit XAuthorityFor(const QString& file) {
        // With no file, or the one already in use, changed_ stays false and the destructor does
        // nothing.
        if (file.isEmpty() || file == qEnvironmentVariable("XAUTHORITY")) return;
        // had_ tells an unset variable from an empty one, so the destructor can restore either
        // state.
        had_ = qEnvironmentVariableIsSet("XAUTHORITY");
        old_ = qgetenv("XAUTHORITY");
        qputenv("XAUTHORITY", file.toLocal8Bit());
        changed_ = true;
    }
    ~XAuthorityFor() {
        if (!changed_) return;
        if (had_) qputenv("XAUTHORITY", old_);
        else qunsetenv("XAUTHORITY");
    }
    XAuthorityFor(const XAuthorityFor&) = delete;
    XAuthorityFor& operator=(const XAuthorityFor&) = delete;

private:
    bool changed_ = false;
    bool had_ = false;
    QByteArray old_;
};

}  // namespace

std::optional<quint64> xIdleMilliseconds(const IdleSession& session) {
    // A session with a Wayland display is left to the other sources, even when DISPLAY is set.
    if (session.display.isEmpty() || !session.waylandDisplay.isEmpty()) return std::nullopt;
    Display* dpy = nullptr;
    {
        // XOpenDisplay reads XAUTHORITY; the inner scope restores the variable before any query
        // runs.
        XAuthorityFor credentials(session.xauthority);
        dpy = XOpenDisplay(session.display.toLocal8Bit().constData());
    }
    if (!dpy) return std::nullopt;
    std::optional<quint64> ms;
    int eventBase = 0, errorBase = 0;
    // An X error must not end the program, as Xlib's default handler would.
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    if (XScreenSaverQueryExtension(dpy, &eventBase, &errorBase)) {
        if (XScreenSaverInfo* info = XScreenSaverAllocInfo()) {
            // ms stays empty when the extension is missing, allocation fails or the query fails.
            if (XScreenSaverQueryInfo(dpy, DefaultRootWindow(dpy), info)) ms = info->idle;
            XFree(info);
        }
    }
    // XSync makes any error from the queries arrive while ignoreXError is still installed.
    XSync(dpy, False);
    XSetErrorHandler(previous);
    XCloseDisplay(dpy);
    return ms;
}

// ---------------------------------------------------------------- D-Bus

namespace {

const QString kLogind = QStringLiteral("org.freedesktop.login1");

QVariant property(const QDBusConnection& bus, const QString& path, const QString& iface, const QString& name,
                  int timeoutMs) {
    QDBusMessage m = QDBusMessage::createMethodCall(kLogind, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
    m << iface << name;
    const QDBusMessage reply = bus.call(m, QDBus::Block, timeoutMs);
    // A failed call or an empty reply gives an invalid QVariant, which callers test.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

std::optional<IdleState> hintAt(const QDBusConnection& bus, const QString& path, const QString& iface,
                                int timeoutMs, const std::function<quint64()>& monotonicUsec) {
    const QVariant hint = property(bus, path, iface, QStringLiteral("IdleHint"), timeoutMs);
    // The wall-clock stamp (IdleSinceHint) would move with every step of the clock.
    const QVariant since = property(bus, path, iface, QStringLiteral("IdleSinceHintMonotonic"), timeoutMs);
    // IdleHint must be a real bool and the stamp must be present, or the whole hint is dropped.
    if (hint.metaType() != QMetaType::fromType<bool>() || !since.isValid()) return std::nullopt;
    bool ok = false;
    const qulonglong usec = since.toULongLong(&ok);
    if (!ok) return std::nullopt;
    return idleFromLogindHint(hint.toBool(), usec, monotonicUsec());
}

}  // namespace

const QList<IdleTimeService>& idleTimeServices() {
    // Tried in this order; the same screen-saver service is asked at two object paths.
    static const QList<IdleTimeService> rows = {
        {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
         QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetSessionIdleTime")},
        {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/ScreenSaver"),
         QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetSessionIdleTime")},
        {QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
         QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime")},
    };
    return rows;
}

std::optional<quint64> serviceIdleMilliseconds(const QDBusConnection& bus, const IdleTimeService& s,
                                               int timeoutMs) {
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage m = QDBusMessage::createMethodCall(s.service, s.path, s.interface, s.method);
    // No autostart: a service that is not running counts as no answer instead of being launched.
    m.setAutoStartService(false);
    const QDBusMessage reply = bus.call(m, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    const QVariant v = reply.arguments().first();
    const int type = v.metaType().id();
    if (type != QMetaType::UInt && type != QMetaType::Int && type != QMetaType::ULongLong &&
        type != QMetaType::LongLong)
        return std::nullopt;
    // A negative signed value is rejected here, before toULongLong could turn -1 into a huge idle
    // time.
    if (v.toLongLong() < 0) return std::nullopt;
    return v.toULongLong();
}

std::optional<IdleState> logindIdle(const QDBusConnection& bus, int timeoutMs,
                                    const std::function<quint64()>& monotonicUsec) {
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage getUser =
        QDBusMessage::createMethodCall(kLogind, QStringLiteral("/org/freedesktop/login1"),
                                       QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("GetUser"));
    // Asks for the user with this process's uid; the user's Display property is a (session id,
    // object path) pair.
    getUser << static_cast<uint>(getuid());
    const QDBusMessage user = bus.call(getUser, QDBus::Block, timeoutMs);
    if (user.type() == QDBusMessage::ReplyMessage && !user.arguments().isEmpty()) {
        const QString userPath = user.arguments().first().value<QDBusObjectPath>().path();
        const QVariant display =
            property(bus, userPath, QStringLiteral("org.freedesktop.login1.User"), QStringLiteral("Display"), timeoutMs);
        if (display.canConvert<QDBusArgument>()) {
            QString id;
            QDBusObjectPath session;
            const QDBusArgument arg = display.value<QDBusArgument>();
            arg.beginStructure();
            arg >> id >> session;
            arg.endStructure();
            // An empty id or the path "/" means the user has no display session.
            if (!id.isEmpty() && session.path() != QLatin1String("/")) {
                if (auto s = hintAt(bus, session.path(), QStringLiteral("org.freedesktop.login1.Session"), timeoutMs,
                                    monotonicUsec))
                    return s;
            }
        }
    }
    // This is the fallback when there is no display session or that session gives no usable hint.
    // In the worst case six calls of timeoutMs each are made.
    return hintAt(bus, QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
                  timeoutMs, monotonicUsec);
}

// ---------------------------------------------------------------- the table

QList<IdleSource> desktopIdleSources(const QList<IdleSession>& sessions) {
    // Every D-Bus call of every source waits at most this long.
    constexpr int kTimeoutMs = 2000;
    QList<IdleSource> rows;
    QList<IdleSession> seen;
    for (const IdleSession& s : sessions) {
        // Sessions without DISPLAY, and repeats of an earlier session, are skipped, so each X
        // display is asked once.
        if (s.display.isEmpty() || seen.contains(s)) continue;
        seen << s;
        // The lambda copies the session, so the source stays valid after the input list is gone.
        rows << IdleSource{QStringLiteral("X-Server %1").arg(s.display), [s] {
                               const auto ms = xIdleMilliseconds(s);
                               return ms ? std::optional(idleForMilliseconds(*ms)) : std::nullopt;
                           }};
    }
    for (const IdleTimeService& service : idleTimeServices())
        rows << IdleSource{service.service + u' ' + service.path, [service] {
                               const auto ms =
                                   serviceIdleMilliseconds(QDBusConnection::sessionBus(), service, kTimeoutMs);
                               return ms ? std::optional(idleForMilliseconds(*ms)) : std::nullopt;
                           }};
    // logind comes last and builds its own IdleState from the hint, not from a millisecond count.
    rows << IdleSource{QStringLiteral("logind"), [] {
                           return logindIdle(QDBusConnection::systemBus(), kTimeoutMs);
                       }};
    return rows;
}

std::shared_ptr<IdleTime> IdleTime::createDefault() {
    // Only the session described by this process's environment is listed.
    return std::make_shared<DesktopIdleTime>(desktopIdleSources({IdleSession::current()}));
}

}  // namespace tiko
