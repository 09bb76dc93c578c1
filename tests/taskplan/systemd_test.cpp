#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "errors.h"
#include "scheduler_sheet.h"
#include "scheduler_systemd.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

using namespace tiko;

namespace {

// A systemctl that is never there: every call is recorded and answered from
// a script, so no test needs a running systemd.
struct FakeSystemctl {
    QList<QStringList> calls;
    std::function<CommandResult(const QStringList&)> answer;

    SystemctlRunner runner() {
        return [this](const QStringList& args) {
            calls << args;
            if (answer) return answer(args);
            CommandResult r;
            r.started = true;
            r.exitCode = 0;
            return r;
        };
    }
    QStringList lines() const {
        QStringList out;
        for (const auto& c : calls) out << c.join(u' ');
        return out;
    }
};

struct Backend {
    QTemporaryDir dir;
    FakeSystemctl systemctl;
    bool canWake = false;
    QList<TaskData> sheetSeen;
    std::function<bool(TaskData&)> sheetAction;
    std::unique_ptr<SystemdTaskScheduler> sched;

    Backend() {
        SystemdTaskScheduler::Options o;
        o.folder = dir.filePath(QStringLiteral("systemd/user"));
        o.runner = systemctl.runner();
        o.idleWatcher = dir.filePath(QStringLiteral("bin/qoridle"));
        o.canWake = [this] { return canWake; };
        o.sheet = [this](TaskData& d, const QString&, QWidget*) {
            sheetSeen << d;
            return sheetAction ? sheetAction(d) : false;
        };
        sched = std::make_unique<SystemdTaskScheduler>(o);
    }
    QString folder() const { return sched->folder(); }
    QString unitPath(const QString& file) const { return folder() + u'/' + file; }
    void write(const QString& file, const QByteArray& text) {
        QDir().mkpath(folder());
        QFile f(unitPath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QString read(const QString& file) const {
        QFile f(unitPath(file));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QStringList files() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }

    // Makes a task as the planner does.
    std::shared_ptr<ScheduledTask> make(const QString& name, const QString& program, std::optional<int> type,
                                        quint32 flags = 0x2001, QTime at = QTime(22, 30)) {
        auto t = sched->create(name);
        t->setProgram(program);
        t->setComment(QStringLiteral("Quorvel"));
        t->setFlags(flags);
        TaskTrigger& trig = t->addTrigger();
        trig.beginDay = QDate(2026, 12, 24);
        trig.startTime = at;
        trig.type = type;
        trig.further = 1;
        t->setAccount(QStringLiteral("tester"), nullptr);
        t->save();
        return t;
    }
};

// Runs a tool of systemd, if it is installed; empty when it is not.
std::optional<std::pair<int, QString>> runTool(const QString& tool, const QStringList& args) {
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty()) return std::nullopt;
    QProcess p;
    p.start(exe, args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        return std::make_pair(-1, QStringLiteral("timeout"));
    }
    return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()));
}

QString makeExecutable(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\nexit 0\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return path;
}

const QStringList kAwkwardNames = {
    QStringLiteral("Herunterfahren"),
    QStringLiteral("Neustart 09"),
    QStringLiteral("Herunterfahren um 12:00 Uhr"),
    QStringLiteral("../../etc/passwd"),
    QStringLiteral("a/b"),
    QStringLiteral("a-b"),
    QStringLiteral("it's \"quoted\" $HOME %h"),
    QStringLiteral(".versteckt"),
    QStringLiteral("Ärger über Öl"),
    QStringLiteral("Tab\tund\nZeile"),
    QStringLiteral("back\\slash;rm -rf ~"),
};

// ------------------------------------------------------------ names

TEST(UnitNames, EscapeLikeSystemdEscapeAndStayInsideTheFolder) {
    for (const QString& name : kAwkwardNames) {
        const QString unit = unitname::forTask(name) + QStringLiteral(".service");
        EXPECT_TRUE(unitname::isValid(unit)) << name;
        EXPECT_FALSE(unit.contains(u'/')) << name;
        EXPECT_EQ(unitname::unescape(unitname::escape(name)), name);
        if (auto tool = runTool(QStringLiteral("systemd-escape"), {QStringLiteral("--"), name})) {
            EXPECT_EQ(tool->first, 0) << name;
            // The one difference: ":" is escaped too.
            EXPECT_EQ(unitname::escape(name), tool->second.trimmed().replace(u':', QStringLiteral("\\x3a"))) << name;
        }
    }
    EXPECT_NE(unitname::escape(QStringLiteral("a/b")), unitname::escape(QStringLiteral("a-b")));
}

