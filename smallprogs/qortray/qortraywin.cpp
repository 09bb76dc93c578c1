/*
 * Draws the tray program's power-button icon and builds the hidden start-up window that owns the
 * tray icon and its pop-up menu. The constructor lays out the designer's controls and fills mnBar
 * with items that start suite programs, open web pages or show the CD/DVD window. Form_Load writes
 * the shortcut, waits for a notification area, adds the icon with mnBar, and hooks the session
 * watch; every callback passes through program().dispatch before reaching Picture1_MouseMove,
 * sessionEnds or closeRequest. Form_QueryUnload lets the window go only when its own code or the
 * session's end asks, and removeIcon removes the icon once.
 */
#include "qortraywin.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QPainterPath>

#include "base/programs.h"
#include "base/site.h"
#include "modul_lnk.h"
#include "notifyicon.h"
#include "osversion.h"
#include "qorladetr.h"
#include "sessionwatch.h"

namespace tiko {

// The tool tip describes the two mouse messages that Picture1_MouseMove acts on.
const QString Qortraywin::kTip = QStringLiteral(" 'Doppelklick links'= Herunterfahren,'Rechtsklick'= Menu öffnen");

namespace {

// The home page as the menu names it: without the trailing slash.
QString homeWithoutSlash() {
    // Every trailing slash is removed, so a home page ending in two slashes loses both; the forum
    // item then appends "/forum" to the bare result.
    QString home = site::homePage();
    while (home.endsWith(u'/')) home.chop(1);
    return home;
}

bool isNt5(const OsVersionInfo& v) {
    // True only for NT platform version 5.0 or 5.1; both Form_Load and VersionName make the lock
    // item visible for these.
    return v.platform == OsVersionInfo::kWindowsNT && v.major == 5 && (v.minor == 0 || v.minor == 1);
}

}  // namespace

QIcon trayProgramIcon() {
    // A red power button, drawn so that it looks the same on every desktop.
    QIcon icon;
    // One pixmap per size, so QIcon can pick a drawn image at each size a panel asks for instead
    // of scaling one.
    for (int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = size;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xC0, 0x10, 0x10));
        // Inset by half a pixel so the antialiased edge of the disc is not cut off at the pixmap
        // border.
        p.drawEllipse(QRectF(0.5, 0.5, s - 1, s - 1));
        // The pen scales with the icon: s/10 gives 1.6 at 16 and 6.4 at 64, so the 1.5 floor never
        // applies to the sizes drawn here.
        QPen pen(Qt::white, qMax(1.5, s / 10));
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const QRectF ring(s * 0.27, s * 0.27, s * 0.46, s * 0.46);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock;
        // the arc starts at 120° and runs 300° round to 60°, leaving a 60° gap at the top for the
        // stem.
        p.drawArc(ring, 120 * 16, 300 * 16);
        // The stem runs down the middle from 20% to 50% of the height; at 32 pixels that is from y
        // 6.4 to 16, through the ring's gap, whose top edge is at 8.64.
        p.drawLine(QPointF(s / 2, s * 0.2), QPointF(s / 2, s * 0.5));
        // The painter is ended before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

Qortraywin::Qortraywin(Program& program) : Form(program, QStringLiteral("Qortraywin")) {
    setCaption(site::homePage());
    setBorder(Border::FixedDialog);
    setShowInTaskbar(false);
    setCenterOnScreen(true);
    setClientSizeTwips(5445, 3615);
    setWindowIcon(trayProgramIcon());

    Picture1 = add<QLabel>(QStringLiteral("Picture1"), nullptr, 120, 120, 495, 495);
    xpMenu1 = add<QLabel>(QStringLiteral("xpMenu1"), nullptr, 2880, 120, 2415, 2535);

    Frame1 = add<QGroupBox>(QStringLiteral("Frame1"), nullptr, 120, 1680, 2595, 1335);
    Frame1->setTitle(QStringLiteral("Verknüpfung mit .."));
    const QString options[] = {QStringLiteral("Option2"), QStringLiteral("&Autostart-Ordner"),
                               QStringLiteral("Quick Launch")};
    for (int i = 0; i < 3; ++i) {
        // All three buttons share the control name Option1 with index i, as a control array;
        // Form_Load passes the checked states of Option1[0] and Option1[1] to FolderFromOptions.
        auto* o = add<QRadioButton>(QStringLiteral("Option1"), Frame1, 120, 300 + i * 330, 2355, 255, i);
        o->setText(options[i]);
        Option1 << o;
    }
    // Autostart is the default, so FolderFromOptions gets false, true unless the buttons change
    // before Form_Load.
    Option1[1]->setChecked(true);

    Command1 = add<QPushButton>(QStringLiteral("Command1"), nullptr, 2880, 3120, 1215, 375);
    Command1->setText(QStringLiteral("Command1"));
    onClick(Command1, [this] { Command1_Click(); });

    // Coloured labels without text, as the design has them.
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan,
                              Qt::magenta, Qt::darkRed, Qt::darkGreen, Qt::darkBlue, Qt::gray};
    for (int i = 0; i < 10; ++i) {
        // Label2 to Label11, 210 twips apart from 720, so the tenth sits at 2610.
        auto* l = add<QLabel>(QStringLiteral("Label%1").arg(i + 2), nullptr, 720 + i * 210, 240, 135, 135);
        l->setAutoFillBackground(true);
        setBackColor(l, colours[i]);
        Labels << l;
    }
    for (int i = 0; i < 6; ++i) {
        auto* img = add<QLabel>(QStringLiteral("Image1"), nullptr, 720 + i * 360, 960, 240, 240, i);
        img->hide();
        Image1 << img;
    }

