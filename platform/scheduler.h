#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tiko {

class IdleTime;

// Task flags, with the values the planner's stored tasks and texts use.
namespace taskflag {
constexpr quint32 Interactive = 0x1;
constexpr quint32 DeleteWhenDone = 0x2;
constexpr quint32 Disabled = 0x4;
constexpr quint32 StartOnlyIfIdle = 0x10;
constexpr quint32 KillOnIdleEnd = 0x20;
constexpr quint32 DontStartIfOnBatteries = 0x40;
constexpr quint32 KillIfGoingOnBatteries = 0x80;
constexpr quint32 RunOnlyIfDocked = 0x100;
constexpr quint32 Hidden = 0x200;
constexpr quint32 RestartOnIdleResume = 0x800;
constexpr quint32 SystemRequired = 0x1000;
constexpr quint32 RunOnlyIfLoggedOn = 0x2000;
}  // namespace taskflag

enum TriggerType { TriggerOnce = 0, TriggerDaily = 1, TriggerWeekly = 2, TriggerMonthly = 3, TriggerIdle = 5 };

// Days of the week of a weekly trigger, as bits.
namespace weekday {
constexpr int Sunday = 0x1;
constexpr int Monday = 0x2;
constexpr int Tuesday = 0x4;
constexpr int Wednesday = 0x8;
constexpr int Thursday = 0x10;
constexpr int Friday = 0x20;
constexpr int Saturday = 0x40;
// The bit of a Qt day of the week (1 = Monday ... 7 = Sunday).
constexpr int bit(int qtDay) { return qtDay == 7 ? Sunday : 1 << qtDay; }
}  // namespace weekday

// One trigger of a task. A trigger whose type was never set runs as the
// scheduler's default type (once).
struct TaskTrigger {
    std::optional<int> type;
    QDate beginDay;
    QTime startTime;
    int further = 0;
    // Weekly: the days (weekday bits); none means the begin day's weekday.
    int weekDays = 0;
    // Monthly: the day of the month (1 to 31); 0 means the begin day's.
    int monthDay = 0;
    // Every so many hours from the start time to the end of each day it
    // runs on; 0 for once a day.
    int repeatHours = 0;
    // A schedule the planner did not write (a timer of another tool), kept as
    // the scheduler's own expression; empty for the planner's triggers.
    QString calendar;

    int effectiveType() const { return type.value_or(TriggerOnce); }
    int effectiveWeekDays() const;
    int effectiveMonthDay() const;
    // The hours of the day it runs at: the start hour, then every
    // repeatHours up to 23.
    QList<int> hours() const;
    bool operator==(const TaskTrigger&) const = default;
};

// Everything the scheduler stores about a task.
struct TaskData {
    QString name;
    QString program;
    QString comment;     // the descriptive text
    QString parameters;  // first further text
    QString creator;     // second further text
    QString account;
    quint32 flags = 0;
    QList<TaskTrigger> triggers;
    // Not made by the planner (or not readable): shown, run and deleted, but
    // its settings cannot be changed here.
    bool foreign = false;
    // Installed for every user (a system folder): shown and run only.
    bool readOnly = false;
    bool operator==(const TaskData&) const = default;
};

// German one-line description of a trigger.
QString triggerText(const TaskTrigger& trigger);

// The days a trigger may begin on: those the scheduler's calendar takes.
QDate firstTriggerDay();  // 01.01.1970
QDate lastTriggerDay();   // 31.12.2199
// The German sentence that refuses a begin day outside them, naming it.
QString triggerDayRefusal(const QDate& day);

// Where the clock is changed on a day a trigger runs, from today on for a
// year: a time that does not exist that day is not run, a time that exists
// twice runs once, at the first. A German note that says so for the next
// such day (each kind once); empty when none comes.
QString clockChangeNote(const TaskTrigger& trigger, const QDate& today);

class TaskScheduler;

// The settings sheet of a task: shows the task's settings and lets the user
// change them; true when the user confirmed (the data then holds the
// changes). The scheduler passes what the wake can do, for an honest note.
using TaskSheetRunner = std::function<bool(TaskData& data, const QString& wakeLimitation, QWidget* owner)>;

// What the program that uses a scheduler lends it, asked for only when
// needed: the settings sheet it shows, and the idle time as the program's
// services measure it.
struct TaskSchedulerHost {
    TaskSheetRunner sheet;
    std::function<IdleTime&()> idleTime;
};

