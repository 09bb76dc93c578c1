// The real always-on-top countdown under Xvfb: on top under a real window
// manager, its action started at zero, and a running screen saver broken by
// Escape keystrokes that an X client of the test receives.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <memory>

#include "e2e.h"

// Last: Xlib's macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace tiko::test;

namespace {

// The screen-saver tick the programs run with here (ten seconds unless set),
// and the wait that follows a tick that found the saver running.
constexpr int kSaverTickMs = 2000;
constexpr int kSaverWaitMs = 3000;

void shortenSaverTick(QProcessEnvironment& env) {
    env.insert(QStringLiteral("TIKO_SCREEN_SAVER_TICK_MS"), QString::number(kSaverTickMs));
}

// A window manager of its own on the display, with a home of its own.
struct WindowManager {
    WindowManager(const Xvfb& x, const PrivateHome& home) {
        QProcessEnvironment env = home.environment();
        x.apply(env);
        wm.setProcessEnvironment(env);
        wm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ok = wm.waitForStarted(5000) &&
             waitFor([&] { return x.tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                                      .contains(QStringLiteral("window id")); },
                     15000);
    }
    ~WindowManager() {
        wm.terminate();
        if (!wm.waitForFinished(3000)) wm.kill();
    }
    QProcess wm;
    bool ok = false;
};

// The client window at the top of the window manager's stacking order, as
// xdotool names windows (decimal).
QString topmostClient(const Xvfb& x) {
    const QString out = x.tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    const QString last = out.section(u',', -1).section(u' ', -1).trimmed();
    bool ok = false;
    const qulonglong id = last.toULongLong(&ok, 16);
    return ok ? QString::number(id) : QString();
}

QString windowState(const Xvfb& x, const QString& window) {
    return x.tool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_STATE"), QStringLiteral("_NET_WM_STATE")});
}

// Watches the requests for a window's state that reach the window manager
// through the root window, as the countdown's re-assertion of its place
// sends them.
class StateRequests {
public:
    explicit StateRequests(const Xvfb& x) : dpy_(XOpenDisplay(x.display().toLocal8Bit().constData())) {
        if (!dpy_) return;
        state_ = XInternAtom(dpy_, "_NET_WM_STATE", False);
        above_ = XInternAtom(dpy_, "_NET_WM_STATE_ABOVE", False);
        XSelectInput(dpy_, DefaultRootWindow(dpy_), SubstructureNotifyMask);
        XSync(dpy_, False);
    }
    ~StateRequests() {
        if (dpy_) XCloseDisplay(dpy_);
    }
    StateRequests(const StateRequests&) = delete;
    StateRequests& operator=(const StateRequests&) = delete;
    bool ok() const { return dpy_ != nullptr; }
    // Waits for a request that puts `window` (decimal, as xdotool names it)
    // above the others.
    bool waitForAbove(const QString& window, int timeoutMs) {
        const unsigned long id = window.toULong();
        return waitFor(
            [&] {
                while (XPending(dpy_)) {
                    XEvent e;
                    XNextEvent(dpy_, &e);
                    if (e.type == ClientMessage && e.xclient.message_type == state_ && e.xclient.window == id &&
                        e.xclient.data.l[0] == 1 && Atom(e.xclient.data.l[1]) == above_)
                        return true;
                }
                return false;
            },
            timeoutMs);
    }

private:
    Display* dpy_;
    Atom state_ = 0, above_ = 0;
};

// A countdown of the lock build on a display with openbox, in a folder
// without its action program unless `withAction`.
struct LockCountdown {
    LockCountdown(const QByteArray& duration, bool withAction) : wm(x, home) {
        if (!x.ok() || !wm.ok || !folder.copyProgram(QStringLiteral("pinnatiksperren"))) return;
        if (withAction) folder.addStub(QStringLiteral("sperren"));
        writeFile(folder.file(QStringLiteral("TextBoxsperren.txt")), duration + "\r\n");
        QProcessEnvironment env = home.environment();
        x.apply(env);
        run = std::make_unique<ProgramRun>(env, QProcess::ForwardedChannels);
        if (!run->start(folder.file(QStringLiteral("pinnatiksperren")), {}, folder.path())) return;
        window = x.findWindow(QStringLiteral("^Countdown läuft"), 15000);
    }
    Xvfb x;
    PrivateHome home;
    WindowManager wm;
    ProgramFolder folder;
    std::unique_ptr<ProgramRun> run;
    QString window;  // empty: the countdown did not come up
};

}  // namespace

