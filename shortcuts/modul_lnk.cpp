#include "modul_lnk.h"

#include "program.h"
#include "shelllink.h"

namespace tiko {

const QString DesktopFolder = QStringLiteral("..\\..\\..\\..\\..\\..\\Desktop");
const QString StartupFolder = QStringLiteral(".\\Startup");
const QString QuickLaunchFolder =
    QStringLiteral("..\\..\\..\\..\\..\\..\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch");

namespace {

// Callers name a program of the program folder as the folder, a backslash
// and "name.exe"; on Linux that is the program folder's executable "name".
QString linuxTarget(const Program& program, const QString& target) {
    QString folder = program.programFolder();
    if (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
    if (folder.isEmpty() || target.size() <= folder.size() + 1 || !target.startsWith(folder)) return target;
    const QChar sep = target[folder.size()];
    if (sep != u'\\' && sep != u'/') return target;
    QString rest = target.mid(folder.size() + 1);
    rest.replace(u'\\', u'/');
    return program.pathOf(rest);
}

}  // namespace

bool CreateShellShortcut(Program& program, const QString& folder, const QString& target, const QString& linkName,
                         int privateFlag) {
    const int result = program.services().get<ShellLink>().fCreateShellLink(
        folder, linkName, linuxTarget(program, target), QString(), privateFlag, QStringLiteral("$(Programs)"));
    return result != 0;
}

}  // namespace tiko
