#pragma once
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "controls.h"
#include "form.h"
#include "osversion.h"

namespace tiko {

// The tray program's start-up window, never shown: it writes the Startup
// launcher to the program, puts the icon into the notification area and
// holds the icon's pop-up menu.
class Qortraywin : public Form {
    Q_OBJECT
public:
    explicit Qortraywin(Program& program);

    // The icon's tool tip.
    static const QString kTip;
    // Waited for a notification area at start, before giving up.
    static constexpr int kHostGraceMs = 10000;

    QGroupBox* Frame1;
    QList<QRadioButton*> Option1;
    QLabel* Picture1;
    QLabel* xpMenu1;
    QPushButton* Command1;
    QList<QLabel*> Labels;  // Label2 to Label11
    QList<QLabel*> Image1;

    QMenu* mnBar;
    QAction* mnqorhaupt;
    QAction* mnl;
    QAction* mnHomepage;
    QAction* manforum;
    QAction* ghhh;
    QAction* mnBildschoner;
    QAction* mnBildscheinstellungen;
    QAction* mndfff;
    QAction* mntaskplaner;
    QAction* mnTimer;
    QAction* mnjjjjj;
    QAction* mnRuhezustand;
    QAction* mnStandby;
    QAction* mnAbmelden;
    QAction* mnauslog;
    QAction* mnkl;
    QAction* mnneusn;
    QAction* mnNeustart;
    QAction* mnaaaa;
    QAction* mnherunter;
    QAction* mnherunterfaherz;
    QAction* mllllll;
    QAction* mncddvd;
    QAction* mnnl;
    QAction* mnExit0;

    // The mouse message the icon reports.
    void Picture1_MouseMove(int message);

    // Present for completeness; nothing calls them.
    void startQuorlin();
    QString VersionName();

    // The session ends: the icon goes and the program with it.
    void sessionEnds();
    // A close request from anyone else, which is refused.
    void closeRequest();

protected:
    void Form_Load() override;
    void Form_QueryUnload(bool& cancel, UnloadMode mode) override;

private:
    QAction* item(const char* name, const QString& caption, std::function<void()> handler);
    QAction* separator(const char* name);
    void startAndStay(const QString& file);
    void Command1_Click();
    void removeIcon();
    OsVersionInfo windowsVersion();

    bool iconAdded_ = false;
};

// The icon the window shows in the notification area.
QIcon trayProgramIcon();

}  // namespace tiko
