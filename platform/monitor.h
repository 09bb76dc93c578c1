#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

namespace tiko {

// Monitor power, with the classic parameter: -1 on, 1 (and 0) low power,
// 2 off.
class Monitor {
public:
    virtual ~Monitor() = default;
    // An empty text when the request was made, else a German message.
    virtual QString setPower(int value) = 0;

    static std::shared_ptr<Monitor> createDefault();
};

// The X server's display power controls (DPMS), as the monitor uses them.
class DpmsDisplay {
public:
    enum Level : quint16 { On = 0, Standby = 1, Suspend = 2, Off = 3 };
    struct Timeouts {
        quint16 standby = 0, suspend = 0, off = 0;
        bool operator==(const Timeouts&) const = default;
    };
    virtual ~DpmsDisplay() = default;
    virtual bool capable() = 0;
    virtual bool enabled() = 0;
    virtual void setEnabled(bool on) = 0;  // disabling also turns the monitor on
    virtual Timeouts timeouts() = 0;
    virtual void setTimeouts(const Timeouts& t) = 0;
    virtual void forceLevel(Level level) = 0;  // needs DPMS enabled
    // Kept on the server for a later command: the timeouts of a DPMS that
    // was off before a command of ours had to turn it on.
    virtual std::optional<Timeouts> kept() = 0;
    virtual void keep(const std::optional<Timeouts>& t) = 0;
    // Whether the server refused anything so far.
    virtual bool failed() = 0;
};

// Switches the monitor through `display` and leaves the server's DPMS
// settings as found: where DPMS was off, forcing a low-power level turns it
// on without timeouts, and the next "on" turns it off again with the
// timeouts it had. Empty when done, else a German message.
QString switchMonitor(DpmsDisplay& display, int value);

// X11 DPMS on the display the environment names (or `display`). Moving the
// mouse or pressing a key wakes the monitor, as the X server handles it.
class DpmsMonitor : public Monitor {
public:
    explicit DpmsMonitor(QByteArray display = {}) : display_(std::move(display)) {}
    QString setPower(int value) override;

private:
    QByteArray display_;
};

// A display's DPMS state in memory.
class FakeDpmsDisplay : public DpmsDisplay {
public:
    bool capable() override { return isCapable; }
    bool enabled() override { return isEnabled; }
    void setEnabled(bool on) override {
        isEnabled = on;
        if (!on) level = On;
    }
    Timeouts timeouts() override { return current; }
    void setTimeouts(const Timeouts& t) override { current = t; }
    void forceLevel(Level l) override {
        if (isEnabled)
            level = l;
        else
            refused = true;
    }
    std::optional<Timeouts> kept() override { return keptTimeouts; }
    void keep(const std::optional<Timeouts>& t) override { keptTimeouts = t; }
    bool failed() override { return refused; }

    bool isCapable = true;
    bool isEnabled = false;
    Timeouts current{600, 600, 600};
    Level level = On;
    std::optional<Timeouts> keptTimeouts;
    bool refused = false;
};

// Records the requests; answers with `answer`.
class FakeMonitor : public Monitor {
public:
    QString setPower(int value) override {
        requests << value;
        return answer;
    }
    QList<int> requests;
    QString answer;
};

}  // namespace tiko
