#include "scheduler.h"

#include "runtime/errors.h"
#include "scheduler_systemd.h"

namespace tiko {

QString triggerText(const TaskTrigger& t) {
    if (!t.calendar.isEmpty()) return QStringLiteral("Zeitplan: %1").arg(t.calendar);
    const QString time = t.startTime.isValid() ? t.startTime.toString(QStringLiteral("HH:mm")) : QStringLiteral("00:00");
    const QString day = t.beginDay.isValid() ? t.beginDay.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("?");
    switch (t.effectiveType()) {
        case TriggerOnce: return QStringLiteral("Einmal am %1 um %2 Uhr").arg(day, time);
        case TriggerDaily: return QStringLiteral("Täglich um %1 Uhr, ab dem %2").arg(time, day);
        case TriggerIdle: return QStringLiteral("Im Leerlauf (nach 10 Minuten ohne Eingabe)");
        default: return QStringLiteral("Unbekannter Auslöser (Typ %1)").arg(t.effectiveType());
    }
}

TaskTrigger& ScheduledTask::trigger(int index) {
    if (index < 0 || index >= data_.triggers.size()) raise(9);
    return data_.triggers[index];
}

TaskTrigger& ScheduledTask::addTrigger() {
    data_.triggers.append(TaskTrigger{});
    return data_.triggers.last();
}

QString ScheduledTask::triggerText(int index) const {
    if (index < 0 || index >= data_.triggers.size()) raise(9);
    return tiko::triggerText(data_.triggers.at(index));
}

void ScheduledTask::setAccount(const QString& user, const QString* password) {
    // Tasks run as the user whose timers hold them; a stored password has no
    // place there, so only the null password is taken.
    if (password) raise(5, QStringLiteral("Ein Kennwort für den Task wird nicht gespeichert."));
    data_.account = user;
}

void ScheduledTask::save() {
    info_.reset();
    scheduler_.saveTask(data_);
}
void ScheduledTask::run() {
    info_.reset();
    scheduler_.runTask(data_);
}
void ScheduledTask::propertyPages(QWidget* owner) {
    info_.reset();
    scheduler_.editTask(data_, owner);
}
const TaskRunInfo& ScheduledTask::info() {
    if (!info_) info_ = std::make_shared<TaskRunInfo>(scheduler_.runInfo(data_));
    return *info_;
}
QString ScheduledTask::status() { return info().status; }
QDateTime ScheduledTask::lastRunTime() { return info().lastRun; }
QDateTime ScheduledTask::nextRunTime() { return info().nextRun; }

std::shared_ptr<TaskScheduler> TaskScheduler::createDefault() {
    return std::make_shared<SystemdTaskScheduler>(SystemdTaskScheduler::Options{});
}

namespace taskstatus {
QString ready() { return QStringLiteral("Bereit"); }
QString running() { return QStringLiteral("Wird ausgeführt"); }
QString disabled() { return QStringLiteral("Deaktiviert"); }
QString failed() { return QStringLiteral("Fehlgeschlagen"); }
QString waitingForIdle() { return QStringLiteral("Wartet auf Leerlauf"); }
QString notScheduled() { return QStringLiteral("Nicht geplant"); }
QString unknown() { return QStringLiteral("Status unbekannt"); }
}  // namespace taskstatus

}  // namespace tiko