// The action program is missing at zero: the error box opens above the
// always-on-top window, stays above it while the window re-asserts its
// place, and takes the keyboard; Enter ends the program, and so does the
// session's end while the box is open.
static void errorBoxAtZero(bool sessionEnds) {
    LockCountdown c("00:00:03", false);
    ASSERT_FALSE(c.window.isEmpty()) << "the countdown did not come up";
    const QString box = c.x.findWindow(QStringLiteral("^Pinnatik$"), 15000);
    ASSERT_FALSE(box.isEmpty()) << "no error box";
    EXPECT_TRUE(waitFor([&] { return topmostClient(c.x) == box; }, 3000)) << "the box is below another window";
    if (!sessionEnds) {
        // The window re-asserts its place every five seconds; the box
        // stays above it through one re-assertion.
        StateRequests requests(c.x);
        ASSERT_TRUE(requests.ok());
        EXPECT_TRUE(requests.waitForAbove(c.window, 8000)) << "the window did not re-assert its place";
        EXPECT_FALSE(waitFor([&] { return topmostClient(c.x) != box; }, 1000))
            << "the window's re-assertion covered the box";
        c.x.pressKey(box, QStringLiteral("Return"));
    } else {
        ::kill(pid_t(c.run->process().processId()), SIGTERM);
    }
    const Outcome end = c.run->wait(10000);
    ASSERT_TRUE(end.finished) << "the program did not end";
    EXPECT_EQ(end.status, QProcess::NormalExit);
    if (!sessionEnds) {
        EXPECT_NE(end.exitCode, 0);
    }
}

TEST(OnTopEndToEnd, TheErrorBoxAtZeroStandsAboveTheWindow) { errorBoxAtZero(false); }

TEST(OnTopEndToEnd, TheErrorBoxAtZeroGoesAtTheSessionsEnd) { errorBoxAtZero(true); }

// The desktop folder cannot take the shortcut: the confirmation window's
// failure box comes first and above the countdown, then the shortcut
// message, above it in turn.
TEST(OnTopEndToEnd, TheShortcutFailureBoxComesFirstAndOnTop) {
    LockCountdown c("00:10:00", true);
    ASSERT_FALSE(c.window.isEmpty()) << "the countdown did not come up";
    ASSERT_TRUE(writeFile(c.home.file(QStringLiteral("Desktop")), "a plain file\n"));
    c.x.clickControl(c.window, 0, QRect(3840, 4080, 3015, 735));  // "Desktop-Verknüpfung anlegen"
    const QString failure = c.x.findWindow(QStringLiteral("^Fehler$"), 10000);
    ASSERT_FALSE(failure.isEmpty()) << "no failure box";
    EXPECT_TRUE(waitFor([&] { return topmostClient(c.x) == failure; }, 3000)) << "the failure box is covered";
    EXPECT_TRUE(c.x.findWindow(QStringLiteral("^Pinnatik$"), 300).isEmpty()) << "the message came before the failure";
    c.x.pressKey(failure, QStringLiteral("Return"));
    const QString message = c.x.findWindow(QStringLiteral("^Pinnatik$"), 10000);
    ASSERT_FALSE(message.isEmpty()) << "no shortcut message";
    EXPECT_TRUE(waitFor([&] { return topmostClient(c.x) == message; }, 3000)) << "the message is covered";
    c.x.pressKey(message, QStringLiteral("Return"));
    EXPECT_TRUE(waitFor([&] { return c.x.findWindow(QStringLiteral("^Pinnatik$"), 100).isEmpty(); }, 5000));
    EXPECT_EQ(c.run->process().state(), QProcess::Running);
}

