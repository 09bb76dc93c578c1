/*
 * Builds the main window of the suite and wires every control to its action. The constructor runs
 * the design helpers in a fixed order; each one places its controls in twips and hooks clicks that
 * launch a suite program, open another window, or swap the visible page. The action, tools and
 * planning pages share one rectangle, and the show* methods switch between them only by showing
 * and hiding frames. Timer2 and Timer3 refresh the clock and date once a second. Form_Load fills
 * in the runtime texts and drive letters, and Form_Unload takes every other loaded window down
 * with this one.
 */
#include "quorvex.h"

#include <QLocale>

#include "base/programs.h"
#include "base/site.h"
#include "mainwin/tools/autologinpanel.h"
#include "mainwin/tools/cddoor.h"
#include "mainwin/tools/formbetriebs.h"
#include "mainwin/tools/frmabout2.h"
#include "mainwin/tools/frmmain1.h"
#include "mainwin/tools/maintenance.h"
#include "mainwin/tools/modregistry.h"
#include "mainwin/tools/updater8.h"
#include "mainwin/tools/win8help.h"
#include "shortcutmgr/frmvknue.h"

namespace tiko {

namespace {

// Navy text colour for the header and link labels, applied through navyLabel.
const QColor kNavy(0, 0, 128);

// Shown after the tray program behind xpButton19 has been started; kDrawerShortcutsDone is the
// same message without the restart hint.
const QString kShortcutsDone = QStringLiteral(
    "Die von Ihnen ausgewählten Verknüpfungen wurden erstellt, klicken Sie auf OK! Evtl. ist ein Neustart erforderlich");
const QString kDrawerShortcutsDone =
    QStringLiteral("Die von Ihnen ausgewählten Verknüpfungen wurden erstellt, klicken Sie auf OK!");

// Returns its argument, so a label can be created and coloured in one expression.
Label* navyLabel(Label* l) {
    setTextColor(l, kNavy);
    return l;
}

}  // namespace

quorvex::quorvex(Program& program) : Form(program, QStringLiteral("quorvex")) {
    // The client area is 7830 twips high, so the controls that designOffscreen places at tops 9120
    // and 12960 to 13680 lie below the visible area.
    setClientSizeTwips(9120, 7830);
    setBorder(Border::FixedSingle);
    setCenterOnScreen(true);
    setCaption(QStringLiteral("Quorvel 10 ( Für Windows 10 / 8.x / 7 / Vista )  32 / 64bit"));
    setFontHint(this, QStringLiteral("MS Sans Serif"), 9.75);
    setBackColor(client(), activeTitleBarColor());

    // The call order sets the creation order, and a control created later lies above earlier ones
    // at the same place (see designToolsPage and designRightColumn).
    designMenus();
    designHeader();
    designActionsPage();
    designToolsPage();
    designDrivePanel();
    designRightColumn();
    designOffscreen();

    // Timer1 gets no handler, so its ticks run nothing.
    Timer1 = addTimer(QStringLiteral("Timer1"), 0, true, nullptr);
    // Until the first tick, one second after creation, Label1 shows its design text "Zeit" and
    // Label19 shows "Datum".
    Timer2 = addTimer(QStringLiteral("Timer2"), 1000, true, [this] { Timer2_Timer(); });
    Timer3 = addTimer(QStringLiteral("Timer3"), 1000, true, [this] { Timer3_Timer(); });
}

quorvex::~quorvex() = default;

void quorvex::designHeader() {
    Label1 = navyLabel(add<Label>(QStringLiteral("Label1"), nullptr, 240, 240, 1485, 240));
    Label1->setText(QStringLiteral("Zeit"));

    Label17 = navyLabel(add<Label>(QStringLiteral("Label17"), nullptr, 3173, 240, 2775, 375));
    setFontHint(Label17, QStringLiteral("MS Sans Serif"), 18, true);
    Label17->setAlignment(Qt::AlignCenter);
    Label17->setText(QStringLiteral("Quorvel 10"));

    // Right edge at 8280 + 585 = 8865 twips; placeDateLabel keeps that edge when the date text
    // resizes the label.
    Label19 = navyLabel(add<Label>(QStringLiteral("Label19"), nullptr, 8280, 240, 585, 240));
    Label19->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label19->setText(QStringLiteral("Datum"));

    // Empty at design time; Form_Load writes the version number into it.
    Label13 = navyLabel(add<Label>(QStringLiteral("Label13"), nullptr, 240, 600, 2295, 255));

    Label9 = navyLabel(add<Label>(QStringLiteral("Label9"), nullptr, 1193, 1080, 6735, 255));
    setFontHint(Label9, QStringLiteral("MS Sans Serif"), 9.75, true);
    Label9->setAlignment(Qt::AlignCenter);
    Label9->setText(QStringLiteral("Praktischer Ein und Ausschalter für Windows 10 / 8.x / 7 / Vista"));
}

void quorvex::designActionsPage() {
    Frame1 = add<QGroupBox>(QStringLiteral("Frame1"), nullptr, 240, 1800, 6015, 4335);
    Frame1->setTitle(QStringLiteral("Windows Aktionen"));
    setFontHint(Frame1, QStringLiteral("MS Sans Serif"), 9.75, true);
    setBackColor(Frame1, activeTitleBarColor());

    // member points at the form field that receives the created button. An empty program means the
    // loop attaches no click handler, and the button is wired separately below.
    struct Row {
        XpButton** member;
        const char* name;
        QString caption;
        int left, top, width, height;
        QString toolTip;
        QString program;
    };
    const QString save = QStringLiteral(" Speichern sie vorher ihre Daten ab damit es nicht zu Datenverlust kommen kann !");
    // A 3 × 3 grid: lefts 240, 2160 and 4080, tops 360, 1560 and 2760; the last row is taller
    // (1335).
    const Row rows[] = {
        {&xpButton1, "xpButton1", QStringLiteral("Herunterfahren erzwingen"), 240, 360, 1815, 1095,
         QStringLiteral("Klicken sie auf \" Herunterfahren erzwingen \" um Windows zwangsweise zu Beenden.") + save,
         programFile(SuiteProgram::Qorshutforce)},
        {&xpButton9, "xpButton9", QStringLiteral("Neustart erzwingen"), 2160, 360, 1815, 1095,
         QStringLiteral("Klicken sie auf \" Neustart erzwingen \" um Windows neu zu starten.") + save,
         programFile(SuiteProgram::Qorrebootforce)},
        {&xpButton7, "xpButton7", QStringLiteral("Ruhezustand"), 4080, 360, 1695, 1095,
         QStringLiteral("Im Ruhezustand können sie den Computer stromlos machen ohne das es zu Datenverlust kommt. "
                        "Quorvel kann den PC aus dem Ruhezustand einschalten !"),
         {}},
        {&xpButton3, "xpButton3", QStringLiteral("    Herunterfahren    Normal"), 240, 1560, 1815, 1095,
         QStringLiteral("Klicken sie auf \" Herunterfahren \" um Windows zu Beenden.") + save,
         programFile(SuiteProgram::Herunterfahren)},
        {&xpButton2, "xpButton2", QStringLiteral("Neustart"), 2160, 1560, 1815, 1095,
         QStringLiteral("Klicken sie auf \" Neustart \" um Windows neu zu starten.") + save,
         programFile(SuiteProgram::Neustarten)},
        {&xpButton6, "xpButton6", QStringLiteral("Standby"), 4080, 1560, 1695, 1095,
         QStringLiteral("Standby-Betrieb. Hier dürfen sie jedoch den Strom nicht abschalten, sonst droht Datenverlust ! "
                        "Quorvel kann den PC aus dem Standby einschalten !"),
         programFile(SuiteProgram::Standby)},
        {&xpButton8, "xpButton8", QStringLiteral("Abmelden Benutzer wechseln"), 240, 2760, 1815, 1335,
         QStringLiteral("Wenn verschiedene Benutzer einen PC benutzen können sie sich hier abmelden bzw. neu Anmelden."),
         programFile(SuiteProgram::Abmelden)},
        {&xpButton11, "xpButton11", QStringLiteral("Sperren"), 2160, 2760, 1815, 1335,
         QStringLiteral("Hier können sie den PC schnell sperren um anderen den Blick auf ihre Arbeit zu verweigern."),
         programFile(SuiteProgram::Sperren)},
        {&xpButton14, "xpButton14", QStringLiteral("Monitor aus Stromsparmodus"), 4080, 2760, 1695, 1335,
         QStringLiteral("Schaltet den Monitor ab so das sie Strom sparen können. Der Monitor befindet sich dann im "
                        "Standby-Modus. Funktioniert nicht mit allen Monitoren !"),
         {}},
    };
    for (const Row& r : rows) {
        XpButton* b = add<XpButton>(QString::fromLatin1(r.name), Frame1, r.left, r.top, r.width, r.height);
        b->setText(r.caption);
        b->setToolTip(r.toolTip);
        setFontHint(b, QStringLiteral("MS Sans Serif"), 9.75);
        *r.member = b;
        // The file is captured by value, so each button keeps its own program after rows goes out
        // of scope.
        if (!r.program.isEmpty()) onClick(b, [this, file = r.program] { startAndEnd(file); });
    }
    // xpButton7 and xpButton14 have empty program fields, so these two lines are their only
    // handlers; they use unloadStartAndEnd and startAndUnload instead of startAndEnd.
    onClick(xpButton7, [this] { unloadStartAndEnd(programFile(SuiteProgram::Ruhezustand)); });
    onClick(xpButton14, [this] { startAndUnload(programFile(SuiteProgram::Qormonoff)); });
}

void quorvex::designToolsPage() {
    // Created after the actions page so that it covers it when shown.
    Frame3 = add<QGroupBox>(QStringLiteral("Frame3"), nullptr, 240, 1800, 6015, 4335);
    Frame3->setTitle(QStringLiteral("Tools"));
    setBackColor(Frame3, activeTitleBarColor());
    Frame3->hide();

    // Creates a captioned button inside Frame3; unlike the action rows it sets no font hint and no
    // tooltip.
    auto button = [this](const char* name, const QString& caption, int l, int t, int w, int h) {
        XpButton* b = add<XpButton>(QString::fromLatin1(name), Frame3, l, t, w, h);
        b->setText(caption);
        return b;
    };
    xpButton20 = button("xpButton20", QStringLiteral("Papierkorb leeren"), 240, 360, 1695, 975);
    xpButton4 = button("xpButton4", QStringLiteral("Bildschirmschoner Starten"), 2040, 360, 1815, 975);
    xpButton19 = button("xpButton19", QStringLiteral("Exit-Icon neben der Uhr erstellen !"), 3960, 360, 1815, 975);
    xpButton24 = button("xpButton24", QStringLiteral("Dokumenten Ordner im Startmenu leeren"), 240, 1560, 1695, 975);
    xpButton5 = button("xpButton5", QStringLiteral("Bildschirmschoner Einstellungen"), 2040, 1560, 1815, 975);
    xpButton23 = button("xpButton23", QStringLiteral("USB-Stick / USB-Laufwerke entfernen"), 3960, 1560, 1815, 975);
    xpButton15 = button("xpButton15", QStringLiteral("Programmverknüpfungen erstellen"), 240, 3000, 2655, 1215);
    xpButton25 = button("xpButton25", QStringLiteral("Auf Updates prüfen"), 3120, 3000, 2655, 1215);
    xpButton25->setToolTip(QStringLiteral("Online Verbindung notwendig ! Auf Updates prüfen"));

    onClick(xpButton20, [this] { emptyRecycleBin(); });
    onClick(xpButton4, [this] { startAndUnload(programFile(SuiteProgram::Qorsaver)); });
    onClick(xpButton19, [this] {
        program().start(programFile(SuiteProgram::Qortray));
        program().msgBox(kShortcutsDone, MsgButtons::OK, MsgIcon::None);
    });
    onClick(xpButton24, [this] { clearRecentDocuments(); });
    // Runs kDisplaySettingsLine as a command line rather than a suite program file.
    onClick(xpButton5, [this] { program().startCommandLine(kDisplaySettingsLine); });
    onClick(xpButton23, [this] { showUsbRemovalWindow(); });
    onClick(xpButton15, [this] { showShortcutManagerWindow(); });
    onClick(xpButton25, [this] { showUpdateWindow(); });
}

void quorvex::designDrivePanel() {
    Frame5 = add<QGroupBox>(QStringLiteral("Frame5"), nullptr, 240, 6360, 6015, 1335);
    setBackColor(Frame5, activeTitleBarColor());

    Label10 = navyLabel(add<Label>(QStringLiteral("Label10"), Frame5, 240, 240, 2295, 495));
    setFontHint(Label10, QStringLiteral("MS Sans Serif"), 9.75, true);
    Label10->setAlignment(Qt::AlignCenter);
    Label10->setWordWrap(true);
    Label10->setText(QStringLiteral("CD-/ DVD-Laufwerke Öffnen und Schliessen"));

    // Editable with NoInsert, so typed text never becomes a list item; the edit text "Laufwerks -
    // Auswahl" is just the text the box starts with.
    Combo1 = add<QComboBox>(QStringLiteral("Combo1"), Frame5, 240, 840, 2295, 315);
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    setFontHint(Combo1, QStringLiteral("MS Sans Serif"), 8.25, true);
    {
        QPalette p = Combo1->palette();
        p.setColor(QPalette::Text, Qt::blue);
        p.setColor(QPalette::Base, highlightTextColor());
        Combo1->setPalette(p);
    }
    Combo1->setEditText(QStringLiteral("Laufwerks - Auswahl"));

    xpButton17 = add<XpButton>(QStringLiteral("xpButton17"), Frame5, 2880, 240, 1455, 615);
    xpButton17->setText(QStringLiteral("Öffnen"));
    xpButton16 = add<XpButton>(QStringLiteral("xpButton16"), Frame5, 4440, 240, 1455, 615);
    xpButton16->setText(QStringLiteral("Schliessen"));
    // The text goes to the door routines as it stands, typed or chosen.
    onClick(xpButton17, [this] { OpenCdDoor(program(), Combo1->currentText()); });
    onClick(xpButton16, [this] { CloseCdDoor(program(), Combo1->currentText()); });

    // Created at size 0 × 0; adjustSize below gives it the size of the home page text.
    Label4 = navyLabel(add<Label>(QStringLiteral("Label4"), Frame5, 3240, 960, 0, 0));
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setText(site::homePage());
    Label4->setWordWrap(false);  // sized to its text
    Label4->adjustSize();
    Label4->setCursor(Qt::BusyCursor);
    Label4->setToolTip(QStringLiteral(" Hier geht es zur Homepage von Quorvel "));
    onClick(Label4, [this] { openPageAndEnd(site::homePage()); });

    // Nothing shows this button; its handler is kept with it.
    xpButton33 = add<XpButton>(QStringLiteral("xpButton33"), Frame5, 6240, 600, 2415, 495);
    xpButton33->setText(QStringLiteral("CD / DVD - Tray-Icon neben Uhr laden "));
    xpButton33->hide();
    onClick(xpButton33, [this] {
        program().start(programFile(SuiteProgram::Qordrawer));
        program().msgBox(kDrawerShortcutsDone, MsgButtons::OK, MsgIcon::None);
    });
}

void quorvex::designRightColumn() {
    xpButton27 = add<XpButton>(QStringLiteral("xpButton27"), nullptr, 6480, 1920, 2415, 1215);
    xpButton27->setText(QStringLiteral("Tools"));
    // Lies above xpButton27 at the same place.
    xpButton18 = add<XpButton>(QStringLiteral("xpButton18"), nullptr, 6480, 1920, 2415, 1215);
    xpButton18->setText(QStringLiteral("Zurück zu Windows-Aktionen"));
    xpButton18->hide();

    xpButton12 = add<XpButton>(QStringLiteral("xpButton12"), nullptr, 6480, 3480, 2415, 1215);
    xpButton12->setText(QStringLiteral("Taskplaner (Windows 10 / 8.x / 7 / Vista automatisch einschalten)"));
    xpButton12->setToolTip(QStringLiteral("Taskplaner (Windows 7 / Vista automatisch einschalten); (für dauerhafte "
                                          "Aktionen, auch nach Neustart oder abschalten"));
    xpButton10 = add<XpButton>(QStringLiteral("xpButton10"), nullptr, 6480, 4920, 2415, 1215);
    xpButton10->setText(QStringLiteral("Timer / Countdown"));
    xpButton10->setToolTip(
        QStringLiteral("Timer / Countdown (für kurzfristige Tagesaktionen, ohne Neustart oder abschalten)"));
    xpButton13 = add<XpButton>(QStringLiteral("xpButton13"), nullptr, 6480, 6600, 2415, 1095);
    xpButton13->setText(QStringLiteral("Quorvel Beenden"));

    onClick(xpButton27, [this] { showToolsPage(); });
    onClick(xpButton18, [this] { showActionsPage(); });
    onClick(xpButton12, [this] { startAndEnd(programFile(SuiteProgram::Qorplan)); });
    onClick(xpButton10, [this] { startAndEnd(programFile(SuiteProgram::Qortimer)); });
    onClick(xpButton13, [this] { program().end(); });
}

void quorvex::designOffscreen() {
    // The logon panel builds its frame at its place in the client area.
    autoLogin_ = std::make_unique<AutoLoginPanel>(*this, client());
    fraAutoLogin = autoLogin_->fraAutoLogin;
    txtUsername = autoLogin_->txtUsername;

    // Top 9120 is below the 7830-twip client height, so this frame and its buttons are out of
    // view.
    Frame4 = add<QGroupBox>(QStringLiteral("Frame4"), nullptr, 6960, 9120, 7095, 1215);
    xpButton28 = add<XpButton>(QStringLiteral("xpButton28"), Frame4, 120, 240, 1815, 615);
    xpButton28->setText(QStringLiteral("CD-/ DVD-Laufwerke"));
    xpButton26 = add<XpButton>(QStringLiteral("xpButton26"), Frame4, 2040, 240, 1815, 615);
    xpButton26->setText(QStringLiteral("Zeitplanung"));
    xpButton26->hide();
    // Each link label is hidden. All four share top 960, and the two moves below lift Label7 and
    // Label8 to 240, above Label5 and Label6 at the same lefts (3960, 5160).
    auto link = [this](const char* name, const QString& caption, int left) {
        Label* l = navyLabel(add<Label>(QString::fromLatin1(name), Frame4, left, 960, 1215, 195));
        l->setText(caption);
        l->setToolTip(QStringLiteral(" Hier Klicken !"));
        l->hide();
        return l;
    };
    Label5 = link("Label5", QStringLiteral("Startseite"), 3960);
    Label6 = link("Label6", QStringLiteral("Zeitplanung"), 5160);
    Label7 = link("Label7", QStringLiteral("Tools"), 3960);
    Label8 = link("Label8", QStringLiteral("CD-/ DVD-Laufwerke"), 5160);
    Label7->move(Label7->x(), px(240));
    Label8->move(Label8->x(), px(240));

    onClick(xpButton28, [this] { showDrivePanel(); });
    onClick(xpButton26, [this] { showPlanningPage(); });
    onClick(Label5, [this] { unloadAndStart(programFile(SuiteProgram::Quorvel)); });
    onClick(Label6, [this] { showPlanningPage(); });
    onClick(Label7, [this] { showToolsPageOnly(); });
    onClick(Label8, [this] { showDrivePanel(); });

    // Same rectangle as Frame1 and Frame3; being created after both, it lies above them when
    // shown.
    Frame2 = add<QGroupBox>(QStringLiteral("Frame2"), nullptr, 240, 1800, 6015, 4335);
    Frame2->setTitle(QStringLiteral("Zeit - Planung"));
    setBackColor(Frame2, activeTitleBarColor());
    Frame2->hide();

    // At top 12960 it is out of view, and its click is the only path here to showTimerWindow.
    xpLabel1 = navyLabel(add<Label>(QStringLiteral("xpLabel1"), nullptr, 2280, 12960, 1215, 255));
    xpLabel1->setText(QStringLiteral("Timer"));
    onClick(xpLabel1, [this] { showTimerWindow(); });

    Label2 = add<Label>(QStringLiteral("Label2"), nullptr, 6720, 13320, 3885, 225);

    txtUpdate = add<QLineEdit>(QStringLiteral("txtUpdate"), nullptr, 240, 12960, 1215, 285);
    txtUpdate->setText(QStringLiteral("Text1"));
    txtUpdate->setMaxLength(4);  // the box cuts its longer design text to the limit

    lblstat = add<Label>(QStringLiteral("lblstat"), nullptr, 240, 13320, 1215, 255);
    lblstat->hide();

    Label11 = add<Label>(QStringLiteral("Label11"), nullptr, 240, 13680, 6015, 495);
    Label11->setWordWrap(true);
    Label11->setText(
        QStringLiteral("Bringt ihnen die vermissten Shutdown-Verknüpfungen auf den Windows 8 Desktop zurück"));

    xpMenu1 = add<QLabel>(QStringLiteral("xpMenu1"), nullptr, 6720, 12960, 495, 255);

    // A bare QObject owned by the form, registered only so that a control named "Inet1" exists.
    Inet1 = new QObject(this);
    registerControl(Inet1, QStringLiteral("Inet1"));
}

void quorvex::designMenus() {
    // Each item created this way runs startAndEnd on the file it captured by value.
    auto start = [this](QMenu* m, const char* name, const QString& caption, const QString& file) {
        return addMenuItem(m, QString::fromLatin1(name), caption, [this, file] { startAndEnd(file); });
    };

    mnprolast = addMenu(nullptr, QStringLiteral("mnprolast"), QStringLiteral("Prozessor-Lastabhängige Aktionen"));
    mnlher = start(mnprolast, "mnlher", QStringLiteral("CPU-Herunterfahren"),
                   programFile(SuiteProgram::RuvolaHerunter));
    mnlaneu = start(mnprolast, "mnlaneu", QStringLiteral("CPU-Neustart"), programFile(SuiteProgram::RuvolaNeustarten));
    mnlaruhe = start(mnprolast, "mnlaruhe", QStringLiteral("CPU-Ruhezustand"),
                     programFile(SuiteProgram::RuvolaRuhezustand));
    mnlastandby = start(mnprolast, "mnlastandby", QStringLiteral("CPU-Standby"),
                        programFile(SuiteProgram::RuvolaStandby));
    mnlasperren = start(mnprolast, "mnlasperren", QStringLiteral("CPU-Sperren"),
                        programFile(SuiteProgram::RuvolaSperren));
    mnlaabm = start(mnprolast, "mnlaabm", QStringLiteral("CPU-Abmelden"), programFile(SuiteProgram::RuvolaAbmelden));

    mncountdown = addMenu(nullptr, QStringLiteral("mncountdown"), QStringLiteral("Einstellbare Countdowns"));
    mnautocountdown =
        addMenu(mncountdown, QStringLiteral("mnautocountdown"), QStringLiteral("Automatisch startende Countdowns"));
    mnherunterauto = start(mnautocountdown, "mnherunterauto", QStringLiteral("Auto Herunterfahren-Countdown"),
                           programFile(SuiteProgram::TikoHerunterfahren1));
    mnneustauto = start(mnautocountdown, "mnneustauto", QStringLiteral("Auto Neustart-Countdown"),
                        programFile(SuiteProgram::TikoNeustarten1));
    mnruheauto = start(mnautocountdown, "mnruheauto", QStringLiteral("Auto Ruhezustand-Countdown"),
                       programFile(SuiteProgram::TikoRuhezustand1));
    mnsbyauto = start(mnautocountdown, "mnsbyauto", QStringLiteral("Auto Standby-Countdown"),
                      programFile(SuiteProgram::TikoStandby1));
    mnsperrauto = start(mnautocountdown, "mnsperrauto", QStringLiteral("Auto Sperren-Countdown"),
                        programFile(SuiteProgram::TikoSperren1));
    mnwart = start(mnautocountdown, "mnwart", QStringLiteral("Auto Abmelden-Countdown"),
                   programFile(SuiteProgram::TikoAbmelden1));

    mnmanuel = addMenu(mncountdown, QStringLiteral("mnmanuel"), QStringLiteral("Manuell zu startende Countdowns"));
    mntikoherunter = start(mnmanuel, "mntikoherunter", QStringLiteral("Herunterfahren-Countdown"),
                           programFile(SuiteProgram::TikoHerunterfahren));
    mnneustarcount = start(mnmanuel, "mnneustarcount", QStringLiteral("Neustarten-Countdown"),
                           programFile(SuiteProgram::TikoNeustarten));
    mnruhezc = start(mnmanuel, "mnruhezc", QStringLiteral("Ruhezustand-Countdown"),
                     programFile(SuiteProgram::TikoRuhezustand));
    mnstandbycountdown = start(mnmanuel, "mnstandbycountdown", QStringLiteral("Standby-Coutdown"),
                               programFile(SuiteProgram::TikoStandby));
    mnstanbycount = start(mnmanuel, "mnstanbycount", QStringLiteral("Sperren-Countdown"),
                          programFile(SuiteProgram::TikoSperren));
    mntikoabme = start(mnmanuel, "mntikoabme", QStringLiteral("Abmelden-Countdown"),
                       programFile(SuiteProgram::TikoAbmelden));

    pinnatikfensteroben = addMenu(mncountdown, QStringLiteral("pinnatikfensteroben"),
                                  QStringLiteral("Pinnatik (Fenster immer oben)"));
    pinnatikherunterfahren = start(pinnatikfensteroben, "pinnatikherunterfahren",
                                   QStringLiteral("Pinnatik_Herunterfahren"),
                                   programFile(SuiteProgram::PinnatikHerunterfahren));
    pinnatikneustarten = start(pinnatikfensteroben, "pinnatikneustarten", QStringLiteral("Pinnatik_Neustarten"),
                               programFile(SuiteProgram::PinnatikNeustarten));
    pinnatikruhezustand = start(pinnatikfensteroben, "pinnatikruhezustand", QStringLiteral("Pinnatik_Ruhezustand"),
                                programFile(SuiteProgram::PinnatikRuhezustand));
    pinnatikstandby = start(pinnatikfensteroben, "pinnatikstandby", QStringLiteral("Pinnatik_Standby"),
                            programFile(SuiteProgram::PinnatikStandby));
    pinnatiksperren = start(pinnatikfensteroben, "pinnatiksperren", QStringLiteral("Pinnatik_Sperren"),
                            programFile(SuiteProgram::PinnatikSperren));
    pinnatikabmelden = start(pinnatikfensteroben, "pinnatikabmelden", QStringLiteral("Pinnatik_Abmelden"),
                             programFile(SuiteProgram::PinnatikAbmelden));

    // A top-level menu with no items, hidden through its menu action.
    mnfestcount = addMenu(nullptr, QStringLiteral("mnfestcount"), QStringLiteral("Feste 30 Sekunden Countdowns"));
    mnfestcount->menuAction()->setVisible(false);

    mnschnquick =
        addMenu(nullptr, QStringLiteral("mnschnquick"), QStringLiteral("Schnellstartleiste (Quick Launch) Windows 7"));
    mnschnquick->menuAction()->setVisible(false);
    mnquickl = addMenuItem(mnschnquick, QStringLiteral("mnquickl"),
                           QStringLiteral("Schnellstartleiste (Quick Launch) unter Windows 7 aktivieren"),
                           [this] { loadQuickLaunchCheckWindow(); });

    mnupdate = addMenu(nullptr, QStringLiteral("mnupdate"), QStringLiteral("Update"));
    mnupdprüfung = addMenuItem(mnupdate, QStringLiteral("mnupdprüfung"), QStringLiteral("Auf Updates überprüfen...."),
                               [this] { showUpdateWindow(); });
    // No click handler, and hidden.
    downhierachie = addMenuItem(mnupdate, QStringLiteral("downhierachie"),
                                QStringLiteral("Erneuter Datei-Download / Update Verlauf online ansehen"), nullptr);
    downhierachie->setVisible(false);

    mninfo = addMenu(nullptr, QStringLiteral("mninfo"), QStringLiteral("Windows 8 Tool"));
    mnwin8desktop = addMenuItem(mninfo, QStringLiteral("mnwin8desktop"), QStringLiteral("Windows 8 zum Desktop booten"),
                                [this] { showShortcutManagerWindow(); });

    mnwartungen = addMenu(nullptr, QStringLiteral("mnwartungen"), QStringLiteral("Wartung"));
    mnpapierkorbleeren = addMenuItem(mnwartungen, QStringLiteral("mnpapierkorbleeren"),
                                     QStringLiteral("Papierkorb leeren"), [this] { emptyRecycleBin(); });
    mndokleeren = addMenuItem(mnwartungen, QStringLiteral("mndokleeren"),
                              QStringLiteral("Dokumenten-Ordner im Startmenu leeren"), [this] { clearRecentDocuments(); });

    mnhilfe = addMenu(nullptr, QStringLiteral("mnhilfe"), QStringLiteral("Hilfe"));
    mnhomepage = addMenuItem(mnhilfe, QStringLiteral("mnhomepage"), QStringLiteral("Quorvel - Homepage"),
                             [this] { openPageAndEnd(site::homePage()); });
    mnforum = addMenuItem(mnhilfe, QStringLiteral("mnforum"), QStringLiteral("Online-Hilfe Forum"),
                          [this] { openPageAndEnd(site::forumPage()); });
}

void quorvex::Form_Load() {
    const Version& v = program().version();
    // For a version of major 10, minor 0, revision 4 this reads "Versionsnummer 10.0.4".
    Label13->setText(QStringLiteral("Versionsnummer %1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision));
    Frame2->hide();
    txtUsername->setText(GetDefaultUserName(program()));
    DeleteRunOnceValue(program(), QStringLiteral("AutoRun"));
    // Reading the About window's label loads it hidden; it stays loaded.
    Label2->setText(program().form<frmAbout2>().lblVersion->text());
    // Items only: the text keeps its design value until the user chooses.
    const QString text = Combo1->currentText();
    // D through Z inclusive: 23 single-letter items; A to C are left out.
    for (char16_t c = u'D'; c <= u'Z'; ++c) Combo1->addItem(QString(QChar(c)));
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(text);
}

void quorvex::Form_Unload(bool&) {
    // Every other window of the program goes with the main window.
    const auto forms = program().loadedForms();
    for (Form* f : forms) {
        if (f == this || !program().loadedForms().contains(f)) continue;
        // Errors are swallowed per form, so one failing window doesn't stop the others from
        // unloading; cancel is never set, so this window's unload always goes on.
        ignoringErrors([f] { f->unload(); });
    }
}

// Frame1 stays visible underneath; Frame3, created later in the same rectangle, covers it. Frame5
// is left as it is.
void quorvex::showToolsPage() {
    Frame3->show();
    Frame2->hide();
    xpButton18->show();
}

// Leaves Frame2 and Frame5 as they are; a visible Frame2 still covers Frame1.
void quorvex::showActionsPage() {
    Frame1->show();
    Frame3->hide();
    xpButton18->hide();
}

// Frame5 lies below the page rectangle (top 6360), so showing it hides only the pages that would
// cover Frame1.
void quorvex::showDrivePanel() {
    Frame5->show();
    Frame3->hide();
    Frame2->hide();
}

// Unlike the other page switches, this one hides the drive panel.
void quorvex::showPlanningPage() {
    Frame2->show();
    Frame3->hide();
    Frame5->hide();
}

// Differs from showToolsPage: it hides Frame5 too and leaves xpButton18 as it is.
void quorvex::showToolsPageOnly() {
    Frame3->show();
    Frame2->hide();
    Frame5->hide();
}

void quorvex::emptyRecycleBin() { EmptyRecycleBin(program()); }

void quorvex::clearRecentDocuments() { ClearRecentDocuments(program()); }

// 24-hour time, for example "14:05:09".
void quorvex::Timer2_Timer() { Label1->setText(program().clock().time().toString(QStringLiteral("hh:mm:ss"))); }

// The label is placed again on every tick because the long date format changes length, for example
// with the month name.
void quorvex::Timer3_Timer() {
    Label19->setText(QLocale().toString(program().clock().date(), QLocale::LongFormat));
    placeDateLabel();
}

void quorvex::placeDateLabel() {
    // Sizes itself to its text and keeps its right edge.
    Label19->setWordWrap(false);  // sized to its text
    Label19->adjustSize();
    // Keeps the right edge at 8865 twips: a label W pixels wide goes to x = px(8865) − W.
    Label19->move(px(8865) - Label19->width(), px(240));
}

void quorvex::showUsbRemovalWindow() { program().form<frmMain1>().show(); }

void quorvex::showShortcutManagerWindow() { program().showInstead<frmvknüe>(*this); }

void quorvex::showUpdateWindow() { program().form<updater8>().showModal(); }

// Only fetches the form, which loads it without showing it, as Form_Load does with the About
// window.
void quorvex::loadQuickLaunchCheckWindow() { program().form<Formbetriebs>(); }

void quorvex::showTimerWindow() { program().form(QStringLiteral("Form123")).show(); }

// Called before run<quorvex>, so these three windows can be created by name.
void registerMainWindows(Program& program) {
    program.registerForm<quorvex>(QStringLiteral("quorvex"));
    program.registerForm<Formbetriebs>(QStringLiteral("Formbetriebs"));
    program.registerForm<win8help>(QStringLiteral("win8help"));
}

}  // namespace tiko
