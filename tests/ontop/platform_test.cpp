// The Linux backends of the always-on-top countdown's platform layers, each
// against a private peer: a screen-saver mock on a private bus, settings in a
// private configuration folder, no display and no sound server.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "e2e.h"
#include "keystrokes.h"
#include "screensaverstate.h"
#include "sound.h"
#include "usersettings.h"

using namespace tiko;
using namespace tiko::test;

namespace {

const QString kSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// Nothing in this process reaches the user's buses, display or settings.
struct Isolation {
    Isolation() {
        leaveNoBusInProcess();
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        qputenv("PULSE_SERVER", "unix:/nonexistent");
    }
    QTemporaryDir config;
};
const Isolation& isolation() {
    static const Isolation i;
    return i;
}

}  // namespace

TEST(OnTopPlatform, ScreenSaverStateAsksTheDesktopsService) {
    isolation();
    MockBus bus(false);
    ASSERT_TRUE(bus.ok());
    QDBusConnection conn = QDBusConnection::connectToBus(bus.address(), QStringLiteral("tiko-ontop-platform"));
    ASSERT_TRUE(conn.isConnected());

    // No service and no display: no screen saver runs.
    EXPECT_FALSE(DesktopScreenSaverState(conn, 2000).running());

    ASSERT_TRUE(bus.startTemplate(QString(), {QStringLiteral("--session"), kSaver, kSaverPath, kSaver}));
    ASSERT_TRUE(waitFor([&] { return conn.interface()->isServiceRegistered(kSaver).value(); }, 15000));
    struct Case {
        const char* code;
        bool running;
    } cases[] = {{"ret = True", true}, {"ret = False", false}};
    for (const auto& c : cases) {
        QDBusMessage m = QDBusMessage::createMethodCall(kSaver, kSaverPath, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                        QStringLiteral("AddMethod"));
        m.setArguments({kSaver, QStringLiteral("GetActive"), QString(), QStringLiteral("b"), QString::fromUtf8(c.code)});
        ASSERT_EQ(conn.call(m, QDBus::Block, 10000).type(), QDBusMessage::ReplyMessage);
        EXPECT_EQ(DesktopScreenSaverState(conn, 2000).running(), c.running) << c.code;
    }
    EXPECT_TRUE(bus.calls().contains(QStringLiteral("GetActive")));
    QDBusConnection::disconnectFromBus(QStringLiteral("tiko-ontop-platform"));
}

TEST(OnTopPlatform, WithoutDisplayOrSoundDeviceNothingHappensAndNothingHangs) {
    isolation();
    QElapsedTimer t;
    t.start();
    CanberraSoundPlayer player;
    player.play(QStringLiteral("/nonexistent/ding.wav"));
    for (int i = 0; i < 3; ++i) player.play(binDir() + QStringLiteral("/ding.wav"));
    player.stop();
    XTestKeystrokes().sendEscape(true);
    EXPECT_FALSE(DesktopScreenSaverState::x11ScreenSaverOn());
    EXPECT_LT(t.elapsed(), 10000);
}

TEST(OnTopPlatform, UserSettingsKeepOneSectionPerBuild) {
    const Isolation& iso = isolation();
    QtUserSettings s;
    EXPECT_EQ(s.get(QStringLiteral("tiko-velbrand"), QStringLiteral("Optionensperren"), QStringLiteral("chkSound.Value"),
                    QStringLiteral("0")),
              QStringLiteral("0"));
    s.save(QStringLiteral("tiko-velbrand"), QStringLiteral("Optionensperren"), QStringLiteral("chkSound.Value"),
           QStringLiteral("1"));
    s.save(QStringLiteral("tiko-velbrand"), QStringLiteral("Optionenstandby"), QStringLiteral("chkSound.Value"),
           QStringLiteral("0"));
    EXPECT_EQ(QtUserSettings().get(QStringLiteral("tiko-velbrand"), QStringLiteral("Optionensperren"),
                                   QStringLiteral("chkSound.Value"), QStringLiteral("0")),
              QStringLiteral("1"));
    const QByteArray file = readFile(iso.config.path() + QStringLiteral("/tiko-velbrand/settings.ini"));
    EXPECT_TRUE(file.contains("[Optionensperren]\nchkSound.Value=1")) << file.toStdString();
    EXPECT_TRUE(file.contains("[Optionenstandby]\nchkSound.Value=0")) << file.toStdString();
}

// A settings file that is a pipe, directly or behind a link, is neither read
// (which would block) nor replaced: reads give the fallback, saves leave it.
TEST(OnTopPlatform, UserSettingsLeaveAPipeAlone) {
    const Isolation& iso = isolation();
    for (const bool behindLink : {false, true}) {
        SCOPED_TRACE(behindLink ? "link to a pipe" : "pipe");
        const QString application = behindLink ? QStringLiteral("tiko-link") : QStringLiteral("tiko-pipe");
        const QString file = iso.config.path() + u'/' + application + QStringLiteral("/settings.ini");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        const QString pipe = behindLink ? iso.config.path() + QStringLiteral("/pipe") : file;
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        if (behindLink) ASSERT_TRUE(QFile::link(pipe, file));
        QElapsedTimer t;
        t.start();
        QtUserSettings s;
        EXPECT_EQ(s.get(application, QStringLiteral("Optionensperren"), QStringLiteral("chkSound.Value"),
                        QStringLiteral("0")),
                  QStringLiteral("0"));
        s.save(application, QStringLiteral("Optionensperren"), QStringLiteral("chkSound.Value"), QStringLiteral("1"));
        EXPECT_LT(t.elapsed(), 5000);
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_EQ(QFileInfo(file).isSymLink(), behindLink);
    }
}
