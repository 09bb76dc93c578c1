// The UDisks2 backend against a mock UDisks2 on a private system bus.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>

#include "e2e.h"
#include "platform/removable.h"
#include "udisksmock.h"

using namespace tiko;
using namespace tiko::test;

namespace {

// Nothing in this process may reach the machine's own buses.
struct NoRealBus {
    // Being a namespace-scope object, noRealBus is built while this file's static objects are set
    // up, so leaveNoBusInProcess runs ahead of every test body and before any test opens a
    // connection.
    NoRealBus() { leaveNoBusInProcess(); }
} const noRealBus;

// Both are object path prefixes: a test appends a short name, so kDrives + "Stick" is the drive's
// full object path, and driveId.section('/', -1) turns that back into "Stick" when the snapshot is
// checked.
const QString kDrives = UDisksMock::kDrives;
const QString kBlocks = UDisksMock::kBlocks;

// Each test gets a fresh private bus and a fresh mock UDisks2. Every UDisks2Storage built in the
// fixture's tests is handed the mock's connection, and the short wrappers just forward to the
// mock.
class UDisks2Test : public ::testing::Test {
protected:
    void SetUp() override {
        // ASSERT in SetUp stops the test before its body runs, so no test ever talks to a bus or
        // mock that failed to start.
        ASSERT_TRUE(bus.ok());
        ASSERT_TRUE(udisks.ok());
        // conn starts as a connection made from an empty name and must be replaced here before any
        // storage is built on it.
        conn = udisks.connection();
    }
    void addMachine() { udisks.addMachine(); }
    void addObject(const QString& path, const QString& iface, const QVariantMap& props) {
        udisks.addObject(path, iface, props);
    }
    void addInterface(const QString& path, const QString& iface, const QVariantMap& props) {
        udisks.addInterface(path, iface, props);
    }
    void addMethod(const QString& path, const QString& iface, const QString& method, const QString& code) {
        udisks.addMethod(path, iface, method, code);
    }
    // mock sends a raw call to the mock's control object; one test uses it to replace
    // GetManagedObjects itself.
    bool mock(const QString& path, const QString& method, const QVariantList& args) {
        return udisks.mock(path, method, args);
    }
    // The mock's log of calls in the order received, each written as the expected lists show:
    // method, object path and a trailing word. Tests compare it whole, so order and count both
    // matter.
    QStringList called() const { return udisks.called(); }

    // Members are built in declaration order, so bus exists before udisks is given it, and udisks
    // is destroyed before the bus.
    MockBus bus{false};
    UDisksMock udisks{bus};
    QDBusConnection conn{QString()};
};

// The expected list shows the rules: a mounted filesystem is named by its mount point, an
// unmounted one by its device, and an empty media drive appears although it has no filesystem. The
// property-less block falls back to its own object name and, having no drive, ends up after "@".
TEST_F(UDisks2Test, SnapshotListsFilesystemsAndEmptyMediaDrivesInDeviceOrder) {
    addMachine();
    // A block whose reply lacks most properties is taken as it comes.
    addObject(kBlocks + QStringLiteral("odd"), QStringLiteral("org.freedesktop.UDisks2.Block"), {});
    addInterface(kBlocks + QStringLiteral("odd"), QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
                 {{QStringLiteral("Size"), qulonglong(0)}});
    // A single listing call; s.ok is false only when that listing fails, which the timeout and
    // absent-service tests rely on.
    UDisks2Storage storage(conn);
    const StorageSnapshot s = storage.snapshot();
    ASSERT_TRUE(s.ok);
    QStringList seen;
    for (const StorageVolume& v : s.volumes) seen << v.name() + u'@' + v.driveId.section(u'/', -1);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("/@Disk"), QStringLiteral("/media/tester/MEIN STICK Ä@Stick"),
                                 QStringLiteral("/dev/sdb2@Stick"), QStringLiteral("/dev/sr0@Brenner"),
                                 QStringLiteral("/dev/sr1@UsbCd"), QStringLiteral("odd@")}));
    // drive() looks a drive up by its full object path and can return null, so the pointer is
    // checked before it is dereferenced.
    ASSERT_NE(s.drive(kDrives + QStringLiteral("UsbCd")), nullptr);
    EXPECT_EQ(s.drive(kDrives + QStringLiteral("UsbCd"))->connectionBus, QStringLiteral("usb"));
    EXPECT_TRUE(s.drive(kDrives + QStringLiteral("UsbCd"))->mediaDrive);
    EXPECT_FALSE(s.drive(kDrives + QStringLiteral("Stick"))->mediaDrive);
}