// Minimised anyway (the window manager offers it whatever the hints say):
// the window is back within one re-assertion of its place, and its title
// bar still asks for no buttons.
TEST(OnTopEndToEnd, AMinimisedWindowComesBackAtTheNextReassertion) {
    LockCountdown c("00:10:00", true);
    ASSERT_FALSE(c.window.isEmpty()) << "the countdown did not come up";
    c.x.xdotool({QStringLiteral("windowminimize"), c.window});
    ASSERT_TRUE(waitFor([&] { return windowState(c.x, c.window).contains(QStringLiteral("Iconic")); }, 5000))
        << "the window manager did not minimise it";
    EXPECT_TRUE(waitFor(
        [&] {
            const QString s = windowState(c.x, c.window);
            return s.contains(QStringLiteral("Normal")) && !s.contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
        },
        8000))
        << windowState(c.x, c.window).toStdString();
    const QString hints = c.x.tool(QStringLiteral("xprop"), {QStringLiteral("-id"), c.window, QStringLiteral("_MOTIF_WM_HINTS")});
    EXPECT_TRUE(hints.contains(QStringLiteral("= 0x3, 0x4, 0xa"))) << hints.toStdString();
}

TEST(OnTopEndToEnd, TheLockCountdownStaysOnTopAndLocksAfterThreeSeconds) {
    for (const char* tool : {"openbox", "wmctrl", "xprop"})
        if (QStandardPaths::findExecutable(QString::fromUtf8(tool)).isEmpty()) GTEST_SKIP() << tool << " is missing";
    Xvfb x;
    ASSERT_TRUE(x.ok());
    PrivateHome home;
    WindowManager wm(x, home);
    ASSERT_TRUE(wm.ok) << "openbox did not come up";

    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("pinnatiksperren")));
    folder.addStub(QStringLiteral("sperren"));
    ASSERT_TRUE(writeFile(folder.file(QStringLiteral("TextBoxsperren.txt")), "00:00:03\r\n"));

    QProcessEnvironment env = home.environment();
    x.apply(env);
    ProgramRun program(env, QProcess::ForwardedChannels);
    ASSERT_TRUE(program.start(folder.file(QStringLiteral("pinnatiksperren")), {}, folder.path()))
        << program.error().toStdString();

    const QString window = x.findWindow(QStringLiteral("^Countdown läuft\\.\\.\\.$"), 10000);
    ASSERT_FALSE(window.isEmpty()) << "no window titled \"Countdown läuft...\"";
    EXPECT_EQ(x.xdotool({QStringLiteral("getwindowname"), window}), QStringLiteral("Countdown läuft..."));
    const QString state = x.tool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")});
    EXPECT_TRUE(state.contains(QStringLiteral("_NET_WM_STATE_ABOVE"))) << state.toStdString();
    // The window has no close button: the window manager's close is refused.
    x.tool(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), window});
    QThread::msleep(300);
    EXPECT_EQ(program.process().state(), QProcess::Running);
    EXPECT_EQ(x.xdotool({QStringLiteral("getwindowname"), window}), QStringLiteral("Countdown läuft..."));

    ASSERT_TRUE(waitFor([&] { return !folder.started().isEmpty(); }, 15000)) << "the lock program never started";
    const qint64 after = program.elapsed();
    EXPECT_GE(after, 1500) << "started too early";
    EXPECT_LE(after, 9000) << "started too late";
    const Outcome end = program.wait(10000);
    EXPECT_TRUE(end.finished) << "the countdown program did not end";
    EXPECT_EQ(end.status, QProcess::NormalExit);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(folder.started(), QStringList{QStringLiteral("sperren")});
    // The closing saved the options of this build for the user.
    const QByteArray settings = readFile(home.configHome() + QStringLiteral("/tiko-velbrand/settings.ini"));
    EXPECT_TRUE(settings.contains("[Optionensperren]")) << settings.toStdString();
    EXPECT_TRUE(settings.contains("chkSound.Value=0")) << settings.toStdString();
}

