/*
 * Runs the real secret-tool against a private D-Bus session bus from MockBus and checks where the
 * auto-login panel puts the password. SessionBus swaps DBUS_SESSION_BUS_ADDRESS for its lifetime,
 * so every secret-tool that SecretToolStore starts talks to that bus. SecretService starts a
 * Python Secret Service on the same bus and waits until its well-known name is registered. Its
 * records() reads back the JSON lines the script writes for each request. The first test expects
 * one stored record for the save and a second record marked deleted after the tick is cleared. The
 * second test leaves the bus without a service and expects the panel's refusal box and no registry
 * save.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "autologinpanel.h"
#include "e2e.h"
#include "fixture.h"
#include "modregistry.h"

using namespace tiko;
using tiko::test::MainToolsProgram;
using tiko::test::MockBus;

// The real secret-tool against a private bus: once with a small Secret Service
// of our own on it, once with none. The host's keyring is never reached.

namespace {

// An absolute path, so the tests run the installed program and skip when no executable is found
// there.
const QString kSecretTool = QStringLiteral("/usr/bin/secret-tool");

// Points this process (and so every secret-tool it starts) at the private bus.
struct SessionBus {
    // Keeps the previous value before overwriting it, null when the variable was unset, so the
    // destructor can restore exactly that state.
    explicit SessionBus(const QString& address) : old(qgetenv("DBUS_SESSION_BUS_ADDRESS")) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    }
    // A null saved value means the variable did not exist before, so it is removed rather than
    // set.
    ~SessionBus() { old.isNull() ? qunsetenv("DBUS_SESSION_BUS_ADDRESS") : qputenv("DBUS_SESSION_BUS_ADDRESS", old); }
    QByteArray old;
};

struct SecretService {
    // Starts the script with the bus's environment and the record file path as its argument. It
    // then polls for up to 15 seconds until the process is running and org.freedesktop.secrets is
    // owned on the bus. ready stays false if the start or the wait fails, and the tests assert on
    // it.
    explicit SecretService(const MockBus& bus) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        bus.apply(env);
        process.setProcessEnvironment(env);
        // The script's output goes to the test's own console, so its errors show in the test log.
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(TIKO_TEST_DATA "/secret_service.py"), recordFile()});
        // A failed start leaves ready false and opens no watching connection.
        if (!process.waitForStarted(5000)) return;
        // A named connection used only for the wait; it is dropped by that name afterwards, so a
        // later SecretService opens a fresh connection under the same name.
        QDBusConnection c = QDBusConnection::connectToBus(bus.address(), QStringLiteral("tiko-secret-watch"));
        ready = tiko::test::waitFor(
            [&] {
                // Both must hold at the same poll: the script still running and the name
                // registered on the bus.
                return process.state() == QProcess::Running &&
                       c.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
            },
            15000);
        QDBusConnection::disconnectFromBus(QStringLiteral("tiko-secret-watch"));
    }
    // Kills the script and waits up to 3 seconds, so the process is gone before the temporary
    // directory and its record file are removed.
    ~SecretService() {
        process.kill();
        process.waitForFinished(3000);
    }
    QString recordFile() const { return dir.path() + "/record"; }
    // Reads one JSON object per non-empty line of the record file. A missing file gives an empty
    // list, and a line that is not a JSON object yields an empty object rather than being skipped.
    QList<QJsonObject> records() const {
        QList<QJsonObject> out;
        QFile f(recordFile());
        if (!f.open(QIODevice::ReadOnly)) return out;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty()) out << QJsonDocument::fromJson(line).object();
        return out;
    }

    QTemporaryDir dir;
    QProcess process;
    // Set only after the service's name was seen on the bus while the script was running.
    bool ready = false;
};

// Requires both secret-tool and a python3 that can import dbus and gi; without them the first test
// skips.
bool haveTools() {
    return QFileInfo(kSecretTool).isExecutable() &&
           QProcess::execute(QStringLiteral("/usr/bin/python3"), {"-c", "import dbus, gi"}) == 0;
}

}  // namespace

// Saves auto-login with a password full of quotes, a dollar sign and non-ASCII text. Exactly that
// string must arrive in the service under the application and value attributes, and no box may
// appear. The registry must get AutoLogin set to 1 but no DefaultPassword.
TEST(SecretService, PasswordReachesTheSecretServiceAndNotTheRegistry) {
    if (!haveTools()) GTEST_SKIP() << "secret-tool or Debian's python3-dbus missing";
    MockBus bus(false);
    ASSERT_TRUE(bus.ok());
    SecretService service(bus);
    ASSERT_TRUE(service.ready);
    // The service got the bus through its own process environment; this points the secret-tool
    // children of the store at the same bus.
    SessionBus session(bus.address());

    MainToolsProgram t;
    t->services().set<SecretStore>(std::make_shared<SecretToolStore>(kSecretTool, 15000));
    // A minimal form that hosts the panel, built on the form and its client area.
    class Owner : public Form {
    public:
        explicit Owner(Program& p) : Form(p, QStringLiteral("Owner")), panel(*this, client()) {}
        AutoLoginPanel panel;
    };
    auto& p = t->form<Owner>().panel;
    const QString password = QStringLiteral("gehe im'\"$(x) ü");
    p.chkAutoLogin->click();
    p.txtUsername->setText("anna");
    p.txtPassword->setText(password);
    // The click runs the save whose results are checked below.
    p.xpButton22->click();

    EXPECT_TRUE(t.dialogs->boxes.isEmpty());
    auto records = service.records();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]["secret"].toString(), password);
    EXPECT_EQ(records[0]["attributes"].toObject(),
              QJsonObject({{"application", "tiko-velbrand"}, {"value", "DefaultPassword"}}));
    EXPECT_EQ(records[0]["label"].toString(), autoLoginSecretLabel());
    RegValue v;
    ASSERT_TRUE(t.registry->queryValue(RegRoot::LocalMachine, kWinlogonKey, "AutoLogin", v));
    EXPECT_EQ(v.data, "1");
    EXPECT_FALSE(t.registry->queryValue(RegRoot::LocalMachine, kWinlogonKey, "DefaultPassword", v));

    // Cleared with the tick: the stored password is removed again.
    p.chkAutoLogin->click();
    // A second save with the tick cleared. The service appends the deletion as a second record
    // instead of rewriting the first.
    p.xpButton22->click();
    records = service.records();
    ASSERT_EQ(records.size(), 2);
    EXPECT_TRUE(records[1].contains("deleted"));
}

// No service owns the secret name on this bus, so secret-tool cannot store. The panel must show
// its no-secret-store message and save nothing to the registry. It must also return in under 10
// seconds, although the store allows each run 15.
TEST(SecretService, BusWithoutSecretServiceMeansRefusal) {
    if (!QFileInfo(kSecretTool).isExecutable()) GTEST_SKIP() << "secret-tool missing";
    MockBus bus(false);
    ASSERT_TRUE(bus.ok());
    SessionBus session(bus.address());

    MainToolsProgram t;
    t->services().set<SecretStore>(std::make_shared<SecretToolStore>(kSecretTool, 15000));
    class Owner : public Form {
    public:
        explicit Owner(Program& p) : Form(p, QStringLiteral("Owner")), panel(*this, client()) {}
        AutoLoginPanel panel;
    };
    auto& p = t->form<Owner>().panel;
    p.chkAutoLogin->click();
    p.txtUsername->setText("anna");
    p.txtPassword->setText("geheim");
    p.optRunOnce->setChecked(true);
    QElapsedTimer clock;
    clock.start();
    p.xpButton22->click();
    EXPECT_LT(clock.elapsed(), 10000);

    ASSERT_EQ(t.dialogs->boxes.size(), 1);
    EXPECT_EQ(t.dialogs->boxes[0].text, AutoLoginPanel::noSecretStoreMessage());
    EXPECT_EQ(t.registry->saves, 0);
}
