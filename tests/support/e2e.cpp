/*
 * Test-support helpers that keep end-to-end runs away from the host: a temporary program folder
 * with recording stubs, a private home whose environment puts every XDG folder inside it and both
 * D-Bus addresses at a path that does not exist, and ProgramRun, which refuses to start unless
 * busesArePrivate accepts its environment. Xvfb and XScreenSaver start a private X server and a
 * screen saver on it, and Xvfb drives windows through xdotool. MockBus runs its own dbus-daemon
 * with dbusmock processes on it. While a MockBus lives, its address sits in a process-wide set,
 * and that set is how busesArePrivate tells a private bus from a host one. Destructors end every
 * child process they own.
 */
#include "e2e.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

namespace tiko::test {

namespace {

// Plain constants, ready before any static initialiser that uses them.
constexpr char kNoSystemBus[] = "unix:path=/nonexistent/tiko-no-system-bus";
constexpr char kNoSessionBus[] = "unix:path=/nonexistent/tiko-no-session-bus";
// Index 0 is the system bus and index 1 the session bus; applyNoBus and leaveNoBusInProcess pair
// them with kNoSystemBus and kNoSessionBus by that order.
constexpr const char* kBusVars[] = {"DBUS_SYSTEM_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"};

// The addresses of the MockBus instances alive in this process.
QSet<QString>& liveMockBuses() {
    // A function-local static is built on first use. MockBus inserts an address once its daemon
    // listens and removes it in its destructor, and busesArePrivate only reads the set.
    static QSet<QString> addresses;
    return addresses;
}

// Read, write and execute for the owner and nothing for group or others. It is used both for stub
// scripts and for the runtime folder.
constexpr QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

}  // namespace

// The folder is fixed at compile time by the TIKO_BIN_DIR_SUPPORT macro.
QString binDir() { return QStringLiteral(TIKO_BIN_DIR_SUPPORT); }

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A missing file, an unreadable file and an empty file all give an empty array, so callers
    // cannot tell them apart.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& data) {
    // The result of mkpath is ignored; if it fails, the open below fails and the function returns
    // false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // Truncate makes a shorter rewrite drop the old tail. The result is true only when every byte
    // was written.
    return f.write(data) == data.size();
}

bool writeScript(const QString& path, const QString& body) {
    // Because && short-circuits, permissions are set only after the write succeeded.
    return writeFile(path, (QStringLiteral("#!/bin/sh\n") + body).toUtf8()) && QFile::setPermissions(path, kOwnerOnly);
}

ProgramFolder::ProgramFolder() = default;

bool ProgramFolder::copyProgram(const QString& name) {
    const QString target = file(name);
    // QFile::copy does not overwrite an existing target, so a copy left from an earlier call is
    // removed first.
    QFile::remove(target);
    if (!QFile::copy(binDir() + u'/' + name, target)) return false;
    // The group may read and run the copy but not change it.
    return QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                             QFileDevice::ReadGroup | QFileDevice::ExeGroup);
}

void ProgramFolder::addStub(const QString& name) {
    // For a stub named "lock" this writes echo "lock $*" >> '<log>'. A start with the arguments /x
    // 1 then appends "lock /x 1", and a start with none appends "lock " with a trailing space.
    writeScript(file(name), QStringLiteral("echo \"%1 $*\" >> '%2'\n").arg(name, log()));
}

QStringList ProgramFolder::started() const {
    QFile f(log());
    // No log yet means nothing has started, so the result is an empty list.
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (!l.trimmed().isEmpty()) lines << QString::fromUtf8(l).trimmed();
    return lines;
}

