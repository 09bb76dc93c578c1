#include "processes.h"

#include <errno.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "base/textfile.h"

namespace tiko {

std::shared_ptr<Processes> Processes::createDefault() { return std::make_shared<LinuxProcesses>(); }

namespace {

// Whether the kernel runs the file itself: an ELF binary or a script with an
// interpreter line.
bool kernelRuns(const QString& path) {
    QByteArray head;
    if (!readRegularFileStart(path, head, 4)) return true;  // let the start report it
    return head.startsWith("#!") || head == QByteArray("\x7f" "ELF", 4);
}

}  // namespace

QStringList LinuxProcesses::resolve(const QStringList& command) {
    if (command.isEmpty()) return command;
    QString program = command.first();
    if (!program.contains(u'/')) {
        const QString found = QStandardPaths::findExecutable(program);
        if (found.isEmpty()) return command;
        program = found;
    }
    const QFileInfo fi(program);
    if (fi.isFile() && fi.isExecutable() && !kernelRuns(program))
        return QStringList{QStringLiteral("/bin/sh"), program} + command.mid(1);
    QStringList resolved = command;
    resolved[0] = program;
    return resolved;
}

std::optional<qint64> LinuxProcesses::start(const QStringList& command, ShowStyle, const QString& workingDirectory) {
    // Linux desktops have no portable window style for a new process.
    QStringList resolved = resolve(command);
    if (resolved.isEmpty()) return std::nullopt;
    const QString program = resolved.takeFirst();
    qint64 pid = 0;
    if (!QProcess::startDetached(program, resolved, workingDirectory, &pid)) return std::nullopt;
    return pid;
}

bool LinuxProcesses::waitForEnd(qint64 pid) {
    // A process file descriptor carries only the right to watch the process.
    const int fd = int(syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (fd < 0) return false;
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
    close(fd);
    return true;
}

std::optional<qint64> FakeProcesses::start(const QStringList& command, ShowStyle style,
                                           const QString& workingDirectory) {
    if (command.isEmpty()) return std::nullopt;
    const QString program = command.first();
    if (missing.contains(program) || missing.contains(QFileInfo(program).fileName())) return std::nullopt;
    const Start s{command, style, workingDirectory};
    if (onStart) onStart(s);
    starts.append(s);
    return nextPid++;
}

bool FakeProcesses::waitForEnd(qint64 pid) {
    waited << pid;
    return true;
}

}  // namespace tiko
