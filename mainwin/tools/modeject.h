#pragma once
#include <QString>

#include "platform/removable.h"

namespace tiko {

class Program;

// The identifier of the storage device behind a volume (its key) when that
// device hangs on the USB bus; otherwise an empty text.
QString GetUsbDeviceId(Program& program, const QString& volume);

// Asks the system to release the whole USB device behind a volume: every
// filesystem on it unmounted, then the device powered off (or its medium
// ejected) where it can be; a refusal leaves nothing of it unmounted. True
// when the device may be pulled now. Unless quiet, tells the user the
// outcome, and on a refusal names the volume that held it up. `outcome`, when
// given, receives what the system did; `progress` hears of each step while
// the system works on it.
bool EjectUsbDrive(Program& program, const QString& volume, bool quiet, ReleaseResult* outcome = nullptr,
                   const ReleaseProgressHook& progress = {});

}  // namespace tiko