// Only sdb1 is mounted in the machine addMachine builds, so sdb2 gets no Unmount, and PowerOff
// comes only after the unmount has succeeded.
TEST_F(UDisks2Test, ReleaseUnmountsEveryMountedFilesystemThenPowersTheDriveOff) {
    addMachine();
    UDisks2Storage storage(conn);
    const ReleaseResult r = storage.releaseDrive(kDrives + QStringLiteral("Stick"));
    EXPECT_TRUE(r.ok()) << r.detail.toStdString();
    EXPECT_EQ(called(), (QStringList{QStringLiteral("Unmount ") + kBlocks + QStringLiteral("sdb1 True"),
                                     QStringLiteral("PowerOff ") + kDrives + QStringLiteral("Stick True")}));
}

// Both drives are CD drives. UsbCd ends with step PoweredOff and Brenner ends with step Ejected,
// and the log holds exactly one call for each, so neither is tried both ways.
TEST_F(UDisks2Test, ACdDriveThatCanBeSwitchedOffIsSwitchedOffOtherwiseItsMediumIsEjected) {
    addMachine();
    UDisks2Storage storage(conn);
    const ReleaseResult usb = storage.releaseDrive(kDrives + QStringLiteral("UsbCd"));
    EXPECT_TRUE(usb.ok());
    EXPECT_EQ(usb.step, ReleaseResult::PoweredOff);
    const ReleaseResult internal = storage.releaseDrive(kDrives + QStringLiteral("Brenner"));
    EXPECT_TRUE(internal.ok());
    EXPECT_EQ(internal.step, ReleaseResult::Ejected);
    EXPECT_EQ(called(), (QStringList{QStringLiteral("PowerOff ") + kDrives + QStringLiteral("UsbCd True"),
                                     QStringLiteral("Eject ") + kDrives + QStringLiteral("Brenner True")}));
}

// The replaced Unmount raises DeviceBusy and writes nothing to the log, so an empty log proves no
// PowerOff followed the refusal.
TEST_F(UDisks2Test, ABusyFilesystemRefusesAndTheDriveStaysOn) {
    addMachine();
    addMethod(kBlocks + QStringLiteral("sdb1"), QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
              QStringLiteral("Unmount"),
              QStringLiteral("raise dbus.exceptions.DBusException('target is busy', "
                             "name='org.freedesktop.UDisks2.Error.DeviceBusy')"));
    UDisks2Storage storage(conn);
    const ReleaseResult r = storage.releaseDrive(kDrives + QStringLiteral("Stick"));
    EXPECT_EQ(r.kind, ReleaseResult::Busy);
    // blocker names the mount point of the refusing filesystem, not its device.
    EXPECT_EQ(r.blocker, QStringLiteral("/media/tester/MEIN STICK Ä"));
    EXPECT_TRUE(called().isEmpty()) << called().join(u'|').toStdString();
}

// The mount points of a drive's volumes, by device.
QStringList mounted(UDisks2Storage& storage, const QString& drive) {
    // Each entry reads "device=points", with nothing after "=" when unmounted. A fresh snapshot is
    // taken on every call, so it shows the state after a release.
    QStringList out;
    for (const StorageVolume& v : storage.snapshot().volumes)
        if (v.driveId == kDrives + drive) out << v.device + u'=' + v.mountPoints.join(u',');
    return out;
}

