/*
 * Turns the end of the user's session into callbacks on the Qt event loop. watch stores the two
 * callbacks, routes SIGHUP and SIGTERM through a socket pair to signalArrived, and subscribes to
 * logind's shut-down notice and session removals on the system bus. It also reads this session's
 * id once, so removals of other sessions can be ignored. On SIGTERM, sessionClosing asks logind
 * about the session's state, which decides between ending the session and a plain close request.
 */
#include "sessionwatch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace tiko {

namespace {

const QString kLogin1 = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

// Shared by every instance: the handler writes to end 1 and the notifier reads end 0; it stays -1
// until the first watch creates the pair.
int g_pipe[2] = {-1, -1};

void onSignal(int number) {
    // The handler only writes one byte, the signal number, which fits a char; nothing else may
    // safely run inside a signal handler.
    const char c = char(number);
    [[maybe_unused]] const auto n = ::write(g_pipe[1], &c, 1);
}

// The object of our own session: by the session id the desktop gave us, else
// by our process. Empty when logind does not know one.
QString sessionPath(bool* gone) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return {};
    const QString id = qEnvironmentVariable("XDG_SESSION_ID");
    QDBusMessage call = id.isEmpty()
                            ? QDBusMessage::createMethodCall(kLogin1, kManagerPath, kManager,
                                                             QStringLiteral("GetSessionByPID"))
                            : QDBusMessage::createMethodCall(kLogin1, kManagerPath, kManager, QStringLiteral("GetSession"));
    if (id.isEmpty())
        call << quint32(::getpid());
    else
        call << id;
    // Blocks the caller for at most three seconds.
    const QDBusReply<QDBusObjectPath> reply = bus.call(call, QDBus::Block, 3000);
    if (reply.isValid()) return reply.value().path();
    // Only a known session id that logind reports as unknown counts as gone; a failed lookup by
    // PID or a bus error does not.
    if (gone && !id.isEmpty() && reply.error().name() == QStringLiteral("org.freedesktop.login1.NoSuchSession"))
        *gone = true;
    return {};
}

}  // namespace

std::shared_ptr<SessionWatch> SessionWatch::createDefault() { return std::make_shared<LinuxSessionWatch>(); }

LinuxSessionWatch::LinuxSessionWatch() = default;

// Handlers are reset only when watch installed them; the socket pair stays open for a later
// instance.
LinuxSessionWatch::~LinuxSessionWatch() {
    if (notifier_) {
        signal(SIGHUP, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
    }
}

void LinuxSessionWatch::watch(std::function<void()> sessionEnds, std::function<void()> closeRequest) {
    sessionEnds_ = std::move(sessionEnds);
    closeRequest_ = std::move(closeRequest);
    // If socketpair fails, watch returns before any signal handler or bus subscription is set up.
    if (!notifier_ && g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) return;
    if (!notifier_) {
        notifier_ = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, &LinuxSessionWatch::signalArrived);
        struct sigaction sa {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        // SA_RESTART resumes system calls the signal interrupted instead of failing them with
        // EINTR.
        sa.sa_flags = SA_RESTART;
        sigaction(SIGHUP, &sa, nullptr);
        sigaction(SIGTERM, &sa, nullptr);
    }
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    // SessionRemoved is taken as a whole message: a slot with its object path
    // as a parameter of its own is refused by Qt 6.4's connect.
    const bool shutdown = bus.connect(kLogin1, kManagerPath, kManager, QStringLiteral("PrepareForShutdown"), this,
                                      SLOT(prepareForShutdown(bool)));
    const bool removed = bus.connect(kLogin1, kManagerPath, kManager, QStringLiteral("SessionRemoved"), this,
                                     SLOT(sessionRemoved(QDBusMessage)));
    // Without them only SIGHUP and SIGTERM tell us that the session is over.
    if (!shutdown || !removed) qWarning("Das Ende der Sitzung wird von systemd-logind nicht gemeldet.");
    // The id is read only here; until it is known, sessionRemoved ignores every removal.
    const QString path = sessionPath(nullptr);
    if (!path.isEmpty()) {
        QDBusMessage get = QDBusMessage::createMethodCall(kLogin1, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << QStringLiteral("org.freedesktop.login1.Session") << QStringLiteral("Id");
        const QDBusReply<QDBusVariant> id = bus.call(get, QDBus::Block, 3000);
        if (id.isValid()) sessionId_ = id.value().variant().toString();
    }
}

bool LinuxSessionWatch::sessionClosing() {
    bool gone = false;
    const QString path = sessionPath(&gone);
    // Without a path, the result is true only when logind said that XDG_SESSION_ID no longer
    // exists.
    if (path.isEmpty()) return gone;
    QDBusMessage get = QDBusMessage::createMethodCall(kLogin1, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.login1.Session") << QStringLiteral("State");
    const QDBusReply<QDBusVariant> state = QDBusConnection::systemBus().call(get, QDBus::Block, 3000);
    // Any other state, such as "active", or a failed call counts as not closing, so SIGTERM then
    // becomes a close request.
    return state.isValid() && state.value().variant().toString() == QStringLiteral("closing");
}

void LinuxSessionWatch::signalArrived() {
    char c = 0;
    // One byte per activation; bytes still queued make the notifier fire again.
    if (::read(g_pipe[0], &c, 1) != 1) return;
    // A SIGHUP always ends the session; a SIGTERM ends it only while logind reports "closing".
    if (c == SIGHUP || sessionClosing()) {
        if (sessionEnds_) sessionEnds_();
    } else if (closeRequest_) {
        closeRequest_();
    }
}

void LinuxSessionWatch::prepareForShutdown(bool start) {
    // A notice with start false does not end the session.
    if (start && sessionEnds_) sessionEnds_();
}

void LinuxSessionWatch::sessionRemoved(const QDBusMessage& message) {
    // A missing first argument gives an empty id, which never matches the non-empty sessionId_.
    const QString id = message.arguments().value(0).toString();
    if (!sessionId_.isEmpty() && id == sessionId_ && sessionEnds_) sessionEnds_();
}

}  // namespace tiko
