#include "timer.h"

#include "form.h"
#include "program.h"

namespace tiko {

Timer::Timer(Form* owner, const QString& name, int interval, bool enabled)
    : QObject(owner), owner_(owner), interval_(interval), enabled_(enabled) {
    setObjectName(name);
    connect(&qtimer_, &QTimer::timeout, this, [this] { fire(); });
    sync();
}

void Timer::setInterval(int ms) {
    interval_ = ms;
    sync();
}

void Timer::setEnabled(bool on) {
    // Switching a running timer on again leaves its phase alone; switching it
    // off and on restarts the interval, as the classic control does.
    enabled_ = on;
    sync();
}

bool Timer::fire() {
    if (!ticking() || !onTimer) return false;
    owner_->program().dispatch(onTimer);
    return true;
}

void Timer::kill() {
    dead_ = true;
    qtimer_.stop();
}

void Timer::sync() {
    const bool real = owner_->program().interactive();
    if (real && ticking()) {
        if (!qtimer_.isActive() || qtimer_.interval() != interval_) qtimer_.start(interval_);
    } else {
        qtimer_.stop();
    }
}

}  // namespace tiko
