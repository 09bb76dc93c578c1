/*
 * Form12 is the always-on-top countdown window, shaped by the build row of the running program
 * file. design lays out the controls in twips and creates the timers, and wireEvents then connects
 * them to the handlers, so design must run first. Form_Load reads the stored check-box settings
 * and the duration file, then starts the count. tmrWait compares the clock with target_ each
 * second and starts the build's action at zero. The other timers keep the window on top, make it
 * flash, blink the status label, wake the monitor and break a running screen saver. Form_Unload
 * writes the check boxes back under the build's settings section.
 */
#include "form12.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

#include "countdowntext.h"
#include "base/errors.h"
#include "keystrokes.h"
#include "monitor.h"
#include "moduletopmost.h"
#include "screensaverstate.h"
#include "sound.h"
#include "usersettings.h"
#include "windowplacement.h"

namespace tiko::ontop {

namespace {

using countdown::DurationFile;

const QString kCounting = QStringLiteral("Countdown läuft...");
const QString kStopped = QStringLiteral("Countdown gestoppt...");
// Line end used both in message-box texts and at the end of the saved duration line.
const QString kCrLf = QStringLiteral("\r\n");

// Power values handed to monitorPower; kMonitorLow is never passed on, because monitorPower turns
// it into kMonitorOn.
constexpr int kMonitorOn = -1;
constexpr int kMonitorLow = 0;
constexpr int kMonitorOff = 2;

// Throws when the program file name matches no build row, so a Form12 is never built without one.
const Build& buildOf(const Program& program) {
    if (const Build* b = buildNamed(program.fileName())) return *b;
    throw std::invalid_argument("no always-on-top countdown build for this program file");
}

// A control inside a frame whose caption has a font and colour of its own
// keeps the window's: every part of both set, so nothing comes from the frame.
void plainLook(QWidget* w) {
    QFont f = QApplication::font();
    f.setBold(false);
    // Each font property is set explicitly, even to its own value, so that none of them is left to
    // be inherited from the bold 13.5-point frame.
    f.setPointSizeF(f.pointSizeF());
    f.setFamilies(f.families().isEmpty() ? QStringList{f.family()} : f.families());
    w->setFont(f);
    QPalette p = QApplication::palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(role, QApplication::palette().color(role));
    w->setPalette(p);
}

const QColor kDarkBlue(0, 0, 128);

// How often the screen saver is looked at: ten seconds, unless the
// environment sets it shorter (end-to-end tests, which would otherwise wait
// out several real ticks).
int screenSaverTickMs() {
    // The variable gives 0 when it is unset or not a number, which falls back to 10000. For
    // example, 500 is used as it is, while 20000 gives 10000.
    const int ms = qEnvironmentVariableIntValue("TIKO_SCREEN_SAVER_TICK_MS");
    return ms > 0 && ms < 10000 ? ms : 10000;
}

}  // namespace

// Each entry becomes its own line in Text2; the empty entry gives a blank line after "HINWEIS:".
QStringList helpLines() {
    return {
        QStringLiteral("Pinnatik = Automatischer "),
        QStringLiteral("Countdown der "),
        QStringLiteral("alle Anwendungen überlagert:"),
        QStringLiteral("Klicken sie zunächst auf  "),
        QStringLiteral("\"Countdown "),
        QStringLiteral("Stoppen\" um die laufende "),
        QStringLiteral("Aktion anzuhalten."),
        QStringLiteral("Es gibt eine Voreinstellung, die "),
        QStringLiteral("sie jedoch "),
        QStringLiteral("beliebig  Ändern können."),
        QStringLiteral("Klicken sie auf \"Countdown "),
        QStringLiteral("Einstellungen "),
        QStringLiteral("ändern \" und passen dies ihren "),
        QStringLiteral("Wünschen "),
        QStringLiteral("an."),
        QStringLiteral("Mit einem Klick auf den Button: "),
        QStringLiteral("Übernehmen, "),
        QStringLiteral("Speichern und Starten "),
        QStringLiteral("speichern sie die "),
        QStringLiteral("neuen Einstellungen."),
        QStringLiteral("Die Oberfläche ist weitgehend "),
        QStringLiteral("selbsterklärend."),
        QStringLiteral("EMPFEHLUNG: "),
        QStringLiteral("Aktivieren sie die Optionen:"),
        QStringLiteral("Warnton an bzw."),
        QStringLiteral("Fenster blinkt"),
        QStringLiteral("HINWEIS:"),
        QString(),
        QStringLiteral("Wenn sich der "),
        QStringLiteral("Bildschirmschoner aktiviert, "),
        QStringLiteral("erscheint erneut dieses Fenster"),
        QStringLiteral("und zeigt ihnen somit die "),
        QStringLiteral("laufende Aktion an."),
        QStringLiteral("Ebenso wenn der Monitor in "),
        QStringLiteral("den "),
        QStringLiteral("Energiesparmodus wechselt "),
        QStringLiteral("wird dies erneut "),
        QStringLiteral("von dem Pinnatikdown "),
        QStringLiteral("überlagert. Der "),
        QStringLiteral("Monitor wird nach kurzer Zeit "),
        QStringLiteral("wieder aufgeweckt."),
        QStringLiteral("HINWEIS:  (Kann sein das "),
        QStringLiteral("diese "),
        QStringLiteral("Aufweckfunktion nicht mit allen "),
        QStringLiteral("Monitoren "),
        QStringLiteral("funktioniert !) Deshalb sollten "),
        QStringLiteral("sie den "),
        QStringLiteral("\"Warton\" aktivieren."),
        QStringLiteral("Somit sind sie jederzeit, auch "),
        QStringLiteral("Akustisch (wenn "),
        QStringLiteral("Aktiviert) über die "),
        QStringLiteral("bevorstehende  Aktion "),
        QStringLiteral("informiert."),
        QStringLiteral("Für Windows 8 / 7 und Vista !"),
    };
}

// Only "Sound" and "Close" are acted on, compared ignoring case; any other command does nothing.
// The player is fetched from the program's services on each call.
void MMControl::Command(const QString& command) {
    SoundPlayer& player = program_.services().get<SoundPlayer>();
    if (command.compare(QStringLiteral("Sound"), Qt::CaseInsensitive) == 0) {
        player.play(FileName);
    } else if (command.compare(QStringLiteral("Close"), Qt::CaseInsensitive) == 0) {
        player.stop();
    }
}

// buildOf runs before Form is constructed, so a program file without a build throws before any
// window exists.
Form12::Form12(Program& program) : Form12(program, buildOf(program)) {}

// wireEvents connects to controls that design creates, so design must come first.
Form12::Form12(Program& program, const Build& build) : Form(program, QStringLiteral("Form12")), build_(build) {
    design();
    wireEvents();
}

void Form12::design() {
    // Client size in twips, the unit that every add call below also uses for position and size.
    setClientSizeTwips(11205, 7575);
    setBorder(Border::FixedSingle, false, false);
    setControlBox(false);
    setCenterOnScreen(true);
    setShowInTaskbar(true);
    setCaption(build_.caption());

    Label6 = add<Label>(QStringLiteral("Label6"), nullptr, 0, 120, 11055, 615);
    Label6->setText(QString(81, u' ') + QStringLiteral("Pinnatikdown") + QString(76, u' ') +
                    QStringLiteral("Dieses Fenster ist immer zu sehen auch bei aktiviertem Bildschirmschoner. Mit "
                                   "Monitor Aufweckfunktion !"));
    Label6->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label6->setWordWrap(true);
    setFontHint(Label6, QStringLiteral("MS Sans Serif"), 9.75, true);
    {
        // The blanks lay this caption out in two lines, "Pinnatikdown" alone
        // on the first. The stand-in font is a little narrower than the
        // designer's, which would pull the second line's first word up.
        QFont f = Label6->font();
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
        Label6->setFont(f);
    }
    setTextColor(Label6, kDarkBlue);

    xpButton8 = add<XpButton>(QStringLiteral("xpButton8"), nullptr, 240, 840, 3255, 735);
    xpButton8->setText(QStringLiteral("Countdown Einstellung ändern"));

    Frame4 = add<QGroupBox>(QStringLiteral("Frame4"), nullptr, 3840, 840, 3135, 1095);
    Frame4->setTitle(QStringLiteral("Einstellungen"));
    chkSound = add<QCheckBox>(QStringLiteral("chkSound"), Frame4, 120, 360, 2895, 300);
    chkSound->setText(QStringLiteral("Warnton an     (Empfohlen !)"));
    Check1 = add<QCheckBox>(QStringLiteral("Check1"), Frame4, 120, 720, 2895, 300);
    Check1->setText(QStringLiteral("Fenster blinkt  (Empfohlen !)"));
    for (QCheckBox* c : {chkSound, Check1}) {
        setFontHint(c, QStringLiteral("MS Sans Serif"), 8.25, true);
        setTextColor(c, kDarkBlue);
        // Both boxes start ticked; Form_Load replaces this with the stored settings.
        c->setChecked(true);
    }

    Text2 = add<QPlainTextEdit>(QStringLiteral("Text2"), nullptr, 7320, 840, 3615, 5775);
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setFontHint(Text2, QStringLiteral("MS Sans Serif"), 9.75, true);
    {
        QPalette p = Text2->palette();
        // The help box takes the inactive window colour as its background instead of the usual
        // input base colour.
        p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Inactive, QPalette::Window));
        Text2->setPalette(p);
    }
    // The trailing newline ends the last help line.
    Text2->setPlainText(helpLines().join(u'\n') + u'\n');

    Frame3 = add<QGroupBox>(QStringLiteral("Frame3"), nullptr, 240, 1680, 3255, 1095);
    Frame3->setTitle(QStringLiteral("Countdown einstellen"));
    // Stays hidden until xpButton8_Click or offerNewDuration shows it.
    Frame3->setVisible(false);
    Label1 = add<Label>(QStringLiteral("Label1"), Frame3, 120, 360, 3015, 255);
    Label1->setText(QStringLiteral("Std.:           Min.:           Sek.:"));
    Combo1 = add<QComboBox>(QStringLiteral("Combo1"), Frame3, 120, 600, 735, 330);
    Combo2 = add<QComboBox>(QStringLiteral("Combo2"), Frame3, 1200, 600, 735, 330);
    Combo3 = add<QComboBox>(QStringLiteral("Combo3"), Frame3, 2280, 600, 735, 330);
    for (QComboBox* c : {Combo1, Combo2, Combo3}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        keepTextWhole(c->lineEdit());  // typed counts of many digits too
    }
    // Placeholder time of 00:03:59. fillCombos keeps whatever edit text is present, and
    // waitForDuration copies it into Text1 when no file can be read.
    Combo1->setEditText(QStringLiteral("00"));
    Combo2->setEditText(QStringLiteral("03"));
    Combo3->setEditText(QStringLiteral("59"));

    xpButton3 = add<XpButton>(QStringLiteral("xpButton3"), nullptr, 240, 3000, 3255, 735);
    xpButton3->setText(QStringLiteral("Einstellung Übernehmen, Speichern und Starten"));
    // Shown by offerNewDuration, or when an item is picked from Combo1, Combo2 or Combo3.
    xpButton3->setVisible(false);

    Label2 = add<Label>(QStringLiteral("Label2"), nullptr, 3600, 3240, 3495, 420);
    // Timer2 blinks this label by toggling its visibility; stopped() changes its text.
    Label2->setText(kCounting);
    Label2->setAlignment(Qt::AlignCenter);
    setFontHint(Label2, QStringLiteral("MS Sans Serif"), 13.5, true);
    setTextColor(Label2, Qt::red);

    Frame2 = add<QGroupBox>(QStringLiteral("Frame2"), nullptr, 240, 3840, 3255, 1215);
    Frame2->setTitle(QStringLiteral("Gespeicherter Countdown"));
    Label4 = add<Label>(QStringLiteral("Label4"), Frame2, 600, 240, 2535, 255);
    Label4->setText(QStringLiteral("  Std.:      Min.:     Sek.:"));
    Text1 = add<QLineEdit>(QStringLiteral("Text1"), Frame2, 480, 480, 2175, 585);
    Text1->setFrame(false);
    setFontHint(Text1, QStringLiteral("Arial Unicode MS"), 24, true);
    {
        QPalette p = Text1->palette();
        p.setColor(QPalette::Text, Qt::blue);
        p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
        Text1->setPalette(p);
    }
    // Durations of many hour digits are shown whole.
    keepTextWhole(Text1);

    xpButton7 = add<XpButton>(QStringLiteral("xpButton7"), nullptr, 3840, 4080, 3015, 735);
    xpButton7->setText(QStringLiteral("Desktop-Verknüpfung anlegen"));

    // Frame1 is a control array: index 0 is the visible countdown frame, and index 1 is the hidden
    // frame of save options added further down.
    Frame1 << add<QGroupBox>(QStringLiteral("Frame1"), nullptr, 240, 5280, 6615, 2175, 0);
    QGroupBox* countdown = Frame1[0];
    // The frame caption is the build's action word, for example "Ruhezustand in".
    countdown->setTitle(build_.actionWord + QStringLiteral(" in"));
    setFontHint(countdown, QStringLiteral("MS Sans Serif"), 13.5, true);
    setTextColor(countdown, Qt::red);
    xpButton5 = add<XpButton>(QStringLiteral("xpButton5"), countdown, 120, 600, 1935, 615);
    xpButton5->setText(QStringLiteral("Aktion sofort ausführen"));
    Label5 = add<Label>(QStringLiteral("Label5"), countdown, 2280, 360, 2055, 255);
    Label5->setText(QStringLiteral("Std.:       Min.:     Sek.:"));
    lblRemaining = add<FittingLabel>(QStringLiteral("lblRemaining"), countdown, 2280, 600, 2055, 615);
    lblRemaining->setText(QStringLiteral("00:00:00"));
    lblRemaining->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    xpButton1 = add<XpButton>(QStringLiteral("xpButton1"), countdown, 4560, 600, 1935, 615);
    xpButton1->setText(QStringLiteral("Countdown Neustarten"));
    Picture2 = add<Label>(QStringLiteral("Picture2"), countdown, 120, 1440, 615, 615);
    xpButton2 = add<XpButton>(QStringLiteral("xpButton2"), countdown, 1200, 1440, 4215, 615);
    xpButton2->setText(QStringLiteral("Countdown Stoppen"));
    for (QWidget* w : std::initializer_list<QWidget*>{xpButton5, Label5, lblRemaining, xpButton1, Picture2, xpButton2})
        plainLook(w);
    setFontHint(lblRemaining, QStringLiteral("Arial Unicode MS"), 24, true);
    setTextColor(lblRemaining, Qt::yellow);
    setBackColor(lblRemaining, Qt::red);

    xpButton4 = add<XpButton>(QStringLiteral("xpButton4"), nullptr, 7440, 6840, 3135, 615);
    xpButton4->setText(QStringLiteral("Beenden"));

    // Below the visible area or invisible; no code moves or shows them.
    Command1 = add<QPushButton>(QStringLiteral("Command1"), nullptr, 240, 7800, 2055, 495);
    Command1->setText(QStringLiteral("Command1 speichern"));
    Command2 = add<QPushButton>(QStringLiteral("Command2"), nullptr, 2400, 7800, 2055, 495);
    Command2->setText(QStringLiteral("Command2 einlesen"));
    Command3 = add<QPushButton>(QStringLiteral("Command3"), nullptr, 4560, 7800, 2055, 495);
    Command3->setText(QStringLiteral("Monitor ein"));
    Command4 = add<QPushButton>(QStringLiteral("Command4"), nullptr, 6720, 7800, 2055, 495);
    Command4->setText(QStringLiteral("Monitor aus"));
    xpButton6 = add<XpButton>(QStringLiteral("xpButton6"), nullptr, 8880, 7800, 2055, 495);
    xpButton6->setText(QStringLiteral("Fenster Minimieren"));

    Frame1 << add<QGroupBox>(QStringLiteral("Frame1"), nullptr, 240, 8400, 4695, 1335, 1);
    Frame1[1]->setVisible(false);
    // Option1 is a control array too. Index 0 starts checked and makes Form_Unload save the check
    // boxes, index 2 makes it close MMC1 instead, and indexes 1 to 3 sit in the hidden Frame1[1].
    Option1 << add<QRadioButton>(QStringLiteral("Option1"), nullptr, 5160, 8400, 1815, 300, 0);
    Option1[0]->setText(QStringLiteral("Option1"));
    Option1[0]->setChecked(true);
    const char* const frameOptions[] = {"Einträge beim Beenden sichern", "Einträge beim Beenden löschen",
                                        "Einträge beim Beenden nicht sichern "};
    for (int i = 1; i <= 3; ++i) {
        Option1 << add<QRadioButton>(QStringLiteral("Option1"), Frame1[1], 120, 120 + (i - 1) * 360, 4455, 300, i);
        Option1[i]->setText(QString::fromUtf8(frameOptions[i - 1]));
    }
    Option2 << add<QRadioButton>(QStringLiteral("Option2"), nullptr, 5160, 8760, 1815, 300, 0);
    Option2[0]->setText(QStringLiteral("Option2"));

    frmWindowPos = add<QGroupBox>(QStringLiteral("frmWindowPos"), nullptr, 7200, 8400, 3735, 975);
    frmWindowPos->setTitle(QStringLiteral("Fenster &Position"));
    frmWindowPos->setVisible(false);
    optTopmost = add<QRadioButton>(QStringLiteral("optTopmost"), frmWindowPos, 120, 240, 3495, 300);
    optTopmost->setText(QStringLiteral("&Fenster rimmer sichtbar (ontop)"));
    optNonTopmost = add<QRadioButton>(QStringLiteral("optNonTopmost"), frmWindowPos, 120, 600, 3495, 300);
    optNonTopmost->setText(QStringLiteral("&Normale Einstellung"));
    optNonTopmost->setChecked(true);

    // Two sound controls, parented to the form so that they are deleted with it; only MMC1 is
    // played or closed by this window.
    MMC1 = new MMControl(program());
    MMC1->setParent(this);
    registerControl(MMC1, QStringLiteral("MMC1"));
    MMControl1 = new MMControl(program());
    MMControl1->setParent(this);
    registerControl(MMControl1, QStringLiteral("MMControl1"));

    // Timer1 runs every 5 s from the start, keeping the window on top and alternating
    // monitorToggle_.
    Timer1 = addTimer(QStringLiteral("Timer1"), 5000, true, [this] { Timer1_Timer(); });
    // Form_Load sets this to 1 s for the blinking of Label2.
    Timer2 = addTimer(QStringLiteral("Timer2"), 0, true, [this] { Timer2_Timer(); });
    // Starts disabled; Form_Load turns it on at 2 s for flashing.
    Timer3 = addTimer(QStringLiteral("Timer3"), 0, false, [this] { Timer3_Timer(); });
    // Checks the screen saver every tick, which is 10 s unless the environment sets it shorter.
    Timer4 = addTimer(QStringLiteral("Timer4"), screenSaverTickMs(), true, [this] { Timer4_Timer(); });
    Timer5 = addTimer(QStringLiteral("Timer5"), 10000, true, [this] { Timer5_Timer(); });
    // The one-second countdown tick; only StartCountdown enables it.
    tmrWait = addTimer(QStringLiteral("tmrWait"), 1000, false, [this] { tmrWait_Timer(); });
}

