/*
 * Lists drives and the volumes on them through the UDisks2 service on D-Bus, and releases a drive
 * by unmounting, locking, then powering off or ejecting it. managedObjects reads every UDisks2
 * object in one GetManagedObjects call into an Objects record of drives, Block entries and
 * per-drive power-off and eject flags. snapshot turns that record into sorted volumes.
 * releaseDrive reads the objects anew, orders the drive's blocks and runs each step through call,
 * which keeps the windows alive while it waits. When a step is refused, mountAgain mounts again
 * what the release had unmounted.
 */
#include "removable.h"

#include <QCollator>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QElapsedTimer>
#include <QMap>
#include <QTimer>
#include <QVariantMap>
#include <algorithm>

#include "dbuserrors.h"
#include "waitloop.h"

namespace tiko {

namespace {

using InterfaceMap = QMap<QString, QVariantMap>;
using ObjectMap = QMap<QDBusObjectPath, InterfaceMap>;

const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kRoot = QStringLiteral("/org/freedesktop/UDisks2");
const QString kDrive = QStringLiteral("org.freedesktop.UDisks2.Drive");
const QString kBlock = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kFilesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString kPartition = QStringLiteral("org.freedesktop.UDisks2.Partition");
const QString kEncrypted = QStringLiteral("org.freedesktop.UDisks2.Encrypted");

// Device names and mount points come as zero-terminated bytes.
QString bytesText(const QByteArray& bytes) {
    // Every trailing zero byte is chopped before decoding with the local 8-bit codec, so bytes
    // spelling /dev/sdb1 followed by one or more zeros read as /dev/sdb1.
    QByteArray b = bytes;
    while (b.endsWith('\0')) b.chop(1);
    return QString::fromLocal8Bit(b);
}

// UDisks2 answers the object path "/" where no object is meant; it becomes an empty string, so
// driveOf and the cleartext check in releaseDrive can simply test isEmpty.
QString objectPath(const QVariant& v) {
    const QString p = v.value<QDBusObjectPath>().path();
    return p == QLatin1String("/") ? QString() : p;
}

// Only an array wrapped in a QDBusArgument is read; any other shape gives an empty list. Empty
// entries are dropped, so a block with an empty MountPoints array counts as not mounted.
QStringList byteStrings(const QVariant& v) {
    QStringList out;
    if (!v.canConvert<QDBusArgument>()) return out;
    const QDBusArgument arg = v.value<QDBusArgument>();
    if (arg.currentType() != QDBusArgument::ArrayType) return out;
    arg.beginArray();
    while (!arg.atEnd()) {
        QByteArray b;
        arg >> b;
        const QString s = bytesText(b);
        if (!s.isEmpty()) out << s;
    }
    arg.endArray();
    return out;
}

// One UDisks2 block object, filled by managedObjects; drive is empty for a block that lies on no
// drive directly, such as an unlocked volume, which is why driveOf follows cryptoBacking.
struct Block {
    QString path;
    QString device;
    QString drive;
    bool filesystem = false;
    QStringList mountPoints;
    bool hintIgnore = false;
    bool partition = false;
    QString cryptoBacking;  // for an unlocked volume: the encrypted block under it
    bool encrypted = false;
    QString cleartext;      // for an encrypted block: its unlocked volume
};

// NotThere and NotMounted both become Gone, which releaseDrive skips instead of ending the
// release; NotUnderstood and Refused fall through to Failed.
ReleaseResult::Kind kindOf(const DBusFailure& f) {
    switch (f.kind) {
        case DBusFailure::NoAnswer: return ReleaseResult::TimedOut;
        case DBusFailure::Denied: return ReleaseResult::NotAuthorized;
        case DBusFailure::Busy: return ReleaseResult::Busy;
        case DBusFailure::NotThere:
        case DBusFailure::NotMounted: return ReleaseResult::Gone;
        case DBusFailure::NoService:
        case DBusFailure::LostBus: return ReleaseResult::NoService;
        case DBusFailure::NotUnderstood:
        case DBusFailure::Refused: break;
    }
    return ReleaseResult::Failed;
}

// Numeric collation puts sdb2 before sdb10; volumes whose device names compare equal are ordered
// by key.
void sortVolumes(QList<StorageVolume>& volumes) {
    QCollator numeric;
    numeric.setNumericMode(true);
    std::stable_sort(volumes.begin(), volumes.end(), [&](const StorageVolume& a, const StorageVolume& b) {
        const int c = numeric.compare(a.device, b.device);
        return c != 0 ? c < 0 : a.key < b.key;
    });
}

}  // namespace

// Linear search by id; nullptr when no drive matches. The pointer stays valid only while drives is
// not changed.
const StorageDrive* StorageSnapshot::drive(const QString& id) const {
    for (const StorageDrive& d : drives)
        if (d.id == id) return &d;
    return nullptr;
}

const StorageVolume* StorageSnapshot::volume(const QString& key) const {
    for (const StorageVolume& v : volumes)
        if (v.key == key) return &v;
    return nullptr;
}

std::shared_ptr<RemovableStorage> RemovableStorage::createDefault() { return std::make_shared<UDisks2Storage>(); }

// canPowerOff and ejectable are keyed by drive object path; value() on an unknown path gives
// false, so an unlisted drive is neither powered off nor ejected.
struct UDisks2Storage::Objects {
    QList<StorageDrive> drives;
    QList<Block> blocks;
    QMap<QString, bool> canPowerOff;
    QMap<QString, bool> ejectable;

