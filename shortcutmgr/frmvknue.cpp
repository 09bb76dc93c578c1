/*
 * Builds and runs the shortcut manager window on a gradient panel. It holds a desktop column and a
 * tabbed Quick Launch column of check boxes, both laid out from shared static tables, plus buttons
 * that start helper programs. Each box click re-evaluates whether the create button is enabled.
 * The create button walks the boxes in creationOrder, loads the confirmation window named by each
 * checked box's row, then reports, unloads and ends the program. The taskbar buttons write a
 * one-line batch file naming a suite program, run it, and remove it a few seconds later.
 */
#include "frmvknue.h"

#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>

#include "confirmwindows.h"
#include "fixedplace.h"
#include "platform/processes.h"
#include "base/textfile.h"

namespace tiko {

// Fills the whole panel with a vertical gradient, from the first colour at the top to the second
// at the bottom. The gradient is built from height() on every paint, so it stretches with the
// panel, including the part below the client area.
void XpPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xE3, 0xEC, 0xF8));
    g.setColorAt(1, QColor(0x8F, 0xAE, 0xDB));
    p.fillRect(rect(), g);
}

namespace {

// startAndTell shows this after the tray program starts. kDrawerDone serves the drawer button,
// kDesktopToolDone the Windows 8 tool, and kAllCreated the create button.
const QString kShortcutsDone = QStringLiteral(
    "Die von Ihnen ausgewählten Verknüpfungen wurden erstellt, klicken Sie auf OK! Evtl. ist ein Neustart erforderlich");
const QString kDrawerDone =
    QStringLiteral("Die von Ihnen ausgewählten Verknüpfungen wurden erstellt, klicken Sie auf OK!");
const QString kDesktopToolDone = QStringLiteral(
    "Die von Ihnen ausgewählte Verknüpfung wurde erstellt, klicken Sie auf OK! Beim nächsten Start von Windows 8 "
    "wird nach einer kurzen Wartezeit direkt zum Desktop weitergeleitet! Passwortbeschränkungen werden dadurch nicht "
    "aufgehoben. ");
const QString kAllCreated = QStringLiteral("Die von Ihnen ausgewählten Verknüpfungen wurden erstellt");

// A text as one word for a POSIX shell: in single quotes, each single quote
// closed, escaped and reopened.
QString shellQuoted(const QString& text) {
    // Example: it's becomes 'it'\''s', which the shell reads back as the one word it's.
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

}  // namespace

// The table both columns are built and checked from. Each row gives the member pointer the design
// methods fill, the object name that control() and creationOrder use, the column, the top in twips
// inside its column, the caption, and the confirmation window to load. Rows of the two columns
// share tops, so matching actions sit side by side. The tops step by 360 twips, with a 480 twip
// gap before the last row. The function-local static is built once, on the first call.
const QList<frmvknüe::Box>& frmvknüe::boxes() {
    using F = frmvknüe;
    static const QList<Box> list = {
        {&F::Check19, "Check19", true, 1560, "Herunterfahren Erzwingen", "Deskherzwe"},
        {&F::Check20, "Check20", true, 1920, "Neustart Erzwingen", "Deske"},
        {&F::Check1, "Check1", true, 2400, "Herunterfahren", "Deskzqnae"},
        {&F::Check2, "Check2", true, 2760, "Neustart", "Desknne"},
        {&F::Check5, "Check5", true, 3120, "Ruhezustand", "DeskRe"},
        {&F::Check3, "Check3", true, 3480, "Abmelden", "Deskzqlae"},
        {&F::Check17, "Check17", true, 3840, "Sperren", "DeskLOe"},
        {&F::Check4, "Check4", true, 4200, "Standby", "DeskSe"},
        {&F::Check23, "Check23", true, 4560, "Monitor aus", "Deskqorblank"},
        {&F::Check7, "Check7", true, 4920, "Bildschirmschoner", "DeskBe"},
        {&F::Check25, "Check25", true, 5280, "Timer", "DeskTi"},
        {&F::Check6, "Check6", true, 5640, "Taskplaner", "DeskTe"},
        {&F::Check15, "Check15", true, 6120, "Quorvel", "Deskzqlexe"},
        {&F::Check22, "Check22", false, 1560, "Herunterfahren Erzwingen", "QLXP2erze"},
        {&F::Check21, "Check21", false, 1920, "Neustart Erzwingen", "QLXP3erze"},
        {&F::Check8, "Check8", false, 2400, "Herunterfahren", "QLXP2e"},
        {&F::Check9, "Check9", false, 2760, "Neustart", "QLXP3e"},
        {&F::Check12, "Check12", false, 3120, "Ruhezustand", "QLXP6e"},
        {&F::Check10, "Check10", false, 3480, "Abmelden", "QLXP4e"},
        {&F::Check18, "Check18", false, 3840, "Sperren", "QLXP8e"},
        {&F::Check11, "Check11", false, 4200, "Standby", "QLXP5e"},
        {&F::Check24, "Check24", false, 4560, "Monitor aus", "QLXPBqorblank"},
        {&F::Check14, "Check14", false, 4920, "Bildschirmschoner", "QLXPBe"},
        {&F::Check26, "Check26", false, 5280, "Timer", "QLTimere"},
        {&F::Check13, "Check13", false, 5640, "Taskplaner", "QLXP7e"},
        {&F::Check16, "Check16", false, 6120, "Quorvel", "QLXP1e"},
    };
    return list;
}

// Each name must equal one Box::name, since CreateSelectedShortcuts finds a box by this name; a
// name with no such box creates nothing. The order differs from the table's, so confirmation
// windows load in this order, not in screen order.
QStringList frmvknüe::creationOrder() {
    return {
        // the desktop boxes
        QStringLiteral("Check1"), QStringLiteral("Check2"), QStringLiteral("Check3"), QStringLiteral("Check4"),
        QStringLiteral("Check5"), QStringLiteral("Check6"), QStringLiteral("Check7"), QStringLiteral("Check17"),
        QStringLiteral("Check15"), QStringLiteral("Check19"), QStringLiteral("Check20"), QStringLiteral("Check23"),
        QStringLiteral("Check25"),
        // the Quick Launch boxes
        QStringLiteral("Check14"), QStringLiteral("Check8"), QStringLiteral("Check9"), QStringLiteral("Check10"),
        QStringLiteral("Check11"), QStringLiteral("Check12"), QStringLiteral("Check13"), QStringLiteral("Check18"),
        QStringLiteral("Check16"), QStringLiteral("Check22"), QStringLiteral("Check21"), QStringLiteral("Check24"),
        QStringLiteral("Check26"),
    };
}

// Rows for the taskbar buttons: member pointer, object name, caption, left and top in twips, the
// suite program the batch line starts, and its arguments. The list is a function-local static, so
// the reference to a row that each click handler in designTabs captures stays valid for the
// program's life.
const QList<frmvknüe::BatchButton>& frmvknüe::batchButtons() {
    using F = frmvknüe;
    static const QList<BatchButton> list = {
        {&F::xpButton7, "xpButton7", "Quorvel", 960, 7200, SuiteProgram::Quorvel, "1 1"},
        {&F::xpButton8, "xpButton8", "Herunterfahren", 2040, 7680, SuiteProgram::Herunterfahren, "1 1"},
        {&F::xpButton9, "xpButton9", "Herunterfahren Erzwingen", 2880, 7200, SuiteProgram::Qorshutforce, "1 1"},
        {&F::xpButton10, "xpButton10", "Neustart", 4080, 7320, SuiteProgram::Neustarten, "1 1"},
        {&F::xpButton11, "xpButton11", "Neustart Erzwingen", 2400, 7560, SuiteProgram::Qorrebootforce, "1 1"},
        {&F::xpButton12, "xpButton12", "Abmelden", 4680, 7320, SuiteProgram::Abmelden, "1 1"},
        {&F::xpButton13, "xpButton13", "Standby", 1680, 7200, SuiteProgram::Standby, "1"},
        {&F::xpButton14, "xpButton14", "Ruhezustand", 360, 7320, SuiteProgram::Ruhezustand, "1 1"},
        {&F::xpButton15, "xpButton15", "Sperren", 360, 7200, SuiteProgram::Sperren, "1 1"},
        {&F::xpButton16, "xpButton16", "Monitor aus", 4200, 7440, SuiteProgram::Qormonoff, "1 1"},
        {&F::xpButton17, "xpButton17", "Bildschirmschoner", 3960, 7440, SuiteProgram::Qorsaver, "1 1"},
        {&F::xpButton18, "xpButton18", "Timer - Countdown", 2040, 7200, SuiteProgram::Qortimer, "1 1"},
        {&F::xpButton19, "xpButton19", "Taskplaner", 4680, 7440, SuiteProgram::Qorplan, "1 1"},
    };
    return list;
}

frmvknüe::frmvknüe(Program& program) : Form(program, QStringLiteral("frmvknüe")) {
    setCaption(QStringLiteral("Quorvel - Verknüpfungen für  Desktop, Taskleiste, Systray, Windows 10 / 8.x / 7  / Vista"));
    setControlBox(false);
    setBorder(Border::FixedSingle);
    setShowInTaskbar(true);
    setCenterOnScreen(true);
    setClientSizeTwips(10830, 10365);
    new FixedPlace(this);

    // Every control lies on the panel, which reaches below the client area.
    xpPanel1 = add<XpPanel>(QStringLiteral("xpPanel1"), nullptr, 0, 0, 10830, 12375);

    // The design methods must run before the loop below, because they fill the members the table's
    // pointers name. designFoot also creates xpButton2, which UpdateCreateButton enables.
    designHead();
    designDesktopFrame();
    designTabs();
    designFoot();
    // Each box is created by the column it lies in; the checks come here in
    // the order of the table.
    for (const Box& b : boxes()) onClick(this->*b.member, [this] { UpdateCreateButton(); });
}

void frmvknüe::designHead() {
    // Word wrap with top-left alignment lets the long hint flow down the label's 735 twip height
    // instead of sitting centred in it.
    Label3 = add<Label>(QStringLiteral("Label3"), xpPanel1, 195, 240, 10455, 735);
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3->setText(QStringLiteral(
        "Hier sehen sie welche allgemeinen Verknüpfungen sie erstellen können. Für spezielle Taskleisten-Verknüpfungen "
        "der jeweiligen  Betriebssysteme klicken sie bitte auf die entsprechende Registerkarte"));
}

namespace {

// Creates one box in the given column at left 240 with the table's top, 2535 by 255 twips. The
// object name is read as Latin-1 and the caption as UTF-8; the font hint asks for bold 8.25 pt.
QCheckBox* makeBox(Form& form, const frmvknüe::Box& b, QWidget* container) {
    auto* box = form.add<QCheckBox>(QString::fromLatin1(b.name), container, 240, b.top, 2535, 255);
    box->setText(QString::fromUtf8(b.caption));
    setFontHint(box, QStringLiteral("MS Sans Serif"), 8.25, true);
    return box;
}

}  // namespace

void frmvknüe::designDesktopFrame() {
    // Frame1 has the same top and height as SSTab1 (1200 and 6615 twips), so the two columns line
    // up. The box tops are measured from the frame's own top.
    Frame1 = add<QGroupBox>(QStringLiteral("Frame1"), xpPanel1, 240, 1200, 3135, 6615);
    Frame1->setTitle(QStringLiteral("-Desktop-Verknüpfungen"));
    // A little wider than designed, so that its one line fits the stand-in font.
    Label4 = add<Label>(QStringLiteral("Label4"), Frame1, 120, 360, 2985, 255);
    Label4->setText(QStringLiteral("Geignet für Windows 10 / 8.x / 7 / Vista )"));
    Label1 = add<Label>(QStringLiteral("Label1"), Frame1, 120, 840, 2895, 615);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setText(QStringLiteral(" Aktivieren Sie die gewünschte Option und Klicken Sie auf Ausgewählte "
                                   "Verknüpfungen Erstellen / Aktualisieren"));
    // Only desktop rows are created here. Assigning through the member pointer fills the named
    // field, e.g. Check19 from the first row, at top 1560.
    for (const Box& b : boxes())
        if (b.desktop) this->*b.member = makeBox(*this, b, Frame1);
}

void frmvknüe::designTabs() {
    // Each page covers the whole control, tab row included. So the Quick Launch boxes use the same
    // tops as the desktop ones and land level with them.
    SSTab1 = add<SSTab>(QStringLiteral("SSTab1"), xpPanel1, 3600, 1200, 7095, 6615);

    // Tab 0: the Quick Launch column.
    QWidget* vista = SSTab1->addTab(QStringLiteral("Taskleiste Windows Vista"));
    Label5 = add<Label>(QStringLiteral("Label5"), vista, 120, 600, 6735, 255);
    Label5->setText(QStringLiteral("Geeignet nur für Windows Vista"));
    Label2 = add<Label>(QStringLiteral("Label2"), vista, 240, 1080, 6495, 255);
    Label2->setText(QStringLiteral("Taskleiste-Verknüpfung:"));
    for (const Box& b : boxes())
        if (!b.desktop) this->*b.member = makeBox(*this, b, vista);

    // Tab 1: a hint, and below the tab's height the taskbar batch buttons and
    // the Quick Launch button, which nothing brings into view.
    QWidget* seven = SSTab1->addTab(QStringLiteral("Windows 10 / 8.x / 7"));
    // Only Text1[1] is created; Text1[0] keeps its null initialiser.
    Text1[1] = add<QPlainTextEdit>(QStringLiteral("Text1"), seven, 240, 1560, 6615, 1815, 1);
    Text1[1]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1[1]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1[1]->setPlainText(QStringLiteral("Hinweis: Die Taskleisten-Verknüpfungen \n"
                                          "lassen sich nur unter dem Betriebssystem \n"
                                          "Windows Vista erstellen ! Unter Windows 10/8.x/7\n"
                                          "erstellen sie einfach eine Desktop-\n"
                                          "Verknüpfung und klicken mit der rechten \n"
                                          "Maustaste darauf. Wählen sie dann im Menu  \"An Taskleiste\n"
                                          "anheften\" aus !\n"));
    // Hidden, and at top 6840, below the tab's 6615 twips. Its handler asks program() for the form
    // Formbetriebs.
    xpButton6 = add<XpButton>(QStringLiteral("xpButton6"), seven, 360, 6840, 6615, 975);
    xpButton6->setText(QStringLiteral(
        "Schnellstartleiste (Quick Launch) unter Windows 7 aktivieren. Wie sie früher bei Vista und XP war"));
    xpButton6->hide();
    onClick(xpButton6, [this] { program().form(QStringLiteral("Formbetriebs")); });
    // Every button's top lies between 7200 and 7680 twips, past SSTab1's height of 6615, so the
    // SSTab cuts them off. A click writes and runs the helper batch with the row's program and
    // arguments.
    for (const BatchButton& b : batchButtons()) {
        XpButton* button = add<XpButton>(QString::fromLatin1(b.name), seven, b.left, b.top, 2055, 375);
        button->setText(QString::fromUtf8(b.caption));
        onClick(button, [this, &b] { RunHelperBatch(programFile(b.program), QString::fromLatin1(b.arguments)); });
        this->*b.member = button;
    }

    // Tab 2: the Windows 8 tools.
    QWidget* eight = SSTab1->addTab(QStringLiteral("Windows 8.x / Tool"));
    Frame3 = add<QGroupBox>(QStringLiteral("Frame3"), eight, 480, 1200, 6015, 1695);
    Frame3->setTitle(QStringLiteral("Windows 8 direkt zum Desktop weiterleiten"));
    xpButton20 = add<XpButton>(QStringLiteral("xpButton20"), Frame3, 240, 480, 2655, 975);
    xpButton20->setText(QStringLiteral("Windows 8 automatisch zum Desktop weiterleiten"));
    xpButton21 = add<XpButton>(QStringLiteral("xpButton21"), Frame3, 3120, 480, 2655, 975);
    xpButton21->setText(QStringLiteral("Hilfe / Information"));
    onClick(xpButton20, [this] { startAndTell(programFile(SuiteProgram::Qordesk), kDesktopToolDone); });
    onClick(xpButton21, [this] { program().form(QStringLiteral("win8help")).showModal(); });

    // Tab 0 is the Quick Launch column. The first addTab already made it current, and addTab's
    // showPage hid the later pages.
    SSTab1->setTab(0);
}

void frmvknüe::designFoot() {
    xpButton2 = add<XpButton>(QStringLiteral("xpButton2"), xpPanel1, 240, 8040, 10455, 615);
    xpButton2->setText(QStringLiteral(" Ausgewählte Verknüpfungen Erstellen / Aktualisieren "));
    // Stays disabled until a box is checked. UpdateCreateButton, run on each box click, switches
    // it on and off.
    xpButton2->setEnabled(false);
    onClick(xpButton2, [this] { CreateSelectedShortcuts(); });

    Frame2 = add<QGroupBox>(QStringLiteral("Frame2"), xpPanel1, 240, 8880, 4695, 1335);
    Frame2->setTitle(QStringLiteral("Systray-Icons in der Taskleiste neben der Uhr"));
    xpButton3 = add<XpButton>(QStringLiteral("xpButton3"), Frame2, 120, 360, 2175, 855);
    xpButton3->setText(QStringLiteral("Quorvel - Menu Icon neben der Uhr erstellen / aktualisieren !"));
    xpButton4 = add<XpButton>(QStringLiteral("xpButton4"), Frame2, 2400, 360, 2175, 855);
    xpButton4->setText(QStringLiteral("CD / DVD Schubladen öffnen/schliessen neben Uhr erstellen !"));
    // Both tray buttons start their program and show their done message at once, without waiting.
    onClick(xpButton3, [this] { startAndTell(programFile(SuiteProgram::Qortray), kShortcutsDone); });
    onClick(xpButton4, [this] { startAndTell(programFile(SuiteProgram::Qordrawer), kDrawerDone); });

    xpButton1 = add<XpButton>(QStringLiteral("xpButton1"), xpPanel1, 8400, 8880, 2175, 615);
    xpButton1->setText(QStringLiteral(" Zurück zu Quorvel"));
    xpButton5 = add<XpButton>(QStringLiteral("xpButton5"), xpPanel1, 8400, 9600, 2175, 615);
    xpButton5->setText(QStringLiteral("Beenden"));
    // The main window comes back with its whole start-up.
    onClick(xpButton1, [this] { program().showInstead(QStringLiteral("quorvex"), *this); });
    onClick(xpButton5, [this] { program().end(); });
}

void frmvknüe::startAndTell(const QString& fileName, const QString& message) {
    // The message does not wait for the started program: it says the shortcut
    // was created whatever that program then does.
    program().start(fileName);
    program().msgBox(message, MsgButtons::OK, MsgIcon::None);
}

void frmvknüe::UpdateCreateButton() {
    bool any = false;
    // any stays true once a checked box is found, and || then skips asking the remaining boxes.
    // Example: with only Check26 checked, any becomes true at the last row; with none checked,
    // xpButton2 is disabled.
    for (const Box& b : boxes()) any = any || (this->*b.member)->isChecked();
    xpButton2->setEnabled(any);
}

void frmvknüe::CreateSelectedShortcuts() {
    // Goes by name, not by member pointer, so each box is found through control(). A name that
    // isn't a QCheckBox, or isn't checked, is skipped. For a checked name, the inner loop finds
    // the row with that name (names are unique in the table, so one window per box) and loads its
    // confirmation window.
    for (const QString& name : creationOrder()) {
        auto* box = qobject_cast<QCheckBox*>(control(name));
        if (!box || !box->isChecked()) continue;
        for (const Box& b : boxes())
            if (name == QLatin1String(b.name)) shortcuts::loadConfirmWindow(program(), QString::fromLatin1(b.window));
    }
    // Whatever the single results were.
    program().msgBox(kAllCreated, MsgButtons::OK, MsgIcon::None);
    // After the message the window unloads and the whole program ends, so one click creates the
    // shortcuts and quits.
    unload();
    program().end();
}

// Writing and removing the batch both go through this one path, so they touch the same file.
QString frmvknüe::batchFile() const { return program().pathOf(QStringLiteral("Del.bat")); }

// Example: arguments 1 1 give the runner's stem, two blanks, the quoted path, a blank, 1 1 and a
// newline: one line for the whole file.
QString frmvknüe::batchLine(const QString& programFile, const QString& arguments) const {
    // The path is quoted: a program folder with blanks, quotes or "$" must
    // stay one argument and run nothing.
    return programStem(SuiteProgram::Qorrunner) + QStringLiteral("  ") + shellQuoted(program().pathOf(programFile)) +
           u' ' + arguments + u'\n';
}

void frmvknüe::RunHelperBatch(const QString& programFile, const QString& arguments) {
    // Each step may fail; a failed step is skipped, nothing is reported.
    const QString path = batchFile();
    // Read once, so both starts share the directory the program had when the button was clicked.
    const QString workingDirectory = QDir::currentPath();
    auto& processes = program().services().get<Processes>();
    // A new file takes the name's place: a link called "Del.bat" is replaced,
    // never written through, and only what was written here runs and goes.
    // The file system's own bytes, so that the shell finds the path.
    const FileHandle batch = writeNewFile(path, QFile::encodeName(batchLine(programFile, arguments)),
                                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The pause runs whether or not the file was written.
    program().sleep(100);
    if (batch) {
        // Run twice, as the file itself and through the user's shell.
        processes.start({path}, ShowStyle::MinimizedFocus, workingDirectory);
        QString shell = qEnvironmentVariable("SHELL");
        // An unset or empty SHELL falls back to /bin/sh. The path goes through shellQuoted because
        // -c hands it to the shell as a command line.
        if (shell.isEmpty()) shell = QStringLiteral("/bin/sh");
        processes.start({shell, QStringLiteral("-c"), shellQuoted(path)}, ShowStyle::MinimizedFocus,
                        workingDirectory);
    }
    // Three seconds give the started processes time to open the file before it is removed. The
    // processes themselves are not waited for.
    program().sleep(3000);
    removeWrittenFile(path, batch);
}

void frmvknüe::AppStartAndWait(const QString& commandLine, int windowStyle) {
    // Splits like a shell command line, so double quotes group words: "a b" c gives the two words
    // a b and c. It then starts the process with the given style in the current directory and
    // blocks until it ends. A pid of 0 from start is not waited for.
    const QStringList command = QProcess::splitCommand(commandLine);
    if (command.isEmpty()) tiko::raise(5);
    auto& processes = program().services().get<Processes>();
    const std::optional<qint64> pid = processes.start(command, ShowStyle(windowStyle), QDir::currentPath());
    if (!pid) tiko::raise(53);
    if (*pid != 0) processes.waitForEnd(*pid);
}

}  // namespace tiko
