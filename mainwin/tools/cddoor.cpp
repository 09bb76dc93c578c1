#include "cddoor.h"

#include "platform/mediacontrol.h"
#include "program.h"

namespace tiko {

QString cdOpenCommand(const QString& driveText) {
    return QStringLiteral("Open ") + driveText + QStringLiteral(": Alias Laufwerk") + driveText +
           QStringLiteral(" Type CDAudio");
}

QString cdDoorCommand(const QString& driveText, bool open) {
    return QStringLiteral("Set Laufwerk") + driveText + (open ? QStringLiteral(" Door Open") : QStringLiteral(" Door Closed"));
}

// The alias may already be open from an earlier call; that answer is ignored
// and the door command reaches the device opened first.
void OpenCdDoor(Program& program, const QString& driveText) {
    auto& mc = program.services().get<MediaControl>();
    (void)mc.send(cdOpenCommand(driveText));
    (void)mc.send(cdDoorCommand(driveText, true));
}

void CloseCdDoor(Program& program, const QString& driveText) {
    auto& mc = program.services().get<MediaControl>();
    (void)mc.send(cdOpenCommand(driveText));
    (void)mc.send(cdDoorCommand(driveText, false));
}

}  // namespace tiko
