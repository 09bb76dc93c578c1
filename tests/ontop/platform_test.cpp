// The Linux backends of the always-on-top countdown's platform layers, each
// against a private peer: a screen-saver mock on a private bus, a fake or a
// private X server's root window, settings in a private configuration
// folder, no display of the machine and no sound server.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "e2e.h"
#include "keystrokes.h"
#include "screensaverstate.h"
#include "sound.h"
#include "usersettings.h"

// Last: Xlib's macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace tiko;
using namespace tiko::test;

namespace {

// One name serves as the bus name, as the interface of the mocked object at kSaverPath and as the
// interface that GetActive is added to.
const QString kSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// Nothing in this process reaches the user's buses, display or settings.
struct Isolation {
    Isolation() {
        leaveNoBusInProcess();
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        qputenv("PULSE_SERVER", "unix:/nonexistent");
    }
    QTemporaryDir config;
};
// The function-local static is built on the first call only, so every test calls this first and
// the environment is set once for the whole process. Tests that later set DISPLAY must unset it
// again.
const Isolation& isolation() {
    static const Isolation i;
    return i;
}

}  // namespace

TEST(OnTopPlatform, ScreenSaverStateAsksTheDesktopsService) {
    isolation();
    MockBus bus(false);
    ASSERT_TRUE(bus.ok());
    // The connection is named so that it can be dropped by the same name at the end. Otherwise it
    // would outlive the test and the mock bus.
    QDBusConnection conn = QDBusConnection::connectToBus(bus.address(), QStringLiteral("tiko-ontop-platform"));
    ASSERT_TRUE(conn.isConnected());

    // No service and no display: no screen saver runs.
    EXPECT_FALSE(DesktopScreenSaverState(conn, 2000).running());

    // Starts a mock that owns kSaver at kSaverPath. The service registers asynchronously, so the
    // test waits up to 15 s for the name to appear.
    ASSERT_TRUE(bus.startTemplate(QString(), {QStringLiteral("--session"), kSaver, kSaverPath, kSaver}));
    ASSERT_TRUE(waitFor([&] { return conn.interface()->isServiceRegistered(kSaver).value(); }, 15000));
    // code is the body of the mocked GetActive method. running is what a fresh
    // DesktopScreenSaverState should report when the method answers that way.
    struct Case {
        const char* code;
        bool running;
    } cases[] = {{"ret = True", true}, {"ret = False", false}};
    for (const auto& c : cases) {
        QDBusMessage m = QDBusMessage::createMethodCall(kSaver, kSaverPath, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                        QStringLiteral("AddMethod"));
        // AddMethod takes the interface, the method name, the input signature (here none), the
        // output signature "b" and the body. Each pass replaces GetActive before a new state
        // object asks.
        m.setArguments({kSaver, QStringLiteral("GetActive"), QString(), QStringLiteral("b"), QString::fromUtf8(c.code)});
        ASSERT_EQ(conn.call(m, QDBus::Block, 10000).type(), QDBusMessage::ReplyMessage);
        EXPECT_EQ(DesktopScreenSaverState(conn, 2000).running(), c.running) << c.code;
    }
    // The mock records the names of the methods called on it, which shows the answer came from the
    // service.
    EXPECT_TRUE(bus.calls().contains(QStringLiteral("GetActive")));
    QDBusConnection::disconnectFromBus(QStringLiteral("tiko-ontop-platform"));
}

namespace {

// xscreensaver's status as it keeps it on the root window: the first item
// names the state by an atom (BLANK 254 and LOCK 253 here), then a time.
RootProperty saverStatus(QString type, int format, QList<quint32> items) {
    // The atoms table gives the fake root window the numbers for BLANK and LOCK. Only an item of
    // 254 or 253 should then map to Blanked or Locked.
    RootProperty p;
    p.type = std::move(type);
    p.format = format;
    p.items = std::move(items);
    p.atoms = {{QStringLiteral("BLANK"), 254}, {QStringLiteral("LOCK"), 253}};
    return p;
}

}  // namespace