PrivateHome::PrivateHome() {
    // If the temporary folder could not be made, nothing is created; ok() reports this to the
    // caller.
    if (!dir_.isValid()) return;
    for (const QString& d :
         {configHome(), dataHome(), file(QStringLiteral(".cache")), file(QStringLiteral(".local/state"))})
        QDir().mkpath(d);
    const QString runtime = file(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    // XDG_RUNTIME_DIR must belong to its owner alone, which the test of this class checks.
    QFile::setPermissions(runtime, kOwnerOnly);
}

QProcessEnvironment PrivateHome::environment() const {
    // The environment starts from the test process's own and then removes or overrides everything
    // that could lead outside this home.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these variables a run finds no real display or login session.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_ID"}) env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), file(QStringLiteral(".cache")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), file(QStringLiteral(".local/state")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), file(QStringLiteral("runtime")));
    env.insert(QStringLiteral("TIKO_REGISTRY_MACHINE"), file(QStringLiteral("registry/machine.json")));
    env.insert(QStringLiteral("TIKO_REGISTRY_USER"), file(QStringLiteral("registry/user.json")));
    // This path is never created, so a run sees no optical drives.
    env.insert(QStringLiteral("TIKO_OPTICAL_ROOT"), file(QStringLiteral("no-optical-drives")));
    // This comes last so that both bus addresses are replaced, whatever the test process carried.
    applyNoBus(env);
    return env;
}

QProcessEnvironment PrivateHome::environment(const MockBus& bus) const {
    QProcessEnvironment env = environment();
    // This overwrites the nowhere addresses that environment() set.
    bus.apply(env);
    return env;
}

void applyNoBus(QProcessEnvironment& env) {
    env.insert(QString::fromLatin1(kBusVars[0]), QString::fromLatin1(kNoSystemBus));
    env.insert(QString::fromLatin1(kBusVars[1]), QString::fromLatin1(kNoSessionBus));
}

void leaveNoBusInProcess() {
    // Later children that start from the process environment, such as Xvfb::tool and the window
    // manager, inherit these addresses.
    qputenv(kBusVars[0], kNoSystemBus);
    qputenv(kBusVars[1], kNoSessionBus);
}

bool busesArePrivate(const QProcessEnvironment& env, QString* why) {
    // The variables are checked in kBusVars order, and the first that fails is the one named in
    // why.
    for (const char* name : kBusVars) {
        const QString var = QString::fromLatin1(name);
        const QString address = env.value(var);
        // A live MockBus address is accepted without the path test, since its socket does exist.
        if (liveMockBuses().contains(address)) continue;
        // One plain, absolute socket path, which nothing may listen on.
        const QString prefix = QStringLiteral("unix:path=");
        // An unset variable or an address without this prefix gives an empty socket, which
        // isAbsolutePath rejects. Examples are "unix:abstract=..." and "tcp:...". "unix:path=bus"
        // gives the relative path "bus", which is rejected as well.
        const QString socket = address.startsWith(prefix) ? address.mid(prefix.size()) : QString();
        // A comma would add further keys and a semicolon a fallback address, so both are refused.
        // QFileInfo::exists follows links and reports false for a dangling one, which is why
        // isSymLink is checked as well.
        if (QDir::isAbsolutePath(socket) && !socket.contains(u',') && !socket.contains(u';') &&
            !QFileInfo::exists(socket) && !QFileInfo(socket).isSymLink())
            continue;
        if (why)
            *why = QStringLiteral("%1 is %2, neither a private bus nor a path that does not exist")
                       .arg(var, env.contains(var) ? QStringLiteral("\"%1\"").arg(address) : QStringLiteral("unset"));
        return false;
    }
    return true;
}

// The environment is only stored here; start() hands it to the process after the bus check.
ProgramRun::ProgramRun(QProcessEnvironment env, QProcess::ProcessChannelMode mode) : env_(std::move(env)) {
    p_.setProcessChannelMode(mode);
}

ProgramRun::~ProgramRun() {
    // The process is killed, not asked to end, and then waited for up to 3 s, so a run does not
    // outlive its object.
    if (p_.state() != QProcess::NotRunning) {
        p_.kill();
        p_.waitForFinished(3000);
    }
}

bool ProgramRun::start(const QString& program, const QStringList& args, const QString& workingDir) {
    // A refused start never touches p_ and leaves timer_ invalid. wait() uses that invalid timer
    // to recognise a refusal.
    if (!busesArePrivate(env_, &error_)) return false;
    p_.setProcessEnvironment(env_);
    // With no working folder given, the run starts in the system's temporary folder.
    p_.setWorkingDirectory(workingDir.isEmpty() ? QDir::tempPath() : workingDir);
    // The timer starts before the process, so Outcome::ms includes the start-up time.
    timer_.start();
    // Any name that contains a slash is passed on as it stands; a bare name is looked up in
    // binDir().
    p_.start(program.contains(u'/') ? program : binDir() + u'/' + program, args);
    if (p_.waitForStarted(10000)) return true;
    // Here the timer is already valid, so wait() asks p_, whose FailedToStart error keeps finished
    // false.
    error_ = p_.errorString();
    return false;
}

// waitForFinished returns false when the process ended before the call, for example when waitFor's
// event processing already took the end in. finished therefore also counts a process that is no
// longer running, except one that failed to start.
Outcome ProgramRun::wait(int timeoutMs) {
    // The defaults are not finished, exit code -1 and CrashExit; a refused run returns these with
    // only err filled in.
    Outcome r;
    // An invalid timer marks a start that busesArePrivate refused.
    if (!timer_.isValid()) {  // refused
        r.err = error_;
        return r;
    }
    // An end that events took in already counts too.
    r.finished = p_.waitForFinished(timeoutMs) ||
                 (p_.state() == QProcess::NotRunning && p_.error() != QProcess::FailedToStart);
    // These values are read even when the run has not finished, and then describe no real end.
    r.ms = timer_.elapsed();
    r.exitCode = p_.exitCode();
    r.status = p_.exitStatus();
    // error_ is empty after a good start. With a forwarded or merged channel mode, standard error
    // is not captured here.
    r.err = error_ + QString::fromUtf8(p_.readAllStandardError());
    return r;
}

Outcome runProgram(const QString& program, const QProcessEnvironment& env, const QStringList& args, int timeoutMs) {
    // The start result is not checked: a refused or failed start shows up as finished false, with
    // the reason in err.
    ProgramRun run(env);
    run.start(program, args);
    return run.wait(timeoutMs);
}

bool catchesSignal(qint64 pid, int signal) {
    // A pid with no /proc entry gives an empty read, so the loop finds no line and the result is
    // false.
    for (const QByteArray& line : readFile(QStringLiteral("/proc/%1/status").arg(pid)).split('\n')) {
        if (!line.startsWith("SigCgt:")) continue;
        bool ok = false;
        // SigCgt holds a hexadecimal mask of caught signals; the prefix "SigCgt:" is 7 characters
        // long.
        const quint64 mask = line.mid(7).trimmed().toULongLong(&ok, 16);
        // Signals are numbered from 1, so signal n is bit n-1. For SIGTERM (15) that is bit 14,
        // the value 0x4000.
        return ok && (mask >> (signal - 1)) & 1;
    }
    return false;
}

bool waitFor(const std::function<bool()>& pred, int timeoutMs) {
    // With a timeout of 0 the deadline has already expired, so pred is tried only once, after the
    // loop.
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (pred()) return true;
        // Handling events lets QProcess objects take in starts and ends while the loop waits.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    // A last try catches a condition that came true during the final sleep.
    return pred();
}

Xvfb::Xvfb(const QStringList& extraArgs) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    // Without Xvfb the display stays empty and ok() is false.
    if (xvfb.isEmpty()) return;
    // Free displays are searched from a spread start so parallel tests rarely meet.
    const int base = 100 + int(QCoreApplication::applicationPid() % 400);
    for (int i = 0; i < 40 && display_.isEmpty(); ++i) {
        const int n = base + i;
        // An existing lock file means another server holds that display.
        if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) continue;
        auto proc = std::make_unique<QProcess>();
        // The server's standard error goes to the test's own standard error.
        proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc->start(xvfb, QStringList{QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                                      QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                      QStringLiteral("tcp")} +
                              extraArgs);
        // A server that did not start is dropped with its unique_ptr, and the next display is
        // tried.
        if (!proc->waitForStarted(5000)) continue;
        const QString sock = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
        // The display is ours only where the lock names this server: another
        // test's server may take the same display a moment earlier, and this
        // one then ends while the other's socket is there.
        const QString lock = QStringLiteral("/tmp/.X%1-lock").arg(n);
        const qint64 pid = proc->processId();
        const bool up = waitFor(
            [&] {
                // The wait also stops when the server has ended, for example after losing the
                // display to another server.
                return (QFileInfo::exists(sock) && readFile(lock).trimmed().toLongLong() == pid) ||
                       proc->state() != QProcess::Running;
            },
            10000);
        // Only a server still running counts. Taking it ends the loop, because display_ is no
        // longer empty.
        if (up && proc->state() == QProcess::Running) {
            display_ = QStringLiteral(":%1").arg(n);
            server_ = std::move(proc);
        } else {
            // A server that is still running but never showed up is killed and reaped before the
            // next display is tried.
            proc->kill();
            proc->waitForFinished(2000);
        }
    }
}

