#include "systemd_runner.h"

#include <QProcess>

#include "waitloop.h"

namespace tiko {

QString CommandResult::failure() const {
    QString what;
    if (!started) what = QStringLiteral("systemctl konnte nicht gestartet werden.");
    else if (timedOut) what = QStringLiteral("systemctl antwortet nicht (Zeitüberschreitung).");
    else what = QStringLiteral("systemctl meldet Fehler %1.").arg(exitCode);
    const QString detail = err.trimmed();
    return detail.isEmpty() ? what : what + u' ' + detail;
}

CommandResult runSystemctlUser(const QStringList& args, int timeoutMs) {
    CommandResult r;
    QProcess p;
    p.setProgram(QStringLiteral("systemctl"));
    p.setArguments(QStringList{QStringLiteral("--user"), QStringLiteral("--no-pager")} + args);
    p.start();
    if (!p.waitForStarted(timeoutMs)) return r;
    r.started = true;
    bool finished = false;
    if (WaitLoop::possible()) {
        // A manager that hangs must not freeze the windows: they repaint and
        // their clocks tick while the call runs. Clicks and keys are held
        // back until it is over, so none of them starts a second operation
        // in the middle of this one. A window closed by the window manager
        // meanwhile would be gone when the operation goes on: such requests
        // are refused for the moment, as a click would be held back.
        WaitLoop wait({.deadlineMs = timeoutMs, .holdUserInput = true, .holdCloses = true, .busyCursorAfterMs = 300});
        wait.endOn(&p, &QProcess::finished);
        if (p.state() != QProcess::NotRunning) wait.exec();
        finished = p.state() == QProcess::NotRunning;
    } else {
        finished = p.waitForFinished(timeoutMs);
    }
    if (!finished) {
        r.timedOut = true;
        p.kill();
        p.waitForFinished(1000);
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

}  // namespace tiko
