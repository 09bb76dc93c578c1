/*
 * Pins how an OS version record becomes a display name and a quick-launch path, how the Linux
 * reader parses release strings and machine names, and how the check form and quick-launch window
 * behave. Small builders copy a base record and change one field, so each table row reads as the
 * variation it tests. The form tests run inside a TestProgram whose fake clock, dialogs and
 * launcher record what happened, with a fake OS-version service set before any form loads.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "mainwin/tools/formbetriebs.h"
#include "mainwin/tools/modulebetriebs.h"
#include "platform/osversion.h"
#include "testprogram.h"

using namespace tiko;
using tiko::test::TestProgram;

namespace {

using V = OsVersionInfo;
using P = QuickLaunchPath;

// Every record starts as an x86 workstation with build 0. Each helper below takes a record by
// value and returns a changed copy, so they nest, for example arch(server(nt52), x64).
V record(int platform, int major, int minor, int build = 0) {
    V v;
    v.platform = platform;
    v.major = major;
    v.minor = minor;
    v.build = build;
    v.productType = V::kWorkstation;
    v.architecture = V::kArchX86;
    return v;
}
V server(V v) {
    v.productType = V::kServer;
    return v;
}
V suite(V v, int mask) {
    v.suiteMask = mask;
    return v;
}
V arch(V v, int a) {
    v.architecture = a;
    return v;
}
V metric(V v, V::Metric m) {
    // This sets one metric to 1; rows nest two calls to test which one wins.
    v.metrics[m] = 1;
    return v;
}
V servicePack(V v, const QString& text) {
    v.servicePack = text;
    return v;
}

// In each row, the label marks failures, name is the exact expected text, and path defaults to
// None. In this table only the 6.0 to 6.3 workstation rows name a path.
struct NameCase {
    const char* label;
    V v;
    QString name;
    P path = P::None;
};

// These are shared bases for the 2000, XP and Server 2003 rows, and nt52s is the server form of
// 5.2.
const V nt50 = record(V::kWindowsNT, 5, 0);
const V nt51 = record(V::kWindowsNT, 5, 1);
const V nt52 = record(V::kWindowsNT, 5, 2);
const V nt52s = server(nt52);

// Names are compared whole, spaces and commas included. A service-pack text is appended in
// parentheses and cut at its first NUL, so "R3", NUL, "x" gives "Windows CE (R3)". The 0x2000
// suite bit alone gives the storage name, but together with 0x2 the Enterprise name wins.
std::vector<NameCase> nameCases() {
    // Build thresholds are tested from both sides. For 95, build 949 gives no name, 950 the plain
    // name, 951 to 1080 SP1, and 1081 OSR2; for 98, 1998 is plain, 2182 is SP1 and 2183 is SE.
    // Media Center takes precedence over Starter, and Starter over Tablet PC. NT 10.0, NT 5.3,
    // platform 7 and the default record give no name.
    return {
        {"Win32s", record(V::kWin32s, 3, 10), "Windows 3.1"},
        {"95 below its build", record(V::kWindows9x, 4, 0, 949), ""},
        {"95", record(V::kWindows9x, 4, 0, 950), "Windows 95"},
        {"95 SP1 low", record(V::kWindows9x, 4, 0, 951), "Windows 95 SP1"},
        {"95 SP1 high", record(V::kWindows9x, 4, 0, 1080), "Windows 95 SP1"},
        {"95 OSR2", record(V::kWindows9x, 4, 0, 1081), "Windows 95 OSR2"},
        {"98", record(V::kWindows9x, 4, 10, 1998), "Windows 98"},
        {"98 SP1", record(V::kWindows9x, 4, 10, 2182), "Windows 98 SP1"},
        {"98 SE", record(V::kWindows9x, 4, 10, 2183), "Windows 98 SE"},
        {"98 below its build", record(V::kWindows9x, 4, 10, 1997), ""},
        {"ME", record(V::kWindows9x, 4, 90, 3000), "Windows ME"},
        {"9x other minor", record(V::kWindows9x, 4, 20, 3000), ""},
        {"NT 3", record(V::kWindowsNT, 3, 51), "Windows NT 3.x"},
        {"NT 4", record(V::kWindowsNT, 4, 0), "Windows NT 4.x"},
        {"2000 Professional", nt50, "Windows 2000 Professional"},
        {"2000 Datacenter", suite(server(nt50), 0x80 | 0x2), "Windows 2000 Datacenter Server"},
        {"2000 Advanced", suite(server(nt50), 0x2), "Windows 2000 Advanced Server"},
        {"2000 Server", server(nt50), "Windows 2000 Server"},
        {"XP Media Center before Starter", metric(metric(nt51, V::Starter), V::MediaCenter),
         "Windows XP Media Center Edition"},
        {"XP Starter before Tablet", metric(metric(nt51, V::TabletPC), V::Starter), "Windows XP Starter Edition"},
        {"XP Tablet PC", suite(metric(nt51, V::TabletPC), 0x200), "Windows XP Tablet PC Edition"},
        {"XP Home", suite(nt51, 0x200), "Windows XP Home Edition"},
        {"XP Professional", nt51, "Windows XP Professional"},
        {"XP Professional SP3", servicePack(nt51, "Service Pack 3"), "Windows XP Professional (Service Pack 3)"},
        {"Server 2003 R2", metric(nt52s, V::ServerR2), "Windows Server 2003 R2, Standard Edition"},
        {"Storage Server 2003", suite(nt52s, 0x2000), "Windows Storage Server 2003Standard Edition"},
        {"Storage bit among others", suite(nt52s, 0x2000 | 0x2), "Windows Server 2003, Enterprise Edition"},
        {"XP x64", arch(nt52, V::kArchX64), "Windows XP Professional x64 Edition"},
        {"Server 2003 x64 Datacenter", arch(suite(nt52s, 0x80 | 0x2), V::kArchX64),
         "Windows Server 2003, Datacenter x64 Edition"},
        {"Server 2003 x64 Enterprise", arch(suite(nt52s, 0x2), V::kArchX64),
         "Windows Server 2003, Enterprise x64 Edition"},
        {"Server 2003 x64 Standard", arch(nt52s, V::kArchX64), "Windows Server 2003, Standard x64 Edition"},
        {"Server 2003 Compute Cluster", suite(nt52s, 0x4000 | 0x80), "Windows Server 2003, Compute Cluster Edition"},
        {"Server 2003 Datacenter", suite(nt52s, 0x80 | 0x2), "Windows Server 2003, Datacenter Edition"},
        {"Server 2003 Enterprise", suite(nt52s, 0x2 | 0x400), "Windows Server 2003, Enterprise Edition"},
        {"Server 2003 Web", suite(nt52s, 0x400), "Windows Server 2003, Web Edition"},
        {"Server 2003 Standard", nt52s, "Windows Server 2003, Standard Edition"},
        {"Itanium workstation Datacenter", arch(suite(nt52, 0x80), V::kArchItanium),
         "Windows Server 2003, Datacenter Edition for Itanium-based Systems"},
        {"Itanium workstation Enterprise", arch(suite(nt52, 0x2), V::kArchItanium),
         "Windows Server 2003, Enterprise Edition for Itanium-based Systems"},
        {"Itanium workstation plain", arch(nt52, V::kArchItanium), "Windows Server 2003, "},
        {"Vista 32-bit", record(V::kWindowsNT, 6, 0), "Windows Vista , 32-bit", P::VistaOr8},
        {"Vista SP2 64-bit", servicePack(arch(record(V::kWindowsNT, 6, 0), V::kArchX64), "Service Pack 2"),
         "Windows Vista , 64-bit (Service Pack 2)", P::VistaOr8},
        {"Server 2008", server(record(V::kWindowsNT, 6, 0)), "Windows Server 2008 , 32-bit"},
        {"Windows 7 SP1 x64", servicePack(arch(record(V::kWindowsNT, 6, 1), V::kArchX64), "Service Pack 1"),
         "Windows 7 , 64-bit (Service Pack 1)", P::Windows7},
        {"Windows 7 Itanium", arch(record(V::kWindowsNT, 6, 1), V::kArchItanium), "Windows 7 ", P::Windows7},
        {"Server 2008 R2", arch(server(record(V::kWindowsNT, 6, 1)), V::kArchX64), "Windows Server 2008 R2 , 64-bit"},
        {"6.2 workstation", arch(record(V::kWindowsNT, 6, 2), V::kArchX64), ", 64-bit", P::VistaOr8},
        {"6.3 workstation", record(V::kWindowsNT, 6, 3), ", 32-bit", P::VistaOr8},
        {"6.2 server", server(record(V::kWindowsNT, 6, 2)), ", 32-bit"},
        {"NT major 10", record(V::kWindowsNT, 10, 0), ""},
        {"NT 5.3", record(V::kWindowsNT, 5, 3), ""},
        {"CE", record(V::kWindowsCE, 5, 0), "Windows CE"},
        {"CE with its text cut at a zero", servicePack(record(V::kWindowsCE, 5, 0), QStringLiteral("R3") + QChar(0) + "x"),
         "Windows CE (R3)"},
        {"unknown platform", record(7, 6, 1), ""},
        {"unknown platform with a text", servicePack(record(7, 6, 1), "Rev 2"), " (Rev 2)"},
        {"the Linux record", V{}, ""},
    };
}

}  // namespace

// SCOPED_TRACE tags each failure with its row label, so one run reports every mismatching row.
TEST(WindowsVersionName, EveryRowOfTheTable) {
    for (const NameCase& c : nameCases()) {
        SCOPED_TRACE(c.label);
        const WindowsVersion v = describeWindowsVersion(c.v);
        EXPECT_EQ(v.name, c.name);
        EXPECT_EQ(v.path, c.path);
    }
}

// This reads the running machine, so it asserts only what it expects of the host: another
// platform, no service-pack text, a major of at least 2, and a record that names nothing and picks
// no path.
TEST(LinuxOsVersion, TheRunningSystemNamesNoWindows) {
    LinuxOsVersion os;
    const auto v = os.read();
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->platform, OsVersionInfo::kOtherPlatform);
    EXPECT_TRUE(v->servicePack.isEmpty());
    EXPECT_GE(v->major, 2);
    const WindowsVersion named = describeWindowsVersion(*v);
    EXPECT_EQ(named.name, QString());
    EXPECT_EQ(named.path, QuickLaunchPath::None);
}

TEST(LinuxOsVersion, ReleaseAndMachine) {
    struct Case {
        const char* release;
        int major, minor, build;
    };
    // Up to three leading dotted numbers fill major, minor and build. "6.1.0-13-amd64" gives 6, 1,
    // 0, the WSL string gives 5, 15, 153, and "6.8" leaves build 0. An empty or non-numeric
    // release leaves all three at 0.
    for (const Case& c : {Case{"6.1.0-13-amd64", 6, 1, 0}, Case{"5.15.153.1-microsoft-standard-WSL2", 5, 15, 153},
                          Case{"6.8", 6, 8, 0}, Case{"", 0, 0, 0}, Case{"rc", 0, 0, 0}}) {
        SCOPED_TRACE(c.release);
        OsVersionInfo v;
        LinuxOsVersion::parseRelease(QString::fromLatin1(c.release), v);
        EXPECT_EQ(v.major, c.major);
        EXPECT_EQ(v.minor, c.minor);
        EXPECT_EQ(v.build, c.build);
    }
    // x86_64 maps to x64, i386 and i686 map to x86, ia64 maps to Itanium, and aarch64 is unknown.
    EXPECT_EQ(LinuxOsVersion::architectureOf("x86_64"), OsVersionInfo::kArchX64);
    EXPECT_EQ(LinuxOsVersion::architectureOf("i686"), OsVersionInfo::kArchX86);
    EXPECT_EQ(LinuxOsVersion::architectureOf("i386"), OsVersionInfo::kArchX86);
    EXPECT_EQ(LinuxOsVersion::architectureOf("ia64"), OsVersionInfo::kArchItanium);
    EXPECT_EQ(LinuxOsVersion::architectureOf("aarch64"), OsVersionInfo::kArchUnknown);
}

namespace {

// A fresh test program whose fake OS-version service is installed in the constructor, so every
// form loaded through the rig reads that fake; operator-> reaches the program itself.
struct CheckRig {
    CheckRig() { t->services().set<OsVersion>(os); }
    Program* operator->() { return t.program.get(); }
    TestProgram t{QStringLiteral("quorvel.exe"), QStringLiteral("quorvel"), Version{11, 0, 70}};
    std::shared_ptr<FakeOsVersion> os = std::make_shared<FakeOsVersion>();
};

// A window that keeps the program alive as the calling window does.
class Caller : public Form {
public:
    explicit Caller(Program& p) : Form(p, QStringLiteral("Caller")) {}
};

const QString kVistaOr8 =
    QStringLiteral(" Sie haben Windows 8 oder Vista! Dieses Programm lässt sich unter Windows 7 ausführen");

}  // namespace

// For each system, the form loads hidden after a one-second wait on the fake clock and shows the
// version name in Text1. Timer1 is enabled only for the Windows 7 workstation row, Timer2 for
// Vista and 8, and neither for the rest; both run at 500 ms.
TEST(QuickLaunchCheck, TheWayEachSystemGoes) {
    struct Case {
        const char* label;
        V v;
        QString text;
        bool timer1;
        bool timer2;
    };
    const Case cases[] = {
        {"Windows 7", servicePack(arch(record(V::kWindowsNT, 6, 1), V::kArchX64), "Service Pack 1"),
         "Windows 7 , 64-bit (Service Pack 1)", true, false},
        {"Vista", record(V::kWindowsNT, 6, 0), "Windows Vista , 32-bit", false, true},
        {"Windows 8", arch(record(V::kWindowsNT, 6, 2), V::kArchX64), ", 64-bit", false, true},
        {"Server 2008 R2", server(record(V::kWindowsNT, 6, 1)), "Windows Server 2008 R2 , 32-bit", false, false},
        {"XP", nt51, "Windows XP Professional", false, false},
        {"Linux", V{}, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh rig per row makes the read count and dialog list start empty each time.
        CheckRig r;
        r->form<Caller>();
        // The info is set before the form loads, because the load is what reads it.
        r.os->info = c.v;
        const QDateTime before = r.t.clock->now();
        Formbetriebs& f = r->form<Formbetriebs>();
        EXPECT_EQ(before.msecsTo(r.t.clock->now()), 1000) << "the load waits a second";
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.Text1->text(), c.text);
        EXPECT_EQ(f.Timer1->enabled(), c.timer1);
        EXPECT_EQ(f.Timer2->enabled(), c.timer2);
        EXPECT_EQ(f.Timer1->interval(), 500);
        EXPECT_EQ(f.Timer2->interval(), 500);

        // Loading it again while it is loaded does not check again.
        r->form<Formbetriebs>();
        // The read count stays at 1 across both form<>() calls.
        EXPECT_EQ(r.os->reads, 1);

        if (c.timer1) {
            // fire() runs the tick handler directly. Timer1 unloads the check form and shows the
            // quick-launch window without any message box.
            f.Timer1->fire();
            EXPECT_FALSE(r->isLoaded<Formbetriebs>());
            qorquickseven* q = r->loadedForm<qorquickseven>();
            ASSERT_NE(q, nullptr);
            EXPECT_TRUE(q->isVisible());
            EXPECT_TRUE(r.t.dialogs->boxes.isEmpty());
        } else if (c.timer2) {
            // Timer2 unloads the check form, opens no quick-launch window, and shows exactly one
            // OK information box.
            f.Timer2->fire();
            EXPECT_FALSE(r->isLoaded<Formbetriebs>());
            EXPECT_FALSE(r->isLoaded<qorquickseven>());
            ASSERT_EQ(r.t.dialogs->texts(), QStringList{kVistaOr8});
            EXPECT_EQ(r.t.dialogs->boxes[0].icon, MsgIcon::Information);
            EXPECT_EQ(r.t.dialogs->boxes[0].buttons, MsgButtons::OK);
        } else {
            EXPECT_TRUE(r->isLoaded<Formbetriebs>()) << "it stays loaded and hidden";
            EXPECT_FALSE(f.isVisible());
            EXPECT_TRUE(r.t.dialogs->boxes.isEmpty());
        }
        EXPECT_FALSE(r->ended());
    }
}

// When the service fails, the info set just before must go unused. Text1 reads ERROR!, the form
// unloads at once and neither timer ticks, yet no box appears and the program keeps running.
TEST(QuickLaunchCheck, ASystemWithoutVersionRecordGivesError) {
    CheckRig r;
    r->form<Caller>();
    r.os->fails = true;
    r.os->info = record(V::kWindowsNT, 6, 1);
    Formbetriebs& f = r->form<Formbetriebs>();
    QPointer<Formbetriebs> alive(&f);
    EXPECT_EQ(f.Text1->text(), QStringLiteral("ERROR!"));
    EXPECT_FALSE(r->isLoaded<Formbetriebs>());
    EXPECT_FALSE(f.Timer1->ticking());
    EXPECT_FALSE(f.Timer2->ticking());
    EXPECT_TRUE(r.t.dialogs->boxes.isEmpty());
    EXPECT_FALSE(r->ended());
}

// Checks the window's fixed design (caption, an 836 by 453 client area, a tool window kept off the
// taskbar, label texts). It also checks that Command1, after one second on the fake clock, starts
// qorquicks minimized and unloads the window.
TEST(QuickLaunchWindow, DesignAndActivation) {
    CheckRig r;
    r->form<Caller>();
    qorquickseven& q = r->form<qorquickseven>();
    q.show();
    EXPECT_EQ(q.caption(),
              QStringLiteral("Windows 7 Schnellstartleiste (Quick Launch) aktivieren   Nur für Windows 7 32-bit/64-bit"));
    EXPECT_EQ(q.client()->size(), QSize(836, 453));
    EXPECT_EQ(q.windowType(), Qt::Tool) << "not in the taskbar";
    EXPECT_EQ(q.Label2->text(), QStringLiteral("Wichtig:"));
    EXPECT_EQ(q.Label5->text(),
              QStringLiteral("Deaktivierung der Schnellstartleiste (Quick Launch):  Per Rechtsklick auf eine freie "
                             "Stelle in der Schnellstartleiste öffnet sich ein Menu.  Zeigen sie dann auf  \" "
                             "Symbolleisten \". Deaktivieren sie den Haken bei  \" Quick Launch \". "));
    EXPECT_FALSE(q.Timer1->ticking());

    const QDateTime before = r.t.clock->now();
    q.Command1->click();
    EXPECT_EQ(before.msecsTo(r.t.clock->now()), 1000);
    // The fake launcher records names and window styles instead of starting anything.
    EXPECT_EQ(r.t.launcher->names(), QStringList{"qorquicks"});
    EXPECT_EQ(r.t.launcher->starts[0].style, WindowStyle::Minimized);
    EXPECT_FALSE(r->isLoaded<qorquickseven>());
    EXPECT_FALSE(r->ended());
}

// A program the fake launcher reports as missing brings up a runtime-error box with code 53 and
// ends the program, even with Caller loaded.
TEST(QuickLaunchWindow, MissingActivationProgramEndsWithTheErrorBox) {
    CheckRig r;
    r->form<Caller>();
    r.t.launcher->missing << QStringLiteral("qorquicks");
    qorquickseven& q = r->form<qorquickseven>();
    q.show();
    q.Command1->click();
    EXPECT_EQ(r.t.dialogs->texts(), QStringList{QStringLiteral("Laufzeitfehler '53':\n\nDatei nicht gefunden")});
    EXPECT_TRUE(r->ended());
}

TEST(QuickLaunchWindow, BeendenUnloads) {
    CheckRig r;
    r->form<Caller>();
    qorquickseven& q = r->form<qorquickseven>();
    // xpButton1 unloads the window without launching anything, even though the window was never
    // shown.
    q.xpButton1->click();
    EXPECT_FALSE(r->isLoaded<qorquickseven>());
    EXPECT_TRUE(r.t.launcher->starts.isEmpty());
}
