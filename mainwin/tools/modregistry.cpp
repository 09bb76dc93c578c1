/*
 * Reads and writes the machine-wide logon and autostart values through the Registry service,
 * always under the local-machine root, and keeps the logon password in the SecretStore service
 * instead. Enabling and disabling share one attribute set, so the password one stores is the one
 * the other removes. The results of registry writes and removals are discarded; only the secret
 * store's answer in EnableAutoLogin and the query in GetDefaultUserName decide anything.
 */
#include "modregistry.h"

#include "platform/registry.h"
#include "program.h"

namespace tiko {

const char* const kWinlogonKey = "software\\microsoft\\windows nt\\currentversion\\winlogon";
const char* const kRunKey = "software\\microsoft\\windows\\currentversion\\run";
const char* const kRunOnceKey = "software\\microsoft\\windows\\currentversion\\runonce";

namespace {

Registry& store(Program& p) { return p.services().get<Registry>(); }
const RegRoot kMachine = RegRoot::LocalMachine;

}  // namespace

// Both the store in EnableAutoLogin and the remove in DisableAutoLogin use these attributes, so a
// change here leaves a password stored under the old attributes out of reach of the remove.
SecretStore::Attributes autoLoginSecretAttributes() {
    return {{QStringLiteral("application"), QStringLiteral("tiko-velbrand")},
            {QStringLiteral("value"), QStringLiteral("DefaultPassword")}};
}

QString autoLoginSecretLabel() { return QStringLiteral("Quorvel: Kennwort der automatischen Anmeldung"); }

// Each of the three removals runs whatever the earlier ones returned, so a missing value does not
// stop the rest.
void DisableAutoLogin(Program& program) {
    auto& reg = store(program);
    (void)reg.deleteValue(kMachine, QString::fromLatin1(kWinlogonKey), QStringLiteral("AutoLogin"));
    (void)reg.deleteValue(kMachine, QString::fromLatin1(kWinlogonKey), QStringLiteral("DefaultPassword"));
    (void)program.services().get<SecretStore>().remove(autoLoginSecretAttributes());
}

bool EnableAutoLogin(Program& program, const QString& userName, const QString& password) {
    // The password goes to the secret store first: where none takes it,
    // nothing at all is written.
    if (!program.services().get<SecretStore>().store(autoLoginSecretLabel(), autoLoginSecretAttributes(), password))
        return false;
    auto& reg = store(program);
    const QString key = QString::fromLatin1(kWinlogonKey);
    (void)reg.setValue(kMachine, key, QStringLiteral("AutoLogin"), RegValue::sz(QStringLiteral("1")));
    (void)reg.setValue(kMachine, key, QStringLiteral("DefaultUserName"), RegValue::sz(userName));
    // A password left in the clear by an older version must not outlive the new one.
    (void)reg.deleteValue(kMachine, key, QStringLiteral("DefaultPassword"));
    return true;
}

// A failed query gives an empty text; otherwise the raw bytes, zero characters removed, are read
// as UTF-8. For example, the bytes of "anna" followed by a terminating zero yield "anna".
QString GetDefaultUserName(Program& program) {
    RegValue v;
    if (!store(program).queryValue(kMachine, QString::fromLatin1(kWinlogonKey), QStringLiteral("DefaultUserName"), v))
        return {};
    // The type is not examined; every zero character goes.
    QByteArray data = v.data;
    data.removeIf([](char c) { return c == '\0'; });
    return QString::fromUtf8(data);
}

void SetRunValue(Program& program, const QString& valueName, const QString& text) {
    (void)store(program).setValue(kMachine, QString::fromLatin1(kRunKey), valueName, RegValue::sz(text));
}

void SetRunOnceValue(Program& program, const QString& valueName, const QString& text) {
    (void)store(program).setValue(kMachine, QString::fromLatin1(kRunOnceKey), valueName, RegValue::sz(text));
}

void DeleteRunValue(Program& program, const QString& valueName) {
    (void)store(program).deleteValue(kMachine, QString::fromLatin1(kRunKey), valueName);
}

void DeleteRunOnceValue(Program& program, const QString& valueName) {
    (void)store(program).deleteValue(kMachine, QString::fromLatin1(kRunOnceKey), valueName);
}

}  // namespace tiko
