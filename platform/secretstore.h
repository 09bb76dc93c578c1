#pragma once
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

namespace tiko {

// The desktop's store for secrets (the freedesktop Secret Service). A secret
// is found by a few fixed attributes; storing it again under the same
// attributes replaces it.
class SecretStore {
public:
    using Attributes = QList<QPair<QString, QString>>;

    virtual ~SecretStore() = default;
    // False when no secret store could take it; nothing is stored then.
    virtual bool store(const QString& label, const Attributes& attributes, const QString& secret) = 0;
    // Removes the secret; false when that failed or there was none.
    virtual bool remove(const Attributes& attributes) = 0;

    static std::shared_ptr<SecretStore> createDefault();
};

// Through the secret-tool command of libsecret. The secret travels on its
// standard input, never on a command line; the attributes and the label are
// fixed texts of the caller, passed as single arguments.
class SecretToolStore : public SecretStore {
public:
    explicit SecretToolStore(QString program = QStringLiteral("secret-tool"), int timeoutMs = 60000);
    bool store(const QString& label, const Attributes& attributes, const QString& secret) override;
    bool remove(const Attributes& attributes) override;

    // The program found on the search path, or an empty text.
    QString resolvedProgram() const;

private:
    bool run(const QStringList& arguments, const QByteArray& input);

    QString program_;
    int timeoutMs_;
};

// Records what is stored and removed; `available` off makes every call fail.
class FakeSecretStore : public SecretStore {
public:
    bool store(const QString& label, const Attributes& attributes, const QString& secret) override;
    bool remove(const Attributes& attributes) override;

    bool available = true;
    struct Entry {
        QString label;
        Attributes attributes;
        QString secret;
    };
    QList<Entry> entries;  // what the store holds now
    int stores = 0;
    int removes = 0;
};

}  // namespace tiko
