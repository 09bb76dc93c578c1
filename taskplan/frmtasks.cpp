/*
 * Builds the task planner window and drives it: a list of scheduled tasks from the TaskScheduler
 * service, the details of the selected task, and a step-by-step form for a new task. Area 1 opens
 * up in order. Choosing a start time shows the action combo and the options, choosing an action
 * shows the finish button, and cmdNew_Click then asks for a name and creates, sets up and saves
 * the task. Scheduler calls whose failure the user must hear run through schedulerStep, and setup
 * calls run through ignoringErrors. After each change cmdRefresh_Click rebuilds the sorted list
 * and shows any notice the scheduler holds.
 */
#include "frmtasks.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <QRegularExpression>

#include "base/actiontable.h"
#include "base/programs.h"
#include "base/site.h"
#include "idletime.h"
#include "openfiledialog.h"
#include "suitelocale.h"
#include "tasksheet.h"

namespace tiko {

namespace {

// Line breaks in the texts below are CR LF pairs; TextBox::setText turns them into plain breaks
// for display, and the constructor splits guideText on them.
const QString kCrLf = QStringLiteral("\r\n");
const QString kUnknownTime = QStringLiteral("Unbekannt");
// This action text ticks the wake box in Combo1_Click, and cmdNew_Click hides the box for it.
const QString kEinschalten = QStringLiteral("Einschalten");
const QString kNamePrompt = QStringLiteral("Geben Sie einen Namen ein oder verwenden den Vorschlag");
// kNameRefused follows a name that matches a combo item; kNameExists follows any RuntimeError in
// the naming round, such as a failed create.
const QString kNameRefused =
    QStringLiteral("Dieser Name kann nicht verwendet werden, klicken Sie auf OK zum automatischen Erstellen");
const QString kNameExists = QStringLiteral("Der Taskname existiert schon, bitte verwenden Sie einen anderen Namen !");

// The choices that bring up the settings notice: the actions whose program
// must be set up first, and the manual countdowns, which can only come in as
// a task name.
bool needsNotice(const QString& text) {
    // Matched as whole, case-sensitive strings.
    static const QStringList manualCountdowns = {
        QStringLiteral("Herunterfahren_ManuellerCountdown"), QStringLiteral("Neustart_ManuellerCountdown"),
        QStringLiteral("Sperren_ManuellerCountdown"), QStringLiteral("Abmelden_ManuellerCountdown"),
        QStringLiteral("Standby_ManuellerCountdown"), QStringLiteral("Ruhezustand_ManuellerCountdown")};
    return plannerActionNeedsNotice(text) || manualCountdowns.contains(text);
}

// The picker shows hours and minutes as the locale writes them: on the
// 12-hour clock with AM and PM where the locale does ("hh:mm tt"), else on
// the 24-hour clock.
QString pickerFormat(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // Quoted literal text is dropped first, so a letter a inside quotes does not count as the
    // AM/PM mark.
    format.remove(QRegularExpression(QStringLiteral("'[^']*'")));
    // A locale format such as "h:mm AP" contains an a, so the picker shows "hh:mm AP"; "HH:mm"
    // stays "HH:mm". Only the choice between the 12- and 24-hour clock comes from the locale, not
    // its order or separators.
    return format.contains(u'a', Qt::CaseInsensitive) ? QStringLiteral("hh:mm AP") : QStringLiteral("HH:mm");
}

// The program of an action-list text; "Timer" is understood though not listed.
std::optional<QString> programOf(const QString& text) {
    // Rows are searched in table order and the first row whose item equals the text wins.
    for (const ActionRow& row : plannerActionTable())
        if (row.item == text) return row.program;
    // A text that matches no row and is not Timer gives no program, and cmdNew_Click then keeps
    // cmdlgOpenfile as it is.
    if (text == QLatin1String("Timer")) return programFile(SuiteProgram::Qortimer);
    return std::nullopt;
}

bool hasIdleTrigger(const TaskData& d) {
    return std::any_of(d.triggers.cbegin(), d.triggers.cend(), [](const TaskTrigger& t) {
        // Only triggers without a calendar count here; the idle test in cmdNew_Click looks at
        // every trigger.
        return t.calendar.isEmpty() && t.effectiveType() == TriggerIdle;
    });
}

// Pairs one task flag bit with the phrase TaskFlagsText shows for it.
struct FlagPhrase {
    quint32 bit;
    const char* phrase;  // null: the disabled box instead of a phrase
};

// The phrases appear in the task details in this table order, whatever the bit values. Each phrase
// ends in " - ", which TaskFlagsText trims from the last one.
const FlagPhrase kFlagPhrases[] = {
    {taskflag::DeleteWhenDone, "Task löschen wenn er nicht erneut geplant wird - "},
    {taskflag::Disabled, nullptr},
    {taskflag::DontStartIfOnBatteries, "Task nicht bei Akkubetrieb starten - "},
    {taskflag::Hidden, "Hidden - "},
    {taskflag::Interactive, "Aktiviert (geplanter Task wird zur angebenen Zeit ausgeführt) - "},
    {taskflag::KillIfGoingOnBatteries, "Task beenden sobald der Akkubetrieb einsetzt - "},
    {taskflag::KillOnIdleEnd, "Task beenden wenn der Computer nicht mehr im Leerlauf ist - "},
    {taskflag::RestartOnIdleResume, "Restart on idle resume - "},
    {taskflag::RunOnlyIfDocked, "Run only if docked - "},
    {taskflag::RunOnlyIfLoggedOn, "Nur ausführen wenn angemeldet - "},
    {taskflag::StartOnlyIfIdle, "Task nur im Leerlauf starten - "},
    {taskflag::SystemRequired, "PC aus dem Ruhezustand einschalten - "},
};

// Bold navy text in the given size and family, Arial unless another is named.
void setNavyBold(QWidget* w, double points, const QString& family = QStringLiteral("Arial")) {
    setFontHint(w, family, points, true);
    setTextColor(w, QColor(0, 0, 128));
}

}  // namespace

void TextBox::setText(const QString& t) {
    // The text is kept unchanged, CR LF pairs included, while the box shows it with each pair as
    // one line break; "a\r\nb" is kept as four characters and shown as two lines.
    text_ = t;
    QString shown = t;
    shown.replace(kCrLf, QStringLiteral("\n"));
    setPlainText(shown);
}

frmTasks::frmTasks(Program& program) : Form(program, QStringLiteral("frmTasks")) {
    setCaption(QStringLiteral("Taskplaner Quorvel"));
    setBorder(Border::FixedDialog);
    setControlBox(false);
    // No close button, yet Alt+F4 unloads it: the program ends without the exit question.
    setWindowManagerClose(WindowManagerClose::Unloads);
    setCenterOnScreen(true);
    setBackColor(client(), activeTitleBarColor());

    // Menu bar.
    ProzessorlastabhaengigeAktionen =
        addMenu(nullptr, QStringLiteral("ProzessorlastabhängigeAktionen"), QStringLiteral("Prozessorlastabhängige Aktionen"));
    // Each item starts its file when clicked. With ends set, the planner ends through startAndEnd;
    // otherwise it keeps running. Every item is also collected in menuItems.
    auto item = [this](QMenu* menu, const QString& name, const QString& caption, const QString& file, bool ends) {
        QAction* a = addMenuItem(menu, name, caption, [this, file, ends] {
            if (ends) startAndEnd(file);
            else this->program().start(file);  // the planner stays
        });
        menuItems << a;
        return a;
    };
    // The six CPU actions end the planner; the countdown and Pinnatik items further down keep it
    // running.
    item(ProzessorlastabhaengigeAktionen, QStringLiteral("CPUHerunterfahren"), QStringLiteral("CPU-Herunterfahren"),
         programFile(SuiteProgram::RuvolaHerunter), true);
    item(ProzessorlastabhaengigeAktionen, QStringLiteral("CPUNeustart"), QStringLiteral("CPU-Neustart"),
         programFile(SuiteProgram::RuvolaNeustarten), true);
    item(ProzessorlastabhaengigeAktionen, QStringLiteral("CPURuhezustand"), QStringLiteral("CPU-Ruhezustand"),
         programFile(SuiteProgram::RuvolaRuhezustand), true);
    item(ProzessorlastabhaengigeAktionen, QStringLiteral("CPUStandby"), QStringLiteral("CPU-Standby"),
         programFile(SuiteProgram::RuvolaStandby), true);
    item(ProzessorlastabhaengigeAktionen, QStringLiteral("CPUSperren"), QStringLiteral("CPU-Sperren"),
         programFile(SuiteProgram::RuvolaSperren), true);
    item(ProzessorlastabhaengigeAktionen, QStringLiteral("CPUAbmelden"), QStringLiteral("CPU-Abmelden"),
         programFile(SuiteProgram::RuvolaAbmelden), true);
    mneinst = addMenu(nullptr, QStringLiteral("mneinst"), QStringLiteral("Einstellbare Countdowns konfigurieren"));
    AutoCountdowns = addMenu(mneinst, QStringLiteral("AutoCountdowns"), QStringLiteral("Automatisch startende Countdowns"));
    struct Row {
        const char* name;
        const char* caption;
        SuiteProgram started;
    };
    const Row autoRows[] = {
        {"HerunterfahrenAutoCountdown", "AutoCountdown-Herunterfahren", SuiteProgram::TikoHerunterfahren1},
        {"NeustartenAutoCountdown", "AutoCountdown-Neustarten", SuiteProgram::TikoNeustarten1},
        {"RuhezustandAutoCountdown", "AutoCountdown-Ruhezustand", SuiteProgram::TikoRuhezustand1},
        {"StandbyAutoCountdown", "AutoCountdown-Standby", SuiteProgram::TikoStandby1},
        {"SperrenAutoCountdown", "AutoCountdown-Sperren", SuiteProgram::TikoSperren1},
        {"AbmeldenAutoCountdown", "AutoCountdown-Abmelden", SuiteProgram::TikoAbmelden1},
    };
    for (const auto& r : autoRows)
        item(AutoCountdowns, QString::fromUtf8(r.name), QString::fromUtf8(r.caption), programFile(r.started), false);
    pinnatikerobenhalten =
        addMenu(mneinst, QStringLiteral("pinnatikerobenhalten"), QStringLiteral("Pinnatik (Fenster immer oben)"));
    const Row pinRows[] = {
        {"pinnatikherunterfahren", "Pinnatik_Herunterfahren", SuiteProgram::PinnatikHerunterfahren},
        {"pinnatikneustarten", "Pinnatik_Neustarten", SuiteProgram::PinnatikNeustarten},
        {"pinnatikruhezustand", "Pinnatik_Ruhezustand", SuiteProgram::PinnatikRuhezustand},
        {"pinnatikstandby", "Pinnatik_Standby", SuiteProgram::PinnatikStandby},
        {"pinnatiksperren", "Pinnatik_Sperren", SuiteProgram::PinnatikSperren},
        {"pinnatikabmelden", "Pinnatik_Abmelden", SuiteProgram::PinnatikAbmelden},
    };
    for (const auto& r : pinRows)
        item(pinnatikerobenhalten, QString::fromUtf8(r.name), QString::fromUtf8(r.caption), programFile(r.started), false);
    mnstartauto = addMenu(nullptr, QStringLiteral("mnstartauto"),
                          QStringLiteral("Windows 10/ 8.x / 7 / Vista Automatisch Starten"));
    // Opens the home page and ends the planner, as the Zur Homepage label does.
    mnanleitword = addMenuItem(
        mnstartauto, QStringLiteral("mnanleitword"),
        QStringLiteral("Anleitung als Word oder PDF-Dokument (Zur Homepage, Onlineverbindung notwendig!)"),
        [this] { homePage(); });
    mnanleitpdf = addMenuItem(mnstartauto, QStringLiteral("mnanleitpdf"),
                              QStringLiteral("Anleitung als PDF-Dokument öffnen"), nullptr);
    mnanleitpdf->setVisible(false);

    setClientSizeTwips(13890, 10470);

    // Header panel.
    xpPanel1 = add<QFrame>(QStringLiteral("xpPanel1"), nullptr, 0, 0, 13890, 1095);
    const QColor title = activeTitleBarColor();
    // The ID selector limits the gradient to the panel itself; child widgets that are QFrames,
    // such as any QLabel, would otherwise take it too. The gradient runs left to right and ends in
    // the title bar colour.
    xpPanel1->setStyleSheet(QStringLiteral("QFrame#xpPanel1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                           "stop:0 rgb(65,111,166), stop:1 %1); }")
                                .arg(title.name()));
    Label2 = add<Label>(QStringLiteral("Label2"), xpPanel1, 120, 120, 2895, 255);
    Label2->setText(QStringLiteral("Datum"));
    setNavyBold(Label2, 9.75);
    Label1 = add<Label>(QStringLiteral("Label1"), xpPanel1, 120, 720, 2895, 255);
    Label1->setText(QStringLiteral("Systemzeit"));
    setNavyBold(Label1, 9.75);
    Label4 = add<Label>(QStringLiteral("Label4"), xpPanel1, 2978, 240, 7935, 555);
    Label4->setText(QStringLiteral("Quorvel Task-/Aufgabenplaner"));
    setNavyBold(Label4, 24, QStringLiteral("MS Sans Serif"));
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setWordWrap(false);  // sized to its text
    Label4->adjustSize();
    Label10 = add<Label>(QStringLiteral("Label10"), xpPanel1, 6098, 840, 1695, 255);
    Label10->setText(QStringLiteral("Zur Homepage"));
    Label10->setToolTip(QStringLiteral(" Klicken Sie um zur Homepage zu gelangen ! "));
    Label10->setCursor(Qt::PointingHandCursor);
    setTextColor(Label10, QColor(0, 0, 255));
    xpButton7 = add<XpButton>(QStringLiteral("xpButton7"), xpPanel1, 11760, 120, 1935, 375);
    xpButton7->setText(QStringLiteral("Minimieren auf Taskleiste"));
    xpButton2 = add<XpButton>(QStringLiteral("xpButton2"), xpPanel1, 11760, 600, 1935, 375);
    xpButton2->setText(QStringLiteral("Beenden"));

