/*
 * Stores and clears secrets by running an external program. Attribute name/value pairs are passed
 * as arguments, and the secret is written to the program's standard input. The fake keeps entries
 * in a list, replaces an entry whose attributes match, and counts the calls.
 */
#include "secretstore.h"

#include <QProcess>
#include <QStandardPaths>

namespace tiko {

std::shared_ptr<SecretStore> SecretStore::createDefault() { return std::make_shared<SecretToolStore>(); }

SecretToolStore::SecretToolStore(QString program, int timeoutMs) : program_(std::move(program)), timeoutMs_(timeoutMs) {}

QString SecretToolStore::resolvedProgram() const {
    // A name with a slash is used as given; otherwise it is searched on PATH, and an empty result
    // makes run() fail without starting anything.
    if (program_.contains(u'/')) return program_;
    return QStandardPaths::findExecutable(program_);
}

bool SecretToolStore::run(const QStringList& arguments, const QByteArray& input) {
    const QString program = resolvedProgram();
    if (program.isEmpty()) return false;
    QProcess p;
    // The program's errors go to this process's stderr, while its stdout is discarded.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, arguments, QIODevice::ReadWrite);
    if (!p.waitForStarted(timeoutMs_)) return false;
    if (!input.isEmpty()) p.write(input);
    // Closing the channel tells the program its input is complete, so it does not wait for more.
    p.closeWriteChannel();
    // The store may ask the user to unlock it; that is worth a wait.
    if (!p.waitForFinished(timeoutMs_)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool SecretToolStore::store(const QString& label, const Attributes& attributes, const QString& secret) {
    // Empty attributes or an empty secret are refused without starting the program.
    if (attributes.isEmpty() || secret.isEmpty()) return false;
    QStringList args{QStringLiteral("store"), QStringLiteral("--label=") + label};
    // Each pair adds its name, then its value, e.g. label L and {service: x} give "store --label=L
    // service x".
    for (const auto& [name, value] : attributes) args << name << value;
    return run(args, secret.toUtf8());
}

bool SecretToolStore::remove(const Attributes& attributes) {
    if (attributes.isEmpty()) return false;
    QStringList args{QStringLiteral("clear")};
    for (const auto& [name, value] : attributes) args << name << value;
    return run(args, {});
}

bool FakeSecretStore::store(const QString& label, const Attributes& attributes, const QString& secret) {
    if (!available) return false;
    ++stores;
    for (auto& e : entries) {
        // Matching attributes overwrite the label and secret instead of adding a second entry.
        if (e.attributes == attributes) {
            e.label = label;
            e.secret = secret;
            return true;
        }
    }
    entries.append({label, attributes, secret});
    return true;
}

bool FakeSecretStore::remove(const Attributes& attributes) {
    if (!available) return false;
    ++removes;
    // True only when at least one entry was removed.
    return entries.removeIf([&](const Entry& e) { return e.attributes == attributes; }) > 0;
}

}  // namespace tiko
