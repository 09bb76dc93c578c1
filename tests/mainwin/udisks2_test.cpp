// The UDisks2 backend against a mock UDisks2 on a private system bus.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>

#include "e2e.h"
#include "platform/removable.h"

using namespace tiko;
using namespace tiko::test;

namespace {

// Nothing in this process may reach the machine's own buses.
struct NoRealBus {
    NoRealBus() { leaveNoBusInProcess(); }
} const noRealBus;

const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kRoot = QStringLiteral("/org/freedesktop/UDisks2");
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");
const QString kDrives = QStringLiteral("/org/freedesktop/UDisks2/drives/");
const QString kBlocks = QStringLiteral("/org/freedesktop/UDisks2/block_devices/");

QByteArray zeroEnded(const QString& s) { return s.toUtf8() + '\0'; }

QVariant byteStrings(const QStringList& list) {
    QDBusArgument arg;
    arg.beginArray(qMetaTypeId<QByteArray>());
    for (const QString& s : list) arg << zeroEnded(s);
    arg.endArray();
    return QVariant::fromValue(arg);
}

// Each method logs itself with the object it was called on, so the order of
// calls across objects can be read back.
QString logged(const QString& method) {
    return QStringLiteral("self.log('CALLED %1 ' + self.path + ' ' + str(bool(args[0].get('auth.no_user_interaction'))))")
        .arg(method);
}

class UDisks2Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.ok());
        ASSERT_TRUE(bus.startTemplate({}, {QStringLiteral("--system"), QStringLiteral("-m"), kService, kRoot,
                                            QStringLiteral("org.freedesktop.UDisks2.Manager")}));
        static int counter = 0;
        name = QStringLiteral("tiko-udisks2-test-%1").arg(++counter);
        conn = QDBusConnection::connectToBus(bus.address(), name);
        ASSERT_TRUE(conn.isConnected());
    }
    void TearDown() override { QDBusConnection::disconnectFromBus(name); }

    bool mock(const QString& path, const QString& method, const QVariantList& args) {
        QDBusMessage m = QDBusMessage::createMethodCall(kService, path, kMock, method);
        m.setArguments(args);
        const QDBusMessage r = conn.call(m, QDBus::Block, 10000);
        EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
        return r.type() == QDBusMessage::ReplyMessage;
    }
    void addObject(const QString& path, const QString& iface, const QVariantMap& props) {
        QDBusArgument noMethods;  // a(ssss), empty
        noMethods.beginArray(qMetaTypeId<QDBusVariant>());
        noMethods.endArray();
        mock(kRoot, QStringLiteral("AddObject"), {path, iface, props, QVariant::fromValue(noMethods)});
    }
    void addInterface(const QString& path, const QString& iface, const QVariantMap& props) {
        mock(path, QStringLiteral("AddProperties"), {iface, props});
    }
    void addMethod(const QString& path, const QString& iface, const QString& method, const QString& code) {
        mock(path, QStringLiteral("AddMethod"), {iface, method, QStringLiteral("a{sv}"), QString(), code});
    }

    void addDrive(const QString& name, const QString& bus, bool optical, bool canPowerOff) {
        QVariantMap p{{QStringLiteral("ConnectionBus"), bus},
                      {QStringLiteral("CanPowerOff"), canPowerOff},
                      {QStringLiteral("Ejectable"), optical},
                      {QStringLiteral("MediaRemovable"), optical},
                      {QStringLiteral("MediaCompatibility"),
                       optical ? QStringList{QStringLiteral("optical_cd"), QStringLiteral("optical_dvd")} : QStringList()}};
        addObject(kDrives + name, QStringLiteral("org.freedesktop.UDisks2.Drive"), p);
        for (const char* m : {"PowerOff", "Eject"})
            addMethod(kDrives + name, QStringLiteral("org.freedesktop.UDisks2.Drive"), QString::fromLatin1(m),
                      logged(QString::fromLatin1(m)));
    }
    // A block on a drive; with mount points it carries a filesystem.
    void addBlock(const QString& name, const QString& drive, bool partition, const QStringList* mounts) {
        const QString path = kBlocks + name;
        addObject(path, QStringLiteral("org.freedesktop.UDisks2.Block"),
                  {{QStringLiteral("Device"), zeroEnded(QStringLiteral("/dev/") + name)},
                   {QStringLiteral("PreferredDevice"), zeroEnded(QStringLiteral("/dev/") + name)},
                   {QStringLiteral("Drive"), QVariant::fromValue(QDBusObjectPath(drive.isEmpty() ? QStringLiteral("/")
                                                                                                 : kDrives + drive))},
                   {QStringLiteral("HintIgnore"), false},
                   {QStringLiteral("CryptoBackingDevice"), QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))}});
        if (partition)
            addInterface(path, QStringLiteral("org.freedesktop.UDisks2.Partition"),
                         {{QStringLiteral("Number"), 1u}});
        if (mounts) {
            addInterface(path, QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
                         {{QStringLiteral("MountPoints"), byteStrings(*mounts)}});
            addMethod(path, QStringLiteral("org.freedesktop.UDisks2.Filesystem"), QStringLiteral("Unmount"),
                      logged(QStringLiteral("Unmount")));
        }
    }

    // A USB stick with two filesystems (one mounted), an internal disk, an
    // internal and a USB CD drive, both empty.
    void addMachine() {
        const QStringList mounted{QStringLiteral("/media/tester/MEIN STICK Ä")};
        const QStringList none;
        const QStringList root{QStringLiteral("/")};
        addDrive(QStringLiteral("Stick"), QStringLiteral("usb"), false, true);
        addBlock(QStringLiteral("sdb"), QStringLiteral("Stick"), false, nullptr);
        addBlock(QStringLiteral("sdb1"), QStringLiteral("Stick"), true, &mounted);
        addBlock(QStringLiteral("sdb2"), QStringLiteral("Stick"), true, &none);
        addDrive(QStringLiteral("Disk"), QString(), false, false);
        addBlock(QStringLiteral("sda"), QStringLiteral("Disk"), false, nullptr);
        addBlock(QStringLiteral("sda1"), QStringLiteral("Disk"), true, &root);
        addDrive(QStringLiteral("Brenner"), QString(), true, false);
        addBlock(QStringLiteral("sr0"), QStringLiteral("Brenner"), false, nullptr);
        addDrive(QStringLiteral("UsbCd"), QStringLiteral("usb"), true, true);
        addBlock(QStringLiteral("sr1"), QStringLiteral("UsbCd"), false, nullptr);
    }

    QStringList called() const {
        QStringList out;
        for (const QString& line : bus.calls().split(u'\n'))
            if (line.contains(QLatin1String("CALLED "))) out << line.section(QLatin1String("CALLED "), 1);
        return out;
    }

    MockBus bus{false};
    QString name;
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
    mock(kRoot, QStringLiteral("AddMethod"),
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
