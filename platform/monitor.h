#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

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

// X11 DPMS on the display the environment names (or `display`). Moving the
// mouse or pressing a key wakes the monitor, as the X server handles it.
class DpmsMonitor : public Monitor {
public:
    explicit DpmsMonitor(QByteArray display = {}) : display_(std::move(display)) {}
    QString setPower(int value) override;

private:
    QByteArray display_;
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
