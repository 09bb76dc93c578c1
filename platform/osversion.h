#pragma once
#include <QString>
#include <array>
#include <memory>
#include <optional>

namespace tiko {

// The version record the suite's version checks read: the fields of the
// classic version and extended version records, the processor architecture
// and the four system metrics that tell XP and Server 2003 editions apart.
struct OsVersionInfo {
    // Platform identifiers of the classic record.
    static constexpr int kWin32s = 0;
    static constexpr int kWindows9x = 1;
    static constexpr int kWindowsNT = 2;
    static constexpr int kWindowsCE = 3;
    // A platform the classic record never names: every check takes its
    // "any other system" path.
    static constexpr int kOtherPlatform = 0x4C58;

    // Product types and processor architectures.
    static constexpr int kWorkstation = 1;
    static constexpr int kServer = 3;
    static constexpr int kArchX86 = 0;
    static constexpr int kArchItanium = 6;
    static constexpr int kArchX64 = 9;
    static constexpr int kArchUnknown = 0xFFFF;

    // System metrics, in the order the record keeps them.
    enum Metric { TabletPC = 0, MediaCenter = 1, Starter = 2, ServerR2 = 3 };

    int platform = kOtherPlatform;
    int major = 0;
    int minor = 0;
    int build = 0;
    QString servicePack;  // the record's 128-character text, up to its first zero character
    int suiteMask = 0;
    int productType = kWorkstation;
    int architecture = kArchUnknown;
    std::array<int, 4> metrics{};  // non-zero: the metric is set

    bool metric(Metric m) const { return metrics[m] != 0; }
};

// Reads the running system's version record.
class OsVersion {
public:
    virtual ~OsVersion() = default;
    // The record; nullopt when the system cannot give it.
    virtual std::optional<OsVersionInfo> read() = 0;

    static std::shared_ptr<OsVersion> createDefault();
};

// Linux: the kernel's release and machine from uname(), under a platform that
// names no version of the classic systems, with an empty service-pack text.
class LinuxOsVersion : public OsVersion {
public:
    std::optional<OsVersionInfo> read() override;

    // "6.1.0-13-amd64" -> 6, 1, 0; parts that are missing read as 0.
    static void parseRelease(const QString& release, OsVersionInfo& info);
    // "x86_64" -> 9, "i686" -> 0, "ia64" -> 6, anything else unknown.
    static int architectureOf(const QString& machine);
};

// Gives the record a test fills in, or nothing when `fails` is set.
class FakeOsVersion : public OsVersion {
public:
    std::optional<OsVersionInfo> read() override {
        ++reads;
        if (fails) return std::nullopt;
        return info;
    }
    OsVersionInfo info;
    bool fails = false;
    int reads = 0;
};

}  // namespace tiko
