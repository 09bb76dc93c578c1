#pragma once
#include <QDBusConnection>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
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
    // TimedOut: the system did not answer before anything was done.
    // NotFinished: a step was asked for and never answered; what the release
    // did up to then stays done, and the step itself may or may not have been.
    enum Kind { Done, Busy, NotAuthorized, Gone, NoService, TimedOut, Failed, NotFinished };
    // What a release that went through did: switched the drive off, ejected
    // its medium, only unmounted (the drive can do no more), or nothing at all
    // (nothing was in use and the drive can do no more).
    enum Step { PoweredOff, Ejected, Unmounted, Nothing };
    // A step of a release that the system is asked for.
    enum Call { Unmount, Lock, PowerOff, Eject, Mount };
    Kind kind = Done;
    QString blocker;
    QString detail;
    Step step = PoweredOff;
    Call call = Unmount;        // the step that refused or went unanswered
    QStringList unmounted{};    // by mount point: unmounted by this release and left so
    QStringList locked{};       // by device: locked by this release
    QStringList notMountedAgain{};  // by mount point: a refusal could not undo these
    bool ok() const { return kind == Done; }
};

// A step of a release while the system works on it: reported when it is
// asked for and then at every poll until the answer comes.
struct ReleaseProgress {
    ReleaseResult::Call call = ReleaseResult::Unmount;
    QString name;         // the mount point or device it concerns
    qint64 waitedMs = 0;  // since it was asked for
};
using ReleaseProgressHook = std::function<void(const ReleaseProgress&)>;

class RemovableStorage {
public:
    virtual ~RemovableStorage() = default;
    virtual StorageSnapshot snapshot() = 0;
    // Unmounts every filesystem of the drive and locks its unlocked volumes,
    // then powers it off; a drive that cannot be powered off has its medium
    // ejected where it can. Whole or not at all: on a refusal, what this
    // release unmounted is mounted again. A step that is never answered ends
    // the release as NotFinished, with nothing undone.
    virtual ReleaseResult releaseDrive(const QString& driveId, const ReleaseProgressHook& progress = {}) = 0;

    static std::shared_ptr<RemovableStorage> createDefault();
};

// How long UDisks2 is waited for.
struct UDisks2Limits {
    int listMs = 5000;  // the list of drives and volumes
    // One step of a release. Writing out what a stick still caches can take
    // minutes: a step is waited for as long as UDisks2 is there to answer it,
    // up to this limit.
    int answerMs = 30 * 60 * 1000;
    int pollMs = 1000;  // how often a waiting step is reported
};

// UDisks2 on the system bus the environment names. Nothing asks the user for
// a password (a refusal comes back instead of a prompt). While a step of a
// release is waited for, windows keep painting; clicks, keys and close
// requests wait until it is answered.
class UDisks2Storage : public RemovableStorage {
public:
    explicit UDisks2Storage(QDBusConnection bus = QDBusConnection::systemBus(), UDisks2Limits limits = {});
    StorageSnapshot snapshot() override;
    ReleaseResult releaseDrive(const QString& driveId, const ReleaseProgressHook& progress = {}) override;

private:
    struct Objects;
    std::optional<Objects> managedObjects(ReleaseResult* failure);
    ReleaseResult call(const QString& path, const QString& interface, const QString& method, ReleaseResult::Call step,
                       const QString& blocker, const ReleaseProgressHook& progress);
    QStringList mountAgain(const QList<QPair<QString, QString>>& unmounted, const ReleaseProgressHook& progress);

    QDBusConnection bus_;
    UDisks2Limits limits_;
};

// Drives and volumes set by a test. A release records the drive and, unless
// `refusal` is set, does `step`: switched off or ejected, the drive and its
// volumes go away; unmounted, its volumes lose their mount points.
class FakeRemovableStorage : public RemovableStorage {
public:
    StorageSnapshot snapshot() override;
    ReleaseResult releaseDrive(const QString& driveId, const ReleaseProgressHook& progress = {}) override;

    bool running = true;
    QList<StorageDrive> drives;
    QList<StorageVolume> volumes;
    std::optional<ReleaseResult> refusal;
    ReleaseResult::Step step = ReleaseResult::PoweredOff;
    QStringList released;
};

}  // namespace tiko