void Form12::wireEvents() {
    onClick(xpButton8, [this] { xpButton8_Click(); });
    onClick(xpButton3, [this] { xpButton3_Click(); });
    onClick(xpButton1, [this] { xpButton1_Click(); });
    onClick(xpButton2, [this] { xpButton2_Click(); });
    onClick(xpButton5, [this] { xpButton5_Click(); });
    onClick(xpButton7, [this] { xpButton7_Click(); });
    onClick(xpButton4, [this] { xpButton4_Click(); });
    onClick(xpButton6, [this] { xpButton6_Click(); });
    onClick(chkSound, [this] { chkSound_Click(); });
    onClick(Command1, [this] { Command1_Click(); });
    onClick(Command2, [this] { Command2_Click(); });
    onClick(Command3, [this] { Command3_Click(); });
    onClick(Command4, [this] { Command4_Click(); });
    onClick(optTopmost, [this] { optTopmost_Click(); });
    onClick(optNonTopmost, [this] { optNonTopmost_Click(); });
    // An item chosen from the list, and text typed into the box.
    const auto wire = [this](QComboBox* c, void (Form12::*click)(), void (Form12::*change)()) {
        // Each handler runs through onEvent. activated fires only when the user picks an item and
        // textEdited only when the user types, so the setEditText calls in design and fillCombos
        // trigger neither.
        connect(c, &QComboBox::activated, this, [this, click] { onEvent([this, click] { (this->*click)(); }); });
        connect(c->lineEdit(), &QLineEdit::textEdited, this,
                [this, change] { onEvent([this, change] { (this->*change)(); }); });
    };
    wire(Combo1, &Form12::Combo1_Click, &Form12::Combo1_Change);
    wire(Combo2, &Form12::Combo2_Click, &Form12::Combo2_Change);
    wire(Combo3, &Form12::Combo3_Click, &Form12::Combo3_Change);
}

