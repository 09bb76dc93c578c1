#pragma once
#include <QString>

namespace tiko {

class Program;

// Shortcut folders, relative to the user's program menu.
extern const QString DesktopFolder;      // "..\..\..\..\..\..\Desktop"
extern const QString StartupFolder;      // ".\Startup"
extern const QString QuickLaunchFolder;  // "..\..\..\..\..\..\AppData\Roaming\Microsoft\Internet Explorer\Quick Launch"

// Writes the shortcut `linkName` in `folder`, starting `target` without
// arguments. A target given as the program folder, a backslash and a program
// file name ("...\qortimer.exe") starts that program of the program folder.
// True when the shortcut was written. The target is not checked.
// The folder a window's three option buttons choose: the first gives the
// desktop, else the second the Startup folder, else Quick Launch.
inline const QString& FolderFromOptions(bool option0, bool option1) {
    return option0 ? DesktopFolder : option1 ? StartupFolder : QuickLaunchFolder;
}

bool CreateShellShortcut(Program& program, const QString& folder, const QString& target, const QString& linkName,
                         int privateFlag = -1);

}  // namespace tiko
