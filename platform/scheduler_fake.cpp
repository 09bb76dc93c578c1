/*
 * Keeps an in-memory scheduler for tests. A map holds the tasks by name, a list keeps their order,
 * and further lists record each refresh, creation, save, run, edit and deletion. Only refresh,
 * enumerate and create check `unreachable`, and they raise when it is set. A created task exists
 * only once it is saved, while add seeds a stored task together with its run info.
 */
#include "scheduler_fake.h"

#include "base/errors.h"

namespace tiko {

namespace {
[[noreturn]] void raiseUnreachable() {
    raise(429, QStringLiteral("Die Aufgabenplanung ist nicht erreichbar (Testplaner)."));
}
}  // namespace

void FakeTaskScheduler::refresh() {
    ++refreshes;
    if (unreachable) raiseUnreachable();
}

QStringList FakeTaskScheduler::enumerate() {
    if (unreachable) raiseUnreachable();
    QStringList out;
    // Names removed from the map but still in the order are skipped.
    for (const QString& n : order)
        if (tasks.contains(n)) out << n;
    return out;
}

std::shared_ptr<ScheduledTask> FakeTaskScheduler::create(const QString& name) {
    if (unreachable) raiseUnreachable();
    // Empty, existing and listed refused names all get the same refusal.
    if (name.isEmpty() || tasks.contains(name) || refused.contains(name))
        raise(5, QStringLiteral("Der Taskname \"%1\" wird nicht angenommen.").arg(name));
    created << name;
    TaskData d;
    d.name = name;
    return std::make_shared<ScheduledTask>(*this, d);
}

std::shared_ptr<ScheduledTask> FakeTaskScheduler::item(const QString& name) {
    if (!tasks.contains(name)) raise(5, QStringLiteral("Der Task \"%1\" existiert nicht.").arg(name));
    return std::make_shared<ScheduledTask>(*this, tasks.value(name));
}

void FakeTaskScheduler::remove(const QString& name) {
    if (!tasks.contains(name)) raise(5, QStringLiteral("Der Task \"%1\" existiert nicht.").arg(name));
    tasks.remove(name);
    order.removeAll(name);
    deleted << name;
}

void FakeTaskScheduler::saveTask(TaskData& data) {
    // A repeated save keeps the task's first place in the order.
    if (!tasks.contains(data.name)) order << data.name;
    tasks.insert(data.name, data);
    saved << data.name;
}

void FakeTaskScheduler::runTask(const TaskData& data) { runs << data.name; }

void FakeTaskScheduler::editTask(TaskData& data, QWidget*) {
    edited << data.name;
    // Without a sheetEdit hook the edit is only recorded, and nothing is saved, as if the user
    // cancelled.
    if (sheetEdit) {
        sheetEdit(data);
        saveTask(data);
    }
}

// A task seeded without info gets a default TaskRunInfo, with an empty status and both times
// marked known.
TaskRunInfo FakeTaskScheduler::runInfo(const TaskData& data) { return infos.value(data.name); }

void FakeTaskScheduler::add(const TaskData& data, const TaskRunInfo& info) {
    if (!tasks.contains(data.name)) order << data.name;
    tasks.insert(data.name, data);
    infos.insert(data.name, info);
}

}  // namespace tiko