    const Block* block(const QString& path) const {
        for (const Block& b : blocks)
            if (b.path == path) return &b;
        return nullptr;
    }
    // The drive a block lies on; an unlocked volume lies on its encrypted block's drive.
    QString driveOf(const Block& b) const {
        if (!b.drive.isEmpty()) return b.drive;
        // The under != &b test stops a block that names itself as its backing device; only one
        // level of backing is followed.
        if (const Block* under = block(b.cryptoBacking); under && under != &b) return under->drive;
        return {};
    }
};

// Registering both map types lets qdbus_cast unpack the nested GetManagedObjects reply in
// managedObjects.
UDisks2Storage::UDisks2Storage(QDBusConnection bus, UDisks2Limits limits) : bus_(std::move(bus)), limits_(limits) {
    qDBusRegisterMetaType<InterfaceMap>();
    qDBusRegisterMetaType<ObjectMap>();
}

// failure may be null; it is written only when nothing can be returned. The call blocks for at
// most limits_.listMs.
std::optional<UDisks2Storage::Objects> UDisks2Storage::managedObjects(ReleaseResult* failure) {
    if (!bus_.isConnected()) {
        if (failure) *failure = {ReleaseResult::NoService, {}, bus_.lastError().message()};
        return std::nullopt;
    }
    QDBusMessage m = QDBusMessage::createMethodCall(kService, kRoot, QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                    QStringLiteral("GetManagedObjects"));
    const QDBusMessage reply = bus_.call(m, QDBus::Block, limits_.listMs);
    // An error, a missing answer or a reply without arguments all fail the listing; the kind is
    // mapped through dbusFailure and kindOf.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        if (failure) {
            const DBusFailure f = dbusFailure(reply);
            *failure = {kindOf(f), {}, f.reason};
        }
        return std::nullopt;
    }
    const ObjectMap map = qdbus_cast<ObjectMap>(reply.arguments().constFirst());
    Objects o;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString path = it.key().path();
        const InterfaceMap& ifaces = it.value();
        if (ifaces.contains(kDrive)) {
            const QVariantMap& p = ifaces[kDrive];
            StorageDrive d;
            d.id = path;
            d.connectionBus = p.value(QStringLiteral("ConnectionBus")).toString();
            const QStringList media = p.value(QStringLiteral("MediaCompatibility")).toStringList();
            // A drive counts as a media drive when any MediaCompatibility entry begins with
            // "optical" or its Optical property is true.
            d.mediaDrive = std::any_of(media.begin(), media.end(),
                                       [](const QString& m) { return m.startsWith(QLatin1String("optical")); }) ||
                           p.value(QStringLiteral("Optical")).toBool();
            o.drives << d;
            o.canPowerOff[path] = p.value(QStringLiteral("CanPowerOff")).toBool();
            o.ejectable[path] = p.value(QStringLiteral("Ejectable")).toBool();
        }
        if (ifaces.contains(kBlock)) {
            const QVariantMap& p = ifaces[kBlock];
            Block b;
            b.path = path;
            b.device = bytesText(p.value(QStringLiteral("PreferredDevice")).toByteArray());
            if (b.device.isEmpty()) b.device = bytesText(p.value(QStringLiteral("Device")).toByteArray());
            b.drive = objectPath(p.value(QStringLiteral("Drive")));
            b.hintIgnore = p.value(QStringLiteral("HintIgnore")).toBool();
            b.cryptoBacking = objectPath(p.value(QStringLiteral("CryptoBackingDevice")));
            b.partition = ifaces.contains(kPartition);
            if (ifaces.contains(kFilesystem)) {
                b.filesystem = true;
                b.mountPoints = byteStrings(ifaces[kFilesystem].value(QStringLiteral("MountPoints")));
            }
            if (ifaces.contains(kEncrypted)) {
                b.encrypted = true;
                b.cleartext = objectPath(ifaces[kEncrypted].value(QStringLiteral("CleartextDevice")));
            }
            // Last resort after PreferredDevice and Device: the last segment of the object path,
            // so a path ending in /block_devices/sdb1 gives sdb1.
            if (b.device.isEmpty()) b.device = path.section(u'/', -1);
            o.blocks << b;
        }
    }
    return o;
}

