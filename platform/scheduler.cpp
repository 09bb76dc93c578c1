/*
 * Builds the German descriptions of task triggers, works out which days and hours a trigger runs
 * on, and warns when a clock change falls on one of those runs. It also carries the task-side
 * wrapper that forwards save, run and edit to its scheduler. ScheduledTask keeps a cached
 * TaskRunInfo and drops it whenever it hands its data to the scheduler, so the next status or
 * run-time query asks the scheduler again. The default scheduler is the systemd one with default
 * options.
 */
#include "scheduler.h"

#include <QTimeZone>
#include <algorithm>

#include "base/errors.h"
#include "scheduler_systemd.h"

namespace tiko {

namespace {

// An unset begin day counts as today, so every "effective" value below depends on the current date
// when the trigger has none.
QDate dayOrToday(const QDate& d) { return d.isValid() ? d : QDate::currentDate(); }

// "Montag, Mittwoch und Freitag"
QString dayList(int days) {
    // Indexed by Qt weekday minus one (1 = Monday). The loop therefore lists days Monday first,
    // even though the Sunday bit is the lowest.
    static const char* const names[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
    QStringList out;
    for (int qtDay = 1; qtDay <= 7; ++qtDay)
        if (days & weekday::bit(qtDay)) out << QString::fromUtf8(names[qtDay - 1]);
    // No day gives an empty string and one day gives its name alone. Monday|Wednesday|Friday gives
    // "Montag, Mittwoch und Freitag".
    if (out.size() < 2) return out.value(0);
    const QString last = out.takeLast();
    return out.join(QStringLiteral(", ")) + QStringLiteral(" und ") + last;
}

// "um 06:00 Uhr", or with a repetition "von 06:00 bis 21:00 Uhr alle 3 Stunden".
QString timesText(const TaskTrigger& t) {
    // Matches hours(), which also takes hour 0 for an invalid start time, so the text and the run
    // hours agree.
    const QTime start = t.startTime.isValid() ? t.startTime : QTime(0, 0);
    const QString from = start.toString(QStringLiteral("HH:mm"));
    const QList<int> hours = t.hours();
    const QString every =
        t.repeatHours == 1 ? QStringLiteral("stündlich") : QStringLiteral("alle %1 Stunden").arg(t.repeatHours);
    // A single hour happens when there is no repetition or the first repetition passes 23. For
    // example, 22:00 every 3 hours runs only at 22:00.
    if (hours.size() < 2) {
        // A repetition that finds no further hour that day is still stored.
        if (t.repeatHours >= 1 && t.repeatHours <= 23)
            return QStringLiteral("um %1 Uhr (%2 bis zum Tagesende: keine weitere Uhrzeit)").arg(from, every);
        return QStringLiteral("um %1 Uhr").arg(from);
    }
    // The last run keeps the start minute. For example, 06:30 every 5 hours gives hours 6, 11, 16
    // and 21, so the text reads "von 06:30 bis 21:30 Uhr alle 5 Stunden".
    const QString to = QTime(hours.last(), start.minute()).toString(QStringLiteral("HH:mm"));
    return QStringLiteral("von %1 bis %2 Uhr %3").arg(from, to, every);
}

// Whether the trigger runs on that day (from its begin day on).
bool runsOn(const TaskTrigger& t, const QDate& day) {
    // Repeating types run on every matching day from the begin day on; once runs on the begin day
    // only.
    const QDate begin = dayOrToday(t.beginDay);
    switch (t.effectiveType()) {
        case TriggerOnce: return day == begin;
        case TriggerDaily: return day >= begin;
        case TriggerWeekly: return day >= begin && (t.effectiveWeekDays() & weekday::bit(day.dayOfWeek()));
        // In a month without that day nothing matches, so for example day 31 never runs in April.
        case TriggerMonthly: return day >= begin && day.day() == t.effectiveMonthDay();
        default: return false;
    }
}

// Wall-clock time of a moment at an offset from UTC, without a zone.
QDateTime wallTime(const QDateTime& utc, int offsetSecs) {
    // The result is labelled UTC only so that it compares with the run times below as plain clock
    // readings, without any zone conversion.
    const QDateTime shifted = utc.toUTC().addSecs(offsetSecs);
    return QDateTime(shifted.date(), shifted.time(), Qt::UTC);
}

}  // namespace

int TaskTrigger::effectiveWeekDays() const {
    // Only the seven day bits count. If none is set, the weekly trigger runs on the weekday of its
    // begin day, or of today when it has no begin day.
    const int days = weekDays & 0x7f;
    return days ? days : weekday::bit(dayOrToday(beginDay).dayOfWeek());
}

int TaskTrigger::effectiveMonthDay() const {
    // Values outside 1 to 31, including the unset 0, fall back to the begin day's day of the
    // month.
    return monthDay >= 1 && monthDay <= 31 ? monthDay : dayOrToday(beginDay).day();
}

QList<int> TaskTrigger::hours() const {
    const int start = startTime.isValid() ? startTime.hour() : 0;
    QList<int> out{start};
    // A repetition of 0 or of 24 and more gives the start hour alone. For example, start 6 with
    // repetition 3 gives 6, 9, 12, 15, 18 and 21.
    if (repeatHours >= 1 && repeatHours <= 23)
        for (int h = start + repeatHours; h <= 23; h += repeatHours) out << h;
    return out;
}

QString triggerText(const TaskTrigger& t) {
    // A foreign schedule is shown as its raw expression, and the planner's own fields are ignored.
    if (!t.calendar.isEmpty()) return QStringLiteral("Zeitplan: %1").arg(t.calendar);
    const QString day = t.beginDay.isValid() ? t.beginDay.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("?");
    const QString times = timesText(t);
    switch (t.effectiveType()) {
        case TriggerOnce: return QStringLiteral("Einmal am %1 %2").arg(day, times);
        case TriggerDaily: return QStringLiteral("Täglich %1, ab dem %2").arg(times, day);
        case TriggerWeekly:
            return QStringLiteral("Wöchentlich am %1 %2, ab dem %3").arg(dayList(t.effectiveWeekDays()), times, day);
        case TriggerMonthly: {
            const int monthDay = t.effectiveMonthDay();
            // The first arg fills %1 with the number, then the next call fills the remaining %2
            // and %3 with the times and the day.
            const QString text = QStringLiteral("Monatlich am %1. %2, ab dem %3").arg(monthDay).arg(times, day);
            // Short months have no such day, and the scheduler skips them.
            return monthDay < 29 ? text : text + QStringLiteral(" (nicht in Monaten ohne %1. Tag)").arg(monthDay);
        }
        case TriggerIdle: return QStringLiteral("Im Leerlauf (nach 10 Minuten ohne Eingabe)");
        default: return QStringLiteral("Unbekannter Auslöser (Typ %1)").arg(t.effectiveType());
    }
}

// These bounds feed triggerDayRefusal, so its text always names the same range that callers check
// against.
QDate firstTriggerDay() { return QDate(1970, 1, 1); }
QDate lastTriggerDay() { return QDate(2199, 12, 31); }

QString triggerDayRefusal(const QDate& day) {
    return QStringLiteral("Der Tag %1 kann nicht geplant werden: Die Aufgabenplanung nimmt nur Tage vom %2 bis zum "
                          "%3 an.")
        .arg(day.toString(QStringLiteral("dd.MM.yyyy")), firstTriggerDay().toString(QStringLiteral("dd.MM.yyyy")),
             lastTriggerDay().toString(QStringLiteral("dd.MM.yyyy")));
}

QString clockChangeNote(const TaskTrigger& t, const QDate& today) {
    // Foreign schedules, idle triggers and an invalid today get no note.
    if (!t.calendar.isEmpty() || t.effectiveType() == TriggerIdle || !today.isValid()) return {};
    const QDate begin = dayOrToday(t.beginDay);
    const QDate from = std::max(today, begin);
    // A once trigger is checked on its begin day only; a repeating one over 366 days from the
    // later of today and its begin day. A begin day in the past makes from later than to, which
    // returns empty.
    const QDate to = t.effectiveType() == TriggerOnce ? begin : from.addDays(366);
    if (from > to) return {};
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (!zone.isValid() || !zone.hasTransitions()) return {};
    const QTime start = t.startTime.isValid() ? t.startTime : QTime(0, 0);
    const auto changes =
        zone.transitions(QDateTime(from.addDays(-1), QTime(0, 0), zone), QDateTime(to.addDays(1), QTime(23, 59), zone));
    // Only a once trigger with a single hour is lost entirely by a gap; any other trigger only
    // loses that day's run.
    const bool single = t.effectiveType() == TriggerOnce && t.hours().size() == 1;
    // In the order the days come, each kind once.
    QStringList notes;
    bool gapSaid = false, doubleSaid = false;
    for (const auto& change : changes) {
        // The offset one second before the change is the one in force until then. For a spring
        // change, before is 3600 and after is 7200.
        const int before = zone.offsetFromUtc(change.atUtc.addSecs(-1));
        const int after = change.offsetFromUtc;
        if (before == after) continue;
        // The wall clock jumps from `at` to `at + (after - before)`.
        const QDateTime at = wallTime(change.atUtc, before);
        // In spring, at is 02:00 and the skipped span is [02:00, 03:00). In autumn, before is 7200
        // and after is 3600, so at is 03:00 and the repeated span is [02:00, 03:00).
        const QDateTime lo = before < after ? at : at.addSecs(after - before);
        const QDateTime hi = before < after ? at.addSecs(after - before) : at;
        QStringList hit;
        QDate hitDay;
        // Stops at the first day that has a run in the span, so only that day's times are named.
        for (QDate day = lo.date(); day <= hi.date() && hitDay.isNull(); day = day.addDays(1)) {
            if (day < from || day > to || !runsOn(t, day)) continue;
            for (int hour : t.hours()) {
                // Labelled UTC so that it compares directly with the wall-clock span built by
                // wallTime.
                const QDateTime run(day, QTime(hour, start.minute()), Qt::UTC);
                if (run >= lo && run < hi) hit << run.time().toString(QStringLiteral("HH:mm"));
            }
            if (!hit.isEmpty()) hitDay = day;
        }
        if (hit.isEmpty()) continue;
        const QString times = hit.join(QStringLiteral(" Uhr und ")) + QStringLiteral(" Uhr");
        const QString dayText = hitDay.toString(QStringLiteral("dd.MM.yyyy"));
        // In autumn these swap, so the text reads "von 03:00 auf 02:00 Uhr zurückgestellt".
        const QString fromText = (before < after ? lo : hi).time().toString(QStringLiteral("HH:mm"));
        const QString toText = (before < after ? hi : lo).time().toString(QStringLiteral("HH:mm"));
        // Changes come in time order, so each kind reports only its earliest affected day.
        if (before < after && !gapSaid) {
            gapSaid = true;
            notes << QStringLiteral("Am %1 wird die Uhr von %2 auf %3 Uhr vorgestellt: %4 gibt es an diesem Tag "
                                    "nicht, ")
                             .arg(dayText, fromText, toText, times) +
                         (single ? QStringLiteral("der Task läuft deshalb nicht.")
                                 : QStringLiteral("der Lauf um %1 entfällt an diesem Tag.").arg(times));
        } else if (before > after && !doubleSaid) {
            doubleSaid = true;
            notes << QStringLiteral("Am %1 wird die Uhr von %2 auf %3 Uhr zurückgestellt: %4 gibt es an diesem "
                                    "Tag zweimal, der Task läuft dann nur beim ersten Mal.")
                         .arg(dayText, fromText, toText, times);
        }
    }
    return notes.join(u' ');
}

TaskTrigger& ScheduledTask::trigger(int index) {
    // An index outside the list raises, as triggerText below does, instead of reaching past the
    // list.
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

// Only the user name is stored. The account reaches the scheduler at the next save().
void ScheduledTask::setAccount(const QString& user, const QString* password) {
    // Tasks run as the user whose timers hold them; a stored password has no
    // place there, so only the null password is taken.
    if (password) raise(5, QStringLiteral("Ein Kennwort für den Task wird nicht gespeichert."));
    data_.account = user;
}

void ScheduledTask::save() {
    // Saving, running and editing can all change what the scheduler reports, so the cached run
    // info is dropped before each.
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
    // One scheduler query fills status, both run times and both known flags. The cache lasts until
    // the next reset.
    if (!info_) info_ = std::make_shared<TaskRunInfo>(scheduler_.runInfo(data_));
    return *info_;
}
QString ScheduledTask::status() { return info().status; }
QDateTime ScheduledTask::lastRunTime() { return info().lastRun; }
QDateTime ScheduledTask::nextRunTime() { return info().nextRun; }
bool ScheduledTask::lastRunKnown() { return info().lastRunKnown; }
bool ScheduledTask::nextRunKnown() { return info().nextRunKnown; }
// Not cached: the scheduler works it out from the current data each time.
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