// Trace: sdc1 unmounts, sdc2 refuses as busy, and the release then mounts sdc1 again. The log
// therefore holds Unmount sdc1 and Mount sdc1, and both filesystems end where they started.
TEST_F(UDisks2Test, ABusySecondFilesystemLeavesTheFirstMountedAgain) {
    const QStringList first{QStringLiteral("/media/tester/FOTOS")};
    const QStringList second{QStringLiteral("/media/tester/DATEN")};
    udisks.addDrive(QStringLiteral("Zwei"), QStringLiteral("usb"), false, true);
    udisks.addBlock(QStringLiteral("sdc"), QStringLiteral("Zwei"), false, nullptr);
    udisks.addBlock(QStringLiteral("sdc1"), QStringLiteral("Zwei"), true, &first);
    udisks.addBlock(QStringLiteral("sdc2"), QStringLiteral("Zwei"), true, &second);
    addMethod(kBlocks + QStringLiteral("sdc2"), QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
              QStringLiteral("Unmount"),
              QStringLiteral("raise dbus.exceptions.DBusException('target is busy', "
                             "name='org.freedesktop.UDisks2.Error.DeviceBusy')"));
    UDisks2Storage storage(conn);
    const ReleaseResult r = storage.releaseDrive(kDrives + QStringLiteral("Zwei"));
    EXPECT_EQ(r.kind, ReleaseResult::Busy);
    EXPECT_EQ(r.blocker, QStringLiteral("/media/tester/DATEN"));
    EXPECT_EQ(called(), (QStringList{QStringLiteral("Unmount ") + kBlocks + QStringLiteral("sdc1 True"),
                                     QStringLiteral("Mount ") + kBlocks + QStringLiteral("sdc1 True")}));
    EXPECT_EQ(mounted(storage, QStringLiteral("Zwei")),
              (QStringList{QStringLiteral("/dev/sdc1=/media/tester/FOTOS"), QStringLiteral("/dev/sdc2=/media/tester/DATEN")}));
}

// PowerOff is refused after sdb1 was unmounted, so the blocker is the whole device /dev/sdb rather
// than a mount point. The undo then mounts sdb1 again.
TEST_F(UDisks2Test, ARefusedPowerOffNamesTheDeviceAndMountsAgain) {
    addMachine();
    addMethod(kDrives + QStringLiteral("Stick"), QStringLiteral("org.freedesktop.UDisks2.Drive"),
              QStringLiteral("PowerOff"),
              QStringLiteral("raise dbus.exceptions.DBusException('no', "
                             "name='org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain')"));
    UDisks2Storage storage(conn);
    const ReleaseResult r = storage.releaseDrive(kDrives + QStringLiteral("Stick"));
    EXPECT_EQ(r.kind, ReleaseResult::NotAuthorized);
    EXPECT_EQ(r.blocker, QStringLiteral("/dev/sdb"));
    EXPECT_EQ(called(), (QStringList{QStringLiteral("Unmount ") + kBlocks + QStringLiteral("sdb1 True"),
                                     QStringLiteral("Mount ") + kBlocks + QStringLiteral("sdb1 True")}));
    // The filesystem that was not mounted before stays unmounted.
    EXPECT_EQ(mounted(storage, QStringLiteral("Stick")),
              (QStringList{QStringLiteral("/dev/sdb1=/media/tester/MEIN STICK Ä"), QStringLiteral("/dev/sdb2=")}));
}

struct PlainCase {
    // A label for the case; it is not used in the test body.
    const char* what;
    bool mountedBefore;
    ReleaseResult::Step step;
    QStringList called;  // after the drive's folder
};

// Reuses UDisks2Test's SetUp, so each parameter gets its own bus and mock.
class PlainDrive : public UDisks2Test, public ::testing::WithParamInterface<PlainCase> {};