QString Form12::durationPath() const { return program().pathOf(build_.fileName); }

// For example, "00", "03" and "59" give "00:03:59", the form written to Text1 and the duration
// file; the texts are joined as typed, without padding.
QString Form12::comboTime() const {
    return Combo1->currentText() + u':' + Combo2->currentText() + u':' + Combo3->currentText();
}

void Form12::fillCombos() {
    // Adding items to an empty combo selects the first one and overwrites the edit text, so the
    // text is saved beforehand and put back afterwards.
    const auto fill = [](QComboBox* c, const QStringList& items) {
        const QString text = c->currentText();
        c->addItems(items);
        c->setEditText(text);
    };
    fill(Combo1, countdown::twoDigitItems(0, 23));
    fill(Combo2, countdown::twoDigitItems(0, 59));
    // The seconds list offers only 30 to 59; smaller values can still be typed in.
    fill(Combo3, countdown::twoDigitItems(30, 59));
}

// Reads a stored 0/1 setting, with "0" when it is absent. "1" gives true and "0" gives false; a
// value that is no number raises error 13, and any other number raises error 380, each naming the
// key and the section.
bool Form12::storedTick(const QString& key) {
    const QString value =
        program().services().get<UserSettings>().get(kSettingsApplication, build_.settingsSection, key,
                                                     QStringLiteral("0"));
    const auto n = countdown::wholeNumber(value);
    const QString where = QStringLiteral("Die gespeicherte Einstellung \"%1\" (Abschnitt \"%2\") ").arg(key, build_.settingsSection);
    if (!n) tiko::raise(13, errorText(13) + QStringLiteral("\n\n") + where + QStringLiteral("ist keine Zahl."));
    if (*n != 0 && *n != 1)
        tiko::raise(380, errorText(380) + QStringLiteral("\n\n") + where + QStringLiteral("ist weder 0 noch 1."));
    return *n == 1;
}