TEST(OnTopPlatform, XScreenSaversRootWindowStateIsReadAsItsRowSays) {
    isolation();
    const QString integer = QStringLiteral("INTEGER");
    struct Case {
        const char* what;
        std::optional<RootProperty> property;
        SaverStatus status;
    };
    // With no bus and no display the rows after it do not answer: where the
    // property tells nothing, no screen saver runs.
    const Case cases[] = {
        {"blanked", saverStatus(integer, 32, {254, 1797219688, 0}), SaverStatus::Blanked},
        {"locked", saverStatus(integer, 32, {253, 1797219767, 0}), SaverStatus::Locked},
        {"neither", saverStatus(integer, 32, {0, 1797219691, 0}), SaverStatus::Off},
        {"missing (or xscreensaver gone)", std::nullopt, SaverStatus::Off},
        {"empty", saverStatus(integer, 32, {}), SaverStatus::Off},
        {"another type", saverStatus(QStringLiteral("ATOM"), 32, {254}), SaverStatus::Off},
        {"another format", saverStatus(integer, 8, {254}), SaverStatus::Off},
        {"an unknown state", saverStatus(integer, 32, {77, 1797219691}), SaverStatus::Off},
    };
    // A connection made by a name that was never connected has no bus, so only the injected root
    // window can answer.
    QDBusConnection noBus(QStringLiteral("tiko-no-bus"));
    for (const Case& c : cases) {
        auto root = std::make_shared<FakeRootWindow>();
        root->property = c.property;
        // The service rows and the fake root window are injected. The fake records every property
        // name it is asked for, so the test can check that only _SCREENSAVER_STATUS is read,
        // whatever the case.
        DesktopScreenSaverState state(noBus, 500, screenSaverServices(), root);
        EXPECT_EQ(state.status(), c.status) << c.what;
        EXPECT_EQ(root->names, QStringList{QStringLiteral("_SCREENSAVER_STATUS")}) << c.what;
    }
}

// The same state on a real X server, set the way xscreensaver sets it; once
// the saver's own window is gone, what it left on the root window is stale.
TEST(OnTopPlatform, TheRootWindowStateIsReadFromTheXServerWhileTheSaverRuns) {
    isolation();
    Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb not available";
    Display* dpy = XOpenDisplay(x.display().toLocal8Bit().constData());
    ASSERT_NE(dpy, nullptr);
    const Window root = DefaultRootWindow(dpy);
    // A one-pixel window that carries _SCREENSAVER_VERSION stands for the saver's own window.
    // Destroying it later is what makes the root window's status stale.
    const Window saver = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
    XChangeProperty(dpy, saver, XInternAtom(dpy, "_SCREENSAVER_VERSION", False), XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>("6.06"), 4);
    auto setStatus = [&](const char* state) {
        // For format-32 properties, Xlib takes client data as an array of long. A null state
        // writes 0, which names no atom.
        const long items[3] = {long(state ? XInternAtom(dpy, state, False) : 0), 1797219767L, 0};
        XChangeProperty(dpy, root, XInternAtom(dpy, "_SCREENSAVER_STATUS", False), XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(items), 3);
        // XSync makes the server hold the new property before the state object reads it over its
        // own connection.
        XSync(dpy, False);
    };
    // DISPLAY must be set before the state object is built so that it reaches this Xvfb. It is
    // unset again afterwards so later tests see no display.
    qputenv("DISPLAY", x.display().toLocal8Bit());
    DesktopScreenSaverState state(QDBusConnection(QStringLiteral("tiko-no-bus")), 500);
    setStatus("LOCK");
    EXPECT_EQ(state.status(), SaverStatus::Locked);
    setStatus("BLANK");
    EXPECT_EQ(state.status(), SaverStatus::Blanked);
    setStatus(nullptr);
    EXPECT_EQ(state.status(), SaverStatus::Off);
    setStatus("LOCK");
    XDestroyWindow(dpy, saver);
    XSync(dpy, False);
    // The root window still says LOCK, but with the saver's window gone the state must read Off.
    EXPECT_EQ(state.status(), SaverStatus::Off);
    qunsetenv("DISPLAY");
    XCloseDisplay(dpy);
}

TEST(OnTopPlatform, OnlyABlankingWithoutLockIsEndedByTheSaversCommand) {
    isolation();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("ended"));
    // The script appends its arguments to the log, so each run of the end command leaves one line
    // there.
    ASSERT_TRUE(writeScript(dir.filePath(QStringLiteral("end")), QStringLiteral("echo \"$@\" >> '%1'\n").arg(log)));
    // The first row is the root-window source with its default end command. The command is swapped
    // for the script so that nothing on the machine is run.
    ScreenSaverService row = screenSaverServices().first();
    ASSERT_EQ(row.source, ScreenSaverService::Source::RootWindow);
    EXPECT_EQ(row.endCommand, (QStringList{QStringLiteral("xscreensaver-command"), QStringLiteral("-deactivate")}));
    row.endCommand = {dir.filePath(QStringLiteral("end")), QStringLiteral("-deactivate")};

    struct Case {
        const char* what;
        std::optional<RootProperty> property;
        bool ended;
    } cases[] = {
        {"locked", saverStatus(QStringLiteral("INTEGER"), 32, {253, 1}), false},
        {"neither", saverStatus(QStringLiteral("INTEGER"), 32, {0, 1}), false},
        {"missing", std::nullopt, false},
        {"blanked", saverStatus(QStringLiteral("INTEGER"), 32, {254, 1}), true},
    };
    for (const Case& c : cases) {
        // The log is removed before each case so a line from an earlier case cannot pass for this
        // one. A case that ends nothing expects the file to read empty.
        QFile::remove(log);
        auto root = std::make_shared<FakeRootWindow>();
        root->property = c.property;
        DesktopScreenSaverState state(QDBusConnection(QStringLiteral("tiko-no-bus")), 500, {row}, root);
        // Only the blanked case, item 254, may run the command. A lock is not ended, and neither
        // is an unknown or missing state.
        EXPECT_EQ(state.endBlanking(), c.ended) << c.what;
        EXPECT_EQ(readFile(log), c.ended ? QByteArray("-deactivate\n") : QByteArray()) << c.what;
    }
}

