/*
 * Builds a UDisks2 service for tests from a python-dbusmock template on a private bus, and talks
 * to it over its own named Qt D-Bus connection. Every change goes through mock(), which sends an
 * org.freedesktop.DBus.Mock call. addObject, addInterface and addMethod wrap those calls, and
 * addDrive, addBlock, addStick and addMachine build drives and blocks out of them. Each method
 * body made with logged() writes "CALLED <method> <path> <flag>" to the bus log, and called()
 * reads those lines back in the order they were written. The constructor must have connected
 * (ok()) before anything is added, and a block must exist before slowUnmount replaces its Unmount.
 */
#pragma once
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <gtest/gtest.h>

#include "e2e.h"

namespace tiko::test {

// A mock UDisks2 (python3-dbusmock objects) on a private system bus. Each
// state-changing method logs itself with its object, so the order of calls
// across objects can be read back.
class UDisksMock {
public:
    inline static const QString kService = QStringLiteral("org.freedesktop.UDisks2");
    inline static const QString kRoot = QStringLiteral("/org/freedesktop/UDisks2");
    // Both prefixes end in a slash, so a bare name is simply appended: kDrives + "Stick" gives the
    // path a Block's Drive property points at.
    inline static const QString kDrives = QStringLiteral("/org/freedesktop/UDisks2/drives/");
    inline static const QString kBlocks = QStringLiteral("/org/freedesktop/UDisks2/block_devices/");

    // If the bus is unusable or the template fails to start, this returns early. name_ then stays
    // empty and conn_ stays unconnected, so ok() is false and the destructor disconnects nothing.
    explicit UDisksMock(MockBus& bus) : bus_(bus) {
        if (!bus.ok() || !bus.startTemplate({}, {QStringLiteral("--system"), QStringLiteral("-m"), kService, kRoot,
                                                 QStringLiteral("org.freedesktop.UDisks2.Manager")}))
            return;
        // QDBusConnection::connectToBus hands back the existing connection when a name is reused.
        // The counter therefore gives each instance its own name, for example "tiko-udisks-mock-1"
        // and then "tiko-udisks-mock-2".
        static int counter = 0;
        name_ = QStringLiteral("tiko-udisks-mock-%1").arg(++counter);
        conn_ = QDBusConnection::connectToBus(bus.address(), name_);
    }
    ~UDisksMock() {
        // Only a connection this instance actually opened is removed.
        if (!name_.isEmpty()) QDBusConnection::disconnectFromBus(name_);
    }
    bool ok() const { return conn_.isConnected(); }
    QDBusConnection connection() const { return conn_; }

    // The call blocks for up to 10 seconds. Any reply other than a method return records a
    // non-fatal gtest failure with the error text and yields false. The add helpers ignore that
    // result, so a failed setup step shows up only as a test failure.
    bool mock(const QString& path, const QString& method, const QVariantList& args) {
        QDBusMessage m = QDBusMessage::createMethodCall(kService, path, QStringLiteral("org.freedesktop.DBus.Mock"), method);
        m.setArguments(args);
        const QDBusMessage r = conn_.call(m, QDBus::Block, 10000);
        EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
        return r.type() == QDBusMessage::ReplyMessage;
    }
    void addObject(const QString& path, const QString& iface, const QVariantMap& props) {
        // AddObject expects an array of method specs as its fourth argument. Opening and closing a
        // typed array sends an empty but well-typed one, and methods come later through addMethod.
        QDBusArgument noMethods;
        noMethods.beginArray(qMetaTypeId<QDBusVariant>());
        noMethods.endArray();
        mock(kRoot, QStringLiteral("AddObject"), {path, iface, props, QVariant::fromValue(noMethods)});
    }
    void addInterface(const QString& path, const QString& iface, const QVariantMap& props) {
        // AddProperties is called on the object's own path and puts a further interface, with its
        // properties, on an object that already exists.
        mock(path, QStringLiteral("AddProperties"), {iface, props});
    }
    void addMethod(const QString& path, const QString& iface, const QString& method, const QString& code,
                   const QString& outSignature = {}) {
        // The in-signature is always a{sv}, the options dictionary these UDisks methods take.
        // logged() relies on that, because it reads args[0] as a dict. An empty outSignature means
        // the method returns nothing.
        mock(path, QStringLiteral("AddMethod"), {iface, method, QStringLiteral("a{sv}"), outSignature, code});
    }
    // Produces Python that logs the method, the object path and whether the options carried a true
    // auth.no_user_interaction, then runs `more`. For example, Unmount on sdb1 with that option
    // set logs "CALLED Unmount /org/freedesktop/UDisks2/block_devices/sdb1 True".
    static QString logged(const QString& method, const QString& more = {}) {
        return QStringLiteral(
                   "self.log('CALLED %1 ' + self.path + ' ' + str(bool(args[0].get('auth.no_user_interaction'))))\n%2")
            .arg(method, more);
    }