Xvfb::~Xvfb() {
    // The window manager, a client of this server, is ended before the server.
    if (wm_) {
        wm_->terminate();
        // It gets 3 s to end on its own before being killed; the second wait reaps it either way.
        if (!wm_->waitForFinished(3000)) wm_->kill();
        wm_->waitForFinished(2000);
    }
    if (server_) {
        server_->terminate();
        if (!server_->waitForFinished(3000)) server_->kill();
        server_->waitForFinished(2000);
    }
}

// problem_ stays empty only when every step below succeeds.
XScreenSaver::XScreenSaver(const Xvfb& x, bool lock) : display_(x.display()) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xscreensaver"));
    if (program.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xscreensaver-command")).isEmpty()) {
        problem_ = QStringLiteral("xscreensaver is not installed");
        return;
    }
    if (!x.ok() || !home_.isValid()) {
        problem_ = QStringLiteral("no display or home for xscreensaver");
        return;
    }
    // Only a locking saver started as root needs another user.
    const bool asNobody = lock && ::geteuid() == 0;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (asNobody && setpriv.isEmpty()) {
        problem_ = QStringLiteral("xscreensaver does not lock for root, and setpriv is missing");
        return;
    }
    // Plain blanking, no splash, and a lock at once where one is wanted.
    const QByteArray settings = QByteArrayLiteral("mode: blank\nsplash: False\nlockTimeout: 0:00:00\nlock: ") +
                                (lock ? "True\n" : "False\n");
    // The settings file goes into the saver's private home, which becomes its HOME.
    const QString file = home_.filePath(QStringLiteral(".xscreensaver"));
    // The home and the file are handed to the same user and group ids that setpriv switches to
    // below, so the saver can read its settings.
    if (!writeFile(file, settings) ||
        (asNobody && (::chown(QFile::encodeName(home_.path()).constData(), 65534, 65534) != 0 ||
                      ::chown(QFile::encodeName(file).constData(), 65534, 65534) != 0))) {
        problem_ = QStringLiteral("the home for xscreensaver cannot be prepared");
        return;
    }
    // The environment is fresh rather than the system one, so the saver sees only PATH, HOME,
    // DISPLAY and the nowhere bus addresses.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QProcessEnvironment::systemEnvironment().value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("HOME"), home_.path());
    env.insert(QStringLiteral("DISPLAY"), display_);
    applyNoBus(env);
    p_.setProcessEnvironment(env);
    p_.setStandardOutputFile(QProcess::nullDevice());
    p_.setStandardErrorFile(QProcess::nullDevice());
    // setpriv sets the real and effective user and group ids and clears supplementary groups
    // before running the saver.
    if (asNobody)
        p_.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                           QStringLiteral("--clear-groups"), program, QStringLiteral("-no-splash")});
    else
        p_.start(program, {QStringLiteral("-no-splash")});
    // The saver counts as up once xscreensaver-command reports a recognised state; the wait also
    // stops if the process has ended.
    const bool up = p_.waitForStarted(10000) &&
                    waitFor([&] { return !state().isEmpty() || p_.state() != QProcess::Running; }, 20000);
    // No answer within 20 s, or an ended process, becomes a problem.
    if (!up || p_.state() != QProcess::Running)
        problem_ = QStringLiteral("xscreensaver did not come up");
}

