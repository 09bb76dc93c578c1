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
#include "systemd_calendar.h"
#include "systemd_runner.h"
#include "systemd_units.h"

namespace tiko {

// The user's systemd unit folder: $XDG_CONFIG_HOME/systemd/user, or
// ~/.config/systemd/user.
QString userUnitFolder();

// The other folders the user's manager loads units from, in its order:
// the user's data folder and those installed for every user.
QStringList systemUserUnitFolders();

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
        TaskSheetRunner sheet;     // empty: the host's
        int timeoutMs = 10000;     // the wait for one systemctl call
        int silentTimeoutMs = 1500;  // the wait once a call went unanswered
        std::shared_ptr<IdleTime> idle;  // empty: the host's, asked when needed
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
    void setHost(TaskSchedulerHost host) override { host_ = std::move(host); }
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
    TaskSchedulerHost host_;
    std::optional<bool> idleMeasurable_;
    bool silent_ = false;         // the last call went unanswered
    bool silenceToldOnce_ = false;
    bool silenceNoticePending_ = false;
    bool answeredOnce_ = false;   // the manager answered a listing once
};

}  // namespace tiko
