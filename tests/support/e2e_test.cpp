// The helpers the end-to-end tests share: the environment a program run
// gets, the refusal of any run that could reach the host's buses, and the
// bookkeeping of runs and private buses.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>

#include "e2e.h"

using namespace tiko::test;

namespace {

// The two bus variables that the tests set and read back.
const QString kSystem = QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS");
const QString kSession = QStringLiteral("DBUS_SESSION_BUS_ADDRESS");

// The environment a started program saw, read back from env(1).
QMap<QString, QString> environmentSeen(const QProcessEnvironment& env, QString* error = nullptr) {
    QMap<QString, QString> seen;
    // The run goes through ProgramRun, so a refused environment gives an empty map, with the
    // reason in error.
    ProgramRun run(env);
    if (!run.start(QStringLiteral("/usr/bin/env"))) {
        if (error) *error = run.error();
        return seen;
    }
    // The outcome is not used; the output is read after the wait.
    run.wait(10000);
    for (const QByteArray& line : run.process().readAllStandardOutput().split('\n')) {
        // The split is at the first '=', so values that contain '=' stay whole, and lines without
        // one are skipped.
        const qsizetype eq = line.indexOf('=');
        if (eq > 0) seen.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return seen;
}

// Sets a variable of this process for the length of a scope.
struct ScopedVariable {
    // Both the old value and whether the variable was set at all are kept, so the destructor can
    // tell an unset variable from an empty one.
    ScopedVariable(const char* name, const QByteArray& value)
        : name(name), old(qgetenv(name)), had(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    // A variable that was set gets its old value back; one that was not set is removed again.
    ~ScopedVariable() { had ? qputenv(name, old) : qunsetenv(name); }
    const char* name;
    QByteArray old;
    bool had;
};

}  // namespace

// --- which bus addresses count as private ------------------------------------

struct AddressCase {
    // The name also becomes the test's name through the name generator of the instantiation.
    const char* name;
    // nullptr: unset; EXISTING stands for a socket path that exists.
    const char* system;
    const char* session;
    // The result busesArePrivate is expected to give.
    bool isPrivate;
};

class BusAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(BusAddresses, OnlyPathsThatDoNotExistOrPrivateBusesPass) {
    QTemporaryDir dir;
    // A plain file is enough, since busesArePrivate only asks whether the path exists.
    const QString existing = dir.filePath(QStringLiteral("bus"));
    ASSERT_TRUE(writeFile(existing, ""));
    QProcessEnvironment env;
    const auto set = [&](const QString& var, const char* value) {
        // A null value leaves the variable unset.
        if (!value) return;
        QString v = QString::fromLatin1(value);
        // The EXISTING placeholder is replaced by the real path of the existing file.
        v.replace(QStringLiteral("EXISTING"), existing);
        env.insert(var, v);
    };
    set(kSystem, GetParam().system);
    set(kSession, GetParam().session);
    QString why;
    EXPECT_EQ(busesArePrivate(env, &why), GetParam().isPrivate) << why.toStdString();
    // A rejected environment must always come with a reason.
    if (!GetParam().isPrivate) { EXPECT_FALSE(why.isEmpty()); }
}

// The cases run the address forms through every branch of the path test. An empty value has no
// prefix, a comma adds keys, and a semicolon adds a fallback that would lead to an existing
// socket.
INSTANTIATE_TEST_SUITE_P(
    Cases, BusAddresses,
    ::testing::Values(
        AddressCase{"BothNowhere", "unix:path=/nonexistent/a", "unix:path=/nonexistent/b", true},
        AddressCase{"SystemUnset", nullptr, "unix:path=/nonexistent/b", false},
        AddressCase{"SessionUnset", "unix:path=/nonexistent/a", nullptr, false},
        AddressCase{"SessionEmpty", "unix:path=/nonexistent/a", "", false},
        AddressCase{"SessionAtAnExistingSocket", "unix:path=/nonexistent/a", "unix:path=EXISTING", false},
        AddressCase{"SystemAtAnExistingSocket", "unix:path=EXISTING", "unix:path=/nonexistent/b", false},
        // Relative to wherever the program happens to run.
        AddressCase{"RelativePath", "unix:path=bus", "unix:path=/nonexistent/b", false},
        AddressCase{"AbstractSocket", "unix:abstract=/tmp/dbus-x", "unix:path=/nonexistent/b", false},
        AddressCase{"Tcp", "unix:path=/nonexistent/a", "tcp:host=localhost,port=1", false},
        // A second address is tried when the first fails.
        AddressCase{"FallbackToARealOne", "unix:path=/nonexistent/a;unix:path=EXISTING", "unix:path=/nonexistent/b",
                    false},
        AddressCase{"FurtherKeys", "unix:path=/nonexistent/a", "unix:path=/nonexistent/b,guid=0", false}),
    [](const auto& info) { return std::string(info.param.name); });

// MockBus(false) needs only dbus-daemon, not dbusmock.
TEST(PrivateBusAddress, ALiveMockBusPasses) {
    MockBus bus(false);
    if (!bus.ok()) GTEST_SKIP() << "no dbus-daemon";
    QProcessEnvironment env;
    bus.apply(env);
    // The socket exists, so this passes only through the set of live buses.
    EXPECT_TRUE(busesArePrivate(env));
}

// --- the environment of a run ---------------------------------------------------

TEST(PrivateHome, ARunSeesOnlyPrivateFoldersNoDisplayAndNoBusOfTheHost) {
    QTemporaryDir elsewhere;
    // The host's bus is imitated by a file that does exist, so a leaked address would be noticed.
    const QString hostBus = elsewhere.filePath(QStringLiteral("bus"));
    ASSERT_TRUE(writeFile(hostBus, ""));
    // What the test process itself might carry must not reach the run.
    ScopedVariable display("DISPLAY", ":0");
    ScopedVariable wayland("WAYLAND_DISPLAY", "wayland-0");
    ScopedVariable session("XDG_SESSION_ID", "7");
    ScopedVariable sessionBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + hostBus.toUtf8());
    ScopedVariable systemBus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + hostBus.toUtf8());
    // A config folder outside the home must be overridden by the home's own.
    ScopedVariable config("XDG_CONFIG_HOME", elsewhere.path().toUtf8());