TEST(UnitNames, AwkwardNamesAreStoredSafelyAndReadBackUnchanged) {
    Backend b;
    const QString program = b.dir.filePath(QStringLiteral("bin/prog"));
    for (const QString& name : kAwkwardNames) b.make(name, program, TriggerDaily);
    // Nothing was written outside the folder.
    EXPECT_EQ(QDir(b.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("systemd")}));
    b.sched->refresh();
    QStringList listed = b.sched->enumerate();
    listed.sort();
    QStringList expected = kAwkwardNames;
    expected.sort();
    EXPECT_EQ(listed, expected);
    for (const QString& name : kAwkwardNames) {
        auto t = b.sched->item(name);
        EXPECT_EQ(t->name(), name);
        EXPECT_EQ(t->program(), program);
        EXPECT_EQ(t->comment(), QStringLiteral("Quorvel"));
        EXPECT_EQ(t->flags(), 0x2001u);
        EXPECT_EQ(t->account(), QStringLiteral("tester"));
        ASSERT_EQ(t->triggerCount(), 1);
        EXPECT_EQ(t->trigger(0).type, TriggerDaily);
        EXPECT_EQ(t->trigger(0).startTime, QTime(22, 30));
        EXPECT_FALSE(t->data().foreign);
    }
}

TEST(UnitNames, CreateRefusesExistingEmptyAndOverlongNames) {
    Backend b;
    b.make(QStringLiteral("Da"), QStringLiteral("/bin/true"), TriggerOnce);
    for (const QString& name : {QStringLiteral("Da"), QString(), QString(200, u'ü')}) {
        bool refused = false;
        try {
            b.sched->create(name);
        } catch (const RuntimeError&) {
            refused = true;
        }
        EXPECT_TRUE(refused) << name.left(10);
    }
    EXPECT_NO_THROW(b.sched->create(QStringLiteral("da")));
    // A file another tool left under the task's unit name also blocks it.
    b.write(unitname::forTask(QStringLiteral("Fremd")) + QStringLiteral(".timer"), "[Timer]\nOnCalendar=daily\n");
    EXPECT_THROW(b.sched->create(QStringLiteral("Fremd")), RuntimeError);
}

// ------------------------------------------------------------ unit texts

