#pragma once
#include <QString>

#include "platform/secretstore.h"

namespace tiko {

class Program;

// The machine-wide values of the main program: the automatic logon and the
// autostart value under the Run and RunOnce keys. No routine reports a failed
// registry access; it fails quietly and the program carries on.
//
// The logon password is a secret and never goes into the registry store: it
// lives in the desktop's secret store.

extern const char* const kWinlogonKey;
extern const char* const kRunKey;
extern const char* const kRunOnceKey;

// Removes "AutoLogin" and "DefaultPassword" and the stored password;
// "DefaultUserName" stays.
void DisableAutoLogin(Program& program);
// Stores the password in the secret store, then writes "AutoLogin" = "1" and
// "DefaultUserName". False, with nothing written at all, when no secret store
// takes the password.
bool EnableAutoLogin(Program& program, const QString& userName, const QString& password);
// The text of "DefaultUserName" without any zero character, or an empty text.
QString GetDefaultUserName(Program& program);
void SetRunValue(Program& program, const QString& valueName, const QString& text);
void SetRunOnceValue(Program& program, const QString& valueName, const QString& text);
void DeleteRunValue(Program& program, const QString& valueName);
void DeleteRunOnceValue(Program& program, const QString& valueName);

// The attributes under which the logon password lies in the secret store.
SecretStore::Attributes autoLoginSecretAttributes();
QString autoLoginSecretLabel();

}  // namespace tiko
