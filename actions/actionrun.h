#pragma once
#include <QList>
#include <QString>

#include "power.h"
#include "program.h"

namespace tiko::actions {

// One logind action program, its row of builds.def.
struct PowerBuild {
    QString program;  // file name without ".exe", "qorshutforce"
    QString title;    // "Herunterfahren Erzwingen"
    PowerAction action;
    bool forced;
};

const QList<PowerBuild>& powerBuilds();
// The row of a program ("qorshutforce"); nullptr when there is none.
const PowerBuild* powerBuildNamed(const QString& program);

// Lets a program that may run without a desktop (a scheduled task, a timer
// after log-out) start all the same: the Qt platform the environment names,
// or else the usual one, is tried first and a display-less one after it.
// Call before the application object is made.
void allowRunningWithoutDisplay();

// Reports a failure the user should know of: always on standard error, and
// as a message box titled with the program's title where a screen shows it
// (a box on an invisible screen would wait forever). Marks the exit code.
void reportFailure(Program& program, const QString& text);
// The same on standard error only, for a program that never shows a window;
// the line names the program by its file name.
void reportOnStandardError(Program& program, const QString& text);

// The action programs' whole work; each returns the process's exit code.
int runPower(Program& program, PowerAction action, bool force);
int runScreenSaver(Program& program);
int runEmptyTrash(Program& program);

}  // namespace tiko::actions
