/*
 * Implements the timer window: a countdown page, a time-of-day page and a day timer, each arming
 * an action from the shared action table. ComboBox wraps an editable combo so that only picks from
 * its list raise picked, which the constructor routes through program().dispatch to the *_Click
 * handlers. Handlers follow a fixed order: choosing numbers enables the action field, choosing an
 * action enables the start button, and starting arms a one-second timer. That timer either counts
 * down or compares the clock with the target, and when it hits, dispatchAction starts the action's
 * program, unloads the form and ends the program. Resets go through program().reload, and the
 * settings that follow are made on the instance it returns.
 */
#include "form123.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QLocale>
#include <QPalette>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

#include "base/actiontable.h"
#include "base/programs.h"
#include "classicval.h"
#include "modformini.h"
#include "timerhelp.h"

namespace tiko {

// ---------------------------------------------------------------- ComboBox

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    // Editable so the fields take typed counts; NoInsert keeps typed text out of the list, and no
    // completer means typing does not jump to a matching item.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // Qt also reports an item as activated when typed text matches it as
    // editing ends; only a pick from the list counts as the click.
    connect(this, &QComboBox::activated, this, [this] {
        // listPick_ is set only around picks from the list (pick, a closing popup, the wheel,
        // navigation keys); clearing it here raises picked once per pick.
        if (!listPick_) return;
        listPick_ = false;
        emit picked();
    });
}

// A locked field keeps its text and its enabled look, but its edit is read-only and keys, the
// wheel and the popup are refused.
void ComboBox::setLocked(bool on) {
    locked_ = on;
    if (lineEdit()) lineEdit()->setReadOnly(on);
}

void ComboBox::setText(const QString& t) { setEditText(t); }

// A pick made by code counts like one made by the user. It fails when the item is not found
// (exact, case-sensitive match), or when the combo is locked, disabled or not visible in its
// window.
bool ComboBox::pick(const QString& item) {
    const int i = findText(item, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0 || locked_ || !isEnabled() || !isVisibleTo(window())) return false;
    setCurrentIndex(i);
    listPick_ = true;
    // Emitted with listPick_ set, so the handler connected in the constructor raises picked.
    emit activated(i);
    listPick_ = false;
    return true;
}

void ComboBox::showPopup() {
    if (locked_) return;
    QComboBox::showPopup();
    // Marks a popup that really opened, so that hidePopup can tell a list close from other calls.
    popupOpen_ = true;
}

void ComboBox::hidePopup() {
    if (!popupOpen_) {
        QComboBox::hidePopup();
        return;
    }
    // The list reports its pick right after it closes.
    popupOpen_ = false;
    listPick_ = true;
    QComboBox::hidePopup();
    // Cleared on the next turn of the event loop, so a close without any pick does not leave the
    // flag set for a later typed match.
    QTimer::singleShot(0, this, [this] { listPick_ = false; });
}

void ComboBox::wheelEvent(QWheelEvent* e) {
    if (locked_) {
        // Ignored, so the wheel event goes on to the parent.
        e->ignore();
        return;
    }
    // The wheel steps through the list like the arrow keys: a pick.
    listPick_ = true;
    QComboBox::wheelEvent(e);
    listPick_ = false;
}

void ComboBox::keyPressEvent(QKeyEvent* e) {
    if (locked_) {
        e->ignore();
        return;
    }
    switch (e->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        // Only keys that move the current item count as picks; typing and Return do not, so a
        // typed text that matches an item raises no picked.
        case Qt::Key_End: listPick_ = true; break;
        default: break;
    }
    QComboBox::keyPressEvent(e);
    listPick_ = false;
}

// ---------------------------------------------------------------- helpers