    Label6 = add<Label>(QStringLiteral("Label6"), nullptr, 480, 1320, 4335, 255);
    Label6->setText(QStringLiteral("Startzeit, Aktion und Optionen einstellen"));
    setFontHint(Label6, QStringLiteral("MS Sans Serif"), 9.75, true);
    setTextColor(Label6, QColor(0, 0, 255));

    // Area 1.
    Frame2 = add<QGroupBox>(QStringLiteral("Frame2"), nullptr, 360, 1680, 5175, 4095);
    Frame2->setTitle(QStringLiteral("Neuer Task  (Taskplanung)"));
    Frame2->setFlat(true);
    setNavyBold(Frame2, 8.25, QStringLiteral("MS Sans Serif"));
    Label5 = add<Label>(QStringLiteral("Label5"), Frame2, 120, 360, 2055, 255);
    Label5->setText(QStringLiteral("Startzeit einstellen"));
    setFontHint(Label5, QStringLiteral("MS Sans Serif"), 9.75, true);
    setTextColor(Label5, QColor(0, 0, 255));
    dtpFreqTime = add<QTimeEdit>(QStringLiteral("dtpFreqTime"), Frame2, 120, 600, 1155, 375);
    dtpFreqTime->setDisplayFormat(pickerFormat(dtpFreqTime->locale()));
    // Set before the timeChanged connection at the end of the constructor, so this start value
    // does not open area 1.
    dtpFreqTime->setTime(QTime(0, 0));
    Label11 = add<Label>(QStringLiteral("Label11"), Frame2, 2280, 480, 615, 495);
    Label11->setText(QStringLiteral("1"));
    setFontHint(Label11, QStringLiteral("MS Sans Serif"), 24, true);
    Label11->setAlignment(Qt::AlignCenter);
    xpButton4 = add<XpButton>(QStringLiteral("xpButton4"), Frame2, 3120, 240, 1695, 735);
    xpButton4->setText(QStringLiteral("Beliebige Datei oder Programm starten"));
    Combo1 = add<QComboBox>(QStringLiteral("Combo1"), Frame2, 120, 1200, 4695, 315);
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setEditText(QStringLiteral("Aktion auswählen"));
    // Hidden until a start time is chosen; dtpFreqTime_Change shows it together with the options.
    Combo1->hide();
    Text2 = add<TextBox>(QStringLiteral("Text2"), Frame2, 120, 1560, 4695, 1095);
    Text2->setText(hintText());
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTextColor(Text2, QColor(0, 0, 128));
    Option3 = add<QRadioButton>(QStringLiteral("Option3"), Frame2, 240, 1680, 4935, 255);
    Option3->setText(QStringLiteral("Einmal"));
    Option1 = add<QRadioButton>(QStringLiteral("Option1"), Frame2, 240, 2040, 4935, 255);
    Option1->setText(QStringLiteral("Täglich"));
    Option2 = add<QRadioButton>(QStringLiteral("Option2"), Frame2, 240, 2400, 4935, 255);
    Option2->setText(QStringLiteral("Im Leerlauf (Nach 10 Minuten)"));
    for (QRadioButton* o : {Option3, Option1, Option2}) setFontHint(o, QStringLiteral("MS Sans Serif"), 9.75);
    Check8 = add<QCheckBox>(QStringLiteral("Check8"), Frame2, 240, 2760, 5175, 495);
    Check8->setText(QStringLiteral("Computer zum Ausführen des Tasks reaktivieren             ( Einschalten )"));
    setFontHint(Check8, QStringLiteral("MS Sans Serif"), 9.75);
    cmdNew = add<XpButton>(QStringLiteral("cmdNew"), Frame2, 120, 3360, 4815, 615);
    cmdNew->setText(QStringLiteral("Geplanten Task fertigstellen"));
    Text2->raise();  // covers the option buttons until it is hidden
    // The options, the wake box and the finish button stay hidden until dtpFreqTime_Change and
    // Combo1_Click show them, in that order.
    for (QWidget* w : std::initializer_list<QWidget*>{Option3, Option1, Option2, Check8, cmdNew}) w->hide();

