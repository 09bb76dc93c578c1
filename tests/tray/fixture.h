#pragma once
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "mediacontrol.h"
#include "notifyicon.h"
#include "osversion.h"
#include "qortraywin.h"
#include "sessionwatch.h"
#include "shelllink.h"
#include "testprogram.h"

namespace tiko::test {

// The tray program on fakes: icon, session, drive doors; launchers are
// written for real into a private set of user folders.
struct TrayRig {
    // userDir: the user folders of an earlier run, to start the program again.
    explicit TrayRig(const QString& userDir = {}) : userPath(userDir.isEmpty() ? user.path() : userDir) {
        t->services().set<NotifyIcon>(icon);
        t->services().set<SessionWatch>(session);
        t->services().set<MediaControl>(media);
        t->services().set<OsVersion>(os);
        ShellLinkFolders f;
        f.home = userPath;
        f.applications = userPath + QStringLiteral("/applications");
        f.desktop = userPath + QStringLiteral("/Desktop");
        f.autostart = userPath + QStringLiteral("/autostart");
        t->services().set<ShellLink>(std::make_shared<DesktopEntryShellLink>(f));
    }
    Program* operator->() { return t.program.get(); }
    Program& operator*() { return *t.program; }

    // Loads the start-up window as the program does; null when it ended.
    Qortraywin* open() {
        t->dispatch([this] { t->form<Qortraywin>(); });
        return t->loadedForm<Qortraywin>();
    }
    static QByteArray readAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool write(const QString& path, const QByteArray& data) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
    }
    QString autostart(const QString& name = {}) const { return userPath + QStringLiteral("/autostart/") + name; }

    TestProgram t{QStringLiteral("qortray.exe"), QStringLiteral("Qorlade"), {7, 2, 11}};
    QTemporaryDir user;
    QString userPath;
    std::shared_ptr<FakeNotifyIcon> icon = std::make_shared<FakeNotifyIcon>();
    std::shared_ptr<FakeSessionWatch> session = std::make_shared<FakeSessionWatch>();
    std::shared_ptr<FakeMediaControl> media = std::make_shared<FakeMediaControl>();
    std::shared_ptr<FakeOsVersion> os = std::make_shared<FakeOsVersion>();
};

}  // namespace tiko::test
