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
    NoRealBus() { leaveNoBusInProcess(); }
} const noRealBus;

const QString kDrives = UDisksMock::kDrives;
const QString kBlocks = UDisksMock::kBlocks;

class UDisks2Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.ok());
        ASSERT_TRUE(udisks.ok());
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
    bool mock(const QString& path, const QString& method, const QVariantList& args) {
        return udisks.mock(path, method, args);
    }
    QStringList called() const { return udisks.called(); }

    MockBus bus{false};
    UDisksMock udisks{bus};
    QDBusConnection conn{QString()};
};

TEST_F(UDisks2Test, SnapshotListsFilesystemsAndEmptyMediaDrivesInDeviceOrder) {
    addMachine();
    // A block whose reply lacks most properties is taken as it comes.
    addObject(kBlocks + QStringLiteral("odd"), QStringLiteral("org.freedesktop.UDisks2.Block"), {});
    addInterface(kBlocks + QStringLiteral("odd"), QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
                 {{QStringLiteral("Size"), qulonglong(0)}});
    UDisks2Storage storage(conn);
    const StorageSnapshot s = storage.snapshot();
    ASSERT_TRUE(s.ok);
    QStringList seen;
    for (const StorageVolume& v : s.volumes) seen << v.name() + u'@' + v.driveId.section(u'/', -1);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("/@Disk"), QStringLiteral("/media/tester/MEIN STICK Ä@Stick"),
                                 QStringLiteral("/dev/sdb2@Stick"), QStringLiteral("/dev/sr0@Brenner"),
                                 QStringLiteral("/dev/sr1@UsbCd"), QStringLiteral("odd@")}));
    ASSERT_NE(s.drive(kDrives + QStringLiteral("UsbCd")), nullptr);
    EXPECT_EQ(s.drive(kDrives + QStringLiteral("UsbCd"))->connectionBus, QStringLiteral("usb"));
    EXPECT_TRUE(s.drive(kDrives + QStringLiteral("UsbCd"))->mediaDrive);
    EXPECT_FALSE(s.drive(kDrives + QStringLiteral("Stick"))->mediaDrive);
}

TEST_F(UDisks2Test, ReleaseUnmountsEveryMountedFilesystemThenPowersTheDriveOff) {
    addMachine();
    UDisks2Storage storage(conn);
    const ReleaseResult r = storage.releaseDrive(kDrives + QStringLiteral("Stick"));
    EXPECT_TRUE(r.ok()) << r.detail.toStdString();
    EXPECT_EQ(called(), (QStringList{QStringLiteral("Unmount ") + kBlocks + QStringLiteral("sdb1 True"),
                                     QStringLiteral("PowerOff ") + kDrives + QStringLiteral("Stick True")}));
}

TEST_F(UDisks2Test, AMediaDriveIsEjected) {
    addMachine();
    UDisks2Storage storage(conn);
    EXPECT_TRUE(storage.releaseDrive(kDrives + QStringLiteral("UsbCd")).ok());
    EXPECT_EQ(called(), QStringList{QStringLiteral("Eject ") + kDrives + QStringLiteral("UsbCd True")});
}

TEST_F(UDisks2Test, ABusyFilesystemRefusesAndTheDriveStaysOn) {
    addMachine();
    addMethod(kBlocks + QStringLiteral("sdb1"), QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
              QStringLiteral("Unmount"),
              QStringLiteral("raise dbus.exceptions.DBusException('target is busy', "
                             "name='org.freedesktop.UDisks2.Error.DeviceBusy')"));
    UDisks2Storage storage(conn);
    const ReleaseResult r = storage.releaseDrive(kDrives + QStringLiteral("Stick"));
    EXPECT_EQ(r.kind, ReleaseResult::Busy);
    EXPECT_EQ(r.blocker, QStringLiteral("/media/tester/MEIN STICK Ä"));
    EXPECT_TRUE(called().isEmpty()) << called().join(u'|').toStdString();
}

TEST_F(UDisks2Test, ARefusedPowerOffNamesTheDevice) {
    addMachine();
    addMethod(kDrives + QStringLiteral("Stick"), QStringLiteral("org.freedesktop.UDisks2.Drive"),
              QStringLiteral("PowerOff"),
              QStringLiteral("raise dbus.exceptions.DBusException('no', "
                             "name='org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain')"));
    UDisks2Storage storage(conn);
    const ReleaseResult r = storage.releaseDrive(kDrives + QStringLiteral("Stick"));
    EXPECT_EQ(r.kind, ReleaseResult::NotAuthorized);
    EXPECT_EQ(r.blocker, QStringLiteral("/dev/sdb"));
}

TEST_F(UDisks2Test, ADriveGoneSinceTheListingIsReportedGone) {
    addMachine();
    UDisks2Storage storage(conn);
    EXPECT_EQ(storage.releaseDrive(kDrives + QStringLiteral("Weg")).kind, ReleaseResult::Gone);
    EXPECT_TRUE(called().isEmpty());
}

TEST_F(UDisks2Test, AServiceThatDoesNotAnswerIsGivenUpOnInTime) {
    addMachine();
    mock(UDisksMock::kRoot, QStringLiteral("AddMethod"),
         {QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects"), QString(),
          QStringLiteral("a{oa{sa{sv}}}"), QStringLiteral("import time; time.sleep(5); ret = {}")});
    UDisks2Storage storage(conn, 500);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(storage.snapshot().ok);
    EXPECT_LT(t.elapsed(), 3000);
}

TEST(UDisks2Absent, NoServiceOnTheBusGivesAnEmptyAnswerAndARefusal) {
    MockBus bus(false);
    ASSERT_TRUE(bus.ok());
    const QString name = QStringLiteral("tiko-udisks2-absent");
    {
        QDBusConnection conn = QDBusConnection::connectToBus(bus.address(), name);
        UDisks2Storage storage(conn);
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(storage.snapshot().ok);
        EXPECT_EQ(storage.releaseDrive(kDrives + QStringLiteral("Stick")).kind, ReleaseResult::NoService);
        EXPECT_LT(t.elapsed(), 3000);
    }
    QDBusConnection::disconnectFromBus(name);
    // And with no bus at all.
    UDisks2Storage nowhere(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/tiko"),
                                                          QStringLiteral("tiko-udisks2-nowhere")));
    EXPECT_FALSE(nowhere.snapshot().ok);
    EXPECT_EQ(nowhere.releaseDrive(QStringLiteral("/x")).kind, ReleaseResult::NoService);
}

}  // namespace
