/*
 * Tests the systemd-backed task scheduler: unit-name escaping, the service and timer texts it
 * writes, the systemctl calls it makes, how it reads other tools' timers, the settings sheet, the
 * run context, calendar expressions and refused saves. Most tests build a Backend, which points a
 * SystemdTaskScheduler at a temporary unit folder and sends every systemctl call to FakeSystemctl,
 * so scripted answers replace the user manager. FakeSystemctl keeps a list of armed timers: its
 * start, restart, stop and disable answers update that list, and its show answer reads it, so
 * status and next-run checks depend on the order of earlier calls. Tests that need
 * systemd-analyze, systemd-escape or a real user manager skip themselves, or their extra checks,
 * when the tool or the opt-in variable is missing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <ctime>

#include "base/errors.h"
#include "tasksheet.h"
#include "localname.h"
#include "scheduler_systemd.h"
#include "testprogram.h"

#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <sys/wait.h>
#include <vector>

// Lets googletest print a QString in failure messages as quoted text instead of as raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Lets the tests stream QStrings after EXPECT_* with <<, which many of the messages below do.
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

using namespace tiko;
using test::ScopedZone;

namespace {

// Builds the CommandResult of a process that started and finished: started is set, and the exit
// code and both outputs are as given. The defaults, exit 0 with no output, are the plain success
// that manager() gives for every verb it does not model.
CommandResult answered(int exitCode = 0, const QString& out = {}, const QString& err = {}) {
    CommandResult r;
    r.started = true;
    r.exitCode = exitCode;
    r.out = out;
    r.err = err;
    return r;
}

// A systemctl that is never there: every call is recorded and answered from
// a script, so no test needs a running systemd. Like a real user manager
// without the right to wake the computer, it fails a timer that asks for the
// wake, unless wakeAllowed.
struct FakeSystemctl {
    // Each call's argument list in call order; lines() turns them into text and tests clear it
    // between steps.
    QList<QStringList> calls;
    // The timeout the scheduler passed with each call, index for index with calls; the Silence
    // tests read it to see the long and short waits.
    QList<int> timeouts;
    // When set, this answers every call and manager() is not consulted; tests that still want the
    // armed bookkeeping call manager() from inside it.
    std::function<CommandResult(const QStringList&)> answer;
    // Whether a timer whose file asks for WakeSystem may start; false makes such a start fail, as
    // a manager without the right to wake does.
    bool wakeAllowed = false;
    // The unit folder whose timer files asksForWake reads; Backend sets it only after the
    // scheduler exists, from the scheduler's own folder.
    QString folder;
    // Kept in step by manager(): start and restart add a timer, and a refused start, stop or
    // disable takes it out again.
    QStringList armed;  // timers started or restarted successfully

    // Reads the timer file and looks for the literal text WakeSystem=true. A missing or unreadable
    // file counts as no wake, so starting it succeeds.
    bool asksForWake(const QString& unit) const {
        QFile f(folder + u'/' + unit);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("WakeSystem=true");
    }
    // The verb is the first argument and the unit the last, so options in between do not matter.
    // For example, "disable --now x.timer" gives the verb disable and the unit x.timer, which is
    // taken out of armed. Verbs other than those handled here, such as daemon-reload or enable,
    // fall through to a bare success.
    CommandResult manager(const QStringList& args) {
        const QString verb = args.value(0), unit = args.value(args.size() - 1);
        const bool isTimer = unit.endsWith(QLatin1String(".timer"));
        if (verb == QLatin1String("start") || verb == QLatin1String("restart")) {
            // The refused timer also leaves armed, so a later show reports it as failed, not as
            // still active from an earlier restart.
            if (isTimer && asksForWake(unit) && !wakeAllowed) {
                armed.removeAll(unit);
                return answered(1, {}, QStringLiteral("Job for %1 failed.").arg(unit));
            }
            // A timer that is started twice appears twice; that is harmless, because removeAll
            // takes out every copy.
            if (isTimer) armed << unit;
        }
        if (verb == QLatin1String("stop") || verb == QLatin1String("disable")) armed.removeAll(unit);
        // Show of a timer answers from armed: an armed timer is active with a next elapse, and any
        // other timer is failed with an empty next elapse. A show of a service gets the empty
        // success below.
        if (verb == QLatin1String("show") && isTimer)
            return answered(0, armed.contains(unit) ? QStringLiteral("ActiveState=active\nResult=success\n"
                                                                     "NextElapseUSecRealtime=@4070908800\n")
                                                    : QStringLiteral("ActiveState=failed\nResult=resources\n"
                                                                     "NextElapseUSecRealtime=\n"));
        return answered();
    }
    // The closure captures this. Backend declares systemctl before sched, so the scheduler is
    // destroyed first and never calls into a FakeSystemctl that is gone.
    SystemctlRunner runner() {
        return [this](const QStringList& args, int timeoutMs) {
            calls << args;
            timeouts << timeoutMs;
            // A scripted answer takes precedence over manager(), and the call is recorded before
            // either one runs.
            if (answer) return answer(args);
            return manager(args);
        };
    }
    // Joins each call with spaces. For example, {"restart", "x.timer"} becomes "restart x.timer",
    // so tests can compare whole command lines.
    QStringList lines() const {
        QStringList out;
        for (const auto& c : calls) out << c.join(u' ');
        return out;
    }
};

// A scheduler set up entirely inside one temporary folder: a fake systemctl, a fake idle-time
// source, and a settings-sheet hook that records what it was shown. Everything is removed with the
// Backend.
struct Backend {
    QTemporaryDir dir;
    FakeSystemctl systemctl;
    // Every TaskData the sheet hook received, in order; a cancelled sheet is recorded too.
    QList<TaskData> sheetSeen;
    // The note that came with the most recent sheet call, for example the reason a wake cannot be
    // armed.
    QString sheetNote;
    // Edits the data and returns true to accept it. Left unset, the hook returns false, so every
    // sheet counts as cancelled.
    std::function<bool(TaskData&)> sheetAction;
    // The idle source is shared with the scheduler, so tests can change its answer and count its
    // calls after the scheduler was built.
    std::shared_ptr<FakeIdleTime> idle = std::make_shared<FakeIdleTime>();
    std::unique_ptr<SystemdTaskScheduler> sched;

    // Points the user folder, the system folders, the idle watcher and the working folder at paths
    // under dir, so no test touches the real unit folders. The idle source starts out as
    // measurable.
    Backend() {
        idle->answer.known = true;
        SystemdTaskScheduler::Options o;
        o.folder = dir.filePath(QStringLiteral("systemd/user"));
        o.runner = systemctl.runner();
        o.idleWatcher = dir.filePath(QStringLiteral("bin/qoridle"));
        o.systemFolders = QStringList{dir.filePath(QStringLiteral("etc/systemd/user")),
                                      dir.filePath(QStringLiteral("usr/lib/systemd/user"))};
        TaskRunContext context;
        context.workingFolder = dir.filePath(QStringLiteral("bin"));
        o.context = context;
        o.idle = idle;
        // Records the data and the note before deciding, so even a cancelled sheet shows what it
        // was offered.
        o.sheet = [this](TaskData& d, const QString& note, QWidget*) {
            sheetSeen << d;
            sheetNote = note;
            return sheetAction ? sheetAction(d) : false;
        };
        sched = std::make_unique<SystemdTaskScheduler>(o);
        // Set only after construction, from the scheduler's own folder, so asksForWake reads
        // exactly the files the scheduler writes.
        systemctl.folder = folder();
    }
    QString folder() const { return sched->folder(); }
    QString unitPath(const QString& file) const { return folder() + u'/' + file; }
    // Creates the folder first, because the scheduler may not have made it yet. ASSERT_TRUE only
    // returns from this helper; the test itself goes on.
    void write(const QString& file, const QByteArray& text) {
        QDir().mkpath(folder());
        QFile f(unitPath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A missing or unreadable file reads as an empty string, so tests can compare texts without
    // checking first.
    QString read(const QString& file) const {
        QFile f(unitPath(file));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Lists only files, sorted by name, so subfolders such as timers.target.wants stay out of the
    // lists the tests compare.
    QStringList files() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }

    // Makes a task as the planner does.
    std::shared_ptr<ScheduledTask> make(const QString& name, const QString& program, std::optional<int> type,
                                        quint32 flags = 0x2001, QTime at = QTime(22, 30)) {
        // Saves right away, so the units are written and the systemctl calls are recorded before
        // make returns. A RuntimeError from save reaches the caller, which the RefusedSave tests
        // catch. An empty optional type leaves the trigger's type unset.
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
    // Returns nullopt only when the tool is not on PATH. A run longer than 30 seconds is killed
    // and reported as (-1, "timeout"); otherwise the result is the exit code with stdout followed
    // by stderr.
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

// Decides whether the systemd-analyze checks run; the tests that use it skip them without failing
// when it is missing.
bool haveAnalyze() { return !QStandardPaths::findExecutable(QStringLiteral("systemd-analyze")).isEmpty(); }

// The elapses "systemd-analyze calendar" computes for the lines of one timer
// together, from base on (wall-clock times of the zone in TZ), sorted.
QList<QDateTime> elapses(const QStringList& lines, const QDateTime& base, int iterations) {
    // The iteration count bounds how many elapses are listed for each expression.
    QStringList args{QStringLiteral("calendar"), QStringLiteral("--iterations=%1").arg(iterations)};
    // Without a valid base no --base-time is passed, so the tool counts from the present moment;
    // the test that uses today's date depends on this.
    if (base.isValid()) args << QStringLiteral("--base-time=") + base.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // All expressions go to one call, so the lines of one timer are analysed together.
    auto r = runTool(QStringLiteral("systemd-analyze"), args + lines);
    QList<QDateTime> out;
    // A missing tool gives an empty list, and callers then have nothing to compare.
    if (!r) return out;
    EXPECT_EQ(r->first, 0) << lines.join(u'|').toStdString() << "\n" << r->second.toStdString();
    for (const QString& line : r->second.split(u'\n')) {
        const QStringList w = line.split(u' ', Qt::SkipEmptyParts);
        // Only the "Next elapse:" and "Iter. #" lines carry elapses, and each of them is also
        // given again in UTC, which is skipped. The date and time are the third-last and
        // second-last words, and the zone name is last.
        if (line.contains(QStringLiteral("(in UTC)")) || w.size() < 5 ||
            !(line.contains(QStringLiteral("Next elapse:")) || line.contains(QStringLiteral("Iter. #"))))
            continue;
        const QDateTime t(QDate::fromString(w.at(w.size() - 3), QStringLiteral("yyyy-MM-dd")),
                          QTime::fromString(w.at(w.size() - 2), QStringLiteral("HH:mm:ss")));
        // A line whose date or time does not parse is left out rather than added as an invalid
        // QDateTime.
        if (t.isValid()) out << t;
    }
    // The tool lists each expression's elapses separately, so sorting merges them into one
    // timeline, and first() is then the earliest run of the whole timer.
    std::sort(out.begin(), out.end());
    return out;
}

// The OnCalendar lines of a timer file.
QStringList calendarLines(const QString& timerText) {
    // All OnCalendar values of the [Timer] section in file order, so a timer with several lines
    // can be compared against calendarExpressions.
    return UnitFile::parse(timerText).values(QStringLiteral("Timer"), QStringLiteral("OnCalendar"));
}

// Creates the parent folder, writes a shell script that exits 0, and adds the owner execute bit,
// so systemd-analyze verify finds an executable at that path. Returns the path so a call can be
// used inline.
QString makeExecutable(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\nexit 0\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return path;
}

// Names with spaces, colons, slashes and "..", a hyphen that must not collide with an escaped
// slash, quotes, dollar and percent signs that systemd would expand, a leading dot, non-ASCII
// letters, tab and newline, and a backslash with a semicolon. Each of them must become a valid
// unit name and come back unchanged.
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
    // For every name: the unit name is valid and contains no slash, and escaping then unescaping
    // returns the name.
    for (const QString& name : kAwkwardNames) {
        const QString unit = unitname::forTask(name) + QStringLiteral(".service");
        EXPECT_TRUE(unitname::isValid(unit)) << name;
        EXPECT_FALSE(unit.contains(u'/')) << name;
        EXPECT_EQ(unitname::unescape(unitname::escape(name)), name);
        // Compared with systemd-escape only where it is installed. The escaper also escapes ":",
        // so the tool's output gets ":" replaced by \x3a before the comparison.
        if (auto tool = runTool(QStringLiteral("systemd-escape"), {QStringLiteral("--"), name})) {
            EXPECT_EQ(tool->first, 0) << name;
            // The one difference: ":" is escaped too.
            EXPECT_EQ(unitname::escape(name), tool->second.trimmed().replace(u':', QStringLiteral("\\x3a"))) << name;
        }
    }
    // systemd-escape turns "/" into "-", so "-" itself must be escaped differently, or two tasks
    // would share one unit name.
    EXPECT_NE(unitname::escape(QStringLiteral("a/b")), unitname::escape(QStringLiteral("a-b")));
}

// Every awkward name is saved into the same unit folder. Afterwards the temporary folder holds
// only "systemd", so no "../" in a name reached out of it.
TEST(UnitNames, AwkwardNamesAreStoredSafelyAndReadBackUnchanged) {
    Backend b;
    const QString program = b.dir.filePath(QStringLiteral("bin/prog"));
    for (const QString& name : kAwkwardNames) b.make(name, program, TriggerDaily);
    // Nothing was written outside the folder.
    EXPECT_EQ(QDir(b.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("systemd")}));
    // A fresh refresh reads the tasks back from the files, so enumerate returns names decoded from
    // disk, not ones kept in memory.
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
        // A task the planner wrote itself is never read back as belonging to another tool.
        EXPECT_FALSE(t->data().foreign);
    }
}

// create refuses three names: one already in use, the empty name, and a 200-character name that is
// too long.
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
    // Names are compared case-sensitively: "da" is accepted next to "Da".
    EXPECT_NO_THROW(b.sched->create(QStringLiteral("da")));
    // A file another tool left under the task's unit name also blocks it.
    b.write(unitname::forTask(QStringLiteral("Fremd")) + QStringLiteral(".timer"), "[Timer]\nOnCalendar=daily\n");
    EXPECT_THROW(b.sched->create(QStringLiteral("Fremd")), RuntimeError);
}

// ------------------------------------------------------------ unit texts

TEST(Units, ExecLineQuotesEveryAwkwardPath) {
    // Each case pairs a program path with the ExecStart text expected for it.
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
    // A plain path is quoted as it is, with "%" doubled; "$" stays single because it is not
    // expanded there. Paths with quotes, apostrophes, newlines, "..", or no leading slash go
    // through /bin/sh -c 'exec "$@"' instead. "$$" becomes "$" for the shell, "qorplan" becomes $0
    // and the path becomes $1, and inside that argument "$" is doubled again ("$$z").
    for (const auto& c : cases)
        EXPECT_EQ(execline::forProgram(QString::fromUtf8(c.path)), QString::fromUtf8(c.line)) << c.path;
    // quoteArgument doubles the backslash, escapes the quote, doubles "%" and "$", and writes the
    // tab as \t; the expected text shows each of these once.
    EXPECT_EQ(execline::quoteArgument(QStringLiteral("a\\b\"%$\t")), QStringLiteral("\"a\\\\b\\\"%%$$\\t\""));
}

// Runs systemd-analyze verify on every generated unit: a once task with the wake flags, a daily
// task with quotes in its name and program, and an idle task.
TEST(Units, GeneratedUnitsPassSystemdAnalyzeVerify) {
    if (QStandardPaths::findExecutable(QStringLiteral("systemd-analyze")).isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed";
    Backend b;
    const QString plain = makeExecutable(b.dir.filePath(QStringLiteral("bin/mit blank 100% $HOME")));
    const QString quoted = makeExecutable(b.dir.filePath(QStringLiteral("bin/it's \"q\"")));
    b.make(QStringLiteral("Einmal: ../x"), plain, TriggerOnce, 0x3001);
    b.make(QStringLiteral("Täglich \"y\""), quoted, TriggerDaily);
    b.make(QStringLiteral("Leerlauf"), plain, TriggerIdle);
    // The idle watcher named in Backend must exist as an executable, or its unit would not pass
    // verify.
    makeExecutable(b.dir.filePath(QStringLiteral("bin/qoridle")));
    QStringList units;
    for (const QString& f : b.files()) units << b.unitPath(f);
    // Six files are expected: three services, the timers of the once and the daily task, and the
    // watcher unit that the idle task brings.
    ASSERT_EQ(units.size(), 6) << b.files().join(u' ').toStdString();  // 3 services, 2 timers, qoridle
    for (const QString& u : units) {
        auto r = runTool(QStringLiteral("systemd-analyze"), {QStringLiteral("verify"), u});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->first, 0) << u << "\n" << r->second;
        // Checked apart from the exit code, because the texts that verify reports can vary with
        // its version.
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
    // A trigger whose start time has seconds, to show that calendarExpression drops them (06:07:59
    // becomes 06:07:00).
    TaskTrigger once;
    once.type = TriggerOnce;
    once.beginDay = QDate(2027, 2, 3);
    once.startTime = QTime(6, 7, 59);
    TaskTrigger daily;
    daily.type = TriggerDaily;
    daily.startTime = QTime(23, 59);
    // A trigger with no type set is written as a once trigger on its begin day.
    TaskTrigger unset;  // no type: the default, once
    unset.beginDay = QDate(2026, 12, 31);
    unset.startTime = QTime(0, 0);
    TaskTrigger idle;
    idle.type = TriggerIdle;
    EXPECT_EQ(calendarExpression(once), QStringLiteral("2027-02-03 06:07:00"));
    EXPECT_EQ(calendarExpression(daily), QStringLiteral("*-*-* 23:59:00"));
    EXPECT_EQ(calendarExpression(unset), QStringLiteral("2026-12-31 00:00:00"));
    // An idle trigger has no calendar expression, because idle tasks get no timer.
    EXPECT_TRUE(calendarExpression(idle).isEmpty());
    if (QStandardPaths::findExecutable(QStringLiteral("systemd-analyze")).isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed";
    // "Normalized form" matching the expression exactly shows the expression is already in
    // systemd's own normal form, so the timer file and the tool's output agree.
    for (const TaskTrigger& t : {once, daily, unset}) {
        auto r = runTool(QStringLiteral("systemd-analyze"), {QStringLiteral("calendar"), calendarExpression(t)});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->first, 0) << r->second;
        EXPECT_TRUE(r->second.contains(QStringLiteral("Normalized form: ") + calendarExpression(t))) << r->second;
    }
}

// Runs the same checks with the wake refused and with it allowed. A throw-away timer,
// qorwakeprobe, is what finds out which case applies.
TEST(Wake, AskedForOnlyWhereTheManagerArmsSuchATimer) {
    for (const bool allowed : {false, true}) {
        Backend b;
        b.systemctl.wakeAllowed = allowed;
        b.make(QStringLiteral("Wach"), QStringLiteral("/bin/true"), TriggerOnce, 0x3001, QTime(5, 0));
        const QString base = unitname::forTask(QStringLiteral("Wach"));
        const QString timer = b.read(base + QStringLiteral(".timer"));
        EXPECT_TRUE(timer.contains(QStringLiteral("\nOnCalendar=2026-12-24 05:00:00\n"))) << timer;
        // WakeSystem is written only when the probe could arm a wake timer; otherwise the timer is
        // written without it, so it still arms.
        EXPECT_EQ(timer.contains(QStringLiteral("\nWakeSystem=true\n")), allowed) << timer;
        // Armed either way: the last call restarted the timer, and it has a next run.
        EXPECT_EQ(b.systemctl.lines().last(), "restart " + base + ".timer") << allowed;
        auto stored = b.sched->item(QStringLiteral("Wach"));
        // The fake show of an armed timer gives a fixed NextElapseUSecRealtime, and nextRunTime
        // must return exactly those seconds.
        EXPECT_EQ(stored->nextRunTime(), QDateTime::fromSecsSinceEpoch(4070908800)) << allowed;
        EXPECT_EQ(stored->status(), taskstatus::ready());
        // wakeLimitation is empty only where the wake could be armed.
        EXPECT_EQ(b.sched->wakeLimitation().isEmpty(), allowed);
        // The throw-away timer was armed once and left nothing behind.
        EXPECT_EQ(b.systemctl.lines().count(QStringLiteral("start qorwakeprobe.timer")), 1);
        EXPECT_EQ(b.files(), (QStringList{base + ".service", base + ".timer"}));
        b.make(QStringLiteral("Wach 2"), QStringLiteral("/bin/true"), TriggerDaily, 0x3001);
        // A second wake task does not start the probe again, so the scheduler keeps the probe's
        // answer.
        EXPECT_EQ(b.systemctl.lines().count(QStringLiteral("start qorwakeprobe.timer")), 1) << "asked once";
        // The task keeps the wish; the note says what became of it, and the
        // flags as armed have the wake only where the timer has it.
        EXPECT_EQ(b.sched->item(QStringLiteral("Wach"))->flags(), 0x3001u);
        // flags() keeps what was asked for, and armedFlags() holds what was written. With the wake
        // refused they differ: 0x3001 asked, 0x2001 armed.
        EXPECT_EQ(b.sched->item(QStringLiteral("Wach"))->armedFlags(), allowed ? 0x3001u : 0x2001u);
    }
    Backend b;
    b.make(QStringLiteral("Schlaf"), QStringLiteral("/bin/true"), TriggerDaily, 0x2001);
    EXPECT_FALSE(b.read(unitname::forTask(QStringLiteral("Schlaf")) + QStringLiteral(".timer"))
                     .contains(QStringLiteral("WakeSystem")));
    // A task whose flags do not ask for the wake never starts the probe.
    EXPECT_FALSE(b.systemctl.lines().join(u'\n').contains(QStringLiteral("qorwakeprobe"))) << "no wake, no probe";
}

TEST(Wake, UnansweredProbeIsAskedAgainAndWritesNoWake) {
    Backend b;
    int hangs = 1;
    // Only the first show of the probe (hangs starts at 1) answers with a timeout; every other
    // call goes to the fake manager.
    b.systemctl.answer = [&](const QStringList& args) {
        if (args.value(0) == QLatin1String("show") && args.last().startsWith(QLatin1String("qorwakeprobe")) &&
            hangs-- > 0) {
            CommandResult r;
            r.started = true;
            r.timedOut = true;
            return r;
        }
        return b.systemctl.manager(args);
    };
    b.systemctl.wakeAllowed = true;
    // With the probe unanswered, the timer is written without WakeSystem, although the manager
    // would allow it.
    b.make(QStringLiteral("Wach"), QStringLiteral("/bin/true"), TriggerOnce, 0x3001);
    EXPECT_FALSE(b.read(unitname::forTask(QStringLiteral("Wach")) + ".timer").contains(QStringLiteral("WakeSystem")));
    // An unanswered probe is not remembered as a refusal: asking wakeLimitation runs the probe
    // again, and this time it is answered.
    EXPECT_TRUE(b.sched->wakeLimitation().isEmpty()) << "asked again, and this time it answered";
    EXPECT_EQ(b.systemctl.lines().count(QStringLiteral("start qorwakeprobe.timer")), 2);
}

// It writes and starts a timer in the real user's unit folder, so it runs
// only when asked for: TIKO_TEST_REAL_USER_MANAGER=1.
TEST(Wake, RealUserManagerArmsTheTaskWithOrWithoutTheWake) {
    // Runs only when opted in, because it writes and starts a timer in the real user's unit
    // folder.
    if (qEnvironmentVariable("TIKO_TEST_REAL_USER_MANAGER") != QLatin1String("1"))
        GTEST_SKIP() << "reaches the real user manager; set TIKO_TEST_REAL_USER_MANAGER=1 to run it";
    // A show of the manager's version is used only to check that the user manager can be reached
    // at all.
    const CommandResult version = runSystemctlUser({QStringLiteral("show"), QStringLiteral("--property=Version")}, 5000);
    if (!version.ok())
        GTEST_SKIP() << "no systemd user manager on this machine (\"systemctl --user\" fails: "
                     << version.failure().toStdString() << ")";
    // A task of its own in the user's real unit folder, far in the future,
    // removed again whatever happens.
    SystemdTaskScheduler::Options o;
    // Default options, so this scheduler uses its own unit folder and the real systemctl runner.
    SystemdTaskScheduler sched(o);
    // The process id in the name keeps runs of this test from colliding in the same user folder.
    const QString name = QStringLiteral("qorplan-Test %1").arg(QCoreApplication::applicationPid());
    struct Cleanup {
        SystemdTaskScheduler& s;
        QString name;
        // Runs whichever way the test ends, including an early return by ASSERT, so the real timer
        // does not stay armed. Errors are ignored because the task may never have been written.
        ~Cleanup() {
            ignoringErrors([&] {
                s.refresh();
                s.remove(name);
            });
        }
    } cleanup{sched, name};
    auto t = sched.create(name);
    t->setProgram(QStringLiteral("/bin/true"));
    t->setFlags(0x3001);
    TaskTrigger& trig = t->addTrigger();
    trig.type = TriggerOnce;
    trig.beginDay = QDate(2098, 6, 1);
    trig.startTime = QTime(3, 0);
    // A trigger far in the future, so the real timer never fires during the test.
    ASSERT_NO_THROW(t->save());
    const QString timer = UnitFile::parse([&] {
                              QFile f(sched.folder() + u'/' + unitname::forTask(name) + QStringLiteral(".timer"));
                              f.open(QIODevice::ReadOnly);
                              return QString::fromUtf8(f.readAll());
                          }())
                              .value(QStringLiteral("Timer"), QStringLiteral("WakeSystem"));
    // The real manager decides: WakeSystem=true must be in the file exactly where the scheduler
    // reports no wake limitation.
    EXPECT_EQ(timer == QLatin1String("true"), sched.wakeLimitation().isEmpty());
    auto stored = sched.item(name);
    EXPECT_EQ(stored->status(), taskstatus::ready());
    // The next run must come from NextElapseUSecRealtime of the real manager and fall on the
    // trigger's begin day.
    EXPECT_EQ(stored->nextRunTime().date(), QDate(2098, 6, 1)) << "NextElapseUSecRealtime is set";
}

// ------------------------------------------------------------ systemctl

TEST(Systemctl, SaveRunAndDeleteGoThroughTheUserManager) {
    Backend b;
    b.make(QStringLiteral("Abend"), QStringLiteral("/bin/true"), TriggerDaily);
    const QString base = unitname::forTask(QStringLiteral("Abend"));
    // A save reloads the manager, enables the timer, then restarts it, in that order; the restart
    // arms the new schedule.
    EXPECT_EQ(b.systemctl.lines(),
              (QStringList{"daemon-reload", "enable " + base + ".timer", "restart " + base + ".timer"}));

    b.systemctl.calls.clear();
    b.sched->refresh();
    b.sched->item(QStringLiteral("Abend"))->run();
    // run starts the service without waiting (--no-block), so a long task does not block the
    // caller.
    EXPECT_EQ(b.systemctl.lines().last(), QStringLiteral("start --no-block ") + base + ".service");

    // A disabled task keeps its timer file, stopped.
    b.systemctl.calls.clear();
    auto t = b.sched->item(QStringLiteral("Abend"));
    // Disabling keeps the timer file but stops it: daemon-reload, then disable --now.
    t->setFlags(t->flags() | taskflag::Disabled);
    t->save();
    EXPECT_EQ(b.systemctl.lines(), (QStringList{"daemon-reload", "disable --now " + base + ".timer"}));

    // Deleting stops the timer first, then removes both units.
    QDir().mkpath(b.unitPath(QStringLiteral("timers.target.wants")));
    QFile::link(b.unitPath(base + ".timer"), b.unitPath("timers.target.wants/" + base + ".timer"));
    b.systemctl.calls.clear();
    b.sched->remove(QStringLiteral("Abend"));
    // The timer is disabled and stopped before its files go; daemon-reload comes last so the
    // manager forgets the removed units.
    EXPECT_EQ(b.systemctl.lines(), (QStringList{"disable --now " + base + ".timer", "daemon-reload"}));
    EXPECT_TRUE(b.files().isEmpty()) << b.files().join(u' ').toStdString();
    EXPECT_FALSE(QFileInfo(b.unitPath("timers.target.wants/" + base + ".timer")).isSymLink());
    b.sched->refresh();
    EXPECT_TRUE(b.sched->enumerate().isEmpty());
}

// Every call fails here, as with a manager that cannot be reached.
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
    // The files stay: remove must not leave a timer armed that no longer has files.
    EXPECT_THROW(b.sched->remove(QStringLiteral("Abend")), RuntimeError);
    EXPECT_EQ(b.files().size(), 2) << "nothing is left armed without its files";
}

TEST(Systemctl, IdleTaskHasNoTimerButTheWatcherService) {
    Backend b;
    // An idle task gets a service but no timer. The idle watcher unit, qoridle.service, is written
    // and enabled in its place.
    b.make(QStringLiteral("Pause"), QStringLiteral("/bin/true"), TriggerIdle);
    const QString base = unitname::forTask(QStringLiteral("Pause"));
    EXPECT_EQ(b.files(), (QStringList{QStringLiteral("qoridle.service"), base + ".service"}));
    EXPECT_EQ(b.systemctl.lines(), (QStringList{"daemon-reload", "enable --now qoridle.service"}));
    const QString watcher = b.read(QStringLiteral("qoridle.service"));
    // filePath("bin\n") ends in a newline, so the check also requires the WorkingDirectory line to
    // end right after "bin".
    EXPECT_TRUE(watcher.contains(QStringLiteral("\nWorkingDirectory=-") + b.dir.filePath(QStringLiteral("bin\n"))))
        << watcher;
    // The watcher is started with its executable quoted and the unit folder as its argument, which
    // is where it looks for idle tasks.
    EXPECT_TRUE(watcher.contains(QStringLiteral("ExecStart=\"") + b.dir.filePath(QStringLiteral("bin/qoridle")) +
                                 QStringLiteral("\" \"") + b.folder() + u'"'))
        << watcher;

    // Changed to daily: a timer comes, and goes again when changed back.
    auto t = b.sched->item(QStringLiteral("Pause"));
    t->trigger(0).type = TriggerDaily;
    b.systemctl.calls.clear();
    t->save();
    // Changed to daily: the timer is written and the watcher unit is removed, because no idle task
    // is left.
    EXPECT_EQ(b.files(), (QStringList{base + ".service", base + ".timer"})) << "no idle task, no watcher";
    // The watcher is also stopped and disabled, not just deleted from disk.
    EXPECT_TRUE(b.systemctl.lines().contains(QStringLiteral("disable --now qoridle.service")));
    t->trigger(0).type = TriggerIdle;
    t->save();
    // Changed back to idle: the timer goes again and the watcher comes back.
    EXPECT_EQ(b.files(), (QStringList{QStringLiteral("qoridle.service"), base + ".service"}));
    b.sched->refresh();
    EXPECT_EQ(b.sched->enumerate(), QStringList{QStringLiteral("Pause")});
    b.sched->remove(QStringLiteral("Pause"));
    EXPECT_TRUE(b.files().isEmpty());
}

// Where no source tells the idle time, an idle task would wait for ever:
// the scheduler says so once asked, and its status shows it.
TEST(Systemctl, AnIdleTaskSaysWhereTheIdleTimeCannotBeMeasured) {
    for (const bool measurable : {true, false}) {
        SCOPED_TRACE(measurable);
        Backend b;
        // Each loop sets whether the fake idle source can measure idle time at all.
        b.idle->answer.known = measurable;
        b.make(QStringLiteral("Pause"), QStringLiteral("/bin/true"), TriggerIdle);
        b.make(QStringLiteral("Abend"), QStringLiteral("/bin/true"), TriggerDaily);
        // Saving does not ask the idle source; it is asked only once a status or limitation needs
        // it.
        EXPECT_EQ(b.idle->calls, 0) << "asked only where an idle task needs it";
        // Every show answers inactive, so the daily task's timer is not running and the idle task
        // is judged only by the idle source.
        b.systemctl.answer = [](const QStringList& args) {
            return answered(0, args.value(0) == QLatin1String("show") ? QStringLiteral("ActiveState=inactive\n")
                                                                      : QString());
        };
        // An idle task shows waiting-for-idle where idle time can be measured, and
        // idle-unmeasurable where it cannot.
        EXPECT_EQ(b.sched->item(QStringLiteral("Pause"))->status(),
                  measurable ? taskstatus::waitingForIdle() : taskstatus::idleUnmeasurable());
        EXPECT_EQ(b.sched->idleLimitation().isEmpty(), measurable);
        if (!measurable) { EXPECT_TRUE(b.sched->idleLimitation().contains(QStringLiteral("nicht gemessen"))); }
        EXPECT_EQ(b.sched->item(QStringLiteral("Abend"))->status(), taskstatus::notScheduled());
        // One question for the status and both limitation checks together, so the scheduler
        // remembers the answer.
        EXPECT_EQ(b.idle->calls, 1) << "asked once";
    }
}

TEST(Systemctl, UnreachableUserManagerIsNamedInTheError) {
    Backend b;
    // Every call fails with a bus error, as when no user manager is running.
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
        // The error number, the German naming of the user service, and the manager's own stderr
        // must all be in the error.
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
    // Writes a shell script named systemctl into the temporary folder, which is put first on PATH
    // below, so the real runner starts this script.
    auto stub = [&](const QByteArray& body) {
        QFile f(bin.filePath(QStringLiteral("systemctl")));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("#!/bin/sh\n" + body);
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ':' + path);
    // The script prints each argument it received followed by "|", writes "oops" to stderr and
    // exits 3.
    stub("printf '%s|' \"$@\"; echo oops >&2; exit 3\n");
    CommandResult r = runSystemctlUser({QStringLiteral("start"), QStringLiteral("a b;c")}, 5000);
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 3);
    // "a b;c" arrives as one argument, so no shell split it. The runner itself adds --user and
    // --no-pager in front of the verb.
    EXPECT_EQ(r.out, QStringLiteral("--user|--no-pager|start|a b;c|")) << "an argument list, no shell between";
    EXPECT_TRUE(r.failure().contains(QStringLiteral("oops")));

    // exec replaces the shell with sleep, so killing the process on timeout stops the sleep
    // itself.
    stub("exec sleep 30\n");
    QElapsedTimer clock;
    clock.start();
    r = runSystemctlUser({QStringLiteral("show")}, 500);
    // The runner gives up after about 500 ms; the 5000 ms bound only keeps a slow machine from
    // failing the test.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.ok());
    // PATH is restored at the end. The checks above are EXPECTs, which do not return early, so
    // this line is always reached.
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
    // Each case gives the timer's show output, the service's show output, and the status expected
    // from the pair. An active service wins as running, a failed service as failed, an active
    // timer as ready, and when both are inactive the task is not scheduled.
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
        // Captures c by reference; item() is called again for each case, so each status is read
        // fresh through show.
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
    EXPECT_TRUE(t->lastRunKnown());
    EXPECT_TRUE(t->nextRunKnown());
    // The last show named this task's units, so the times came from them.
    EXPECT_TRUE(b.systemctl.lines().last().contains(base));

    // A disabled task says so; a failing show gives an unknown status.
    t->setFlags(0x2005);
    EXPECT_EQ(t->status(), taskstatus::disabled());
}

// A read the manager refuses says nothing about the runs: the times are
// unknown, not "never".
TEST(Systemctl, RunTimesTheManagerDidNotTellAreUnknown) {
    Backend b;
    b.make(QStringLiteral("Abend"), QStringLiteral("/bin/true"), TriggerDaily);
    b.make(QStringLiteral("Pause"), QStringLiteral("/bin/true"), TriggerIdle);
    // Each case says whether the service's show and the timer's show answer, whether the refusals
    // time out, and which run times must then count as known.
    const struct Case {
        const char* name;
        const char* task;
        bool serviceAnswers, timerAnswers, timedOut;
        bool lastKnown, nextKnown;
    } cases[] = {
        {"both refused", "Abend", false, false, false, false, false},
        {"both unanswered", "Abend", false, false, true, false, false},
        {"timer refused", "Abend", true, false, false, false, false},
        {"service refused", "Abend", false, true, false, false, true},
        {"both answered, never ran", "Abend", true, true, false, true, true},
        {"idle task refused", "Pause", false, false, false, false, true},
        {"idle task answered", "Pause", true, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused show either times out (exit -1) or fails with exit 1 and an access error,
        // depending on the case.
        b.systemctl.answer = [&](const QStringList& args) {
            const bool timer = args.last().endsWith(QLatin1String(".timer"));
            if (args.value(0) == QLatin1String("show") && (timer ? c.timerAnswers : c.serviceAnswers))
                return answered(0, timer ? QStringLiteral("ActiveState=active\nLastTriggerUSec=n/a\n"
                                                          "NextElapseUSecRealtime=@1765736400\n")
                                         : QStringLiteral("ActiveState=inactive\nExecMainStartTimestamp=\n"));
            CommandResult r;
            r.started = true;
            r.timedOut = c.timedOut;
            r.exitCode = c.timedOut ? -1 : 1;
            r.err = QStringLiteral("Failed to get properties: Access denied");
            return r;
        };
        auto t = b.sched->item(QString::fromUtf8(c.task));
        // The last run is known only when both shows answer; the next run is known when the timer
        // answers. An idle task has no timer, so its next run is known even when everything is
        // refused.
        EXPECT_EQ(t->lastRunKnown(), c.lastKnown);
        EXPECT_EQ(t->nextRunKnown(), c.nextKnown);
        // None of the cases has a recorded start, so the last run time is invalid even when it is
        // known.
        EXPECT_FALSE(t->lastRunTime().isValid());
        if (!c.serviceAnswers && !c.timerAnswers) { EXPECT_EQ(t->status(), taskstatus::unknown()); }
        // Back to the fake manager, and the silence notice that a timed-out case leaves is taken,
        // so neither carries into the next case.
        b.systemctl.answer = nullptr;
        b.sched->takeSilenceNotice();
    }
}

// ------------------------------------------------------------ other tools' files

TEST(ForeignUnits, OtherTimersAreListedByNameAndCorruptFilesNeverCrash) {
    Backend b;
    b.make(QStringLiteral("Eigener"), QStringLiteral("/bin/true"), TriggerDaily);
    // Another tool's timer with a weekday calendar, a boot delay and the wake, plus its service
    // whose ExecStart has a "-" prefix.
    b.write(QStringLiteral("backup.timer"),
            "[Unit]\nDescription=Sicherung\n[Timer]\nOnCalendar=Mon *-*-* 03:00\nOnBootSec=5min\nWakeSystem=true\n"
            "[Install]\nWantedBy=timers.target\n");
    b.write(QStringLiteral("backup.service"), "[Service]\nExecStart=-/usr/bin/rsync -a /home /mnt\n");
    // Binary bytes and broken syntax. The length is given so that the leading zero byte is kept.
    b.write(QStringLiteral("kaputt.timer"), QByteArray("\x00\xff\xfe[Timer\nOnCalendar\n=\n\\", 17));
    // qorplan-named units with no [X-Qorplan] section, with an empty name and bad flags, or with a
    // percent-encoded name and one readable trigger among unreadable ones.
    b.write(QStringLiteral("qorplan-fremd.service"), "[Unit]\nDescription=ohne Einstellungen\n");
    b.write(QStringLiteral("qorplan-leer.service"), "[X-Qorplan]\nName=\nFlags=abc\n");
    b.write(QStringLiteral("qorplan-halb.service"),
            "[X-Qorplan]\nName=Halb%20fertig\nFlags=kaputt\nTrigger=daily\nTrigger=wunder 2026-99-99 xx 1\n"
            "Trigger=once 2026-12-24 18:00:00 1\n");
    b.write(QStringLiteral("qorplan-halb.timer"), "");
    // A 2 MiB timer (2 << 20 bytes) of one repeated character, and below it a file that is no unit
    // at all.
    b.write(QStringLiteral("qorplan-gross.timer"), QByteArray(2 << 20, 'x'));
    b.write(QStringLiteral("notiz.txt"), "kein Unit");

    b.sched->refresh();
    QStringList names = b.sched->enumerate();
    names.sort();
    // The planner's own task and the half-readable one are listed by their names, with %20 decoded
    // to a space. Units without a usable record are listed by file name. Services that belong to a
    // timer, and notiz.txt, are not listed.
    EXPECT_EQ(names, (QStringList{"Eigener", "Halb fertig", "backup.timer", "kaputt.timer", "qorplan-fremd.service",
                                  "qorplan-gross.timer", "qorplan-leer.service"}));
    // Status and trigger texts are read for every listed entry, to show that none crashes and each
    // trigger has some text.
    for (const QString& n : names) {
        auto t = b.sched->item(n);
        t->status();
        for (int i = 0; i < t->triggerCount(); ++i) EXPECT_FALSE(t->triggerText(i).isEmpty());
    }

    auto backup = b.sched->item(QStringLiteral("backup.timer"));
    EXPECT_TRUE(backup->data().foreign);
    // The program is ExecStart's first word, without the "-" prefix.
    EXPECT_EQ(backup->program(), QStringLiteral("/usr/bin/rsync"));
    // WakeSystem=true in another tool's timer is read as the SystemRequired flag.
    EXPECT_EQ(backup->flags(), taskflag::SystemRequired);
    // Two triggers: one for the OnCalendar line and one for OnBootSec.
    ASSERT_EQ(backup->triggerCount(), 2);
    EXPECT_EQ(backup->triggerText(0), QStringLiteral("Zeitplan: Mon *-*-* 03:00"));
    EXPECT_THROW(backup->save(), RuntimeError) << "another tool's timer is not rewritten";

    auto half = b.sched->item(QStringLiteral("Halb fertig"));
    // "Flags=kaputt" is read as no flags, and of the three Trigger lines only the once trigger is
    // readable.
    EXPECT_EQ(half->flags(), 0u);
    ASSERT_EQ(half->triggerCount(), 1) << "only the readable trigger";
    EXPECT_EQ(half->trigger(0).type, TriggerOnce);

    // Deleting another tool's timer takes its timer only.
    b.sched->remove(QStringLiteral("backup.timer"));
    EXPECT_FALSE(b.files().contains(QStringLiteral("backup.timer")));
    EXPECT_TRUE(b.files().contains(QStringLiteral("backup.service")));
    // The broken timer's run still starts the service with the timer's own base name.
    b.sched->item(QStringLiteral("kaputt.timer"))->run();
    EXPECT_EQ(b.systemctl.lines().last(), QStringLiteral("start --no-block kaputt.service"));
}

// Status and runs of another tool's timer are those of the service it
// starts, named by its Unit=.
TEST(ForeignUnits, AnotherToolsTimerIsReadThroughItsUnit) {
    Backend b;
    // backup.timer names its service through Unit=; pfad.timer names one with a path in it.
    b.write(QStringLiteral("backup.timer"), "[Timer]\nOnCalendar=daily\nUnit=sicherung.service\n");
    b.write(QStringLiteral("sicherung.service"), "[Service]\nExecStart=/usr/bin/rsync -a /home /mnt\n");
    b.write(QStringLiteral("pfad.timer"), "[Timer]\nOnCalendar=daily\nUnit=../x.service\n");
    b.systemctl.answer = [](const QStringList& args) {
        if (args.value(0) != QLatin1String("show")) return answered();
        if (args.last() == QLatin1String("sicherung.service"))
            return answered(0, QStringLiteral("ActiveState=active\nExecMainStartTimestamp=@1765650000\n"));
        if (args.last().endsWith(QLatin1String(".timer")))
            return answered(0, QStringLiteral("ActiveState=active\nLastTriggerUSec=n/a\nNextElapseUSecRealtime=\n"));
        return answered(0, QStringLiteral("ActiveState=inactive\n"));
    };
    b.sched->refresh();
    auto t = b.sched->item(QStringLiteral("backup.timer"));
    EXPECT_EQ(t->program(), QStringLiteral("/usr/bin/rsync"));
    // Status and last run come from sicherung.service, which the answer below reports as running,
    // not from a service named like the timer.
    EXPECT_EQ(t->status(), taskstatus::running());
    EXPECT_EQ(t->lastRunTime(), QDateTime::fromSecsSinceEpoch(1765650000));
    const QString asked = b.systemctl.lines().join(u'\n');
    EXPECT_TRUE(asked.contains(QStringLiteral("sicherung.service"))) << asked.toStdString();
    // No show was sent for backup.service, the name the timer alone would suggest.
    EXPECT_FALSE(asked.contains(QStringLiteral("backup.service"))) << asked.toStdString();
    t->run();
    EXPECT_EQ(b.systemctl.lines().last(), QStringLiteral("start --no-block sicherung.service"));
    // A Unit= that is no unit name is not followed.
    b.sched->item(QStringLiteral("pfad.timer"))->run();
    EXPECT_EQ(b.systemctl.lines().last(), QStringLiteral("start --no-block pfad.service"));
}

TEST(ForeignUnits, EmptyOrMissingFolderListsNothing) {
    Backend b;
    b.sched->refresh();
    EXPECT_TRUE(b.sched->enumerate().isEmpty());
    // Unknown names throw for both item and remove, in a folder that does not exist yet.
    EXPECT_THROW(b.sched->item(QStringLiteral("nix")), RuntimeError);
    EXPECT_THROW(b.sched->remove(QStringLiteral("nix")), RuntimeError);
}

// ------------------------------------------------------------ settings sheet

TEST(Sheet, EditSavesThroughTheSchedulerAndCancelChangesNothing) {
    Backend b;
    b.make(QStringLiteral("Abend"), QStringLiteral("/bin/true"), TriggerOnce);
    const QString base = unitname::forTask(QStringLiteral("Abend"));
    const QString before = b.read(base + ".service");
    // sheetAction is unset, so the hook returns false and the sheet counts as cancelled.
    b.sched->item(QStringLiteral("Abend"))->propertyPages(nullptr);  // the sheet is cancelled
    EXPECT_EQ(b.read(base + ".service"), before);
    ASSERT_EQ(b.sheetSeen.size(), 1);
    EXPECT_EQ(b.sheetSeen[0].name, QStringLiteral("Abend"));

    // Accepts the sheet after changing the trigger to daily at 06:15, adding the wake wish and
    // renaming the task.
    b.sheetAction = [](TaskData& d) {
        d.triggers[0].type = TriggerDaily;
        d.triggers[0].startTime = QTime(6, 15);
        d.flags |= taskflag::SystemRequired;
        d.name = QStringLiteral("umbenannt");  // the sheet does not rename
        return true;
    };
    // Ticking the wake box where the manager cannot wake: saved and armed
    // without it, and the sheet said so beforehand.
    EXPECT_NO_THROW(b.sched->item(QStringLiteral("Abend"))->propertyPages(nullptr));
    EXPECT_FALSE(b.sheetNote.isEmpty());
    QString timer = b.read(base + ".timer");
    TaskTrigger daily;
    daily.type = TriggerDaily;
    daily.beginDay = QDate(2026, 12, 24);
    daily.startTime = QTime(6, 15);
    // The timer holds calendarExpressions for today's date, which can be more than one line while
    // the begin day is still ahead.
    EXPECT_EQ(calendarLines(timer), calendarExpressions(daily, QDate::currentDate())) << timer;
    EXPECT_FALSE(timer.contains(QStringLiteral("WakeSystem")));
    EXPECT_EQ(b.systemctl.lines().last(), "restart " + base + ".timer");
    b.sched->refresh();
    // The name the sheet changed was not taken: the task is still listed under its old name.
    EXPECT_EQ(b.sched->enumerate(), QStringList{QStringLiteral("Abend")});

    // A second Backend where the manager allows the wake: the sheet gets no note, and the timer
    // carries WakeSystem=true.
    Backend w;
    w.systemctl.wakeAllowed = true;
    w.make(QStringLiteral("Abend"), QStringLiteral("/bin/true"), TriggerOnce);
    w.sheetAction = b.sheetAction;
    w.sched->item(QStringLiteral("Abend"))->propertyPages(nullptr);
    EXPECT_TRUE(w.sheetNote.isEmpty());
    EXPECT_TRUE(w.read(base + ".timer").contains(QStringLiteral("WakeSystem=true")));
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

    // The second argument is the wake limitation the sheet shows when the wake box is ticked.
    TaskSettingsSheet sheet(d, QStringLiteral("Kann nicht wecken."));
    EXPECT_EQ(sheet.program->text(), d.program);
    // Index 0 of the trigger-type box is the once trigger.
    EXPECT_EQ(sheet.triggerType->currentIndex(), 0);
    EXPECT_EQ(sheet.day->date(), QDate(2026, 12, 24));
    EXPECT_EQ(sheet.time->time(), QTime(18, 0));
    EXPECT_FALSE(sheet.wake->isChecked());
    EXPECT_TRUE(sheet.enabled->isChecked());
    // A sheet nobody touched returns the same data it got, field for field.
    EXPECT_EQ(sheet.result(), d) << "unchanged settings come back unchanged";
    // The wake note stays hidden while the wake box is unticked, even though a limitation was
    // passed.
    EXPECT_TRUE(sheet.wakeNote->isHidden());

    sheet.program->setText(QStringLiteral("/opt/q/standby"));
    sheet.triggerType->setCurrentIndex(1);
    sheet.time->setTime(QTime(7, 30));
    sheet.wake->setChecked(true);
    sheet.enabled->setChecked(false);
    // Ticking the wake box shows the note, with the limitation text in it.
    EXPECT_FALSE(sheet.wakeNote->isHidden()) << "the wake's limit is said where it is asked for";
    EXPECT_TRUE(sheet.wakeNote->text().contains(QStringLiteral("Kann nicht wecken.")));
    const TaskData r = sheet.result();
    EXPECT_EQ(r.program, QStringLiteral("/opt/q/standby"));
    EXPECT_EQ(r.triggers[0].type, TriggerDaily);
    EXPECT_EQ(r.triggers[0].startTime, QTime(7, 30));
    // The wake box and the enabled box map to the SystemRequired and Disabled flags; the other
    // flag bits are kept.
    EXPECT_EQ(r.flags, 0x2001u | taskflag::SystemRequired | taskflag::Disabled);

    // A trigger whose type was never set keeps it unset when left alone.
    TaskData u = d;
    // Resetting the optional type leaves a trigger with no type, which an untouched sheet must
    // give back unset, not as once.
    u.triggers[0].type.reset();
    TaskSettingsSheet untouched(u, QString());
    EXPECT_EQ(untouched.result(), u);

    // Another tool's timer is shown read-only.
    TaskData f = d;
    f.foreign = true;
    // For another tool's timer, the program and wake widgets are disabled, and the result equals
    // the input.
    TaskSettingsSheet foreign(f, QString());
    EXPECT_FALSE(foreign.program->isEnabled());
    EXPECT_FALSE(foreign.wake->isEnabled());
    EXPECT_EQ(foreign.result(), f);
}

TEST(Sheet, TakesOnlyDaysTheSchedulerPlansAndShowsTheBeginDay) {
    TaskData d;
    d.name = QStringLiteral("Abend");
    d.program = QStringLiteral("/opt/q/sperren");
    d.flags = 0x3001;
    TaskTrigger t;
    t.type = TriggerDaily;
    t.beginDay = QDate(2026, 12, 24);
    t.startTime = QTime(6, 0);
    t.further = 1;
    d.triggers = {t};
    TaskSettingsSheet sheet(d, QString());
    // The date widget is limited to the days the scheduler can plan.
    EXPECT_EQ(sheet.day->minimumDate(), firstTriggerDay());
    EXPECT_EQ(sheet.day->maximumDate(), lastTriggerDay());
    // A day outside that range is not accepted by the widget; it stays at or before the last
    // plannable day.
    sheet.day->setDate(QDate(2803, 2, 28));
    EXPECT_LE(sheet.day->date(), lastTriggerDay()) << "a day out of range is not taken";

    // A repeating trigger shows its begin day, and a change of it is kept.
    auto dayLabel = [&] {
        auto* form = sheet.findChild<QFormLayout*>();
        return qobject_cast<QLabel*>(form->labelForField(sheet.day))->text();
    };
    // Indexes 1 to 3 are the repeating types; for each of them the day field stays visible,
    // labelled as the begin day.
    for (const int index : {1, 2, 3}) {
        sheet.triggerType->setCurrentIndex(index);
        EXPECT_FALSE(sheet.day->isHidden()) << index;
        EXPECT_EQ(dayLabel(), QStringLiteral("Ab dem:"));
    }
    sheet.triggerType->setCurrentIndex(1);
    sheet.day->setDate(QDate(2027, 1, 5));
    EXPECT_EQ(sheet.result().triggers[0].beginDay, QDate(2027, 1, 5));
    EXPECT_EQ(sheet.result().triggers[0].type, TriggerDaily);
    sheet.triggerType->setCurrentIndex(0);
    EXPECT_EQ(dayLabel(), QStringLiteral("Tag:"));

    // An idle task is offered no wake, and none is kept.
    TaskSettingsSheet idle(d, QStringLiteral("Kann nicht wecken."));
    EXPECT_TRUE(idle.wake->isChecked());
    EXPECT_FALSE(idle.wake->isHidden());
    // Index 4 is the idle type. Wake, wake note, day and time are all hidden, and the result
    // leaves out the wake flag.
    idle.triggerType->setCurrentIndex(4);
    EXPECT_TRUE(idle.wake->isHidden());
    EXPECT_TRUE(idle.wakeNote->isHidden());
    EXPECT_TRUE(idle.day->isHidden());
    EXPECT_TRUE(idle.time->isHidden());
    EXPECT_EQ(idle.result().flags, 0x2001u);
    EXPECT_EQ(idle.result().triggers[0].type, TriggerIdle);
    // Back to daily, the wake comes back, because the box stayed ticked while it was hidden.
    idle.triggerType->setCurrentIndex(1);
    EXPECT_FALSE(idle.wake->isHidden());
    EXPECT_EQ(idle.result().flags, 0x3001u);
}

// Another tool's timer is shown with its own schedule, or the sheet says it
// cannot show one; nothing made up stands in its place.
TEST(Sheet, AnotherToolsTimerShowsItsOwnSchedule) {
    Backend b;
    b.write(QStringLiteral("backup.timer"),
            "[Timer]\nOnCalendar=Mon *-*-* 03:00\nOnCalendar=*-*-01 12:00\nOnBootSec=5min\nWakeSystem=true\n");
    b.write(QStringLiteral("backup.service"), "[Service]\nExecStart=/usr/bin/rsync -a /home /mnt\n");
    b.write(QStringLiteral("qorplan-fremd.service"), "[Unit]\nDescription=ohne Einstellungen\n");
    b.sched->refresh();
    const TaskData backup = b.sched->item(QStringLiteral("backup.timer"))->data();
    TaskSettingsSheet sheet(backup, QString());
    EXPECT_FALSE(sheet.schedule->isHidden());
    // OnCalendar values are shown one per line, and the other timer settings as key=value.
    EXPECT_EQ(sheet.schedule->text(), QStringLiteral("Mon *-*-* 03:00\n*-*-01 12:00\nOnBootSec=5min"));
    // The editing widgets are hidden for another tool's timer.
    for (QWidget* w : std::initializer_list<QWidget*>{sheet.triggerType, sheet.day, sheet.time, sheet.monthDay,
                                                      sheet.enabled})
        EXPECT_TRUE(w->isHidden()) << w->metaObject()->className();
    // The wake box shows the timer's own WakeSystem but cannot be changed.
    EXPECT_TRUE(sheet.wake->isChecked()) << "its timer asks for the wake";
    EXPECT_FALSE(sheet.wake->isEnabled());
    EXPECT_EQ(sheet.program->text(), QStringLiteral("/usr/bin/rsync"));
    EXPECT_EQ(sheet.result(), backup);

    // A unit without a schedule the sheet can show gets the fixed German text instead of a made-up
    // trigger.
    TaskSettingsSheet unreadable(b.sched->item(QStringLiteral("qorplan-fremd.service"))->data(), QString());
    EXPECT_EQ(unreadable.schedule->text(),
              QStringLiteral("Der Zeitplan dieses Zeitgebers kann hier nicht angezeigt werden."));

    // A task of the planner has no such row.
    b.make(QStringLiteral("Eigen"), QStringLiteral("/bin/true"), TriggerDaily);
    TaskSettingsSheet own(b.sched->item(QStringLiteral("Eigen"))->data(), QString());
    EXPECT_TRUE(own.schedule->isHidden());
    EXPECT_FALSE(own.enabled->isHidden());
}

TEST(Sheet, SaysWhatTheClockChangeDoesToTheChosenTime) {
    // Berlin time, so the trigger's day has a clock change.
    ScopedZone berlin("Europe/Berlin");
    TaskData d;
    d.name = QStringLiteral("Nacht");
    d.program = QStringLiteral("/opt/q/sperren");
    d.flags = 0x2001;
    TaskTrigger t;
    t.type = TriggerOnce;
    t.beginDay = QDate(2027, 3, 28);
    t.startTime = QTime(4, 0);
    d.triggers = {t};
    TaskSettingsSheet sheet(d, QString());
    EXPECT_TRUE(sheet.clockNote->isHidden());
    // A time in the hour that the clock skips on that day shows the note, naming the time.
    sheet.time->setTime(QTime(2, 30));
    EXPECT_FALSE(sheet.clockNote->isHidden());
    EXPECT_TRUE(sheet.clockNote->text().contains(QStringLiteral("02:30 Uhr gibt es an diesem Tag nicht")))
        << sheet.clockNote->text().toStdString();
    // An idle trigger has no time, so no clock note is shown.
    sheet.triggerType->setCurrentIndex(4);  // idle: no time
    EXPECT_TRUE(sheet.clockNote->isHidden());
}

// ------------------------------------------------------------ where a task runs

TEST(RunContext, ServiceRunsInTheProgramFolderWithTheSessionsDisplay) {
    TaskData d;
    d.name = QStringLiteral("Abend");
    d.program = QStringLiteral("/opt/q/tikosperren1");
    TaskRunContext c;
    c.workingFolder = QStringLiteral("/opt/q 100%");
    c.display = QStringLiteral(":0");
    c.xauthority = QStringLiteral("/home/u/.Xauthority \"x\"");
    // Builds the service text straight from data and a run context, without a scheduler.
    const QString text = SystemdTaskScheduler::serviceUnitText(d, c);
    // The "-" prefix means a missing folder does not stop the start, and "%" is doubled as in
    // every unit value.
    EXPECT_TRUE(text.contains(QStringLiteral("\nWorkingDirectory=-/opt/q 100%%\n"))) << text;
    // The session's display settings are passed under QORPLAN_ names, each quoted with its inner
    // quotes escaped; only the values that are set appear.
    EXPECT_TRUE(text.contains(QStringLiteral("\nEnvironment=\"QORPLAN_DISPLAY=:0\" "
                                             "\"QORPLAN_XAUTHORITY=/home/u/.Xauthority \\\"x\\\"\"\n")))
        << text;
    EXPECT_FALSE(text.contains(QStringLiteral("QORPLAN_WAYLAND_DISPLAY="))) << "only what the session has";
    // With a display to pass, ExecStart goes through /bin/sh, and the program path is the argument
    // after "qorplan".
    EXPECT_TRUE(text.contains(QStringLiteral("\nExecStart=/bin/sh -c \""))) << text;
    EXPECT_TRUE(text.contains(QStringLiteral(" qorplan \"/opt/q/tikosperren1\"\n"))) << text;

    // Without a display of its own the program starts as it stands.
    const QString plain = SystemdTaskScheduler::serviceUnitText(d, {QStringLiteral("/opt/q"), {}, {}, {}});
    EXPECT_TRUE(plain.contains(QStringLiteral("\nWorkingDirectory=-/opt/q\nExecStart=\"/opt/q/tikosperren1\"\n")))
        << plain;
    // A folder the line cannot carry is entered by the script.
    const TaskCommand odd = TaskCommand::forProgram(d.program, {QStringLiteral("/opt/a\nb "), {}, {}, {}});
    EXPECT_TRUE(odd.workingFolder.isEmpty());
    EXPECT_EQ(odd.arguments.value(0), QStringLiteral("/bin/sh"));
}

TEST(RunContext, RecordsTheProgramFolderAndTheDisplayOfTheSavingSession) {
    // Sets the three display variables to known values, keeping what was there before.
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"};
    const QByteArray values[] = {":42", "wayland-7", "/run/user/1000/xauth_abc"};
    QList<std::optional<QByteArray>> saved;
    for (int i = 0; i < 3; ++i) {
        saved << (qEnvironmentVariableIsSet(names[i]) ? std::optional<QByteArray>(qgetenv(names[i])) : std::nullopt);
        qputenv(names[i], values[i]);
    }
    const TaskRunContext c = TaskRunContext::current();
    // The old values are restored before any check, so a failing expectation cannot leave the
    // environment changed.
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) qputenv(names[i], *saved[i]);
        else qunsetenv(names[i]);
    }
    // The working folder recorded is the folder of the running program.
    EXPECT_EQ(c.workingFolder, QCoreApplication::applicationDirPath());
    EXPECT_EQ(c.display, QStringLiteral(":42"));
    EXPECT_EQ(c.waylandDisplay, QStringLiteral("wayland-7"));
    EXPECT_EQ(c.xauthority, QStringLiteral("/run/user/1000/xauth_abc"));
}

TEST(RunContext, TheCommandFindsItsFolderAndTheDisplayOnlyWhereTheManagerHasNone) {
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("zeige"));
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script prints its current folder and the three display variables, separated by "|".
    f.write("#!/bin/sh\necho \"$(pwd)|$DISPLAY|$WAYLAND_DISPLAY|$XAUTHORITY\"\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
    const QString plainFolder = dir.filePath(QStringLiteral("Programme"));
    const QString oddFolder = dir.filePath(QStringLiteral("Pro\ngramme \"$x\" "));
    QDir().mkpath(plainFolder);
    QDir().mkpath(oddFolder);

    struct Case {
        QString folder;
        QString managerDisplay;  // what the user's manager hands its services
        QString expected;
    };
    // Each case gives the folder, the DISPLAY the manager already has (empty: none), and the
    // expected line.
    const Case cases[] = {
        {plainFolder, {}, plainFolder + QStringLiteral("|:5||/x/auth")},
        {plainFolder, QStringLiteral(":1"), plainFolder + QStringLiteral("|:1||")},
        {oddFolder, {}, oddFolder + QStringLiteral("|:5||/x/auth")},
    };
    // Runs the command the way the manager would: a minimal PATH, the manager's DISPLAY if any,
    // and then the command's own environment.
    for (const Case& c : cases) {
        const TaskCommand cmd =
            TaskCommand::forProgram(program, {c.folder, QStringLiteral(":5"), {}, QStringLiteral("/x/auth")});
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        if (!c.managerDisplay.isEmpty()) env.insert(QStringLiteral("DISPLAY"), c.managerDisplay);
        for (const auto& [name, value] : cmd.environment) env.insert(name, value);
        QProcess p;
        p.setProcessEnvironment(env);
        // With no working folder, the process starts in an unrelated folder, so only the script's
        // own cd can produce the expected folder.
        p.setWorkingDirectory(cmd.workingFolder.isEmpty() ? dir.path() : cmd.workingFolder);
        p.start(cmd.arguments.first(), cmd.arguments.mid(1));
        ASSERT_TRUE(p.waitForFinished(10000));
        // chopped(1) drops echo's newline. Where the manager has a DISPLAY, that one is kept and
        // the recorded X authority is not set either.
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).chopped(1), c.expected) << c.folder;
    }
}

// ------------------------------------------------------------ folders that are not UTF-8

// The words of an ExecStart= value as systemd makes them: quotes gone, C
// escapes put back as bytes, "%%" and "$$" as one.
QList<QByteArray> execWords(const QString& value) {
    // Works on bytes, so a "\xHH" escape can give a byte that is not valid UTF-8.
    const QByteArray line = value.toUtf8();
    QList<QByteArray> words;
    QByteArray word;
    bool inWord = false;
    char quote = 0;
    for (int i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        // Outside quotes, a blank or tab ends a word; repeated blanks give no empty words.
        if (!quote && (c == ' ' || c == '\t')) {
            if (inWord) words << word;
            word.clear();
            inWord = false;
            continue;
        }
        // Any other character, quotes included, starts a word, so a pair of empty quotes still
        // gives an empty word.
        inWord = true;
        // A quote opens only outside quotes and closes only on the same character, so a single
        // quote inside double quotes is kept.
        if (!quote && (c == '"' || c == '\'')) quote = c;
        else if (quote && c == quote) quote = 0;
        else if ((c == '%' || c == '$') && i + 1 < line.size() && line.at(i + 1) == c) word += line.at(i++);
        else if (c == '\\' && i + 1 < line.size()) {
            const char n = line.at(++i);
            if (n == 'n') word += '\n';
            else if (n == 't') word += '\t';
            else if (n == 'x') {
                word += char(line.mid(i + 1, 2).toInt(nullptr, 16));
                i += 2;
            } else word += n;
        } else word += c;
    }
    // The last word has no blank after it, so it is added here.
    if (inWord) words << word;
    return words;
}

// Starts a service unit's command as the manager would, from "/" or from
// its WorkingDirectory=, and waits for it; the exit status.
int runServiceCommand(const QString& unitText) {
    // WorkingDirectory's "-" prefix is removed and "%%" becomes "%"; no other escapes are decoded,
    // and the value is taken as UTF-8.
    const UnitFile f = UnitFile::parse(unitText);
    QString folder = f.value(QStringLiteral("Service"), QStringLiteral("WorkingDirectory"));
    if (folder.startsWith(u'-')) folder.remove(0, 1);
    folder.replace(QStringLiteral("%%"), QStringLiteral("%"));
    // Without a WorkingDirectory the command starts in "/", the folder the manager would use.
    const QByteArray cwd = folder.isEmpty() ? QByteArray("/") : folder.toUtf8();
    const QList<QByteArray> words = execWords(f.value(QStringLiteral("Service"), QStringLiteral("ExecStart")));
    // No words means no command; -1 keeps this apart from any real exit status.
    if (words.isEmpty()) return -1;
    // argv points into words, which lives until the child has been started.
    std::vector<char*> argv;
    for (const QByteArray& w : words) argv.push_back(const_cast<char*>(w.constData()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // execv does not search PATH, so the first word must be a full path. If chdir or exec
        // fails, the child exits 127.
        if (::chdir(cwd.constData()) == 0) ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, not an exit status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A program in a folder named in Latin-1: the unit names it by its bytes
// in C escapes, the task reads back with the same program, and what the
// manager would run starts it in the program folder.
TEST(OddBytes, AProgramInAFolderThatIsNotUtf8IsPlannedReadBackAndStarts) {
    Backend b;
    // The folder names are raw bytes, because 0xE4 alone is not valid UTF-8 and a QString could
    // not carry it.
    const QByteArray root = QFile::encodeName(b.dir.path());
    const QByteArray folder = root + "/Gr\xe4" "fe 100%";
    const QByteArray settings = root + "/Einst\xe4llungen";
    // Qt cannot name these to remove them with the test's folder.
    struct Cleanup {
        QByteArray folder, settings;
        // Removes the stub files and the two folders by their bytes, even when an ASSERT ends the
        // test early.
        ~Cleanup() {
            for (const char* name : {"/qortimer", "/qoridle"}) ::unlink((folder + name).constData());
            ::rmdir(folder.constData());
            ::rmdir(settings.constData());
        }
    } cleanup{folder, settings};
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    ASSERT_EQ(::mkdir(settings.constData(), 0755), 0);
    const QByteArray report = root + "/bericht";
    // Writes where it runs, its own name and its arguments.
    for (const char* name : {"/qortimer", "/qoridle"}) {
        const QByteArray file = folder + name;
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0755);
        ASSERT_GE(fd, 0);
        // Each stub writes its physical folder (pwd -P), its $0 and its arguments into the report
        // file, one per line.
        const QByteArray script = "#!/bin/sh\n{ pwd -P; printf '%s\\n' \"$0\" \"$@\"; } > '" + report + "'\n";
        ASSERT_EQ(::write(fd, script.constData(), size_t(script.size())), script.size());
        ::close(fd);
    }
    // localPath turns the bytes into the QString form the scheduler takes as a program path.
    const QString program = localPath(folder + "/qortimer");
    b.make(QStringLiteral("Latin"), program, TriggerDaily);

    const QString base = unitname::forTask(QStringLiteral("Latin"));
    QFile raw(b.unitPath(base + ".service"));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // Checks that the file is valid UTF-8 by decoding and encoding it again; the Latin-1 byte must
    // appear only as an escape.
    EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes) << "a unit file stays UTF-8";
    const QString text = QString::fromUtf8(bytes);
    // ExecStart names the folder with the byte written as \xe4 and "%" doubled, which is how
    // systemd reads a byte that is not UTF-8.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExecStart=\"") + QString::fromUtf8(root) +
                              QStringLiteral("/Gr\\xe4fe 100%%/qortimer\"\n")))
        << text;

    // The task's own record holds the bytes, not a name only this process knows.
    EXPECT_TRUE(text.contains(QStringLiteral("\nProgram=") +
                              QString::fromLatin1((folder + "/qortimer").toPercentEncoding()) + u'\n'))
        << text;
    EXPECT_FALSE(text.contains(QStringLiteral("/proc/self/fd/"))) << text;
    // Read back: the same bytes.
    b.sched->refresh();
    EXPECT_EQ(b.sched->enumerate(), QStringList{QStringLiteral("Latin")});
    const auto task = b.sched->item(QStringLiteral("Latin"));
    // Read back from disk, the program converts to the same bytes.
    EXPECT_EQ(localBytes(task->program()), folder + "/qortimer");
    task->propertyPages(nullptr);  // the sheet is cancelled
    ASSERT_EQ(b.sheetSeen.size(), 1);
    // The sheet is shown that same program, not a converted one.
    EXPECT_EQ(localBytes(b.sheetSeen[0].program), folder + "/qortimer");
    // Saved again unchanged, it is written byte for byte as before.
    task->save();
    QFile again(b.unitPath(base + ".service"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // Saving unchanged rewrites the service byte for byte.
    EXPECT_EQ(again.readAll(), bytes);

    // What the manager runs, with the program folder and the idle watcher
    // in that folder too: each starts the stub there.
    TaskData d;
    d.name = QStringLiteral("Latin");
    d.program = program;
    const QString programFolder = localPath(folder);
    const QString unitFolder = localPath(settings);
    // Each case is a unit text, what it is, and the report its command must produce.
    const struct {
        const char* what;
        QString text;
        QByteArray expected;
    } cases[] = {
        {"saved unit", text, root + "/bin\n" + folder + "/qortimer\n"},
        {"program folder not UTF-8",
         SystemdTaskScheduler::serviceUnitText(d, {programFolder, {}, {}, {}}),
         folder + "\n" + folder + "/qortimer\n"},
        {"with a display", SystemdTaskScheduler::serviceUnitText(d, {programFolder, QStringLiteral(":5"), {}, {}}),
         folder + "\n" + folder + "/qortimer\n"},
        {"idle watcher",
         SystemdTaskScheduler::idleWatcherUnitText(programFolder + QStringLiteral("/qoridle"), unitFolder),
         folder + "\n" + folder + "/qoridle\n" + settings + "\n"},
    };
    // Created so the saved unit's WorkingDirectory exists when its command runs.
    QDir().mkpath(b.dir.filePath(QStringLiteral("bin")));
    for (const auto& c : cases) {
        ::unlink(report.constData());
        const QByteArray unit = c.text.toUtf8();
        EXPECT_EQ(QString::fromUtf8(unit).toUtf8(), unit) << c.what;
        EXPECT_FALSE(c.text.contains(QStringLiteral("/proc/self/fd/"))) << c.what << "\n" << c.text;
        // The raw folder never stands on a WorkingDirectory line, which could not carry it; the
        // command enters it itself.
        EXPECT_FALSE(c.text.contains(QStringLiteral("WorkingDirectory=-") + QString::fromUtf8(folder)))
            << c.what << "\n" << c.text;
        EXPECT_EQ(runServiceCommand(c.text), 0) << c.what << "\n" << c.text;
        QFile out(QFile::decodeName(report));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << c.what;
        EXPECT_EQ(out.readAll(), c.expected) << c.what << "\n" << c.text;

        // The manager reads it so: it finds the program that is there, and
        // not one that is not.
        if (!haveAnalyze()) continue;
        const QString file = b.dir.filePath(QStringLiteral("verify/probe.service"));
        QDir().mkpath(QFileInfo(file).path());
        for (const bool present : {true, false}) {
            QFile u(file);
            ASSERT_TRUE(u.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Changing the escaped byte points the unit at a folder that does not exist, as a
            // control case.
            u.write(present ? unit : QString(c.text).replace(QStringLiteral("\\xe4fe"), QStringLiteral("\\xe5fe")).toUtf8());
            u.close();
            auto r = runTool(QStringLiteral("systemd-analyze"), {QStringLiteral("verify"), file});
            ASSERT_TRUE(r);
            // Without a manager to verify with, these checks stop for this case.
            if (r->second.contains(QStringLiteral("Failed to initialize manager")))
                break;  // no manager to verify with here
            // Through the shell the path is an argument, which the manager
            // does not look at.
            if (present || c.text.contains(QStringLiteral("\nExecStart=/bin/sh"))) {
                EXPECT_EQ(r->first, 0) << c.what << "\n" << r->second;
            } else {
                EXPECT_NE(r->first, 0) << c.what << "\n" << r->second;
                EXPECT_TRUE(r->second.contains(QStringLiteral("not executable"))) << r->second;
            }
        }
    }
}

// ------------------------------------------------------------ refused saves

TEST(RefusedSave, LeavesNoTaskBehindAndSaysWhyInGerman) {
    // Each pass refuses one of the three calls of a save in turn.
    const char* refusedVerbs[] = {"daemon-reload", "enable", "restart"};
    for (const char* verb : refusedVerbs) {
        Backend b;
        b.make(QStringLiteral("Bleibt"), QStringLiteral("/bin/true"), TriggerDaily);
        const QStringList before = b.files();
        // Refuses only the chosen verb; every other call goes to the fake manager, so the old task
        // stays armed.
        b.systemctl.answer = [&](const QStringList& args) {
            if (args.value(0) == QLatin1String(verb))
                return answered(1, {}, QStringLiteral("Failed to enable unit: Access denied"));
            return b.systemctl.manager(args);
        };
        try {
            b.make(QStringLiteral("Neu"), QStringLiteral("/bin/true"), TriggerDaily);
            ADD_FAILURE() << verb << ": the save must fail";
        } catch (const RuntimeError& e) {
            // The German message says the task was not created and adds the manager's stderr.
            EXPECT_TRUE(e.description.startsWith(QStringLiteral("Der Task \"Neu\" wurde nicht angelegt."))) << e.description;
            EXPECT_TRUE(e.description.contains(QStringLiteral("Access denied"))) << e.description;
        }
        // The folder is back to the old task's files, and no link under timers.target.wants is
        // left.
        EXPECT_EQ(b.files(), before) << verb;
        EXPECT_FALSE(QFileInfo(b.unitPath("timers.target.wants/" + unitname::forTask("Neu") + ".timer")).isSymLink());
        b.sched->refresh();
        EXPECT_EQ(b.sched->enumerate(), QStringList{QStringLiteral("Bleibt")}) << verb;
    }
}

TEST(RefusedSave, AChangeTheManagerRefusesLeavesTheTaskAsItWas) {
    Backend b;
    b.make(QStringLiteral("Abend"), QStringLiteral("/bin/true"), TriggerDaily);
    const QString base = unitname::forTask(QStringLiteral("Abend"));
    const QString service = b.read(base + ".service"), timer = b.read(base + ".timer");
    b.systemctl.answer = [&](const QStringList& args) {
        // Every enable fails, so any save that must enable something is refused.
        if (args.value(0) == QLatin1String("enable")) return answered(1, {}, QStringLiteral("kaputt"));
        return b.systemctl.manager(args);
    };
    auto t = b.sched->item(QStringLiteral("Abend"));
    // Changing to idle needs the watcher enabled, so this save fails.
    t->trigger(0).type = TriggerIdle;  // the timer goes, the idle watcher comes
    EXPECT_THROW(t->save(), RuntimeError);
    // The same task object is saved again, now as weekly, and fails at the timer's enable.
    t->trigger(0).type = TriggerWeekly;
    try {
        t->save();
        ADD_FAILURE() << "the save must fail";
    } catch (const RuntimeError& e) {
        EXPECT_TRUE(e.description.contains(QStringLiteral("wurden nicht gespeichert"))) << e.description;
    }
    // Both files are back byte for byte, with no watcher unit and no extra files.
    EXPECT_EQ(b.read(base + ".service"), service);
    EXPECT_EQ(b.read(base + ".timer"), timer);
    EXPECT_EQ(b.files(), (QStringList{base + ".service", base + ".timer"}));
    // After the failed save, the old timer was restarted and is armed again.
    EXPECT_EQ(b.systemctl.lines().last(), "restart " + base + ".timer") << "the old timer is armed again";
}

TEST(RefusedSave, AFolderThatCannotBeWrittenLeavesNothing) {
    Backend b;
    // A folder in the timer's place: the service is written, the timer not.
    QDir().mkpath(b.unitPath(unitname::forTask(QStringLiteral("Neu")) + QStringLiteral(".timer/x")));
    EXPECT_THROW(b.make(QStringLiteral("Neu"), QStringLiteral("/bin/true"), TriggerDaily), RuntimeError);
    // The service written before the failure is removed again; the blocking folder is not a file,
    // so it is not listed.
    EXPECT_TRUE(b.files().isEmpty()) << b.files().join(u' ').toStdString();
    // A file in the folder's place.
    Backend c;
    // A plain file where the unit folder should be, so nothing can be written at all.
    QDir().mkpath(c.dir.filePath(QStringLiteral("systemd")));
    QFile blocker(c.folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(c.make(QStringLiteral("Neu"), QStringLiteral("/bin/true"), TriggerDaily), RuntimeError);
}

// Opens a pipe for writing and closes it again once a test has waited too
// long, so that a reader stuck on it sees its end and the test can fail
// instead of hanging.
struct PipeRelease {
    explicit PipeRelease(QStringList pipes)
        : thread([this, pipes] {
              std::unique_lock<std::mutex> lock(mutex);
              // wait_for with a predicate also covers a destructor that ran before the wait began.
              if (done.wait_for(lock, std::chrono::seconds(5), [this] { return finished; })) return;
              for (const QString& p : pipes) {
                  // O_NONBLOCK makes opening the write end fail at once, rather than block, when
                  // nobody is reading; a failed open is skipped.
                  const int fd = ::open(QFile::encodeName(p).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) ::close(fd);
              }
          }) {}
    // Sets finished under the lock and wakes the thread, so it returns without touching the pipes.
    // join means no thread outlives the object.
    ~PipeRelease() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            finished = true;
        }
        done.notify_all();
        thread.join();
    }
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    // Declared last, so the mutex, condition and flag are built before the thread that uses them
    // starts.
    std::thread thread;
};

bool isKind(const QString& path, mode_t kind) {
    // lstat judges a link as a link, not as the file it points to.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

// Pipes where a save looks first (the idle watcher's unit, the links that arm
// units, nothing ever writes into them) and an endless device as the task's
// timer: the save neither waits nor swells, and it is refused where it would
// have to replace one.
TEST(RefusedSave, PipesAndDevicesWhereASaveLooksNeitherHangNorSwell) {
    Backend b;
    b.make(QStringLiteral("Abend"), QStringLiteral("/bin/true"), TriggerDaily);
    const QString base = unitname::forTask(QStringLiteral("Abend"));
    // The fake manager would read a timer itself.
    b.systemctl.answer = [](const QStringList&) { return answered(); };
    // FIFOs where a save looks: the watcher's unit, its wants link, and the timer's wants link.
    const QStringList pipes = {b.unitPath(QStringLiteral("qoridle.service")),
                               b.unitPath(QStringLiteral("default.target.wants/qoridle.service")),
                               b.unitPath(QStringLiteral("timers.target.wants/") + base + QStringLiteral(".timer"))};
    for (const QString& p : pipes) {
        QDir().mkpath(QFileInfo(p).path());
        // The earlier save may have left a file at one of these paths, so it is removed first.
        QFile::remove(p);
        ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0) << p.toStdString();
    }
    PipeRelease release(pipes);
    QElapsedTimer clock;
    clock.start();
    auto t = b.sched->item(QStringLiteral("Abend"));
    t->trigger(0).startTime = QTime(23, 0);
    EXPECT_NO_THROW(t->save());
    // The save must end within two seconds and not wait for a writer on any pipe.
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(b.read(base + QStringLiteral(".timer")).contains(QStringLiteral("23:00")));
    // Nothing was written in their place (without an idle task the watcher's
    // unit goes, whatever it is).
    for (const QString& p : pipes) EXPECT_FALSE(QFileInfo(p).isFile()) << p.toStdString();
    // The timer's wants link is still the FIFO.
    EXPECT_TRUE(isKind(pipes.last(), S_IFIFO));

    const QString timer = b.unitPath(base + QStringLiteral(".timer"));
    ASSERT_TRUE(QFile::remove(timer));
    // A device that reads without end replaces the timer file; the test is skipped where such a
    // device cannot be made.
    const QString why = test::makeZeroDevice(timer);
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    clock.restart();
    t->trigger(0).startTime = QTime(21, 0);
    // The save must be refused, quickly, without reading the device to its end and without
    // replacing it.
    EXPECT_THROW(t->save(), RuntimeError);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(isKind(timer, S_IFCHR));
}

// A timer of another tool whose service is a pipe: its details come without
// the service's program, at once.
TEST(ForeignUnits, APipeAsTheServiceOfATimerIsNotRead) {
    Backend b;
    b.write(QStringLiteral("abend.timer"), "[Timer]\nOnCalendar=daily\nUnit=rohr.service\n");
    const QString pipe = b.unitPath(QStringLiteral("rohr.service"));
    // The timer's service is a FIFO that nobody writes to.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    PipeRelease release({pipe});
    QElapsedTimer clock;
    clock.start();
    b.sched->refresh();
    EXPECT_EQ(b.sched->enumerate(), QStringList{QStringLiteral("abend.timer")});
    auto t = b.sched->item(QStringLiteral("abend.timer"));
    // The program is left empty rather than read from the pipe, and refresh and item return at
    // once.
    EXPECT_TRUE(t->program().isEmpty());
    ASSERT_EQ(t->triggerCount(), 1);
    t->run();
    // run still starts the service named by Unit=.
    EXPECT_EQ(b.systemctl.lines().last(), QStringLiteral("start --no-block rohr.service"));
    EXPECT_LT(clock.elapsed(), 2000);
}

// ------------------------------------------------------------ calendars

TEST(Calendar, WeeklyMonthlyAndHourlyTriggersAsExpressionsAndGermanTexts) {
    // Builds a trigger beginning on a Thursday; zero week days, month day or repeat means none
    // given.
    auto trig = [](int type, QTime at, int days = 0, int monthDay = 0, int repeat = 0) {
        TaskTrigger t;
        t.type = type;
        t.beginDay = QDate(2026, 12, 24);  // a Thursday
        t.startTime = at;
        t.weekDays = days;
        t.monthDay = monthDay;
        t.repeatHours = repeat;
        return t;
    };
    using namespace weekday;
    const struct {
        TaskTrigger trigger;
        const char* expression;
        const char* text;
    } cases[] = {
        {trig(TriggerWeekly, QTime(6, 0), Monday | Wednesday | Friday), "Mon,Wed,Fri *-*-* 06:00:00",
         "Wöchentlich am Montag, Mittwoch und Freitag um 06:00 Uhr, ab dem 24.12.2026"},
        {trig(TriggerWeekly, QTime(6, 0), Monday | Tuesday | Wednesday | Sunday), "Mon..Wed,Sun *-*-* 06:00:00",
         "Wöchentlich am Montag, Dienstag, Mittwoch und Sonntag um 06:00 Uhr, ab dem 24.12.2026"},
        {trig(TriggerWeekly, QTime(23, 59), Saturday), "Sat *-*-* 23:59:00",
         "Wöchentlich am Samstag um 23:59 Uhr, ab dem 24.12.2026"},
        {trig(TriggerWeekly, QTime(7, 0)), "Thu *-*-* 07:00:00",
         "Wöchentlich am Donnerstag um 07:00 Uhr, ab dem 24.12.2026"},
        {trig(TriggerWeekly, QTime(7, 0), 0x7f), "*-*-* 07:00:00",
         "Wöchentlich am Montag, Dienstag, Mittwoch, Donnerstag, Freitag, Samstag und Sonntag um 07:00 Uhr, ab dem "
         "24.12.2026"},
        {trig(TriggerMonthly, QTime(8, 30), 0, 1), "*-*-01 08:30:00", "Monatlich am 1. um 08:30 Uhr, ab dem 24.12.2026"},
        {trig(TriggerMonthly, QTime(8, 30), 0, 31), "*-*-31 08:30:00",
         "Monatlich am 31. um 08:30 Uhr, ab dem 24.12.2026 (nicht in Monaten ohne 31. Tag)"},
        {trig(TriggerMonthly, QTime(8, 30), 0, 29), "*-*-29 08:30:00",
         "Monatlich am 29. um 08:30 Uhr, ab dem 24.12.2026 (nicht in Monaten ohne 29. Tag)"},
        {trig(TriggerMonthly, QTime(8, 30), 0, 28), "*-*-28 08:30:00",
         "Monatlich am 28. um 08:30 Uhr, ab dem 24.12.2026"},
        {trig(TriggerMonthly, QTime(8, 30)), "*-*-24 08:30:00", "Monatlich am 24. um 08:30 Uhr, ab dem 24.12.2026"},
        {trig(TriggerDaily, QTime(6, 30), 0, 0, 3), "*-*-* 06/3:30:00",
         "Täglich von 06:30 bis 21:30 Uhr alle 3 Stunden, ab dem 24.12.2026"},
        {trig(TriggerDaily, QTime(0, 0), 0, 0, 1), "*-*-* 00/1:00:00",
         "Täglich von 00:00 bis 23:00 Uhr stündlich, ab dem 24.12.2026"},
        // A repetition with no further hour that day is still said.
        {trig(TriggerDaily, QTime(22, 0), 0, 0, 3), "*-*-* 22:00:00",
         "Täglich um 22:00 Uhr (alle 3 Stunden bis zum Tagesende: keine weitere Uhrzeit), ab dem 24.12.2026"},
        {trig(TriggerWeekly, QTime(20, 0), Monday, 0, 5), "Mon *-*-* 20:00:00",
         "Wöchentlich am Montag um 20:00 Uhr (alle 5 Stunden bis zum Tagesende: keine weitere Uhrzeit), ab dem "
         "24.12.2026"},
        {trig(TriggerDaily, QTime(23, 0), 0, 0, 1), "*-*-* 23:00:00",
         "Täglich um 23:00 Uhr (stündlich bis zum Tagesende: keine weitere Uhrzeit), ab dem 24.12.2026"},
        {trig(TriggerWeekly, QTime(9, 15), Monday | Friday, 0, 4), "Mon,Fri *-*-* 09/4:15:00",
         "Wöchentlich am Montag und Freitag von 09:15 bis 21:15 Uhr alle 4 Stunden, ab dem 24.12.2026"},
        {trig(TriggerMonthly, QTime(20, 0), 0, 15, 2), "*-*-15 20/2:00:00",
         "Monatlich am 15. von 20:00 bis 22:00 Uhr alle 2 Stunden, ab dem 24.12.2026"},
        {trig(TriggerOnce, QTime(10, 0), 0, 0, 6), "2026-12-24 10/6:00:00",
         "Einmal am 24.12.2026 von 10:00 bis 22:00 Uhr alle 6 Stunden"},
    };
    // Both the expression and the text are checked for every case.
    for (const auto& c : cases) {
        EXPECT_EQ(calendarExpression(c.trigger), QString::fromUtf8(c.expression));
        EXPECT_EQ(triggerText(c.trigger), QString::fromUtf8(c.text));
    }
    // Stored and read back with the task.
    Backend b;
    auto t = b.sched->create(QStringLiteral("Alles"));
    t->setProgram(QStringLiteral("/bin/true"));
    // All cases go into one task, to check that every kind of trigger is stored and read back
    // unchanged.
    for (const auto& c : cases) t->addTrigger() = c.trigger;
    t->save();
    EXPECT_EQ(b.sched->item(QStringLiteral("Alles"))->data().triggers, t->data().triggers);

    if (QStandardPaths::findExecutable(QStringLiteral("systemd-analyze")).isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed";
    for (const auto& c : cases) {
        const QString e = QString::fromUtf8(c.expression);
        // Twelve elapses per expression.
        auto r = runTool(QStringLiteral("systemd-analyze"), {QStringLiteral("calendar"), QStringLiteral("--iterations=12"), e});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->first, 0) << r->second;
        EXPECT_TRUE(r->second.contains(QStringLiteral("Normalized form: ") + e)) << r->second;
        // Every elapse falls on a day and an hour the trigger names.
        const QList<int> hours = c.trigger.hours();
        for (const QString& line : r->second.split(u'\n')) {
            const QStringList w = line.split(u' ', Qt::SkipEmptyParts);
            if (!(line.contains(QStringLiteral("Next elapse:")) || line.contains(QStringLiteral("Iter. #"))) ||
                w.size() < 5)
                continue;
            const QDate day = QDate::fromString(w.at(w.size() - 3), QStringLiteral("yyyy-MM-dd"));
            const QTime at = QTime::fromString(w.at(w.size() - 2), QStringLiteral("HH:mm:ss"));
            EXPECT_TRUE(hours.contains(at.hour())) << line;
            EXPECT_EQ(at.minute(), c.trigger.startTime.minute()) << line;
            if (c.trigger.type == TriggerWeekly) {
                // Weekly elapses must fall on a day the trigger names, and monthly ones on its
                // month day.
                EXPECT_TRUE(c.trigger.effectiveWeekDays() & weekday::bit(day.dayOfWeek())) << line;
            }
            if (c.trigger.type == TriggerMonthly) { EXPECT_EQ(day.day(), c.trigger.effectiveMonthDay()) << line; }
        }
    }
}

// A repeating trigger never elapses before its begin day: the lines of its
// timer together elapse as the plain expression does from the begin day on.
TEST(Calendar, ARepeatingTriggerFirstElapsesOnItsBeginDay) {
    // A fixed today and base, so the expected first runs do not depend on the machine's date.
    const QDate today(2026, 12, 14);
    const QDateTime base(today, QTime(12, 0));
    auto trig = [](int type, QDate begin, QTime at, int days = 0, int monthDay = 0, int repeat = 0) {
        TaskTrigger t;
        t.type = type;
        t.beginDay = begin;
        t.startTime = at;
        t.weekDays = days;
        t.monthDay = monthDay;
        t.repeatHours = repeat;
        return t;
    };
    using namespace weekday;
    const struct Case {
        const char* what;
        TaskTrigger trigger;
        QDateTime first;
    } cases[] = {
        {"daily five days ahead", trig(TriggerDaily, QDate(2026, 12, 19), QTime(1, 0)),
         QDateTime(QDate(2026, 12, 19), QTime(1, 0))},
        {"weekly five days ahead", trig(TriggerWeekly, QDate(2026, 12, 19), QTime(1, 0)),
         QDateTime(QDate(2026, 12, 19), QTime(1, 0))},
        {"monthly five days ahead", trig(TriggerMonthly, QDate(2026, 12, 19), QTime(1, 0)),
         QDateTime(QDate(2026, 12, 19), QTime(1, 0))},
        {"hourly five days ahead", trig(TriggerDaily, QDate(2026, 12, 19), QTime(6, 30), 0, 0, 3),
         QDateTime(QDate(2026, 12, 19), QTime(6, 30))},
        {"weekly on other days than the begin day", trig(TriggerWeekly, QDate(2026, 12, 19), QTime(6, 0), Monday | Friday),
         QDateTime(QDate(2026, 12, 21), QTime(6, 0))},
        {"monthly on a day before the begin day", trig(TriggerMonthly, QDate(2026, 12, 19), QTime(6, 0), 0, 3),
         QDateTime(QDate(2027, 1, 3), QTime(6, 0))},
        {"last day of a 30-day month", trig(TriggerDaily, QDate(2027, 4, 30), QTime(23, 59)),
         QDateTime(QDate(2027, 4, 30), QTime(23, 59))},
        {"the 31st from a 30-day month on", trig(TriggerMonthly, QDate(2027, 4, 5), QTime(8, 0), 0, 31),
         QDateTime(QDate(2027, 5, 31), QTime(8, 0))},
        {"29 February", trig(TriggerDaily, QDate(2028, 2, 29), QTime(0, 0)), QDateTime(QDate(2028, 2, 29), QTime(0, 0))},
        {"the 29th from a short February on", trig(TriggerMonthly, QDate(2027, 2, 1), QTime(0, 0), 0, 29),
         QDateTime(QDate(2027, 3, 29), QTime(0, 0))},
        {"the year's last day", trig(TriggerWeekly, QDate(2026, 12, 31), QTime(7, 0)),
         QDateTime(QDate(2026, 12, 31), QTime(7, 0))},
        {"years ahead", trig(TriggerMonthly, QDate(2150, 6, 1), QTime(7, 0)), QDateTime(QDate(2150, 6, 1), QTime(7, 0))},
        {"the calendar's last year", trig(TriggerDaily, QDate(2199, 12, 30), QTime(7, 0)),
         QDateTime(QDate(2199, 12, 30), QTime(7, 0))},
        {"begun in the past", trig(TriggerDaily, QDate(2026, 12, 1), QTime(1, 0)),
         QDateTime(QDate(2026, 12, 15), QTime(1, 0))},
        {"begins today after its time", trig(TriggerDaily, today, QTime(1, 0)),
         QDateTime(QDate(2026, 12, 15), QTime(1, 0))},
        {"begins today before its time", trig(TriggerWeekly, today, QTime(23, 0)), QDateTime(today, QTime(23, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList lines = calendarExpressions(c.trigger, today);
        ASSERT_FALSE(lines.isEmpty());
        // Nothing changes for a trigger that has begun.
        if (c.trigger.beginDay <= today) { EXPECT_EQ(lines, QStringList{calendarExpression(c.trigger)}); }
        // The timer holds these lines, with the wake or without.
        for (const bool wake : {false, true}) {
            TaskData d;
            d.name = QStringLiteral("Ab");
            d.flags = wake ? 0x3001 : 0x2001;
            d.triggers = {c.trigger};
            // The second argument true is passed for each wake setting; the timer must hold the
            // same lines, and WakeSystem only with 0x3001.
            const QString timer = SystemdTaskScheduler::timerUnitText(d, true, today);
            EXPECT_EQ(calendarLines(timer), lines) << timer;
            EXPECT_EQ(timer.contains(QStringLiteral("WakeSystem=true")), wake);
        }
        if (!haveAnalyze()) continue;
        const QList<QDateTime> got = elapses(lines, base, 40);
        ASSERT_FALSE(got.isEmpty()) << lines.join(u'|').toStdString();
        // Counted from noon of today, the first elapse is the expected one.
        EXPECT_EQ(got.first(), c.first) << lines.join(u'|').toStdString();
        // And then as its type says: as the plain expression from the begin day on.
        const QDateTime from = std::max(base, QDateTime(c.trigger.beginDay, QTime(0, 0)).addSecs(-1));
        const QList<QDateTime> plain = elapses({calendarExpression(c.trigger)}, from, 20);
        const int n = int(std::min<qsizetype>(20, plain.size()));
        // Up to 20 elapses of the split lines must equal those of the plain expression from the
        // begin day on.
        EXPECT_EQ(got.mid(0, n), plain.mid(0, n)) << lines.join(u'|').toStdString();
    }
    // Marks the test as skipped where systemd-analyze is missing, although the checks that need no
    // tool have run.
    if (!haveAnalyze()) GTEST_SKIP() << "systemd-analyze is not installed";
}

// Through the scheduler, with today's date: a daily, a weekly and a monthly
// task five days ahead, made anew and changed in the settings sheet.
TEST(Calendar, SavedTasksBeginningAheadFirstRunOnTheirBeginDay) {
    if (!haveAnalyze()) GTEST_SKIP() << "systemd-analyze is not installed";
    Backend b;
    b.systemctl.wakeAllowed = true;
    // Five days from the real date, because save uses today's date to decide on split lines.
    const QDate begin = QDate::currentDate().addDays(5);
    const QDateTime first(begin, QTime(1, 0));
    int n = 0;
    for (const int type : {int(TriggerDaily), int(TriggerWeekly), int(TriggerMonthly)}) {
        // Each type is saved with and without the wake, so the wake must not change the calendar
        // lines.
        for (const quint32 flags : {0x2001u, 0x3001u}) {
            const QString name = QStringLiteral("Ab %1").arg(++n);
            auto t = b.sched->create(name);
            t->setProgram(QStringLiteral("/bin/true"));
            t->setFlags(flags);
            TaskTrigger& trig = t->addTrigger();
            trig.type = type;
            trig.beginDay = begin;
            trig.startTime = QTime(1, 0);
            t->save();
            const QString timer = b.read(unitname::forTask(name) + QStringLiteral(".timer"));
            // An invalid base makes elapses count from now; the first of three must be the begin
            // day at 01:00.
            EXPECT_EQ(elapses(calendarLines(timer), {}, 3).value(0), first) << timer;
        }
    }
    // A once task changed to a daily one from the begin day on.
    b.make(QStringLiteral("Geändert"), QStringLiteral("/bin/true"), TriggerOnce);
    // The sheet turns the once task into a daily one that begins five days ahead.
    b.sheetAction = [&](TaskData& d) {
        d.triggers[0].type = TriggerDaily;
        d.triggers[0].beginDay = begin;
        d.triggers[0].startTime = QTime(1, 0);
        return true;
    };
    b.sched->item(QStringLiteral("Geändert"))->propertyPages(nullptr);
    const QString timer = b.read(unitname::forTask(QStringLiteral("Geändert")) + QStringLiteral(".timer"));
    EXPECT_EQ(elapses(calendarLines(timer), {}, 3).value(0), first) << timer;
}

// A begin day the calendar does not take is refused by name before anything
// is written.
TEST(Calendar, ADayTheCalendarDoesNotTakeIsRefusedByName) {
    Backend b;
    b.make(QStringLiteral("Bleibt"), QStringLiteral("/bin/true"), TriggerDaily);
    // The service text of the task already saved, compared again at the end.
    const QString kept = b.read(unitname::forTask(QStringLiteral("Bleibt")) + QStringLiteral(".service"));
    const struct {
        const char* task;
        QDate day;
        int type;
        const char* said;
    } cases[] = {
        {"Neu", QDate(2803, 2, 28), TriggerOnce, "Der Task \"Neu\" wurde nicht angelegt. Der Tag 28.02.2803"},
        {"Neu", QDate(2200, 1, 1), TriggerDaily, "Der Tag 01.01.2200"},
        {"Neu", QDate(1969, 12, 31), TriggerMonthly, "Der Tag 31.12.1969"},
        {"Bleibt", QDate(2803, 2, 28), TriggerDaily,
         "Die Änderungen am Task \"Bleibt\" wurden nicht gespeichert; er bleibt, wie er war. Der Tag 28.02.2803"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        // The file list before this case, so any file the refused save wrote would show.
        const QStringList files = b.files();
        b.systemctl.calls.clear();
        TaskData d;
        d.name = QString::fromUtf8(c.task);
        d.program = QStringLiteral("/bin/true");
        TaskTrigger t;
        t.type = c.type;
        t.beginDay = c.day;
        t.startTime = QTime(3, 0);
        d.triggers = {t};
        try {
            b.sched->saveTask(d);
            ADD_FAILURE() << "saved";
        } catch (const RuntimeError& e) {
            EXPECT_TRUE(e.description.contains(QString::fromUtf8(c.said))) << e.description.toStdString();
            // Every refusal states the range of days that can be planned.
            EXPECT_TRUE(e.description.contains(QStringLiteral("01.01.1970 bis zum 31.12.2199")));
        }
        EXPECT_EQ(b.files(), files);
        // Refused before anything reaches the manager: no file changed and no call made.
        EXPECT_TRUE(b.systemctl.calls.isEmpty()) << b.systemctl.lines().join(u'\n').toStdString();
    }
    EXPECT_EQ(b.read(unitname::forTask(QStringLiteral("Bleibt")) + QStringLiteral(".service")), kept);
    // The calendar's last day itself is taken.
    TaskData last;
    last.name = QStringLiteral("Letzter");
    last.program = QStringLiteral("/bin/true");
    TaskTrigger t;
    t.type = TriggerOnce;
    // The last plannable day itself, at 23:00, is saved without error.
    t.beginDay = lastTriggerDay();
    t.startTime = QTime(23, 0);
    last.triggers = {t};
    EXPECT_NO_THROW(b.sched->saveTask(last));
}

// Where the clock jumps, the planner says what the manager does: a time that
// does not exist is not run that day, a time that exists twice runs once.
TEST(Calendar, AClockChangeIsSaidAsTheManagerDoesIt) {
    ScopedZone berlin("Europe/Berlin");
    auto trig = [](int type, QDate begin, QTime at, int repeat = 0) {
        TaskTrigger t;
        t.type = type;
        t.beginDay = begin;
        t.startTime = at;
        t.repeatHours = repeat;
        return t;
    };
    // The spring day has a skipped hour and the autumn day a doubled one, in Berlin time.
    const QDate spring(2027, 3, 28), autumn(2027, 10, 31);
    const struct Case {
        const char* what;
        TaskTrigger trigger;
        QDate today;
        const char* note;  // empty: none
        QDateTime first;   // invalid: never
    } cases[] = {
        {"once in the gap", trig(TriggerOnce, spring, QTime(2, 30)), spring,
         "Am 28.03.2027 wird die Uhr von 02:00 auf 03:00 Uhr vorgestellt: 02:30 Uhr gibt es an diesem Tag nicht, der "
         "Task läuft deshalb nicht.",
         {}},
        {"daily in the gap", trig(TriggerDaily, spring, QTime(2, 30)), QDate(2027, 3, 27),
         "Am 28.03.2027 wird die Uhr von 02:00 auf 03:00 Uhr vorgestellt: 02:30 Uhr gibt es an diesem Tag nicht, der "
         "Lauf um 02:30 Uhr entfällt an diesem Tag.",
         QDateTime(QDate(2027, 3, 29), QTime(2, 30))},
        {"daily begun long before", trig(TriggerDaily, QDate(2026, 12, 1), QTime(2, 30)), QDate(2027, 3, 27),
         "Am 28.03.2027 wird die Uhr von 02:00 auf 03:00 Uhr vorgestellt: 02:30 Uhr gibt es an diesem Tag nicht, der "
         "Lauf um 02:30 Uhr entfällt an diesem Tag. Am 31.10.2027 wird die Uhr von 03:00 auf 02:00 Uhr zurückgestellt: "
         "02:30 Uhr gibt es an diesem Tag zweimal, der Task läuft dann nur beim ersten Mal.",
         QDateTime(QDate(2027, 3, 27), QTime(2, 30))},
        {"once after the gap", trig(TriggerOnce, spring, QTime(3, 0)), spring, "",
         QDateTime(spring, QTime(3, 0))},
        {"once in the doubled hour", trig(TriggerOnce, autumn, QTime(2, 30)), autumn,
         "Am 31.10.2027 wird die Uhr von 03:00 auf 02:00 Uhr zurückgestellt: 02:30 Uhr gibt es an diesem Tag zweimal, "
         "der Task läuft dann nur beim ersten Mal.",
         QDateTime(autumn, QTime(2, 30))},
        {"daily in the doubled hour", trig(TriggerDaily, QDate(2027, 10, 30), QTime(2, 30)), QDate(2027, 10, 30),
         "Am 31.10.2027 wird die Uhr von 03:00 auf 02:00 Uhr zurückgestellt: 02:30 Uhr gibt es an diesem Tag zweimal, "
         "der Task läuft dann nur beim ersten Mal.",
         QDateTime(QDate(2027, 10, 30), QTime(2, 30))},
        {"hourly across the gap", trig(TriggerOnce, spring, QTime(0, 30), 1), spring,
         "Am 28.03.2027 wird die Uhr von 02:00 auf 03:00 Uhr vorgestellt: 02:30 Uhr gibt es an diesem Tag nicht, der "
         "Lauf um 02:30 Uhr entfällt an diesem Tag.",
         QDateTime(spring, QTime(0, 30))},
        {"weekly on another weekday", trig(TriggerWeekly, QDate(2027, 3, 22), QTime(2, 30)), QDate(2027, 3, 22), "",
         QDateTime(QDate(2027, 3, 22), QTime(2, 30))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString note = clockChangeNote(c.trigger, c.today);
        // The note's beginning is compared, so later text may follow.
        if (QString::fromUtf8(c.note).isEmpty()) EXPECT_TRUE(note.isEmpty()) << note.toStdString();
        else EXPECT_TRUE(note.startsWith(QString::fromUtf8(c.note))) << note.toStdString();
        if (!haveAnalyze()) continue;
        // Thirty elapses from midnight of today.
        const QList<QDateTime> got =
            elapses(calendarExpressions(c.trigger, c.today), QDateTime(c.today, QTime(0, 0)), 30);
        if (!c.first.isValid()) {
            EXPECT_TRUE(got.isEmpty()) << "systemd never elapses it";
            continue;
        }
        ASSERT_FALSE(got.isEmpty());
        EXPECT_EQ(got.first(), c.first);
        // As the wall clock reads them (a local time in the doubled hour is
        // ambiguous as a moment): the doubled time elapses once at most, the
        // missing one not at all.
        auto at = [&](const QDate& day, const QTime& time) {
            return std::count_if(got.cbegin(), got.cend(),
                                 [&](const QDateTime& t) { return t.date() == day && t.time() == time; });
        };
        EXPECT_LE(at(autumn, QTime(2, 30)), 1);
        EXPECT_EQ(at(spring, QTime(2, 30)), 0);
        // The daily trigger that begins before the autumn day runs once at 02:30 that day and
        // again the next day.
        if (c.trigger.beginDay == QDate(2027, 10, 30)) {
            EXPECT_EQ(at(autumn, QTime(2, 30)), 1);
            EXPECT_EQ(at(QDate(2027, 11, 1), QTime(2, 30)), 1);
        }
    }
    // The hourly trigger runs on the spring day at every hour but the missing one.
    if (haveAnalyze()) {
        // Straight from the spring day's midnight: 00:30 and 01:30 are followed directly by 03:30.
        const QList<QDateTime> hourly = elapses({calendarExpression(cases[6].trigger)}, QDateTime(spring, QTime(0, 0)), 6);
        EXPECT_EQ(hourly.mid(0, 3), (QList<QDateTime>{QDateTime(spring, QTime(0, 30)), QDateTime(spring, QTime(1, 30)),
                                                       QDateTime(spring, QTime(3, 30))}));
    }
    // Without a clock change, no note.
    ScopedZone utc("UTC");
    EXPECT_TRUE(clockChangeNote(cases[0].trigger, spring).isEmpty());
}

TEST(Sheet, OffersWeeklyMonthlyAndRepetition) {
    TaskData d;
    d.name = QStringLiteral("Abend");
    d.program = QStringLiteral("/opt/q/sperren");
    d.flags = 0x2001;
    TaskTrigger t;
    t.type = TriggerDaily;
    t.beginDay = QDate(2026, 12, 24);
    t.startTime = QTime(18, 0);
    t.further = 1;
    d.triggers = {t};

    TaskSettingsSheet sheet(d, QString());
    sheet.triggerType->setCurrentIndex(2);  // "Wöchentlich"
    EXPECT_EQ(sheet.triggerType->currentText(), QStringLiteral("Wöchentlich"));
    // With no weekday ticked, at least one of the first and last dialog buttons must be disabled.
    for (QCheckBox* box : sheet.weekDays) box->setChecked(false);
    EXPECT_FALSE(sheet.buttons->buttons().first()->isEnabled() && sheet.buttons->buttons().last()->isEnabled())
        << "a week without a day cannot be confirmed";
    sheet.weekDays[0]->setChecked(true);  // Monday
    sheet.weekDays[4]->setChecked(true);  // Friday
    sheet.repeat->setChecked(true);
    sheet.repeatHours->setValue(4);
    TaskData r = sheet.result();
    EXPECT_EQ(r.triggers[0].type, TriggerWeekly);
    EXPECT_EQ(r.triggers[0].weekDays, weekday::Monday | weekday::Friday);
    EXPECT_EQ(r.triggers[0].repeatHours, 4);
    // Monday and Friday at 18:00, every 4 hours, gives the expression checked here.
    EXPECT_EQ(calendarExpression(r.triggers[0]), QStringLiteral("Mon,Fri *-*-* 18/4:00:00"));

    sheet.triggerType->setCurrentIndex(3);  // "Monatlich"
    sheet.monthDay->setValue(15);
    // Switching to monthly clears the week days and the repetition, so they are not carried into
    // the monthly trigger.
    sheet.repeat->setChecked(false);
    r = sheet.result();
    EXPECT_EQ(r.triggers[0].type, TriggerMonthly);
    EXPECT_EQ(r.triggers[0].monthDay, 15);
    EXPECT_EQ(r.triggers[0].weekDays, 0);
    EXPECT_EQ(r.triggers[0].repeatHours, 0);

    // Shown back as stored.
    TaskData m = d;
    m.triggers[0] = r.triggers[0];
    // A new sheet shows the monthly trigger at index 3 on day 15 and gives it back unchanged.
    TaskSettingsSheet again(m, QString());
    EXPECT_EQ(again.triggerType->currentIndex(), 3);
    EXPECT_EQ(again.monthDay->value(), 15);
    EXPECT_EQ(again.result(), m);
}

// ------------------------------------------------------------ system folders

TEST(SystemFolders, TimersOfEveryUserAreListedReadOnly) {
    Backend b;
    const QString etc = b.dir.filePath(QStringLiteral("etc/systemd/user"));
    const QString lib = b.dir.filePath(QStringLiteral("usr/lib/systemd/user"));
    auto put = [](const QString& file, const QByteArray& text) {
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(text);
    };
    // The service in etc overrides the one in lib; the user's own folder overrides both.
    put(lib + "/aufraeumen.timer", "[Unit]\nDescription=Aufräumen\n[Timer]\nOnCalendar=daily\n");
    put(lib + "/aufraeumen.service", "[Service]\nExecStart=/usr/bin/aufraeumen --alt\n");
    put(etc + "/aufraeumen.service", "[Service]\nExecStart=/usr/local/bin/aufraeumen\n");  // the earlier folder wins
    put(lib + "/verdeckt.timer", "[Timer]\nOnCalendar=weekly\n");
    put(etc + "/verdeckt.timer", "[Timer]\nOnCalendar=monthly\n");
    put(lib + "/eigen.timer", "[Timer]\nOnCalendar=hourly\n");
    b.write(QStringLiteral("eigen.timer"), "[Timer]\nOnCalendar=minutely\n");  // the user's own wins
    put(lib + "/maskiert.timer", "[Timer]\nOnCalendar=daily\n");
    QDir().mkpath(b.folder());
    // A link to /dev/null masks the system timer, so it is not listed.
    QFile::link(QStringLiteral("/dev/null"), b.unitPath(QStringLiteral("maskiert.timer")));
    put(lib + "/kaputt.timer", QByteArray("\x00\xff[Timer\n=", 10));

    b.sched->refresh();
    QStringList names = b.sched->enumerate();
    names.sort();
    // The masked timer is missing from the list; the broken one is listed by its name.
    EXPECT_EQ(names, (QStringList{"aufraeumen.timer", "eigen.timer", "kaputt.timer", "verdeckt.timer"}));

    auto t = b.sched->item(QStringLiteral("aufraeumen.timer"));
    EXPECT_TRUE(t->data().foreign);
    // System timers are read-only; the user's own file of the same name is not.
    EXPECT_TRUE(t->data().readOnly);
    EXPECT_EQ(t->program(), QStringLiteral("/usr/local/bin/aufraeumen"));
    EXPECT_EQ(t->triggerText(0), QStringLiteral("Zeitplan: daily"));
    EXPECT_EQ(b.sched->item(QStringLiteral("verdeckt.timer"))->triggerText(0), QStringLiteral("Zeitplan: monthly"));
    EXPECT_EQ(b.sched->item(QStringLiteral("eigen.timer"))->triggerText(0), QStringLiteral("Zeitplan: minutely"));
    EXPECT_FALSE(b.sched->item(QStringLiteral("eigen.timer"))->data().readOnly);

    // Run goes through the manager; delete and change are refused in German.
    t->run();
    // A system timer runs through the user manager like any other.
    EXPECT_EQ(b.systemctl.lines().last(), QStringLiteral("start --no-block aufraeumen.service"));
    try {
        b.sched->remove(QStringLiteral("aufraeumen.timer"));
        ADD_FAILURE() << "a timer of every user is not deleted";
    } catch (const RuntimeError& e) {
        // The German refusal says the timer is installed for all users, and the file in lib stays.
        EXPECT_TRUE(e.description.contains(QStringLiteral("für alle Benutzer installiert"))) << e.description;
    }
    EXPECT_TRUE(QFileInfo::exists(lib + "/aufraeumen.timer"));
    EXPECT_THROW(t->save(), RuntimeError);
    // A status for the broken system timer is read only to show it does not crash.
    b.sched->item(QStringLiteral("kaputt.timer"))->status();  // never a crash
}

// ------------------------------------------------------------ a manager that hangs

TEST(Silence, OneLongWaitThenShortOnesAndOneNotice) {
    Backend b;
    b.make(QStringLiteral("Abend"), QStringLiteral("/bin/true"), TriggerDaily);
    b.sched->refresh();
    bool hanging = true;
    // Every call times out while hanging is true.
    b.systemctl.answer = [&](const QStringList& args) {
        if (!hanging) return b.systemctl.manager(args);
        CommandResult r;
        r.started = true;
        r.timedOut = true;
        return r;
    };
    b.systemctl.calls.clear();
    b.systemctl.timeouts.clear();
    auto t = b.sched->item(QStringLiteral("Abend"));
    EXPECT_EQ(t->status(), taskstatus::unknown());
    // The first unanswered call waits 10000 ms, and the timer is not asked after the service got
    // no answer.
    EXPECT_EQ(b.systemctl.calls.size(), 1) << "the timer is not asked after the service went unanswered";
    EXPECT_EQ(b.systemctl.timeouts, QList<int>{10000});
    const QString notice = b.sched->takeSilenceNotice();
    EXPECT_TRUE(notice.contains(QStringLiteral("antwortet nicht"))) << notice;
    // The notice about the silent manager is given once; the next take finds it empty.
    EXPECT_TRUE(b.sched->takeSilenceNotice().isEmpty()) << "said once";

    // refresh reads the folder and still lists the task while the manager is silent.
    EXPECT_NO_THROW(b.sched->refresh()) << "a manager that answered before: the files are still listed";
    EXPECT_EQ(b.sched->enumerate(), QStringList{QStringLiteral("Abend")});
    b.sched->item(QStringLiteral("Abend"))->status();
    // With the manager known to be silent, each call waits only 1500 ms.
    EXPECT_EQ(b.systemctl.timeouts.mid(1), (QList<int>{1500, 1500}));
    EXPECT_TRUE(b.sched->takeSilenceNotice().isEmpty()) << "not said again";

    hanging = false;
    b.systemctl.timeouts.clear();
    b.sched->item(QStringLiteral("Abend"))->status();
    // The first answer comes after a short wait; the call after it has the normal 10000 ms wait
    // again.
    EXPECT_EQ(b.systemctl.timeouts, (QList<int>{1500, 10000})) << "an answer brings back the normal wait";
}

TEST(Silence, TheRealRunnerKeepsTheEventLoopGoingWhileItWaits) {
    QTemporaryDir bin;
    QFile f(bin.filePath(QStringLiteral("systemctl")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A systemctl on PATH that only sleeps, so the runner must wait out its timeout.
    f.write("#!/bin/sh\nexec sleep 30\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ':' + path);
    int ticks = 0;
    QTimer clock;
    // Counts timer ticks every 50 ms; they can only happen while the event loop runs.
    QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    clock.start(50);
    // A window the window manager closes meanwhile stays until the call is over.
    QWidget window;
    window.show();
    // The window is closed 100 ms into the wait; the check below expects it still visible once the
    // call is over.
    QTimer::singleShot(100, &window, [&] { window.close(); });
    QElapsedTimer elapsed;
    elapsed.start();
    const CommandResult r = runSystemctlUser({QStringLiteral("show")}, 800);
    qputenv("PATH", path);
    EXPECT_TRUE(r.timedOut);
    EXPECT_LT(elapsed.elapsed(), 5000);
    // Over 800 ms, five ticks or more show that the event loop kept running while the runner
    // waited.
    EXPECT_GE(ticks, 5) << "timers (and painting) went on during the wait";
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