// A card reader that can neither be switched off nor eject: the release says
// whether it did anything at all.
TEST_P(PlainDrive, SaysWhatWasDone) {
    // The drive built here gives the release no PowerOff or Eject in either case: the log holds at
    // most an Unmount.
    const PlainCase& c = GetParam();
    const QStringList points{QStringLiteral("/media/tester/KARTE")};
    const QStringList none;
    udisks.addDrive(QStringLiteral("Leser"), QStringLiteral("usb"), false, false);
    udisks.addBlock(QStringLiteral("sdd"), QStringLiteral("Leser"), false, nullptr);
    // mountedBefore picks between the one-point list and the empty list, so sdd1 starts mounted or
    // not.
    udisks.addBlock(QStringLiteral("sdd1"), QStringLiteral("Leser"), true, c.mountedBefore ? &points : &none);
    UDisks2Storage storage(conn);
    const ReleaseResult r = storage.releaseDrive(kDrives + QStringLiteral("Leser"));
    EXPECT_TRUE(r.ok()) << r.detail.toStdString();
    EXPECT_EQ(r.step, c.step);
    QStringList expected;
    // Fills %1 with kBlocks, e.g. "Unmount %1sdd1 True" becomes the full sdd1 path.
    for (const QString& call : c.called) expected << call.arg(kBlocks);
    EXPECT_EQ(called(), expected);
    // In both cases sdd1 ends unmounted: a successful release mounts nothing again.
    EXPECT_EQ(mounted(storage, QStringLiteral("Leser")), QStringList{QStringLiteral("/dev/sdd1=")});
}

// Two cases: nothing mounted gives step Nothing with an empty log, and mounted gives step
// Unmounted with a single Unmount.
INSTANTIATE_TEST_SUITE_P(
    Release, PlainDrive,
    ::testing::Values(PlainCase{"nothing mounted: nothing done", false, ReleaseResult::Nothing, {}},
                      PlainCase{"mounted: unmounted only", true, ReleaseResult::Unmounted,
                                {QStringLiteral("Unmount %1sdd1 True")}}));

// "Weg" was never added, so the lookup fails before any method call: kind Gone and an empty log.
TEST_F(UDisks2Test, ADriveGoneSinceTheListingIsReportedGone) {
    addMachine();
    UDisks2Storage storage(conn);
    EXPECT_EQ(storage.releaseDrive(kDrives + QStringLiteral("Weg")).kind, ReleaseResult::Gone);
    EXPECT_TRUE(called().isEmpty());
}

// GetManagedObjects now sleeps 5 s before it answers. With listMs at 500, the 3000 ms bound allows
// for start-up slack but still fails if the listing waited for the sleep to end.
TEST_F(UDisks2Test, AServiceThatDoesNotAnswerIsGivenUpOnInTime) {
    addMachine();
    mock(UDisksMock::kRoot, QStringLiteral("AddMethod"),
         {QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects"), QString(),
          QStringLiteral("a{oa{sa{sv}}}"), QStringLiteral("import time; time.sleep(5); ret = {}")});
    UDisks2Limits limits;
    limits.listMs = 500;
    UDisks2Storage storage(conn, limits);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(storage.snapshot().ok);
    EXPECT_LT(t.elapsed(), 3000);
}