    // Area 2.
    lstTasks = add<QListWidget>(QStringLiteral("lstTasks"), nullptr, 6120, 1440, 4905, 3135);
    setBackColor(lstTasks, Qt::white);
    cmdProps = add<XpButton>(QStringLiteral("cmdProps"), nullptr, 11400, 1440, 2295, 615);
    cmdProps->setText(QStringLiteral("Markierten Task ändern"));
    xpButton5 = add<XpButton>(QStringLiteral("xpButton5"), nullptr, 11400, 2160, 2295, 615);
    xpButton5->setText(QStringLiteral("Markierten Task starten"));
    cmdDelete = add<XpButton>(QStringLiteral("cmdDelete"), nullptr, 11400, 3000, 2295, 615);
    cmdDelete->setText(QStringLiteral("Markierten Task löschen"));
    Label13 = add<Label>(QStringLiteral("Label13"), nullptr, 11400, 4080, 735, 495);
    Label13->setText(QStringLiteral("2"));
    setFontHint(Label13, QStringLiteral("MS Sans Serif"), 24, true);
    Label13->setAlignment(Qt::AlignCenter);

    // Area 3.
    Frame1 = add<QGroupBox>(QStringLiteral("Frame1"), nullptr, 6000, 4920, 7695, 3210);
    Frame1->setTitle(QStringLiteral("Task-Info"));
    setNavyBold(Frame1, 8.25, QStringLiteral("MS Sans Serif"));
    struct Place {
        int index;
        const char* caption;
        int left, top, width, height;
    };
    const Place labelPlaces[] = {
        // Widened to their texts in the stand-in font, short of the values beside them.
        {0, "Ausführen:", 120, 960, 1275, 195},         {1, "Ausführen in:", 120, 720, 975, 195},
        {2, "Komentare:", 120, 3480, 1095, 195},       {3, "Taskoptionen:", 120, 1680, 1020, 195},
        {4, "Letzte Laufzeit:", 120, 480, 1275, 195},  {5, "Nächste Laufzeit:", 120, 240, 1275, 195},
        {6, "Creator:", 240, 3960, 1095, 195},         {7, "Taskeinstellungen:", 0, 3360, 1455, 195},
        {8, "Info:", 120, 2640, 480, 195},
    };
    // Each caption takes its own index in the lbLabels control array; the list order matches the
    // indices 0 to 8.
    for (const Place& p : labelPlaces) {
        auto* l = add<Label>(QStringLiteral("lbLabels"), Frame1, p.left, p.top, p.width, p.height, p.index);
        l->setText(QString::fromUtf8(p.caption));
        setTextColor(l, QColor(0, 0, 128));
        lbLabels << l;
    }
    // lbLabels[6], the Creator caption, is hidden together with txtComments.
    lbLabels[6]->hide();
    // An info label's index is not its row; each one pairs with the caption that has the same top.
    // lblinfo[4] at 240 sits beside Nächste Laufzeit, lblinfo[3] at 480 beside Letzte Laufzeit,
    // lblinfo[0] at 720 beside Ausführen in and lblinfo[2] at 2640 beside Info.
    const Place infoPlaces[] = {
        {0, "", 1440, 720, 4965, 195},  {1, "", 1800, 3600, 4965, 195}, {2, "", 1440, 2640, 5055, 375},
        {3, "", 1440, 480, 4965, 195},  {4, "", 1440, 240, 4965, 195},  {5, "", 1800, 3360, 4965, 195},
    };
    for (const Place& p : infoPlaces) {
        auto* l = add<Label>(QStringLiteral("lblinfo"), Frame1, p.left, p.top, p.width, p.height, p.index);
        l->setWordWrap(true);
        lblinfo << l;
    }
    // lblinfo[5], which gets the comment, sits beside the Taskeinstellungen caption and is hidden.
    lblinfo[5]->hide();
    auto readOnlyBox = [this](const QString& name, int left, int top, int width, int height) {
        auto* t = add<TextBox>(name, Frame1, left, top, width, height);
        t->setReadOnly(true);
        t->setFrameShape(QFrame::NoFrame);
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setBackColor(t, Qt::white);
        return t;
    };
    // txtSchedule sits beside Ausführen, txtFlags beside Taskoptionen, and txtComments beside the
    // hidden Creator caption.
    txtSchedule = readOnlyBox(QStringLiteral("txtSchedule"), 1440, 960, 5025, 585);
    txtFlags = readOnlyBox(QStringLiteral("txtFlags"), 1440, 1680, 5025, 885);
    txtComments = readOnlyBox(QStringLiteral("txtComments"), 1680, 3960, 5025, 585);
    txtComments->hide();
    // Text1 takes the same top and left as txtFlags, wider; TaskFlagsText shows it only while the
    // Disabled bit is set.
    Text1 = add<TextBox>(QStringLiteral("Text1"), Frame1, 1440, 1680, 6255, 885);
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->hide();
    Label14 = add<Label>(QStringLiteral("Label14"), Frame1, 6720, 960, 615, 615);
    Label14->setText(QStringLiteral("3"));
    setFontHint(Label14, QStringLiteral("MS Sans Serif"), 24, true);
    Label14->setAlignment(Qt::AlignCenter);

