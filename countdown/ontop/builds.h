#pragma once
#include <QList>
#include <QString>

namespace tiko::ontop {

// The program's title, shown by message boxes without a title of their own.
inline const QString kTitle = QStringLiteral("Pinnatik");
// The application name the per-user settings are kept under.
inline const QString kSettingsApplication = QStringLiteral("tiko-velbrand");

// One build of the always-on-top countdown: everything that differs between
// the six deliverables.
struct Build {
    QString deliverable;      // "pinnatikruhezustand"
    QString actionWord;       // "Ruhezustand"
    QString fileName;         // duration file in the program folder, "TextBoxruhezustand.txt"
    QString settingsSection;  // "Optionenruhezustand"
    QString action;           // the program started at zero, "ruhezustand"
    QString deskWindow;       // desktop confirmation window, "Deskverruhezustand"
    bool staysOpen;           // at zero and after "Aktion sofort ausführen"

    QString programFile() const { return deliverable + QStringLiteral(".exe"); }
    QString caption() const;  // the window's design caption
};

const QList<Build>& builds();
// The build of a deliverable ("pinnatiksperren") or program file
// ("pinnatiksperren.exe", any case); nullptr when there is none.
const Build* buildNamed(const QString& name);

}  // namespace tiko::ontop