TEST(OnTopPlatform, WithoutDisplayOrSoundDeviceNothingHappensAndNothingHangs) {
    isolation();
    QElapsedTimer t;
    t.start();
    // There is no display, and PULSE_SERVER points nowhere. A missing file and three plays of a
    // real one, a stop, an Escape keystroke and the X11 check must all fail quietly within 10 s
    // together.
    CanberraSoundPlayer player;
    player.play(QStringLiteral("/nonexistent/ding.wav"));
    for (int i = 0; i < 3; ++i) player.play(binDir() + QStringLiteral("/ding.wav"));
    player.stop();
    XTestKeystrokes().sendEscape(true);
    EXPECT_FALSE(DesktopScreenSaverState::x11ScreenSaverOn());
    EXPECT_LT(t.elapsed(), 10000);
}

TEST(OnTopPlatform, UserSettingsKeepOneSectionPerBuild) {
    // Settings land in the private folder that isolation() set as XDG_CONFIG_HOME. That folder is
    // shared with every other settings test in the process.
    const Isolation& iso = isolation();
    QtUserSettings s;
    EXPECT_EQ(s.get(QStringLiteral("tiko-velbrand"), QStringLiteral("Optionensperren"), QStringLiteral("chkSound.Value"),
                    QStringLiteral("0")),
              QStringLiteral("0"));
    s.save(QStringLiteral("tiko-velbrand"), QStringLiteral("Optionensperren"), QStringLiteral("chkSound.Value"),
           QStringLiteral("1"));
    s.save(QStringLiteral("tiko-velbrand"), QStringLiteral("Optionenstandby"), QStringLiteral("chkSound.Value"),
           QStringLiteral("0"));
    // A second, fresh instance reads back what the first one saved, so the value must have reached
    // the file and not only memory.
    EXPECT_EQ(QtUserSettings().get(QStringLiteral("tiko-velbrand"), QStringLiteral("Optionensperren"),
                                   QStringLiteral("chkSound.Value"), QStringLiteral("0")),
              QStringLiteral("1"));
    // The second argument picks the section in the file. Each section keeps its own
    // chkSound.Value: 1 under Optionensperren and 0 under Optionenstandby.
    const QByteArray file = readFile(iso.config.path() + QStringLiteral("/tiko-velbrand/settings.ini"));
    EXPECT_TRUE(file.contains("[Optionensperren]\nchkSound.Value=1")) << file.toStdString();
    EXPECT_TRUE(file.contains("[Optionenstandby]\nchkSound.Value=0")) << file.toStdString();
}

// A settings file that is a pipe, directly or behind a link, is neither read
// (which would block) nor replaced: reads give the fallback, saves leave it.
TEST(OnTopPlatform, UserSettingsLeaveAPipeAlone) {
    const Isolation& iso = isolation();
    for (const bool behindLink : {false, true}) {
        SCOPED_TRACE(behindLink ? "link to a pipe" : "pipe");
        // Each case uses its own application folder, and the linked case keeps its pipe at the top
        // of the config folder. mkfifo fails on a path that already exists, so the two cases must
        // not share one.
        const QString application = behindLink ? QStringLiteral("tiko-link") : QStringLiteral("tiko-pipe");
        const QString file = iso.config.path() + u'/' + application + QStringLiteral("/settings.ini");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        const QString pipe = behindLink ? iso.config.path() + QStringLiteral("/pipe") : file;
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        if (behindLink) { ASSERT_TRUE(QFile::link(pipe, file)); }
        QElapsedTimer t;
        t.start();
        QtUserSettings s;
        EXPECT_EQ(s.get(application, QStringLiteral("Optionensperren"), QStringLiteral("chkSound.Value"),
                        QStringLiteral("0")),
                  QStringLiteral("0"));
        s.save(application, QStringLiteral("Optionensperren"), QStringLiteral("chkSound.Value"), QStringLiteral("1"));
        // A read that opened the pipe would block with no writer, so finishing within 5 s shows
        // the pipe was not opened.
        EXPECT_LT(t.elapsed(), 5000);
        struct stat st {};
        // lstat looks at the path itself, not at a link target. The pipe must still be a FIFO, and
        // the settings path must still be a link exactly when it was one.
        ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_EQ(QFileInfo(file).isSymLink(), behindLink);
    }
}