    // Bottom.
    xpButton3 = add<XpButton>(QStringLiteral("xpButton3"), nullptr, 120, 6840, 2655, 615);
    xpButton3->setText(QStringLiteral("Zurück zu Quorvel"));
    xpButton1 = add<XpButton>(QStringLiteral("xpButton1"), nullptr, 3120, 6840, 2655, 615);
    xpButton1->setText(QStringLiteral("Timer / Countdown"));
    Label12 = add<Label>(QStringLiteral("Label12"), nullptr, 240, 7920, 1800, 195);
    Label12->setText(QStringLiteral("Erklärung zu 1, 2, 3 :"));
    setNavyBold(Label12, 8.25, QStringLiteral("MS Sans Serif"));
    Text3 = add<TextBox>(QStringLiteral("Text3"), nullptr, 158, 8280, 13575, 1215);
    Text3->setText(guideText());
    Text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    xpButton8 = add<XpButton>(QStringLiteral("xpButton8"), nullptr, 120, 9840, 5175, 495);
    xpButton8->setText(QStringLiteral("Minimieren auf Taskleiste"));
    xpButton6 = add<XpButton>(QStringLiteral("xpButton6"), nullptr, 8520, 9840, 5175, 495);
    xpButton6->setText(QStringLiteral("Beenden"));

    // Two rectangles about areas 1 and 2, four lines each.
    const int rects[2][4] = {{120, 1320, 5760, 6000}, {6000, 1320, 11160, 4680}};
    // Each rectangle is left, top, right, bottom in twips, so area 1 spans 120 to 5760 across and
    // 1320 to 6000 down.
    int n = 1;
    for (const auto& r : rects) {
        const int edges[4][4] = {{r[0], r[1], r[2] - r[0], 15},
                                 {r[0], r[3], r[2] - r[0], 15},
                                 {r[0], r[1], 15, r[3] - r[1]},
                                 {r[2], r[1], 15, r[3] - r[1] + 15}};
        for (const auto& e : edges) {
            // Numbering runs on across both rectangles, from Line1 to Line8.
            auto* line = add<QFrame>(QStringLiteral("Line%1").arg(n++), nullptr, e[0], e[1], e[2], e[3]);
            line->setFrameShape(QFrame::Box);
            line->setStyleSheet(QStringLiteral("background: black;"));
            Lines << line;
        }
    }

    // Below the visible area.
    Check2 = add<QCheckBox>(QStringLiteral("Check2"), nullptr, 240, 10680, 1215, 255);
    Check2->setText(QStringLiteral("Check2"));
    // These controls sit below the client height of 10470 and are hidden. Check2 serves only as a
    // switch that Combo1_Click ticks to bring up the notice.
    Check2->hide();
    Check1 = add<QCheckBox>(QStringLiteral("Check1"), nullptr, 1680, 10680, 3135, 255);
    Check1->setText(QStringLiteral(" Nur ausführen, wenn angemeldet"));
    Check1->hide();
    cmdRefresh = add<XpButton>(QStringLiteral("cmdRefresh"), nullptr, 5040, 10680, 2295, 375);
    cmdRefresh->setText(QStringLiteral("Liste Aktualisieren"));
    cmdRefresh->hide();
    cmdRun = add<XpButton>(QStringLiteral("cmdRun"), nullptr, 7560, 10680, 2295, 375);
    cmdRun->setText(QStringLiteral("Markierten Task Starten"));
    cmdRun->hide();
    xpFrame1 = add<QGroupBox>(QStringLiteral("xpFrame1"), nullptr, 158, 11160, 13575, 3255);
    xpFrame1->setTitle(QStringLiteral("Schnellanleitung"));
    // guideText ends in CR LF, so the split yields twelve paragraphs and a trailing empty one: 0
    // is "1.", 1 to 3 are area 1, 4 is "2.", 5 to 9 are area 2, 10 is "3." and 11 is area 3.
    const QStringList paragraphs = guideText().split(kCrLf);
    // The first text joins paragraphs 1 to 3 and adds the note on actions whose names end in 30,
    // the second joins 5 to 9, and the third is paragraph 11 alone. Joining with an empty string
    // relies on the trailing space each of those lines carries.
    const QString quick[3] = {
        paragraphs.mid(1, 3).join(QString()) +
            QStringLiteral(" Aktionen, deren Name auf 30 endet, starten ihr Programm mit einer Wartezeit von 30 "
                           "Sekunden."),
        paragraphs.mid(5, 5).join(QString()), paragraphs.value(11)};
    for (int i = 0; i < 3; ++i) {
        auto* pic = add<Label>(QStringLiteral("Picture%1").arg(i + 1), xpFrame1, 120, 360 + i * 960, 615, 615);
        auto* txt = add<Label>(QStringLiteral("Label%1").arg(7 + i), xpFrame1, 840, 360 + i * 960, 12600, 855);
        txt->setWordWrap(true);
        txt->setText(quick[i]);
        xpFrame1Pictures << pic;
        xpFrame1Texts << txt;
    }