TEST(Units, ExecLineQuotesEveryAwkwardPath) {
    const struct {
        const char* path;
        const char* line;
    } cases[] = {
        {"/opt/q/starten", "\"/opt/q/starten\""},
        {"/opt/mit blank/100%/$HOME", "\"/opt/mit blank/100%%/$HOME\""},
        {"/opt/\"q\"/x", "/bin/sh -c \"exec \\\"$$@\\\"\" qorplan \"/opt/\\\"q\\\"/x\""},
        {"/opt/a'b", "/bin/sh -c \"exec \\\"$$@\\\"\" qorplan \"/opt/a'b\""},
        {"/opt/x\ny $z", "/bin/sh -c \"exec \\\"$$@\\\"\" qorplan \"/opt/x\\ny $$z\""},
        {"/opt/../etc/x", "/bin/sh -c \"exec \\\"$$@\\\"\" qorplan \"/opt/../etc/x\""},
        {"relativ", "/bin/sh -c \"exec \\\"$$@\\\"\" qorplan \"relativ\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(execline::forProgram(QString::fromUtf8(c.path)), QString::fromUtf8(c.line)) << c.path;
    EXPECT_EQ(execline::quoteArgument(QStringLiteral("a\\b\"%$\t")), QStringLiteral("\"a\\\\b\\\"%%$$\\t\""));
}

TEST(Units, GeneratedUnitsPassSystemdAnalyzeVerify) {
    if (QStandardPaths::findExecutable(QStringLiteral("systemd-analyze")).isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed";
    Backend b;
    const QString plain = makeExecutable(b.dir.filePath(QStringLiteral("bin/mit blank 100% $HOME")));
    const QString quoted = makeExecutable(b.dir.filePath(QStringLiteral("bin/it's \"q\"")));
    b.make(QStringLiteral("Einmal: ../x"), plain, TriggerOnce, 0x3001);
    b.make(QStringLiteral("Täglich \"y\""), quoted, TriggerDaily);
    b.make(QStringLiteral("Leerlauf"), plain, TriggerIdle);
    makeExecutable(b.dir.filePath(QStringLiteral("bin/qoridle")));
    QStringList units;
    for (const QString& f : b.files()) units << b.unitPath(f);
    ASSERT_EQ(units.size(), 6) << b.files().join(u' ').toStdString();  // 3 services, 2 timers, qoridle
    for (const QString& u : units) {
        auto r = runTool(QStringLiteral("systemd-analyze"), {QStringLiteral("verify"), u});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->first, 0) << u << "\n" << r->second;
        EXPECT_FALSE(r->second.contains(QStringLiteral("not executable"))) << r->second;
    }
    // The check is real: a program that is not there fails it.
    Backend c;
    c.make(QStringLiteral("Fehlt"), c.dir.filePath(QStringLiteral("bin/fehlt 100%")), TriggerDaily);
    auto r = runTool(QStringLiteral("systemd-analyze"),
                     {QStringLiteral("verify"), c.unitPath(unitname::forTask(QStringLiteral("Fehlt")) + ".service")});
    ASSERT_TRUE(r);
    EXPECT_NE(r->first, 0);
    EXPECT_TRUE(r->second.contains(c.dir.filePath(QStringLiteral("bin/fehlt 100%")))) << r->second;
}

TEST(Units, CalendarExpressionsPassSystemdAnalyzeCalendar) {
    TaskTrigger once;
    once.type = TriggerOnce;
    once.beginDay = QDate(2027, 2, 3);
    once.startTime = QTime(6, 7, 59);
    TaskTrigger daily;
    daily.type = TriggerDaily;
    daily.startTime = QTime(23, 59);
    TaskTrigger unset;  // no type: the default, once
    unset.beginDay = QDate(2026, 12, 31);
    unset.startTime = QTime(0, 0);
    TaskTrigger idle;
    idle.type = TriggerIdle;
    EXPECT_EQ(calendarExpression(once), QStringLiteral("2027-02-03 06:07:00"));
    EXPECT_EQ(calendarExpression(daily), QStringLiteral("*-*-* 23:59:00"));
    EXPECT_EQ(calendarExpression(unset), QStringLiteral("2026-12-31 00:00:00"));
    EXPECT_TRUE(calendarExpression(idle).isEmpty());
    if (QStandardPaths::findExecutable(QStringLiteral("systemd-analyze")).isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed";
    for (const TaskTrigger& t : {once, daily, unset}) {
        auto r = runTool(QStringLiteral("systemd-analyze"), {QStringLiteral("calendar"), calendarExpression(t)});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->first, 0) << r->second;
        EXPECT_TRUE(r->second.contains(QStringLiteral("Normalized form: ") + calendarExpression(t))) << r->second;
    }
}

TEST(Units, TimerAsksForTheWakeAndSaysHonestlyWhenItCannotHaveIt) {
    Backend b;
    b.make(QStringLiteral("Wach"), QStringLiteral("/bin/true"), TriggerOnce, 0x3001, QTime(5, 0));
    const QString timer = b.read(unitname::forTask(QStringLiteral("Wach")) + QStringLiteral(".timer"));
    EXPECT_TRUE(timer.contains(QStringLiteral("\nOnCalendar=2026-12-24 05:00:00\n"))) << timer;
    EXPECT_TRUE(timer.contains(QStringLiteral("\nWakeSystem=true\n")));
    EXPECT_TRUE(timer.contains(QStringLiteral("\nWantedBy=timers.target\n")));
    b.canWake = false;
    EXPECT_TRUE(b.sched->wakeLimitation().contains(QStringLiteral("CAP_WAKE_ALARM")));
    b.canWake = true;
    EXPECT_TRUE(b.sched->wakeLimitation().isEmpty());

    b.make(QStringLiteral("Schlaf"), QStringLiteral("/bin/true"), TriggerDaily, 0x2001);
    EXPECT_FALSE(b.read(unitname::forTask(QStringLiteral("Schlaf")) + QStringLiteral(".timer"))
                     .contains(QStringLiteral("WakeSystem")));
}

// ------------------------------------------------------------ systemctl

TEST(Systemctl, SaveRunAndDeleteGoThroughTheUserManager) {
    Backend b;
    b.make(QStringLiteral("Abend"), QStringLiteral("/bin/true"), TriggerDaily);
    const QString base = unitname::forTask(QStringLiteral("Abend"));
    EXPECT_EQ(b.systemctl.lines(),
              (QStringList{"daemon-reload", "enable " + base + ".timer", "restart " + base + ".timer"}));

    b.systemctl.calls.clear();
    b.sched->refresh();
    b.sched->item(QStringLiteral("Abend"))->run();
    EXPECT_EQ(b.systemctl.lines().last(), QStringLiteral("start --no-block ") + base + ".service");

    // A disabled task keeps its timer file, stopped.
    b.systemctl.calls.clear();
    auto t = b.sched->item(QStringLiteral("Abend"));
    t->setFlags(t->flags() | taskflag::Disabled);
    t->save();
    EXPECT_EQ(b.systemctl.lines(), (QStringList{"daemon-reload", "disable --now " + base + ".timer"}));

    // Deleting stops the timer first, then removes both units.
    QDir().mkpath(b.unitPath(QStringLiteral("timers.target.wants")));
    QFile::link(b.unitPath(base + ".timer"), b.unitPath("timers.target.wants/" + base + ".timer"));
    b.systemctl.calls.clear();
    b.sched->remove(QStringLiteral("Abend"));
    EXPECT_EQ(b.systemctl.lines(), (QStringList{"disable --now " + base + ".timer", "daemon-reload"}));
    EXPECT_TRUE(b.files().isEmpty()) << b.files().join(u' ').toStdString();
    EXPECT_FALSE(QFileInfo(b.unitPath("timers.target.wants/" + base + ".timer")).isSymLink());
    b.sched->refresh();
    EXPECT_TRUE(b.sched->enumerate().isEmpty());
}

TEST(Systemctl, DeleteKeepsTheFilesWhenTheTimerCannotBeStopped) {
    Backend b;
    b.make(QStringLiteral("Abend"), QStringLiteral("/bin/true"), TriggerDaily);
    b.systemctl.answer = [](const QStringList&) {
        CommandResult r;
        r.started = true;
        r.exitCode = 1;
        r.err = QStringLiteral("Failed to connect to bus");
        return r;
    };
    EXPECT_THROW(b.sched->remove(QStringLiteral("Abend")), RuntimeError);
    EXPECT_EQ(b.files().size(), 2) << "nothing is left armed without its files";
}

TEST(Systemctl, IdleTaskHasNoTimerButTheWatcherService) {
    Backend b;
    b.make(QStringLiteral("Pause"), QStringLiteral("/bin/true"), TriggerIdle);
    const QString base = unitname::forTask(QStringLiteral("Pause"));
    EXPECT_EQ(b.files(), (QStringList{QStringLiteral("qoridle.service"), base + ".service"}));
    EXPECT_EQ(b.systemctl.lines(), (QStringList{"daemon-reload", "enable --now qoridle.service"}));
    const QString watcher = b.read(QStringLiteral("qoridle.service"));
    EXPECT_TRUE(watcher.contains(QStringLiteral("ExecStart=\"") + b.dir.filePath(QStringLiteral("bin/qoridle")) +
                                 QStringLiteral("\" \"") + b.folder() + u'"'))
        << watcher;

    // Changed to daily: a timer comes, and goes again when changed back.
    auto t = b.sched->item(QStringLiteral("Pause"));
    t->trigger(0).type = TriggerDaily;
    b.systemctl.calls.clear();
    t->save();
    EXPECT_EQ(b.files(), (QStringList{base + ".service", base + ".timer"})) << "no idle task, no watcher";
    EXPECT_TRUE(b.systemctl.lines().contains(QStringLiteral("disable --now qoridle.service")));
    t->trigger(0).type = TriggerIdle;
    t->save();
    EXPECT_EQ(b.files(), (QStringList{QStringLiteral("qoridle.service"), base + ".service"}));
    b.sched->refresh();
    EXPECT_EQ(b.sched->enumerate(), QStringList{QStringLiteral("Pause")});
    b.sched->remove(QStringLiteral("Pause"));
    EXPECT_TRUE(b.files().isEmpty());
}

TEST(Systemctl, UnreachableUserManagerIsNamedInTheError) {
    Backend b;
    b.systemctl.answer = [](const QStringList&) {
        CommandResult r;
        r.started = true;
        r.exitCode = 1;
        r.err = QStringLiteral("Failed to connect to bus: No medium found\n");
        return r;
    };
    try {
        b.sched->refresh();
        FAIL() << "refresh must fail";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number, 429);
        EXPECT_TRUE(e.description.contains(QStringLiteral("systemd-Benutzerdienst"))) << e.description;
        EXPECT_TRUE(e.description.contains(QStringLiteral("No medium found"))) << e.description;
    }
    // A hanging call is reported as such.
    CommandResult hung;
    hung.started = true;
    hung.timedOut = true;
    EXPECT_TRUE(hung.failure().contains(QStringLiteral("Zeitüberschreitung")));
    EXPECT_FALSE(hung.ok());
}

TEST(Systemctl, RealRunnerPassesArgumentsAndNeverHangs) {
    // A systemctl of our own on the search path: one that answers, one that hangs.
    QTemporaryDir bin;
    auto stub = [&](const QByteArray& body) {
        QFile f(bin.filePath(QStringLiteral("systemctl")));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("#!/bin/sh\n" + body);
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ':' + path);
    stub("printf '%s|' \"$@\"; echo oops >&2; exit 3\n");
    CommandResult r = runSystemctlUser({QStringLiteral("start"), QStringLiteral("a b;c")}, 5000);
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out, QStringLiteral("--user|--no-pager|start|a b;c|")) << "an argument list, no shell between";
    EXPECT_TRUE(r.failure().contains(QStringLiteral("oops")));

    stub("exec sleep 30\n");
    QElapsedTimer clock;
    clock.start();
    r = runSystemctlUser({QStringLiteral("show")}, 500);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.ok());
    qputenv("PATH", path);
}

