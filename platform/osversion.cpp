/*
 * Reads the kernel release and the machine name through uname and turns them into the version
 * numbers and architecture code of OsVersionInfo.
 */
#include "osversion.h"

#include <sys/utsname.h>

#include <QStringList>

namespace tiko {

std::shared_ptr<OsVersion> OsVersion::createDefault() { return std::make_shared<LinuxOsVersion>(); }

std::optional<OsVersionInfo> LinuxOsVersion::read() {
    struct utsname u {};
    if (uname(&u) != 0) return std::nullopt;
    OsVersionInfo info;
    parseRelease(QString::fromLocal8Bit(u.release), info);
    info.architecture = architectureOf(QString::fromLocal8Bit(u.machine));
    return info;
}

// "6.8.0-45-generic" stops at the dash and gives 6, 8 and 0; "5.15" gives build 0. A release that
// starts with no digit gives all zeros.
void LinuxOsVersion::parseRelease(const QString& release, OsVersionInfo& info) {
    // Digits up to the first character that is neither a digit nor a dot.
    qsizetype end = 0;
    while (end < release.size() && (release[end].isDigit() || release[end] == u'.')) ++end;
    const QStringList parts = release.left(end).split(u'.');
    int* fields[] = {&info.major, &info.minor, &info.build};
    for (int i = 0; i < 3; ++i) *fields[i] = i < parts.size() ? parts[i].toInt() : 0;
}

int LinuxOsVersion::architectureOf(const QString& machine) {
    if (machine == QLatin1String("x86_64")) return OsVersionInfo::kArchX64;
    if (machine == QLatin1String("ia64")) return OsVersionInfo::kArchItanium;
    // Matches any four-character i?86 name, such as i386 or i686.
    if (machine.size() == 4 && machine.startsWith(u'i') && machine.endsWith(QLatin1String("86")))
        return OsVersionInfo::kArchX86;
    return OsVersionInfo::kArchUnknown;
}

}  // namespace tiko
