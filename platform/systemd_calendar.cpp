#include "systemd_calendar.h"

namespace tiko {

namespace detail {

bool hasCalendarTrigger(const TaskData& d) {
    for (const auto& t : d.triggers)
        if (!calendarExpression(t).isEmpty()) return true;
    return false;
}

}  // namespace detail

namespace {

// The days of a weekly trigger as systemd writes them itself: Monday first,
// three or more days in a row as a range ("Mon..Wed,Fri"); every day as
// nothing.
QString calendarDays(int days) {
    static const char* const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    auto has = [days](int qtDay) { return qtDay >= 1 && qtDay <= 7 && (days & weekday::bit(qtDay)); };
    QStringList out;
    for (int first = 1; first <= 7; ++first) {
        if (!has(first)) continue;
        int last = first;
        while (has(last + 1)) ++last;
        const QString a = QString::fromLatin1(names[first - 1]), b = QString::fromLatin1(names[last - 1]);
        if (last - first >= 2) out << a + QStringLiteral("..") + b;
        else if (last > first) out << a << b;
        else out << a;
        first = last;
    }
    return out.size() == 1 && out.first() == QLatin1String("Mon..Sun") ? QString() : out.join(u',');
}

}  // namespace

QString calendarExpression(const TaskTrigger& t) {
    if (!t.calendar.isEmpty()) return {};
    const QTime time = t.startTime.isValid() ? t.startTime : QTime(0, 0);
    // A repetition within the day is the hour field's "start/step".
    QString hour = QStringLiteral("%1").arg(time.hour(), 2, 10, QChar(u'0'));
    if (t.hours().size() > 1) hour += u'/' + QString::number(t.repeatHours);
    const QString hm = hour + time.toString(QStringLiteral(":mm")) + QStringLiteral(":00");
    switch (t.effectiveType()) {
        case TriggerOnce: {
            const QDate day = t.beginDay.isValid() ? t.beginDay : QDate::currentDate();
            return day.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + hm;
        }
        case TriggerDaily: return QStringLiteral("*-*-* ") + hm;
        case TriggerWeekly: {
            const QString days = calendarDays(t.effectiveWeekDays());
            return (days.isEmpty() ? QString() : days + u' ') + QStringLiteral("*-*-* ") + hm;
        }
        case TriggerMonthly:
            return QStringLiteral("*-*-%1 ").arg(t.effectiveMonthDay(), 2, 10, QChar(u'0')) + hm;
        default: return {};
    }
}

QStringList calendarExpressions(const TaskTrigger& t, const QDate& today) {
    const QString plain = calendarExpression(t);
    const int type = t.effectiveType();
    const bool repeating = type == TriggerDaily || type == TriggerWeekly || type == TriggerMonthly;
    if (plain.isEmpty() || !repeating || !t.beginDay.isValid() || !today.isValid() || t.beginDay <= today)
        return plain.isEmpty() ? QStringList() : QStringList{plain};
    // The plain expression is "[days ]*-*-DD HH:MM:SS"; its date part is
    // replaced by the rest of the begin month, the rest of the begin year
    // and the years after.
    const int star = plain.indexOf(QStringLiteral("*-*-"));
    const QString days = plain.left(star);
    const QString day = plain.mid(star + 4).section(u' ', 0, 0);  // "*" or the month day
    const QString time = plain.section(u' ', -1);
    const QDate b = t.beginDay;
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); };
    QStringList out;
    if (day == QLatin1String("*")) {
        const QString rest = b.day() == b.daysInMonth() ? two(b.day()) : two(b.day()) + QStringLiteral("..") +
                                                                               two(b.daysInMonth());
        out << QStringLiteral("%1%2-%3-%4 %5").arg(days).arg(b.year()).arg(two(b.month()), rest, time);
    } else if (day.toInt() >= b.day()) {
        out << QStringLiteral("%1%2-%3-%4 %5").arg(days).arg(b.year()).arg(two(b.month()), day, time);
    }
    if (b.month() < 12) {
        const QString months =
            b.month() == 11 ? two(12) : two(b.month() + 1) + QStringLiteral("..") + two(12);
        out << QStringLiteral("%1%2-%3-%4 %5").arg(days).arg(b.year()).arg(months, day, time);
    }
    // The calendar ends with the year 2199.
    if (b.year() < lastTriggerDay().year())
        out << QStringLiteral("%1%2/1-*-%3 %4").arg(days).arg(b.year() + 1).arg(day, time);
    return out;
}

}  // namespace tiko