// When the listing fails, the snapshot keeps ok false and holds no drives or volumes. Volumes are
// the filesystem blocks not marked HintIgnore, each assigned to its drive through driveOf.
StorageSnapshot UDisks2Storage::snapshot() {
    StorageSnapshot s;
    const std::optional<Objects> o = managedObjects(nullptr);
    if (!o) return s;
    s.ok = true;
    s.drives = o->drives;
    QStringList drivesWithVolume;
    for (const Block& b : o->blocks) {
        if (!b.filesystem || b.hintIgnore) continue;
        StorageVolume v{b.path, b.device, b.mountPoints, o->driveOf(b)};
        s.volumes << v;
        drivesWithVolume << v.driveId;
    }
    // An empty CD/DVD drive is still a volume the user can pick.
    for (const Block& b : o->blocks) {
        // At most one extra volume per media drive: a whole-disk block without mount points, and
        // only when no filesystem volume already lies on that drive.
        const StorageDrive* d = s.drive(b.drive);
        if (!d || !d->mediaDrive || b.partition || b.hintIgnore || drivesWithVolume.contains(d->id)) continue;
        s.volumes << StorageVolume{b.path, b.device, {}, d->id};
        drivesWithVolume << d->id;
    }
    sortVolumes(s.volumes);
    return s;
}

