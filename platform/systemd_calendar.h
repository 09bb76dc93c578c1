#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "scheduler.h"

namespace tiko {

// The OnCalendar expression of a trigger; empty for an idle trigger.
QString calendarExpression(const TaskTrigger& trigger);
// The OnCalendar lines of a trigger as its timer holds them: a repeating
// trigger that begins after today is bounded to its begin day and the days
// after, so that it first elapses on its begin day; otherwise the one
// expression. Empty for an idle trigger.
QStringList calendarExpressions(const TaskTrigger& trigger, const QDate& today);

namespace detail {
// Whether one of the task's triggers has an OnCalendar expression.
bool hasCalendarTrigger(const TaskData& d);
}  // namespace detail

}  // namespace tiko
