/*
 * Finds the USB device behind a volume in a snapshot of the removable-storage service and asks
 * that service to release it, reporting the outcome in German message boxes unless quiet.
 * GetUsbDeviceId is the gate: EjectUsbDrive goes on only when it yields a non-empty identifier. It
 * then hands over to releaseDrive, whose result decides the return value and is copied to the
 * caller.
 */
#include "modeject.h"

#include "platform/removable.h"
#include "program.h"

namespace tiko {

QString GetUsbDeviceId(Program& program, const QString& volume) {
    const StorageSnapshot s = program.services().get<RemovableStorage>().snapshot();
    const StorageVolume* v = s.volume(volume);
    if (!v) return {};
    const StorageDrive* d = s.drive(v->driveId);
    // The bus name is compared ignoring case, so "USB" passes too; a volume whose drive is missing
    // from the snapshot yields an empty text.
    if (!d || d->connectionBus.compare(QLatin1String("usb"), Qt::CaseInsensitive) != 0) return {};
    return d->id;
}

bool EjectUsbDrive(Program& program, const QString& volume, bool quiet, ReleaseResult* outcome,
                   const ReleaseProgressHook& progress) {
    RemovableStorage& storage = program.services().get<RemovableStorage>();
    const StorageSnapshot before = storage.snapshot();
    const StorageVolume* v = before.volume(volume);
    const QString name = v ? v->name() : volume;
    const QString id = GetUsbDeviceId(program, volume);
    if (id.isEmpty()) {
        // With no USB device, the caller hears Gone and no message is shown, even when not quiet.
        if (outcome) *outcome = {ReleaseResult::Gone, {}, {}};
        return false;
    }

    const ReleaseResult r = storage.releaseDrive(id, progress);
    if (outcome) *outcome = r;
    if (r.ok()) {
        if (!quiet)
            program.msgBox(QStringLiteral("Das Gerät 'USB-Massenspeichert' [") + name + QStringLiteral("] kann jetzt entfernt ") +
                               QStringLiteral("werden."),
                           MsgButtons::OK, MsgIcon::Information);
        return true;
    }
    // A step that went unanswered was not refused.
    if (!quiet && !r.blocker.isEmpty() && r.kind != ReleaseResult::NotFinished)
        program.msgBox(QStringLiteral("Das Gerät '") + r.blocker + QStringLiteral("' ") + QStringLiteral("[") + name +
                           QStringLiteral("] kann zur ") + QStringLiteral("Zeit nicht deaktiviert werden. ") +
                           QStringLiteral("Wiederholen Sie den Vorgang ") + QStringLiteral("später."),
                       MsgButtons::OK, MsgIcon::Exclamation);
    return false;
}

}  // namespace tiko
