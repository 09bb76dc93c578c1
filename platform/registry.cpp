#include "registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>
#include <cctype>
#include <optional>
#include <utility>

#include "base/textfile.h"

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

// A whole number of JSON within [0, max], or nothing.
std::optional<quint32> wholeNumber(const QJsonValue& j, double max) {
    if (!j.isDouble()) return std::nullopt;
    const double d = j.toDouble();
    if (d < 0 || d > max || d != double(qint64(d))) return std::nullopt;
    return quint32(d);
}

// Reads an entry only where it says exactly what it holds: a text that is a
// string, a whole dword in range, hex digits in pairs. Anything else is kept
// as it stands but not read, so that no rewrite turns it into other bytes.
bool valueFromJson(const QJsonValue& j, RegValue& v) {
    if (!j.isObject()) return false;
    const QJsonObject o = j.toObject();
    const std::optional<quint32> type = wholeNumber(o.value(QStringLiteral("type")), 0xffffffffu);
    if (!type) return false;
    v.type = *type;
    if (o.contains(QStringLiteral("text"))) {
        const QJsonValue text = o.value(QStringLiteral("text"));
        if (!text.isString()) return false;
        v.data = text.toString().toUtf8();
    } else if (o.contains(QStringLiteral("dword"))) {
        const std::optional<quint32> d = wholeNumber(o.value(QStringLiteral("dword")), 0xffffffffu);
        if (!d) return false;
        v.data = RegValue::dword(*d).data;
    } else {
        const QJsonValue hex = o.value(QStringLiteral("hex"));
        if (!hex.isUndefined() && !hex.isString()) return false;
        const QByteArray digits = hex.toString().toLatin1();
        if (digits.size() % 2 != 0) return false;
        for (char c : digits)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        v.data = QByteArray::fromHex(digits);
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

namespace {

// One value entry of a store file, as it stands there.
struct StoredValue {
    QString key;   // the key's spelling in the file
    QString name;  // the value's spelling
    QJsonValue json;
    std::optional<RegValue> value;  // where this program can read it
};

// The entries of the keys that are one key to this program (their paths
// differ only in letter case or in backslashes at either end), by folded
// path, in the store's order (keys and names sorted as JSON objects keep
// them). A value name that occurs more than once there reads as its first
// readable entry.
QHash<QString, QList<StoredValue>> storedValues(const QJsonObject& keys) {
    QHash<QString, QList<StoredValue>> out;
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        const QString path = normalKey(it.key());
        if (path.isEmpty() || !it.value().isObject()) continue;
        QList<StoredValue>& list = out[lowered(path)];
        const QJsonObject values = it.value().toObject();
        for (auto v = values.begin(); v != values.end(); ++v) {
            RegValue value;
            list.append({it.key(), v.key(), v.value(),
                         valueFromJson(v.value(), value) ? std::optional<RegValue>(value) : std::nullopt});
        }
    }
    return out;
}

}  // namespace

QByteArray FileRegistry::serialize(const Hive& hive, const QJsonObject& original) {
    // What the store held but this program cannot read (entries of other
    // types or shapes, written by a newer version or by hand) stays as it
    // was, and so does every value that this write leaves unchanged. Keys that
    // are one key to this program become one, except for values whose names
    // occur more than once among them: those stay where they were, so that
    // the same one is read and none is lost.
    const QJsonObject oldKeys = original.value(QStringLiteral("keys")).toObject();
    QJsonObject keys;
    for (auto it = oldKeys.begin(); it != oldKeys.end(); ++it)
        if (normalKey(it.key()).isEmpty() || !it.value().isObject()) keys.insert(it.key(), it.value());
    QHash<QString, QList<StoredValue>> stored = storedValues(oldKeys);

    for (const auto& k : hive) {
        const QList<StoredValue> entries = stored.take(lowered(k.path));
        QHash<QString, int> count;              // entries by folded value name
        QHash<QString, const RegValue*> read;   // what was read, by folded name
        for (const StoredValue& e : entries) {
            const QString name = lowered(e.name);
            ++count[name];
            if (e.value && !read.contains(name)) read.insert(name, &*e.value);
        }
        QSet<QString> unchanged, written;
        for (const auto& [name, value] : k.values) {
            const RegValue* before = read.value(lowered(name));
            (before && *before == value ? unchanged : written).insert(lowered(name));
        }

        QJsonObject merged;
        QHash<QString, QJsonObject> apart;  // by the key's spelling in the file
        for (const StoredValue& e : entries) {
            const QString name = lowered(e.name);
            // Written anew, or read before and deleted since.
            if (written.contains(name) || (read.contains(name) && !unchanged.contains(name))) continue;
            if (count.value(name) > 1 && e.key != k.path)
                apart[e.key].insert(e.name, e.json);
            else
                merged.insert(e.name, e.json);
        }
        for (const auto& [name, value] : k.values)
            if (written.contains(lowered(name))) merged.insert(name, valueToJson(value));
        keys.insert(k.path, merged);
        for (auto a = apart.begin(); a != apart.end(); ++a) keys.insert(a.key(), a.value());
    }
    // Keys no longer in the hive are kept as they were.
    for (const QList<StoredValue>& entries : std::as_const(stored))
        for (const StoredValue& e : entries) {
            QJsonObject values = keys.value(e.key).toObject();
            values.insert(e.name, e.json);
            keys.insert(e.key, values);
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
        // Names that differ only in letter case are one key (and one value,
        // the first that can be read).
        Key* k = findKey(hive, path);
        if (!k) {
            hive.append({path, {}});
            k = &hive.last();
        }
        const QJsonObject values = it.value().toObject();
        for (auto v = values.begin(); v != values.end(); ++v) {
            RegValue value;
            if (!valueFromJson(v.value(), value) || findValue(*k, v.key()) >= 0) continue;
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
    return replaceFile(file, serialize(hive, *original));
}

bool FakeRegistry::save(RegRoot root, const Hive& h) {
    if (!(root == RegRoot::LocalMachine ? machineWritable : userWritable)) return false;
    hive(root) = h;
    ++saves;
    return true;
}

}  // namespace tiko
