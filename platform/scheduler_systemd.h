#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "scheduler.h"

namespace tiko {

// The outcome of one systemctl call.
struct CommandResult {
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;
    QString out;
    QString err;
    bool ok() const { return started && !timedOut && exitCode == 0; }
    // German words for what went wrong, naming the call's own message.
    QString failure() const;
};

// Runs "systemctl --user <args>" (the runner adds "--user").
using SystemctlRunner = std::function<CommandResult(const QStringList& args)>;

// The real runner: QProcess with an argument list, never a shell, and a
// time limit after which the call is killed.
CommandResult runSystemctlUser(const QStringList& args, int timeoutMs = 10000);

// A key-value unit file as systemd reads it: sections, repeated keys,
// comments and continued lines. Never fails; lines it cannot read are skipped.
class UnitFile {
public:
    static UnitFile parse(const QString& text);
    QString value(const QString& section, const QString& key) const;  // the last one
    QStringList values(const QString& section, const QString& key) const;
    bool hasSection(const QString& section) const;

private:
    struct Entry {
        QString section, key, value;
    };
    QList<Entry> entries_;
    QStringList sections_;
};

namespace unitname {
// systemd-escape of one text, with ":" escaped as well: "/" becomes "-",
// every byte outside [A-Za-z0-9_.] (and a leading ".") becomes \xNN.
QString escape(const QString& text);
QString unescape(const QString& escaped);
// The unit name (without suffix) of a planner task: "qorplan-" + escape(name).
QString forTask(const QString& taskName);
// True for a full unit name systemd accepts (characters and length).
bool isValid(const QString& unitName);
}  // namespace unitname

namespace execline {
// One argument of an Exec line: double-quoted with C escapes, "%" as "%%"
// and "$" as "$$", so that nothing in it is read as a specifier, a
// variable or a separator.
QString quoteArgument(const QString& text);
// An executable path that systemd takes as it stands once quoted (absolute,
// normalised, without quotes, backslashes or control characters).
bool isPlainExecutable(const QString& path);
// The whole Exec line that starts program with the arguments: the program
// quoted in place; a path systemd would refuse in that place goes as an
// argument to "/bin/sh -c 'exec "$@"'", where it is data, never code.
QString forProgram(const QString& program, const QStringList& arguments = {});
}  // namespace execline

// The OnCalendar expression of a trigger; empty for an idle trigger.
QString calendarExpression(const TaskTrigger& trigger);

// The user's systemd unit folder: $XDG_CONFIG_HOME/systemd/user, or
// ~/.config/systemd/user.
QString userUnitFolder();

// Whether the running user's systemd manager may wake the computer
// (holds CAP_WAKE_ALARM); read from /proc.
bool userManagerCanWake();

// Tasks as systemd user timers: per task a service unit (the program) and a
// timer unit (once / daily) in the user's unit folder; the task's own
// settings are kept in an [X-Qorplan] section of the service unit, which
// systemd ignores. Idle tasks have no timer: the small user service
// "qoridle" starts them after ten idle minutes. Timers of other tools are
// listed by their unit file name.
class SystemdTaskScheduler : public TaskScheduler {
public:
    struct Options {
        QString folder;            // empty: userUnitFolder()
        SystemctlRunner runner;    // empty: runSystemctlUser
        QString idleWatcher;       // the qoridle program; empty: beside this program
        std::function<bool()> canWake;  // empty: userManagerCanWake
        TaskSheetRunner sheet;     // empty: runTaskSettingsSheet
    };
    explicit SystemdTaskScheduler(Options options);

    void refresh() override;
    QStringList enumerate() override;
    std::shared_ptr<ScheduledTask> create(const QString& name) override;
    std::shared_ptr<ScheduledTask> item(const QString& name) override;
    void remove(const QString& name) override;
    QString wakeLimitation() override;

    void saveTask(TaskData& data) override;
    void runTask(const TaskData& data) override;
    void editTask(TaskData& data, QWidget* owner) override;
    TaskRunInfo runInfo(const TaskData& data) override;

    QString folder() const { return folder_; }

    // The unit texts a planner task is stored as (the timer text is empty
    // when the task has no calendar trigger).
    static QString serviceUnitText(const TaskData& data);
    static QString timerUnitText(const TaskData& data);
    static QString idleWatcherUnitText(const QString& program, const QString& folder);
    // The planner settings of a service unit, or nothing when it holds none
    // (or they cannot be read).
    static std::optional<TaskData> readPlannerService(const QString& text);

    static const QString& idleWatcherUnit();  // "qoridle.service"

private:
    struct Entry {
        QString name;
        QString base;      // unit name without suffix
        bool planner = false;
        bool hasTimer = false;
        bool hasService = false;
        QString listedFile;  // the file a foreign entry is listed by
    };
    void scan();
    const Entry* find(const QString& name) const;
    TaskData readEntry(const Entry& e) const;
    QString readFile(const QString& fileName) const;
    QString path(const QString& fileName) const;
    CommandResult systemctl(const QStringList& args);
    void systemctlOrRaise(const QStringList& args);
    QHash<QString, QString> show(const QString& unit);
    void dropIdleWatcherIfUnused();

    QString folder_;
    SystemctlRunner runner_;
    QString idleWatcher_;
    std::function<bool()> canWake_;
    TaskSheetRunner sheet_;
    QList<Entry> entries_;
};

}  // namespace tiko
