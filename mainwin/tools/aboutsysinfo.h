#pragma once
#include <QString>

#include "platform/registry.h"

namespace tiko {

class Program;

// The two public routines every About window carries.

// Starts the system information program named in the registry, or says that
// it is not available.
void StartSysInfo(Program& program);

// Reads one value as text: REG_SZ as its text, REG_DWORD as "&h" and eight
// upper-case hex digits; any other type leaves `value` as it was. A missing
// key or value gives false and an empty text.
bool GetKeyValue(Program& program, RegRoot root, const QString& keyName, const QString& valueName, QString& value);

}  // namespace tiko