TEST(OnTopEndToEnd, ARunningScreenSaverGetsEscapeKeystrokes) {
    Xvfb x;
    ASSERT_TRUE(x.ok());
    MockBus bus(false);
    ASSERT_TRUE(bus.ok());
    const QString saver = QStringLiteral("org.freedesktop.ScreenSaver");
    const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");
    ASSERT_TRUE(bus.startTemplate(QString(), {QStringLiteral("--session"), saver, path, saver}));
    {
        QDBusConnection c = QDBusConnection::connectToBus(bus.address(), QStringLiteral("tiko-ontop-e2e"));
        QDBusMessage m = QDBusMessage::createMethodCall(saver, path, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                        QStringLiteral("AddMethod"));
        m.setArguments({saver, QStringLiteral("GetActive"), QString(), QStringLiteral("b"), QStringLiteral("ret = True")});
        ASSERT_EQ(c.call(m, QDBus::Block, 10000).type(), QDBusMessage::ReplyMessage);
        QDBusConnection::disconnectFromBus(QStringLiteral("tiko-ontop-e2e"));
    }

    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("pinnatikstandby")));
    folder.addStub(QStringLiteral("standby"));
    ASSERT_TRUE(writeFile(folder.file(QStringLiteral("TextBoxstandby.txt")), "00:05:00\r\n"));

    PrivateHome home;
    QProcessEnvironment env = home.environment(bus);
    x.apply(env);
    shortenSaverTick(env);
    ProgramRun program(env, QProcess::ForwardedChannels);
    ASSERT_TRUE(program.start(folder.file(QStringLiteral("pinnatikstandby")), {}, folder.path()))
        << program.error().toStdString();
    ASSERT_FALSE(x.findWindow(QStringLiteral("^Countdown läuft"), 10000).isEmpty());

    // An X client of the test takes the keyboard focus and counts Escapes.
    Display* dpy = XOpenDisplay(x.display().toLocal8Bit().constData());
    ASSERT_NE(dpy, nullptr);
    struct Close {
        Display* d;
        ~Close() { XCloseDisplay(d); }
    } close{dpy};
    const Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 100, 100, 0, 0, 0);
    XSelectInput(dpy, w, KeyPressMask | StructureNotifyMask);
    XMapWindow(dpy, w);
    for (XEvent e;;) {
        XNextEvent(dpy, &e);
        if (e.type == MapNotify) break;
    }
    XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
    XSync(dpy, False);

    int escapes = 0;
    const KeyCode escape = XKeysymToKeycode(dpy, XK_Escape);
    // Two ticks of the screen-saver timer.
    waitFor(
        [&] {
            while (XPending(dpy)) {
                XEvent e;
                XNextEvent(dpy, &e);
                if (e.type == KeyPress && e.xkey.keycode == escape) ++escapes;
            }
            return escapes >= 2;
        },
        25000);
    EXPECT_GE(escapes, 2);
    EXPECT_TRUE(bus.calls().contains(QStringLiteral("GetActive"))) << bus.calls().toStdString();
    EXPECT_TRUE(folder.started().isEmpty());
}

