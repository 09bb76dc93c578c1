#pragma once
#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tiko {

enum class SaverStatus {
    Off,      // no screen saver runs
    Active,   // one runs; whether it locks the screen is not told
    Blanked,  // one blanks the screen without a lock
    Locked,   // the screen is locked
};

// Whether a screen saver is running right now, and whether it locks.
class ScreenSaverState {
public:
    virtual ~ScreenSaverState() = default;
    virtual SaverStatus status() = 0;
    bool running() { return status() != SaverStatus::Off; }
    // Ends a blanking without a lock through the saver's own command, where
    // its row has one and it still blanks; a locked screen stays locked.
    // True when the command was given and succeeded.
    virtual bool endBlanking() = 0;

    static std::shared_ptr<ScreenSaverState> createDefault();
};

// One screen saver that tells its state, in one of two ways: a service on
// the session bus that answers GetActive, or a property that a stand-alone
// saver keeps on the X server's root window.
struct ScreenSaverService {
    enum class Source { Bus, RootWindow };
    Source source = Source::Bus;
    // Bus: the service that answers GetActive.
    QString service;
    QString path;
    QString interface;
    // RootWindow: the property whose first 32-bit item is 0 or the atom
    // named blankedAtom or lockedAtom; believed only while a top-level window
    // carries ownerProperty (the saver still runs).
    QString property;
    QString ownerProperty;
    QString blankedAtom;
    QString lockedAtom;
    // Ends a blanking the keystrokes did not reach; empty: the saver has none.
    QStringList endCommand;
};

// The desktops' and stand-alone savers' rows, tried in order.
const QList<ScreenSaverService>& screenSaverServices();

// A property of the root window as the X server holds it, with the atoms a
// row names (0 where the server knows no such atom).
struct RootProperty {
    QString type;  // the type's atom name ("INTEGER")
    int format = 0;
    QList<quint32> items;
    QHash<QString, quint32> atoms;
};

// Reading the X server's root window.
class RootWindow {
public:
    virtual ~RootWindow() = default;
    // The root window's property `name`, where a top-level window carries
    // `owner`; nothing without a display, such a window or the property.
    virtual std::optional<RootProperty> read(const QString& name, const QString& owner, const QStringList& atoms) = 0;
};

// The display the environment names.
class XRootWindow : public RootWindow {
public:
    std::optional<RootProperty> read(const QString& name, const QString& owner, const QStringList& atoms) override;
};

class FakeRootWindow : public RootWindow {
public:
    std::optional<RootProperty> read(const QString& name, const QString&, const QStringList&) override {
        names << name;
        return property;
    }
    std::optional<RootProperty> property;
    QStringList names;  // of each read
};

// Takes the first row that answers: the session bus's screen-saver services
// (never starting one) and the root window's properties; where none
// answers, the X server's screen-saver extension. Each bus call gives up
// after timeoutMs.
class DesktopScreenSaverState : public ScreenSaverState {
public:
    explicit DesktopScreenSaverState(QDBusConnection bus = QDBusConnection::sessionBus(), int timeoutMs = 500,
                                     QList<ScreenSaverService> services = screenSaverServices(),
                                     std::shared_ptr<RootWindow> root = std::make_shared<XRootWindow>());
    SaverStatus status() override;
    bool endBlanking() override;

    // The X server's own answer; false without a display or the extension.
    static bool x11ScreenSaverOn();

private:
    // The row's answer; nothing where it does not tell.
    std::optional<SaverStatus> ask(const ScreenSaverService& s);

    QDBusConnection bus_;
    int timeoutMs_;
    QList<ScreenSaverService> services_;
    std::shared_ptr<RootWindow> root_;
};

class FakeScreenSaverState : public ScreenSaverState {
public:
    SaverStatus status() override {
        ++calls;
        return answer;
    }
    bool endBlanking() override {
        ++endRequests;
        if (answer != SaverStatus::Blanked) return false;
        answer = SaverStatus::Off;
        return true;
    }
    SaverStatus answer = SaverStatus::Off;
    int calls = 0;
    int endRequests = 0;
};

}  // namespace tiko
