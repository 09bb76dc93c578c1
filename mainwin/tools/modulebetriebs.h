#pragma once
#include <QString>

#include "platform/osversion.h"

namespace tiko {

class Program;

// Which way the Quick Launch check goes for a system.
enum class QuickLaunchPath {
    None,      // no timer: nothing visible happens
    Windows7,  // Timer1: the activation window
    VistaOr8,  // Timer2: the message
};

struct WindowsVersion {
    QString name;
    QuickLaunchPath path = QuickLaunchPath::None;
};

// The display name of a version record and the way the check goes for it.
WindowsVersion describeWindowsVersion(const OsVersionInfo& v);

// The display name of the running system. Arms the timers of Formbetriebs
// for the way the check goes. A system that gives no version record raises
// run-time error 453.
QString GetWindowsVersionName(Program& program);

}  // namespace tiko