void Form12::Form_Load() {
    // Timer1 starts in phase 1, so its first tick sends the low value, which monitorPower keeps as
    // on.
    monitorToggle_ = 1;
    Timer3->setInterval(2000);
    Timer3->setEnabled(true);
    Timer2->setInterval(1000);
    Command1->setText(QStringLiteral("Manueller Schalter"));
    // The caption starts as "Countdown läuft..." until stopped() replaces it.
    setCaption(Label2->text());
    SetTopmost(program(), this);

    chkSound->setChecked(storedTick(QStringLiteral("chkSound.Value")));
    Check1->setChecked(storedTick(QStringLiteral("Check1.Value")));
    soundFlag_ = chkSound->isChecked();
    // Flashes at once when the stored setting is ticked; Timer3 repeats it every two seconds.
    if (Check1->isChecked()) program().services().get<WindowPlacement>().flash(this, true);
    SetTopmost(program(), this);
    fillCombos();

    const DurationFile d = countdown::readDurationFile(durationPath());
    // A missing or oversized file leaves nothing to count from: the user is told and asked to set
    // a time instead.
    if (d.status != DurationFile::Status::Ok) {
        waitForDuration(d.status == DurationFile::Status::TooLarge);
        return;
    }
    Text1->setText(d.text);
    Text1->setCursorPosition(0);
    // A duration with a negative part leaves the window stopped, with the settings frame and the
    // apply button shown.
    if (!StartCountdown()) offerNewDuration();
}

