/*
 * Checks SecretToolStore against a shell script written into a temporary directory under the name
 * secret-tool. The script writes each argument on its own line to an args file, copies its
 * standard input to a stdin file, runs an optional extra command and exits with a chosen code. The
 * tests compare those files with what the store must pass. They also cover a failing, missing or
 * hanging program, and FakeSecretStore's replacement by attributes.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "platform/secretstore.h"

using namespace tiko;

namespace {

// The attribute pairs reach secret-tool in this order, as each args comparison below shows.
const SecretStore::Attributes kAttributes{{"application", "tiko-velbrand"}, {"value", "DefaultPassword"}};

// A stand-in for secret-tool that records its arguments (one a line) and its
// standard input, then exits with the given code.
struct StubTool {
    // %1 is the directory, %2 the extra shell line and %3 the exit code. The second arg call fills
    // %3 because the first call already consumed %1 and %2.
    explicit StubTool(int exitCode, const char* extra = "") {
        QFile f(path());
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("#!/bin/sh\n"
                               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1/args'\n"
                               "cat > '%1/stdin'\n"
                               "%2\n"
                               "exit %3\n")
                    .arg(dir.path(), QString::fromLatin1(extra))
                    .arg(exitCode)
                    .toUtf8());
        f.close();
        // Owner read, write and execute only, which is enough for the store to run the file
        // directly.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString path() const { return dir.path() + "/secret-tool"; }
    QByteArray read(const char* name) const {
        QFile f(dir.path() + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    QTemporaryDir dir;
};

}  // namespace

// The secret must arrive on standard input as UTF-8, byte for byte. The argument list carries the
// label and attributes but no part of the secret.
TEST(SecretToolStore, SecretGoesOnStandardInputNeverOnTheCommandLine) {
    StubTool tool(0);
    SecretToolStore store(tool.path());
    const QString secret = QStringLiteral("gehe im'\"$(x) ü");
    EXPECT_TRUE(store.store("Quorvel: Kennwort", kAttributes, secret));
    EXPECT_EQ(tool.read("stdin"), secret.toUtf8()) << "exactly the secret, no line end";
    const QByteArray args = tool.read("args");
    EXPECT_EQ(args, "store\n--label=Quorvel: Kennwort\napplication\ntiko-velbrand\nvalue\nDefaultPassword\n");
    EXPECT_FALSE(args.contains("gehe"));
}

TEST(SecretToolStore, RemoveClearsByTheAttributes) {
    StubTool tool(0);
    SecretToolStore store(tool.path());
    // Removal passes clear with the same attribute pairs and writes nothing to the tool's standard
    // input.
    EXPECT_TRUE(store.remove(kAttributes));
    EXPECT_EQ(tool.read("args"), "clear\napplication\ntiko-velbrand\nvalue\nDefaultPassword\n");
    EXPECT_EQ(tool.read("stdin"), "");
}

// A nonzero exit, an absent file and an unknown program name all give false. An empty secret is
// refused before the tool is started, so no args file exists afterwards.
TEST(SecretToolStore, EveryFailureAnswersFalse) {
    StubTool failing(1);
    EXPECT_FALSE(SecretToolStore(failing.path()).store("l", kAttributes, "s"));
    EXPECT_FALSE(SecretToolStore(failing.path()).remove(kAttributes));

    QTemporaryDir empty;
    EXPECT_FALSE(SecretToolStore(empty.path() + "/secret-tool").store("l", kAttributes, "s"));
    EXPECT_FALSE(SecretToolStore(QStringLiteral("kein-solches-programm-xyz")).store("l", kAttributes, "s"));

    StubTool ok(0);
    EXPECT_FALSE(SecretToolStore(ok.path()).store("l", kAttributes, "")) << "an empty secret is not stored";
    EXPECT_EQ(ok.read("args"), "<none>");
}

TEST(SecretToolStore, HangingStoreIsGivenUp) {
    // exec replaces the shell with sleep, so the 30-second process is the one the store waits on.
    // The 500 ms limit must end the wait long before that.
    StubTool slow(0, "exec sleep 30");
    SecretToolStore store(slow.path(), 500);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(store.store("l", kAttributes, "s"));
    EXPECT_LT(t.elapsed(), 10000);
}

// Storing twice with equal attributes leaves one entry holding the newer secret. A second remove
// finds nothing and reports false. With available false, a store fails and adds no entry.
TEST(FakeSecretStore, ReplacesByAttributesAndRefusesWhenUnavailable) {
    FakeSecretStore store;
    EXPECT_TRUE(store.store("a", kAttributes, "eins"));
    EXPECT_TRUE(store.store("b", kAttributes, "zwei"));
    ASSERT_EQ(store.entries.size(), 1);
    EXPECT_EQ(store.entries[0].secret, "zwei");
    EXPECT_TRUE(store.remove(kAttributes));
    EXPECT_FALSE(store.remove(kAttributes));
    store.available = false;
    EXPECT_FALSE(store.store("a", kAttributes, "drei"));
    EXPECT_TRUE(store.entries.isEmpty());
}
