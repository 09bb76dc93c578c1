/*
 * Runs end-to-end tests of the tray program and the desktop program on a private Xvfb display,
 * driving them with xdotool, an XEmbed tray (trayer), openbox and a private D-Bus bus. Each test
 * builds a folder holding a copy of the program and stubs for the programs it may start, plus a
 * private home and its environment. It then starts the program with ProgramRun and watches its
 * visible windows, which stubs were started, how it exits and which calls it makes on the mock
 * bus. A test skips rather than fails when a tool or Xvfb is missing. FakeWatcher takes the place
 * of a StatusNotifier watcher, so the program registers an item over D-Bus instead of docking into
 * an XEmbed tray.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <sys/stat.h>

#include "busguard.h"

using namespace tiko::test;

namespace {

// True when the tool is found on PATH; the tests use it to skip when trayer, xdotool, xprop or
// openbox is absent.
bool have(const char* tool) { return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(); }

// A helper program on the test's display, ended with the test.
struct Helper {
    // Points DISPLAY at the test's Xvfb so the helper draws there and not on the user's screen. A
    // failed start is not reported here: callers check p.state() themselves.
    Helper(const Xvfb& x, const QString& program, const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x.display());
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(program, args);
        p.waitForStarted(5000);
    }
    // Each test declares its Helper after its Xvfb, so the helper is killed, and reaped for up to
    // 3 s, before the display goes away.
    ~Helper() {
        p.kill();
        p.waitForFinished(3000);
    }
    QProcess p;
};

// The visible windows of the tray program (its icons, its open menus).
QStringList trayWindows(const Xvfb& x) {
    // Searches by window class, visible windows only; xdotool prints one window id per line, so
    // the count is icons plus open menus. Empty output gives an empty list, because splitting an
    // empty string would yield one empty element.
    const QString out = x.xdotool({"search", "--onlyvisible", "--class", "qortray"});
    return out.isEmpty() ? QStringList{} : out.split(u'\n');
}

// Stands in for a StatusNotifier host's watcher: takes the registration of
// items, which the test then activates as a host would.
class FakeWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    // Service names in the order the items registered; the tests call back the first one.
    QStringList registered;
    // Always reports a host as present, so the item believes something will show it.
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return registered; }
public slots:
    // Qt fills the trailing QDBusMessage with the incoming call. An item may pass an object path
    // instead of a service name; then the caller's bus name from the message is recorded, so the
    // test can call the item back.
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
        registered << (service.startsWith(u'/') ? message.service() : service);
    }
    // Host registrations are accepted and ignored.
    void RegisterStatusNotifierHost(const QString&) {}
signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();
};

// The centre of the window's geometry: the point the tests move the pointer to before clicking.
QPoint middleOf(const Xvfb& x, const QString& window) {
    const QRect g = x.geometry(window);
    return g.center();
}

}  // namespace

TEST(TrayEndToEnd, IconInAnXEmbedTrayDoubleClickMenuAndClose) {
    // xdotool drives the pointer and keys, and trayer provides the XEmbed tray that the icons dock
    // into.
    if (!have("xdotool") || !have("trayer")) GTEST_SKIP() << "no xdotool or trayer";
    Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "no Xvfb";
    // A 200 by 32 pixel tray at the bottom right.
    Helper tray(x, QStringLiteral("trayer"),
                {"--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "200", "--height", "32"});
    ASSERT_EQ(tray.p.state(), QProcess::Running);

    // The stub takes the place of the forced shut-down program; folder.started() lists each start
    // of it in order.
    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("qortray")));
    folder.addStub(QStringLiteral("qorshutforce"));
    PrivateHome home;
    ASSERT_TRUE(home.ok());
    // The private home's environment, with the test display added by apply.
    QProcessEnvironment env = home.environment();
    x.apply(env);

    // Two instances, each with an icon of its own.
    ProgramRun first(env), second(env);
    ASSERT_TRUE(first.start(folder.file(QStringLiteral("qortray")), {}, folder.path())) << first.error().toStdString();
    // Up to 20 s for the first icon; the id is read while it is the only one, so later clicks go
    // to the first instance.
    ASSERT_TRUE(waitFor([&] { return trayWindows(x).size() == 1; }, 20000)) << "no icon in the tray";
    const QString icon = trayWindows(x).value(0);
    // A second instance of the same copy must add a second icon rather than refuse to run.
    ASSERT_TRUE(second.start(folder.file(QStringLiteral("qortray")), {}, folder.path())) << second.error().toStdString();
    ASSERT_TRUE(waitFor([&] { return trayWindows(x).size() == 2; }, 20000)) << "the second icon did not come";

    // The program writes an autostart launcher whose Exec line quotes the path of the copy it was
    // started from.
    const QString launcher = home.configHome() + QStringLiteral("/autostart/Quorvel.desktop");
    EXPECT_TRUE(readFile(launcher).contains(QStringLiteral("Exec=\"%1/qortray\"").arg(folder.path()).toUtf8()));

    const QPoint at = middleOf(x, icon);
    const QString px = QString::number(at.x()), py = QString::number(at.y());
    // One click starts nothing; a double click starts the forced shut-down once.
    x.xdotool({"mousemove", px, py, "click", "1"});
    // Gives a lone click time to act, had it started anything.
    QThread::msleep(800);
    EXPECT_TRUE(folder.started().isEmpty()) << folder.started().join(u'|').toStdString();
    // Two clicks 60 ms apart at the same spot, as one double click.
    x.xdotool({"mousemove", px, py, "click", "--repeat", "2", "--delay", "60", "1"});
    EXPECT_TRUE(waitFor([&] { return !folder.started().isEmpty(); }, 5000));
    // A further pause, so that a second start would be listed before the exact comparison below.
    QThread::msleep(500);
    EXPECT_EQ(folder.started(), QStringList{"qorshutforce"});
    EXPECT_EQ(first.process().state(), QProcess::Running) << "the double click leaves the program running";

    // The right button opens the menu; "Herunterfahren Erzwingen" is the third
    // entry from the bottom.
    x.xdotool({"mousemove", px, py, "click", "3"});
    // Three windows: the two icons and the open menu.
    ASSERT_TRUE(waitFor([&] { return trayWindows(x).size() == 3; }, 5000)) << "no menu";
    // The three Up presses select the menu entry named above.
    for (int i = 0; i < 3; ++i) x.xdotool({"key", "Up"});
    x.xdotool({"key", "Return"});
    // Choosing that entry starts the stub a second time and ends the first instance with exit code
    // 0.
    const Outcome end = first.wait(10000);
    EXPECT_TRUE(end.finished) << "the tray program did not end";
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_TRUE(waitFor([&] { return folder.started().size() == 2; }, 5000));
    EXPECT_EQ(folder.started(), (QStringList{"qorshutforce", "qorshutforce"}));
    // Only the second instance's icon remains.
    EXPECT_TRUE(waitFor([&] { return trayWindows(x).size() == 1; }, 5000)) << "its icon stayed";

    // A plain close request is refused; the end of the session ends it.
    const qint64 pid = second.process().processId();
    ::kill(pid_t(pid), SIGTERM);
    // After SIGTERM the instance must still be running after 1.5 s, with its icon still shown.
    EXPECT_FALSE(second.wait(1500).finished) << "SIGTERM outside a session end must be refused";
    EXPECT_EQ(trayWindows(x).size(), 1);
    ::kill(pid_t(pid), SIGHUP);
    const Outcome hup = second.wait(10000);
    EXPECT_TRUE(hup.finished);
    EXPECT_EQ(hup.status, QProcess::NormalExit);
    EXPECT_TRUE(waitFor([&] { return trayWindows(x).isEmpty(); }, 5000));
}

TEST(TrayEndToEnd, TheRemovalOfItsSessionEndsItAndTakesTheIconAway) {
    if (!have("xdotool") || !have("trayer")) GTEST_SKIP() << "no xdotool or trayer";
    Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "no Xvfb";
    Helper tray(x, QStringLiteral("trayer"),
                {"--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "200", "--height", "32"});
    ASSERT_EQ(tray.p.state(), QProcess::Running);
    // MockBus runs a private bus with a mock login1 service; the test's own connection to it is
    // used to add sessions and emit signals.
    MockBus bus;
    ASSERT_TRUE(bus.ok());
    QDBusConnection c = connectTo(bus);
    // addSession returns the session's object path; both the path and the id go into the
    // SessionRemoved signal.
    const QString mine = addSession(c, QStringLiteral("s1"));
    const QString other = addSession(c, QStringLiteral("s2"));
    ASSERT_FALSE(mine.isEmpty());
    // Asks the mock to emit login1's SessionRemoved with signature "so": the id string and the
    // object path. It returns true only when the mock answered with a reply and not with an error.
    auto removed = [&](const QString& id, const QString& path) {
        const QDBusMessage r =
            callOn(c, kLogin1, kLogin1Path, kMock, QStringLiteral("EmitSignal"),
                   {QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("SessionRemoved"),
                    QStringLiteral("so"), QVariantList{id, QVariant::fromValue(QDBusObjectPath(path))}});
        return r.type() == QDBusMessage::ReplyMessage;
    };

    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("qortray")));
    PrivateHome home;
    // The environment points the program at the mock bus, and XDG_SESSION_ID tells it which
    // session is its own.
    QProcessEnvironment env = home.environment(bus);
    env.insert(QStringLiteral("XDG_SESSION_ID"), QStringLiteral("s1"));
    x.apply(env);
    ProgramRun run(env);
    ASSERT_TRUE(run.start(folder.file(QStringLiteral("qortray")), {}, folder.path())) << run.error().toStdString();
    ASSERT_TRUE(waitFor([&] { return trayWindows(x).size() == 1; }, 20000)) << "no icon in the tray";
    // It reads its session's id last, once it listens for the removal.
    ASSERT_TRUE(waitFor(
        [&] { return bus.calls().contains(QStringLiteral("Get %1 org.freedesktop.login1.Session.Id").arg(mine)); },
        10000));

    // Another session's end is none of its business.
    ASSERT_TRUE(removed(QStringLiteral("s2"), other));
    EXPECT_FALSE(run.wait(1500).finished) << "it ended with another session";
    EXPECT_EQ(trayWindows(x).size(), 1);

    // The removal of its own session must end the program normally with code 0 and nothing on
    // stderr, and take its icon away.
    ASSERT_TRUE(removed(QStringLiteral("s1"), mine));
    const Outcome end = run.wait(10000);
    EXPECT_TRUE(end.finished) << "the end of its session did not end it";
    EXPECT_EQ(end.status, QProcess::NormalExit);
    EXPECT_EQ(end.exitCode, 0) << end.err.toStdString();
    EXPECT_TRUE(end.err.isEmpty()) << end.err.toStdString();
    EXPECT_TRUE(waitFor([&] { return trayWindows(x).isEmpty(); }, 5000)) << "its icon stayed";
}

// The CD/DVD door window, minimised (it has no taskbar button to find it
// by), comes back normal and active when the tray menu shows it again.
TEST(TrayEndToEnd, TheDoorWindowShownAgainComesBackFromMinimised) {
    // xprop is needed as well, to read the window's WM_STATE.
    if (!have("xdotool") || !have("trayer") || !have("xprop")) GTEST_SKIP() << "no xdotool, trayer or xprop";
    Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "no Xvfb";
    // Minimising and WM_STATE need a window manager, so openbox is started first.
    ASSERT_TRUE(x.startWindowManager()) << "openbox did not start";
    // Here the tray sits at the top edge.
    Helper tray(x, QStringLiteral("trayer"),
                {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "200", "--height", "32"});
    ASSERT_EQ(tray.p.state(), QProcess::Running);

    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("qortray")));
    PrivateHome home;
    QProcessEnvironment env = home.environment();
    x.apply(env);
    ProgramRun run(env);
    ASSERT_TRUE(run.start(folder.file(QStringLiteral("qortray")), {}, folder.path())) << run.error().toStdString();
    ASSERT_TRUE(waitFor([&] { return trayWindows(x).size() == 1; }, 20000)) << "no icon in the tray";
    const QString icon = trayWindows(x).value(0);

    // "CD / DVD Laufwerke Öffnen/Schliessen" is the second entry from the bottom.
    const auto showDoorWindow = [&] {
        // The window manager may still be placing the tray when the icon
        // first shows: the icon's place is read anew for each click, and a
        // click that came too early is tried again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Each attempt reads the icon's geometry again and right-clicks its centre.
            const QPoint at = middleOf(x, icon);
            x.xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "3"});
            // The icon and the menu; the door window, minimised, is not in sight.
            if (waitFor([&] { return trayWindows(x).size() >= 2; }, 5000)) {
                // Two Up presses and Return choose the second entry from the bottom.
                x.xdotool({"key", "Up", "Up", "Return"});
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(showDoorWindow()) << "no menu";
    // The title pattern matches " CD / DVD" exactly, leading blank included; findWindow waits up
    // to 10 s.
    const QString door = x.findWindow(QStringLiteral("^ CD / DVD$"), 10000);
    ASSERT_FALSE(door.isEmpty()) << "no door window";
    // The window can be found before openbox manages it, and a request to
    // minimise sent then is lost: it is sent again until the state shows.
    const auto wmState = [&] { return x.tool(QStringLiteral("xprop"), {"-id", door, "WM_STATE"}); };
    // A Normal state shows that openbox has mapped and now manages the window.
    ASSERT_TRUE(waitFor([&] { return wmState().contains("Normal"); }, 10000)) << "the window manager did not map it";
    ASSERT_TRUE(waitFor(
        [&] {
            // Each poll sends the minimise request again until xprop shows Iconic, for up to 10 s.
            if (wmState().contains("Iconic")) return true;
            x.xdotool({"windowminimize", door});
            return false;
        },
        10000))
        << "the window manager did not minimise it";

    // The same menu entry, chosen a second time while the window is minimised.
    ASSERT_TRUE(showDoorWindow()) << "no menu";
    EXPECT_TRUE(waitFor(
        [&] {
            // Both are required: the state is back to Normal, and the window is the active window.
            return x.tool(QStringLiteral("xprop"), {"-id", door, "WM_STATE"}).contains("Normal") &&
                   x.xdotool({"getactivewindow"}).trimmed() == door;
        },
        10000))
        << "the door window stayed minimised or inactive";
    // The same window id must come back; a new window with the same title would fail here.
    EXPECT_EQ(x.findWindow(QStringLiteral("^ CD / DVD$"), 1000), door) << "a second window instead of the same";
    ::kill(pid_t(run.process().processId()), SIGHUP);
    EXPECT_TRUE(run.wait(10000).finished);
}

TEST(TrayEndToEnd, UnderAStatusNotifierHostTwoActivationsAreADoubleClick) {
    Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "no Xvfb";
    // A private bus shared by the fake watcher and the program.
    MockBus bus(false);
    ASSERT_TRUE(bus.ok());
    // A connection of its own, named so it does not clash with the default connection.
    QDBusConnection conn = QDBusConnection::connectToBus(bus.address(), QStringLiteral("tray-watcher"));
    ASSERT_TRUE(conn.isConnected());
    FakeWatcher watcher;
    // Slots, properties and signals are exported, so the program can register its item and read
    // the watcher's properties.
    ASSERT_TRUE(conn.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                                        QDBusConnection::ExportAllSignals));
    // The program looks the watcher up by this well-known name.
    ASSERT_TRUE(conn.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));

    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("qortray")));
    folder.addStub(QStringLiteral("qorshutforce"));
    PrivateHome home;
    QProcessEnvironment env = home.environment(bus);
    x.apply(env);
    ProgramRun run(env);
    ASSERT_TRUE(run.start(folder.file(QStringLiteral("qortray")), {}, folder.path())) << run.error().toStdString();
    // Up to 20 s for the item to call RegisterStatusNotifierItem.
    ASSERT_TRUE(waitFor([&] { return !watcher.registered.isEmpty(); }, 20000)) << "the icon did not register";
    const QString item = watcher.registered.value(0);

    // Calls Activate(0, 0) on the item's object at the recorded service, as a host does on a
    // click. The call is sent asynchronously and its reply is not awaited.
    auto activate = [&] {
        QDBusMessage call = QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
                                                           QStringLiteral("org.kde.StatusNotifierItem"),
                                                           QStringLiteral("Activate"));
        call << 0 << 0;
        conn.asyncCall(call);
    };
    // One activation starts nothing.
    activate();
    // A long pause after the single activation, so a lone activation would have started the stub
    // by now.
    QThread::msleep(1200);
    // With a condition that is never true, waitFor runs for its full 300 ms.
    waitFor([] { return false; }, 300);
    EXPECT_TRUE(folder.started().isEmpty());
    // Two within the double-click interval: the forced shut-down, once.
    activate();
    activate();
    EXPECT_TRUE(waitFor([&] { return !folder.started().isEmpty(); }, 5000));
    // A further 500 ms, so a second start would be listed before the exact comparison.
    waitFor([] { return false; }, 500);
    EXPECT_EQ(folder.started(), QStringList{"qorshutforce"});
    // Like the double click in the XEmbed tray, the activation leaves the program running.
    EXPECT_EQ(run.process().state(), QProcess::Running);
}

TEST(TrayEndToEnd, WithoutATrayOneMessageAndTheEnd) {
    // No tray is started: the program finds none on this display.
    if (!have("xdotool")) GTEST_SKIP() << "no xdotool";
    Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "no Xvfb";
    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("qortray")));
    PrivateHome home;
    QProcessEnvironment env = home.environment();
    x.apply(env);
    ProgramRun run(env);
    ASSERT_TRUE(run.start(folder.file(QStringLiteral("qortray")), {}, folder.path())) << run.error().toStdString();
    // It waits a while for a tray to come up, then says so.
    const QString box = x.findWindow(QStringLiteral("Qorlade"), 30000);
    ASSERT_FALSE(box.isEmpty()) << "no message";
    // The message comes only after the program has waited at least 9 s for a tray.
    EXPECT_GE(run.elapsed(), 9000);
    // Return closes the message box.
    x.pressKey(box, QStringLiteral("Return"));
    const Outcome end = run.wait(10000);
    EXPECT_TRUE(end.finished);
    EXPECT_EQ(end.status, QProcess::NormalExit);
    // Without a tray the program ends normally but with a nonzero exit code.
    EXPECT_NE(end.exitCode, 0);
}

TEST(QordeskEndToEnd, TheScfProgramShowsTheDesktopOnlyWhereAWindowManagerOffersIt) {
    if (!have("openbox") || !have("xprop")) GTEST_SKIP() << "no openbox or xprop";
    Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "no Xvfb";
    // The program is run directly from the build's binary folder, not from a copied folder.
    const QString scf = binDir() + QStringLiteral("/qordesk.scf");
    // xprop prints the root window's _NET_SHOWING_DESKTOP as "= 1" while the desktop is shown.
    auto showing = [&] { return x.tool(QStringLiteral("xprop"), {"-root", "_NET_SHOWING_DESKTOP"}); };

    // No window manager: nothing happens, and it ends well.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display());
    ProgramRun bare(env);
    // With no window manager running, the program must end with code 0 and leave the flag unset.
    ASSERT_TRUE(bare.start(scf)) << bare.error().toStdString();
    const Outcome b = bare.wait(10000);
    EXPECT_TRUE(b.finished);
    EXPECT_EQ(b.exitCode, 0);
    EXPECT_FALSE(showing().contains(QStringLiteral("= 1")));

    // openbox runs as a helper until the test ends.
    Helper wm(x, QStringLiteral("openbox"), {});
    // Waits until openbox advertises _NET_SHOWING_DESKTOP in _NET_SUPPORTED.
    ASSERT_TRUE(waitFor(
        [&] { return x.tool(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTED"}).contains("_NET_SHOWING_DESKTOP"); },
        10000));
    // openbox clears the flag itself once it has started.
    ASSERT_TRUE(waitFor([&] { return showing().contains(QStringLiteral("= 0")); }, 10000)) << showing().toStdString();
    QThread::msleep(500);
    ProgramRun run(env);
    ASSERT_TRUE(run.start(scf)) << run.error().toStdString();
    const Outcome r = run.wait(10000);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    // After the second run the flag must read 1.
    EXPECT_TRUE(waitFor([&] { return showing().contains(QStringLiteral("= 1")); }, 5000)) << showing().toStdString();
}

// A pipe in the place of user-dirs.dirs, which nothing ever writes into, is
// no file to read: qordesk writes its launcher all the same and says so.
TEST(QordeskEndToEnd, APipeAsUserDirsStillGivesTheLauncher) {
    if (!have("xdotool")) GTEST_SKIP() << "no xdotool";
    Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "no Xvfb";
    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("qordesk")));
    PrivateHome home;
    // The config folder must exist before mkfifo can place the pipe in it.
    ASSERT_TRUE(QDir().mkpath(home.configHome()));
    const QString pipe = home.configHome() + QStringLiteral("/user-dirs.dirs");
    // Opening a FIFO for reading blocks until a writer opens it, and no writer ever does.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QProcessEnvironment env = home.environment();
    x.apply(env);
    ProgramRun run(env);
    ASSERT_TRUE(run.start(folder.file(QStringLiteral("qordesk")), {}, folder.path())) << run.error().toStdString();

    // The message window appearing within 15 s shows that the program did not block on the pipe.
    const QString box = x.findWindow(QStringLiteral("^Qordesk$"), 15000);
    ASSERT_FALSE(box.isEmpty()) << "no message: it waits on the pipe";
    const QByteArray launcher = readFile(home.configHome() + QStringLiteral("/autostart/qordesk.desktop"));
    // Newlines on both sides require the Exec line to be a whole line of the launcher.
    EXPECT_TRUE(launcher.contains(QStringLiteral("\nExec=\"%1/qordesk.scf\"\n").arg(folder.path()).toUtf8()))
        << launcher.constData();
    x.pressKey(box, QStringLiteral("Return"));
    const Outcome end = run.wait(10000);
    EXPECT_TRUE(end.finished);
    EXPECT_EQ(end.exitCode, 0);
    // The pipe is still there and is not a regular file: the program did not replace it.
    EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile()) << "the pipe stays";
}

#include "tray_e2e_test.moc"