// Ending the session (SIGTERM, SIGHUP) runs the closing: the options are
// saved, and nothing is started.
TEST(OnTopEndToEnd, TheSessionsEndSavesTheOptions) {
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        ProgramFolder folder;
        ASSERT_TRUE(folder.copyProgram(QStringLiteral("pinnatikabmelden")));
        folder.addStub(QStringLiteral("abmelden"));
        ASSERT_TRUE(writeFile(folder.file(QStringLiteral("TextBoxabmelden.txt")), "00:05:00\r\n"));

        PrivateHome home;
        const QString settings = home.configHome() + QStringLiteral("/tiko-velbrand/settings.ini");
        ProgramRun program(home.environment(), QProcess::ForwardedChannels);
        ASSERT_TRUE(program.start(folder.file(QStringLiteral("pinnatikabmelden")), {}, folder.path()))
            << program.error().toStdString();
        const qint64 pid = program.process().processId();
        ASSERT_TRUE(waitFor([&] { return catchesSignal(pid, signal); }, 10000)) << "no handler for the signal";
        QThread::msleep(300);
        ::kill(pid, signal);
        const Outcome end = program.wait(10000);
        EXPECT_TRUE(end.finished);
        EXPECT_EQ(end.status, QProcess::NormalExit);
        const QByteArray saved = readFile(settings);
        EXPECT_TRUE(saved.contains("[Optionenabmelden]")) << saved.toStdString();
        EXPECT_TRUE(saved.contains("Check1.Value=0")) << saved.toStdString();
        EXPECT_TRUE(folder.started().isEmpty());
    }
}

// The shortcut message is open when the countdown reaches zero: the action
// starts, the box goes with the window and the program ends.
TEST(OnTopEndToEnd, AnOpenMessageBoxGoesWithTheWindowAtZero) {
    Xvfb x;
    ASSERT_TRUE(x.ok());
    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("pinnatiksperren")));
    folder.addStub(QStringLiteral("sperren"));
    ASSERT_TRUE(writeFile(folder.file(QStringLiteral("TextBoxsperren.txt")), "00:00:06\r\n"));

    PrivateHome home;
    QProcessEnvironment env = home.environment();
    x.apply(env);
    ProgramRun program(env, QProcess::ForwardedChannels);
    ASSERT_TRUE(program.start(folder.file(QStringLiteral("pinnatiksperren")), {}, folder.path()))
        << program.error().toStdString();
    const QString window = x.findWindow(QStringLiteral("^Countdown läuft"), 10000);
    ASSERT_FALSE(window.isEmpty());
    x.clickControl(window, 0, QRect(3840, 4080, 3015, 735));  // "Desktop-Verknüpfung anlegen"
    ASSERT_FALSE(x.findWindow(QStringLiteral("^Pinnatik$"), 5000).isEmpty()) << "no shortcut message";

    ASSERT_TRUE(waitFor([&] { return !folder.started().isEmpty(); }, 15000)) << "the lock program never started";
    const Outcome end = program.wait(10000);
    EXPECT_TRUE(end.finished) << "the program waited for its message box";
    EXPECT_EQ(end.status, QProcess::NormalExit);
    EXPECT_EQ(folder.started(), QStringList{QStringLiteral("sperren")});
}


// A negative saved duration would start the action at the first tick: the
// real program says "Falsche Eingabe" and waits, stopped.
TEST(OnTopEndToEnd, ANegativeDurationIsAWrongEntryAndStartsNothing) {
    Xvfb x;
    ASSERT_TRUE(x.ok());
    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("pinnatikherunterfahren")));
    folder.addStub(QStringLiteral("herunterfahren"));
    ASSERT_TRUE(writeFile(folder.file(QStringLiteral("TextBoxherunterfahren.txt")), "00:-5:00\r\n"));

    PrivateHome home;
    QProcessEnvironment env = home.environment();
    x.apply(env);
    ProgramRun program(env, QProcess::ForwardedChannels);
    ASSERT_TRUE(program.start(folder.file(QStringLiteral("pinnatikherunterfahren")), {}, folder.path()))
        << program.error().toStdString();
    const QString box = x.findWindow(QStringLiteral("^Falsche Eingabe$"), 15000);
    ASSERT_FALSE(box.isEmpty()) << "no message \"Falsche Eingabe\"";
    QThread::msleep(2500);
    EXPECT_TRUE(folder.started().isEmpty());
    x.pressKey(box, QStringLiteral("Return"));
    ASSERT_FALSE(x.findWindow(QStringLiteral("^Countdown gestoppt\\.\\.\\.$"), 10000).isEmpty());
    QThread::msleep(2500);
    EXPECT_TRUE(folder.started().isEmpty()) << "the shut-down program was started";
    EXPECT_EQ(program.process().state(), QProcess::Running);
}

