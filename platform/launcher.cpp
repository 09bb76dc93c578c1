#include "launcher.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tiko {

std::shared_ptr<Launcher> Launcher::createDefault() { return std::make_shared<ProcessLauncher>(); }

bool ProcessLauncher::start(const QString& program, const QStringList& arguments, WindowStyle style,
                            const QString& workingDirectory) {
    // Linux has no window style for a new process: a program of the suite
    // reads it from its environment, other programs take no notice.
    const QString name = QString::fromLatin1(kWindowStyleVariable);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (style == WindowStyle::Minimized)
        env.insert(name, QString::fromLatin1(kWindowStyleMinimized));
    else
        env.remove(name);
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setWorkingDirectory(workingDirectory);
    p.setProcessEnvironment(env);
    return p.startDetached();
}

bool ProcessLauncher::startOpened(int fd, const QString& path, WindowStyle, const QString& workingDirectory) {
    // All the child needs is made before the fork; after it, only calls that
    // are safe in the child of a process with threads.
    QByteArray name = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(workingDirectory);
    char* argv[] = {name.data(), nullptr};
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        // The program runs in a session of its own as the child of nobody
        // here, so that nobody waits for it. The start's failure comes back
        // through the pipe, which closes by itself once the program runs.
        ::close(report[0]);
        ::setsid();
        const pid_t program = ::fork();
        int error = 0;
        if (program == 0) {
            if (!folder.isEmpty() && ::chdir(folder.constData()) != 0) {
                error = errno;
            } else {
                // A script's interpreter reads the script through this
                // descriptor, so it stays open across the start.
                ::fcntl(fd, F_SETFD, 0);
                ::fexecve(fd, argv, environ);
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
    return n == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ProcessLauncher::openUrl(const QString& address) {
    return QDesktopServices::openUrl(QUrl(address));
}

bool FakeLauncher::start(const QString& program, const QStringList& arguments, WindowStyle style,
                         const QString& workingDirectory) {
    const QString name = QFileInfo(program).fileName();
    if (missing.contains(program) || missing.contains(name)) return false;
    if (checkFiles) {
        const QFileInfo fi(program);
        if (!fi.isFile() || !fi.isExecutable()) return false;
    }
    starts.append({program, arguments, style, workingDirectory});
    return true;
}

bool FakeLauncher::startOpened(int fd, const QString& path, WindowStyle style, const QString& workingDirectory) {
    const QString name = QFileInfo(path).fileName();
    if (missing.contains(path) || missing.contains(name)) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (checkFiles && !(st.st_mode & S_IXUSR)) return false;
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

bool FakeLauncher::openUrl(const QString& address) {
    urls << address;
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