void Form12::waitForDuration(bool tooLarge) {
    // Counting from nothing would start the action at the first tick.
    const QString problem = tooLarge ? QStringLiteral("ist zu groß (32768 Bytes oder mehr) und wird nicht gelesen.")
                                     : QStringLiteral("wurde nicht gefunden.");
    program().msgBox(QStringLiteral("Die Datei \"%1\" mit dem gespeicherten Countdown %2").arg(durationPath(), problem) +
                         kCrLf + kCrLf +
                         QStringLiteral("Der Countdown wurde nicht gestartet. Stellen Sie die gewünschte Zeit ein "
                                        "und klicken Sie auf \"Einstellung Übernehmen, Speichern und Starten\"."),
                     MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Einlesen Textbox"), 1, this);
    // Text1 shows the combos' time, for example 00:03:59, although nothing is saved or counting
    // yet.
    Text1->setText(comboTime());
    offerNewDuration();
}

void Form12::offerNewDuration() {
    // Stops the tick, shows the settings frame (which also stops Timer1), then shows the apply
    // button.
    stopped();
    xpButton8_Click();
    xpButton3->setVisible(true);
}

bool Form12::StartCountdown() {
    // Zero-initialised, in case durationOf throws before assigning.
    std::array<qint64, 3> hms{};
    try {
        hms = countdown::durationOf(Text1->text());
    } catch (const RuntimeError&) {
        // The program ends with the error box; nothing may count on meanwhile.
        tmrWait->setEnabled(false);
        throw;
    }
    if (countdown::hasNegativePart(hms)) {
        // A countdown already running goes on unchanged.
        countdown::refuseNegativeDuration(program(), this);
        return false;
    }
    // tmrWait compares the clock with this fixed target rather than counting ticks, so late or
    // missed ticks do not stretch the countdown.
    target_ = countdown::targetAfter(program().clock().now(), hms);
    // Enabling again while already running only keeps the tick going against the new target.
    tmrWait->setEnabled(true);
    return true;
}

void Form12::startAction() {
    try {
        // Starts the build's action program, for example the one named "ruhezustand"; a failure
        // stops the tick before the error is passed on.
        program().start(build_.action);
    } catch (const RuntimeError&) {
        // No second try while the error box is open.
        tmrWait->setEnabled(false);
        throw;
    }
}

void Form12::tmrWait_Timer() {
    // With now cut to whole seconds, for example 12:03:58 against a target of 12:03:59, secsTo
    // gives 1 and the zero test trips on the next tick.
    const QDateTime now = countdown::wholeSeconds(program().clock().now());
    if (now >= target_) {
        // Disabled before the action starts, so no later tick can start it a second time.
        tmrWait->setEnabled(false);
        startAction();
        lblRemaining->setText(QStringLiteral("00:00:00"));
        // A build that closes unloads and returns before warningSound; one that stays open keeps
        // showing 00:00:00 with the tick off.
        if (!build_.staysOpen) {
            unload();
            return;
        }
    } else {
        lblRemaining->setText(countdown::remainingText(now.secsTo(target_)));
    }
    // Rings on every counting tick, and once more at zero for builds that stay open.
    warningSound();
}

void Form12::warningSound() {
    // soundFlag_ follows chkSound through chkSound_Click and is set from the stored value in
    // Form_Load.
    if (!soundFlag_) return;
    MMC1->FileName = program().pathOf(QStringLiteral("ding.wav"));
    MMC1->Wait = false;
    MMC1->Command(QStringLiteral("Sound"));
}

// Only the tick and the texts change; target_ stays, but any restart computes a new one from
// Text1.
void Form12::stopped() {
    tmrWait->setEnabled(false);
    Label2->setText(kStopped);
    setCaption(kStopped);
}

// Writes Text1 plus CR LF; a failure reaches the callers as a RuntimeError.
void Form12::saveDuration() { countdown::writeTextFile(durationPath(), Text1->text() + kCrLf); }

void Form12::showSaveError(const RuntimeError& e) {
    // Shows the error's own description, or errorText for its number when the description is
    // empty.
    program().msgBox(QStringLiteral("Fehler: ") + QString::number(e.number) + kCrLf +
                         (e.description.isEmpty() ? errorText(e.number) : e.description),
                     MsgButtons::OK, MsgIcon::None, QStringLiteral("Speichern Textbox"), 1, this);
}

void Form12::xpButton8_Click() {
    Frame3->setVisible(true);
    // Stopping Timer1 ends the five-second cycle of raising the window and toggling the monitor
    // while the user edits.
    Timer1->setEnabled(false);
}

// Picking a time shows the apply button in place of the change-settings button.
void Form12::Combo1_Click() {
    Timer1->setEnabled(false);
    xpButton3->setVisible(true);
    xpButton8->setVisible(false);
}

void Form12::Combo2_Click() {
    xpButton3->setVisible(true);
    xpButton8->setVisible(false);
}

// A pick in Combo3 behaves like a pick in Combo1.
void Form12::Combo3_Click() { Combo1_Click(); }

// Typing in any combo stops Timer1; only Combo1 also hides the change-settings button.
void Form12::Combo1_Change() {
    Timer1->setEnabled(false);
    xpButton8->setVisible(false);
}

void Form12::Combo2_Change() { Timer1->setEnabled(false); }
void Form12::Combo3_Change() { Timer1->setEnabled(false); }

void Form12::xpButton3_Click() {
    // A wrong entry is neither saved nor started; the saved duration stays.
    const countdown::Entry entry =
        countdown::durationEntry({Combo1->currentText(), Combo2->currentText(), Combo3->currentText()});
    // refuseDurationEntry reports the problem; Text1, the duration file and any running count stay
    // as they were.
    if (entry != countdown::Entry::Ok) return countdown::refuseDurationEntry(program(), this, entry);
    Text1->setText(comboTime());
    try {
        // Saved before the reload, so the duration Form_Load then reads is the one just entered.
        saveDuration();
    } catch (const RuntimeError& e) {
        showSaveError(e);
        return;
    }
    program().reload(*this);
}

void Form12::xpButton1_Click() {
    // On a refused duration nothing is reloaded, and a count already running goes on.
    if (!StartCountdown()) return;
    program().reload(*this);
}

void Form12::xpButton2_Click() { stopped(); }

// Starts the action at once without stopping tmrWait, so a build that stays open keeps counting
// toward its target.
void Form12::xpButton5_Click() {
    startAction();
    if (!build_.staysOpen) unload();
}

void Form12::xpButton7_Click() {
    Form& confirmation = countdown::loadShortcutConfirmation(program(), build_.deskWindow);
    // QPointer becomes null if the confirmation window is destroyed while the message box is open,
    // so it is unloaded only while it still exists.
    QPointer<Form> guard = &confirmation;
    program().msgBox(QStringLiteral(" Die Verknüpfung wurde auf dem Desktop erstellt") + kCrLf +
                         QStringLiteral(" Unter Windows 7 / Windows 8 können Sie die Verknüpfung auch in der "
                                        "Taskleiste (Taskbar) erstellen") +
                         kCrLf + QStringLiteral(" Nach einem Rechtsklick auf die Desktop-Vernüpfung wählen sie:") +
                         kCrLf + QStringLiteral(" An Taskleiste anheften !"),
                     MsgButtons::OK, MsgIcon::None, {}, 1, this);
    if (guard) guard->unload();
}

void Form12::xpButton4_Click() {
    try {
        saveDuration();
    } catch (const RuntimeError& e) {
        // The countdown may end the window while the box is open.
        Program& owner = program();
        showSaveError(e);
        owner.end();  // at once, the settings unsaved
    }
    unload();
}

// Keeps soundFlag_, which warningSound reads, in step with the box.
void Form12::chkSound_Click() { soundFlag_ = chkSound->isChecked(); }

void Form12::Command1_Click() {
    try {
        saveDuration();
    } catch (const RuntimeError& e) {
        showSaveError(e);
    }
}

// Reads the file back into Text1 without restarting. A missing file becomes error 53 for the
// message box, and any other status that is not Ok leaves Text1 unchanged.
void Form12::Command2_Click() {
    try {
        const DurationFile d = countdown::readDurationFile(durationPath());
        if (d.status == DurationFile::Status::Missing) tiko::raise(53);
        if (d.status == DurationFile::Status::Ok) Text1->setText(d.text);
    } catch (const RuntimeError& e) {
        program().msgBox(QStringLiteral("Fehler: ") + QString::number(e.number) + kCrLf +
                             (e.description.isEmpty() ? errorText(e.number) : e.description),
                         MsgButtons::OK, MsgIcon::None, QStringLiteral("Einlesen Textbox"), 1, this);
    }
}

// Both manual switches set the monitor power, unload the window and end the program.
void Form12::Command3_Click() {
    monitorPower(kMonitorOn);
    unload();
    program().end();
}

void Form12::Command4_Click() {
    monitorPower(kMonitorOff);
    unload();
    program().end();
}

void Form12::xpButton6_Click() { showMinimized(); }

void Form12::optTopmost_Click() { program().services().get<WindowPlacement>().setTopmost(this, true); }
void Form12::optNonTopmost_Click() { program().services().get<WindowPlacement>().setTopmost(this, false); }

// Timer3 flashes the window every two seconds, but only while Check1 is ticked.
void Form12::StartFlashing() { Timer3->setEnabled(true); }

void Form12::monitorPower(int value) {
    // The toggle's low-power value would darken the screen for half of every
    // ten seconds, while the point is to keep the countdown readable: the
    // window never sends the monitor to low power, it keeps it on.
    const int sent = value == kMonitorLow ? kMonitorOn : value;
    program().services().get<Monitor>().setPower(sent);
}

// Returns 0 only for the status Off. It also records the status for Timer4 and turns the monitor
// on at every check.
int Form12::IsScreenSaveRunning() {
    saverStatus_ = program().services().get<ScreenSaverState>().status();
    monitorPower(kMonitorOn);
    return saverStatus_ == SaverStatus::Off ? 0 : 1;
}

void Form12::Timer1_Timer() {
    SetTopmost(program(), this);
    // Two phases, both of which end as on after monitorPower's mapping; any other monitorToggle_
    // value sends nothing.
    if (monitorToggle_ == 1) {
        monitorPower(kMonitorLow);
        monitorToggle_ = 2;
    } else if (monitorToggle_ == 2) {
        monitorPower(kMonitorOn);
        monitorToggle_ = 1;
    }
}

// Blinks the status label once a second, whether it reads running or stopped.
void Form12::Timer2_Timer() { Label2->setHidden(!Label2->isHidden()); }

void Form12::Timer3_Timer() {
    if (Check1->isChecked()) program().services().get<WindowPlacement>().flash(this, true);
}

void Form12::Timer4_Timer() {
    // Nothing happens unless a saver is running. Otherwise the escape keystrokes are sent, the
    // monitor goes off, the program pauses 3000 ms, and the monitor comes back on.
    if (IsScreenSaveRunning() == 0) return;
    Keystrokes& keys = program().services().get<Keystrokes>();
    keys.sendEscape(false);
    keys.sendEscape(true);
    monitorPower(kMonitorOff);
    monitorPower(kMonitorOff);
    program().sleep(3000);
    monitorPower(kMonitorOn);
    monitorPower(kMonitorOn);
    // A saver that blanks without a lock and missed the keystrokes is asked
    // itself; the layer leaves a locked screen alone.
    if (saverStatus_ == SaverStatus::Blanked) program().services().get<ScreenSaverState>().endBlanking();
}

void Form12::Timer5_Timer() {
    // Wakes the monitor every ten seconds, independent of the screen-saver check.
    monitorPower(kMonitorOn);
    monitorPower(kMonitorOn);
}

void Form12::Form_Unload(bool&) {
    if (Option1[0]->isChecked()) {
        UserSettings& settings = program().services().get<UserSettings>();
        // Written as "1" or "0", the only values storedTick accepts, so the next Form_Load reads
        // them back without error.
        settings.save(kSettingsApplication, build_.settingsSection, QStringLiteral("chkSound.Value"),
                      chkSound->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        settings.save(kSettingsApplication, build_.settingsSection, QStringLiteral("Check1.Value"),
                      Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    } else if (Option1[2]->isChecked()) {
        // Closing the sound player runs with its errors ignored, so unloading is not interrupted.
        ignoringErrors([this] { MMC1->Command(QStringLiteral("Close")); });
    }
}

}  // namespace tiko::ontop