// What the scheduler knows about a stored task's runs.
struct TaskRunInfo {
    QString status;
    QDateTime lastRun;
    QDateTime nextRun;
    // False where the scheduler could not be asked: the time is then not
    // "never" but unknown.
    bool lastRunKnown = true;
    bool nextRunKnown = true;
};

// A task as the scheduler hands it out: its settings, which reach the
// scheduler only by save(), and the operations on the stored task.
class ScheduledTask {
public:
    ScheduledTask(TaskScheduler& scheduler, TaskData data) : scheduler_(scheduler), data_(std::move(data)) {}

    QString name() const { return data_.name; }
    QString program() const { return data_.program; }
    void setProgram(const QString& p) { data_.program = p; }
    QString comment() const { return data_.comment; }
    void setComment(const QString& c) { data_.comment = c; }
    QString parameters() const { return data_.parameters; }
    QString creator() const { return data_.creator; }
    quint32 flags() const { return data_.flags; }
    // The stored flags as the scheduler armed them: the wake only where the
    // task's schedule has it.
    quint32 armedFlags() const;
    void setFlags(quint32 f) {
        data_.flags = f;
        info_.reset();
    }

    int triggerCount() const { return static_cast<int>(data_.triggers.size()); }
    TaskTrigger& trigger(int index);
    // Appends a new trigger and returns it.
    TaskTrigger& addTrigger();
    QString triggerText(int index) const;

    // The account the task runs as; a null password means "the running user".
    void setAccount(const QString& user, const QString* password);
    QString account() const { return data_.account; }

    void save();
    void run();
    // The settings sheet; returns when the user has closed it.
    void propertyPages(QWidget* owner);
    QString status();
    // Invalid when the task never ran / has no next run, or when that is
    // not known (below).
    QDateTime lastRunTime();
    QDateTime nextRunTime();
    bool lastRunKnown();
    bool nextRunKnown();

    const TaskData& data() const { return data_; }
    TaskData& data() { return data_; }

private:
    const TaskRunInfo& info();

    TaskScheduler& scheduler_;
    TaskData data_;
    // Asked once per task object: status and run times come from one query.
    std::shared_ptr<TaskRunInfo> info_;
};

// Access to the task scheduler. Every failure raises a run-time error whose
// text names it.
class TaskScheduler {
public:
    virtual ~TaskScheduler() = default;

    // Re-reads the stored tasks; called before every listing.
    virtual void refresh() = 0;
    // Every stored task's name, in the scheduler's order.
    virtual QStringList enumerate() = 0;
    // A new task of that name, stored only by its save. Raises when the name
    // is refused, above all when a task of that name exists.
    virtual std::shared_ptr<ScheduledTask> create(const QString& name) = 0;
    // The stored task of that name; raises when there is none.
    virtual std::shared_ptr<ScheduledTask> item(const QString& name) = 0;
    virtual void remove(const QString& name) = 0;

    // Empty when a task asking to wake the computer gets that wake; otherwise
    // a German sentence that says why it cannot.
    virtual QString wakeLimitation() { return {}; }
    // Empty when the idle time that starts an idle task can be measured
    // here; otherwise a German sentence that says it cannot.
    virtual QString idleLimitation() { return {}; }
    // The flags of a stored task as they were armed (ScheduledTask::armedFlags).
    virtual quint32 armedFlags(const TaskData& data) { return data.flags; }
    // Once after the scheduler stopped answering: a German sentence that says
    // so; empty otherwise and every later time.
    virtual QString takeSilenceNotice() { return {}; }
    // Called by the program before it uses the scheduler; a backend that
    // needs nothing of it ignores it.
    virtual void setHost(TaskSchedulerHost) {}

    // Used by ScheduledTask.
    virtual void saveTask(TaskData& data) = 0;
    virtual void runTask(const TaskData& data) = 0;
    virtual void editTask(TaskData& data, QWidget* owner) = 0;
    virtual TaskRunInfo runInfo(const TaskData& data) = 0;

    // The systemd user-timer backend on the user's configuration folder.
    static std::shared_ptr<TaskScheduler> createDefault();
};

// German status texts shared by the backends.
namespace taskstatus {
QString ready();          // "Bereit"
QString running();        // "Wird ausgeführt"
QString disabled();       // "Deaktiviert"
QString failed();         // "Fehlgeschlagen"
QString waitingForIdle(); // "Wartet auf Leerlauf"
QString idleUnmeasurable(); // "Leerlauf nicht messbar"
QString notScheduled();   // "Nicht geplant"
QString unknown();        // "Status unbekannt"
}  // namespace taskstatus

}  // namespace tiko
