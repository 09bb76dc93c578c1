#pragma once
#include <QString>

namespace tiko {

// A run-time error with the classic numbering (53 = file not found, ...).
// Thrown by a step that fails; the program's dispatcher shows the standard
// error box and ends the program unless the step is guarded.
struct RuntimeError {
    int number = 0;
    QString description;   // empty: the standard text for the number
};

// Thrown by Program::end(): the program stops at once, no further step of the
// running handler runs.
struct EndRequest {};

// The standard German text of an error number ("Datei nicht gefunden" for 53).
QString errorText(int number);

// The error number of a program start that failed with this errno value:
// 53 where the file is missing, 70 where it is there but may not be run (its
// mode, a folder, a file being written), 321 where it is no program that runs
// here (no interpreter for a script, not a program at all).
int startErrorNumber(int error);

[[noreturn]] void raise(int number, const QString& description = {});

// Runs one step whose errors are ignored (the classic resume-next for one
// statement). Returns false when the step failed.
template <class F>
bool ignoringErrors(F&& step) {
    try {
        step();
        return true;
    } catch (const RuntimeError&) {
        return false;
    }
}

}  // namespace tiko