    PrivateHome home;
    ASSERT_TRUE(home.ok());
    QString error;
    const auto seen = environmentSeen(home.environment(), &error);
    // An empty map means the run was refused or printed nothing.
    ASSERT_FALSE(seen.isEmpty()) << error.toStdString();

    EXPECT_EQ(seen.value(QStringLiteral("HOME")), home.path());
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR",
                            "TIKO_REGISTRY_MACHINE", "TIKO_REGISTRY_USER", "TIKO_OPTICAL_ROOT"}) {
        const QString value = seen.value(QString::fromLatin1(var));
        // The check is for the home path plus '/', so the home itself or a neighbouring folder
        // that merely shares its name as a prefix does not pass.
        EXPECT_TRUE(value.startsWith(home.path() + u'/')) << var << " = " << value.toStdString();
    }
    EXPECT_EQ(seen.value(QStringLiteral("XDG_CONFIG_HOME")), home.configHome());
    EXPECT_EQ(seen.value(QStringLiteral("XDG_DATA_HOME")), home.dataHome());
    const QFileInfo runtime(seen.value(QStringLiteral("XDG_RUNTIME_DIR")));
    EXPECT_TRUE(runtime.isDir());
    // All owner bits must be set and no bit for group or others.
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(runtime.permissions() & owner, owner);
    EXPECT_FALSE(runtime.permissions() & others) << "the runtime folder is the owner's alone";
    // The optical root must point at something that does not exist.
    EXPECT_FALSE(QFileInfo::exists(seen.value(QStringLiteral("TIKO_OPTICAL_ROOT"))));

    EXPECT_EQ(seen.value(QStringLiteral("QT_QPA_PLATFORM")), QStringLiteral("offscreen"));
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_ID"})
        EXPECT_FALSE(seen.contains(QString::fromLatin1(var))) << var;
    for (const QString& var : {kSystem, kSession}) {
        const QString address = seen.value(var);
        EXPECT_TRUE(address.startsWith(QStringLiteral("unix:path=/"))) << address.toStdString();
        // mid(10) drops the ten characters of "unix:path=", leaving the socket path.
        EXPECT_FALSE(QFileInfo::exists(address.mid(10))) << address.toStdString();
    }
}

TEST(PrivateHome, WithAMockBusBothBusesAreThatBus) {
    MockBus bus(false);
    if (!bus.ok()) GTEST_SKIP() << "no dbus-daemon";
    PrivateHome home;
    // environment(bus) replaces both nowhere addresses with the bus's own.
    const auto seen = environmentSeen(home.environment(bus));
    EXPECT_EQ(seen.value(kSystem), bus.address());
    EXPECT_EQ(seen.value(kSession), bus.address());
}