    // The menu is used only as the icon's pop-up menu, never as a menu bar.
    mnBar = new QMenu(QStringLiteral("Menü"), this);
    mnBar->setObjectName(QStringLiteral("mnBar"));
    registerControl(mnBar->menuAction(), QStringLiteral("mnBar"));

    // Items that go through startAndStay keep this program and its icon running; the two forced
    // items below use startAndEnd instead.
    mnqorhaupt = item("mnqorhaupt", QStringLiteral("Quorvel"),
                      [this] { startAndStay(inProgramFolder(SuiteProgram::Quorvel)); });
    mnl = separator("mnl");
    mnHomepage = item("mnHomepage", QStringLiteral("Homepage"), [this] { this->program().openWebPage(homeWithoutSlash()); });
    manforum = item("manforum", QStringLiteral("Online-Forum"),
                    [this] { this->program().openWebPage(homeWithoutSlash() + QStringLiteral("/forum")); });
    ghhh = separator("ghhh");
    mnBildschoner = item("mnBildschoner", QStringLiteral("Bildschirmschoner Starten"),
                         [this] { startAndStay(inProgramFolder(SuiteProgram::Qorsaver)); });
    mnBildscheinstellungen = item("mnBildscheinstellungen", QStringLiteral("Einstellung"),
                                  [this] { this->program().startCommandLine(kDisplaySettingsLine); });
    mndfff = separator("mndfff");
    mntaskplaner = item("mntaskplaner", QStringLiteral("Taskplaner"),
                        [this] { startAndStay(inProgramFolder(SuiteProgram::Qorplan)); });
    mnTimer = item("mnTimer", QStringLiteral("Timer + Countdown"),
                   [this] { startAndStay(inProgramFolder(SuiteProgram::Qortimer)); });
    mnjjjjj = separator("mnjjjjj");
    mnRuhezustand = item("mnRuhezustand", QStringLiteral("Ruhezustand"),
                         [this] { startAndStay(inProgramFolder(SuiteProgram::Ruhezustand)); });
    mnStandby = item("mnStandby", QStringLiteral("Standby"),
                     [this] { startAndStay(inProgramFolder(SuiteProgram::Standby)); });
    mnAbmelden = item("mnAbmelden", QStringLiteral("Abmelden"),
                      [this] { startAndStay(inProgramFolder(SuiteProgram::Abmelden)); });
    mnauslog = item("mnauslog", QStringLiteral("Arbeitsstation sperren"),
                    [this] { startAndStay(inProgramFolder(SuiteProgram::Sperren)); });
    mnkl = separator("mnkl");
    mnneusn = item("mnneusn", QStringLiteral("Neustart"),
                   [this] { startAndStay(inProgramFolder(SuiteProgram::Neustarten)); });
    mnNeustart = item("mnNeustart", QStringLiteral("Neustart Erzwingen"),
                      [this] { startAndEnd(inProgramFolder(SuiteProgram::Qorrebootforce)); });
    mnaaaa = separator("mnaaaa");
    // This separator stays hidden, so Herunterfahren follows Neustart Erzwingen in the menu with
    // no line between them.
    mnaaaa->setVisible(false);
    mnherunter = item("mnherunter", QStringLiteral("Herunterfahren"),
                      [this] { startAndStay(inProgramFolder(SuiteProgram::Herunterfahren)); });
    mnherunterfaherz = item("mnherunterfaherz", QStringLiteral("Herunterfahren Erzwingen"),
                            [this] { startAndEnd(inProgramFolder(SuiteProgram::Qorshutforce)); });
    mllllll = separator("mllllll");
    // The door window is a form of this same program, shown through program().form rather than
    // started as a file.
    mncddvd = item("mncddvd", QStringLiteral("CD / DVD Laufwerke Öffnen/Schliessen"),
                   [this] { this->program().form<qorladetr>().show(); });
    mnnl = separator("mnnl");
    // Choosing it only closes the menu.
    mnExit0 = mnBar->addAction(QStringLiteral("Menü schließen"));
    // Registered as mnExit with index 0; no handler is given.
    registerControl(mnExit0, QStringLiteral("mnExit"), 0);
}