TEST(Systemctl, StatusAndRunTimesComeFromShow) {
    Backend b;
    b.make(QStringLiteral("Abend"), QStringLiteral("/bin/true"), TriggerDaily);
    const QString base = unitname::forTask(QStringLiteral("Abend"));
    struct Case {
        const char* timer;
        const char* service;
        QString status;
    };
    const Case cases[] = {
        {"ActiveState=active\nLastTriggerUSec=@1765650000\nNextElapseUSecRealtime=@1765736400\n",
         "ActiveState=inactive\nExecMainStartTimestamp=\n", taskstatus::ready()},
        {"ActiveState=active\nLastTriggerUSec=n/a\nNextElapseUSecRealtime=@1765736400\n",
         "ActiveState=active\nExecMainStartTimestamp=@1765650000\n", taskstatus::running()},
        {"ActiveState=inactive\nLastTriggerUSec=\nNextElapseUSecRealtime=\n",
         "ActiveState=failed\nExecMainStartTimestamp=\n", taskstatus::failed()},
        {"ActiveState=inactive\nLastTriggerUSec=\nNextElapseUSecRealtime=\n", "ActiveState=inactive\n",
         taskstatus::notScheduled()},
    };
    for (const Case& c : cases) {
        b.systemctl.answer = [&](const QStringList& args) {
            CommandResult r;
            r.started = true;
            r.exitCode = 0;
            if (args.value(0) == QLatin1String("show"))
                r.out = QString::fromLatin1(args.last().endsWith(QLatin1String(".timer")) ? c.timer : c.service);
            return r;
        };
        auto t = b.sched->item(QStringLiteral("Abend"));
        EXPECT_EQ(t->status(), c.status);
    }
    // Times of the first case.
    b.systemctl.answer = [&](const QStringList& args) {
        CommandResult r;
        r.started = true;
        r.exitCode = 0;
        if (args.value(0) == QLatin1String("show"))
            r.out = QString::fromLatin1(args.last().endsWith(QLatin1String(".timer")) ? cases[0].timer
                                                                                        : cases[0].service);
        return r;
    };
    auto t = b.sched->item(QStringLiteral("Abend"));
    EXPECT_EQ(t->lastRunTime(), QDateTime::fromSecsSinceEpoch(1765650000));
    EXPECT_EQ(t->nextRunTime(), QDateTime::fromSecsSinceEpoch(1765736400));
    EXPECT_TRUE(b.systemctl.lines().last().contains(base));

    // A disabled task says so; a failing show gives an unknown status.
    t->setFlags(0x2005);
    EXPECT_EQ(t->status(), taskstatus::disabled());
    b.systemctl.answer = [](const QStringList&) { return CommandResult{}; };
    EXPECT_EQ(b.sched->item(QStringLiteral("Abend"))->status(), taskstatus::unknown());
    EXPECT_FALSE(b.sched->item(QStringLiteral("Abend"))->nextRunTime().isValid());
}

