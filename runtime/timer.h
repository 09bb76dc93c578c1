#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace tiko {

class Form;

// The classic timer control: an interval in milliseconds and an enabled
// state; it ticks while enabled with an interval above 0. In the programs Qt
// drives it; tests call fire() and never wait for real time.
class Timer : public QObject {
    Q_OBJECT
public:
    Timer(Form* owner, const QString& name, int interval, bool enabled);

    int interval() const { return interval_; }
    void setInterval(int ms);
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);

    // One tick through the program's dispatcher, as Qt would deliver it.
    // Does nothing (and answers false) when the timer would not tick.
    bool fire();
    bool ticking() const { return enabled_ && interval_ > 0 && !dead_; }

    std::function<void()> onTimer;

    void kill();  // the window unloaded: no tick ever again

private:
    void sync();

    Form* owner_;
    int interval_;
    bool enabled_;
    bool dead_ = false;
    QTimer qtimer_;
};

}  // namespace tiko
