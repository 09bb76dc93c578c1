#pragma once
#include <QDateTime>
#include <memory>

namespace tiko {

// Every "current time" and every blocking wait goes through the clock, so
// tests can set and advance time instead of waiting for real seconds.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    virtual void sleep(int milliseconds) = 0;

    QTime time() const { return now().time(); }
    QDate date() const { return now().date(); }

    static std::shared_ptr<Clock> createDefault();
};

class SystemClock : public Clock {
public:
    QDateTime now() const override;
    void sleep(int milliseconds) override;
};

class FakeClock : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 12, 13), QTime(12, 0, 0)))
        : now_(std::move(start)) {}
    QDateTime now() const override { return now_; }
    void sleep(int milliseconds) override { advance(milliseconds); }

    void set(const QDateTime& t) { now_ = t; }
    void setTime(const QTime& t) { now_.setTime(t); }
    void advance(qint64 milliseconds) { now_ = now_.addMSecs(milliseconds); }

private:
    QDateTime now_;
};

}  // namespace tiko