// Slow is not no: a step is waited for as long as UDisks2 works on it.
TEST_F(UDisks2Test, ASlowUnmountIsWaitedForAndThePowerOffFollows) {
    udisks.addStick(QStringLiteral("Zwei"), QStringLiteral("sdc"),
                    {QStringLiteral("/media/tester/FOTOS"), QStringLiteral("/media/tester/DATEN")});
    udisks.slowUnmount(QStringLiteral("sdc2"), 1.5);
    UDisks2Limits limits;
    limits.pollMs = 100;
    UDisks2Storage storage(conn, limits);
    QStringList heard;
    qint64 longestWait = 0;
    // Repeated reports of the same step are kept once, so heard reads "0 FOTOS", "0 DATEN", "2
    // /dev/sdc": call 0 while unmounting, call 2 for the drive's power-off. waitedMs is tracked
    // only for DATEN, the slow one.
    const ReleaseResult r = storage.releaseDrive(kDrives + QStringLiteral("Zwei"), [&](const ReleaseProgress& p) {
        const QString step = QString::number(p.call) + u' ' + p.name;
        if (heard.isEmpty() || heard.last() != step) heard << step;
        if (p.name == QLatin1String("/media/tester/DATEN")) longestWait = std::max(longestWait, p.waitedMs);
    });
    EXPECT_TRUE(r.ok()) << r.kind << ' ' << r.detail.toStdString();
    EXPECT_EQ(r.step, ReleaseResult::PoweredOff);
    EXPECT_EQ(called(), (QStringList{QStringLiteral("Unmount ") + kBlocks + QStringLiteral("sdc1 True"),
                                     QStringLiteral("Unmount ") + kBlocks + QStringLiteral("sdc2 True"),
                                     QStringLiteral("PowerOff ") + kDrives + QStringLiteral("Zwei True")}));
    EXPECT_EQ(heard, (QStringList{QStringLiteral("0 /media/tester/FOTOS"), QStringLiteral("0 /media/tester/DATEN"),
                                  QStringLiteral("2 /dev/sdc")}));
    EXPECT_GE(longestWait, 1000) << "the slow step is reported while it runs";
}

// A step never answered ends the release as not finished: nothing is undone
// (UDisks2 may still be at it), and the result says what was done.
TEST_F(UDisks2Test, AStepNeverAnsweredIsNotFinishedAndSaysWhatWasDone) {
    udisks.addStick(QStringLiteral("Zwei"), QStringLiteral("sdc"),
                    {QStringLiteral("/media/tester/FOTOS"), QStringLiteral("/media/tester/DATEN")});
    udisks.slowUnmount(QStringLiteral("sdc2"), 4);
    UDisks2Limits limits;
    limits.answerMs = 800;
    UDisks2Storage storage(conn, limits);
    QElapsedTimer t;
    t.start();
    const ReleaseResult r = storage.releaseDrive(kDrives + QStringLiteral("Zwei"));
    EXPECT_LT(t.elapsed(), 3500);
    EXPECT_EQ(r.kind, ReleaseResult::NotFinished);
    EXPECT_EQ(r.call, ReleaseResult::Unmount);
    EXPECT_EQ(r.blocker, QStringLiteral("/media/tester/DATEN"));
    // unmounted lists FOTOS, which stays unmounted. notMountedAgain is empty because no mount was
    // tried, and the log has no Mount.
    EXPECT_EQ(r.unmounted, QStringList{QStringLiteral("/media/tester/FOTOS")});
    EXPECT_TRUE(r.notMountedAgain.isEmpty());
    // The late answer changes nothing: no mount, no power-off.
    EXPECT_EQ(called(), (QStringList{QStringLiteral("Unmount ") + kBlocks + QStringLiteral("sdc1 True"),
                                     QStringLiteral("Unmount ") + kBlocks + QStringLiteral("sdc2 True")}));
}

// UDisks2 ends while it works on a step: no answer will come, and that is no refusal.
TEST_F(UDisks2Test, AServiceThatEndsDuringAStepLeavesItNotFinished) {
    // The replaced Unmount ends the mock's process at once, so the call gets no reply.
    addMachine();
    addMethod(kBlocks + QStringLiteral("sdb1"), QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
              QStringLiteral("Unmount"), QStringLiteral("import os\nos._exit(0)"));
    UDisks2Storage storage(conn);
    QElapsedTimer t;
    t.start();
    const ReleaseResult r = storage.releaseDrive(kDrives + QStringLiteral("Stick"));
    // Ending as NotFinished rather than as a refusal, within 5000 ms, shows the lost service is
    // told apart from an error reply.
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(r.kind, ReleaseResult::NotFinished);
    EXPECT_EQ(r.blocker, QStringLiteral("/media/tester/MEIN STICK Ä"));
}

