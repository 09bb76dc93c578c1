#pragma once
#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tiko {

// A storage drive as the system reports it.
struct StorageDrive {
    QString id;             // the system's identifier of the drive
    QString connectionBus;  // "usb", "sdio", ...; empty for an internal drive
    bool mediaDrive = false; // a CD/DVD drive: listed even when empty
};

// A volume the user knows: a filesystem, or a media drive with no filesystem
// in it. Its key stays the same while the volume exists.
struct StorageVolume {
    QString key;
    QString device;          // "/dev/sdb1"
    QStringList mountPoints;
    QString driveId;         // empty: on no drive
    // How the list and the messages name it: where it is mounted, else its device.
    QString name() const { return mountPoints.isEmpty() ? device : mountPoints.first(); }
};

// Drives and volumes at one moment; volumes in a stable order (by device).
struct StorageSnapshot {
    bool ok = false;         // false: the system did not answer
    QList<StorageDrive> drives;
    QList<StorageVolume> volumes;
    const StorageDrive* drive(const QString& id) const;
    const StorageVolume* volume(const QString& key) const;
};

// The outcome of releasing a drive. `blocker` names the volume (or device)
// that held the request up.
struct ReleaseResult {
    enum Kind { Done, Busy, NotAuthorized, Gone, NoService, TimedOut, Failed };
    // What a release that went through did: switched the drive off, ejected
    // its medium, only unmounted (the drive can do no more), or nothing at all
    // (nothing was in use and the drive can do no more).
    enum Step { PoweredOff, Ejected, Unmounted, Nothing };
    Kind kind = Done;
    QString blocker;
    QString detail;
    Step step = PoweredOff;
    bool ok() const { return kind == Done; }
};

class RemovableStorage {
public:
    virtual ~RemovableStorage() = default;
    virtual StorageSnapshot snapshot() = 0;
    // Unmounts every filesystem of the drive and locks its unlocked volumes,
    // then powers it off; a drive that cannot be powered off has its medium
    // ejected where it can. Whole or not at all: on a refusal, what this
    // release unmounted is mounted again.
    virtual ReleaseResult releaseDrive(const QString& driveId) = 0;

    static std::shared_ptr<RemovableStorage> createDefault();
};

// UDisks2 on the system bus the environment names. Every call gives up after
// timeoutMs; nothing asks the user for a password (a refusal comes back
// instead of a prompt the time-out would cut off).
class UDisks2Storage : public RemovableStorage {
public:
    explicit UDisks2Storage(QDBusConnection bus = QDBusConnection::systemBus(), int timeoutMs = 5000);
    StorageSnapshot snapshot() override;
    ReleaseResult releaseDrive(const QString& driveId) override;

private:
    struct Objects;
    std::optional<Objects> managedObjects(ReleaseResult* failure);
    ReleaseResult call(const QString& path, const QString& interface, const QString& method, const QString& blocker);
    void mountAgain(const QStringList& blocks);

    QDBusConnection bus_;
    int timeoutMs_;
};

// Drives and volumes set by a test. A release records the drive and, unless
// `refusal` is set, does `step`: switched off or ejected, the drive and its
// volumes go away; unmounted, its volumes lose their mount points.
class FakeRemovableStorage : public RemovableStorage {
public:
    StorageSnapshot snapshot() override;
    ReleaseResult releaseDrive(const QString& driveId) override;

    bool running = true;
    QList<StorageDrive> drives;
    QList<StorageVolume> volumes;
    std::optional<ReleaseResult> refusal;
    ReleaseResult::Step step = ReleaseResult::PoweredOff;
    QStringList released;
};

}  // namespace tiko