    // Both timers read program().clock() once a second; Timer1 writes the time to Label1 and
    // Timer2 writes the long-format date in the default locale to Label2.
    Timer1 = addTimer(QStringLiteral("Timer1"), 1000, true, [this] {
        Label1->setText(clockTimeText(this->program().clock().time()));
    });
    Timer2 = addTimer(QStringLiteral("Timer2"), 1000, true, [this] {
        Label2->setText(QLocale().toString(this->program().clock().date(), QLocale::LongFormat));
    });

    // Frames pass their bold caption font on; their controls use the plain one.
    const auto children = client()->findChildren<QWidget*>();
    // findChildren searches recursively, so controls inside the frames and the header panel are
    // reached too. Buttons, combos, time pickers, plain text boxes and the listed labels get the
    // plain 8.25 font; other labels and the frames keep the fonts set on them above.
    for (QWidget* w : children) {
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QTimeEdit*>(w) ||
            qobject_cast<QPlainTextEdit*>(w) || lbLabels.contains(w) || lblinfo.contains(w) ||
            xpFrame1Texts.contains(w) || w == Check1 || w == Check2)
            setFontHint(w, QStringLiteral("MS Sans Serif"), 8.25);
    }
    Text3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Events.
    onClick(cmdNew, [this] { cmdNew_Click(); });
    onClick(xpButton4, [this] { xpButton4_Click(); });
    onClick(cmdRefresh, [this] { cmdRefresh_Click(); });
    onClick(cmdRun, [this] { cmdRun_Click(); });
    onClick(xpButton5, [this] { cmdRun_Click(); });
    onClick(cmdProps, [this] { cmdProps_Click(); });
    onClick(cmdDelete, [this] { cmdDelete_Click(); });
    onClick(xpButton7, [this] { showMinimized(); });
    onClick(xpButton8, [this] { showMinimized(); });
    onClick(xpButton2, [this] { exitQuestion_Click(); });
    onClick(xpButton6, [this] { exitQuestion_Click(); });
    onClick(xpButton3, [this] { unloadAndStart(programFile(SuiteProgram::Quorvel)); });
    onClick(xpButton1, [this] { unloadStartAndEnd(programFile(SuiteProgram::Qortimer)); });
    onClick(Label10, [this] { homePage(); });
    // An empty selection, as after cmdRefresh_Click clears it, does not refill the details.
    connect(lstTasks, &QListWidget::itemSelectionChanged, this, [this] {
        if (!selectedTask().isEmpty()) onEvent([this] { lstTasks_Click(); });
    });
    connect(Combo1, &QComboBox::activated, this, [this] { onEvent([this] { Combo1_Click(); }); });
    connect(dtpFreqTime, &QTimeEdit::timeChanged, this, [this] { onEvent([this] { dtpFreqTime_Change(); }); });
    connect(Check8, &QCheckBox::toggled, this, [this] { onEvent([this] { Check8_Click(); }); });
    // Before a time is chosen, Combo1 is hidden and the wake box is left alone. After that,
    // choosing the idle option hides the box and choosing another option shows it again.
    connect(Option2, &QRadioButton::toggled, this, [this] {
        if (!Combo1->isHidden()) Check8->setVisible(!Option2->isChecked());
    });
    connect(Check2, &QCheckBox::toggled, this, [this] { onEvent([this] { Check2_Click(); }); });
}

QString frmTasks::hintText() {
    return QStringLiteral("Wählen Sie zuerst die Startzeit um \r\nweitere Einstellungen anzuzeigen.\r\n"
                          "Im rechten Fenster sehen Sie eine \r\nAuflistung allerTasks.\r\n");
}

// Twelve paragraphs joined by CR LF, with one more CR LF at the end. The constructor picks them
// out again by position, so their order and count must stay as they are.
QString frmTasks::guideText() {
    const QStringList lines = {
        QStringLiteral("1.") + QString(241, u' '),
        QStringLiteral("Die Einstellmöglichkeiten hier sind begrenzt. Sie können jedoch nach Erstellen des Task diesen "
                       "im rechten Fenster (Feld Nr. 2 ) mit der linken Maustaste "),
        QStringLiteral("markieren. Klicken sie dann auf \"Markierten Task ändern\". Es öffnet sich eine Registerkarte "
                       "in der sie weitere bzw. alle Möglichkeiten haben die ihnen das "),
        QStringLiteral("System bietet, wie z.b. stündlich, täglich, wöchentlich, monatlich usw. um den Task ihren "
                       "Bedürfnissen anzupassen."),
        QStringLiteral("2."),
        QStringLiteral("In diesem Fenster sehen sie eine Auflistung aller Tasks. Durch anklicken mit der linken "
                       "Maustaste können sie diese markieren und anschliessend mittels "),
        QStringLiteral("den "),
        QStringLiteral("Buttons \"Markierten Task ändern...starten....löschen\" auf weitere Optionen zugreifen. Bitte "
                       "beachten sie bei vergabe eines Namens für den Task das nicht "),
        QStringLiteral("alle "),
        QStringLiteral("Sonderzeichen wie z.b. (:) aktzeptiert werden. Verwenden sie z.b.: Herunterfahren 12_00_Uhr "
                       "anstatt Herunterfahren um 12:00 Uhr !"),
        QStringLiteral("3."),
        QStringLiteral("Dieser Bereich dient lediglich zur Info über die entsprechenden Tasks. Hier erhalten sie alle "
                       "Infos über letzte Laufzeit und geplante Laufzeiten uvm."),
    };
    return lines.join(kCrLf) + kCrLf;
}