XScreenSaver::~XScreenSaver() {
    // A saver stopped by an early problem was never started, so there is nothing to end.
    if (p_.state() == QProcess::NotRunning) return;
    // Ended by a signal it answers, it takes its helpers along.
    p_.terminate();
    if (!p_.waitForFinished(5000)) p_.kill();
    p_.waitForFinished(2000);
}

// The tool gets the same minimal environment as the saver. On timeout it is killed and the result
// is empty.
QString XScreenSaver::command(const QStringList& args) const {
    QProcess c;
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QProcessEnvironment::systemEnvironment().value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("DISPLAY"), display_);
    applyNoBus(env);
    c.setProcessEnvironment(env);
    c.setStandardErrorFile(QProcess::nullDevice());
    c.start(QStringLiteral("xscreensaver-command"), args);
    if (!c.waitForFinished(10000)) {
        c.kill();
        c.waitForFinished(2000);
        return {};
    }
    return QString::fromUtf8(c.readAllStandardOutput());
}

QString XScreenSaver::state() const {
    // The expression is built once. For output containing "screen locked since", the captured word
    // is "locked".
    static const QRegularExpression said(QStringLiteral("screen (blanked|non-blanked|locked) since"));
    // When nothing matches, captured(1) is empty, which state() uses to mean no answer.
    return said.match(command({QStringLiteral("-time")})).captured(1);
}