TEST(PrivateHome, EachHomeIsItsOwn) {
    PrivateHome a, b;
    EXPECT_NE(a.path(), b.path());
    // Each home has its own temporary folder, so even the runtime folders differ.
    EXPECT_NE(a.environment().value(QStringLiteral("XDG_RUNTIME_DIR")),
              b.environment().value(QStringLiteral("XDG_RUNTIME_DIR")));
}

// --- runs -----------------------------------------------------------------------

TEST(ProgramRun, ARunThatCouldReachAHostBusIsNeverStarted) {
    QTemporaryDir dir;
    // The marker appears only if the script really runs.
    const QString marker = dir.filePath(QStringLiteral("ran"));
    const QString script = dir.filePath(QStringLiteral("touch-marker"));
    ASSERT_TRUE(writeScript(script, QStringLiteral("touch '%1'\n").arg(marker)));
    PrivateHome home;

    // One environment lacks the system bus; the other sets the session bus to the script, a path
    // that exists.
    QProcessEnvironment unset = home.environment();
    unset.remove(kSystem);
    QProcessEnvironment host = home.environment();
    host.insert(kSession, QStringLiteral("unix:path=") + script);  // a path that exists
    for (const QProcessEnvironment& env : {unset, host}) {
        ProgramRun run(env);
        EXPECT_FALSE(run.start(script));
        EXPECT_FALSE(run.error().isEmpty());
        // A refused run has an invalid timer, so wait() returns at once with only err set.
        const Outcome r = run.wait(1000);
        EXPECT_FALSE(r.finished);
        EXPECT_EQ(r.err, run.error());
    }
    // A predicate that is never true makes this a 200 ms pause with events handled, which gives a
    // wrongly started script time to leave its marker.
    waitFor([] { return false; }, 200);
    EXPECT_FALSE(QFileInfo::exists(marker)) << "the program ran";

    // The same program in a private environment does run.
    ProgramRun run(home.environment());
    // The same script in the unchanged home environment passes the check.
    ASSERT_TRUE(run.start(script)) << run.error().toStdString();
    EXPECT_TRUE(run.wait(10000).finished);
    EXPECT_TRUE(QFileInfo::exists(marker));
}

TEST(ProgramRun, TheOutcomeCarriesExitCodeErrorOutputAndTime) {
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("fails"));
    // The script writes its working folder and its first argument to standard error and exits with
    // 3.
    ASSERT_TRUE(writeScript(script, QStringLiteral("pwd >&2\necho \"$1\" >&2\nexit 3\n")));
    PrivateHome home;
    // An argument with a space and non-ASCII letters must reach the script as one word.
    const Outcome r = runProgram(script, home.environment(), {QStringLiteral("zwei Wörter")});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_EQ(r.exitCode, 3);
    // Run from the temporary folder, with the argument whole.
    EXPECT_EQ(r.err, QFileInfo(QDir::tempPath()).canonicalFilePath() + QStringLiteral("\nzwei Wörter\n"));
    EXPECT_GE(r.ms, 0);
    EXPECT_LT(r.ms, 10000);
}

TEST(ProgramRun, AProgramEndedBeforeTheWaitStillCountsAsFinished) {
    PrivateHome home;
    ProgramRun run(home.environment());
    ASSERT_TRUE(run.start(QStringLiteral("/bin/true")));
    // Events handled meanwhile take the end in before the wait.
    waitFor([] { return false; }, 500);
    const Outcome r = run.wait(1000);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
}

