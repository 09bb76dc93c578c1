#pragma once
#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

#include "power.h"
#include "screensaverstate.h"

namespace tiko {

// One desktop's session manager on the session bus and how it is asked to end
// the session so that programs may still save their work or object: no force
// and, where the desktop allows it, no confirmation dialog of its own.
struct SessionManager {
    struct Call {
        QString method;  // empty: this desktop has no such request
        QVariantList args;
    };
    QString desktop;
    QString service;
    QString path;
    QString interface;
    Call logOff;
    Call powerOff;
    Call reboot;
    // False where the method never answers; then the call is only sent.
    bool replies = true;

    const Call& callFor(PowerAction action) const;
};

// The known desktops, in the order they are tried.
const QList<SessionManager>& sessionManagers();

// What the session and power programs use on a desktop: the normal log-off,
// shut-down and restart go to the first session manager that answers, and to
// logind only where none does; a lock asked of logind counts once it is
// confirmed (the session's LockedHint, or a screen saver that reports a
// lock), and otherwise org.freedesktop.ScreenSaver.Lock and then lockCommand
// are tried. Everything else is logind's.
class DesktopPower : public Power {
public:
    struct Options {
        int timeoutMs = 4000;   // a session manager that does not answer a ping within this hangs
        int answerMs = 2000;    // how long a refusal of the request is waited for
        int confirmMs = 3000;   // how long a lock is waited for
        QStringList lockCommand = {QStringLiteral("xdg-screensaver"), QStringLiteral("lock")};
        QList<SessionManager> managers = sessionManagers();
        // Tells a screen saver's lock; empty: the desktop's, on sessionBus.
        std::shared_ptr<ScreenSaverState> saverState;
    };

    DesktopPower(QDBusConnection sessionBus, std::shared_ptr<LogindPower> logind, Options options);
    DesktopPower(QDBusConnection sessionBus, std::shared_ptr<LogindPower> logind);
    // A session manager's refusal is final and comes back as Refused.
    PowerResult request(PowerAction action, bool force) override;

private:
    enum class Answer { Accepted, Absent, Refused };
    // A refusal's own words go to *refusal.
    Answer ask(const SessionManager& manager, const SessionManager::Call& call, QString* refusal);
    bool ping(const SessionManager& manager);
    PowerResult lock();
    bool locked();
    bool confirmLocked();

    QDBusConnection bus_;
    std::shared_ptr<LogindPower> logind_;
    Options options_;
};

}  // namespace tiko
