#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>

namespace tiko {

// The value types of the store; other type numbers are kept as plain bytes.
enum : quint32 {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_MULTI_SZ = 7,
};

// The two scopes: machine-wide values (HKEY_LOCAL_MACHINE) and the user's own.
enum class RegRoot { LocalMachine, CurrentUser };

struct RegValue {
    quint32 type = REG_NONE;
    QByteArray data;

    // Text values hold UTF-8 bytes, the code page of the Linux desktop.
    static RegValue sz(const QString& text) { return {REG_SZ, text.toUtf8()}; }
    static RegValue dword(quint32 value);
    bool operator==(const RegValue&) const = default;
};

// A small typed store in place of the registry. Key paths are separated by
// backslashes; key and value names compare without regard to letter case and
// keep the spelling of their first write. Every call reads the store anew, so
// several programs may share it; writes replace the store file at once.
// Failures (a missing key or value, an unwritable scope) answer false and
// report nothing.
class Registry {
public:
    virtual ~Registry() = default;

    // True when the key (or a key below it) exists.
    bool openKey(RegRoot root, const QString& key);
    // The value with its type; its size is data.size(). False when the key or
    // the value is missing.
    bool queryValue(RegRoot root, const QString& key, const QString& name, RegValue& out);
    // Writes the value, creating the key where needed.
    bool setValue(RegRoot root, const QString& key, const QString& name, const RegValue& value);
    // Removes the value; the key stays. False when there was nothing to remove
    // or the scope is not writable.
    bool deleteValue(RegRoot root, const QString& key, const QString& name);

    static std::shared_ptr<Registry> createDefault();

    struct Key {
        QString path;
        QList<QPair<QString, RegValue>> values;
    };
    using Hive = QList<Key>;

protected:
    // Reads one scope; a scope that does not exist yet reads as empty.
    virtual Hive load(RegRoot root) = 0;
    virtual bool save(RegRoot root, const Hive& hive) = 0;
};

// The Linux backend: one JSON file per scope. The machine scope lies under
// /etc/tiko-velbrand/, which a normal user cannot write, so its writes fail
// quietly; the user scope under $XDG_CONFIG_HOME/tiko-velbrand/. The
// variables TIKO_REGISTRY_MACHINE and TIKO_REGISTRY_USER name other files.
class FileRegistry : public Registry {
public:
    FileRegistry(QString machineFile, QString userFile);
    FileRegistry();  // the default places, or those the variables name

    const QString& fileOf(RegRoot root) const { return root == RegRoot::LocalMachine ? machine_ : user_; }

    static QString defaultMachineFile();
    static QString defaultUserFile();

    // The file format, shared with tests. Written over an original store,
    // the entries of the original that this store cannot read, and those the
    // write leaves unchanged, are kept as they stand; keys whose names differ
    // only in letter case become one without losing a value.
    static QByteArray serialize(const Hive& hive);
    static QByteArray serialize(const Hive& hive, const QJsonObject& original);
    static Hive parse(const QByteArray& json);
    static Hive parse(const QJsonObject& root);

protected:
    Hive load(RegRoot root) override;
    bool save(RegRoot root, const Hive& hive) override;

private:
    QString machine_;
    QString user_;
};

// In memory, for tests. A scope can be made read-only like the machine scope
// of a normal user.
class FakeRegistry : public Registry {
public:
    bool machineWritable = true;
    bool userWritable = true;
    int saves = 0;  // successful writes

    Hive& hive(RegRoot root) { return hives_[root == RegRoot::LocalMachine ? 0 : 1]; }

protected:
    Hive load(RegRoot root) override { return hive(root); }
    bool save(RegRoot root, const Hive& h) override;

private:
    Hive hives_[2];
};

}  // namespace tiko