// Unlike XScreenSaver::command, the tool starts from the process environment with only DISPLAY
// replaced. The result of waitForFinished is ignored, so whatever output came before a timeout is
// returned.
QString Xvfb::tool(const QString& program, const QStringList& args, int timeoutMs) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(timeoutMs);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString Xvfb::findWindow(const QString& name, int timeoutMs) const {
    QString id;
    waitFor(
        [&] {
            id = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), name})
                     .section(u'\n', 0, 0);
            return !id.isEmpty();
        },
        timeoutMs);
    // After the timeout the result is empty.
    return id;
}

bool Xvfb::startWindowManager() {
    // Without a working display or an installed openbox nothing is started and the result is
    // false.
    if (!ok() || QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    wm_ = std::make_unique<QProcess>();
    wm_->setProcessEnvironment(env);
    wm_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wm_->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!wm_->waitForStarted(5000)) return false;
    // Up once it answers as the display's window manager.
    return waitFor(
        [&] {
            // An ended window manager stops the wait; the state check after the wait then turns
            // the result false.
            if (wm_->state() != QProcess::Running) return true;
            QProcess q;
            q.setProcessEnvironment(env);
            // A successful wmctrl -m run is taken as the sign that a window manager serves the
            // display.
            q.start(QStringLiteral("wmctrl"), {QStringLiteral("-m")});
            return q.waitForFinished(3000) && q.exitCode() == 0;
        },
        10000) &&
           wm_->state() == QProcess::Running;
}

void Xvfb::apply(QProcessEnvironment& env) const {
    env.insert(QStringLiteral("DISPLAY"), display_);
    // xcb overrides PrivateHome's offscreen platform, so Qt programs draw on this display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
}

void Xvfb::pressKey(const QString& window, const QString& key) const {
    // --sync waits until the window has the focus, so the key below reaches it.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), key});
}

QRect Xvfb::geometry(const QString& window) const {
    QMap<QString, int> g;
    // --shell prints KEY=value lines such as X=10 and WIDTH=640. Other keys also enter the map and
    // are simply not used.
    const QString out = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    for (const QString& line : out.split(u'\n')) {
        const qsizetype eq = line.indexOf(u'=');
        bool ok = false;
        // A line without '=' gives eq -1 and mid(0) the whole line; the eq > 0 test below rejects
        // it.
        const int value = line.mid(eq + 1).toInt(&ok);
        if (eq > 0 && ok) g[line.left(eq)] = value;
    }
    const QStringList keys = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("WIDTH"),
                              QStringLiteral("HEIGHT")};
    // If any of the four keys is missing, the result is an empty QRect, which is invalid.
    for (const QString& k : keys)
        if (!g.contains(k)) return {};
    return QRect(g[keys[0]], g[keys[1]], g[keys[2]], g[keys[3]]);
}

int Xvfb::menuBarHeight(const QString& window, int clientHeight) const {
    const QRect g = geometry(window);
    // A window 600 pixels high with a client area of 560 gives 40. The result is -1 when the
    // geometry is unknown.
    return g.isValid() ? g.height() - clientHeight : -1;
}

void Xvfb::clickTwips(const QString& window, int menuBar, QPointF twips) const {
    // At 15 twips a pixel, twips (1500, 300) become pixel (100, menuBar + 20) relative to the
    // window.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(qRound(twips.x() / 15)),
             QString::number(menuBar + qRound(twips.y() / 15)), QStringLiteral("click"), QStringLiteral("1")});
}

void Xvfb::clickControl(const QString& window, int menuBar, const QRect& twips) const {
    // The centre is taken as a QRectF so that no rounding happens before clickTwips. A control at
    // 0,0 sized 300x150 twips has its centre at (150, 75), which is clicked at (10, menuBar + 5).
    clickTwips(window, menuBar, QRectF(twips).center());
}