// ------------------------------------------------------------ other tools' files

TEST(ForeignUnits, OtherTimersAreListedByNameAndCorruptFilesNeverCrash) {
    Backend b;
    b.make(QStringLiteral("Eigener"), QStringLiteral("/bin/true"), TriggerDaily);
    b.write(QStringLiteral("backup.timer"),
            "[Unit]\nDescription=Sicherung\n[Timer]\nOnCalendar=Mon *-*-* 03:00\nOnBootSec=5min\nWakeSystem=true\n"
            "[Install]\nWantedBy=timers.target\n");
    b.write(QStringLiteral("backup.service"), "[Service]\nExecStart=-/usr/bin/rsync -a /home /mnt\n");
    b.write(QStringLiteral("kaputt.timer"), QByteArray("\x00\xff\xfe[Timer\nOnCalendar\n=\n\\", 17));
    b.write(QStringLiteral("qorplan-fremd.service"), "[Unit]\nDescription=ohne Einstellungen\n");
    b.write(QStringLiteral("qorplan-leer.service"), "[X-Qorplan]\nName=\nFlags=abc\n");
    b.write(QStringLiteral("qorplan-halb.service"),
            "[X-Qorplan]\nName=Halb%20fertig\nFlags=kaputt\nTrigger=daily\nTrigger=wunder 2026-99-99 xx 1\n"
            "Trigger=once 2026-12-24 18:00:00 1\n");
    b.write(QStringLiteral("qorplan-halb.timer"), "");
    b.write(QStringLiteral("qorplan-gross.timer"), QByteArray(2 << 20, 'x'));
    b.write(QStringLiteral("notiz.txt"), "kein Unit");

    b.sched->refresh();
    QStringList names = b.sched->enumerate();
    names.sort();
    EXPECT_EQ(names, (QStringList{"Eigener", "Halb fertig", "backup.timer", "kaputt.timer", "qorplan-fremd.service",
                                  "qorplan-gross.timer", "qorplan-leer.service"}));
    for (const QString& n : names) {
        auto t = b.sched->item(n);
        t->status();
        for (int i = 0; i < t->triggerCount(); ++i) EXPECT_FALSE(t->triggerText(i).isEmpty());
    }

    auto backup = b.sched->item(QStringLiteral("backup.timer"));
    EXPECT_TRUE(backup->data().foreign);
    EXPECT_EQ(backup->program(), QStringLiteral("/usr/bin/rsync"));
    EXPECT_EQ(backup->flags(), taskflag::SystemRequired);
    ASSERT_EQ(backup->triggerCount(), 2);
    EXPECT_EQ(backup->triggerText(0), QStringLiteral("Zeitplan: Mon *-*-* 03:00"));
    EXPECT_THROW(backup->save(), RuntimeError) << "another tool's timer is not rewritten";

    auto half = b.sched->item(QStringLiteral("Halb fertig"));
    EXPECT_EQ(half->flags(), 0u);
    ASSERT_EQ(half->triggerCount(), 1) << "only the readable trigger";
    EXPECT_EQ(half->trigger(0).type, TriggerOnce);

    // Deleting another tool's timer takes its timer only.
    b.sched->remove(QStringLiteral("backup.timer"));
    EXPECT_FALSE(b.files().contains(QStringLiteral("backup.timer")));
    EXPECT_TRUE(b.files().contains(QStringLiteral("backup.service")));
    b.sched->item(QStringLiteral("kaputt.timer"))->run();
    EXPECT_EQ(b.systemctl.lines().last(), QStringLiteral("start --no-block kaputt.service"));
}

