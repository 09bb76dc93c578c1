#include "removable.h"

#include <QCollator>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMap>
#include <QVariantMap>
#include <algorithm>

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
    QByteArray b = bytes;
    while (b.endsWith('\0')) b.chop(1);
    return QString::fromLocal8Bit(b);
}

QString objectPath(const QVariant& v) {
    const QString p = v.value<QDBusObjectPath>().path();
    return p == QLatin1String("/") ? QString() : p;
}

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

bool isTimeout(const QString& error) {
    return error == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
           error == QLatin1String("org.freedesktop.DBus.Error.Timeout") ||
           error == QLatin1String("org.freedesktop.DBus.Error.TimedOut");
}

ReleaseResult::Kind kindOf(const QString& error) {
    if (error.isEmpty() || isTimeout(error)) return ReleaseResult::TimedOut;
    if (error.startsWith(QLatin1String("org.freedesktop.UDisks2.Error.NotAuthorized")) ||
        error == QLatin1String("org.freedesktop.DBus.Error.AccessDenied"))
        return ReleaseResult::NotAuthorized;
    if (error == QLatin1String("org.freedesktop.UDisks2.Error.DeviceBusy")) return ReleaseResult::Busy;
    if (error == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
        error == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
        error == QLatin1String("org.freedesktop.UDisks2.Error.NotMounted"))
        return ReleaseResult::Gone;
    if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
        error == QLatin1String("org.freedesktop.DBus.Error.Disconnected") ||
        error == QLatin1String("org.freedesktop.DBus.Error.NoServer") ||
        error.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn")))
        return ReleaseResult::NoService;
    return ReleaseResult::Failed;
}

void sortVolumes(QList<StorageVolume>& volumes) {
    QCollator numeric;
    numeric.setNumericMode(true);
    std::stable_sort(volumes.begin(), volumes.end(), [&](const StorageVolume& a, const StorageVolume& b) {
        const int c = numeric.compare(a.device, b.device);
        return c != 0 ? c < 0 : a.key < b.key;
    });
}

}  // namespace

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
        if (const Block* under = block(b.cryptoBacking); under && under != &b) return under->drive;
        return {};
    }
};

UDisks2Storage::UDisks2Storage(QDBusConnection bus, int timeoutMs) : bus_(std::move(bus)), timeoutMs_(timeoutMs) {
    qDBusRegisterMetaType<InterfaceMap>();
    qDBusRegisterMetaType<ObjectMap>();
}

std::optional<UDisks2Storage::Objects> UDisks2Storage::managedObjects(ReleaseResult* failure) {
    if (!bus_.isConnected()) {
        if (failure) *failure = {ReleaseResult::NoService, {}, bus_.lastError().message()};
        return std::nullopt;
    }
    QDBusMessage m = QDBusMessage::createMethodCall(kService, kRoot, QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                    QStringLiteral("GetManagedObjects"));
    const QDBusMessage reply = bus_.call(m, QDBus::Block, timeoutMs_);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        if (failure) *failure = {kindOf(reply.errorName()), {}, reply.errorMessage()};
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
            if (b.device.isEmpty()) b.device = path.section(u'/', -1);
            o.blocks << b;
        }
    }
    return o;
}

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
        const StorageDrive* d = s.drive(b.drive);
        if (!d || !d->mediaDrive || b.partition || b.hintIgnore || drivesWithVolume.contains(d->id)) continue;
        s.volumes << StorageVolume{b.path, b.device, {}, d->id};
        drivesWithVolume << d->id;
    }
    sortVolumes(s.volumes);
    return s;
}

ReleaseResult UDisks2Storage::call(const QString& path, const QString& interface, const QString& method,
                                   const QString& blocker) {
    QDBusMessage m = QDBusMessage::createMethodCall(kService, path, interface, method);
    const QVariantMap options{{QStringLiteral("auth.no_user_interaction"), true}};
    m.setArguments({options});
    const QDBusMessage reply = bus_.call(m, QDBus::Block, timeoutMs_);
    if (reply.type() == QDBusMessage::ReplyMessage) return {};
    return {kindOf(reply.errorName()), blocker, reply.errorMessage()};
}

void UDisks2Storage::mountAgain(const QStringList& blocks) {
    // Best effort: a filesystem on a volume locked meanwhile cannot come back
    // without its passphrase, and the rebuilt list shows it gone.
    for (auto it = blocks.crbegin(); it != blocks.crend(); ++it) call(*it, kFilesystem, QStringLiteral("Mount"), {});
}

ReleaseResult UDisks2Storage::releaseDrive(const QString& driveId) {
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
        return !a->cryptoBacking.isEmpty() && b->cryptoBacking.isEmpty();
    });

    // A release is whole or not at all: a refusal on the way mounts again
    // what this release has unmounted.
    QStringList unmounted;
    bool locked = false;
    auto refused = [&](const ReleaseResult& r) {
        mountAgain(unmounted);
        return r;
    };
    for (const Block* b : mine) {
        if (!b->filesystem || b->mountPoints.isEmpty()) continue;
        const ReleaseResult r = call(b->path, kFilesystem, QStringLiteral("Unmount"), b->mountPoints.first());
        if (r.ok()) unmounted << b->path;
        else if (r.kind != ReleaseResult::Gone) return refused(r);
    }
    for (const Block* b : mine) {
        if (!b->encrypted || b->cleartext.isEmpty()) continue;
        const ReleaseResult r = call(b->path, kEncrypted, QStringLiteral("Lock"), b->device);
        if (r.ok()) locked = true;
        else if (r.kind != ReleaseResult::Gone) return refused(r);
    }

    QString driveName;
    for (const Block* b : mine)
        if (!b->partition && b->cryptoBacking.isEmpty()) driveName = b->device;
    if (driveName.isEmpty() && !mine.isEmpty()) driveName = mine.first()->device;
    // A drive that can be switched off is, a CD/DVD drive as well; the medium
    // stays inside, as it would on any other system's safe removal.
    ReleaseResult last;
    if (o->canPowerOff.value(driveId)) {
        last = call(driveId, kDrive, QStringLiteral("PowerOff"), driveName);
        last.step = ReleaseResult::PoweredOff;
    } else if (drive->mediaDrive || o->ejectable.value(driveId)) {
        last = call(driveId, kDrive, QStringLiteral("Eject"), driveName);
        last.step = ReleaseResult::Ejected;
    } else {
        // Nothing more to ask: with every filesystem unmounted the drive may be pulled.
        last.step = unmounted.isEmpty() && !locked ? ReleaseResult::Nothing : ReleaseResult::Unmounted;
    }
    return last.ok() ? last : refused(last);
}

StorageSnapshot FakeRemovableStorage::snapshot() {
    StorageSnapshot s;
    s.ok = running;
    if (!running) return s;
    s.drives = drives;
    s.volumes = volumes;
    return s;
}

ReleaseResult FakeRemovableStorage::releaseDrive(const QString& driveId) {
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