// Every early return leaves address_ empty, so ok() is false.
MockBus::MockBus(bool withLogind) : withLogind_(withLogind) {
    if (!dir_.isValid()) return;
    const QString socket = dir_.filePath(QStringLiteral("bus"));
    const QString config = dir_.filePath(QStringLiteral("bus.conf"));
    QFile cf(config);
    cf.open(QIODevice::WriteOnly);
    // The bus is of the system type, listens on a socket inside the temporary folder, and lets any
    // user own, send to and eavesdrop on any name.
    cf.write(QStringLiteral(
                 "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 "<busconfig>\n  <type>system</type>\n  <listen>unix:path=%1</listen>\n"
                 "  <auth>EXTERNAL</auth>\n"
                 "  <policy context=\"default\">\n    <allow user=\"*\"/>\n    <allow own=\"*\"/>\n"
                 "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n    <allow eavesdrop=\"true\"/>\n"
                 "  </policy>\n</busconfig>\n")
                 .arg(socket)
                 .toUtf8());
    cf.close();
    daemon_ = std::make_unique<QProcess>();
    daemon_->start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--nopidfile")});
    if (!daemon_->waitForStarted(5000)) return;
    // The socket appearing is the sign that the daemon listens.
    if (!waitFor([&] { return QFileInfo::exists(socket); }, 10000)) return;
    address_ = QStringLiteral("unix:path=") + socket;
    // The address is registered only once the daemon listens, and that is what lets
    // busesArePrivate accept it.
    liveMockBuses().insert(address_);
    // mockReady_ only matters to ok() when logind was asked for.
    if (withLogind_) mockReady_ = startTemplate(QStringLiteral("logind"));
}

bool MockBus::startTemplate(const QString& templ, const QStringList& extra) {
    auto mock = std::make_shared<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both addresses point at this bus, so a mock asked for either the system or the session bus
    // lands here.
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address_);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    mock->setProcessEnvironment(env);
    mock->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args = {QStringLiteral("-m"), QStringLiteral("dbusmock")};
    // An empty templ passes extra as it stands; a templ that begins with '-' is passed as an
    // option; any other is named with --template. For example, ("", {"--session", name, path,
    // interface}) starts a plain mock object.
    if (templ.isEmpty())
        args << extra;
    else if (templ.startsWith(u'-'))
        args << templ << extra;
    else
        args << QStringLiteral("--template") << templ << extra;
    // The index is the count of mocks before this one is added, so the logs are calls-0.log,
    // calls-1.log and so on, the names calls() reads.
    args << QStringLiteral("-l") << dir_.filePath(QStringLiteral("calls-%1.log").arg(mocks_.size()));
    // Debian's interpreter, which carries python3-dbusmock.
    mock->start(QStringLiteral("/usr/bin/python3"), args);
    // A mock that failed to start is not kept, so the next one reuses its log index.
    if (!mock->waitForStarted(5000)) return false;
    mocks_ << mock;
    // The counter gives each helper connection a name of its own, since QDBusConnection shares
    // connections by name.
    static int counter = 0;
    // The helper connection is closed again however this ends.
    struct Closer {
        QString name;
        // The destructor disconnects on every return path below.
        ~Closer() { QDBusConnection::disconnectFromBus(name); }
    } const closer{QStringLiteral("tiko-mockbus-%1").arg(++counter)};
    QDBusConnection bus = QDBusConnection::connectToBus(address_, closer.name);
    // The logind template registers this well-known name.
    QString wanted = templ == QStringLiteral("logind") ? QStringLiteral("org.freedesktop.login1") : QString();
    // A plain mock object names its bus name as the first argument that is no option.
    if (templ.isEmpty() || templ.startsWith(u'-'))
        for (const QString& a : extra)
            if (!a.startsWith(u'-')) {
                wanted = a;
                break;
            }
    // With no name to wait for, the mock gets half a second and must then still be running.
    if (wanted.isEmpty()) {
        QThread::msleep(500);
        return mock->state() == QProcess::Running;
    }
    // The mock counts as ready once its name is registered on the bus, within 15 s.
    return waitFor([&] { return bus.isConnected() && bus.interface()->isServiceRegistered(wanted).value(); }, 15000);
}

void MockBus::apply(QProcessEnvironment& env) const {
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address_);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
}

QString MockBus::calls() const {
    QString out;
    // The logs are read in start order; one that cannot be opened is skipped.
    for (int i = 0; i < mocks_.size(); ++i) {
        QFile f(dir_.filePath(QStringLiteral("calls-%1.log").arg(i)));
        if (f.open(QIODevice::ReadOnly)) out += QString::fromUtf8(f.readAll());
    }
    return out;
}

MockBus::~MockBus() {
    // The address leaves the set first, so busesArePrivate stops accepting it before the daemon
    // goes.
    liveMockBuses().remove(address_);
    // The mocks are ended before the daemon they are connected to.
    for (auto& m : mocks_) {
        m->terminate();
        if (!m->waitForFinished(3000)) m->kill();
    }
    if (daemon_) {
        daemon_->terminate();
        if (!daemon_->waitForFinished(3000)) daemon_->kill();
    }
}

}  // namespace tiko::test