QString frmTasks::exitQuestion() {
    return QStringLiteral("Wenn der PC heruntergefahren wird, \r\nkann kein automatisches Einschalten erfolgen !\r\n"
                          "\r\nKlicken Sie auf 'Ja' um in den Ruhezustand zu wechseln !\r\n"
                          "\r\nKlicken Sie auf 'Nein' um alles zu Schliessen !\r\n"
                          "\r\nKlicken Sie auf 'Abbrechen' um weiter mit dem Taskplaner zu Arbeiten!\r\n"
                          "\r\n\r\nWollen Sie jetzt in den Ruhezustand wechseln ?");
}

QString frmTasks::noticeText() {
    return QStringLiteral(
        "Bitte Beachten Sie, dass vorher die (Pinnatik-/AutoCountdowns) bzw. die (CPUAktionen) eingestellt und "
        "gespeichert haben bevor sie diese Aktionen mittels Taskplaner starten wollen ! Die Einstellungen können sie "
        "nach erstelltem Task ändern ! Klicken sie dazu den Task einmal an damit er farblich hinterlegt ist. Danach "
        "klicken sie auf 'Markierten Task' starten. Nehmen sie dann die entsprechenden Einstellungen vor und "
        "schliessen wieder. Erst nach dem Einstellen ist eine korrekte Funktion gewährleistet. Sollten sie dies "
        "bereits getan haben, so klicken sie auf OK und fahren mit den Einstellungen fort. Klicken sie auf "
        "'Geplanten Task fertigstellen' !");
}

// The area 1 controls are hidden again, the action list fills the combo in table order, and the
// task list is loaded.
void frmTasks::Form_Load() {
    for (QWidget* w : std::initializer_list<QWidget*>{cmdNew, Check1, Check8, Option1, Option2, Option3})
        w->hide();
    // The combo's items also form the set of names that cmdNew_Click refuses for a new task.
    for (const ActionRow& row : plannerActionTable()) Combo1->addItem(row.item);
    Combo1->setEditText(QStringLiteral("Aktion auswählen"));
    cmdRefresh_Click();
}

TaskScheduler& frmTasks::scheduler() {
    TaskScheduler& s = program().services().get<TaskScheduler>();
    // The host is set once for each scheduler instance; if the services hand back a different
    // instance, it is set up anew.
    if (hosted_ != &s) {
        // The idle time comes from the program's services, so that a test
        // without its fake ends loudly instead of asking the real desktop.
        Program* p = &program();
        // The idle time is looked up through the program each time the host asks for it, not
        // fetched once here.
        s.setHost({runTaskSettingsSheet, [p]() -> IdleTime& { return p->services().get<IdleTime>(); }});
        hosted_ = &s;
    }
    return s;
}

QString frmTasks::selectedTask() const {
    const QList<QListWidgetItem*> sel = lstTasks->selectedItems();
    // Only the first selected item counts; no selection gives an empty name, which the callers
    // treat as nothing chosen.
    return sel.isEmpty() ? QString() : sel.first()->text();
}

// ------------------------------------------------------------ list and details

void frmTasks::cmdRefresh_Click() {
    // The list is rebuilt from scratch after the scheduler refreshes, so tasks that no longer
    // exist drop out.
    lstTasks->clear();
    scheduler().refresh();
    // The list box sorts alphabetically as the user's language does (an
    // umlaut beside its base letter), without regard to case. The bare C
    // locale would sort by character code, so the suite's German stands in.
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::German, QLocale::Germany) : QLocale();
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (const QString& name : scheduler().enumerate()) {
        // Insertion sort: each name goes after every item that compares equal or lower, so equal
        // names keep their enumerate order. With Abmelden and Zeit already listed, Ärger lands
        // between them.
        int at = 0;
        while (at < lstTasks->count() && collator.compare(lstTasks->item(at)->text(), name) <= 0) ++at;
        lstTasks->insertItem(at, name);
    }
    // Nothing stays selected or current, so the details are not refilled; the empty selection is
    // ignored by the itemSelectionChanged handler.
    lstTasks->clearSelection();
    lstTasks->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    // Each refresh ends by showing any notice the scheduler holds; an empty notice brings up no
    // box.
    tellSilence();
}

void frmTasks::tellSilence() {
    const QString notice = scheduler().takeSilenceNotice();
    if (!notice.isEmpty()) program().msgBox(notice, MsgButtons::OK, MsgIcon::Exclamation, {}, 1, this);
}

// Runs one scheduler step. A RuntimeError is shown as its description or, when that is empty, as
// the text for its number, and false tells the caller to skip whatever depends on the step. Other
// exceptions pass through.
bool frmTasks::schedulerStep(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const RuntimeError& e) {
        program().msgBox(e.description.isEmpty() ? errorText(e.number) : e.description, MsgButtons::OK,
                         MsgIcon::Critical, {}, 1, this);
        return false;
    }
}

void frmTasks::lstTasks_Click() {
    auto task = scheduler().item(selectedTask());
    // lblinfo[0] gets the program and lblinfo[1] the parameters; txtComments, which is hidden,
    // gets the creator.
    lblinfo[0]->setText(task->program());
    lblinfo[1]->setText(task->parameters());
    txtComments->setText(task->creator());
    // What was armed: a wake the scheduler could not grant is not shown.
    txtFlags->setText(TaskFlagsText(task->armedFlags()));
    // A time the scheduler could not be asked for is unknown, not "never".
    lblinfo[3]->setText(task->lastRunKnown() ? runTimeText(task->lastRunTime(), QStringLiteral("Noch nie ausgeführt"))
                                             : kUnknownTime);
    // An idle task has no time of its own: it waits for the idle time.
    QString noNextRun = QStringLiteral("Kein weiterer Lauf geplant");
    // A disabled idle task keeps the plain no-run text. Otherwise the text depends on whether the
    // scheduler can measure idle time here.
    if (hasIdleTrigger(task->data()) && !(task->flags() & taskflag::Disabled))
        noNextRun = scheduler().idleLimitation().isEmpty()
                        ? QStringLiteral("Nach 10 Minuten im Leerlauf (ohne Eingabe)")
                        : QStringLiteral("Kein Lauf geplant: Der Leerlauf ist hier nicht messbar");
    lblinfo[4]->setText(task->nextRunKnown() ? runTimeText(task->nextRunTime(), noNextRun) : kUnknownTime);
    lblinfo[5]->setText(task->comment());
    lblinfo[2]->setText(task->status());
    // The box is emptied first; each trigger then adds one line ending in CR LF, with the
    // clock-change note appended when there is one.
    txtSchedule->setText(QString());
    QString schedule;
    const QDate today = program().clock().date();
    for (int i = 0; i < task->triggerCount(); ++i) {
        // A change of the clock that the time falls into is said beside it.
        const QString note = clockChangeNote(task->trigger(i), today);
        schedule += task->triggerText(i) + (note.isEmpty() ? QString() : QStringLiteral(". Hinweis: ") + note) + kCrLf;
    }
    txtSchedule->setText(schedule);
    tellSilence();
}