// A refusal half way mounts again what was unmounted; what cannot come back is named.
TEST_F(UDisks2Test, ARefusalNamesWhatCouldNotBeMountedAgain) {
    // Trace: A and B unmount, C refuses as busy, and the undo mounts again in reverse order, first
    // sde2 and then sde1. B comes back; A's Mount is refused.
    udisks.addStick(QStringLiteral("Drei"), QStringLiteral("sde"),
                    {QStringLiteral("/media/tester/A"), QStringLiteral("/media/tester/B"),
                     QStringLiteral("/media/tester/C")});
    udisks.refuse(kBlocks + QStringLiteral("sde1"), QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
                  QStringLiteral("Mount"), QStringLiteral("org.freedesktop.UDisks2.Error.Failed"));
    udisks.refuse(kBlocks + QStringLiteral("sde3"), QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
                  QStringLiteral("Unmount"), QStringLiteral("org.freedesktop.UDisks2.Error.DeviceBusy"));
    UDisks2Storage storage(conn);
    const ReleaseResult r = storage.releaseDrive(kDrives + QStringLiteral("Drei"));
    EXPECT_EQ(r.kind, ReleaseResult::Busy);
    EXPECT_EQ(r.blocker, QStringLiteral("/media/tester/C"));
    // Both lists hold only A, the one filesystem left unmounted at the end, which the mounted()
    // check below confirms.
    EXPECT_EQ(r.notMountedAgain, QStringList{QStringLiteral("/media/tester/A")});
    EXPECT_EQ(r.unmounted, QStringList{QStringLiteral("/media/tester/A")});
    EXPECT_EQ(called(), (QStringList{QStringLiteral("Unmount ") + kBlocks + QStringLiteral("sde1 True"),
                                     QStringLiteral("Unmount ") + kBlocks + QStringLiteral("sde2 True"),
                                     QStringLiteral("Unmount ") + kBlocks + QStringLiteral("sde3 True"),
                                     QStringLiteral("Mount ") + kBlocks + QStringLiteral("sde2 True"),
                                     QStringLiteral("Mount ") + kBlocks + QStringLiteral("sde1 True")}));
    EXPECT_EQ(mounted(storage, QStringLiteral("Drei")),
              (QStringList{QStringLiteral("/dev/sde1="), QStringLiteral("/dev/sde2=/media/tester/B"),
                           QStringLiteral("/dev/sde3=/media/tester/C")}));
}

// No fixture here: a bare bus with no UDisks2 service on it. The connection is named so it can be
// dropped by name afterwards.
TEST(UDisks2Absent, NoServiceOnTheBusGivesAnEmptyAnswerAndARefusal) {
    MockBus bus(false);
    ASSERT_TRUE(bus.ok());
    const QString name = QStringLiteral("tiko-udisks2-absent");
    {
        QDBusConnection conn = QDBusConnection::connectToBus(bus.address(), name);
        UDisks2Storage storage(conn);
        QElapsedTimer t;
        t.start();
        // The listing fails and the release reports NoService rather than Gone. The 3000 ms bound
        // shows neither waits long for a service that is not there.
        EXPECT_FALSE(storage.snapshot().ok);
        EXPECT_EQ(storage.releaseDrive(kDrives + QStringLiteral("Stick")).kind, ReleaseResult::NoService);
        EXPECT_LT(t.elapsed(), 3000);
    }
    // Runs after the block, so storage and conn are already destroyed when the named connection is
    // dropped.
    QDBusConnection::disconnectFromBus(name);
    // And with no bus at all.
    UDisks2Storage nowhere(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/tiko"),
                                                          QStringLiteral("tiko-udisks2-nowhere")));
    // The socket path does not exist, so the connection is never up, and both calls fail the same
    // way as with no service.
    EXPECT_FALSE(nowhere.snapshot().ok);
    EXPECT_EQ(nowhere.releaseDrive(QStringLiteral("/x")).kind, ReleaseResult::NoService);
}

}  // namespace
