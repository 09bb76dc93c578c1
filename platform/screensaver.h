#pragma once
#include <QByteArray>
#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <memory>

namespace tiko {

// Starting the desktop's screen saver.
class ScreenSaver {
public:
    virtual ~ScreenSaver() = default;
    // An empty text when the screen saver was started, else a German message.
    virtual QString activate() = 0;

    static std::shared_ptr<ScreenSaver> createDefault();
};

// org.freedesktop.ScreenSaver on the session bus the environment names;
// where that service is missing or declines, the desktop's own command
// (xdg-screensaver activate); where that fails too, the X server's own screen
// saver on x11Display (the environment's DISPLAY when empty). Every step
// gives up after timeoutMs.
class DesktopScreenSaver : public ScreenSaver {
public:
    explicit DesktopScreenSaver(QDBusConnection bus = QDBusConnection::sessionBus(), int timeoutMs = 4000,
                                QStringList fallback = {QStringLiteral("xdg-screensaver"), QStringLiteral("activate")},
                                QByteArray x11Display = {});
    QString activate() override;

    // Switches the X server's screen saver on; empty when it is on, else why not.
    static QString activateX11(const QByteArray& display);

private:
    QDBusConnection bus_;
    int timeoutMs_;
    QStringList fallback_;
    QByteArray x11Display_;
};

class FakeScreenSaver : public ScreenSaver {
public:
    QString activate() override {
        ++calls;
        return answer;
    }
    int calls = 0;
    QString answer;
};

}  // namespace tiko
