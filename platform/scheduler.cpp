#include "scheduler.h"

#include "runtime/errors.h"
#include "scheduler_systemd.h"

namespace tiko {

namespace {

QDate dayOrToday(const QDate& d) { return d.isValid() ? d : QDate::currentDate(); }

// "Montag, Mittwoch und Freitag"
QString dayList(int days) {
    static const char* const names[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
    QStringList out;
    for (int qtDay = 1; qtDay <= 7; ++qtDay)
        if (days & weekday::bit(qtDay)) out << QString::fromUtf8(names[qtDay - 1]);
    if (out.size() < 2) return out.value(0);
    const QString last = out.takeLast();
    return out.join(QStringLiteral(", ")) + QStringLiteral(" und ") + last;
}

// "um 06:00 Uhr", or with a repetition "von 06:00 bis 21:00 Uhr alle 3 Stunden".
QString timesText(const TaskTrigger& t) {
    const QTime start = t.startTime.isValid() ? t.startTime : QTime(0, 0);
    const QString from = start.toString(QStringLiteral("HH:mm"));
    const QList<int> hours = t.hours();
    if (hours.size() < 2) return QStringLiteral("um %1 Uhr").arg(from);
    const QString to = QTime(hours.last(), start.minute()).toString(QStringLiteral("HH:mm"));
    const QString every =
        t.repeatHours == 1 ? QStringLiteral("stündlich") : QStringLiteral("alle %1 Stunden").arg(t.repeatHours);
    return QStringLiteral("von %1 bis %2 Uhr %3").arg(from, to, every);
}

}  // namespace

int TaskTrigger::effectiveWeekDays() const {
    const int days = weekDays & 0x7f;
    return days ? days : weekday::bit(dayOrToday(beginDay).dayOfWeek());
}

int TaskTrigger::effectiveMonthDay() const {
    return monthDay >= 1 && monthDay <= 31 ? monthDay : dayOrToday(beginDay).day();
}

QList<int> TaskTrigger::hours() const {
    const int start = startTime.isValid() ? startTime.hour() : 0;
    QList<int> out{start};
    if (repeatHours >= 1 && repeatHours <= 23)
        for (int h = start + repeatHours; h <= 23; h += repeatHours) out << h;
    return out;
}

QString triggerText(const TaskTrigger& t) {
    if (!t.calendar.isEmpty()) return QStringLiteral("Zeitplan: %1").arg(t.calendar);
    const QString day = t.beginDay.isValid() ? t.beginDay.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("?");
    const QString times = timesText(t);
    switch (t.effectiveType()) {
        case TriggerOnce: return QStringLiteral("Einmal am %1 %2").arg(day, times);
        case TriggerDaily: return QStringLiteral("Täglich %1, ab dem %2").arg(times, day);
        case TriggerWeekly:
            return QStringLiteral("Wöchentlich am %1 %2, ab dem %3").arg(dayList(t.effectiveWeekDays()), times, day);
        case TriggerMonthly:
            return QStringLiteral("Monatlich am %1. %2, ab dem %3").arg(t.effectiveMonthDay()).arg(times, day);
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
bool ScheduledTask::lastRunKnown() { return info().lastRunKnown; }
bool ScheduledTask::nextRunKnown() { return info().nextRunKnown; }
quint32 ScheduledTask::armedFlags() const { return scheduler_.armedFlags(data_); }

std::shared_ptr<TaskScheduler> TaskScheduler::createDefault() {
    return std::make_shared<SystemdTaskScheduler>(SystemdTaskScheduler::Options{});
}

namespace taskstatus {
QString ready() { return QStringLiteral("Bereit"); }
QString running() { return QStringLiteral("Wird ausgeführt"); }
QString disabled() { return QStringLiteral("Deaktiviert"); }
QString failed() { return QStringLiteral("Fehlgeschlagen"); }
QString waitingForIdle() { return QStringLiteral("Wartet auf Leerlauf"); }
QString idleUnmeasurable() { return QStringLiteral("Leerlauf nicht messbar"); }
QString notScheduled() { return QStringLiteral("Nicht geplant"); }
QString unknown() { return QStringLiteral("Status unbekannt"); }
}  // namespace taskstatus

}  // namespace tiko