// The auth.no_user_interaction option asks UDisks2 not to prompt for authorization. The hook hears
// the step first with 0 ms, then every pollMs (at least 10 ms) with the time waited so far. Where
// WaitLoop cannot run, the call blocks in waitForFinished.
ReleaseResult UDisks2Storage::call(const QString& path, const QString& interface, const QString& method,
                                   ReleaseResult::Call step, const QString& blocker,
                                   const ReleaseProgressHook& progress) {
    QDBusMessage m = QDBusMessage::createMethodCall(kService, path, interface, method);
    const QVariantMap options{{QStringLiteral("auth.no_user_interaction"), true}};
    m.setArguments({options});
    if (progress) progress({step, blocker, 0});
    QDBusPendingCall pending = bus_.asyncCall(m, limits_.answerMs);
    bool serviceLeft = false;
    if (!pending.isFinished() && WaitLoop::possible()) {
        // Slow is not no: the windows paint and their clocks tick while the
        // step runs, and the caller hears that it is still running. A window
        // closed while a step is waited for would be gone when the release
        // goes on: close requests are refused for that time, as clicks are
        // held back. The bus library gives up at the limit; the deadline is
        // the backstop.
        WaitLoop wait({.deadlineMs = limits_.answerMs + 1000, .holdUserInput = true, .holdCloses = true});
        QDBusPendingCallWatcher answer(pending);
        wait.endOn(&answer, &QDBusPendingCallWatcher::finished);
        // A service that left the bus, or was started anew, answers no more.
        QDBusServiceWatcher service(kService, bus_, QDBusServiceWatcher::WatchForOwnerChange);
        QObject::connect(&service, &QDBusServiceWatcher::serviceOwnerChanged, wait.context(), [&] {
            serviceLeft = true;
            wait.end();
        });
        QElapsedTimer waited;
        waited.start();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, wait.context(), [&] {
            if (progress) progress({step, blocker, waited.elapsed()});
        });
        poll.start(std::max(limits_.pollMs, 10));
        // Checked again because the answer may have come while the watchers were being set up;
        // exec would then wait for a signal that has already passed.
        if (!pending.isFinished()) wait.exec();
    } else {
        pending.waitForFinished();
    }
    ReleaseResult r;
    r.call = step;
    r.blocker = blocker;
    // A service that changed owners, or a call still open at the deadline, is NotFinished with no
    // detail, so releaseDrive undoes nothing.
    if (serviceLeft || !pending.isFinished()) {
        r.kind = ReleaseResult::NotFinished;
        return r;
    }
    const QDBusMessage reply = pending.reply();
    // Success returns a default-constructed result.
    if (reply.type() == QDBusMessage::ReplyMessage) return {};
    // Only an error answer is a refusal; no answer leaves the step open.
    const DBusFailure f = dbusFailure(reply);
    r.kind = f.kind == DBusFailure::NoAnswer || f.kind == DBusFailure::LostBus ? ReleaseResult::NotFinished : kindOf(f);
    r.detail = f.reason;
    return r;
}

// Walks backwards so the volume unmounted last comes back first; prepend keeps the failed mount
// points in their unmount order. Each attempt goes through call, so the hook sees Mount steps as
// well.
QStringList UDisks2Storage::mountAgain(const QList<QPair<QString, QString>>& unmounted,
                                       const ReleaseProgressHook& progress) {
    // A filesystem on a volume locked meanwhile cannot come back without its
    // passphrase: it is named with those that could not.
    QStringList failed;
    for (auto it = unmounted.crbegin(); it != unmounted.crend(); ++it)
        if (!call(it->first, kFilesystem, QStringLiteral("Mount"), ReleaseResult::Mount, it->second, progress).ok())
            failed.prepend(it->second);
    return failed;
}