QString frmTasks::TaskFlagsText(quint32 flags) {
    // Hidden first, so Text1 shows only while the current flags include Disabled.
    Text1->hide();
    QString text;
    for (const FlagPhrase& f : kFlagPhrases) {
        if (!(flags & f.bit)) continue;
        if (f.phrase) text += QString::fromUtf8(f.phrase);
        else Text1->show();
    }
    // Every phrase ends in " - ", three characters, so only the last one is cut. Interactive plus
    // RunOnlyIfLoggedOn gives "Aktiviert (...) - Nur ausführen wenn angemeldet"; with no phrase
    // the text stays empty and nothing is cut.
    if (text.size() > 3) text.chop(3);
    return text;
}

QString frmTasks::runTimeText(const QDateTime& t, const QString& none) {
    // An invalid time gives the caller's text for that case.
    if (!t.isValid()) return none;
    const QDateTime local = t.toLocalTime();
    // The classic abbreviation has no dot: "Dez", not Qt's German "Dez.".
    QString month = QLocale().monthName(local.date().month(), QLocale::ShortFormat);
    if (month.endsWith(u'.')) month.chop(1);
    // Shown in local time as "HH:mm:ss dd-Mon-yyyy", with the short month name of the default
    // locale.
    return local.toString(QStringLiteral("HH:mm:ss ")) + local.toString(QStringLiteral("dd")) + u'-' + month + u'-' +
           local.toString(QStringLiteral("yyyy"));
}

void frmTasks::cmdRun_Click() {
    const QString name = selectedTask();
    if (name.isEmpty()) return;
    // A task the manager cannot start is said in a box; the planner stays.
    schedulerStep([&] { scheduler().item(name)->run(); });
    tellSilence();
}

void frmTasks::cmdProps_Click() {
    const QString name = selectedTask();
    // Changes the manager refuses are said in a box and leave the task as it
    // was; the planner stays.
    if (!name.isEmpty()) schedulerStep([&] { scheduler().item(name)->propertyPages(this); });
    // The list is refreshed whether or not the pages were shown or their changes accepted.
    cmdRefresh_Click();
}

void frmTasks::cmdDelete_Click() {
    const QString name = selectedTask();
    if (name.isEmpty()) return;
    const QString question =
        QStringLiteral(" Wollen Sie wirklich den Task ") + u'"' + name + u'"' + QStringLiteral(" löschen ?");
    // Only an explicit Yes deletes.
    if (program().msgBox(question, MsgButtons::YesNo, MsgIcon::None, {}, 1, this) != MsgResult::Yes) return;
    // A refused delete is shown by schedulerStep, and the list is refreshed either way.
    schedulerStep([&] { scheduler().remove(name); });
    cmdRefresh_Click();
}

// ------------------------------------------------------------ area 1

void frmTasks::dtpFreqTime_Change() {
    Text2->hide();
    // The first change of the time opens area 1: the action combo and the frequency options
    // replace the hint.
    for (QWidget* w : std::initializer_list<QWidget*>{Combo1, Option3, Option1, Option2}) w->show();
    // An idle task has no time to wake the computer for: the wake box is
    // offered only for the other options.
    Check8->setVisible(!Option2->isChecked());
}

void frmTasks::Combo1_Click() {
    cmdNew->show();
    const QString text = Combo1->currentText();
    // If the box was unticked, ticking it fires its toggled handler, so Check8_Click shows the
    // wake notice.
    if (text == kEinschalten) Check8->setChecked(true);
    // Ticking the hidden Check2 fires Check2_Click, which shows the notice and unticks the box
    // again.
    if (needsNotice(text)) Check2->setChecked(true);
}

void frmTasks::Check2_Click() {
    // The untick at the end toggles the box again, and this test keeps that second call silent.
    if (!Check2->isChecked()) return;
    program().msgBox(noticeText(), MsgButtons::OK, MsgIcon::Information, {}, 1, this);
    Check2->setChecked(false);
}

void frmTasks::Check8_Click() {
    if (Check8->isChecked())
        program().msgBox(QStringLiteral("Bitte Beachten Sie das ein automatisches Einschalten (Reaktivieren) des "
                                        "Computers nur möglich ist wenn sich der Computer im Ruhezustand befindet und "
                                        "nicht Stromlos ist !"),
                         MsgButtons::OK, MsgIcon::Information, {}, 1, this);
    else
        program().msgBox(QStringLiteral(" Automatisches Einschalten Deaktiviert !"), MsgButtons::OK, MsgIcon::Critical,
                         {}, 1, this);
}

std::optional<QString> frmTasks::numberedName(const QString& name) {
    // Returns the proposal after a refused name, or nothing when the number would grow too large;
    // start moves back over the trailing ASCII digits only.
    int start = name.size();
    while (start > 0 && name.at(start - 1).unicode() >= '0' && name.at(start - 1).unicode() <= '9') --start;
    // With no trailing digits a 1 is appended, so Task gives Task1.
    if (start == name.size()) return name + u'1';
    // A name of digits only counts as one number as a whole.
    qint64 value = 0;
    for (int i = start; i < name.size(); ++i) {
        value = value * 10 + (name.at(i).unicode() - '0');
        // The digits are read one by one and refused once the value reaches 2147483647, before the
        // +1 could leave the int range. Leading zeros drop, so Task007 gives Task8, and Task9
        // gives Task10.
        if (value >= 2147483647) return std::nullopt;
    }
    return name.left(start) + QString::number(value + 1);
}

QString frmTasks::userName() const {
    // USERNAME first, then USER; if both are empty, the name is empty.
    const QString u = qEnvironmentVariable("USERNAME");
    return u.isEmpty() ? qEnvironmentVariable("USER") : u;
}

void frmTasks::resetWindow() { program().reload(*this); }

