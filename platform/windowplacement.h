#pragma once
#include <QList>
#include <QString>
#include <memory>

class QWidget;

namespace tiko {

// Keeping a window in front of the others and drawing the user's eye to it.
class WindowPlacement {
public:
    virtual ~WindowPlacement() = default;
    // Puts the top-level window into the band above all normal windows, or
    // takes it out; position and size stay. Nothing is reported.
    virtual void setTopmost(QWidget* window, bool topmost) = 0;
    // Switches the window's attention look once: on when `invert` and it is
    // off, off again at the next call. `invert` false restores the normal look.
    virtual void flash(QWidget* window, bool invert) = 0;

    static std::shared_ptr<WindowPlacement> createDefault();
};

// On X11 the EWMH "above" and "demands attention" states, sent to the window
// manager each time (a window manager may have dropped them meanwhile), and a
// raise. Elsewhere Qt's stays-on-top hint and QApplication::alert.
class DesktopWindowPlacement : public WindowPlacement {
public:
    DesktopWindowPlacement();
    ~DesktopWindowPlacement() override;
    void setTopmost(QWidget* window, bool topmost) override;
    void flash(QWidget* window, bool invert) override;

private:
    struct X11;
    std::unique_ptr<X11> x11_;
};

class FakeWindowPlacement : public WindowPlacement {
public:
    struct Call {
        QString function;  // "SetTopmost" or "Flash"
        bool on = false;
    };
    void setTopmost(QWidget*, bool topmost) override { calls << Call{QStringLiteral("SetTopmost"), topmost}; }
    void flash(QWidget*, bool invert) override { calls << Call{QStringLiteral("Flash"), invert}; }
    int count(const QString& function) const {
        int n = 0;
        for (const Call& c : calls) n += c.function == function;
        return n;
    }
    QList<Call> calls;
};

}  // namespace tiko