TEST(ProgramRun, AProgramStillRunningIsGivenUpOnAndKilledAtTheEnd) {
    PrivateHome home;
    qint64 pid = 0;
    {
        ProgramRun run(home.environment());
        ASSERT_TRUE(run.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")}));
        // The pid is kept so the check below can look for the process after the run is gone.
        pid = run.process().processId();
        const Outcome r = run.wait(300);
        EXPECT_FALSE(r.finished);
        // A little below 300 leaves room for timer granularity.
        EXPECT_GE(r.ms, 250);
        EXPECT_EQ(run.process().state(), QProcess::Running);
    }
    // The destructor killed and reaped the process, so its /proc entry is gone.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) << "the program outlived its run";
}

TEST(ProgramRun, AProgramThatIsNotThereDoesNotStart) {
    PrivateHome home;
    ProgramRun run(home.environment());
    // This path passes the bus check and then fails at waitForStarted.
    EXPECT_FALSE(run.start(QStringLiteral("/nonexistent/program")));
    EXPECT_FALSE(run.error().isEmpty());
    EXPECT_FALSE(run.wait(1000).finished);
}

TEST(CatchesSignal, TellsAHandlerFromTheDefault) {
    PrivateHome home;
    ProgramRun trapping(home.environment());
    // The shell installs a TERM handler; the plain sleep keeps the default for every signal.
    const QString script = QStringLiteral("trap 'exit 0' TERM; while :; do sleep 0.1; done");
    ASSERT_TRUE(trapping.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}));
    ProgramRun plain(home.environment());
    ASSERT_TRUE(plain.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")}));
    // The trap is installed shortly after the start, so the check is repeated for a while.
    EXPECT_TRUE(waitFor([&] { return catchesSignal(trapping.process().processId(), SIGTERM); }, 5000));
    EXPECT_FALSE(catchesSignal(trapping.process().processId(), SIGUSR1));
    EXPECT_FALSE(catchesSignal(plain.process().processId(), SIGTERM));
    // No such pid has a /proc entry, so nothing is read and the result is false.
    EXPECT_FALSE(catchesSignal(0x7fffffff, SIGTERM)) << "no such process";
}

// --- files ------------------------------------------------------------------------

TEST(Files, WrittenWithTheirFoldersAndReadBackByteForByte) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a/b/c.ini"));
    // The 15 bytes include CR LF pairs, non-ASCII bytes and an embedded NUL; the explicit length
    // keeps the NUL and what follows it.
    const QByteArray data("[x]\r\nA=\xc3\xa4\r\n\0end", 15);
    ASSERT_TRUE(writeFile(path, data));
    EXPECT_EQ(readFile(path), data);
    // A shorter rewrite checks that the old tail is gone.
    ASSERT_TRUE(writeFile(path, "kurz"));
    EXPECT_EQ(readFile(path), QByteArray("kurz")) << "a rewrite leaves nothing of the old content";
    EXPECT_TRUE(readFile(dir.filePath(QStringLiteral("fehlt"))).isEmpty());
}

TEST(ProgramFolder, AStubRecordsEachStartWithItsArguments) {
    ProgramFolder folder;
    folder.addStub(QStringLiteral("sperren"));
    PrivateHome home;
    EXPECT_TRUE(folder.started().isEmpty());
    // Without arguments the stub logs "sperren " with a trailing space, which started() trims to
    // "sperren".
    EXPECT_EQ(runProgram(folder.file(QStringLiteral("sperren")), home.environment()).exitCode, 0);
    EXPECT_EQ(runProgram(folder.file(QStringLiteral("sperren")), home.environment(),
                         {QStringLiteral("/x"), QStringLiteral("1")})
                  .exitCode,
              0);
    EXPECT_EQ(folder.started(), (QStringList{QStringLiteral("sperren"), QStringLiteral("sperren /x 1")}));
}

// --- the private bus ----------------------------------------------------------------

TEST(MockBus, StartingMocksLeavesNoHelperConnectionBehind) {
    MockBus bus(false);
    if (!bus.ok()) GTEST_SKIP() << "no dbus-daemon";
    const QString saver = QStringLiteral("org.freedesktop.ScreenSaver");
    const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");
    // A plain mock object takes --session, a bus name, an object path and an interface. A false
    // result here is taken to mean dbusmock is missing.
    if (!bus.startTemplate(QString(), {QStringLiteral("--session"), saver, path, saver}))
        GTEST_SKIP() << "no python3-dbusmock";
    ASSERT_TRUE(bus.startTemplate(QStringLiteral("logind")));

    QDBusConnection c = QDBusConnection::connectToBus(bus.address(), QStringLiteral("tiko-support-test"));
    ASSERT_TRUE(c.isConnected());
    // The two mocks and this connection, and nothing else.
    const auto clients = [&] {
        // Every connection has exactly one unique name beginning with ':', so this counts
        // connections. The daemon's own well-known name does not match the pattern.
        return c.interface()->registeredServiceNames().value().filter(QRegularExpression(QStringLiteral("^:"))).size();
    };
    // Three is the two mocks plus c; a helper connection left open by startTemplate would raise
    // the count.
    EXPECT_TRUE(waitFor([&] { return clients() == 3; }, 5000)) << clients() << " clients";
    // The named connection is closed so it does not outlive the bus.
    QDBusConnection::disconnectFromBus(QStringLiteral("tiko-support-test"));
}
