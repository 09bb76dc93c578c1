#include "ruvola.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <cmath>

#include "countdown/formini/modformini.h"
#include "cpuload.h"
#include "shortcuts/confirmwindows.h"

namespace tiko::cpuload {

namespace {

const QString kSans = QStringLiteral("MS Sans Serif");

// The background the design asks for: the colour of inactive title bars.
QColor inactiveTitleBarColor() {
    return QApplication::palette().color(QPalette::Inactive, QPalette::Highlight).lighter(160);
}

// The desktop's fonts run wider than the design's: a caption that does not
// fit its place is set smaller, down to a floor, and keeps its place.
void fitCaption(QWidget* w, const QString& text, double points, int reservedPx = 0) {
    QFont f = w->font();
    f.setPointSizeF(points);
    while (f.pointSizeF() > 6.5 && QFontMetrics(f).horizontalAdvance(text) > w->width() - reservedPx)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    w->setFont(f);
}

constexpr int kIndicatorPx = 22;  // the option button's circle and gap

}  // namespace

const QList<Build>& builds() {
    static const QList<Build> table = {
#define CPULOAD_BUILD(name, window, ini, action, desk, word)                                                         \
    Build{QStringLiteral(#name), QString::fromUtf8(window), QString::fromUtf8(ini), QString::fromUtf8(action),     \
          QString::fromUtf8(desk), QString::fromUtf8(word)},
#include "builds.def"
#undef CPULOAD_BUILD
    };
    return table;
}

const Build* buildOf(const QString& programFile) {
    const QString name = withoutExe(programFile.section(u'/', -1).section(u'\\', -1));
    for (const Build& b : builds())
        if (b.program.compare(name, Qt::CaseInsensitive) == 0) return &b;
    return nullptr;
}

const Build& referenceBuild() { return *buildOf(QStringLiteral("ruvolaabmelden")); }

int GetCpuLoad(Program& program) {
    // Whatever goes wrong here shows as -1 and nothing else.
    try {
        const auto loads = program.services().get<CpuLoad>().packageLoads();
        if (!loads || loads->isEmpty()) return -1;
        if (loads->size() == 1) return loads->first();
        qint64 sum = 0;
        for (int load : *loads) sum += load;
        return int(sum / loads->size());
    } catch (...) {
        return -1;
    }
}

std::optional<double> numberOf(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    t.replace(u',', u'.');
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool conditionHolds(bool higherOption, bool lowerOption, const QString& loadText, const QString& thresholdText) {
    const auto load = numberOf(loadText);
    const auto threshold = numberOf(thresholdText);
    if (!load || !threshold) return false;
    return (higherOption && *load >= *threshold) || (lowerOption && *load <= *threshold);
}

namespace {
const Build& buildFor(const Program& program) {
    const Build* b = buildOf(program.fileName());
    return b ? *b : referenceBuild();
}
}  // namespace

// The window's name is its INI section, so it follows the build.
ruvolaabmelde::ruvolaabmelde(Program& program)
    : Form(program, buildFor(program).window), build_(buildFor(program)) {
    setCaption(build_.actionWord + QStringLiteral(" Prozessor Lastabhängig"));
    setBorder(Border::FixedSingle, true, false);
    setClientSizeTwips(12810, 4245);
    setCenterOnScreen(true);
    const QColor back = inactiveTitleBarColor();
    setBackColor(this, back);
    setBackColor(client(), back);

    Label2 = add<Label>(QStringLiteral("Label2"), nullptr, 3278, 240, 6255, 495);
    Label2->setText(QStringLiteral("Die CPU Auslastung liegt bei :"));
    setFontHint(Label2, kSans, 18, true);
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    Label1 = add<Label>(QStringLiteral("Label1"), nullptr, 5880, 720, 615, 495);
    Label1->setText(QStringLiteral("20"));
    setFontHint(Label1, kSans, 18, true);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    Label3 = add<Label>(QStringLiteral("Label3"), nullptr, 6480, 720, 375, 495);
    Label3->setText(QStringLiteral("%"));
    setFontHint(Label3, kSans, 18, true);

    Frame1 = add<QGroupBox>(QStringLiteral("Frame1"), nullptr, 98, 1320, 12615, 1935);
    Frame1->setTitle(QStringLiteral("Konfiguration"));
    setBackColor(Frame1, back);

    Label8 = add<Label>(QStringLiteral("Label8"), Frame1, 360, 600, 6255, 255);
    Label8->setText(build_.actionWord + QStringLiteral(" ausführen wenn die Prozessorauslastung"));
    setFontHint(Label8, kSans, 8.25, true);

    // The threshold: an editable list "1" to "100", filled by the load.
    Combo1 = add<QComboBox>(QStringLiteral("Combo1"), Frame1, 11040, 600, 855, 315);
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setCompleter(nullptr);  // typing completes nothing, as in the classic list
    Combo1->setEditText(QStringLiteral("20"));

    // Both option buttons sit in Frame1 and so form one group.
    Option2 = add<QRadioButton>(QStringLiteral("Option2"), Frame1, 8640, 480, 2355, 495);
    Option2->setText(QStringLiteral("gleich oder niedriger ist als"));
    Option2->setChecked(true);
    Option1 = add<QRadioButton>(QStringLiteral("Option1"), Frame1, 6720, 480, 1815, 495);
    Option1->setText(QStringLiteral("gleich oder höher"));

    Label4 = add<Label>(QStringLiteral("Label4"), Frame1, 12000, 600, 375, 375);
    Label4->setText(QStringLiteral("%"));
    setFontHint(Label4, kSans, 12, true);

    Label5 = add<Label>(QStringLiteral("Label5"), Frame1, 2880, 1440, 2175, 255);
    Label5->setText(QStringLiteral("Festgelegter Countdown von"));
    Label5->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    Label6 = add<Label>(QStringLiteral("Label6"), Frame1, 5160, 1320, 615, 375);
    Label6->setText(QStringLiteral("20"));
    setFontHint(Label6, kSans, 13.5, true);
    Label6->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    Label7 = add<Label>(QStringLiteral("Label7"), Frame1, 5880, 1440, 2775, 255);
    Label7->setText(QStringLiteral("Sekunden bis die Aktion startet"));

    for (Label* l : {Label5, Label7}) setFontHint(l, kSans, 8.25);
    for (QRadioButton* o : {Option1, Option2}) setFontHint(o, kSans, 8.25);
    for (Label* l : {Label2, Label1, Label3, Label8, Label4, Label5, Label6, Label7})
        fitCaption(l, l->text(), l->font().pointSizeF());
    for (QRadioButton* o : {Option1, Option2}) fitCaption(o, o->text(), o->font().pointSizeF(), kIndicatorPx);

    xpButton1 = add<QPushButton>(QStringLiteral("xpButton1"), nullptr, 240, 3480, 2775, 495);
    xpButton1->setText(QStringLiteral("Desktopverknüpfung anlegen"));
    xpButton4 = add<QPushButton>(QStringLiteral("xpButton4"), nullptr, 5018, 3480, 2775, 495);
    xpButton4->setText(QStringLiteral("Speichern"));
    xpButton3 = add<QPushButton>(QStringLiteral("xpButton3"), nullptr, 9840, 3480, 2775, 495);
    xpButton3->setText(QStringLiteral("Speichern und Beenden"));
    // Below the visible area; no code moves it there.
    xpButton2 = add<QPushButton>(QStringLiteral("xpButton2"), nullptr, 10320, 9000, 2175, 495);
    xpButton2->setText(QStringLiteral("Beenden"));

    // Invisible, filled by the load; nothing reads it.
    List1 = add<QListWidget>(QStringLiteral("List1"), nullptr, 2880, 8280, 1215, 450);
    List1->setVisible(false);

    Timer1 = addTimer(QStringLiteral("Timer1"), 0, true, [this] { Timer1_Timer(); });
    Timer2 = addTimer(QStringLiteral("Timer2"), 1000, true, [this] { Timer2_Timer(); });
    Timer3 = addTimer(QStringLiteral("Timer3"), 1000, false, [this] { Timer3_Timer(); });

    onClick(xpButton1, [this] { xpButton1_Click(); });
    onClick(xpButton2, [this] { xpButton2_Click(); });
    onClick(xpButton3, [this] { xpButton3_Click(); });
    onClick(xpButton4, [this] { xpButton4_Click(); });
    // Only the user's typing; a selection from the list or a text set by
    // code is no change of this kind.
    connect(Combo1->lineEdit(), &QLineEdit::textEdited, this, [this] { onEvent([this] { Combo1_Change(); }); });
}

void ruvolaabmelde::Form_Load() {
    // Made now, so that the first sample covers the first interval.
    program().services().get<CpuLoad>();

    Timer1->setInterval(1000);
    counter_ = kCountdownSeconds;
    Label6->setText(QString::number(counter_));

    // Filling the list selects nothing and keeps the design text.
    const QString text = Combo1->currentText();
    for (int i = 1; i <= 100; ++i) Combo1->addItem(QString::number(i));
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(text);
    for (const char* item : {"Herunterfahren ", "Neustarten ", "Ruhezustand ", "Standby ", "Abmelden ", "Sperren "})
        List1->addItem(QString::fromUtf8(item));

    if (!LoadUserDataINI(*this, build_.iniFile)) {
        Combo1->setCurrentIndex(0);
        Option2->setChecked(true);
    }
    // A damaged file may leave the group without a choice.
    if (!Option1->isChecked() && !Option2->isChecked()) Option2->setChecked(true);
}

void ruvolaabmelde::Form_Unload(bool& cancel) {
    (void)cancel;  // never refused
    // The threshold in force is the one saved, also when it shows without a
    // list selection (a design text kept by a file without this section).
    syncThresholdPosition();
    SaveUserDataINI(*this, build_.iniFile);
}

void ruvolaabmelde::syncThresholdPosition() {
    // The INI file keeps the list position: a text that names an item keeps
    // that item, any other text is position -1.
    const int found = Combo1->findText(Combo1->currentText().trimmed(), Qt::MatchFixedString);
    if (found != Combo1->currentIndex()) Combo1->setCurrentIndex(found);
}

void ruvolaabmelde::Timer1_Timer() {
    Label1->setText(QString::number(GetCpuLoad(program())));
    fitCaption(Label1, Label1->text(), 18);
}

void ruvolaabmelde::Timer2_Timer() {
    // The load shown, which may be a second old.
    Timer3->setEnabled(conditionHolds(Option1->isChecked(), Option2->isChecked(), Label1->text(), Combo1->currentText()));
}

void ruvolaabmelde::Timer3_Timer() {
    --counter_;
    Label6->setText(QString::number(counter_));
    if (counter_ <= 0) Timer3->setEnabled(false);
    if (!Timer3->enabled()) {
        const QString action = build_.action;
        unloadAndStart(action);
    }
}

void ruvolaabmelde::Combo1_Change() { program().reload(*this); }

void ruvolaabmelde::xpButton1_Click() {
    Form& confirm = shortcuts::loadConfirmWindow(program(), build_.confirmWindow);
    const QStringList lines = {
        QStringLiteral(" Die Verknüpfung wurde auf dem Desktop erstellt"),
        QStringLiteral(" Unter Windows 7 / Windows 8 können Sie die Verknüpfung auch in der Taskleiste (Taskbar) erstellen"),
        QStringLiteral(" Nach einem Rechtsklick auf die Desktop-Vernüpfung wählen sie:"),
        QStringLiteral(" An Taskleiste anheften !"),
    };
    program().msgBox(lines.join(QStringLiteral("\r\n")), MsgButtons::OK, MsgIcon::None, {}, 1, this);
    confirm.unload();
}

void ruvolaabmelde::xpButton2_Click() { program().end(); }

void ruvolaabmelde::xpButton3_Click() {
    Program& p = program();
    unload();
    p.end();
}

void ruvolaabmelde::xpButton4_Click() { program().reload(*this); }

}  // namespace tiko::cpuload
