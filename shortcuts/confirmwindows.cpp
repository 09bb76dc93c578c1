/*
 * Maps confirmation window names to a kind, caption, link name and target program, for four
 * families of programs: the main program, the adjustable countdowns, the always-on-top countdowns
 * and the processor-load programs. confirmRows picks the rows for the running program by its file
 * stem. Adjustable rows are derived from the main rows with suffix, link prefix and exceptions.
 * loadConfirmWindow returns a loaded form of that name or builds a ConfirmWindow from the row. The
 * window lays itself out in a desktop or Quick Launch design, and Form_Load creates the shortcut
 * in the folder of the checked option.
 */
#include "confirmwindows.h"

#include <QHash>

#include "base/programs.h"
#include "modul_lnk.h"

namespace tiko::shortcuts {

namespace {

using P = SuiteProgram;

// ---------------------------------------------------------------------------
// Row tables
// ---------------------------------------------------------------------------

struct MainRow {
    // window is the form name that loadConfirmWindow and the create button use; kind chooses the
    // design; caption is the title; linkName names the shortcut; target is the program the
    // shortcut points at.
    const char* window;
    ConfirmKind kind;
    const char* caption;
    const char* linkName;
    SuiteProgram target;
};

// The main program's 26 windows.
const MainRow kMainRows[] = {
    {"Deskzqnae", ConfirmKind::Desktop, "Herunterfahren, Normal", "Herunterfahren", P::Herunterfahren},
    {"Desknne", ConfirmKind::Desktop, "Neustarten", "Neustarten", P::Neustarten},
    {"Deskzqlae", ConfirmKind::Desktop, "Abmelden", "Abmelden", P::Abmelden},
    {"DeskSe", ConfirmKind::Desktop, "Standby", "Standby", P::Standby},
    {"DeskRe", ConfirmKind::Desktop, "Ruhezustand", "Ruhezustand", P::Ruhezustand},
    {"DeskTe", ConfirmKind::Desktop, "Taskplaner", "Taskplaner", P::Qorplan},
    {"DeskBe", ConfirmKind::Desktop, "Bildschirmschoner", "Bildschirmschoner!", P::Qorsaver},
    {"DeskLOe", ConfirmKind::Desktop, "Sperren", "Sperren", P::Sperren},
    {"Deskzqlexe", ConfirmKind::Desktop, "Quorvel", "Quorvel", P::Quorvel},
    {"Deskherzwe", ConfirmKind::Desktop, "Herunterfahren, Erzwingen", "Herunterfahren Erzwingen", P::Qorshutforce},
    {"Deske", ConfirmKind::Desktop, "Neustarten Erzwingen", "Neustart Erzwingen", P::Qorrebootforce},
    {"Deskqorblank", ConfirmKind::Desktop, "Monitor aus", "Monitor Aus", P::Qormonoff},
    {"DeskTi", ConfirmKind::Desktop, "Timer", "Timer", P::Qortimer},
    {"QLXPBe", ConfirmKind::QuickLaunch, "Bildschirmschoner", "Bildschirmschoner", P::Qorsaver},
    {"QLXP2e", ConfirmKind::QuickLaunch, "Herunterfahren", "Herunterfahren", P::Herunterfahren},
    {"QLXP3e", ConfirmKind::QuickLaunch, "Neustart", "Neustart", P::Neustarten},
    {"QLXP4e", ConfirmKind::QuickLaunch, "Abmelden", "Abmelden", P::Abmelden},
    {"QLXP5e", ConfirmKind::QuickLaunch, "Standby", "Standby", P::Standby},
    {"QLXP6e", ConfirmKind::QuickLaunch, "Ruhezustand", "Ruhezustand", P::Ruhezustand},
    {"QLXP7e", ConfirmKind::QuickLaunch, "Taskplaner", "Taskplaner", P::Qorplan},
    {"QLXP8e", ConfirmKind::QuickLaunch, "Ausloggen", "Sperren", P::Sperren},
    {"QLXP1e", ConfirmKind::QuickLaunch, "Quorvel", "Quorvel", P::Quorvel},
    {"QLXP2erze", ConfirmKind::QuickLaunch, "Herunterfahren,Erzwingen", "Herunterfahren Erzwingen", P::Qorshutforce},
    {"QLXP3erze", ConfirmKind::QuickLaunch, "Neustart Erzwingen", "Neustart Erzwingen", P::Qorrebootforce},
    {"QLXPBqorblank", ConfirmKind::QuickLaunch, "Monitor aus", "Monitor Aus", P::Qormonoff},
    {"QLTimere", ConfirmKind::QuickLaunch, "Timer", "Timer", P::Qortimer},
};

// The adjustable countdowns: each carries these 16 windows (with suffix 1 in
// the autostarting programs). An action window links "Countdown-" (or "Auto
// Countdown-") and its word to the countdown program of its action; the
// screen-saver and monitor windows keep the main program's rows.
struct AdjustableAction {
    SuiteProgram manual;     // "tikosperren"
    SuiteProgram autostart;  // "tikosperren1"
    // deskWindow and qlWindow are the main-program windows this action takes over in each column.
    // deskWord and qlWord follow the link prefix.
    const char* deskWindow;
    const char* deskWord;
    const char* qlWindow;
    const char* qlWord;
};
// Each desk window and each ql window appears once here, so adjustableRows matches a window to at
// most one action.
const AdjustableAction kAdjustableActions[] = {
    {P::TikoSperren, P::TikoSperren1, "DeskLOe", "Sperren", "QLXP8e", "Sperren"},
    {P::TikoAbmelden, P::TikoAbmelden1, "Deskzqlae", "Abmelden", "QLXP4e", "Abmelden"},
    {P::TikoStandby, P::TikoStandby1, "DeskSe", "Standby", "QLXP5e", "Standby"},
    {P::TikoRuhezustand, P::TikoRuhezustand1, "DeskRe", "Ruhezustand", "QLXP6e", "Ruhezustand"},
    {P::TikoHerunterfahren, P::TikoHerunterfahren1, "Deskzqnae", "Herunterfahren", "QLXP2e", "Herunterfahren"},
    {P::TikoNeustarten, P::TikoNeustarten1, "Deske", "Neustarten", "QLXP3e", "Neustart"},
};
// Every name must have a row in kMainRows, because adjustableRows dereferences mainRow's result
// without a check. This order is the order of the rows and of confirmWindowNames.
const char* const kAdjustableWindows[] = {"DeskLOe", "Deskzqlae", "DeskSe", "DeskRe", "Deskzqnae", "Deske",
                                          "DeskBe", "Deskqorblank", "QLXP8e", "QLXP4e", "QLXP5e", "QLXP6e",
                                          "QLXP2e", "QLXP3e", "QLXPBe", "QLXPBqorblank"};
// Manual programs whose windows deviate from the action rows: another link
// name, or (nullptr) the main program's row.
struct AdjustableException {
    SuiteProgram program;
    const char* window;
    const char* linkName;
};
// Applied only to manual stems, after the action rows. For TikoHerunterfahren, DeskLOe first gets
// Countdown-Sperren pointing at TikoSperren, then the nullptr entry resets it to the main row:
// link Sperren, target Sperren. For TikoAbmelden, QLXP8e keeps its countdown target, but its link
// becomes Tiko-Sperren.
const AdjustableException kAdjustableExceptions[] = {
    {P::TikoAbmelden, "QLXP8e", "Tiko-Sperren"},
    {P::TikoNeustarten, "QLXP8e", "Tiko-Sperren"},
    {P::TikoHerunterfahren, "DeskLOe", nullptr},
    {P::TikoHerunterfahren, "Deskzqlae", nullptr},
    {P::TikoHerunterfahren, "DeskRe", nullptr},
    {P::TikoHerunterfahren, "Deske", nullptr},
    {P::TikoHerunterfahren, "QLXP4e", nullptr},
    {P::TikoHerunterfahren, "QLXP6e", nullptr},
    {P::TikoHerunterfahren, "QLXP3e", nullptr},
};

// Always-on-top countdowns: one desktop window each.
struct SingleRow {
    // A row whose caption is nullptr must name a window of kMainRows, since fromSingle then reads
    // that row's caption. The on-top rows name Deskver windows absent from kMainRows, so they
    // carry their own captions.
    SuiteProgram program;
    const char* window;
    const char* caption;  // nullptr: the main program's caption of that window
    const char* linkName;
};
// All their windows start with Deskver, which desktopDesign gives the Ok! design.
const SingleRow kOnTopRows[] = {
    {P::PinnatikRuhezustand, "Deskverruhezustand", "Pinnatikruhezustand", "Pinnatik-Ruhezustand"},
    {P::PinnatikSperren, "Deskversperren", "Pinnatiksperren", "Pinnatik-Sperren"},
    {P::PinnatikNeustarten, "Deskverneustarten", "Pinnatikneustarten", "Pinnatik-Neustarten"},
    {P::PinnatikHerunterfahren, "Deskverherunterfahren", "Pinnatikherunterfahren", "Pinnatik-Herunterfahren"},
    {P::PinnatikStandby, "Deskverstandby", "Pinnatikstandby", "Pinnatik-Standby"},
    {P::PinnatikAbmelden, "Deskverabmelden", "Pinnatikabmelden", "Pinnatik-Abmelden"},
};

// Processor-load programs: one main-program window each, with its own link.
const SingleRow kCpuLoadRows[] = {
    {P::RuvolaRuhezustand, "DeskRe", nullptr, "CPU-Ruhezustand"},
    {P::RuvolaSperren, "DeskLOe", nullptr, "CPU-Sperren"},
    {P::RuvolaAbmelden, "Deskzqlae", nullptr, "CPU-Abmelden"},
    {P::RuvolaNeustarten, "Desknne", nullptr, "CPU-Neustarten"},
    {P::RuvolaHerunter, "Deskzqnae", nullptr, "CPU-Herunterfahren"},
    {P::RuvolaStandby, "DeskSe", nullptr, "CPU-Standby"},
};

// The tables hold UTF-8 literals; this turns one into a QString.
QString s(const char* text) { return QString::fromUtf8(text); }

ConfirmRow fromMain(const MainRow& r) {
    return {s(r.window), r.kind, s(r.caption), s(r.linkName), inProgramFolder(r.target)};
}

// Linear search by exact name. Returns nullptr for suffixed copies and for the Deskver windows.
const MainRow* mainRow(const QString& window) {
    for (const auto& r : kMainRows)
        if (window == QLatin1String(r.window)) return &r;
    return nullptr;
}

// "tikosperren.exe", "TIKOSPERREN" -> "tikosperren"
QString stemOf(const QString& programFile) {
    // section(-1) keeps the text after the last slash, then after the last backslash, so both path
    // styles work. Lowering first lets .EXE be chopped too.
    QString stem = programFile.section(u'/', -1).section(u'\\', -1).toLower();
    if (stem.endsWith(QLatin1String(".exe"))) stem.chop(4);
    return stem;
}

QList<ConfirmRow> mainRows() {
    QList<ConfirmRow> rows;
    for (const auto& r : kMainRows) rows.append(fromMain(r));
    return rows;
}

QList<ConfirmRow> adjustableRows(const QString& stem) {
    // A trailing 1 marks the autostart variant. Example: for tikosperren1, DeskLOe becomes
    // DeskLOe1 with link Auto Countdown-Sperren and target TikoSperren1. DeskBe becomes DeskBe1
    // but keeps the main link and target.
    const bool autostart = stem.endsWith(u'1');
    const QString suffix = autostart ? QStringLiteral("1") : QString();
    const QString prefix = autostart ? QStringLiteral("Auto Countdown-") : QStringLiteral("Countdown-");
    QList<ConfirmRow> rows;
    for (const char* window : kAdjustableWindows) {
        ConfirmRow row = fromMain(*mainRow(s(window)));
        row.window += suffix;
        for (const auto& a : kAdjustableActions) {
            // The kind check ties a desktop window only to deskWindow and a Quick Launch window
            // only to qlWindow.
            const bool desk = row.kind == ConfirmKind::Desktop && qstrcmp(window, a.deskWindow) == 0;
            const bool ql = row.kind == ConfirmKind::QuickLaunch && qstrcmp(window, a.qlWindow) == 0;
            if (!desk && !ql) continue;
            row.linkName = prefix + s(desk ? a.deskWord : a.qlWord);
            row.targetFile = inProgramFolder(autostart ? a.autostart : a.manual);
        }
        // Autostart copies take no exceptions. Matching compares the full stem, so only that
        // manual program's entries apply.
        if (!autostart) {
            for (const auto& e : kAdjustableExceptions) {
                if (stem != programStem(e.program) || qstrcmp(window, e.window) != 0) continue;
                if (e.linkName) row.linkName = s(e.linkName);
                else row = fromMain(*mainRow(s(window)));
            }
        }
        rows.append(row);
    }
    return rows;
}

// True for either variant of any adjustable action.
bool isAdjustable(const QString& stem) {
    for (const auto& a : kAdjustableActions)
        if (stem == programStem(a.manual) || stem == programStem(a.autostart)) return true;
    return false;
}

// Searches a row table by program stem. N is deduced from the array, so one template serves both
// tables.
template <size_t N>
const SingleRow* singleRow(const SingleRow (&table)[N], const QString& stem) {
    for (const auto& r : table)
        if (stem == programStem(r.program)) return &r;
    return nullptr;
}

// Single rows are always desktop windows. base is read only when the row has no caption of its
// own.
ConfirmRow fromSingle(const SingleRow& r) {
    const MainRow* base = mainRow(s(r.window));
    return {s(r.window), ConfirmKind::Desktop, r.caption ? s(r.caption) : s(base->caption), s(r.linkName),
            inProgramFolder(r.program)};
}

// ---------------------------------------------------------------------------
// Designs
// ---------------------------------------------------------------------------

// The main-program window a copy was made from: "DeskLOe1" -> "DeskLOe".
QString baseWindow(const QString& window) {
    // A name found in kMainRows is returned whole before any suffix is considered. Otherwise one
    // trailing 1 is dropped if that yields a main window. Other names come back unchanged and get
    // the default design.
    if (mainRow(window)) return window;
    if (window.endsWith(u'1') && mainRow(window.chopped(1))) return window.chopped(1);
    return window;
}

struct DesktopDesign {
    // The defaults are the plain design: &OK button, both options, 4620 by 2115 twips.
    int width = 4620;
    int height = 2115;
    Border border = Border::FixedDialog;
    bool okBang = false;          // Command1 "Ok!" as OK button, Frame1 folded to 135 twips
    bool option1Visible = true;   // Option1(1)
};

// Example: Deskzqlae1 has base Deskzqlae, so it gets 4815 by 2085 twips, a single border and the
// Ok! button. DeskBe keeps the defaults. Every Deskver window shares the Deskzqnae design.
DesktopDesign desktopDesign(const QString& window) {
    const QString base = baseWindow(window);
    DesktopDesign d;
    if (base == QLatin1String("Deskzqnae") || base == QLatin1String("Deskherzwe") ||
        base.startsWith(QLatin1String("Deskver"))) {
        d.width = 4665;
        d.height = 2025;
        d.okBang = true;
    } else if (base == QLatin1String("Deskzqlae")) {
        d.width = 4815;
        d.height = 2085;
        d.border = Border::FixedSingle;
        d.okBang = true;
    } else if (base == QLatin1String("Deskzqlexe")) {
        d.width = 4590;
        d.height = 2190;
        d.border = Border::FixedSingle;
        d.option1Visible = false;
    }
    return d;
}

// Quick Launch windows: 4620 twips wide (5355 for QLXP8e); the height is each
// window's own.
QSize quickLaunchSize(const QString& window) {
    // Bases not listed fall back to 1575 through value's default, the height most windows share.
    static const QHash<QString, int> heights = {
        {QStringLiteral("QLXPBe"), 1575},    {QStringLiteral("QLXP2e"), 1575},
        {QStringLiteral("QLXP3e"), 1575},    {QStringLiteral("QLXP4e"), 1575},
        {QStringLiteral("QLXP5e"), 1575},    {QStringLiteral("QLXP6e"), 1575},
        {QStringLiteral("QLXP7e"), 1575},    {QStringLiteral("QLXP8e"), 6270},
        {QStringLiteral("QLXP1e"), 2730},    {QStringLiteral("QLXP2erze"), 1575},
        {QStringLiteral("QLXP3erze"), 1575}, {QStringLiteral("QLXPBqorblank"), 510},
        {QStringLiteral("QLTimere"), 1575},
    };
    // Example: QLXP8e1 has base QLXP8e and gets 5355 by 6270; QLXPBqorblank gets 4620 by 510.
    const QString base = baseWindow(window);
    const int width = base == QLatin1String("QLXP8e") ? 5355 : 4620;
    return {width, heights.value(base, 1575)};
}

}  // namespace

// ---------------------------------------------------------------------------
// Lookup
// ---------------------------------------------------------------------------

std::optional<Family> familyOf(const QString& programFile) {
    // Checked in this order. A stem in no table gives nullopt, where confirmRows would fall back
    // to the main rows.
    const QString stem = stemOf(programFile);
    if (stem == programStem(SuiteProgram::Quorvel)) return Family::MainProgram;
    if (isAdjustable(stem)) return Family::Adjustable;
    if (singleRow(kOnTopRows, stem)) return Family::OnTop;
    if (singleRow(kCpuLoadRows, stem)) return Family::CpuLoad;
    return std::nullopt;
}

QStringList familyPrograms(Family family) {
    QStringList programs;
    switch (family) {
    case Family::MainProgram:
        programs << programFile(SuiteProgram::Quorvel);
        break;
    case Family::Adjustable:
        // Autostart programs come before manual ones: 12 files for this family.
        for (const auto& a : kAdjustableActions) programs << programFile(a.autostart);
        for (const auto& a : kAdjustableActions) programs << programFile(a.manual);
        break;
    case Family::OnTop:
        for (const auto& r : kOnTopRows) programs << programFile(r.program);
        break;
    case Family::CpuLoad:
        for (const auto& r : kCpuLoadRows) programs << programFile(r.program);
        break;
    }
    return programs;
}

QStringList confirmWindowNames(Family family) {
    QStringList names;
    switch (family) {
    case Family::MainProgram:
        for (const auto& r : kMainRows) names << s(r.window);
        break;
    case Family::Adjustable:
        for (const char* w : kAdjustableWindows) names << s(w);
        // The plain 16 names, then the same 16 with suffix 1, 32 in all. These match what
        // adjustableRows produces for the two variants.
        for (const char* w : kAdjustableWindows) names << s(w) + u'1';
        break;
    case Family::OnTop:
        for (const auto& r : kOnTopRows) names << s(r.window);
        break;
    case Family::CpuLoad:
        for (const auto& r : kCpuLoadRows) names << s(r.window);
        break;
    }
    return names;
}

// Unlike familyOf, an unknown stem gets the main program's 26 rows, and so does the main program
// itself.
QList<ConfirmRow> confirmRows(const QString& programFile) {
    const QString stem = stemOf(programFile);
    if (isAdjustable(stem)) return adjustableRows(stem);
    if (const SingleRow* r = singleRow(kOnTopRows, stem)) return {fromSingle(*r)};
    if (const SingleRow* r = singleRow(kCpuLoadRows, stem)) return {fromSingle(*r)};
    return mainRows();
}

std::optional<ConfirmRow> confirmRow(const QString& programFile, const QString& windowName) {
    // Builds the program's whole row list and returns the first row with this exact window name.
    // Gives nullopt if the program has no such window.
    for (const ConfirmRow& row : confirmRows(programFile))
        if (row.window == windowName) return row;
    return std::nullopt;
}

tiko::Form& loadConfirmWindow(Program& program, const QString& windowName) {
    // A form already loaded under this name is returned as it is, so a second request neither
    // rebuilds nor duplicates it.
    if (Form* loaded = program.findForm(windowName)) return *loaded;
    // The rows come from the running program's file name, so one window name can give a different
    // link and target in each program.
    const std::optional<ConfirmRow> row = confirmRow(program.fileName(), windowName);
    if (!row) raise(5, QStringLiteral("Unbekanntes Fenster: %1").arg(windowName));
    auto* window = new ConfirmWindow(program, *row);
    program.loadForm(window);
    return *window;
}

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

ConfirmWindow::ConfirmWindow(Program& program, const ConfirmRow& row) : Form(program, row.window), row_(row) {
    // The form is named after row.window, the name loadConfirmWindow passes to findForm. The row's
    // kind picks one of the two designs.
    if (row_.kind == ConfirmKind::Desktop) designDesktop();
    else designQuickLaunch();
}

void ConfirmWindow::designDesktop() {
    const DesktopDesign d = desktopDesign(row_.window);
    setCaption(row_.caption);
    setBorder(d.border);
    setShowInTaskbar(false);
    setCenterOnScreen(true);
    setClientSizeTwips(d.width, d.height);

    // Frame2 leaves 120 twips at each side. The OK button is centred in it: at the default width
    // 4620, its left is (4620 - 240 - 1215) / 2 = 1582 twips by integer division.
    Frame2 = add<QGroupBox>(QStringLiteral("Frame2"), nullptr, 120, 60, d.width - 240, 1335);
    Label1 = add<Label>(QStringLiteral("Label1"), Frame2, 120, 240, d.width - 480, 495);
    Label1->setText(QStringLiteral("Desktopverknüpfung wurde angelegt"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    setFontHint(Label1, QStringLiteral("MS Sans Serif"), 9.75, true);
    QPushButton* ok = nullptr;
    if (d.okBang) {
        Command1 = add<QPushButton>(QStringLiteral("Command1"), Frame2, (d.width - 240 - 1215) / 2, 840, 1215, 375);
        Command1->setText(QStringLiteral("Ok!"));
        ok = Command1;
    } else {
        Command2 = add<QPushButton>(QStringLiteral("Command2"), Frame2, (d.width - 240 - 1215) / 2, 840, 1215, 375);
        Command2->setText(QStringLiteral("&OK"));
        ok = Command2;
    }

    // In the Ok! designs the frame is only 135 twips high, folding the options out of sight.
    // Option1[0] stays checked, so Form_Load uses the desktop folder.
    Frame1 = add<QGroupBox>(QStringLiteral("Frame1"), nullptr, 120, 1455, 2895, d.okBang ? 135 : 615);
    Frame1->setTitle(QStringLiteral("Verknüpfung mit .."));
    Option1.append(add<QRadioButton>(QStringLiteral("Option1"), Frame1, 120, 255, 1215, 255, 0));
    Option1[0]->setText(QStringLiteral("&Desktop"));
    Option1.append(add<QRadioButton>(QStringLiteral("Option1"), Frame1, 1440, 255, 1335, 255, 1));
    Option1[1]->setText(QStringLiteral("&Autostart-Ordner"));
    Option1[1]->setVisible(d.option1Visible);
    Option1[0]->setChecked(true);

    if (!d.okBang) {
        // Designed without an action.
        Command1 = add<QPushButton>(QStringLiteral("Command1"), nullptr, 3135, 1575, 1335, 375);
        Command1->setText(QStringLiteral("&Verknüpfen"));
    }
    // ok is whichever of the two buttons this design made the OK button; it alone unloads the
    // window.
    onClick(ok, [this] { unload(); });
}

void ConfirmWindow::designQuickLaunch() {
    const QSize size = quickLaunchSize(row_.window);
    setCaption(row_.caption);
    setBorder(Border::FixedDialog);
    setShowInTaskbar(false);
    setCenterOnScreen(true);
    setClientSizeTwips(size.width(), size.height());

    Label1 = add<Label>(QStringLiteral("Label1"), nullptr, 120, 120, size.width() - 240, 495);
    Label1->setText(QStringLiteral("Verknüpfung in der Taskleiste (Schnellstartleiste) wurde erstellt"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    setFontHint(Label1, QStringLiteral("MS Sans Serif"), 9.75, true);

    Frame1 = add<QGroupBox>(QStringLiteral("Frame1"), nullptr, 120, 720, 2895, 1095);
    Frame1->setTitle(QStringLiteral("Verknüpfung mit .."));
    // The frame is hidden, so the choice can't change: Option1[2] stays checked and Form_Load
    // picks the Quick Launch folder.
    Frame1->setVisible(false);
    const char* captions[] = {"&Taskleiste", "&Autostart-Ordner", "Quick Launch"};
    for (int i = 0; i < 3; ++i) {
        // The options stack 270 twips apart, at tops 240, 510 and 780.
        Option1.append(add<QRadioButton>(QStringLiteral("Option1"), Frame1, 120, 240 + i * 270, 2655, 255, i));
        Option1[i]->setText(s(captions[i]));
    }
    Option1[2]->setChecked(true);

    Command2 = add<QPushButton>(QStringLiteral("Command2"), nullptr, 3240, 1080, 1215, 375);
    Command2->setText(QStringLiteral("&Ok"));
    onClick(Command2, [this] { unload(); });
}

void ConfirmWindow::Form_Load() {
    // Mapped by index, whatever the captions say.
    const QString folder = Option1[0]->isChecked()   ? DesktopFolder
                           : Option1[1]->isChecked() ? StartupFolder
                                                     : QuickLaunchFolder;
    const QString target = program().programFolder() + row_.targetFile;
    const bool written = CreateShellShortcut(program(), folder, target, row_.linkName, -1);
    // Only desktop windows report a failed shortcut; a Quick Launch failure passes without a
    // message.
    if (row_.kind == ConfirmKind::Desktop && !written)
        program().msgBox(QStringLiteral("Verknüpfung konnte nicht erstellt werden."), MsgButtons::OK,
                         MsgIcon::Critical, QStringLiteral("Fehler"));
}

}  // namespace tiko::shortcuts