TEST(ForeignUnits, EmptyOrMissingFolderListsNothing) {
    Backend b;
    b.sched->refresh();
    EXPECT_TRUE(b.sched->enumerate().isEmpty());
    EXPECT_THROW(b.sched->item(QStringLiteral("nix")), RuntimeError);
    EXPECT_THROW(b.sched->remove(QStringLiteral("nix")), RuntimeError);
}

// ------------------------------------------------------------ settings sheet

TEST(Sheet, EditSavesThroughTheSchedulerAndCancelChangesNothing) {
    Backend b;
    b.make(QStringLiteral("Abend"), QStringLiteral("/bin/true"), TriggerOnce);
    const QString base = unitname::forTask(QStringLiteral("Abend"));
    const QString before = b.read(base + ".service");
    b.sched->item(QStringLiteral("Abend"))->propertyPages(nullptr);  // the sheet is cancelled
    EXPECT_EQ(b.read(base + ".service"), before);
    ASSERT_EQ(b.sheetSeen.size(), 1);
    EXPECT_EQ(b.sheetSeen[0].name, QStringLiteral("Abend"));

    b.sheetAction = [](TaskData& d) {
        d.triggers[0].type = TriggerDaily;
        d.triggers[0].startTime = QTime(6, 15);
        d.flags |= taskflag::SystemRequired;
        d.name = QStringLiteral("umbenannt");  // the sheet does not rename
        return true;
    };
    b.sched->item(QStringLiteral("Abend"))->propertyPages(nullptr);
    const QString timer = b.read(base + ".timer");
    EXPECT_TRUE(timer.contains(QStringLiteral("OnCalendar=*-*-* 06:15:00"))) << timer;
    EXPECT_TRUE(timer.contains(QStringLiteral("WakeSystem=true")));
    b.sched->refresh();
    EXPECT_EQ(b.sched->enumerate(), QStringList{QStringLiteral("Abend")});
}