QAction* Qortraywin::item(const char* name, const QString& caption, std::function<void()> handler) {
    return addMenuItem(mnBar, QString::fromLatin1(name), caption, std::move(handler));
}

QAction* Qortraywin::separator(const char* name) {
    // "-" is the designer's caption for a separator line.
    QAction* a = addMenuItem(mnBar, QString::fromLatin1(name), QString(), {});
    a->setSeparator(true);
    return a;
}

OsVersionInfo Qortraywin::windowsVersion() {
    // When the OsVersion service cannot read a version, a default-constructed OsVersionInfo is
    // used, so callers always get a value.
    return program().services().get<OsVersion>().read().value_or(OsVersionInfo{});
}

// Starts the file; this program and its icon keep running.
void Qortraywin::startAndStay(const QString& file) { program().start(file); }

void Qortraywin::Form_Load() {
    // The start-up window stays out of sight: it is hidden before the shortcut step and again
    // after it.
    hide();
    // The target folder follows the radio buttons; with the constructor's defaults only the second
    // is checked.
    const QString folder = FolderFromOptions(Option1[0]->isChecked(), Option1[1]->isChecked());

    if (isNt5(windowsVersion())) mnauslog->setVisible(true);

    // The target is the program folder joined with the tray program's own file, so the shortcut
    // starts this program.
    const QString target = program().programFolder() + inProgramFolder(SuiteProgram::Qortray);
    // A failed shortcut is reported but does not stop the load; the icon is still added.
    if (!CreateShellShortcut(program(), folder, target, QStringLiteral("Quorvel"), -1))
        program().msgBox(QStringLiteral("Verknüpfung konnte nicht erstellt werden."), MsgButtons::OK,
                         MsgIcon::Critical, QStringLiteral("Fehler"));

    hide();
    auto& icon = program().services().get<NotifyIcon>();
    // Without a notification area the program would run on unseen.
    if (!icon.waitForHost(kHostGraceMs)) {
        program().msgBox(QStringLiteral("Es wurde kein Infobereich (System Tray) gefunden: Die Arbeitsfläche "
                                        "bietet weder einen StatusNotifier-Dienst noch einen XEmbed-Infobereich. "
                                        "Das Symbol kann nicht angezeigt werden; das Programm wird beendet."),
                         MsgButtons::OK, MsgIcon::Critical);
        // Exit code 1 tells whoever started the program that no notification area was found.
        program().setExitCode(1);
        program().end();
    }
    // The icon's mouse messages reach Picture1_MouseMove through program().dispatch, never
    // straight from the callback.
    icon.add(windowIcon(), kTip, mnBar, [this](int message) {
        program().dispatch([this, message] { Picture1_MouseMove(message); });
    });
    // Set right after add, so removeIcon knows there is an icon to take away.
    iconAdded_ = true;

    // The first callback is for the end of the session and the second for a close request; each is
    // dispatched like the icon's messages.
    program().services().get<SessionWatch>().watch(
        [this] { this->program().dispatch([this] { sessionEnds(); }); },
        [this] { this->program().dispatch([this] { closeRequest(); }); });
}