namespace {

const QColor kDarkBlue(0, 0, 128);
const QColor kWhite(Qt::white);

// A colour as the designer stores it: &H00BBGGRR.
QColor designColor(unsigned v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

const QString kFieldTip =
    QStringLiteral(" Es genügt auch nur Stunde oder Minuten einzustellen.Die Sekunden werden automatisch auf \"00\" "
                   "eingestellt! ");
const QString kSecondsTip = QStringLiteral(" Stellen Sie hier eine Sekundenzahl ein! 1-59 sek. falls erwünscht!  ");
const QString kActionTip = QStringLiteral(" Wählen Sie die gewünschte Aktion aus! ");
const QString kChooseAction = QStringLiteral("Aktion auswählen");

const QString kNotice = QStringLiteral(
    "Bitte Beachten Sie, dass vorher die (AutoCountdowns) bzw. die (CPUAktionen) eingestellt und gespeichert haben "
    "bevor sie diese Aktionen mittels (Timer / Countdown) starten wollen ! Nehmen sie dann die entsprechenden "
    "Einstellungen oben in der Menuleiste vor. Sollten sie dies bereits getan haben, so klicken sie auf OK und fahren "
    "mit den Einstellungen fort !");

const QString kClosingQuestion = QStringLiteral(
    "Wenn der Timer / Countdown geschlossen wird, \r\n"
    "kann keine Aktion erfolgen !\r\n"
    "\r\n"
    "Klicken Sie auf 'Ja' um den Timer zu Minimieren !\r\n"
    "\r\n"
    "Klicken Sie auf 'Nein' um alles zu Schliessen !\r\n"
    "\r\n"
    "Klicken Sie auf 'Abbrechen' um weiter mit dem Timer zu Arbeiten!\r\n"
    "\r\n"
    "\r\n"
    "Wollen Sie jetzt den Timer minimieren mit 'JA' oder schliessen und alle Aktionen abbrechen mit 'NEIN' ?");

const QString kNote = QStringLiteral(
    "Anmerkung zu den Aktionen mit Vorwarnung:\r\n"
    "Die Aktionen \"Herunterfahren30\", \"Neustart30\" und \"Ruhezustand30\"\r\n"
    "geben vor ihrer Ausführung eine Warnung von 30 Sekunden aus.\r\n"
    "Während dieser Zeit erscheint ein Hinweisfenster auf dem Bildschirm.\r\n"
    "Offene Dokumente können in dieser Zeit noch gespeichert werden.\r\n"
    "Nach Ablauf der 30 Sekunden wird die Aktion ohne weitere Rückfrage\r\n"
    "ausgeführt.\r\n"
    "Alle anderen Aktionen werden ohne Vorwarnung sofort ausgeführt,\r\n"
    "sobald die eingestellte Zeit erreicht ist.");

// A number with at least two digits, as the classic Format(n, "00").
QString twoDigits(long long n) {
    // Examples: 7 gives "07", 123 gives "123", -5 gives "-05".
    const QString digits = QString::number(n < 0 ? -n : n).rightJustified(2, u'0');
    return n < 0 ? u'-' + digits : digits;
}

// A field's number: its leading number, rounded half to even; values far out
// of any clock's range are kept out of integer overflow.
long long fieldNumber(const QString& text) {
    // nearbyint uses the current rounding mode, which by default rounds half to even: 2.5 gives 2
    // and 3.5 gives 4. The clamp keeps the cast within long long.
    double v = classicVal(text);
    if (v > 1e12) v = 1e12;
    if (v < -1e12) v = -1e12;
    return static_cast<long long>(std::nearbyint(v));
}

// A field's text is a count when it holds digits only, blanks around them
// allowed. Letters, signs and fractions are no count: read as numbers they
// would start an action at once or count away from zero for ever.
bool isCount(const QString& text) {
    // Only ASCII digits count. For example " 07 " is a count, while "", "+5", "-1" and "1.5" are
    // not.
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

const QString kNoCount = QStringLiteral("Bitte geben Sie Stunden, Minuten und Sekunden nur als Zahlen ab 0 an !");

// The largest hours, minutes or seconds the countdown takes, as the
// countdown programs do.
constexpr long long kMaxCount = 2147483647;
const QString kTooLarge = QStringLiteral(
    "Die eingegebene Zahl ist zu groß: Stunden, Minuten und Sekunden dürfen jeweils höchstens %1 betragen !")
                              .arg(kMaxCount);

bool tooLarge(const QString& count) {
    bool ok = false;
    // Digits beyond the range of qulonglong make toULongLong fail; ok is then false and the count
    // is too large. For example "2147483648" is too large and "2147483647" is not.
    const qulonglong v = count.trimmed().toULongLong(&ok);
    return !ok || v > qulonglong(kMaxCount);
}

// Always 24-hour hh:mm:ss, the same shape as targetText, so a due time is found by plain string
// equality.
QString clockText(const QDateTime& t) { return t.time().toString(QStringLiteral("hh:mm:ss")); }

// A tick later than this after the one before it no longer counts as merely
// delayed: the computer was busy for long or asleep.
constexpr qint64 kMaxTickGapMs = 5000;

// Returns the button, so a control can be created, styled and assigned in one statement.
QPushButton* styleButton(QPushButton* b, const QString& caption) {
    b->setText(caption);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

void styleFrame(QGroupBox* g, const QString& caption) {
    g->setTitle(caption);
    setBackColor(g, kWhite);
    setTextColor(g, kDarkBlue);
    setFontHint(g, QStringLiteral("MS Sans Serif"), 9.75, true);
}

Label* styleLabel(Label* l, const QString& text, const QColor& color, double points, bool bold = false,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
    l->setText(text);
    setTextColor(l, color);
    setFontHint(l, QStringLiteral("MS Sans Serif"), points, bold);
    l->setAlignment(align);
    return l;
}

}  // namespace

// ---------------------------------------------------------------- design

Form123::Form123(Program& program) : Form(program, QStringLiteral("Form123")) {
    setCaption(QStringLiteral("Quorvel:  Timer / Countdown "));
    setBackColor(this, kWhite);
    setBackColor(client(), kWhite);
    // A plain top-level window rather than a dialog, and kept in the taskbar:
    // the closing question offers to minimise it, and on Linux desktops a
    // minimised window without a taskbar entry could not be brought back.
    setBorder(Border::FixedSingle);
    setControlBox(false);
    setCenterOnScreen(true);
    // Places and sizes passed to add below use the same units as this client size; 7230 by 5850 is
    // the visible area, and controls placed beyond it are not seen.
    setClientSizeTwips(7230, 5850);

    // Menu bar
    prozessaktionen = addMenu(nullptr, QStringLiteral("prozessaktionen"), QStringLiteral("Prozessorlastabhängige Aktionen"));
    // Adds a named menu item whose handler starts the given program file.
    auto menuStart = [this](QMenu* m, const char* name, const QString& caption, const QString& file) {
        return addMenuItem(m, QString::fromLatin1(name), caption, [this, file] { startMenuProgram(file); });
    };
    mnucpuherunterfahren = menuStart(prozessaktionen, "mnucpuherunterfahren", QStringLiteral("CPU-Herunterfahren"),
                                     inProgramFolder(SuiteProgram::RuvolaHerunter));
    mnucpuneustarten = menuStart(prozessaktionen, "mnucpuneustarten", QStringLiteral("CPU-Neustart"),
                                 inProgramFolder(SuiteProgram::RuvolaNeustarten));
    mnucpuruhezustand = menuStart(prozessaktionen, "mnucpuruhezustand", QStringLiteral("CPU-Ruhezustand"),
                                  inProgramFolder(SuiteProgram::RuvolaRuhezustand));
    mnucpuustandby = menuStart(prozessaktionen, "mnucpuustandby", QStringLiteral("CPU-Standby"),
                               inProgramFolder(SuiteProgram::RuvolaStandby));
    mnucpusperren = menuStart(prozessaktionen, "mnucpusperren", QStringLiteral("CPU-Sperren"),
                              inProgramFolder(SuiteProgram::RuvolaSperren));
    mnucpuabmelden = menuStart(prozessaktionen, "mnucpuabmelden", QStringLiteral("CPU-Abmelden"),
                               inProgramFolder(SuiteProgram::RuvolaAbmelden));

    mncountdowns =
        addMenu(nullptr, QStringLiteral("mncountdowns"), QStringLiteral("Einstellbare Countdowns konfigurieren"));
    manuellcountdown =
        addMenu(mncountdowns, QStringLiteral("manuellcountdown"), QStringLiteral("Manuell zu startende Countdowns"));
    // The manual countdowns submenu is hidden and disabled, so its items cannot be reached from
    // the menu bar.
    manuellcountdown->menuAction()->setVisible(false);
    manuellcountdown->menuAction()->setEnabled(false);
    // Registers the action with an index, as a member of a control array, and sends its click
    // through program().dispatch like the picks.
    auto indexedStart = [this](QMenu* m, const char* name, int index, const QString& caption, const QString& file) {
        QAction* a = m->addAction(caption);
        registerControl(a, QString::fromLatin1(name), index);
        connect(a, &QAction::triggered, this, [this, file] { this->program().dispatch([this, file] { startMenuProgram(file); }); });
        return a;
    };
    mnherunterfahrcountdown = menuStart(manuellcountdown, "mnherunterfahrcountdown",
                                        QStringLiteral("Herunterfahren-Countdown"), inProgramFolder(SuiteProgram::TikoHerunterfahren));
    mnneustarcount = menuStart(manuellcountdown, "mnneustarcount", QStringLiteral("Neustarten-Countdown"),
                               inProgramFolder(SuiteProgram::TikoNeustarten));
    RuhezustandCountdown1 = indexedStart(manuellcountdown, "RuhezustandCountdown", 1,
                                         QStringLiteral("Ruhezustand-Countdown"), inProgramFolder(SuiteProgram::TikoRuhezustand));
    mnstandcount = menuStart(manuellcountdown, "mnstandcount", QStringLiteral("Standby-Countdown"),
                             inProgramFolder(SuiteProgram::TikoStandby));
    sperrencount = menuStart(manuellcountdown, "sperrencount", QStringLiteral("Sperren-Countdown"),
                             inProgramFolder(SuiteProgram::TikoSperren));
    // Unlike its neighbours, this item goes through startAndEnd instead of startMenuProgram.
    AbmeldenCountdown = addMenuItem(manuellcountdown, QStringLiteral("AbmeldenCountdown"),
                                    QStringLiteral("Abmelden-Countdown"),
                                    [this] { startAndEnd(inProgramFolder(SuiteProgram::TikoAbmelden)); });

    autocountdowns =
        addMenu(mncountdowns, QStringLiteral("autocountdowns"), QStringLiteral("Automatisch startende Countdowns"));
    HerunterfahrenautoCountdown =
        menuStart(autocountdowns, "HerunterfahrenautoCountdown", QStringLiteral("AutoCountdown-Herunterfahren"),
                  inProgramFolder(SuiteProgram::TikoHerunterfahren1));
    NeustartenautoCountdown = menuStart(autocountdowns, "NeustartenautoCountdown",
                                        QStringLiteral("AutoCountdown-Neustarten"), inProgramFolder(SuiteProgram::TikoNeustarten1));
    RuhezustandautoCountdown3 = indexedStart(autocountdowns, "RuhezustandautoCountdown", 3,
                                             QStringLiteral("AutoCountdown-Ruhezustand"),
                                             inProgramFolder(SuiteProgram::TikoRuhezustand1));
    StandbyautoCountdown = menuStart(autocountdowns, "StandbyautoCountdown", QStringLiteral("AutoCountdown-Standby"),
                                     inProgramFolder(SuiteProgram::TikoStandby1));
    SperrenautoCountdown = menuStart(autocountdowns, "SperrenautoCountdown", QStringLiteral("AutoCountdown-Sperren"),
                                     inProgramFolder(SuiteProgram::TikoSperren1));
    AbmeldenautoCountdown = menuStart(autocountdowns, "AbmeldenautoCountdown", QStringLiteral("AutoCountdown-Abmelden"),
                                      inProgramFolder(SuiteProgram::TikoAbmelden1));

    pinnatik = addMenu(mncountdowns, QStringLiteral("pinnatik"), QStringLiteral("Pinnatik (Fenster immer oben)"));
    pinnatikherunterfahren = menuStart(pinnatik, "pinnatikherunterfahren", QStringLiteral("Pinnatik_Herunterfahren"),
                                       inProgramFolder(SuiteProgram::PinnatikHerunterfahren));
    pinnatikneustarten = menuStart(pinnatik, "pinnatikneustarten", QStringLiteral("Pinnatik_Neustarten"),
                                   inProgramFolder(SuiteProgram::PinnatikNeustarten));
    pinnatikruhezustand = menuStart(pinnatik, "pinnatikruhezustand", QStringLiteral("Pinnatik_Ruhezustand"),
                                    inProgramFolder(SuiteProgram::PinnatikRuhezustand));
    pinnatikstandby = menuStart(pinnatik, "pinnatikstandby", QStringLiteral("Pinnatik_Standby"),
                                inProgramFolder(SuiteProgram::PinnatikStandby));
    pinnatiksperren = menuStart(pinnatik, "pinnatiksperren", QStringLiteral("Pinnatik_Sperren"),
                                inProgramFolder(SuiteProgram::PinnatikSperren));
    pinnatikabmelden = menuStart(pinnatik, "pinnatikabmelden", QStringLiteral("Pinnatik_Abmelden"),
                                 inProgramFolder(SuiteProgram::PinnatikAbmelden));

    // Beneath the panel, never seen.
    Label7 = add<Label>(QStringLiteral("Label7"), nullptr, 120, 360, 2775, 855);
    styleLabel(Label7, QString(), designColor(0x008080FF), 13.5, false, Qt::AlignCenter);
    Label7->setWordWrap(true);
    Label12 = add<Label>(QStringLiteral("Label12"), nullptr, 0, 0, 1575, 375);
    setBackColor(Label12, kWhite);

    // The gradient panel over the whole client area and beyond.
    xpPanel1 = add<QWidget>(QStringLiteral("xpPanel1"), nullptr, 0, 0, 7230, 9495);
    {
        QPalette p = xpPanel1->palette();
        // Runs from the top to the bottom of the full panel height, starting at the active title
        // bar colour and ending at a fixed design colour.
        QLinearGradient g(0, 0, 0, px(9495));
        g.setColorAt(0, activeTitleBarColor());
        g.setColorAt(1, designColor(10907457));
        p.setBrush(QPalette::Window, g);
        xpPanel1->setPalette(p);
        xpPanel1->setAutoFillBackground(true);
    }
    // The panel is the parent of the page frames and the buttons beside them.
    QWidget* panel = xpPanel1;
    xpButton2 = styleButton(add<QPushButton>(QStringLiteral("xpButton2"), panel, 1080, 120, 1935, 375),
                            QStringLiteral("Countdown einstellen"));
    xpButton1 = styleButton(add<QPushButton>(QStringLiteral("xpButton1"), panel, 1080, 600, 1935, 375),
                            QStringLiteral("Eine Uhrzeit angeben"));
    xpButton16 = styleButton(add<QPushButton>(QStringLiteral("xpButton16"), panel, 4320, 120, 2655, 735),
                             QStringLiteral("Beenden oder Minimieren"));
    Label6 = styleLabel(add<Label>(QStringLiteral("Label6"), panel, 4680, 960, 2040, 240),
                        QStringLiteral("Aktuelle Systemzeit"), kWhite, 9.75, true);
    Label6->setWordWrap(false);  // sized to its text
    Label6->adjustSize();
    lblCurrentTimeShow = styleLabel(add<Label>(QStringLiteral("lblCurrentTimeShow"), panel, 4920, 1320, 1545, 345),
                                    QString(), kWhite, 18, false, Qt::AlignCenter);
    Label9 = styleLabel(add<Label>(QStringLiteral("Label9"), panel, 3960, 1920, 3135, 255), QString(), kWhite, 9.75,
                        false, Qt::AlignCenter);
    xpButton4 = styleButton(add<QPushButton>(QStringLiteral("xpButton4"), panel, 4320, 2880, 2655, 735),
                            QStringLiteral("Zurück zu Quorvel"));
    xpButton15 = styleButton(add<QPushButton>(QStringLiteral("xpButton15"), panel, 4320, 3840, 2655, 735),
                             QStringLiteral("Hinweis / Hilfe zum Timer"));
    xpButton5 = styleButton(add<QPushButton>(QStringLiteral("xpButton5"), panel, 4320, 4800, 2655, 735),
                            QStringLiteral("Beenden oder Minimieren"));

    // Countdown frame
    Countdown = add<QGroupBox>(QStringLiteral("Countdown"), panel, 240, 1200, 3615, 4455);
    styleFrame(Countdown, QStringLiteral("Countdown einstellen"));
    Label1 = styleLabel(add<Label>(QStringLiteral("Label1"), Countdown, 120, 480, 3255, 255),
                        QStringLiteral("   Std.:                     Min.:                   Sek.:"), kDarkBlue, 8.25);
    Combo1 = add<ComboBox>(QStringLiteral("Combo1"), Countdown, 240, 720, 735, 315);
    Combo2 = add<ComboBox>(QStringLiteral("Combo2"), Countdown, 1560, 720, 615, 315);
    Combo3 = add<ComboBox>(QStringLiteral("Combo3"), Countdown, 2760, 720, 615, 315);
    // Typed counts of many digits stay whole, also while the countdown shows them.
    for (ComboBox* c : {Combo1, Combo2, Combo3}) keepTextWhole(c->lineEdit());
    // Combo4 starts disabled; a pick in Combo1, Combo2 or Combo3 enables it.
    Combo4 = add<ComboBox>(QStringLiteral("Combo4"), Countdown, 240, 1200, 3135, 315);
    Combo4->setEnabled(false);
    Label2 = styleLabel(add<Label>(QStringLiteral("Label2"), Countdown, 600, 1680, 2415, 255),
                        QStringLiteral("           Std.:      Min.:     Sek.:"), kDarkBlue, 8.25);
    lblHaveTime = styleLabel(add<FittingLabel>(QStringLiteral("lblHaveTime"), Countdown, 840, 1920, 2055, 375),
                             QStringLiteral("00:00:00"), kDarkBlue, 18, false, Qt::AlignCenter);
    lblHaveTime->setToolTip(QStringLiteral("Restzeit bis zur gewählten Aktion"));
    xpButton6 = styleButton(add<QPushButton>(QStringLiteral("xpButton6"), Countdown, 840, 2400, 1935, 495),
                            QStringLiteral("Countdown &starten"));
    // Disabled until an action is picked in Combo4.
    xpButton6->setEnabled(false);
    xpButton7 = styleButton(add<QPushButton>(QStringLiteral("xpButton7"), Countdown, 840, 3000, 1935, 495),
                            QStringLiteral("Countdown a&bbrechen"));
    xpButton8 = styleButton(add<QPushButton>(QStringLiteral("xpButton8"), Countdown, 840, 3840, 1935, 495),
                            QStringLiteral("&Anzeige minimieren"));
    Combo1->setToolTip(kFieldTip);
    Combo2->setToolTip(kFieldTip);
    Combo3->setToolTip(kSecondsTip);
    Combo4->setToolTip(kActionTip);

    // Time-of-day frame, on the place of the countdown frame.
    Uhrzeit = add<QGroupBox>(QStringLiteral("Uhrzeit"), panel, 240, 1200, 3615, 4455);
    styleFrame(Uhrzeit, QStringLiteral("Uhrzeit einstellen"));
    Uhrzeit->setVisible(false);
    Label3 = styleLabel(add<Label>(QStringLiteral("Label3"), Uhrzeit, 240, 480, 3135, 255),
                        QStringLiteral("Std.:                      Min.:                   Sek.:"), kDarkBlue, 8.25);
    Combo5 = add<ComboBox>(QStringLiteral("Combo5"), Uhrzeit, 240, 720, 615, 315);
    // Combo5 and Combo7 start disabled: startOverWithTimePage enables Combo5, and a pick in
    // Combo5, Combo6 or Combo8 enables Combo7.
    Combo5->setEnabled(false);
    Combo6 = add<ComboBox>(QStringLiteral("Combo6"), Uhrzeit, 1560, 720, 615, 315);
    Combo8 = add<ComboBox>(QStringLiteral("Combo8"), Uhrzeit, 2760, 720, 615, 315);
    Combo7 = add<ComboBox>(QStringLiteral("Combo7"), Uhrzeit, 240, 1200, 3135, 315);
    Combo7->setEnabled(false);
    Label5 = styleLabel(add<Label>(QStringLiteral("Label5"), Uhrzeit, 840, 1680, 1935, 255),
                        QStringLiteral("     Std.:      Min.:     Sek.:"), kDarkBlue, 8.25);
    Label4 = styleLabel(add<Label>(QStringLiteral("Label4"), Uhrzeit, 720, 1920, 2250, 465), QStringLiteral("00:00:00"),
                        kDarkBlue, 18, false, Qt::AlignCenter);
    xpButton9 = styleButton(add<QPushButton>(QStringLiteral("xpButton9"), Uhrzeit, 840, 2400, 1935, 495),
                            QStringLiteral("&Timer aktivieren"));
    // Combo7_Click shows the activate button; xpButton9_Click shows the stop button.
    xpButton9->setVisible(false);
    xpButton10 = styleButton(add<QPushButton>(QStringLiteral("xpButton10"), Uhrzeit, 840, 3000, 1935, 495),
                             QStringLiteral("Timer &stoppen"));
    xpButton10->setVisible(false);
    xpButton11 = styleButton(add<QPushButton>(QStringLiteral("xpButton11"), Uhrzeit, 840, 3840, 1935, 495),
                             QStringLiteral("&Anzeige minimieren"));
    Combo5->setToolTip(kFieldTip);
    Combo6->setToolTip(kFieldTip);
    Combo8->setToolTip(kSecondsTip);
    Combo7->setToolTip(kActionTip);

    // The hidden note below the client area.
    Text1 = add<QPlainTextEdit>(QStringLiteral("Text1"), panel, 3360, 8520, 3855, 5295);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The note is kept with CRLF line ends, and these become LF for the plain text edit.
    Text1->setPlainText(QString(kNote).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // On the window itself, below the client area.
    Check1 = add<QCheckBox>(QStringLiteral("Check1"), nullptr, 1200, 11520, 1215, 255);
    Check1->setText(QStringLiteral("Check1"));
    // COUNT starts checked. Both radio buttons are hidden; their clicks only enable or disable
    // Combo3.
    optSetCount = add<QRadioButton>(QStringLiteral("optSetCount"), nullptr, 2160, 10920, 855, 255);
    optSetCount->setText(QStringLiteral("COUNT"));
    setFontHint(optSetCount, QStringLiteral("Small Fonts"), 6);
    optSetCount->setChecked(true);
    optSetCount->setVisible(false);
    optSetTime = add<QRadioButton>(QStringLiteral("optSetTime"), nullptr, 3120, 10920, 855, 255);
    optSetTime->setText(QStringLiteral("TIME"));
    setFontHint(optSetTime, QStringLiteral("Small Fonts"), 6);
    optSetTime->setVisible(false);

    // Day timer
    Frame1 = add<QGroupBox>(QStringLiteral("Frame1"), nullptr, 5400, 10560, 2655, 3855);
    Frame1->setTitle(QStringLiteral("Tagestimer"));
    setFontHint(Frame1, QStringLiteral("MS Sans Serif"), 9.75);
    Frame1->setVisible(false);
    Label10 = styleLabel(add<Label>(QStringLiteral("Label10"), Frame1, 240, 360, 2175, 255),
                         QStringLiteral("Uhrzeit wählen und aktivieren"), Qt::black, 8.25);
    Command13 = add<QPushButton>(QStringLiteral("Command13"), Frame1, 240, 720, 375, 375);
    Command13->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    Command13->setToolTip(QStringLiteral(" Hilfe zum Tagestimer "));
    Combo9 = add<ComboBox>(QStringLiteral("Combo9"), Frame1, 960, 720, 855, 288);
    Combo9->setToolTip(QStringLiteral(" Wählen Sie eine Zeit aus und klicken auf Tagestimer aktivieren "));
    Combo11 = add<ComboBox>(QStringLiteral("Combo11"), Frame1, 480, 1200, 1692, 288);
    Combo11->setVisible(false);
    Label8 = styleLabel(add<Label>(QStringLiteral("Label8"), Frame1, 240, 1800, 2385, 1020), QString(), Qt::black, 12,
                        true, Qt::AlignCenter);
    Label8->setWordWrap(true);
    xpButton12 = styleButton(add<QPushButton>(QStringLiteral("xpButton12"), Frame1, 240, 2880, 2175, 375),
                             QStringLiteral("Ta&gestimer aktivieren"));
    xpButton12->setVisible(false);
    xpButton14 = styleButton(add<QPushButton>(QStringLiteral("xpButton14"), Frame1, 240, 2880, 2172, 372),
                             QStringLiteral("Neu einstellen ?"));
    xpButton14->setVisible(false);
    xpButton13 = styleButton(add<QPushButton>(QStringLiteral("xpButton13"), Frame1, 240, 3360, 2175, 375),
                             QStringLiteral("Schließen "));
    xpButton3 = styleButton(add<QPushButton>(QStringLiteral("xpButton3"), nullptr, 8280, 11400, 1935, 375),
                            QStringLiteral("Tagestimer einstellen"));
    xpButton3->setVisible(false);

    // Timers
    tmrTime = addTimer(QStringLiteral("tmrTime"), 1000, true, [this] { tmrTime_Timer(); });
    Timer2 = addTimer(QStringLiteral("Timer2"), 1000, true, [this] { Timer2_Timer(); });
    tmrCountDown = addTimer(QStringLiteral("tmrCountDown"), 1000, false, [this] { tmrCountDown_Timer(); });
    Timer1 = addTimer(QStringLiteral("Timer1"), 1000, false, [this] { Timer1_Timer(); });
    tmrBlink = addTimer(QStringLiteral("tmrBlink"), 400, false, {});
    // Two timers of control arrays with no handler of their own.
    counttimer1 = new Timer(this, QStringLiteral("counttimer"), 1000, true);
    registerControl(counttimer1, QStringLiteral("counttimer"), 1);
    tmrtimer0 = new Timer(this, QStringLiteral("tmrtimer"), 1000, true);
    registerControl(tmrtimer0, QStringLiteral("tmrtimer"), 0);

    // Events
    onClick(xpButton2, [this] { xpButton2_Click(); });
    onClick(xpButton1, [this] { xpButton1_Click(); });
    onClick(xpButton16, [this] { xpButton16_Click(); });
    onClick(xpButton4, [this] { xpButton4_Click(); });
    onClick(xpButton15, [this] { xpButton15_Click(); });
    onClick(xpButton5, [this] { xpButton5_Click(); });
    onClick(xpButton6, [this] { xpButton6_Click(); });
    onClick(xpButton7, [this] { xpButton7_Click(); });
    onClick(xpButton8, [this] { xpButton8_Click(); });
    onClick(xpButton9, [this] { xpButton9_Click(); });
    onClick(xpButton10, [this] { xpButton10_Click(); });
    onClick(xpButton11, [this] { xpButton11_Click(); });
    onClick(xpButton12, [this] { xpButton12_Click(); });
    onClick(xpButton13, [this] { xpButton13_Click(); });
    onClick(xpButton14, [this] { xpButton14_Click(); });
    onClick(xpButton3, [this] { xpButton3_Click(); });
    onClick(Command13, [this] { Command13_Click(); });
    onClick(optSetCount, [this] { optSetCount_Click(); });
    onClick(optSetTime, [this] { optSetTime_Click(); });
    // Each pick goes through program().dispatch and then calls the handler given as a member
    // pointer.
    auto onPick = [this](ComboBox* c, void (Form123::*handler)()) {
        connect(c, &ComboBox::picked, this, [this, handler] { this->program().dispatch([this, handler] { (this->*handler)(); }); });
    };
    onPick(Combo1, &Form123::Combo1_Click);
    onPick(Combo2, &Form123::Combo2_Click);
    onPick(Combo3, &Form123::Combo3_Click);
    onPick(Combo4, &Form123::Combo4_Click);
    onPick(Combo5, &Form123::Combo5_Click);
    onPick(Combo6, &Form123::Combo6_Click);
    onPick(Combo8, &Form123::Combo8_Click);
    onPick(Combo7, &Form123::Combo7_Click);
    onPick(Combo9, &Form123::Combo9_Click);
    onPick(Combo11, &Form123::Combo11_Click);
    // The check box's click event comes with every change of its value, also
    // one made by code, as the classic control raises it.
    connect(Check1, &QCheckBox::stateChanged, this, [this] { this->program().dispatch([this] { Check1_Click(); }); });
}

// ---------------------------------------------------------------- load, unload

void Form123::Form_Load() {
    // Index -1 leaves no item current; the edit then shows the given text, which need not be an
    // item.
    auto fill = [](ComboBox* c, const QStringList& items, const QString& text) {
        c->clear();
        c->addItems(items);
        c->setCurrentIndex(-1);
        c->setText(text);
    };
    QStringList hours, upTo59, upTo23, actions;
    // 0 to 240 hours can be picked from the list; larger counts, up to kMaxCount, must be typed.
    for (int i = 0; i <= 240; ++i) hours << twoDigits(i);
    for (int i = 0; i <= 59; ++i) upTo59 << twoDigits(i);
    for (int i = 0; i <= 23; ++i) upTo23 << twoDigits(i);
    // Action items keep their trailing blank, so the texts match findTimerAction.
    for (const ActionRow& row : timerActionTable()) actions << row.item;
    const QString zero = QStringLiteral("00");
    fill(Combo1, hours, zero);
    fill(Combo2, upTo59, zero);
    fill(Combo3, upTo59, zero);
    fill(Combo4, actions, kChooseAction);
    fill(Combo5, upTo23, zero);
    fill(Combo6, upTo59, zero);
    fill(Combo8, upTo59, zero);
    fill(Combo7, actions, kChooseAction);
    fill(Combo9, quarterHours(), QStringLiteral("00:00"));
    fill(Combo11, {QStringLiteral("Herunterfahren"), QStringLiteral("Ruhezustand")}, kChooseAction);
    xpButton12->setVisible(false);
}

// Each unload saves the user's settings to the INI file; the unload is never cancelled.
void Form123::Form_QueryUnload(bool& cancel, UnloadMode mode) {
    (void)cancel;
    (void)mode;
    SaveUserDataINI(*this, QString::fromLatin1(kIniFileName));
}

// ---------------------------------------------------------------- clock, modes

void Form123::tmrTime_Timer() { lblCurrentTimeShow->setText(clockText(program().clock().now())); }

void Form123::Timer2_Timer() {
    // The date in the long format of the system locale, updated each second by Timer2.
    Label9->setText(QLocale().toString(program().clock().now().date(), QLocale::LongFormat));
}

// Resets to the countdown page. The settings below go to the instance that reload returns, not to
// this one.
void Form123::xpButton2_Click() {
    Form123* f = &program().reload(*this);
    f->Combo1->setEnabled(true);
    f->Combo2->setEnabled(true);
    f->Combo3->setEnabled(true);
    f->Combo5->setEnabled(false);
    f->Combo6->setEnabled(false);
    f->Combo7->setEnabled(false);
    f->Combo8->setEnabled(false);
    f->xpButton7->setEnabled(false);
    f->Countdown->setVisible(true);
    f->Uhrzeit->setVisible(false);
    f->Timer1->setEnabled(false);
    f->tmrCountDown->setEnabled(false);
    f->xpButton1->setText(QStringLiteral("Eine Uhrzeit angeben"));
    f->xpButton1->setEnabled(true);
    f->setCaption(QStringLiteral("Countdown einstellen"));
    f->Combo4->setText(kChooseAction);
}

void Form123::xpButton1_Click() { startOverWithTimePage(&Form123::Uhrzeit, QStringLiteral("Uhrzeit einstellen")); }

// The member pointer picks the page to show: Uhrzeit for a time of day, Frame1 for the day timer.
// The same fresh instance gets the settings.
void Form123::startOverWithTimePage(QGroupBox* Form123::*page, const QString& caption) {
    Form123* f = &program().reload(*this);
    f->Combo5->setEnabled(true);
    f->Combo6->setEnabled(true);
    f->Combo7->setEnabled(false);
    (f->*page)->setVisible(true);
    f->Countdown->setVisible(false);
    f->tmrCountDown->setEnabled(false);
    f->Timer1->setEnabled(false);
    f->xpButton2->setText(QStringLiteral("Countdown einstellen"));
    f->xpButton2->setEnabled(true);
    f->setCaption(caption);
}

// ---------------------------------------------------------------- countdown

void Form123::Combo1_Click() {
    // Picking hours or minutes resets the seconds to "00", as the field tip says, and enables the
    // action field.
    Combo3->setText(QStringLiteral("00"));
    Combo4->setEnabled(true);
}

void Form123::Combo2_Click() { Combo1_Click(); }

void Form123::Combo3_Click() { Combo4->setEnabled(true); }

void Form123::Combo4_Click() {
    // For a flagged action, this ticks Check1, whose change handler shows the notice.
    raiseNoticeIfMarked(Combo4->text());
    xpButton6->setEnabled(true);
}

void Form123::xpButton6_Click() {
    const QString zero = QStringLiteral("00");
    // Exact text comparison: only three fields reading "00" are refused here; "0" or "000" pass on
    // to the later checks.
    if (Combo1->text() == zero && Combo2->text() == zero && Combo3->text() == zero) {
        program().msgBox(QStringLiteral("Sie müssen mindestens ' 01 ' Sekunden eingeben oder beliebige "
                                        "Stunden/Minutenzahl um den Countdown zu aktivieren !"),
                         MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Fehlende Eingabe"), 1, this);
        return;
    }
    // The page takes its running look before the inputs are checked; each refusal below enables
    // the fields and unlocks Combo4 again.
    setCaption(QStringLiteral("Countdown läuft.........."));
    xpButton2->setVisible(false);
    xpButton1->setVisible(false);
    xpButton3->setVisible(false);
    Countdown->setTitle(QStringLiteral("Countdown aktiv !"));
    Combo1->setEnabled(false);
    Combo2->setEnabled(false);
    Combo3->setEnabled(false);
    Combo4->setLocked(true);
    xpButton7->setEnabled(true);

    if (Combo1->text().isEmpty() || Combo2->text().isEmpty() || Combo3->text().isEmpty()) {
        program().msgBox(QStringLiteral("Bitte geben Sie mindestens ' 01 ' Sekunden an !"), MsgButtons::OK,
                         MsgIcon::Exclamation, QStringLiteral("Falsche Eingabe"), 1, this);
        Combo1->setEnabled(true);
        Combo2->setEnabled(true);
        Combo3->setEnabled(true);
        Combo4->setLocked(false);
        return;
    }
    if (Combo1->text().size() < 2 || Combo2->text().size() < 2 || Combo3->text().size() < 2) return;
    const bool counts = isCount(Combo1->text()) && isCount(Combo2->text()) && isCount(Combo3->text());
    // Counts are checked first, so kTooLarge appears only when all three fields hold digits. For
    // example "1x" gives kNoCount, while "99999999999" gives kTooLarge.
    if (!counts || tooLarge(Combo1->text()) || tooLarge(Combo2->text()) || tooLarge(Combo3->text())) {
        program().msgBox(counts ? kTooLarge : kNoCount, MsgButtons::OK, MsgIcon::Exclamation,
                         QStringLiteral("Falsche Eingabe"), 1, this);
        Combo1->setEnabled(true);
        Combo2->setEnabled(true);
        Combo3->setEnabled(true);
        Combo4->setLocked(false);
        return;
    }

    // After the checks, each value lies between 0 and kMaxCount.
    hours = fieldNumber(Combo1->text());
    minutes = fieldNumber(Combo2->text());
    seconds = fieldNumber(Combo3->text());
    tmrCountDown->setEnabled(true);
    xpButton6->setEnabled(false);
    // The fields stay enabled in look but are locked, so the running countdown cannot be edited.
    Combo1->setLocked(true);
    Combo2->setLocked(true);
    Combo3->setLocked(true);
}

void Form123::tmrCountDown_Timer() {
    // Shows the current value, then counts down one second. For example 00:00:03 shows 03, 02, 01
    // and 00 on four ticks, and the fourth tick starts the action. Fields above 59 are shown as
    // they are: 90 seconds show as 00:00:90.
    displayText = twoDigits(hours) + u':' + twoDigits(minutes) + u':' + twoDigits(seconds);
    lblHaveTime->setText(displayText);
    const QString status = QStringLiteral("In ") + displayText + u' ' + Combo4->text();
    setCaption(status);
    Label7->setText(status);

    seconds -= 1;
    // For example 01:00:00: the seconds wrap to 59, the minutes to -1 and then, since hours is not
    // 0, to 59 with hours 0, giving 00:59:59. At 00:00:00 the minutes reach -1, but the action
    // fires on that same tick.
    if (seconds == -1) {
        seconds = 59;
        minutes -= 1;
        if (minutes == -1 && hours != 0) {
            minutes = 59;
            hours -= 1;
        }
    }
    if (displayText == QStringLiteral("00:00:00")) dispatchAction(Combo4->text(), tmrCountDown);
}

// Clears the countdown state before reloading, so a reused instance starts from zero.
void Form123::xpButton7_Click() {
    tmrCountDown->setEnabled(false);
    Timer1->setEnabled(false);
    hours = minutes = seconds = 0;
    displayText.clear();
    program().reload(*this);
}

void Form123::xpButton8_Click() { showMinimized(); }

void Form123::optSetCount_Click() { Combo3->setEnabled(true); }

void Form123::optSetTime_Click() { Combo3->setEnabled(false); }

// ---------------------------------------------------------------- time of day

void Form123::Combo5_Click() {
    Combo6->setEnabled(true);
    Combo7->setEnabled(true);
    Combo8->setText(QStringLiteral("00"));
}

void Form123::Combo6_Click() {
    Combo7->setEnabled(true);
    Combo8->setEnabled(true);
    Combo8->setText(QStringLiteral("00"));
}

void Form123::Combo8_Click() {
    Combo6->setEnabled(true);
    Combo7->setEnabled(true);
}

void Form123::Combo7_Click() {
    raiseNoticeIfMarked(Combo7->text());
    xpButton9->setVisible(true);
}

// lastTriggerTick_ gives the first Timer1 tick a previous tick to compare with.
void Form123::xpButton9_Click() {
    // A time that is no time arms nothing.
    if (!isCount(Combo5->text()) || !isCount(Combo6->text()) || !isCount(Combo8->text())) {
        program().msgBox(kNoCount, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Falsche Eingabe"), 1, this);
        return;
    }
    Timer1->setEnabled(true);
    lastTriggerTick_ = program().clock().now();
    Uhrzeit->setTitle(QStringLiteral(" Timer aktiv !"));
    Combo5->setEnabled(false);
    Combo6->setEnabled(false);
    Combo8->setEnabled(false);
    Combo7->setEnabled(false);
    xpButton10->setVisible(true);
    xpButton9->setEnabled(false);
    xpButton3->setVisible(false);
    // Shows the fields as typed; targetText gives the form actually compared with the clock.
    const QString time = Combo5->text() + u':' + Combo6->text() + u':' + Combo8->text();
    Label4->setText(time);
    const QString status = QStringLiteral("Um ") + time + QStringLiteral(" Uhr ") + Combo7->text();
    setCaption(status);
    Label7->setText(status);
    xpButton1->setVisible(false);
    xpButton2->setVisible(false);
}

// Normalises the fields, so "7" and "007" both become "07", the form clockText produces.
QString Form123::targetText() const {
    return twoDigits(fieldNumber(Combo5->text())) + u':' + twoDigits(fieldNumber(Combo6->text())) + u':' +
           twoDigits(fieldNumber(Combo8->text()));
}

bool Form123::targetPassedSinceLastTick(const QString& target, const QDateTime& now) const {
    // A tick that comes a little late can step over the target second; the
    // seconds strictly between the previous tick and this one count as hit.
    // After a long gap (the computer slept) the target stays missed.
    if (!lastTriggerTick_.isValid()) return false;
    // A gap of zero or less means the clock stood still or went back, and nothing between the
    // ticks is counted.
    const qint64 gap = lastTriggerTick_.msecsTo(now);
    if (gap <= 0 || gap > kMaxTickGapMs) return false;
    const qint64 from = lastTriggerTick_.toSecsSinceEpoch();
    const qint64 to = now.toSecsSinceEpoch();
    // For example, a previous tick at 12:00:00.900 and this one at 12:00:02.100: a gap of 1200 ms,
    // whole seconds 12:00:00 and 12:00:02, so only 12:00:01 is checked. addSecs(s - to) steps back
    // from now to second s, and clockText drops the milliseconds.
    for (qint64 s = from + 1; s < to; ++s)
        if (clockText(now.addSecs(s - to)) == target) return true;
    return false;
}

void Form123::Timer1_Timer() {
    const QDateTime now = program().clock().now();
    const QString target = targetText();
    const bool due = clockText(now) == target || targetPassedSinceLastTick(target, now);
    // Updated on every tick, whether or not the target is due, so each stretch of time is checked
    // only once.
    lastTriggerTick_ = now;
    if (!due) return;
    // No row: nothing starts and the trigger stays spent in its armed look.
    dispatchAction(Combo7->text(), Timer1);
}

void Form123::xpButton10_Click() {
    Timer1->setEnabled(false);
    tmrCountDown->setEnabled(false);
    program().reload(*this);
}

void Form123::xpButton11_Click() { showMinimized(); }

void Form123::Check1_Click() {
    if (Check1->checkState() != Qt::Checked) return;
    program().msgBox(kNotice, MsgButtons::OK, MsgIcon::Information, program().title(), 1, this);
    Check1->setChecked(false);
}

void Form123::raiseNoticeIfMarked(const QString& actionText) {
    if (timerActionNeedsNotice(actionText)) Check1->setChecked(true);
}

bool Form123::dispatchAction(const QString& actionText, Timer* timer) {
    // With no row, only the timer stops. With a row, the program starts, the timer stops, the form
    // unloads (saving settings through Form_QueryUnload) and the program ends.
    const ActionRow* row = findTimerAction(actionText);
    if (!row) {
        timer->setEnabled(false);
        return false;
    }
    program().start(row->program);
    timer->setEnabled(false);
    unload();
    program().end();
}

// ---------------------------------------------------------------- menus, closing

void Form123::startMenuProgram(const QString& fileName) { program().start(fileName); }

void Form123::closingQuestion() {
    // Yes minimises, No unloads and ends, and Cancel leaves everything as it was.
    const MsgResult r = program().msgBox(kClosingQuestion, MsgButtons::YesNoCancel, MsgIcon::Question,
                                         QStringLiteral("Warnung !"), 2, this);
    if (r == MsgResult::Yes) {
        showMinimized();
    } else if (r == MsgResult::No) {
        unload();
        program().end();
    }
}

void Form123::xpButton16_Click() { closingQuestion(); }

void Form123::xpButton5_Click() { closingQuestion(); }

void Form123::xpButton4_Click() {
    // Both timers are stopped before leaving, so no action can fire during the unload.
    tmrCountDown->setEnabled(false);
    Timer1->setEnabled(false);
    unloadStartAndEnd(inProgramFolder(SuiteProgram::Quorvel));
}

// The help form is shown modally.
void Form123::xpButton15_Click() { program().form<timerhelp>().showModal(); }

// ---------------------------------------------------------------- day timer

QStringList Form123::quarterHours() {
    QStringList list;
    // 96 entries, from "00:00" to "23:45" in steps of 15 minutes.
    for (int h = 0; h < 24; ++h)
        for (int m = 0; m < 60; m += 15) list << twoDigits(h) + u':' + twoDigits(m);
    return list;
}

QString Form123::dayTimerProgram(const QString& quarterHour, bool hibernate) {
    QString digits = quarterHour;
    digits.remove(u':');
    // For example "07:15" gives "\0715.exe", or "\0715r.exe" for hibernate.
    return u'\\' + digits + (hibernate ? QStringLiteral("r.exe") : QStringLiteral(".exe"));
}

void Form123::Combo9_Click() { Combo11->setVisible(true); }

void Form123::Combo11_Click() { xpButton12->setVisible(true); }

// The shutdown text is announced first and replaced only for Ruhezustand. A program starts only
// when Combo9 holds one of the listed quarter hours, so a typed "07:10" starts nothing.
void Form123::xpButton12_Click() {
    xpButton12->setText(QStringLiteral(" Timer aktiv !"));
    Combo9->setEnabled(false);
    Combo8->setEnabled(false);
    Combo11->setEnabled(false);
    xpButton9->setVisible(true);
    xpButton3->setVisible(false);
    xpButton9->setEnabled(false);
    xpButton12->setEnabled(false);
    xpButton14->setVisible(true);
    Frame1->setTitle(QStringLiteral("Timer aktiv.........."));
    const QString base = QStringLiteral("Täglich um ") + Combo9->text() + QStringLiteral(" Uhr ");
    auto announce = [this](const QString& text) {
        Label8->setText(text);
        Label7->setText(text);
        setCaption(text);
    };
    announce(base + QStringLiteral(" Herunterfahren"));
    xpButton1->setVisible(false);
    xpButton2->setVisible(false);

    const bool listed = quarterHours().contains(Combo9->text());
    if (Combo11->text() == QStringLiteral("Ruhezustand") && listed) {
        program().start(dayTimerProgram(Combo9->text(), true));
        announce(base + QStringLiteral(" Ruhezustand"));
    } else if (listed) {
        program().start(dayTimerProgram(Combo9->text(), false));
        tmrCountDown->setEnabled(false);
    }
}

void Form123::xpButton14_Click() { startOverWithTimePage(&Form123::Frame1, QStringLiteral("Tagestimer einstellen")); }

void Form123::xpButton13_Click() {
    unload();
    program().end();
}

void Form123::Command13_Click() { xpButton15_Click(); }

void Form123::xpButton3_Click() {
    // Resets through reload, then shows the day timer frame and the window of the new instance.
    Form123* f = &program().reload(*this);
    f->Frame1->setVisible(true);
    f->setCaption(QStringLiteral("Tagestimer einstellen"));
    f->show();
}

// Both timers are stopped before the reload, so nothing fires while the fresh instance shows the
// day timer.
void Form123::stopAndShowDayTimer() {
    Timer1->setEnabled(false);
    tmrCountDown->setEnabled(false);
    Form123* f = &program().reload(*this);
    f->Frame1->setVisible(true);
}

// Registers the form under the name "Form123", which the constructor also passes to Form.
void registerTimerWindow(Program& program) { program.registerForm<Form123>(QStringLiteral("Form123")); }

}  // namespace tiko
