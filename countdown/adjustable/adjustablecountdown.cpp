/*
 * Runs a countdown window whose layout, texts and behaviour come from a Build looked up by the
 * program's file name, in one of two kinds: autostarting or manual. design() builds and places
 * every widget and wires each click to a handler. Form_Load reads the transparency flags and the
 * saved duration through CountdownFiles and puts the duration in Text1; the autostarting kind also
 * starts counting there. Starting sets target_ from the program clock and enables tmrWait. Each
 * tick shows the remaining time until the target is reached; then the build's action starts and,
 * unless the build stays open, the window unloads. Saving and cancelling go through
 * program().reload, so a fresh window loads again.
 */
#include "adjustablecountdown.h"

#include <QApplication>
#include <QPointer>

#include "module1.h"

namespace tiko::adjustable {

namespace {

// The caption startWith gives the window while tmrWait runs.
const QString kCounting = QStringLiteral("Countdown läuft..........!");
const QString kReadTitle = QStringLiteral("Text einlesen");

// The build is found only by the program's file name. An unknown name throws std::invalid_argument
// here, before the Form base is constructed, so no half-built window exists.
const Build& buildOf(const Program& program) {
    if (const Build* b = buildNamed(program.fileName())) return *b;
    throw std::invalid_argument("no adjustable countdown build for this program file");
}

using countdown::durationPart;
using countdown::Part;
using countdown::twoDigitItems;
using countdown::wholeSeconds;

}  // namespace

AdjustableCountdown::AdjustableCountdown(Program& program) : AdjustableCountdown(program, buildOf(program)) {}

// design() runs inside the constructor, so every widget a handler touches already exists before
// any click or load can reach it.
AdjustableCountdown::AdjustableCountdown(Program& program, const Build& build)
    : Form(program, build.window), build_(build) {
    design();
}

void AdjustableCountdown::design() {
    // `a` selects the autostarting generation. It changes positions, the combo defaults, the frame
    // captions and which extra start and cancel buttons exist.
    const bool a = build_.autostart();
    setClientSizeTwips(8910, build_.windowHeight);
    setBorder(Border::FixedSingle, true, false);
    setCenterOnScreen(true);
    setCaption(build_.caption());

    Label8 = add<Label>(QStringLiteral("Label8"), nullptr, 240, 120, 6495, 375);
    Label8->setText(build_.label8());
    setFontHint(Label8, QStringLiteral("MS Sans Serif"), 8.25, true);

    xpButton3 = add<QPushButton>(QStringLiteral("xpButton3"), nullptr, 6960, 120, 1815, 495);
    xpButton3->setText(QStringLiteral("Beenden"));

    Label2 = add<Label>(QStringLiteral("Label2"), nullptr, 120, 600, 8655, 375);
    Label2->setText(QStringLiteral(
        "   1. Einstellen        2. Übernehmen        3. Kontrolle             4. Starten"));
    setFontHint(Label2, QStringLiteral("MS Sans Serif"), 12, true);
    setTextColor(Label2, QColor(0, 0, 128));

    if (a)
        Frame1 = add<QGroupBox>(QStringLiteral("Frame1"), nullptr, 480, 960, 1575, 615);
    else
        Frame1 = add<QGroupBox>(QStringLiteral("Frame1"), nullptr, 120, 960, 2295, 615);
    Frame1->setTitle(a ? QStringLiteral("Stunde    Minute  ") : QStringLiteral("Stunde    Minute   Sekunde"));
    Combo1 = add<QComboBox>(QStringLiteral("Combo1"), Frame1, 120, 240, 615, 315);
    Combo2 = add<QComboBox>(QStringLiteral("Combo2"), Frame1, 840, 240, 615, 315);
    // In the autostarting generation the seconds box lies beyond its frame's
    // width: unseen, it only supplies "00".
    Combo3 = add<QComboBox>(QStringLiteral("Combo3"), Frame1, a ? 1680 : 1560, 240, 615, 315);
    // Editable with NoInsert: the user may type any value, and Enter does not add the typed text
    // to the list.
    for (QComboBox* c : {Combo1, Combo2, Combo3}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        keepTextWhole(c->lineEdit());  // typed counts of many digits too
    }
    // Defaults are 00:01:00 for the autostarting kind and 00:00:10 for the manual one. These are
    // also the first items fillCombos later adds to each list.
    Combo1->setEditText(QStringLiteral("00"));
    Combo2->setEditText(a ? QStringLiteral("01") : QStringLiteral("00"));
    Combo3->setEditText(a ? QStringLiteral("00") : QStringLiteral("10"));

    Command1 = add<QPushButton>(QStringLiteral("Command1"), nullptr, 2520, 1080, 1935, 495);
    Command1->setText(QStringLiteral("Zeit übernehmen und Speichern"));

    Frame4 = add<QGroupBox>(QStringLiteral("Frame4"), nullptr, 4560, 960, 2175, 735);
    Frame4->setTitle(QStringLiteral("Gespeicherter Countdown"));
    Text1 = add<QLineEdit>(QStringLiteral("Text1"), Frame4, 480, 240, 1215, 375);
    // Disabled: Text1 only shows the saved duration. Only code sets it, from the combos or from
    // the file.
    Text1->setEnabled(false);
    Text1->setAlignment(Qt::AlignCenter);
    setFontHint(Text1, QStringLiteral("MS Sans Serif"), 12, true);
    keepTextWhole(Text1);  // durations of many hour digits too

    // Only the autostarting generation creates xpButton5, xpButton6 and xpButton7. The conditional
    // hookups at the end of design() test for them for this reason.
    if (a) {
        xpButton5 = add<QPushButton>(QStringLiteral("xpButton5"), nullptr, 6840, 960, 1935, 420);
        xpButton5->setText(QStringLiteral("Countdown Abbrechen"));
        xpButton6 = add<QPushButton>(QStringLiteral("xpButton6"), nullptr, 6840, 1440, 1935, 420);
        xpButton6->setText(QStringLiteral("Countdown Starten"));
    }

    Frame2 = add<QGroupBox>(QStringLiteral("Frame2"), nullptr, 240, 1920, 2295, 1455);
    Frame2->setTitle(build_.frame2Caption);
    setFontHint(Frame2, QStringLiteral("MS Sans Serif"), 8.25, true);
    setTextColor(Frame2, QColor(128, 0, 0));
    Label1 = add<Label>(QStringLiteral("Label1"), Frame2, 120, 360, 2055, 255);
    Label1->setText(QStringLiteral("   Std.:     Min.:    Sek.:"));
    // tmrWait_Timer writes the remaining time here on each tick.
    lblRemaining = add<FittingLabel>(QStringLiteral("lblRemaining"), Frame2, 120, 600, 2055, 615);
    lblRemaining->setText(QStringLiteral("00:00:00"));
    lblRemaining->setAlignment(Qt::AlignCenter);
    setFontHint(lblRemaining, QStringLiteral("Comic Sans MS"), 20);
    setTextColor(lblRemaining, QColor(0, 0, 255));
    setBackColor(lblRemaining, QApplication::palette().color(QPalette::ToolTipBase));

    Text2 = add<QPlainTextEdit>(QStringLiteral("Text2"), nullptr, 2640, 1920, 3735, 1575);
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setFontHint(Text2, QStringLiteral("MS Sans Serif"), 8.25, true);
    // The build's lines are joined with newlines and end with one more newline, so the last line
    // is terminated too.
    Text2->setPlainText(build_.text2Lines().join(u'\n') + u'\n');

    if (a)
        Frame3 = add<QGroupBox>(QStringLiteral("Frame3"), nullptr, 6480, 2040, 2295, 1695);
    else
        Frame3 = add<QGroupBox>(QStringLiteral("Frame3"), nullptr, 6480, 1800, 2295, 1935);
    Frame3->setTitle(QStringLiteral("Verknüpfungen erstellen"));
    Command5 = add<QPushButton>(QStringLiteral("Command5"), Frame3, 120, 240, 2055, a ? 615 : 735);
    Command5->setText(build_.command5Caption);
    Command6 = add<QPushButton>(QStringLiteral("Command6"), Frame3, 120, a ? 960 : 1080, 2055, 615);
    Command6->setText(build_.command6Caption);
    Command6->setToolTip(build_.command6ToolTip);

    Command4 = add<QPushButton>(QStringLiteral("Command4"), nullptr, 240, 3480, 2295, a ? 375 : 615);
    Command4->setText(QStringLiteral("Countdown Abbrechen"));

    Frame6 = add<QGroupBox>(QStringLiteral("Frame6"), nullptr, 2640, 3600, 3735, 735);
    Frame6->setTitle(QStringLiteral("Fenster Tranparent ?"));
    chkTest = add<QCheckBox>(QStringLiteral("chkTest"), Frame6, 120, 240, 2055, 375);
    chkTest->setText(QStringLiteral("Dauherhaft Transparent"));
    chkTest->setChecked(false);
    xpButton4 = add<QPushButton>(QStringLiteral("xpButton4"), Frame6, 2280, 240, 1335, 375);
    xpButton4->setText(QStringLiteral("Speichern"));

    Command3 = add<QPushButton>(QStringLiteral("Command3"), nullptr, 6600, a ? 3840 : 3720, 2175, 495);
    Command3->setText(QStringLiteral("Beenden"));

    if (a) {
        xpButton7 = add<QPushButton>(QStringLiteral("xpButton7"), nullptr, 240, 3960, 2295, 375);
        xpButton7->setText(QStringLiteral("Countdown Starten"));
    }

    Label3 = add<Label>(QStringLiteral("Label3"), nullptr, 240, 4440, 8415, 255);
    Label3->setText(QStringLiteral("Erstkonfiguration bzw. Ändern der Einstellung"));
    setFontHint(Label3, QStringLiteral("MS Sans Serif"), 8.25, true);
    Label5 = add<Label>(QStringLiteral("Label5"), nullptr, 240, 4800, 8415, 255);
    Label5->setText(a ? QStringLiteral("1. Stellen Sie Stunde, Minute Ihres gewünschten Countdowns ein.")
                      : QStringLiteral("1. Stellen Sie Stunde, Minute, Sekunde Ihres gewünschten Countdowns ein."));
    Label6 = add<Label>(QStringLiteral("Label6"), nullptr, 240, 5160, 8415, 495);
    Label6->setText(QStringLiteral(
        "2. Klicken Sie auf \"Zeit übernehmen und Speichern\". In dem Textfenster (Gespeicherter Countdown) wird"
        "             nun der gewählte Countdown angezeigt"));
    Label6->setWordWrap(true);
    Label7 = add<Label>(QStringLiteral("Label7"), nullptr, 240, 5760, 8055, 615);
    Label7->setText(
        a ? QStringLiteral("3. Der angezeigte Countdown ist der zuletzt gespeicherte Countdown und wird direkt beim "
                           "Starten ausgelöst (AUTOSTART) . Dieser Countdown ist gespeichert und muss nicht jedesmal "
                           "neu eingegeben werden !")
          : QStringLiteral("3. Der angezeigte Countdown ist der zuletzt gespeicherte Countdown und kann direkt       "
                           "     durch Klick auf den Button \"Aktuellen Countdown Starten\" ausgelöst werden.        "
                           "             Dieser Countdown ist gespeichert und muss nicht jedesmal neu eingegeben "
                           "werden !"));
    Label7->setWordWrap(true);
    setFontHint(Label7, QStringLiteral("MS Sans Serif"), 8.25, true);

    // cmdGo exists in both generations, so its click hookup below needs no test. In the
    // autostarting kind it stays hidden.
    if (a) {
        // Never seen; sized like the manual generation's start button.
        cmdGo = add<QPushButton>(QStringLiteral("cmdGo"), nullptr, 8400, 5640, 1815, 735);
        cmdGo->setText(QStringLiteral("Autostart Countdown"));
        cmdGo->setVisible(false);
    } else {
        cmdGo = add<QPushButton>(QStringLiteral("cmdGo"), nullptr, 6960, 960, 1815, 735);
        cmdGo->setText(QStringLiteral("Aktuellen Countdown Starten"));
    }

    // Window options below the visible area; two builds have the buttons
    // directly on the window.
    if (build_.hasFrame5) {
        Frame5 = add<QGroupBox>(QStringLiteral("Frame5"), nullptr, 240, 7440, 3975, 855);
        Frame5->setTitle(QStringLiteral("Fenster Optionen"));
        xpButton1 = add<QPushButton>(QStringLiteral("xpButton1"), Frame5, 120, 240, 1815, 495);
        xpButton2 = add<QPushButton>(QStringLiteral("xpButton2"), Frame5, 2040, 240, 1815, 495);
    } else {
        xpButton1 = add<QPushButton>(QStringLiteral("xpButton1"), nullptr, 360, 7680, 1815, 495);
        xpButton2 = add<QPushButton>(QStringLiteral("xpButton2"), nullptr, 2280, 7680, 1815, 495);
    }
    xpButton1->setText(QStringLiteral("Fenster Transparent"));
    xpButton2->setText(QStringLiteral("Fenster Normal"));

    Command2 = add<QPushButton>(QStringLiteral("Command2"), nullptr, 5280, 8400, 1935, 375);
    Command2->setText(QStringLiteral("Command2 einlesen"));
    Label4 = add<Label>(QStringLiteral("Label4"), nullptr, 960, 8640, 1935, 255);
    Label4->setText(QStringLiteral("TextBox.txt"));

    // startWith enables this one-second timer; tmrWait_Timer and cancel turn it off.
    tmrWait = addTimer(QStringLiteral("tmrWait"), 1000, false, [this] { tmrWait_Timer(); });

    onClick(Command1, [this] { Command1_Click(); });
    onClick(Command2, [this] { Command2_Click(); });
    onClick(Command3, [this] { Command3_Click(); });
    onClick(xpButton3, [this] { xpButton3_Click(); });
    onClick(Command4, [this] { Command4_Click(); });
    onClick(Command5, [this] { Command5_Click(); });
    onClick(Command6, [this] { Command6_Click(); });
    onClick(cmdGo, [this] { cmdGo_Click(); });
    onClick(chkTest, [this] { chkTest_Click(); });
    onClick(xpButton4, [this] { xpButton4_Click(); });
    onClick(xpButton1, [this] { xpButton1_Click(); });
    onClick(xpButton2, [this] { xpButton2_Click(); });
    if (xpButton5) onClick(xpButton5, [this] { xpButton5_Click(); });
    if (xpButton6) onClick(xpButton6, [this] { xpButton6_Click(); });
    if (xpButton7) onClick(xpButton7, [this] { xpButton7_Click(); });
}

// Built anew on each call from the program and the build's file name.
CountdownFiles AdjustableCountdown::files() const { return CountdownFiles::of(program(), build_.fileName); }

// Joins the three combo texts unchecked. For example "00", "01" and "00" give "00:01:00".
QString AdjustableCountdown::comboTime() const {
    return Combo1->currentText() + u':' + Combo2->currentText() + u':' + Combo3->currentText();
}

// Adding items to an empty editable combo can replace its edit text with the first item. So each
// combo's current text is saved first and put back, which keeps the defaults set in design().
void AdjustableCountdown::fillCombos() {
    const bool a = build_.autostart();
    const auto fill = [](QComboBox* c, const QStringList& items) {
        const QString text = c->currentText();
        c->addItems(items);
        c->setEditText(text);
    };
    fill(Combo1, twoDigitItems(0, 23));
    fill(Combo2, twoDigitItems(a ? 1 : 0, 59));
    fill(Combo3, twoDigitItems(a ? 0 : 10, 59));
}

// Does nothing when the box already shows `ticked`, so the click reaction runs only on a real
// change.
void AdjustableCountdown::setChkTest(bool ticked) {
    if (chkTest->isChecked() == ticked) return;
    chkTest->setChecked(ticked);
    chkTest_Click();  // a change made in code runs the click reaction too
}

// Order matters: flags and transparency first, then the lists. Text1 gets the combo time as a
// fallback before the saved duration may replace it.
void AdjustableCountdown::Form_Load() {
    const CountdownFiles f = files();

    // The transparency flag: each of the first two lines that is a whole
    // number sets the check box.
    QList<std::optional<int>> flags;
    ignoringErrors([&] { flags = f.readFlagLines(); });
    // Values that are not numbers, or numbers other than 0 and 1, are skipped. A later valid line
    // overrides an earlier one; for example "1" then "0" leaves the box unticked.
    for (const auto& v : flags) {
        if (!v || (*v != 0 && *v != 1)) continue;
        ignoringErrors([&] { setChkTest(*v == 1); });
    }
    if (chkTest->isChecked()) ignoringErrors([&] { SetTransparency(this, 128); });

    fillCombos();
    // This combo time stays in Text1 whenever the duration file cannot be used below.
    Text1->setText(comboTime());

    CountdownFiles::Duration d;
    if (!ignoringErrors([&] { d = f.readDuration(); })) return;  // unreadable: nothing to count
    // A missing file only tells the user it must be created, and nothing autostarts.
    if (d.status == CountdownFiles::Status::Missing) {
        const QString middle = build_.autostart()
                                   ? QStringLiteral(" muss bei diesem Erststart automatisch erstellt werden ")
                                   : QStringLiteral(" muss bei diesem Erststart erstellt werden ");
        program().msgBox(QStringLiteral("Datei '") + build_.fileName + middle +
                             QStringLiteral(" Diese Aufforderung erfolgt nur, solange kein Countdown erstellt und "
                                            "gespeichert wurde"),
                         MsgButtons::OK, MsgIcon::None, kReadTitle, 1, this);
        return;
    }
    if (d.status == CountdownFiles::Status::TooLarge) {
        program().msgBox(QStringLiteral("Datei '") + build_.fileName + QStringLiteral(" zur gross für Textbox"),
                         MsgButtons::OK, MsgIcon::None, kReadTitle, 1, this);
        return;
    }
    Text1->setText(d.text);

    // Only the autostarting kind counts at load, from the text just read.
    if (build_.autostart()) startFromLoad();
}

// Stricter than StartCountdown: a part that is not a number or overflows stops the start. For
// example "00:xx:05" starts nothing. Other Part results go on with the value durationPart put into
// v[i].
void AdjustableCountdown::startFromLoad() {
    const QStringList parts = Text1->text().split(u':');
    qint64 v[3];
    for (int i = 0; i < 3; ++i) {
        const Part p = durationPart(parts, i, v[i]);
        // Unreadable text starts nothing: counting it as zero would run the
        // action at the first tick.
        if (p == Part::NotNumber || p == Part::Overflow) return;
    }
    if (countdown::hasNegativePart({v[0], v[1], v[2]})) return refuseNegative();
    startWith(v[0], v[1], v[2]);
}

// Used by the start buttons. It takes whatever durationOf makes of Text1 and refuses only a
// negative part.
void AdjustableCountdown::StartCountdown() {
    const auto v = countdown::durationOf(Text1->text());
    if (countdown::hasNegativePart(v)) return refuseNegative();
    startWith(v[0], v[1], v[2]);
}

void AdjustableCountdown::refuseNegative() { countdown::refuseNegativeDuration(program(), this); }

// Only the exact text "00:00:00" is refused with a message. Any other text, with its parsed parts,
// sets a new target.
void AdjustableCountdown::startWith(qint64 hours, qint64 minutes, qint64 seconds) {
    if (Text1->text() == QStringLiteral("00:00:00")) {
        const QString unit = build_.autostart() ? QStringLiteral("Minuten") : QStringLiteral("Sekunden");
        program().msgBox(QStringLiteral("Sie müssen mindestens ' 01 ' ") + unit +
                             QStringLiteral(" eingeben oder beliebige Stunden/Minutenzahl um den Countdown zu "
                                            "aktivieren !"),
                         MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Fehlende Eingabe"), 1, this);
        return;
    }
    // A second start overwrites target_, so counting restarts from the new duration.
    target_ = countdown::targetAfter(program().clock().now(), {hours, minutes, seconds});
    tmrWait->setEnabled(true);
    setCaption(kCounting);
}

void AdjustableCountdown::tmrWait_Timer() {
    // The clock is cut to whole seconds before comparing, so the action fires on the first tick at
    // or after the target.
    const QDateTime now = wholeSeconds(program().clock().now());
    // At or past the target, the tick starts the action once and stops the timer. The window then
    // closes unless the build keeps it open at zero.
    if (now >= target_) {
        program().start(build_.action);
        tmrWait->setEnabled(false);
        lblRemaining->setText(QStringLiteral("0:00:00"));
        if (!build_.staysOpenAtZero) unload();
        return;
    }
    lblRemaining->setText(remainingText(now.secsTo(target_)));
}

// The combo texts are checked by durationEntry first; a refused entry shows its message and
// nothing is written.
void AdjustableCountdown::Command1_Click() {
    // A wrong entry is not saved: the saved duration stays.
    const countdown::Entry entry =
        countdown::durationEntry({Combo1->currentText(), Combo2->currentText(), Combo3->currentText()});
    if (entry != countdown::Entry::Ok) return countdown::refuseDurationEntry(program(), this, entry);
    Text1->setText(comboTime());
    try {
        files().writeDuration(Text1->text());
        // The autostarting kind reloads after saving. The fresh window's Form_Load then reads the
        // saved duration and starts counting at once.
        if (build_.autostart()) program().reload(*this);
    } catch (const RuntimeError& e) {
        // The message shows the error number, then the error's own description, or errorText for
        // that number when the description is empty.
        program().msgBox(QStringLiteral("Fehler: ") + QString::number(e.number) + QStringLiteral("\r\n") +
                             (e.description.isEmpty() ? errorText(e.number) : e.description),
                         MsgButtons::OK, MsgIcon::None, QStringLiteral("Speichern Textbox"), 1, this);
    }
}

// Unlike Form_Load, read errors are not caught here. Only the Missing and TooLarge results get a
// message.
void AdjustableCountdown::Command2_Click() {
    const CountdownFiles::Duration d = files().readDuration();
    switch (d.status) {
        case CountdownFiles::Status::Missing:
            program().msgBox(QStringLiteral("Datei '") + build_.fileName + QStringLiteral(" nicht gefunden"),
                             MsgButtons::OK, MsgIcon::None, kReadTitle, 1, this);
            return;
        case CountdownFiles::Status::TooLarge:
            program().msgBox(QStringLiteral("Datei '") + build_.fileName + QStringLiteral(" zur gross für Textbox"),
                             MsgButtons::OK, MsgIcon::None, kReadTitle, 1, this);
            return;
        case CountdownFiles::Status::Ok: Text1->setText(d.text); return;
    }
}

void AdjustableCountdown::Command3_Click() { program().end(); }
void AdjustableCountdown::xpButton3_Click() { program().end(); }

// The window reload returns is used, not this one. Stopping the old window's timer would leave the
// new countdown running.
void AdjustableCountdown::cancel() {
    AdjustableCountdown& fresh = program().reload(*this);
    // The autostarting load has started a new countdown; stop it on the new
    // window, which keeps the caption the load gave it.
    if (fresh.build().autostart()) fresh.tmrWait->setEnabled(false);
}

void AdjustableCountdown::Command4_Click() { cancel(); }
void AdjustableCountdown::xpButton5_Click() { cancel(); }

// The confirmation form is loaded first, then the message is shown.
void AdjustableCountdown::createShortcut(const QString& confirmWindow) {
    Form& confirmation = loadShortcutConfirmation(program(), confirmWindow);
    // The guard turns null if the confirmation form is destroyed while the message box is open.
    // Only a form still alive is unloaded.
    QPointer<Form> guard = &confirmation;
    program().msgBox(QStringLiteral("Die von Ihnen ausgewählten Verknüpfungen wurden erstellt"), MsgButtons::OK,
                     MsgIcon::None, {}, 1, this);
    if (guard) guard->unload();
}

void AdjustableCountdown::Command5_Click() { createShortcut(build_.deskWindow); }
void AdjustableCountdown::Command6_Click() { createShortcut(build_.quickWindow); }

void AdjustableCountdown::cmdGo_Click() { StartCountdown(); }
void AdjustableCountdown::xpButton6_Click() { StartCountdown(); }
void AdjustableCountdown::xpButton7_Click() { StartCountdown(); }

void AdjustableCountdown::chkTest_Click() { SetTransparency(this, 128); }

// The tick state is saved as 1 or 0, and a failed write is ignored. The reload then lets Form_Load
// read the flag back and apply it.
void AdjustableCountdown::xpButton4_Click() {
    const int state = chkTest->isChecked() ? 1 : 0;
    ignoringErrors([&] { files().writeFlag(state); });
    program().reload(*this);
}

// 128 is the same level the check box applies.
void AdjustableCountdown::xpButton1_Click() { SetTransparency(this, 128); }
// 255 is the level the "Fenster Normal" button applies.
void AdjustableCountdown::xpButton2_Click() { SetTransparency(this, 255); }

}  // namespace tiko::adjustable
