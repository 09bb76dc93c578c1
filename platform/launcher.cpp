#include "launcher.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "localname.h"

namespace tiko {

std::shared_ptr<Launcher> Launcher::createDefault() { return std::make_shared<ProcessLauncher>(); }

namespace {

// The environment of a new process: this one's, with the window style for a
// program of the suite. Linux has no window style for a new process: a
// program of the suite reads it from its environment, other programs take no
// notice.
QList<QByteArray> environmentFor(WindowStyle style) {
    const QByteArray name = QByteArray(kWindowStyleVariable) + '=';
    QList<QByteArray> out;
    for (char** e = environ; *e; ++e)
        if (!QByteArray::fromRawData(*e, int(::strlen(*e))).startsWith(name)) out << QByteArray(*e);
    if (style == WindowStyle::Minimized) out << name + kWindowStyleMinimized;
    return out;
}

QList<char*> pointersTo(QList<QByteArray>& texts) {
    QList<char*> out;
    for (QByteArray& t : texts) out << t.data();
    out << nullptr;
    return out;
}

// Starts `path` (or, where fd is not -1, the file open there) with the given
// arguments in a session of its own as the child of nobody here, so that
// nobody waits for it. Returns 0, or the errno value of the failed start.
int spawnDetached(int fd, const QByteArray& path, QList<QByteArray> arguments, const QByteArray& folder,
                  QList<QByteArray> environment) {
    // All the child needs is made before the fork; after it, only calls that
    // are safe in the child of a process with threads.
    QList<char*> argv = pointersTo(arguments);
    QList<char*> envp = pointersTo(environment);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return errno;
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return error;
    }
    if (child == 0) {
        // The start's failure comes back through the pipe, which closes by
        // itself once the program runs.
        ::close(report[0]);
        ::setsid();
        const pid_t program = ::fork();
        int error = 0;
        if (program == 0) {
            // What this process ignores or blocks is no concern of the
            // program started: it begins with the signals as a shell gives them.
            ::signal(SIGPIPE, SIG_DFL);
            sigset_t none;
            ::sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            if (!folder.isEmpty() && ::chdir(folder.constData()) != 0) {
                error = errno;
            } else if (fd >= 0) {
                // A script's interpreter reads the script through this
                // descriptor, so it stays open across the start.
                ::fcntl(fd, F_SETFD, 0);
                ::fexecve(fd, argv.data(), envp.data());
                error = errno;
            } else {
                ::execve(path.constData(), argv.data(), envp.data());
                error = errno;
            }
        } else if (program < 0) {
            error = errno;
        }
        if (error != 0) (void)!::write(report[1], &error, sizeof error);
        ::_exit(error != 0 ? 127 : 0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (n > 0) {
        // A script whose interpreter is missing fails as if the script were:
        // the file is there, but it is no program that can run here.
        struct stat st {};
        const bool there = fd >= 0 ? ::fstat(fd, &st) == 0 : ::stat(path.constData(), &st) == 0;
        if (error == ENOENT && there) error = ENOEXEC;
        return error != 0 ? error : EIO;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : ECHILD;
}

}  // namespace

bool ProcessLauncher::start(const QString& program, const QStringList& arguments, WindowStyle style,
                            const QString& workingDirectory) {
    // A bare name is looked for along the search path, as a shell would.
    QString path = program;
    if (!path.contains(u'/')) path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        startError_ = ENOENT;
        return false;
    }
    QList<QByteArray> argv{localBytes(program)};
    for (const QString& a : arguments) argv << a.toLocal8Bit();
    startError_ = spawnDetached(-1, localBytes(path), argv, localBytes(workingDirectory), environmentFor(style));
    return startError_ == 0;
}

bool ProcessLauncher::startOpened(int fd, const QString& path, WindowStyle style, const QString& workingDirectory) {
    startError_ = spawnDetached(fd, {}, {localBytes(path)}, localBytes(workingDirectory), environmentFor(style));
    return startError_ == 0;
}

bool ProcessLauncher::openUrl(const QString& address, const QString& workingDirectory) {
    // Qt starts the desktop's opener in the current folder, and asks for no
    // other: the folder is changed for the call and put back after it.
    const int here = workingDirectory.isEmpty() ? -1 : ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const bool moved = here >= 0 && ::chdir(localBytes(workingDirectory).constData()) == 0;
    const bool opened = QDesktopServices::openUrl(QUrl(address));
    if (moved) (void)!::fchdir(here);
    if (here >= 0) ::close(here);
    return opened;
}

bool FakeLauncher::start(const QString& program, const QStringList& arguments, WindowStyle style,
                         const QString& workingDirectory) {
    const QString name = QFileInfo(program).fileName();
    startError_ = ENOENT;
    if (missing.contains(program) || missing.contains(name)) return false;
    if (checkFiles) {
        const QFileInfo fi(program);
        if (!fi.exists()) return false;
        startError_ = fi.isDir() ? EISDIR : EACCES;
        if (!fi.isFile() || !fi.isExecutable()) return false;
    }
    startError_ = 0;
    starts.append({program, arguments, style, workingDirectory});
    return true;
}

bool FakeLauncher::startOpened(int fd, const QString& path, WindowStyle style, const QString& workingDirectory) {
    const QString name = QFileInfo(path).fileName();
    startError_ = ENOENT;
    if (missing.contains(path) || missing.contains(name)) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    startError_ = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    if (!S_ISREG(st.st_mode)) return false;
    if (checkFiles && !(st.st_mode & S_IXUSR)) return false;
    startError_ = 0;
    QByteArray content;
    char chunk[16384];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        content.append(chunk, n);
        at += n;
    }
    starts.append({path, {}, style, workingDirectory, content});
    return true;
}

bool FakeLauncher::openUrl(const QString& address, const QString& workingDirectory) {
    urls << address;
    urlFolders << workingDirectory;
    return true;
}

QStringList FakeLauncher::names() const {
    QStringList out;
    for (const auto& s : starts) out << QFileInfo(s.program).fileName();
    return out;
}

QStringList screenSaverSettingsCommand() {
    static const QList<QStringList> candidates = {
        {"xfce4-screensaver-preferences"},
        {"mate-screensaver-preferences"},
        {"cinnamon-settings", "screensaver"},
        {"gnome-control-center", "privacy"},
        {"kcmshell6", "kcm_screenlocker"},
        {"kcmshell5", "screenlocker"},
        {"xscreensaver-settings"},
        {"xscreensaver-demo"},
        {"light-locker-settings"},
    };
    for (const auto& c : candidates) {
        const QString found = QStandardPaths::findExecutable(c.first());
        if (!found.isEmpty()) {
            QStringList cmd = c;
            cmd[0] = found;
            return cmd;
        }
    }
    return {};
}

}  // namespace tiko