    void addDrive(const QString& name, const QString& bus, bool optical, bool canPowerOff,
                  const QString& onPowerOff = {}) {
        // optical drives Ejectable, MediaRemovable and the two optical media kinds together. A
        // non-optical drive gets false for both flags and an empty compatibility list.
        const QVariantMap p{{QStringLiteral("ConnectionBus"), bus},
                            {QStringLiteral("CanPowerOff"), canPowerOff},
                            {QStringLiteral("Ejectable"), optical},
                            {QStringLiteral("MediaRemovable"), optical},
                            {QStringLiteral("MediaCompatibility"),
                             optical ? QStringList{QStringLiteral("optical_cd"), QStringLiteral("optical_dvd")}
                                     : QStringList()}};
        addObject(kDrives + name, QStringLiteral("org.freedesktop.UDisks2.Drive"), p);
        // PowerOff and Eject are added whatever CanPowerOff and Ejectable say, so a call the flags
        // would rule out still appears in called(). onPowerOff runs after the log line.
        addMethod(kDrives + name, QStringLiteral("org.freedesktop.UDisks2.Drive"), QStringLiteral("PowerOff"),
                  logged(QStringLiteral("PowerOff"), onPowerOff));
        addMethod(kDrives + name, QStringLiteral("org.freedesktop.UDisks2.Drive"), QStringLiteral("Eject"),
                  logged(QStringLiteral("Eject")));
    }
    // A block on a drive; with mount points (also none) it carries a filesystem.
    // Unmounting empties its mount points; mounting gives it the first one
    // again, or /media/tester/<name>.
    void addBlock(const QString& name, const QString& drive, bool partition, const QStringList* mounts) {
        const QString path = kBlocks + name;
        // UDisks byte-array paths end in a NUL, so "sdb1" becomes "/dev/sdb1" followed by a zero
        // byte.
        const QByteArray device = QStringLiteral("/dev/%1").arg(name).toUtf8() + '\0';
        addObject(path, QStringLiteral("org.freedesktop.UDisks2.Block"),
                  {{QStringLiteral("Device"), device},
                   {QStringLiteral("PreferredDevice"), device},
                   {QStringLiteral("Drive"),
                    QVariant::fromValue(QDBusObjectPath(drive.isEmpty() ? QStringLiteral("/") : kDrives + drive))},
                   {QStringLiteral("HintIgnore"), false},
                   {QStringLiteral("CryptoBackingDevice"), QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))}});
        if (partition)
            addInterface(path, QStringLiteral("org.freedesktop.UDisks2.Partition"), {{QStringLiteral("Number"), 1u}});
        // A null list means the block has no Filesystem interface at all. An empty list gives a
        // filesystem that is not mounted.
        if (mounts) {
            QDBusArgument points;
            // MountPoints is aay. Building it element by element keeps each point a byte array
            // with its own trailing NUL.
            points.beginArray(qMetaTypeId<QByteArray>());
            for (const QString& m : *mounts) points << (m.toUtf8() + '\0');
            points.endArray();
            addInterface(path, QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
                         {{QStringLiteral("MountPoints"), QVariant::fromValue(points)}});
            const QString fs = QStringLiteral("'org.freedesktop.UDisks2.Filesystem'");
            addMethod(path, QStringLiteral("org.freedesktop.UDisks2.Filesystem"), QStringLiteral("Unmount"),
                      logged(QStringLiteral("Unmount"),
                             QStringLiteral("self.Set(%1, 'MountPoints', dbus.Array([], signature='ay'))").arg(fs)));
            // Mount restores the first given point, or /media/tester/<name> when there was none.
            // The point goes into the Python source as hex, so spaces, quotes and "Ä" cannot break
            // the code. For example, "/" is passed as "2f". Mount returns the point as a string,
            // hence out-signature "s".
            const QByteArray point = (mounts->isEmpty() ? QStringLiteral("/media/tester/") + name : mounts->first()).toUtf8();
            addMethod(path, QStringLiteral("org.freedesktop.UDisks2.Filesystem"), QStringLiteral("Mount"),
                      logged(QStringLiteral("Mount"),
                             QStringLiteral("point = bytes.fromhex('%1')\n"
                                            "self.Set(%2, 'MountPoints', dbus.Array([point + b'\\0'], signature='ay'))\n"
                                            "ret = point.decode()")
                                 .arg(QString::fromLatin1(point.toHex()), fs)),
                      QStringLiteral("s"));
        }
    }

    // Unmounting the block answers only after `seconds`, as it does for a
    // stick that is still writing out what it caches.
    void slowUnmount(const QString& name, double seconds) {
        // This replaces the Unmount that addBlock installed. seconds is formatted into the source,
        // so 0.5 becomes time.sleep(0.5). Only after the sleep are the mount points cleared and
        // the reply sent.
        addMethod(kBlocks + name, QStringLiteral("org.freedesktop.UDisks2.Filesystem"), QStringLiteral("Unmount"),
                  logged(QStringLiteral("Unmount"),
                         QStringLiteral("import time\ntime.sleep(%1)\n"
                                        "self.Set('org.freedesktop.UDisks2.Filesystem', 'MountPoints', "
                                        "dbus.Array([], signature='ay'))")
                             .arg(seconds)));
    }
    // A method of the block that answers with an error of that name.
    void refuse(const QString& path, const QString& iface, const QString& method, const QString& error) {
        // The call is logged before the exception is raised. called() therefore still lists the
        // attempt, while the client receives a D-Bus error named `error`.
        addMethod(path, iface, method,
                  logged(method, QStringLiteral("raise dbus.exceptions.DBusException('no', name='%1')").arg(error)));
    }
    // A USB stick that can be switched off, with one mounted filesystem per
    // mount point on partitions <block>1, <block>2, ...
    void addStick(const QString& drive, const QString& block, const QStringList& mounts) {
        // The whole-disk block has no filesystem. With block "sdc" and mounts {"/a", "/b"}, this
        // adds sdc, then sdc1 mounted at /a and sdc2 mounted at /b.
        addDrive(drive, QStringLiteral("usb"), false, true);
        addBlock(block, drive, false, nullptr);
        for (int i = 0; i < mounts.size(); ++i) {
            const QStringList one{mounts[i]};
            addBlock(block + QString::number(i + 1), drive, true, &one);
        }
    }

    // A USB stick with two filesystems (one mounted), an internal disk, an
    // internal and a USB CD drive, both empty. Powering the stick off takes
    // it and its blocks away, as pulling it out would.
    void addMachine() {
        // A mount point with a space and a non-ASCII letter, which exercises the hex path through
        // Mount.
        const QStringList mounted{QStringLiteral("/media/tester/MEIN STICK Ä")};
        const QStringList none;
        const QStringList root{QStringLiteral("/")};
        // After the log line, PowerOff removes every object whose path ends in /Stick, /sdb, /sdb1
        // or /sdb2 from the mock's objects table. The keys are copied into a list first because
        // entries are deleted during the loop.
        addDrive(QStringLiteral("Stick"), QStringLiteral("usb"), false, true,
                 QStringLiteral("for p in [k for k in list(objects) if k.endswith(('/Stick', '/sdb', '/sdb1', '/sdb2'))]:\n"
                                "    objects[p].remove_from_connection()\n"
                                "    del objects[p]\n"));
        addBlock(QStringLiteral("sdb"), QStringLiteral("Stick"), false, nullptr);
        addBlock(QStringLiteral("sdb1"), QStringLiteral("Stick"), true, &mounted);
        addBlock(QStringLiteral("sdb2"), QStringLiteral("Stick"), true, &none);
        // An internal disk with no bus that cannot be powered off. Its one partition is mounted at
        // "/".
        addDrive(QStringLiteral("Disk"), QString(), false, false);
        addBlock(QStringLiteral("sda"), QStringLiteral("Disk"), false, nullptr);
        addBlock(QStringLiteral("sda1"), QStringLiteral("Disk"), true, &root);
        // An internal optical drive, then a USB one that can be powered off. Neither block gets a
        // filesystem, which stands for an empty tray.
        addDrive(QStringLiteral("Brenner"), QString(), true, false);
        addBlock(QStringLiteral("sr0"), QStringLiteral("Brenner"), false, nullptr);
        addDrive(QStringLiteral("UsbCd"), QStringLiteral("usb"), true, true);
        addBlock(QStringLiteral("sr1"), QStringLiteral("UsbCd"), false, nullptr);
    }

    // "Unmount <object> True", ... in the order called.
    QStringList called() const {
        QStringList out;
        // Only lines containing "CALLED " count, and just the text after it is kept. The order is
        // the log's order, across all objects.
        for (const QString& line : bus_.calls().split(u'\n'))
            if (line.contains(QLatin1String("CALLED "))) out << line.section(QLatin1String("CALLED "), 1);
        return out;
    }

private:
    // The bus is held by reference, so it must outlive this object.
    MockBus& bus_;
    QString name_;
    // Constructed with an empty name, so it is unconnected until the constructor connects to the
    // bus.
    QDBusConnection conn_{QString()};
};

}  // namespace tiko::test
