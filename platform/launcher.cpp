#include "launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace tiko {

std::shared_ptr<Launcher> Launcher::createDefault() { return std::make_shared<ProcessLauncher>(); }

bool ProcessLauncher::start(const QString& program, const QStringList& arguments, WindowStyle,
                            const QString& workingDirectory) {
    // Linux desktops have no portable "start minimised"; the style is a wish.
    return QProcess::startDetached(program, arguments, workingDirectory);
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
