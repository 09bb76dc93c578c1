#pragma once
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace tiko {

// What reaches a program that runs in the background until the session ends:
// the end of the user's session (log-off, shut-down), or a request to end
// from anyone else.
class SessionWatch {
public:
    virtual ~SessionWatch() = default;
    virtual void watch(std::function<void()> sessionEnds, std::function<void()> closeRequest) = 0;

    static std::shared_ptr<SessionWatch> createDefault();
};

// SIGHUP (the terminal or session is gone) ends the session for us; SIGTERM
// does only while logind reports our session as closing, and is a plain
// close request otherwise. logind's shut-down notice and the removal of our
// session end it as well.
class LinuxSessionWatch : public QObject, public SessionWatch {
    Q_OBJECT
public:
    LinuxSessionWatch();
    ~LinuxSessionWatch() override;
    void watch(std::function<void()> sessionEnds, std::function<void()> closeRequest) override;

    // Whether logind reports the session of this process as closing or gone.
    static bool sessionClosing();

private slots:
    void signalArrived();
    void prepareForShutdown(bool start);
    void sessionRemoved(const QDBusMessage& message);

private:
    std::function<void()> sessionEnds_;
    std::function<void()> closeRequest_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QString sessionId_;
};

// Tests call the two events by hand.
class FakeSessionWatch : public SessionWatch {
public:
    void watch(std::function<void()> ends, std::function<void()> close) override {
        sessionEnds = std::move(ends);
        closeRequest = std::move(close);
    }
    std::function<void()> sessionEnds;
    std::function<void()> closeRequest;
};

}  // namespace tiko