// A drive missing from the fresh listing answers Gone. All filesystems on the drive are unmounted
// first, then encrypted blocks are locked, then the drive is powered off or ejected; the first
// refusal other than Gone ends the release.
ReleaseResult UDisks2Storage::releaseDrive(const QString& driveId, const ReleaseProgressHook& progress) {
    ReleaseResult failure;
    const std::optional<Objects> o = managedObjects(&failure);
    if (!o) return failure;
    const auto drive = std::find_if(o->drives.begin(), o->drives.end(),
                                    [&](const StorageDrive& d) { return d.id == driveId; });
    if (drive == o->drives.end()) return {ReleaseResult::Gone, {}, {}};

    QList<const Block*> mine;
    for (const Block& b : o->blocks)
        if (o->driveOf(b) == driveId) mine << &b;
    // Unlocked volumes lie on top of their encrypted blocks: they go first.
    std::stable_sort(mine.begin(), mine.end(), [](const Block* a, const Block* b) {
        // a sorts before b only when a is an unlocked volume and b is not, so every unlocked
        // volume is unmounted before its encrypted block is locked; the stable sort keeps the
        // listing order otherwise.
        return !a->cryptoBacking.isEmpty() && b->cryptoBacking.isEmpty();
    });

    // A release is whole or not at all: a refusal on the way mounts again
    // what this release has unmounted. A step never answered undoes nothing:
    // the system may still be at it.
    QList<QPair<QString, QString>> unmounted;  // block, mount point
    QStringList locked;
    // On a refusal, unmounted is narrowed to the mount points that mountAgain could not restore.
    // Locked volumes are reported but never unlocked again, since that would need a passphrase.
    auto ended = [&](ReleaseResult r) {
        for (const auto& u : unmounted) r.unmounted << u.second;
        r.locked = locked;
        if (r.kind != ReleaseResult::Done && r.kind != ReleaseResult::NotFinished) {
            r.notMountedAgain = mountAgain(unmounted, progress);
            r.unmounted = r.notMountedAgain;
        }
        return r;
    };
    for (const Block* b : mine) {
        // Only the first mount point of each block is unmounted and recorded, and only that one is
        // mounted again.
        if (!b->filesystem || b->mountPoints.isEmpty()) continue;
        const ReleaseResult r =
            call(b->path, kFilesystem, QStringLiteral("Unmount"), ReleaseResult::Unmount, b->mountPoints.first(), progress);
        if (r.ok()) unmounted << qMakePair(b->path, b->mountPoints.first());
        else if (r.kind != ReleaseResult::Gone) return ended(r);
    }
    for (const Block* b : mine) {
        if (!b->encrypted || b->cleartext.isEmpty()) continue;
        const ReleaseResult r = call(b->path, kEncrypted, QStringLiteral("Lock"), ReleaseResult::Lock, b->device, progress);
        if (r.ok()) locked << b->device;
        else if (r.kind != ReleaseResult::Gone) return ended(r);
    }

    QString driveName;
    // The label names the last whole-disk block that is not an unlocked volume; failing that, the
    // first block on the drive, so a drive whose only blocks are partitions still gets a label.
    for (const Block* b : mine)
        if (!b->partition && b->cryptoBacking.isEmpty()) driveName = b->device;
    if (driveName.isEmpty() && !mine.isEmpty()) driveName = mine.first()->device;
    // A drive that can be switched off is, a CD/DVD drive as well; the medium
    // stays inside, as it would on any other system's safe removal.
    ReleaseResult last;
    // Power-off is preferred over eject; step is set after the call, so the kind from the call
    // decides whether the release counts as refused.
    if (o->canPowerOff.value(driveId)) {
        last = call(driveId, kDrive, QStringLiteral("PowerOff"), ReleaseResult::PowerOff, driveName, progress);
        last.step = ReleaseResult::PoweredOff;
    } else if (drive->mediaDrive || o->ejectable.value(driveId)) {
        last = call(driveId, kDrive, QStringLiteral("Eject"), ReleaseResult::Eject, driveName, progress);
        last.step = ReleaseResult::Ejected;
    } else {
        // Nothing more to ask: with every filesystem unmounted the drive may be pulled.
        last.step = unmounted.isEmpty() && locked.isEmpty() ? ReleaseResult::Nothing : ReleaseResult::Unmounted;
    }
    return ended(last);
}

// A fake that is not running answers like an unreachable service: ok stays false and the lists
// stay empty.
StorageSnapshot FakeRemovableStorage::snapshot() {
    StorageSnapshot s;
    s.ok = running;
    if (!running) return s;
    s.drives = drives;
    s.volumes = volumes;
    return s;
}

// Every requested id is recorded, even when the call fails. A set refusal is returned as it
// stands. Unmounted only clears the mount points of that drive's volumes; any other step except
// Nothing removes the drive and its volumes.
ReleaseResult FakeRemovableStorage::releaseDrive(const QString& driveId, const ReleaseProgressHook&) {
    released << driveId;
    if (!running) return {ReleaseResult::NoService, {}, {}};
    if (refusal) return *refusal;
    if (!std::any_of(drives.begin(), drives.end(), [&](const StorageDrive& d) { return d.id == driveId; }))
        return {ReleaseResult::Gone, {}, {}};
    ReleaseResult done;
    done.step = step;
    if (step == ReleaseResult::Unmounted) {
        for (StorageVolume& v : volumes)
            if (v.driveId == driveId) v.mountPoints.clear();
    } else if (step != ReleaseResult::Nothing) {
        drives.removeIf([&](const StorageDrive& d) { return d.id == driveId; });
        volumes.removeIf([&](const StorageVolume& v) { return v.driveId == driveId; });
    }
    return done;
}

}  // namespace tiko
