/*
 * Builds a notification-area icon whose menu opens and closes optical drive doors. The constructor
 * creates the icon and an empty menu; Form_Load then asks MediaControl for the drives and adds one
 * open and one close entry per drive, plus a closing "Beenden" entry. Each entry calls moveDoor
 * with its drive letter, which speaks to MediaControl through a string alias. runDrawer checks for
 * a notification area first and either reports the failure and returns, or creates the window and
 * runs the event loop.
 */
#include "drawer.h"

#include <QApplication>
#include <QFileInfo>
#include <QStyle>
#include <QTextStream>

#include "actionrun.h"
#include "mediacontrol.h"

namespace tiko::actions {

qordrawer::qordrawer(Program& program) : Form(program, QStringLiteral("qordrawer")) {
    setCaption(QStringLiteral("CD-Laufwerke"));
    setClientSizeTwips(3000, 600);
    trayMenu = new QMenu(this);
    trayMenu->setObjectName(QStringLiteral("trayMenu"));
    trayIcon = new QSystemTrayIcon(this);
    trayIcon->setObjectName(QStringLiteral("trayIcon"));
    trayIcon->setToolTip(QStringLiteral("CD/DVD-Laufwerke öffnen und schließen"));
    trayIcon->setIcon(QApplication::style()->standardIcon(QStyle::SP_DriveCDIcon));
    trayIcon->setContextMenu(trayMenu);
}

void qordrawer::Form_Load() {
    const QStringList drives = program().services().get<MediaControl>().opticalDrives();
    // The bound of 23 keeps letters within D..Z: the last index, 22, gives 'D' + 22 = 'Z', and any
    // further drives get no entry.
    for (int i = 0; i < drives.size() && i < 23; ++i) {
        const QChar letter(u'D' + i);
        // Only the last path component is shown in the entry text, not the full path the drive
        // list returns.
        const QString device = QFileInfo(drives.at(i)).fileName();
        // The lambda captures the letter by value, so each entry moves its own drive's door after
        // the loop has moved on.
        openItems << addMenuItem(trayMenu, QStringLiteral("mnOpen%1").arg(letter),
                                 QStringLiteral("Laufwerk %1: (%2) öffnen").arg(letter).arg(device),
                                 [this, letter] { moveDoor(letter, true); });
        closeItems << addMenuItem(trayMenu, QStringLiteral("mnClose%1").arg(letter),
                                  QStringLiteral("Laufwerk %1: (%2) schließen").arg(letter).arg(device),
                                  [this, letter] { moveDoor(letter, false); });
    }
    if (drives.isEmpty()) {
        // The empty handler makes this a label only, and it is disabled so it cannot be clicked.
        QAction* none = addMenuItem(trayMenu, QStringLiteral("mnNone"),
                                    QStringLiteral("Kein CD/DVD-Laufwerk gefunden"), {});
        none->setEnabled(false);
    }
    trayMenu->addSeparator();
    mnEnde = addMenuItem(trayMenu, QStringLiteral("mnEnde"), QStringLiteral("Beenden"), [this] { unload(); });
    trayIcon->show();
}

void qordrawer::Form_Unload(bool&) { trayIcon->hide(); }

void qordrawer::moveDoor(QChar letter, bool open) {
    MediaControl& media = program().services().get<MediaControl>();
    const QString alias = QStringLiteral("Laufwerk") + letter;
    // The alias stays open from an earlier command; that refusal is expected.
    media.send(QStringLiteral("Open %1: Alias %2 Type CDAudio").arg(letter).arg(alias));
    // A return code of 0 is success; for drive D the alias is "LaufwerkD", so this sends "Set
    // LaufwerkD Door Open".
    const int rc = media.send(QStringLiteral("Set %1 Door %2").arg(alias, open ? QStringLiteral("Open")
                                                                            : QStringLiteral("Closed")));
    if (rc == 0) return;
    const QString text = QStringLiteral("Die Lade von Laufwerk %1: lässt sich nicht %2 (Fehler %3).")
                             .arg(letter)
                             .arg(open ? QStringLiteral("öffnen") : QStringLiteral("schließen"))
                             .arg(rc);
    // The failure goes to standard error and a box, but the exit code is left as it is and the
    // icon keeps running, so one failed door does not end the program.
    QTextStream(stderr) << program().title() << ": " << text << Qt::endl;
    program().msgBox(text, MsgButtons::OK, MsgIcon::Exclamation);
}

int runDrawer(Program& program) {
    // Checked before any window exists; the failure is reported inside dispatch and the event loop
    // is never entered.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        program.dispatch([&] {
            reportFailure(program, QStringLiteral("Der Infobereich der Taskleiste (System Tray) ist nicht verfügbar; "
                                                  "das Laufwerkssymbol kann nicht angezeigt werden."));
        });
        return program.exitCode();
    }
    program.dispatch([&] { program.form<qordrawer>(); });
    return program.exec();
}

}  // namespace tiko::actions
