#pragma once
#include <QMap>

#include "scheduler.h"

namespace tiko {

// An in-memory scheduler for tests: records every operation and refuses the
// names it is told to refuse.
class FakeTaskScheduler : public TaskScheduler {
public:
    void refresh() override;
    QStringList enumerate() override;
    std::shared_ptr<ScheduledTask> create(const QString& name) override;
    std::shared_ptr<ScheduledTask> item(const QString& name) override;
    void remove(const QString& name) override;
    QString wakeLimitation() override { return wakeNote; }
    QString idleLimitation() override { return idleNote; }
    // Where the wake cannot be granted, no task has it armed.
    quint32 armedFlags(const TaskData& data) override {
        return wakeNote.isEmpty() ? data.flags : data.flags & ~taskflag::SystemRequired;
    }

    void saveTask(TaskData& data) override;
    void runTask(const TaskData& data) override;
    void editTask(TaskData& data, QWidget* owner) override;
    TaskRunInfo runInfo(const TaskData& data) override;

    // Adds a stored task directly.
    void add(const TaskData& data, const TaskRunInfo& info = {});

    QMap<QString, TaskData> tasks;      // stored tasks by name
    QMap<QString, TaskRunInfo> infos;   // run information by name
    QStringList order;                  // enumeration order (names)
    QStringList refused;                // names create refuses besides existing ones
    QStringList created, saved, runs, deleted, edited;  // names, in call order
    int refreshes = 0;
    bool unreachable = false;           // refresh and create fail as with no scheduler
    QString wakeNote;
    QString idleNote;
    // Applied to a task's data when its settings sheet is "confirmed".
    std::function<void(TaskData&)> sheetEdit;
};

}  // namespace tiko
