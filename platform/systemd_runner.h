#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace tiko {

// The outcome of one systemctl call.
struct CommandResult {
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;
    QString out;
    QString err;
    bool ok() const { return started && !timedOut && exitCode == 0; }
    // German words for what went wrong, naming the call's own message.
    QString failure() const;
};

// Runs "systemctl --user <args>" (the runner adds "--user"), waiting at most
// timeoutMs.
using SystemctlRunner = std::function<CommandResult(const QStringList& args, int timeoutMs)>;

// The real runner: QProcess with an argument list, never a shell, and a
// time limit after which the call is killed. While it waits, windows keep
// painting and timers keep running; the user's input waits until the call
// is over, so no click reaches a half-done task operation.
CommandResult runSystemctlUser(const QStringList& args, int timeoutMs = 10000);

}  // namespace tiko
