#pragma once
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QAction>
#include <memory>

#include "controls.h"
#include "form.h"
#include "timer.h"

namespace tiko {

class AutoLoginPanel;

// The start-up window of the main program: action buttons, the tools page,
// the drive door controls, clock and date, and the menus that start every
// program of the suite.
class quorvex : public Form {
    Q_OBJECT
public:
    explicit quorvex(Program& program);
    ~quorvex() override;

    // Header
    Label* Label1;
    Label* Label17;
    Label* Label19;
    Label* Label13;
    Label* Label9;

    // Page "Windows Aktionen"
    QGroupBox* Frame1;
    XpButton* xpButton1;
    XpButton* xpButton9;
    XpButton* xpButton7;
    XpButton* xpButton3;
    XpButton* xpButton2;
    XpButton* xpButton6;
    XpButton* xpButton8;
    XpButton* xpButton11;
    XpButton* xpButton14;

    // Page "Tools"
    QGroupBox* Frame3;
    XpButton* xpButton20;
    XpButton* xpButton4;
    XpButton* xpButton19;
    XpButton* xpButton24;
    XpButton* xpButton5;
    XpButton* xpButton23;
    XpButton* xpButton15;
    XpButton* xpButton25;

    // Drive doors and the web address
    QGroupBox* Frame5;
    Label* Label10;
    QComboBox* Combo1;
    XpButton* xpButton17;
    XpButton* xpButton16;
    Label* Label4;
    XpButton* xpButton33;

    // Right-hand column
    XpButton* xpButton27;
    XpButton* xpButton18;
    XpButton* xpButton12;
    XpButton* xpButton10;
    XpButton* xpButton13;

    // Outside the visible area
    QGroupBox* fraAutoLogin;
    QGroupBox* Frame4;
    XpButton* xpButton28;
    XpButton* xpButton26;
    Label* Label5;
    Label* Label6;
    Label* Label7;
    Label* Label8;
    QGroupBox* Frame2;
    Label* xpLabel1;
    Label* Label2;
    QLineEdit* txtUpdate;
    Label* lblstat;
    Label* Label11;
    QLabel* xpMenu1;
    QObject* Inet1;

    // The user-name box of the automatic logon panel.
    QLineEdit* txtUsername = nullptr;

    Timer* Timer1;
    Timer* Timer2;
    Timer* Timer3;

    // Menus
    QMenu* mnprolast;
    QAction* mnlher;
    QAction* mnlaneu;
    QAction* mnlaruhe;
    QAction* mnlastandby;
    QAction* mnlasperren;
    QAction* mnlaabm;
    QMenu* mncountdown;
    QMenu* mnautocountdown;
    QAction* mnherunterauto;
    QAction* mnneustauto;
    QAction* mnruheauto;
    QAction* mnsbyauto;
    QAction* mnsperrauto;
    QAction* mnwart;
    QMenu* mnmanuel;
    QAction* mntikoherunter;
    QAction* mnneustarcount;
    QAction* mnruhezc;
    QAction* mnstandbycountdown;
    QAction* mnstanbycount;
    QAction* mntikoabme;
    QMenu* pinnatikfensteroben;
    QAction* pinnatikherunterfahren;
    QAction* pinnatikneustarten;
    QAction* pinnatikruhezustand;
    QAction* pinnatikstandby;
    QAction* pinnatiksperren;
    QAction* pinnatikabmelden;
    QMenu* mnfestcount;
    QMenu* mnschnquick;
    QAction* mnquickl;
    QMenu* mnupdate;
    QAction* mnupdprüfung;
    QAction* downhierachie;
    QMenu* mninfo;
    QAction* mnwin8desktop;
    QMenu* mnwartungen;
    QAction* mnpapierkorbleeren;
    QAction* mndokleeren;
    QMenu* mnhilfe;
    QAction* mnhomepage;
    QAction* mnforum;

protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

private:
    void designHeader();
    void designActionsPage();
    void designToolsPage();
    void designDrivePanel();
    void designRightColumn();
    void designOffscreen();
    void designMenus();

    void showToolsPage();
    void showActionsPage();
    void showDrivePanel();
    void showPlanningPage();
    void showToolsPageOnly();

    void emptyRecycleBin();
    void clearRecentDocuments();

    void Timer2_Timer();
    void Timer3_Timer();
    void placeDateLabel();

    // Windows of the program that are not part of it yet; their controls
    // are wired here and do nothing until the windows arrive.
    void showUsbRemovalWindow();
    void showShortcutManagerWindow();
    void showUpdateWindow();
    void loadQuickLaunchCheckWindow();

    void showTimerWindow();

    std::unique_ptr<AutoLoginPanel> autoLogin_;
};

// Registers the main program's windows that the shortcut manager reaches by
// design name: the main window, the Quick Launch check and the Windows 8 help.
void registerMainWindows(Program& program);

}  // namespace tiko
