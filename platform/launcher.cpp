#include "launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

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
