/*
 * Turns a raw OS version record into a display name and a Quick Launch check path, then arms the
 * matching timer of Formbetriebs. describeWindowsVersion picks a base name by platform, with the
 * 9x and NT helpers choosing by minor version, build, product type, suite bits and system metrics.
 * For NT 5.2 it appends an edition from server2003Edition, for NT 6 a bitness, and for any
 * platform the service pack in parentheses. Only the NT 6 branches set a path other than None.
 */
#include "modulebetriebs.h"

#include "formbetriebs.h"
#include "program.h"

namespace tiko {

namespace {

using V = OsVersionInfo;

constexpr int kSuiteEnterprise = 0x2;
constexpr int kSuiteDatacenter = 0x80;
constexpr int kSuitePersonal = 0x200;
constexpr int kSuiteBlade = 0x400;
constexpr int kSuiteStorageServer = 0x2000;
constexpr int kSuiteComputeServer = 0x4000;

bool has(int mask, int bit) { return (mask & bit) != 0; }

WindowsVersion windows9x(const V& v) {
    // Builds are checked in rising order: 950 is the first release, 951 to 1080 SP1, anything
    // above OSR2. A build below 950, or a minor other than 0, 10 or 90, gives an empty name.
    if (v.minor == 0) {
        if (v.build == 950) return {QStringLiteral("Windows 95")};
        if (v.build > 950 && v.build <= 1080) return {QStringLiteral("Windows 95 SP1")};
        if (v.build > 1080) return {QStringLiteral("Windows 95 OSR2")};
    } else if (v.minor == 10) {
        if (v.build == 1998) return {QStringLiteral("Windows 98")};
        if (v.build > 1998 && v.build < 2183) return {QStringLiteral("Windows 98 SP1")};
        if (v.build >= 2183) return {QStringLiteral("Windows 98 SE")};
    } else if (v.minor == 90) {
        return {QStringLiteral("Windows ME")};
    }
    return {};
}

WindowsVersion windowsNT(const V& v) {
    const bool workstation = v.productType == V::kWorkstation;
    switch (v.major) {
    case 3:
        return {QStringLiteral("Windows NT 3.x")};
    case 4:
        return {QStringLiteral("Windows NT 4.x")};
    case 5:
        if (v.minor == 0) {
            if (workstation) return {QStringLiteral("Windows 2000 Professional")};
            // Datacenter is tested before Enterprise, so a mask carrying both bits is named
            // Datacenter.
            if (has(v.suiteMask, kSuiteDatacenter)) return {QStringLiteral("Windows 2000 Datacenter Server")};
            if (has(v.suiteMask, kSuiteEnterprise)) return {QStringLiteral("Windows 2000 Advanced Server")};
            return {QStringLiteral("Windows 2000 Server")};
        }
        if (v.minor == 1) {
            // The metrics are tried in this order and win over the Personal suite bit, so a Media
            // Center system is never called Home Edition.
            if (v.metric(V::MediaCenter)) return {QStringLiteral("Windows XP Media Center Edition")};
            if (v.metric(V::Starter)) return {QStringLiteral("Windows XP Starter Edition")};
            if (v.metric(V::TabletPC)) return {QStringLiteral("Windows XP Tablet PC Edition")};
            if (has(v.suiteMask, kSuitePersonal)) return {QStringLiteral("Windows XP Home Edition")};
            return {QStringLiteral("Windows XP Professional")};
        }
        if (v.minor == 2) {
            if (v.metric(V::ServerR2)) return {QStringLiteral("Windows Server 2003 R2, ")};
            // Equality, not a bit test: a mask with any further bit set falls through to the x64
            // or Server 2003 names.
            if (v.suiteMask == kSuiteStorageServer) return {QStringLiteral("Windows Storage Server 2003")};
            if (v.architecture == V::kArchX64 && workstation)
                return {QStringLiteral("Windows XP Professional x64 Edition")};
            return {QStringLiteral("Windows Server 2003, ")};
        }
        return {};
    case 6:
        if (v.minor == 0)
            return workstation ? WindowsVersion{QStringLiteral("Windows Vista "), QuickLaunchPath::VistaOr8}
                               : WindowsVersion{QStringLiteral("Windows Server 2008 ")};
        if (v.minor == 1)
            return workstation ? WindowsVersion{QStringLiteral("Windows 7 "), QuickLaunchPath::Windows7}
                               : WindowsVersion{QStringLiteral("Windows Server 2008 R2 ")};
        // Windows 8 and later report 6.2 and have no name of their own here.
        return workstation ? WindowsVersion{{}, QuickLaunchPath::VistaOr8} : WindowsVersion{};
    default:
        return {};
    }
}

// The edition of a Server 2003 (or XP x64 on Itanium) system.
QString server2003Edition(const V& v) {
    const int m = v.suiteMask;
    // A server takes the first matching suite bit. A workstation gets a name only on Itanium with
    // the Datacenter or Enterprise bit; otherwise it gets the empty text, which leaves the XP x64
    // name as it was.
    if (v.productType != V::kWorkstation) {
        if (v.architecture == V::kArchX64) {
            if (has(m, kSuiteDatacenter)) return QStringLiteral("Datacenter x64 Edition");
            if (has(m, kSuiteEnterprise)) return QStringLiteral("Enterprise x64 Edition");
            return QStringLiteral("Standard x64 Edition");
        }
        if (has(m, kSuiteComputeServer)) return QStringLiteral("Compute Cluster Edition");
        if (has(m, kSuiteDatacenter)) return QStringLiteral("Datacenter Edition");
        if (has(m, kSuiteEnterprise)) return QStringLiteral("Enterprise Edition");
        if (has(m, kSuiteBlade)) return QStringLiteral("Web Edition");
        return QStringLiteral("Standard Edition");
    }
    if (v.architecture == V::kArchItanium) {
        if (has(m, kSuiteDatacenter)) return QStringLiteral("Datacenter Edition for Itanium-based Systems");
        if (has(m, kSuiteEnterprise)) return QStringLiteral("Enterprise Edition for Itanium-based Systems");
    }
    return {};
}

}  // namespace

WindowsVersion describeWindowsVersion(const OsVersionInfo& v) {
    WindowsVersion result;
    switch (v.platform) {
    case V::kWin32s:
        result.name = QStringLiteral("Windows 3.1");
        break;
    case V::kWindows9x:
        result = windows9x(v);
        break;
    case V::kWindowsNT:
        result = windowsNT(v);
        // For 5.2 the base names ending in ", " are completed here, e.g. "Windows Server 2003, "
        // plus "Enterprise Edition"; the R2 and Storage Server names get the edition appended as
        // well.
        if (v.major == 5 && v.minor == 2) result.name += server2003Edition(v);
        if (v.major == 6) {
            if (v.architecture == V::kArchX64) result.name += QStringLiteral(", 64-bit");
            else if (v.architecture == V::kArchX86) result.name += QStringLiteral(", 32-bit");
        }
        break;
    case V::kWindowsCE:
        result.name = QStringLiteral("Windows CE");
        break;
    default:
        break;
    }
    // At most 128 characters are kept, cut at the first zero character: "Service Pack 2" followed
    // by a zero and more bytes gives " (Service Pack 2)"; an empty pack adds nothing.
    const QString servicePack = v.servicePack.left(128).section(QChar(0), 0, 0);
    if (!servicePack.isEmpty()) result.name += QStringLiteral(" (") + servicePack + u')';
    return result;
}

QString GetWindowsVersionName(Program& program) {
    const std::optional<OsVersionInfo> record = program.services().get<OsVersion>().read();
    if (!record) raise(453);
    const WindowsVersion v = describeWindowsVersion(*record);
    // With path None the timers keep whatever state they had; otherwise exactly one of them is
    // enabled and the other disabled.
    if (v.path != QuickLaunchPath::None) {
        Formbetriebs& check = program.form<Formbetriebs>();
        check.Timer1->setEnabled(v.path == QuickLaunchPath::Windows7);
        check.Timer2->setEnabled(v.path == QuickLaunchPath::VistaOr8);
    }
    return v.name;
}

}  // namespace tiko
