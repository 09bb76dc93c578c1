#pragma once
#include <QList>
#include <QString>

namespace tiko {

// One action a timer can start: the item text exactly as an action list
// shows it, and the program file started from the program folder.
struct ActionRow {
    QString item;
    QString program;  // "qorshutforce.exe"
};

// The timer window's 27 actions; every item ends in one blank, which is part
// of the text.
const QList<ActionRow>& timerActionTable();

// The task planner's 28 actions: "Einschalten" first, then the timer's rows
// without the trailing blank and with "Monitor ausschalten" for monitor off.
const QList<ActionRow>& plannerActionTable();

// The row whose item equals text exactly (case and blanks count), or null.
const ActionRow* findTimerAction(const QString& text);

// True for the 18 items that start a configurable suite program (processor
// load, autostarting and always-on-top countdowns): picking one brings up the
// reminder to set that program up first.
bool timerActionNeedsNotice(const QString& text);

// The same for the planner's items.
bool plannerActionNeedsNotice(const QString& text);

}  // namespace tiko