TEST(Sheet, ShowsAndReturnsTheTasksSettings) {
    TaskData d;
    d.name = QStringLiteral("Abend");
    d.program = QStringLiteral("/opt/q/sperren");
    d.flags = 0x2001;
    TaskTrigger t;
    t.type = TriggerOnce;
    t.beginDay = QDate(2026, 12, 24);
    t.startTime = QTime(18, 0);
    t.further = 1;
    d.triggers = {t};

    TaskSettingsSheet sheet(d, QStringLiteral("Kann nicht wecken."));
    EXPECT_EQ(sheet.program->text(), d.program);
    EXPECT_EQ(sheet.triggerType->currentIndex(), 0);
    EXPECT_EQ(sheet.day->date(), QDate(2026, 12, 24));
    EXPECT_EQ(sheet.time->time(), QTime(18, 0));
    EXPECT_FALSE(sheet.wake->isChecked());
    EXPECT_TRUE(sheet.enabled->isChecked());
    EXPECT_EQ(sheet.result(), d) << "unchanged settings come back unchanged";
    EXPECT_TRUE(sheet.wakeNote->isHidden());

    sheet.program->setText(QStringLiteral("/opt/q/standby"));
    sheet.triggerType->setCurrentIndex(1);
    sheet.time->setTime(QTime(7, 30));
    sheet.wake->setChecked(true);
    sheet.enabled->setChecked(false);
    EXPECT_FALSE(sheet.wakeNote->isHidden()) << "the wake's limit is said where it is asked for";
    EXPECT_TRUE(sheet.wakeNote->text().contains(QStringLiteral("Kann nicht wecken.")));
    const TaskData r = sheet.result();
    EXPECT_EQ(r.program, QStringLiteral("/opt/q/standby"));
    EXPECT_EQ(r.triggers[0].type, TriggerDaily);
    EXPECT_EQ(r.triggers[0].startTime, QTime(7, 30));
    EXPECT_EQ(r.flags, 0x2001u | taskflag::SystemRequired | taskflag::Disabled);

    // A trigger whose type was never set keeps it unset when left alone.
    TaskData u = d;
    u.triggers[0].type.reset();
    TaskSettingsSheet untouched(u, QString());
    EXPECT_EQ(untouched.result(), u);

    // Another tool's timer is shown read-only.
    TaskData f = d;
    f.foreign = true;
    TaskSettingsSheet foreign(f, QString());
    EXPECT_FALSE(foreign.program->isEnabled());
    EXPECT_FALSE(foreign.wake->isEnabled());
    EXPECT_EQ(foreign.result(), f);
}

}  // namespace
