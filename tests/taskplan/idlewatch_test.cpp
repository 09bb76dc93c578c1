#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "e2e.h"
#include "idlewatch.h"
#include "idletime.h"
#include "scheduler_systemd.h"
#include "testprogram.h"

#include <sys/stat.h>

using namespace tiko;

namespace {

const QDateTime kT0(QDate(2026, 12, 13), QTime(20, 0));

TaskData idleTask(const QString& name) {
    TaskData d;
    d.name = name;
    d.program = QStringLiteral("/bin/true");
    TaskTrigger t;
    t.type = TriggerIdle;
    d.triggers = {t};
    return d;
}

void writeUnit(const QString& path, const QString& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

// A unit folder with one idle task, saved in a session on `display`.
struct IdleFolder {
    QTemporaryDir dir;
    explicit IdleFolder(const QString& display = {}, const QString& wayland = {}) {
        TaskRunContext c;
        c.display = display;
        c.waylandDisplay = wayland;
        writeUnit(dir.filePath(QStringLiteral("qorplan-Pause.service")),
                  SystemdTaskScheduler::serviceUnitText(idleTask(QStringLiteral("Pause")), c));
    }
    QString path() const { return dir.path(); }
};

// The session variables of this process, put back after a test.
struct SessionEnvironment {
    const char* names[3] = {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"};
    QList<std::optional<QByteArray>> saved;
    SessionEnvironment() {
        for (const char* n : names)
            saved << (qEnvironmentVariableIsSet(n) ? std::optional(qgetenv(n)) : std::nullopt);
    }
    ~SessionEnvironment() {
        for (int i = 0; i < 3; ++i) {
            if (saved[i]) qputenv(names[i], *saved[i]);
            else qunsetenv(names[i]);
        }
    }
};

// A systemctl that records what the watcher starts.
struct Starts {
    QStringList calls;
    SystemctlRunner runner() {
        return [this](const QStringList& args, int) {
            calls << args.join(u' ');
            CommandResult r;
            r.started = true;
            r.exitCode = 0;
            return r;
        };
    }
};

IdleState idleFor(qint64 seconds, const QString& source = QStringLiteral("X-Server :0")) {
    IdleState s = idleForMilliseconds(quint64(seconds) * 1000);
    s.source = source;
    return s;
}

TEST(IdleWatch, FiresOncePerIdlePeriodAfterTenMinutes) {
    IdleWatch w;
    EXPECT_FALSE(w.due(idleFor(9 * 60 + 59)));
    EXPECT_TRUE(w.due(idleFor(10 * 60)));
    EXPECT_FALSE(w.due(idleFor(30 * 60))) << "the same idle period runs the tasks once";
    IdleState busy = idleFor(0);
    busy.idle = false;
    EXPECT_FALSE(w.due(busy)) << "input: a new period begins";
    EXPECT_FALSE(w.due(idleFor(5 * 60)));
    EXPECT_TRUE(w.due(idleFor(10 * 60)));
    IdleState unknown = idleFor(3600);
    unknown.known = false;
    EXPECT_FALSE(IdleWatch().due(unknown)) << "no answer, no run";
}

TEST(IdleWatch, OnlyAFallingIdleTimeBeginsANewPeriod) {
    IdleWatch w;
    EXPECT_TRUE(w.due(idleFor(600)));
    EXPECT_FALSE(w.due(idleFor(600))) << "read twice within a millisecond";
    EXPECT_FALSE(w.due(idleFor(3 * 3600)));
    // Another source takes over with a shorter idle time of its own: its
    // count cannot be compared with the first one's, so no new period.
    EXPECT_FALSE(w.due(idleFor(700, QStringLiteral("logind"))));
    EXPECT_FALSE(w.due(idleFor(900, QStringLiteral("logind"))));
    // A key pressed between two looks: the idle time fell.
    EXPECT_FALSE(w.due(idleFor(20, QStringLiteral("logind"))));
    EXPECT_TRUE(w.due(idleFor(600, QStringLiteral("logind"))));
}

// A desk on fake clocks. The X server counts the idle time on the monotonic
// clock, which stands still while the computer sleeps; logind stamps its
// idle hint on the same clock (and on the wall clock, which the watcher must
// not use).
struct FakeDesk {
    QDateTime wall = kT0;
    quint64 monotonicMs = 5'000'000;
    quint64 lastInputMs = monotonicMs;
    bool viaLogind = false;

    void pass(qint64 seconds) {
        wall = wall.addSecs(seconds);
        monotonicMs += quint64(seconds) * 1000;
    }
    void input() { lastInputMs = monotonicMs; }
    IdleSourceTable table() {
        return [this](const QList<IdleSession>&) {
            if (viaLogind)
                return QList<IdleSource>{{QStringLiteral("logind"), [this] {
                                              return idleFromLogindHint(true, lastInputMs * 1000, monotonicMs * 1000);
                                          }}};
            return QList<IdleSource>{{QStringLiteral("X-Server :0"), [this] {
                                          return std::optional(idleForMilliseconds(monotonicMs - lastInputMs));
                                      }}};
        };
    }
};

// Whatever the clocks do, the tasks start once per period of no input.
TEST(IdleWatch, ClockStepsAndSleepBeginNoNewIdlePeriod) {
    for (const bool viaLogind : {false, true}) {
        SCOPED_TRACE(viaLogind ? "logind's hint" : "the X server's idle time");
        IdleFolder folder;
        Starts starts;
        FakeDesk desk;
        desk.viaLogind = viaLogind;
        IdleWatch watch;
        // The watcher looks every 30 seconds; each look returns whether it started the task.
        auto looks = [&](int count) {
            int started = 0;
            for (int i = 0; i < count; ++i) {
                desk.pass(30);
                started += startDueIdleTasks(watch, folder.path(), desk.table(), starts.runner()).size();
            }
            return started;
        };
        desk.input();
        EXPECT_EQ(looks(19), 0) << "nine and a half minutes";
        EXPECT_EQ(looks(1), 1) << "ten minutes without input";
        EXPECT_EQ(looks(4), 0);

        desk.wall = desk.wall.addSecs(3600);
        EXPECT_EQ(looks(4), 0) << "the wall clock set an hour forward";
        desk.wall = desk.wall.addSecs(-2 * 3600);
        EXPECT_EQ(looks(4), 0) << "the wall clock set back by two hours";
        // Standby or hibernation: the wall clock jumps, the monotonic clock
        // and with it the idle time stand still.
        desk.wall = desk.wall.addSecs(30 * 60);
        EXPECT_EQ(looks(4), 0) << "a resume after thirty minutes";
        // A clock that jumps while the idle time stays as it was.
        desk.monotonicMs += 30 * 60 * 1000;
        desk.lastInputMs += 30 * 60 * 1000;
        desk.wall = desk.wall.addSecs(30 * 60);
        EXPECT_EQ(looks(4), 0) << "a thirty-minute jump with the idle time unchanged";
        EXPECT_EQ(starts.calls.size(), 1);

        // Input, and a new period of ten minutes: the task starts again, once.
        desk.input();
        EXPECT_EQ(looks(19), 0);
        EXPECT_EQ(looks(1), 1);
        EXPECT_EQ(looks(10), 0);
        EXPECT_EQ(starts.calls.size(), 2);

        // A sleep in the middle of a period neither ends it nor counts as idle.
        desk.input();
        EXPECT_EQ(looks(18), 0);
        desk.wall = desk.wall.addSecs(2 * 3600);
        EXPECT_EQ(looks(1), 0) << "nine and a half minutes awake, two hours asleep";
        EXPECT_EQ(looks(1), 1);
        EXPECT_EQ(looks(4), 0);
        EXPECT_EQ(starts.calls.size(), 3);
    }
}

TEST(IdleWatch, FindsTheEnabledIdleTasksOnly) {
    QTemporaryDir dir;
    auto write = [&](const QString& name, const TaskData& d) {
        writeUnit(dir.filePath(name), SystemdTaskScheduler::serviceUnitText(d));
    };
    const TaskData idle = idleTask(QStringLiteral("Pause"));
    write(QStringLiteral("qorplan-Pause.service"), idle);
    TaskData off = idle;
    off.name = QStringLiteral("Aus");
    off.flags = taskflag::Disabled;
    write(QStringLiteral("qorplan-Aus.service"), off);
    TaskData daily = idle;
    daily.name = QStringLiteral("Abend");
    daily.triggers[0].type = TriggerDaily;
    write(QStringLiteral("qorplan-Abend.service"), daily);
    write(QStringLiteral("anderes.service"), idle);
    QFile junk(dir.filePath(QStringLiteral("qorplan-kaputt.service")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("\xff\xfe[X-Qorplan\nName");
    junk.close();
    EXPECT_EQ(idleTaskUnits(dir.path()), QStringList{QStringLiteral("qorplan-Pause.service")});
    EXPECT_TRUE(idleTaskUnits(dir.filePath(QStringLiteral("fehlt"))).isEmpty());
}

// Links to a pipe (nothing ever writes into it) and to an endless device,
// named like a planner task, are no tasks: the watcher neither waits on them
// nor reads them without end.
TEST(IdleWatch, LinksToPipesAndDevicesAreNoTasks) {
    IdleFolder folder;
    QTemporaryDir other;
    const QString pipe = other.filePath(QStringLiteral("rohr"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(pipe, folder.dir.filePath(QStringLiteral("qorplan-Rohr.service"))));
    const QString zero = other.filePath(QStringLiteral("zero"));
    if (test::makeZeroDevice(zero).isEmpty()) {
        ASSERT_TRUE(QFile::link(zero, folder.dir.filePath(QStringLiteral("qorplan-Null.service"))));
    }
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(idleTaskUnits(folder.path()), QStringList{QStringLiteral("qorplan-Pause.service")});
    EXPECT_EQ(idleSessions(folder.path()).size(), 1);
    EXPECT_LT(clock.elapsed(), 2000);
}

// The sources in their order, each of its own kind; the first that answers
// decides, also when it says "not idle".
TEST(IdleWatch, TheFirstSourceThatAnswersDecides) {
    using Reading = std::optional<IdleState>;
    const Reading silent;
    const Reading xIdle = idleForMilliseconds(15 * 60 * 1000);
    const Reading xBusy = idleForMilliseconds(3 * 1000);
    const Reading saverIdle = idleForMilliseconds(11 * 60 * 1000);
    const Reading saverBusy = idleForMilliseconds(0);
    const quint64 monotonicNow = 7200'000'000ULL;
    const Reading logindIdle = idleFromLogindHint(true, monotonicNow - 3600'000'000ULL, monotonicNow);
    const Reading logindBusy = idleFromLogindHint(false, monotonicNow - 10'000'000ULL, monotonicNow);
    const Reading logindNeverSet = idleFromLogindHint(false, 0, monotonicNow);
    ASSERT_FALSE(logindNeverSet) << "a hint no desktop keeps says nothing";
    const struct Case {
        const char* name;
        Reading x, saver, logind;
        const char* decides;  // "" when none answers
        bool starts;
    } cases[] = {
        {"X alone (Xfce, LXQt, MATE, a window manager)", xIdle, silent, logindNeverSet, "X-Server", true},
        {"X busy, though logind says idle", xBusy, silent, logindIdle, "X-Server", false},
        {"desktop service (KDE or GNOME on Wayland)", silent, saverIdle, logindNeverSet, "Desktop", true},
        {"desktop service busy", silent, saverBusy, logindIdle, "Desktop", false},
        {"logind's hint (GNOME on Wayland)", silent, silent, logindIdle, "logind", true},
        {"logind's hint: not idle", silent, silent, logindBusy, "logind", false},
        {"none answers", silent, silent, logindNeverSet, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IdleFolder folder;
        Starts starts;
        const IdleSourceTable table = [&](const QList<IdleSession>&) {
            return QList<IdleSource>{
                {QStringLiteral("X-Server :0"), [&] { return c.x; }},
                {QStringLiteral("Desktop"), [&] { return c.saver; }},
                {QStringLiteral("logind"), [&] { return c.logind; }},
            };
        };
        IdleWatch watch;
        const QStringList started = startDueIdleTasks(watch, folder.path(), table, starts.runner());
        const IdleState state = firstIdleAnswer(table({}));
        EXPECT_EQ(state.known, *c.decides != 0);
        if (*c.decides) EXPECT_TRUE(state.source.startsWith(QString::fromUtf8(c.decides))) << state.source.toStdString();
        else EXPECT_TRUE(state.source.isEmpty());
        if (c.starts) {
            EXPECT_EQ(started, QStringList{QStringLiteral("qorplan-Pause.service")});
            EXPECT_EQ(starts.calls, QStringList{QStringLiteral("start --no-block qorplan-Pause.service")});
        } else {
            EXPECT_TRUE(started.isEmpty());
            EXPECT_TRUE(starts.calls.isEmpty());
        }
        // Once per idle period.
        EXPECT_TRUE(startDueIdleTasks(watch, folder.path(), table, starts.runner()).isEmpty());
    }
}

TEST(IdleWatch, TheSessionIsTheWatchersOwnThenTheOneThePlannerRecorded) {
    IdleFolder older(QStringLiteral(":7"));
    const QString base = older.path();
    TaskRunContext c;
    c.display = QStringLiteral(":8");
    c.xauthority = QStringLiteral("/tmp/xauth von \"mir\" 100%");
    TaskData newer = idleTask(QStringLiteral("Später"));
    writeUnit(base + QStringLiteral("/qorplan-Sp\\xc3\\xa4ter.service"), SystemdTaskScheduler::serviceUnitText(newer, c));
    QFile old(base + QStringLiteral("/qorplan-Pause.service"));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(kT0.addDays(-1), QFileDevice::FileModificationTime));
    old.close();

    SessionEnvironment restore;
    qputenv("DISPLAY", ":3");
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("XAUTHORITY");
    QList<IdleSession> sessions = idleSessions(base);
    ASSERT_EQ(sessions.size(), 3);
    EXPECT_EQ(sessions[0].display, QStringLiteral(":3"));
    EXPECT_EQ(sessions[1].display, QStringLiteral(":8")) << "the newest task's session first";
    EXPECT_EQ(sessions[1].xauthority, c.xauthority) << "read back as it was recorded";
    EXPECT_EQ(sessions[2].display, QStringLiteral(":7"));

    // A watcher whose manager has no display takes the recorded ones only.
    qunsetenv("DISPLAY");
    sessions = idleSessions(base);
    ASSERT_EQ(sessions.size(), 3);
    EXPECT_TRUE(sessions[0].display.isEmpty());
    const QList<IdleSource> table = desktopIdleSources(sessions);
    QStringList names;
    for (const IdleSource& s : table) names << s.name;
    EXPECT_EQ(names, (QStringList{"X-Server :8", "X-Server :7",
                                  "org.freedesktop.ScreenSaver /org/freedesktop/ScreenSaver",
                                  "org.freedesktop.ScreenSaver /ScreenSaver",
                                  "org.gnome.Mutter.IdleMonitor /org/gnome/Mutter/IdleMonitor/Core", "logind"}));
}

TEST(IdleWatch, RecordedContextReadsBackWhatTheServiceUnitHolds) {
    const TaskRunContext contexts[] = {
        {QStringLiteral("/opt/quorvel"), QStringLiteral(":0"), {}, QStringLiteral("/run/user/1000/gdm/Xauthority")},
        {QStringLiteral("/opt/Pro gramme/%h \"q\"\\x"), QStringLiteral("localhost:10.0"), QStringLiteral("wayland-1"),
         QStringLiteral("/tmp/a b$c%d\\e'f")},
        {QStringLiteral("/opt/ordner mit blank am ende "), {}, {}, {}},
    };
    for (const TaskRunContext& c : contexts) {
        SCOPED_TRACE(c.workingFolder.toStdString());
        const TaskRunContext back =
            recordedRunContext(SystemdTaskScheduler::serviceUnitText(idleTask(QStringLiteral("Pause")), c));
        EXPECT_EQ(back.workingFolder, c.workingFolder);
        EXPECT_EQ(back.display, c.display);
        EXPECT_EQ(back.waylandDisplay, c.waylandDisplay);
        EXPECT_EQ(back.xauthority, c.xauthority);
    }
}

// The D-Bus sources against mocks on a private bus.
TEST(IdleTime, TheDesktopsServicesAndLogindAnswerWhereTheyKeepTheIdleTime) {
    test::MockBus bus(false);
    if (!bus.ok()) GTEST_SKIP() << "no dbus-daemon";
    const QString name = QStringLiteral("tiko-idle-test");
    QDBusConnection conn = QDBusConnection::connectToBus(bus.address(), name);
    ASSERT_TRUE(conn.isConnected());
    for (const IdleTimeService& row : idleTimeServices()) EXPECT_FALSE(serviceIdleMilliseconds(conn, row, 2000));
    EXPECT_FALSE(logindIdle(conn, 2000));
    const quint64 monotonicNow = 9000'000'000ULL;
    auto clock = [&] { return monotonicNow; };

    const struct {
        const char* desktop;
        int row;  // in idleTimeServices()
        const char* signature;
        quint64 ms;
    } cases[] = {{"KDE", 1, "u", 654321}, {"GNOME", 2, "t", 987654321}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop);
        const IdleTimeService row = idleTimeServices().at(c.row);
        ASSERT_TRUE(bus.startTemplate(QString(), {QStringLiteral("--session"), row.service, row.path, row.interface}));
        // Without the method (a service that keeps no idle time): no answer.
        EXPECT_FALSE(serviceIdleMilliseconds(conn, row, 2000));
        QDBusMessage add = QDBusMessage::createMethodCall(row.service, row.path,
                                                          QStringLiteral("org.freedesktop.DBus.Mock"),
                                                          QStringLiteral("AddMethod"));
        add.setArguments({row.interface, row.method, QString(), QString::fromLatin1(c.signature),
                          QStringLiteral("ret = %1").arg(c.ms)});
        ASSERT_EQ(conn.call(add, QDBus::Block, 10000).type(), QDBusMessage::ReplyMessage);
        EXPECT_EQ(serviceIdleMilliseconds(conn, row, 2000), std::optional<quint64>(c.ms));
    }
    EXPECT_FALSE(serviceIdleMilliseconds(conn, idleTimeServices().at(0), 2000)) << "no object at that path";

    // logind: a hint no one ever set is no answer; a kept one is.
    ASSERT_TRUE(bus.startTemplate(QStringLiteral("logind")));
    EXPECT_FALSE(logindIdle(conn, 2000, clock)) << "IdleSinceHint 0: the desktop does not keep the hint";
    QDBusMessage set = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                      QStringLiteral("/org/freedesktop/login1"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Set"));
    // The wall-clock stamp says a day; the monotonic one, which counts, a quarter of an hour.
    for (const auto& [property, value] :
         {std::pair{QStringLiteral("IdleHint"), QVariant(true)},
          std::pair{QStringLiteral("IdleSinceHint"),
                    QVariant::fromValue(qulonglong(QDateTime::currentMSecsSinceEpoch() - 86'400'000) * 1000)},
          std::pair{QStringLiteral("IdleSinceHintMonotonic"),
                    QVariant::fromValue(qulonglong(monotonicNow - 15 * 60'000'000ULL))}}) {
        set.setArguments({QStringLiteral("org.freedesktop.login1.Manager"), property,
                          QVariant::fromValue(QDBusVariant(value))});
        ASSERT_EQ(conn.call(set, QDBus::Block, 10000).type(), QDBusMessage::ReplyMessage) << property.toStdString();
    }
    const auto s = logindIdle(conn, 2000, clock);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->idle);
    EXPECT_EQ(s->idleMs, 15 * 60'000);
    QDBusConnection::disconnectFromBus(name);
}

// End to end: a private X server's idle time decides, as on a desktop that
// keeps no idle hint; its input starts a new idle period.
TEST(IdleTime, TheXServersIdleTimeStartsTheIdleTasks) {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "xdotool is missing";
    test::Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb is missing";
    // As on a desktop, a client stays connected: an X server that lost its
    // last client starts over, and its idle time with it.
    if (!x.startWindowManager()) GTEST_SKIP() << "openbox did not come up";
    // No screen-saver service and no logind: the test's buses lead nowhere.
    SessionEnvironment restore;
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    IdleFolder folder(x.display());

    // The X server is asked on the display the planner recorded.
    const IdleSession recorded{x.display(), {}, {}};
    x.xdotool({QStringLiteral("mousemove"), QStringLiteral("10"), QStringLiteral("10")});
    const auto fresh = xIdleMilliseconds(recorded);
    ASSERT_TRUE(fresh);
    EXPECT_LT(*fresh, 3000u);

    EXPECT_FALSE(xIdleMilliseconds({x.display(), {}, QStringLiteral("wayland-0")}))
        << "under Wayland the X server sees only X programs' input";
    EXPECT_FALSE(xIdleMilliseconds({QStringLiteral(":4711"), {}, {}}));

    // Two idle seconds stand in for ten minutes.
    IdleWatch watch(2);
    Starts starts;
    auto look = [&] {
        return startDueIdleTasks(watch, folder.path(), desktopIdleSources, starts.runner());
    };
    x.xdotool({QStringLiteral("mousemove"), QStringLiteral("20"), QStringLiteral("20")});
    EXPECT_TRUE(look().isEmpty()) << "input just now";
    ASSERT_TRUE(test::waitFor([&] { return !look().isEmpty(); }, 20000));
    EXPECT_EQ(starts.calls, QStringList{QStringLiteral("start --no-block qorplan-Pause.service")});
    const IdleState state = firstIdleAnswer(desktopIdleSources(idleSessions(folder.path())));
    EXPECT_EQ(state.source, QStringLiteral("X-Server ") + x.display());
    QThread::msleep(1500);
    EXPECT_TRUE(look().isEmpty()) << "once per idle period";

    // Input through the X server: a new period, and the tasks run again.
    x.xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("200")});
    EXPECT_TRUE(look().isEmpty());
    ASSERT_TRUE(test::waitFor([&] { return !look().isEmpty(); }, 20000));
    EXPECT_EQ(starts.calls.size(), 2);
}

}  // namespace
