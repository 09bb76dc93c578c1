#pragma once
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "idletime.h"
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

// Runs "systemctl --user <args>" (the runner adds "--user"), waiting at most
// timeoutMs.
using SystemctlRunner = std::function<CommandResult(const QStringList& args, int timeoutMs)>;

// The real runner: QProcess with an argument list, never a shell, and a
// time limit after which the call is killed. While it waits, windows keep
// painting and timers keep running; the user's input waits until the call
// is over, so no click reaches a half-done task operation.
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
// One argument that names a file, quoted as quoteArgument does; a file name
// that is not UTF-8 goes as its bytes, each byte outside ASCII as "\xNN",
// which systemd puts back as that byte.
QString quotePath(const QString& path);
bool isUtf8(const QByteArray& bytes);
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
// The OnCalendar lines of a trigger as its timer holds them: a repeating
// trigger that begins after today is bounded to its begin day and the days
// after, so that it first elapses on its begin day; otherwise the one
// expression. Empty for an idle trigger.
QStringList calendarExpressions(const TaskTrigger& trigger, const QDate& today);

// The user's systemd unit folder: $XDG_CONFIG_HOME/systemd/user, or
// ~/.config/systemd/user.
QString userUnitFolder();

// The other folders the user's manager loads units from, in its order:
// the user's data folder and those installed for every user.
QStringList systemUserUnitFolders();

// Where a task's program runs: the program folder as its working folder,
// and the graphical session of the user who saved it, for the case that the
// user's manager knows none when the task runs.
struct TaskRunContext {
    QString workingFolder;
    QString display;         // DISPLAY
    QString waylandDisplay;  // WAYLAND_DISPLAY
    QString xauthority;      // XAUTHORITY
    // The program folder and the display of this process.
    static TaskRunContext current();
};

// What a task's service runs: the words of its command, its working folder
// (empty when the command enters it itself) and the variables it sets. A
// recorded display is handed on by a small shell script that uses it only
// where the user's manager has no display of its own.
struct TaskCommand {
    QStringList arguments;
    QString workingFolder;
    QList<QPair<QString, QString>> environment;
    static TaskCommand forProgram(const QString& program, const TaskRunContext& context);
};

// The run context a service unit of a task recorded: its working folder and
// the session's display, read back from the unit's lines.
TaskRunContext recordedRunContext(const QString& serviceText);

// Tasks as systemd user timers: per task a service unit (the program) and a
// timer unit (calendar triggers) in the user's unit folder; the task's own
// settings are kept in an [X-Qorplan] section of the service unit, which
// systemd ignores. Idle tasks have no timer: the small user service
// "qoridle" starts them after ten idle minutes, measured where the desktop
// offers it (IdleTime). Timers of other tools are
// listed by their unit file name, those of the system folders read-only.
class SystemdTaskScheduler : public TaskScheduler {
public:
    struct Options {
        QString folder;            // empty: userUnitFolder()
        std::optional<QStringList> systemFolders;  // none: systemUserUnitFolders()
        SystemctlRunner runner;    // empty: runSystemctlUser
        QString idleWatcher;       // the qoridle program; empty: beside this program
        std::optional<TaskRunContext> context;  // none: TaskRunContext::current() at each save
        TaskSheetRunner sheet;     // empty: runTaskSettingsSheet
        int timeoutMs = 10000;     // the wait for one systemctl call
        int silentTimeoutMs = 1500;  // the wait once a call went unanswered
        std::shared_ptr<IdleTime> idle;  // empty: IdleTime::createDefault(), asked when needed
    };
    explicit SystemdTaskScheduler(Options options);

    void refresh() override;
    QStringList enumerate() override;
    std::shared_ptr<ScheduledTask> create(const QString& name) override;
    std::shared_ptr<ScheduledTask> item(const QString& name) override;
    void remove(const QString& name) override;
    QString wakeLimitation() override;
    QString takeSilenceNotice() override;
    QString idleLimitation() override;
    quint32 armedFlags(const TaskData& data) override;
    // Whether the user's manager arms a timer that wakes the computer: tried
    // once with a throw-away timer.
    bool canWake();

    void saveTask(TaskData& data) override;
    void runTask(const TaskData& data) override;
    void editTask(TaskData& data, QWidget* owner) override;
    TaskRunInfo runInfo(const TaskData& data) override;

    QString folder() const { return folder_; }

    // The unit texts a planner task is stored as (the timer text is empty
    // when the task has no calendar trigger). The timer asks for the wake
    // only where wake is true.
    static QString serviceUnitText(const TaskData& data, const TaskRunContext& context = {});
    static QString timerUnitText(const TaskData& data, bool wake = true,
                                 const QDate& today = QDate::currentDate());
    static QString idleWatcherUnitText(const QString& program, const QString& folder);
    // The planner settings of a service unit, or nothing when it holds none
    // (or they cannot be read).
    static std::optional<TaskData> readPlannerService(const QString& text);

    static const QString& idleWatcherUnit();  // "qoridle.service"
    static const QString& wakeProbeUnit();    // "qorwakeprobe" (.timer and .service)

private:
    struct Entry {
        QString name;
        QString base;      // unit name without suffix
        bool planner = false;
        bool hasTimer = false;
        bool hasService = false;
        QString listedFile;  // the file a foreign entry is listed by
        QString dir;         // the folder it lies in
        bool readOnly = false;
    };
    void scan();
    void saveFiles(TaskData& d);
    const Entry* find(const QString& name) const;
    TaskData readEntry(const Entry& e) const;
    // The service a task starts: another tool's timer names it by Unit=.
    QString serviceOf(const Entry& e) const;
    QString readFile(const QString& fileName) const;
    QString readFileIn(const QString& dir, const QString& fileName) const;
    // The first folder of the manager's search path that holds the file;
    // preferred when none does.
    QString folderOf(const QString& fileName, const QString& preferred) const;
    QString path(const QString& fileName) const;
    CommandResult systemctl(const QStringList& args);
    bool probeWake();
    void systemctlOrRaise(const QStringList& args);
    // The unit's properties; nothing when the manager refused or did not answer.
    std::optional<QHash<QString, QString>> show(const QString& unit);
    void dropIdleWatcherIfUnused();

    QString folder_;
    QStringList systemFolders_;
    SystemctlRunner runner_;
    QString idleWatcher_;
    std::optional<TaskRunContext> context_;
    TaskSheetRunner sheet_;
    int timeoutMs_;
    int silentTimeoutMs_;
    QList<Entry> entries_;
    std::optional<bool> canWake_;
    std::shared_ptr<IdleTime> idle_;
    std::optional<bool> idleMeasurable_;
    bool silent_ = false;         // the last call went unanswered
    bool silenceToldOnce_ = false;
    bool silenceNoticePending_ = false;
    bool answeredOnce_ = false;   // the manager answered a listing once
};

}  // namespace tiko
