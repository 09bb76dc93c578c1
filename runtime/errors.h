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
