#pragma once
#include <QIcon>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace tiko {

// The mouse messages a notification icon reports to its owner, numbered as
// the classic window messages.
enum TrayMouse : int {
    TrayMouseMove = 512,
    TrayLeftDown = 513,
    TrayLeftUp = 514,
    TrayLeftDoubleClick = 515,
    TrayRightDown = 516,
    TrayRightUp = 517,
    TrayMiddleDown = 519,
};

// One icon in the desktop's notification area. The owner hands over the
// icon, its tool tip, the menu the host may show on the right button, and a
// callback that receives the mouse messages.
class NotifyIcon {
public:
    virtual ~NotifyIcon() = default;
    // True once the desktop offers a notification area; waits up to graceMs
    // for one to appear (a panel may start after us at log-on).
    virtual bool waitForHost(int graceMs) = 0;
    virtual void add(const QIcon& icon, const QString& tip, QMenu* menu, std::function<void(int)> callback) = 0;
    virtual void remove() = 0;

    static std::shared_ptr<NotifyIcon> createDefault();
};

// Turns what a tray reports into mouse messages. An XEmbed tray reports each
// press and, on the second press of a double click, a double click as well; a
// StatusNotifier host reports only activations. Two presses within the
// double-click interval are a double click under either, reported once.
class TrayClickRule {
public:
    enum class Report { Press, DoubleClick, Context, Middle };
    explicit TrayClickRule(int intervalMs) : interval_(intervalMs) {}
    QList<int> feed(Report report, qint64 atMs);

private:
    int interval_;
    bool pressPending_ = false;
    qint64 lastPress_ = 0;
    bool doubleReported_ = false;
    qint64 lastDouble_ = 0;
};

// The Linux backend: QSystemTrayIcon, which speaks to StatusNotifierItem
// hosts and XEmbed trays alike.
class SystemTrayNotifyIcon : public NotifyIcon {
public:
    SystemTrayNotifyIcon();
    ~SystemTrayNotifyIcon() override;
    bool waitForHost(int graceMs) override;
    void add(const QIcon& icon, const QString& tip, QMenu* menu, std::function<void(int)> callback) override;
    void remove() override;

    // The two kinds of host, each asked on its own.
    static bool statusNotifierHost();
    static bool xembedTray();

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::unique_ptr<TrayClickRule> rule_;
};

// Records what the owner does; `host` answers waitForHost. Tests send mouse
// messages through send().
class FakeNotifyIcon : public NotifyIcon {
public:
    bool waitForHost(int graceMs) override {
        waited = graceMs;
        return host;
    }
    void add(const QIcon& i, const QString& t, QMenu* m, std::function<void(int)> cb) override {
        ++adds;
        shown = true;
        icon = i;
        tip = t;
        menu = m;
        callback = std::move(cb);
    }
    void remove() override {
        ++removes;
        shown = false;
    }
    void send(int message) {
        if (callback) callback(message);
    }

    bool host = true;
    int waited = -1;
    int adds = 0;
    int removes = 0;
    bool shown = false;
    QIcon icon;
    QString tip;
    QMenu* menu = nullptr;
    std::function<void(int)> callback;
};

}  // namespace tiko