void Qortraywin::Picture1_MouseMove(int message) {
    switch (message) {
        case TrayLeftDoubleClick:
            // Starts the forced shutdown program at once, with no menu and no question, as kTip
            // says.
            program().start(inProgramFolder(SuiteProgram::Qorshutforce));
            break;
        case TrayRightUp:
            // A tray that shows the menu itself has opened it already.
            if (!mnBar->isVisible()) mnBar->popup(QCursor::pos());
            break;
        default:
            break;
    }
}

void Qortraywin::Form_QueryUnload(bool& cancel, UnloadMode mode) {
    // Hidden in every case, a refused unload included, so the window never stays on screen.
    hide();
    // Only the window's own code and the end of the session may unload it, and both take the icon
    // away first. Every other mode, such as the TaskManager mode that closeRequest uses, is
    // cancelled and the icon stays.
    if (mode == UnloadMode::FormCode || mode == UnloadMode::AppWindows) {
        removeIcon();
        return;
    }
    cancel = true;
}

void Qortraywin::removeIcon() {
    // The flag makes the removal happen once, however many unloads reach here.
    if (!iconAdded_) return;
    iconAdded_ = false;
    program().services().get<NotifyIcon>().remove();
}

void Qortraywin::sessionEnds() {
    // AppWindows passes Form_QueryUnload, which removes the icon before the program ends.
    unload(UnloadMode::AppWindows);
    program().end();
}

// Form_QueryUnload refuses the TaskManager mode, so this request only hides the window and the
// icon stays.
void Qortraywin::closeRequest() { unload(UnloadMode::TaskManager); }

void Qortraywin::Command1_Click() { unload(); }

void Qortraywin::startQuorlin() { startAndEnd(QStringLiteral("\\Quorlin.exe")); }

QString Qortraywin::VersionName() {
    struct Name {
        int major, minor;
        const char* name;
    };
    // Looked up by major and minor version on the NT platform only. For example, 6.1 gives
    // "Aktuelles Betriebssystem: Windows 7"; a version missing from the table, or a platform other
    // than NT, gives the unknown text.
    static const Name names[] = {
        {5, 0, "Windows 2000"}, {5, 1, "Windows XP"}, {6, 0, "Windows Vista"}, {6, 1, "Windows 7"},
        {6, 2, "Windows 8"},    {6, 3, "Windows 8.1"}, {10, 0, "Windows 10"},
    };
    const OsVersionInfo v = windowsVersion();
    // The lock item's visibility is set here as in Form_Load.
    if (isNt5(v)) mnauslog->setVisible(true);
    if (v.platform == OsVersionInfo::kWindowsNT)
        for (const Name& n : names)
            if (n.major == v.major && n.minor == v.minor)
                return QStringLiteral("Aktuelles Betriebssystem: ") + QString::fromLatin1(n.name);
    return QStringLiteral("Unbekanntes Betriebssystem");
}

}  // namespace tiko