// xscreensaver answers no GetActive and switches the X server's own saver
// off; the countdown sees its blanking on the root window and ends it: by the
// Escape keystrokes, or, on a server without XTest, by xscreensaver's own
// command after the tick's three-second wait. withinMs: beyond the tick's
// interval, the tick's work and a little for a loaded machine.
static void blankingEnds(const QStringList& serverArgs, int withinMs) {
    Xvfb x(serverArgs);
    ASSERT_TRUE(x.ok());
    XScreenSaver saver(x, false);
    if (!saver.problem().isEmpty()) GTEST_SKIP() << saver.problem().toStdString();
    ASSERT_EQ(saver.state(), QStringLiteral("non-blanked"));

    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("pinnatikstandby")));
    folder.addStub(QStringLiteral("standby"));
    ASSERT_TRUE(writeFile(folder.file(QStringLiteral("TextBoxstandby.txt")), "00:05:00\r\n"));
    PrivateHome home;
    QProcessEnvironment env = home.environment();
    x.apply(env);
    shortenSaverTick(env);
    ProgramRun program(env, QProcess::ForwardedChannels);
    ASSERT_TRUE(program.start(folder.file(QStringLiteral("pinnatikstandby")), {}, folder.path()))
        << program.error().toStdString();
    ASSERT_FALSE(x.findWindow(QStringLiteral("^Countdown läuft"), 10000).isEmpty());

    saver.command({QStringLiteral("-activate")});
    ASSERT_TRUE(waitFor([&] { return saver.state() == QStringLiteral("blanked"); }, 10000));
    QElapsedTimer blanked;
    blanked.start();
    EXPECT_TRUE(waitFor([&] { return saver.state() == QStringLiteral("non-blanked"); }, 25000))
        << "still " << saver.state().toStdString();
    EXPECT_LE(blanked.elapsed(), kSaverTickMs + withinMs);
    EXPECT_EQ(program.process().state(), QProcess::Running);
    EXPECT_TRUE(folder.started().isEmpty());
}

TEST(OnTopEndToEnd, XScreenSaversBlankingEndsWithinTheTick) { blankingEnds({}, 3000); }

TEST(OnTopEndToEnd, XScreenSaversBlankingEndsWithoutXTestToo) {
    blankingEnds({QStringLiteral("-extension"), QStringLiteral("XTEST")}, kSaverWaitMs + 3000);
}

// A locked xscreensaver stays locked while the countdown runs.
TEST(OnTopEndToEnd, XScreenSaversLockIsLeftLocked) {
    Xvfb x;
    ASSERT_TRUE(x.ok());
    XScreenSaver saver(x, true);
    if (!saver.problem().isEmpty()) GTEST_SKIP() << saver.problem().toStdString();
    saver.command({QStringLiteral("-lock")});
    ASSERT_TRUE(waitFor([&] { return saver.state() == QStringLiteral("locked"); }, 10000))
        << saver.state().toStdString();

    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("pinnatikstandby")));
    folder.addStub(QStringLiteral("standby"));
    ASSERT_TRUE(writeFile(folder.file(QStringLiteral("TextBoxstandby.txt")), "00:05:00\r\n"));
    PrivateHome home;
    QProcessEnvironment env = home.environment();
    x.apply(env);
    shortenSaverTick(env);
    ProgramRun program(env, QProcess::ForwardedChannels);
    ASSERT_TRUE(program.start(folder.file(QStringLiteral("pinnatikstandby")), {}, folder.path()))
        << program.error().toStdString();
    ASSERT_FALSE(x.findWindow(QStringLiteral("^Countdown läuft"), 10000).isEmpty());
    // Two ticks of the screen-saver timer, each with its three-second wait
    // (the blanking cases show that the tick is the shortened one).
    waitFor([] { return false; }, 2 * (kSaverTickMs + kSaverWaitMs));
    EXPECT_EQ(saver.state(), QStringLiteral("locked"));
    EXPECT_EQ(program.process().state(), QProcess::Running);
}
