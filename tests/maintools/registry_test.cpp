/*
 * Tests FileRegistry, which keeps each scope, machine and user, in its own JSON file, and the
 * FakeRegistry used by other tests. Files puts both stores under a temporary folder, and opening a
 * second FileRegistry on the same paths must read what the first one wrote. The tests cover the
 * round trip of each value type, names that compare without letter case, deletion, and the default
 * file places and their variables. They also cover how a store behaves when its file is missing,
 * unwritable, damaged, or holds entries it only partly understands.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "e2e.h"
#include "platform/registry.h"

using namespace tiko;
using tiko::test::writeFile;

namespace {

const RegRoot HKLM = RegRoot::LocalMachine;
const RegRoot HKCU = RegRoot::CurrentUser;

struct Files {
    QTemporaryDir dir;
    // The machine and user files sit in different subfolders, and neither exists at first, so the
    // first write has to create its folders.
    QString machine() const { return dir.path() + "/etc/tiko-velbrand/registry.json"; }
    QString user() const { return dir.path() + "/config/tiko-velbrand/registry.json"; }
    FileRegistry open() const { return FileRegistry(machine(), user()); }
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    // An unreadable or missing file gives an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(FileRegistry, ValuesSurviveInTheFileOfTheirScope) {
    Files files;
    {
        // The scoped block destroys this registry before the second one opens the files.
        FileRegistry reg = files.open();
        ASSERT_TRUE(reg.setValue(HKLM, "software\\a\\b", "Text", RegValue::sz("Jürgen")));
        ASSERT_TRUE(reg.setValue(HKLM, "software\\a\\b", "Number", RegValue::dword(261)));
        ASSERT_TRUE(reg.setValue(HKLM, "software\\a\\b", "Bytes", {REG_BINARY, QByteArray("\0\xff", 2)}));
        ASSERT_TRUE(reg.setValue(HKLM, "software\\a\\b", "Zeros", {REG_SZ, QByteArray("an\0na\0", 6)}));
        ASSERT_TRUE(reg.setValue(HKLM, "software\\a\\b", "Odd", {42, QByteArray("xyz")}));
        ASSERT_TRUE(reg.setValue(HKCU, "software\\a\\b", "Text", RegValue::sz("user")));
    }
    // A second program reads what the first wrote.
    FileRegistry reg = files.open();
    const struct {
        RegRoot root;
        const char* name;
        RegValue value;
    } expected[] = {
        {HKLM, "Text", RegValue::sz("Jürgen")},
        {HKLM, "Number", {REG_DWORD, QByteArray("\x05\x01\0\0", 4)}},
        {HKLM, "Bytes", {REG_BINARY, QByteArray("\0\xff", 2)}},
        {HKLM, "Zeros", {REG_SZ, QByteArray("an\0na\0", 6)}},
        {HKLM, "Odd", {42, QByteArray("xyz")}},
        {HKCU, "Text", RegValue::sz("user")},
    };
    for (const auto& e : expected) {
        RegValue v;
        ASSERT_TRUE(reg.queryValue(e.root, "software\\a\\b", e.name, v)) << e.name;
        EXPECT_EQ(v, e.value) << e.name;
    }
    // Text stays readable in the file.
    EXPECT_TRUE(QString::fromUtf8(readAll(files.machine())).contains("Jürgen"));
    // The user's value lives only in the user file.
    EXPECT_FALSE(readAll(files.machine()).contains("user"));
}

TEST(FileRegistry, NamesCompareWithoutLetterCaseAndKeepTheirFirstSpelling) {
    Files files;
    FileRegistry reg = files.open();
    ASSERT_TRUE(reg.setValue(HKLM, "software\\microsoft\\windows\\currentversion\\run", "AutoRun", RegValue::sz("1")));
    // Leading and trailing backslashes are ignored, so this is the same key and value as above,
    // and the data is replaced.
    ASSERT_TRUE(reg.setValue(HKLM, "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\", "AUTORUN",
                             RegValue::sz("2")));
    RegValue v;
    ASSERT_TRUE(reg.queryValue(HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\RUN", "autorun", v));
    EXPECT_EQ(v.data, "2");
    const QByteArray file = readAll(files.machine());
    // The file keeps the first spelling of both key and value name; the doubled backslashes come
    // from JSON escaping.
    EXPECT_TRUE(file.contains("software\\\\microsoft\\\\windows\\\\currentversion\\\\run"));
    EXPECT_TRUE(file.contains("\"AutoRun\""));
    EXPECT_FALSE(file.contains("AUTORUN"));
}

TEST(FileRegistry, OpenKeyAndMissingValues) {
    Files files;
    FileRegistry reg = files.open();
    EXPECT_FALSE(reg.openKey(HKLM, "software\\x"));
    ASSERT_TRUE(reg.setValue(HKLM, "software\\x\\y", "v", RegValue::sz("1")));
    EXPECT_TRUE(reg.openKey(HKLM, "software\\x\\y"));
    // Keys compare by whole path segments: a stored key implies each key above it, but
    // "software\\x\\yz" is no match.
    EXPECT_TRUE(reg.openKey(HKLM, "SOFTWARE\\X")) << "a key exists when a key below it does";
    EXPECT_FALSE(reg.openKey(HKLM, "software\\x\\yz"));
    EXPECT_FALSE(reg.openKey(HKCU, "software\\x\\y"));
    RegValue v{REG_DWORD, "kept"};
    EXPECT_FALSE(reg.queryValue(HKLM, "software\\x\\y", "w", v));
    EXPECT_FALSE(reg.queryValue(HKLM, "software\\nothing", "v", v));
}

TEST(FileRegistry, DeleteRemovesTheValueAndKeepsTheKey) {
    Files files;
    FileRegistry reg = files.open();
    ASSERT_TRUE(reg.setValue(HKLM, "k", "a", RegValue::sz("1")));
    ASSERT_TRUE(reg.setValue(HKLM, "k", "b", RegValue::sz("2")));
    // Deleting compares without letter case too.
    EXPECT_TRUE(reg.deleteValue(HKLM, "K", "A"));
    RegValue v;
    EXPECT_FALSE(reg.queryValue(HKLM, "k", "a", v));
    EXPECT_TRUE(reg.queryValue(HKLM, "k", "b", v));
    EXPECT_TRUE(reg.deleteValue(HKLM, "k", "b"));
    // Deleting the last value leaves the key itself in place.
    EXPECT_TRUE(reg.openKey(HKLM, "k"));
    EXPECT_FALSE(reg.deleteValue(HKLM, "k", "b"));
    EXPECT_FALSE(reg.deleteValue(HKLM, "other", "b"));
}

// A delete that finds nothing fails without creating the machine file.
TEST(FileRegistry, DeletingWhatIsNotThereWritesNoFile) {
    Files files;
    FileRegistry reg = files.open();
    EXPECT_FALSE(reg.deleteValue(HKLM, "software\\microsoft\\windows\\currentversion\\runonce", "AutoRun"));
    EXPECT_FALSE(QFileInfo::exists(files.machine()));
}

TEST(FileRegistry, UnwritableMachineScopeFailsQuietly) {
    Files files;
    // A plain file where the folder should be: no one can create the store,
    // root included.
    QFile blocker(files.dir.path() + "/etc");
    // A plain file named etc blocks creation of the machine folder.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FileRegistry reg = files.open();
    // Every machine-scope call fails, reads included.
    EXPECT_FALSE(reg.setValue(HKLM, "software\\x", "v", RegValue::sz("1")));
    EXPECT_FALSE(reg.deleteValue(HKLM, "software\\x", "v"));
    RegValue v;
    EXPECT_FALSE(reg.queryValue(HKLM, "software\\x", "v", v));
    EXPECT_FALSE(reg.openKey(HKLM, "software\\x"));
    // The user's scope is not affected.
    EXPECT_TRUE(reg.setValue(HKCU, "software\\x", "v", RegValue::sz("1")));
    EXPECT_TRUE(reg.queryValue(HKCU, "software\\x", "v", v));
}

TEST(FileRegistry, ExistingStoreThatCannotBeReplacedKeepsItsValues) {
    Files files;
    {
        FileRegistry reg = files.open();
        ASSERT_TRUE(reg.setValue(HKLM, "k", "v", RegValue::sz("alt")));
    }
    // The file and its folder lose write access, so the store cannot be replaced.
    QFile::setPermissions(files.machine(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::setPermissions(QFileInfo(files.machine()).absolutePath(),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    FileRegistry reg = files.open();
    // root ignores permission bits, so the expectations are only checked when the folder is really
    // unwritable.
    const bool writable = QFileInfo(QFileInfo(files.machine()).absolutePath()).isWritable();
    const bool wrote = reg.setValue(HKLM, "k", "v", RegValue::sz("neu"));
    RegValue v;
    ASSERT_TRUE(reg.queryValue(HKLM, "k", "v", v));
    if (!writable) {  // root may write anyway
        EXPECT_FALSE(wrote);
        EXPECT_EQ(v.data, "alt");
    }
    // Write access comes back so that QTemporaryDir can remove the tree.
    QFile::setPermissions(QFileInfo(files.machine()).absolutePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A store this program cannot read as a whole is never written over: reads
// find nothing, writes fail quietly, and the file keeps every byte.
TEST(FileRegistry, DamagedFileReadsAsEmptyAndIsNeverOverwritten) {
    Files files;
    // reg is opened before the junk is written, and its calls still see each new content, so it
    // reads the file on every call.
    FileRegistry reg = files.open();
    ASSERT_TRUE(reg.setValue(HKLM, "k", "v", RegValue::sz("1")));
    // Invalid JSON, a top-level array, zero bytes, "keys" as an array, and a format marker other
    // than "registry 1".
    for (const QByteArray& junk :
         {QByteArray("{ nicht json"), QByteArray("[]"), QByteArray("\0\0\0", 3), QByteArray(R"({"keys":[]})"),
          QByteArray(R"({"format":"tiko-velbrand registry 2","keys":{"k":{"v":{"type":1,"text":"1"}}}})")}) {
        SCOPED_TRACE(junk.toStdString());
        QFile f(files.machine());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(junk);
        f.close();
        RegValue v;
        EXPECT_FALSE(reg.queryValue(HKLM, "k", "v", v));
        EXPECT_FALSE(reg.setValue(HKLM, "k", "v", RegValue::sz("2")));
        EXPECT_FALSE(reg.deleteValue(HKLM, "k", "v"));
        // Byte for byte, not only as equal JSON.
        EXPECT_EQ(readAll(files.machine()), junk);
    }
}

// Entries of types or shapes this program does not know (a newer version's,
// or written by hand) survive a rewrite verbatim; the known ones change as
// asked.
TEST(FileRegistry, UnknownEntriesSurviveARewriteVerbatim) {
    Files files;
    // A top-level comment, an entry whose type is not a number, a dword too large for 32 bits, a
    // key holding an array, and a value holding a string.
    const QByteArray store = R"({
        "format": "tiko-velbrand registry 1",
        "comment": {"by": "hand"},
        "keys": {
            "software\\microsoft\\windows\\currentversion\\runonce": {
                "AutoRun": {"type": 1, "text": "quorvel"},
                "Odd": {"type": "x"},
                "Big": {"type": 4, "dword": 99999999999}
            },
            "software\\other": [1, 2, 3],
            "software\\third": {"List": "not an object", "n": {"type": 4, "dword": 7}}
        }
    })";
    ASSERT_TRUE(writeFile(files.machine(), store));
    FileRegistry reg = files.open();
    // Both writes must succeed even though the file holds entries the registry does not know.
    ASSERT_TRUE(reg.deleteValue(HKLM, "software\\microsoft\\windows\\currentversion\\runonce", "AutoRun"));
    ASSERT_TRUE(reg.setValue(HKLM, "software\\third", "n", RegValue::dword(8)));

    const QJsonObject root = QJsonDocument::fromJson(readAll(files.machine())).object();
    const QJsonObject before = QJsonDocument::fromJson(store).object();
    EXPECT_EQ(root.value("comment"), before.value("comment"));
    const QJsonObject keys = root.value("keys").toObject();
    const QJsonObject runOnce = keys.value("software\\microsoft\\windows\\currentversion\\runonce").toObject();
    EXPECT_FALSE(runOnce.contains("AutoRun"));
    EXPECT_EQ(runOnce.value("Odd"), QJsonObject({{"type", "x"}}));
    EXPECT_EQ(runOnce.value("Big"), QJsonObject({{"type", 4}, {"dword", 99999999999.0}}));
    EXPECT_EQ(keys.value("software\\other"), QJsonArray({1, 2, 3}));
    const QJsonObject third = keys.value("software\\third").toObject();
    EXPECT_EQ(third.value("List"), QJsonValue("not an object"));
    // Rewriting the known dword keeps its "type" and "dword" form.
    EXPECT_EQ(third.value("n"), QJsonObject({{"type", 4}, {"dword", 8}}));
}

// Entries this program reads only in part (a known type with fields of its
// own, data that is no clean text, dword or hex pairs) are kept byte for byte
// while other values change; those it cannot read exactly are not read.
TEST(FileRegistry, HalfUnderstoodEntriesAreKeptVerbatim) {
    Files files;
    // Extra has one field too many, Hex holds non-hex characters, OddHex has an odd number of
    // digits, TextNumber holds a number as text and Fraction holds a fractional dword.
    const QByteArray store = R"({
        "format": "tiko-velbrand registry 1",
        "keys": {
            "software\\a": {
                "Extra": {"type": 1, "text": "bleibt", "comment": "von Hand"},
                "Hex": {"type": 3, "hex": "zz12"},
                "OddHex": {"type": 3, "hex": "abc"},
                "TextNumber": {"type": 1, "text": 5},
                "Fraction": {"type": 4, "dword": 1.5},
                "Changed": {"type": 1, "text": "alt", "comment": "geht mit"}
            }
        }
    })";
    ASSERT_TRUE(writeFile(files.machine(), store));
    FileRegistry reg = files.open();
    RegValue v;
    ASSERT_TRUE(reg.queryValue(HKLM, "software\\a", "Extra", v));
    // An extra field does not stop a known value from being read.
    EXPECT_EQ(v, RegValue::sz("bleibt"));
    for (const char* unreadable : {"Hex", "OddHex", "TextNumber", "Fraction"})
        EXPECT_FALSE(reg.queryValue(HKLM, "software\\a", unreadable, v)) << unreadable;

    ASSERT_TRUE(reg.setValue(HKLM, "software\\a", "Changed", RegValue::sz("neu")));
    ASSERT_TRUE(reg.setValue(HKLM, "software\\b", "New", RegValue::dword(1)));

    const QJsonObject before =
        QJsonDocument::fromJson(store).object().value("keys").toObject().value("software\\a").toObject();
    const QJsonObject after =
        QJsonDocument::fromJson(readAll(files.machine())).object().value("keys").toObject().value("software\\a").toObject();
    for (const char* kept : {"Extra", "Hex", "OddHex", "TextNumber", "Fraction"})
        EXPECT_EQ(after.value(kept), before.value(kept)) << kept;
    // A write replaces the whole entry, so Changed's extra field is dropped.
    EXPECT_EQ(after.value("Changed"), QJsonObject({{"type", 1}, {"text", "neu"}}));
    ASSERT_TRUE(reg.queryValue(HKLM, "software\\a", "Extra", v));
    EXPECT_EQ(v, RegValue::sz("bleibt"));
}

// Keys that differ only in letter case are one key: every value of each can
// be read, a rewrite makes them one without losing a value, and a value name
// that both hold reads as the first in the store's order while the other
// stays.
TEST(FileRegistry, KeysThatDifferOnlyInLetterCaseLoseNoValue) {
    Files files;
    // Both spellings of one key, and within the first, X and x are two spellings of one value
    // name.
    ASSERT_TRUE(writeFile(files.machine(), R"({
        "format": "tiko-velbrand registry 1",
        "keys": {
            "Software\\Tiko": {"a": {"type": 1, "text": "1"}, "same": {"type": 1, "text": "erste"},
                                "X": {"type": 1, "text": "gross"}, "x": {"type": 1, "text": "klein"}},
            "software\\tiko": {"b": {"type": 1, "text": "2"}, "same": {"type": 1, "text": "zweite"},
                                "odd": {"type": "?"}}
        }
    })"));
    FileRegistry reg = files.open();
    const auto text = [&](const char* name) {
        RegValue v;
        return reg.queryValue(HKLM, "SOFTWARE\\TIKO", name, v) ? QString::fromUtf8(v.data) : QStringLiteral("<fehlt>");
    };
    const auto keys = [&] {
        return QJsonDocument::fromJson(readAll(files.machine())).object().value("keys").toObject();
    };
    EXPECT_EQ(text("a"), "1");
    EXPECT_EQ(text("b"), "2");
    // Where both keys hold "same", the entry first in the store's order wins.
    EXPECT_EQ(text("same"), "erste");
    EXPECT_EQ(text("x"), "gross");

    // Any write merges the keys under the first spelling; from the second key only the "same"
    // entry stays, since the merged key already holds that name.
    ASSERT_TRUE(reg.setValue(HKLM, "software\\TIKO", "c", RegValue::sz("3")));
    for (const auto& [name, value] : {std::pair{"a", "1"}, {"b", "2"}, {"c", "3"}, {"same", "erste"}, {"x", "gross"}})
        EXPECT_EQ(text(name), value) << name;
    QJsonObject k = keys();
    const QJsonObject merged = k.value("Software\\Tiko").toObject();
    // QJsonObject lists its keys sorted by code point, so X comes before x; odd, which cannot be
    // read, is carried over too.
    EXPECT_EQ(QStringList(merged.keys()), (QStringList{"X", "a", "b", "c", "odd", "same", "x"}));
    EXPECT_EQ(merged.value("odd"), QJsonObject({{"type", "?"}}));
    EXPECT_EQ(k.value("software\\tiko").toObject(), QJsonObject({{"same", QJsonObject({{"type", 1}, {"text", "zweite"}})}}));

    // Writing or deleting a name means every entry of that name.
    ASSERT_TRUE(reg.setValue(HKLM, "software\\tiko", "SAME", RegValue::sz("neu")));
    EXPECT_EQ(text("same"), "neu");
    // Deleting X removes both X and x; the second key is then empty and goes away.
    ASSERT_TRUE(reg.deleteValue(HKLM, "software\\tiko", "X"));
    EXPECT_EQ(text("x"), "<fehlt>");
    k = keys();
    EXPECT_FALSE(k.contains("software\\tiko"));
    EXPECT_EQ(QStringList(k.value("Software\\Tiko").toObject().keys()), (QStringList{"a", "b", "c", "odd", "same"}));
}

TEST(FileRegistry, DefaultPlacesAndTheirVariables) {
    QTemporaryDir dir;
    const QByteArray oldMachine = qgetenv("TIKO_REGISTRY_MACHINE");
    const QByteArray oldUser = qgetenv("TIKO_REGISTRY_USER");
    const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");

    qunsetenv("TIKO_REGISTRY_MACHINE");
    qunsetenv("TIKO_REGISTRY_USER");
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    // Without variables, the machine file has a fixed system path and the user file lives under
    // XDG_CONFIG_HOME.
    EXPECT_EQ(FileRegistry::defaultMachineFile(), "/etc/tiko-velbrand/registry.json");
    EXPECT_EQ(FileRegistry::defaultUserFile(), dir.path() + "/tiko-velbrand/registry.json");

    qputenv("TIKO_REGISTRY_MACHINE", (dir.path() + "/m.json").toUtf8());
    qputenv("TIKO_REGISTRY_USER", (dir.path() + "/u.json").toUtf8());
    // The default constructor reads both variables, and the first write creates the file they
    // name.
    FileRegistry reg;
    EXPECT_EQ(reg.fileOf(HKLM), dir.path() + "/m.json");
    EXPECT_EQ(reg.fileOf(HKCU), dir.path() + "/u.json");
    EXPECT_TRUE(reg.setValue(HKLM, "k", "v", RegValue::sz("1")));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/m.json"));

    // An isNull value means the variable was unset, so it is unset again rather than set to empty.
    auto restore = [](const char* name, const QByteArray& old) {
        if (old.isNull())
            qunsetenv(name);
        else
            qputenv(name, old);
    };
    restore("TIKO_REGISTRY_MACHINE", oldMachine);
    restore("TIKO_REGISTRY_USER", oldUser);
    restore("XDG_CONFIG_HOME", oldXdg);
}

TEST(FakeRegistry, ReadOnlyScopeRefusesWrites) {
    FakeRegistry reg;
    // Only the machine scope is read-only; the user scope still accepts writes.
    reg.machineWritable = false;
    EXPECT_FALSE(reg.setValue(HKLM, "k", "v", RegValue::sz("1")));
    EXPECT_TRUE(reg.setValue(HKCU, "k", "v", RegValue::sz("1")));
    // saves counts only the write that succeeded.
    EXPECT_EQ(reg.saves, 1);
}
