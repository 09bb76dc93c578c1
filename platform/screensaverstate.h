#pragma once
#include <QDBusConnection>
#include <QList>
#include <QString>
#include <memory>

namespace tiko {

// Whether a screen saver is running right now.
class ScreenSaverState {
public:
    virtual ~ScreenSaverState() = default;
    virtual bool running() = 0;

    static std::shared_ptr<ScreenSaverState> createDefault();
};

// One desktop's screen-saver service that answers GetActive.
struct ScreenSaverService {
    QString service;
    QString path;
    QString interface;
};

// The desktops' screen-saver services, tried in order.
const QList<ScreenSaverService>& screenSaverServices();

// Asks the session bus's screen-saver services (never starting one) and
// takes the first answer; where none answers, the X server's screen-saver
// extension. Each call gives up after timeoutMs.
class DesktopScreenSaverState : public ScreenSaverState {
public:
    explicit DesktopScreenSaverState(QDBusConnection bus = QDBusConnection::sessionBus(), int timeoutMs = 500,
                                     QList<ScreenSaverService> services = screenSaverServices());
    bool running() override;

    // The X server's own answer; false without a display or the extension.
    static bool x11ScreenSaverOn();

private:
    QDBusConnection bus_;
    int timeoutMs_;
    QList<ScreenSaverService> services_;
};

class FakeScreenSaverState : public ScreenSaverState {
public:
    bool running() override {
        ++calls;
        return answer;
    }
    bool answer = false;
    int calls = 0;
};

}  // namespace tiko