void frmTasks::cmdNew_Click() {
    // Step 1: the program of the chosen row; text that names no row keeps
    // the file name the dialog holds.
    if (auto file = programOf(Combo1->currentText())) cmdlgOpenfile = program().pathOf(*file);
    // Check8 stays ticked from Combo1_Click but is hidden for this action.
    if (Combo1->currentText() == kEinschalten) Check8->hide();

    // Naming step.
    std::shared_ptr<ScheduledTask> task;
    // Repeats until create returns a task; a RuntimeError from any step inside shows kNameExists
    // and starts the naming again.
    while (!task) {
        try {
            // The proposal starts from the combo's text, which after a failed round is the name
            // just tried.
            QString proposal = Combo1->currentText();
            QString name;
            for (;;) {
                name = program().inputBox(kNamePrompt, {}, proposal, this);
                // An empty answer abandons the new task: the window is reloaded and nothing is
                // created.
                if (name.isEmpty()) {
                    resetWindow();
                    return;
                }
                // A name is accepted only if no combo item matches it exactly, so action names and
                // the names already tried in this window are refused.
                if (Combo1->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) break;
                program().msgBox(kNameRefused, MsgButtons::OK, MsgIcon::None, {}, 1, this);
                // The refused name is numbered to form the next proposal: X gives X1, and Task9
                // gives Task10.
                const auto numbered = numberedName(name);
                if (!numbered) tiko::raise(6);
                proposal = *numbered;
            }
            // The accepted name joins the combo and becomes its choice, and Combo1_Click checks it
            // again; this is how the manual countdown names reach the notice. If create then
            // fails, the next round proposes this name, which is now refused, so typing it again
            // leads to a numbered one.
            Combo1->addItem(name);
            Combo1->setCurrentIndex(Combo1->count() - 1);
            Combo1_Click();
            task = scheduler().create(name);
        } catch (const RuntimeError&) {
            program().msgBox(kNameExists, MsgButtons::OK, MsgIcon::Exclamation, {}, 1, this);
        }
    }

    // Settings: once the task exists, a setting that fails is left out. The
    // wake box is not offered for an idle task, nor taken.
    const bool wake = Check8->isChecked() && !Option2->isChecked();
    ignoringErrors([&] { task->setProgram(cmdlgOpenfile); });
    ignoringErrors([&] { task->setComment(QStringLiteral("Quorvel")); });
    // The whole flag set is passed again with SystemRequired added.
    ignoringErrors([&] { task->setFlags(taskflag::Interactive | taskflag::RunOnlyIfLoggedOn); });
    if (wake)
        ignoringErrors(
            [&] { task->setFlags(taskflag::Interactive | taskflag::RunOnlyIfLoggedOn | taskflag::SystemRequired); });
    TaskTrigger* trigger = nullptr;
    // If addTrigger fails, trigger stays null and the schedule fields are skipped; the task is
    // still saved without them.
    ignoringErrors([&] { trigger = &task->addTrigger(); });
    if (trigger) {
        trigger->beginDay = program().clock().date();
        trigger->startTime = dtpFreqTime->time();
        // The checked option sets the type; with none checked, the trigger keeps its own default
        // type.
        if (Option3->isChecked()) trigger->type = TriggerOnce;
        else if (Option2->isChecked()) trigger->type = TriggerIdle;
        else if (Option1->isChecked()) trigger->type = TriggerDaily;
        trigger->further = 1;
    }
    const QString user = userName();
    // The account is the current user's name, passed with a null second argument.
    ignoringErrors([&] { task->setAccount(user, nullptr); });
    // A task the manager refuses is not kept; the user hears why.
    const bool saved = schedulerStep([&] { task->save(); });
    // The wake is asked for; say so plainly when it cannot be granted.
    if (saved && (task->flags() & taskflag::SystemRequired)) {
        const QString note = scheduler().wakeLimitation();
        if (!note.isEmpty()) program().msgBox(note, MsgButtons::OK, MsgIcon::Information, {}, 1, this);
    }
    // Likewise an idle task where the idle time cannot be measured.
    const bool idleTask = std::any_of(task->data().triggers.cbegin(), task->data().triggers.cend(),
                                      [](const TaskTrigger& t) { return t.effectiveType() == TriggerIdle; });
    // This idle test counts every trigger, whether it has a calendar or not, unlike
    // hasIdleTrigger.
    if (saved && idleTask) {
        const QString note = scheduler().idleLimitation();
        if (!note.isEmpty()) program().msgBox(note, MsgButtons::OK, MsgIcon::Information, {}, 1, this);
    }
    // Clock-change notes follow only a successful save.
    if (saved) tellClockChange(task->data());

    cmdRefresh_Click();
    resetWindow();
}

void frmTasks::xpButton4_Click() {
    // An empty file name, as from a cancelled dialog, ends the step before any name is asked for.
    const QString file =
        program().services().get<OpenFileDialog>().openFile(this, QStringLiteral("Select an application to run"));
    if (file.isEmpty()) return;
    cmdlgOpenfile = file;

    std::shared_ptr<ScheduledTask> task;
    // Unlike cmdNew_Click, any name is allowed here, an empty one leaves without creating a task,
    // and a failed create asks again.
    while (!task) {
        const QString name = program().inputBox(QStringLiteral("Type the task name"), QStringLiteral("Neuer Task"),
                                                QString(), this);
        if (name.isEmpty()) return;
        try {
            task = scheduler().create(name);
        } catch (const RuntimeError&) {
            program().msgBox(QStringLiteral("The task already exists. Please enter a new name"), MsgButtons::OK,
                             MsgIcon::Exclamation, {}, 1, this);
        }
    }
    ignoringErrors([&] { task->setProgram(file); });
    ignoringErrors([&] { task->setComment(QStringLiteral("Task Scheduler Class sample")); });
    ignoringErrors([&] { task->setFlags(taskflag::Interactive | taskflag::RunOnlyIfLoggedOn); });
    TaskTrigger* trigger = nullptr;
    ignoringErrors([&] { trigger = &task->addTrigger(); });
    if (trigger) {
        // The trigger begins today at the current time and repeats daily.
        const QDateTime now = program().clock().now();
        trigger->beginDay = now.date();
        trigger->startTime = now.time();
        trigger->type = TriggerDaily;
        trigger->further = 1;
    }
    const QString user = userName();
    ignoringErrors([&] { task->setAccount(user, nullptr); });
    // Clock-change notes follow only a successful save.
    if (schedulerStep([&] { task->save(); })) tellClockChange(task->data());
    cmdRefresh_Click();
}

void frmTasks::tellClockChange(const TaskData& data) {
    QStringList notes;
    for (const TaskTrigger& t : data.triggers) {
        const QString note = clockChangeNote(t, program().clock().date());
        // Equal notes from several triggers are shown once, joined by spaces in one box.
        if (!note.isEmpty() && !notes.contains(note)) notes << note;
    }
    if (!notes.isEmpty())
        program().msgBox(notes.join(u' '), MsgButtons::OK, MsgIcon::Information, {}, 1, this);
}

// ------------------------------------------------------------ ways out

void frmTasks::homePage() { openPageAndEnd(site::homePage()); }

void frmTasks::exitQuestion_Click() {
    const MsgResult r = program().msgBox(exitQuestion(), MsgButtons::YesNoCancel, MsgIcon::Question,
                                         QStringLiteral("Warnung !"), 2, this);
    // Yes starts the Ruhezustand program and ends the planner, No unloads the window and ends the
    // program, and Cancel leaves the planner open.
    if (r == MsgResult::Yes) {
        startAndEnd(programFile(SuiteProgram::Ruhezustand));
    } else if (r == MsgResult::No) {
        unload();
        program().end();
    }
}

}  // namespace tiko
