#include "registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <optional>

#include "textfile.h"

namespace tiko {

namespace {

QString normalKey(const QString& key) {
    QString k = key;
    while (k.startsWith(u'\\')) k.remove(0, 1);
    while (k.endsWith(u'\\')) k.chop(1);
    return k;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

Registry::Key* findKey(Registry::Hive& hive, const QString& path) {
    for (auto& k : hive)
        if (sameName(k.path, path)) return &k;
    return nullptr;
}

int findValue(const Registry::Key& key, const QString& name) {
    for (int i = 0; i < key.values.size(); ++i)
        if (sameName(key.values[i].first, name)) return i;
    return -1;
}

}  // namespace

RegValue RegValue::dword(quint32 value) {
    QByteArray d(4, '\0');
    for (int i = 0; i < 4; ++i) d[i] = char((value >> (8 * i)) & 0xff);
    return {REG_DWORD, d};
}

bool Registry::openKey(RegRoot root, const QString& key) {
    const QString path = normalKey(key);
    const Hive hive = load(root);
    for (const auto& k : hive) {
        if (sameName(k.path, path)) return true;
        // A key exists when a key below it does.
        if (!path.isEmpty() && k.path.size() > path.size() && k.path.at(path.size()) == u'\\' &&
            sameName(k.path.left(path.size()), path))
            return true;
    }
    return path.isEmpty();
}

bool Registry::queryValue(RegRoot root, const QString& key, const QString& name, RegValue& out) {
    Hive hive = load(root);
    const Key* k = findKey(hive, normalKey(key));
    if (!k) return false;
    const int i = findValue(*k, name);
    if (i < 0) return false;
    out = k->values[i].second;
    return true;
}

bool Registry::setValue(RegRoot root, const QString& key, const QString& name, const RegValue& value) {
    const QString path = normalKey(key);
    if (path.isEmpty()) return false;
    Hive hive = load(root);
    Key* k = findKey(hive, path);
    if (!k) {
        hive.append({path, {}});
        k = &hive.last();
    }
    const int i = findValue(*k, name);
    if (i >= 0)
        k->values[i].second = value;
    else
        k->values.append({name, value});
    return save(root, hive);
}

bool Registry::deleteValue(RegRoot root, const QString& key, const QString& name) {
    Hive hive = load(root);
    Key* k = findKey(hive, normalKey(key));
    if (!k) return false;
    const int i = findValue(*k, name);
    // Nothing to remove: the store is not touched at all.
    if (i < 0) return false;
    k->values.removeAt(i);
    return save(root, hive);
}

// ---------------------------------------------------------------- files

FileRegistry::FileRegistry(QString machineFile, QString userFile)
    : machine_(std::move(machineFile)), user_(std::move(userFile)) {}

FileRegistry::FileRegistry() : FileRegistry(defaultMachineFile(), defaultUserFile()) {}

std::shared_ptr<Registry> Registry::createDefault() { return std::make_shared<FileRegistry>(); }

QString FileRegistry::defaultMachineFile() {
    const QString env = qEnvironmentVariable("TIKO_REGISTRY_MACHINE");
    if (!env.isEmpty()) return env;
    return QStringLiteral("/etc/tiko-velbrand/registry.json");
}

QString FileRegistry::defaultUserFile() {
    const QString env = qEnvironmentVariable("TIKO_REGISTRY_USER");
    if (!env.isEmpty()) return env;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/tiko-velbrand/registry.json");
}

namespace {

const QString kFormat = QStringLiteral("tiko-velbrand registry 1");

bool isCleanText(const QByteArray& data) {
    if (data.contains('\0')) return false;
    QStringDecoder dec(QStringDecoder::Utf8);
    const QString s = dec(data);
    return !dec.hasError() && s.toUtf8() == data;
}

QJsonObject valueToJson(const RegValue& v) {
    QJsonObject o;
    o.insert(QStringLiteral("type"), double(v.type));
    // Readable where the bytes allow it; anything else as hex digits.
    if ((v.type == REG_SZ || v.type == REG_EXPAND_SZ) && isCleanText(v.data))
        o.insert(QStringLiteral("text"), QString::fromUtf8(v.data));
    else if (v.type == REG_DWORD && v.data.size() == 4)
        o.insert(QStringLiteral("dword"), double(quint32(uchar(v.data[0])) | quint32(uchar(v.data[1])) << 8 |
                                                 quint32(uchar(v.data[2])) << 16 | quint32(uchar(v.data[3])) << 24));
    else
        o.insert(QStringLiteral("hex"), QString::fromLatin1(v.data.toHex()));
    return o;
}

bool valueFromJson(const QJsonValue& j, RegValue& v) {
    if (!j.isObject()) return false;
    const QJsonObject o = j.toObject();
    const double type = o.value(QStringLiteral("type")).toDouble(-1);
    if (type < 0 || type > 0xffffffffu) return false;
    v.type = quint32(type);
    if (o.contains(QStringLiteral("text"))) {
        v.data = o.value(QStringLiteral("text")).toString().toUtf8();
    } else if (o.contains(QStringLiteral("dword"))) {
        const double d = o.value(QStringLiteral("dword")).toDouble(-1);
        if (d < 0 || d > 0xffffffffu) return false;
        v.data = RegValue::dword(quint32(d)).data;
    } else {
        v.data = QByteArray::fromHex(o.value(QStringLiteral("hex")).toString().toLatin1());
    }
    return true;
}

}  // namespace

namespace {

// Far beyond any store the suite writes; a larger file is left alone.
constexpr qint64 kMaxStoreSize = 4 << 20;

QString lowered(const QString& name) { return name.toCaseFolded(); }

// The store file as a JSON object: empty where there is no file (or an empty
// one), nullopt where it cannot be read or is not a store of this format.
std::optional<QJsonObject> readStore(const QString& file) {
    if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink()) return QJsonObject();
    QByteArray bytes;
    if (!readRegularFile(file, bytes, kMaxStoreSize)) return std::nullopt;
    if (bytes.trimmed().isEmpty()) return QJsonObject();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject root = doc.object();
    // A store without a format name is taken as ours; one that names another
    // format is not.
    if (root.contains(QStringLiteral("format")) && root.value(QStringLiteral("format")) != QJsonValue(kFormat))
        return std::nullopt;
    if (root.contains(QStringLiteral("keys")) && !root.value(QStringLiteral("keys")).isObject()) return std::nullopt;
    return root;
}

}  // namespace

QByteArray FileRegistry::serialize(const Hive& hive) { return serialize(hive, {}); }

QByteArray FileRegistry::serialize(const Hive& hive, const QJsonObject& original) {
    // What the store held but this program cannot read (entries of other
    // types or shapes, written by a newer version or by hand) stays as it was.
    QJsonObject keys;
    QHash<QString, QJsonObject> unknownValues;  // by folded key path
    const QJsonObject oldKeys = original.value(QStringLiteral("keys")).toObject();
    for (auto it = oldKeys.begin(); it != oldKeys.end(); ++it) {
        const QString path = normalKey(it.key());
        if (path.isEmpty() || !it.value().isObject()) {
            keys.insert(it.key(), it.value());
            continue;
        }
        const QJsonObject values = it.value().toObject();
        for (auto v = values.begin(); v != values.end(); ++v) {
            RegValue ignored;
            if (!valueFromJson(v.value(), ignored)) unknownValues[lowered(path)].insert(v.key(), v.value());
        }
    }
    for (const auto& k : hive) {
        QJsonObject values;
        const QJsonObject unknown = unknownValues.take(lowered(k.path));
        for (auto u = unknown.begin(); u != unknown.end(); ++u)
            if (findValue(k, u.key()) < 0) values.insert(u.key(), u.value());
        for (const auto& [name, value] : k.values) values.insert(name, valueToJson(value));
        keys.insert(k.path, values);
    }
    QJsonObject root = original;
    root.insert(QStringLiteral("format"), kFormat);
    root.insert(QStringLiteral("keys"), keys);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Registry::Hive FileRegistry::parse(const QByteArray& json) {
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    return parse(doc.object());
}

Registry::Hive FileRegistry::parse(const QJsonObject& root) {
    Hive hive;
    const QJsonObject keys = root.value(QStringLiteral("keys")).toObject();
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        const QString path = normalKey(it.key());
        if (path.isEmpty() || !it.value().isObject()) continue;
        // Names that differ only in letter case are one key (and one value).
        Key* k = findKey(hive, path);
        if (!k) {
            hive.append({path, {}});
            k = &hive.last();
        }
        const QJsonObject values = it.value().toObject();
        for (auto v = values.begin(); v != values.end(); ++v) {
            RegValue value;
            if (!valueFromJson(v.value(), value)) continue;
            const int i = findValue(*k, v.key());
            if (i >= 0)
                k->values[i].second = value;
            else
                k->values.append({v.key(), value});
        }
    }
    return hive;
}

Registry::Hive FileRegistry::load(RegRoot root) {
    // A store that cannot be read holds nothing this program can use.
    return parse(readStore(fileOf(root)).value_or(QJsonObject()));
}

bool FileRegistry::save(RegRoot root, const Hive& hive) {
    const QString file = fileOf(root);
    if (file.isEmpty()) return false;
    // A damaged store, or one of another format, is never overwritten.
    const std::optional<QJsonObject> original = readStore(file);
    if (!original) return false;
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) return false;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return false;
    const QByteArray data = serialize(hive, *original);
    if (out.write(data) != data.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

bool FakeRegistry::save(RegRoot root, const Hive& h) {
    if (!(root == RegRoot::LocalMachine ? machineWritable : userWritable)) return false;
    hive(root) = h;
    ++saves;
    return true;
}

}  // namespace tiko
