#pragma once
#include <QString>

namespace tiko {

class Program;

// The identifier of the storage device behind a volume (its key) when that
// device hangs on the USB bus; otherwise an empty text.
QString GetUsbDeviceId(Program& program, const QString& volume);

// Asks the system to release the whole USB device behind a volume: every
// filesystem on it unmounted, then the device powered off or its medium
// ejected. True when the system did so. Unless quiet, tells the user the
// outcome, and on a refusal names the volume that held it up.
bool EjectUsbDrive(Program& program, const QString& volume, bool quiet);

}  // namespace tiko
