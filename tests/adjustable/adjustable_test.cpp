/*
 * Unit tests for the adjustable countdown programs, run on fakes instead of a real clock,
 * launcher, message boxes, window effects and shell links. Adj wraps one build of the build table
 * in a TestProgram and sets the current directory, so the duration file lands either in a private
 * temporary folder or in the program folder. Most tests write a duration or flag file, load the
 * window and press its controls. They advance the fake clock and fire tmrWait by hand, then check
 * the message boxes, the bytes on disk, the programs started and whether the window was reloaded
 * or the program ended. The remaining tests check the build table, remainingText, SetTransparency
 * with its two backends, and the file helpers replaceFile, textLines, wholeNumber and
 * CountdownFiles.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <iostream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "adjustablecountdown.h"
#include "builds.h"
#include "countdownfile.h"
#include "e2e.h"
#include "module1.h"
#include "shelllink.h"
#include "testprogram.h"
#include "base/textfile.h"
#include "windoweffects.h"

using namespace tiko;
using namespace tiko::adjustable;
using tiko::test::TestProgram;

namespace {

// Caption a window shows while its countdown runs; tests compare caption() with it to tell a
// running countdown from the build's resting caption.
const QString kCounting = QStringLiteral("Countdown läuft..........!");

// A file that cannot be opened reads as an empty array, so a missing file and an empty one look
// the same here; tests that must tell them apart use QFileInfo::exists instead.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The bytes go to disk unchanged, so "\r\n" line ends stay exactly as given. ASSERT_TRUE in a void
// helper only returns from the helper, so the calling test goes on after a failed open.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// One adjustable countdown program on fakes. The duration file lies in a
// current directory of its own, or in the program folder when `shared`.
struct Adj {
    // buildNamed is dereferenced unchecked, so the deliverable must be a row of the build table.
    // Members start in declaration order, so build is set before t reads programFile and title
    // from it. The fakes go into the services before any window is loaded, so the window's load
    // already uses them.
    explicit Adj(const QString& deliverable, bool shared = false)
        : build(*buildNamed(deliverable)), t(build.programFile(), build.title), oldCwd(QDir::currentPath()) {
        effects = std::make_shared<FakeWindowEffects>();
        t->services().set<WindowEffects>(effects);
        links = std::make_shared<FakeShellLink>();
        t->services().set<ShellLink>(links);
        // This line decides where durationPath lies, because it resolves against the current
        // directory. With `shared` it is the program folder, and durationPath and flagPath become
        // one path.
        QDir::setCurrent(shared ? t.folder() : cwd.path());
    }
    // The members are destroyed after this body, so the old directory is current again before cwd
    // removes its temporary folder.
    ~Adj() { QDir::setCurrent(oldCwd); }

    // Resolved against the current directory at call time, which the constructor has set.
    QString durationPath() const { return QDir::current().absoluteFilePath(build.fileName); }
    // The flag file always lies in the program folder under the build's file name, whatever the
    // current directory is.
    QString flagPath() const { return t.folder() + u'/' + build.fileName; }

    // Returns the program's form after showing it, so a test can check at once the state and
    // message boxes its load produced.
    AdjustableCountdown& load() {
        auto& w = t->form<AdjustableCountdown>();
        w.show();
        return w;
    }
    // The window now loaded (after a reload: the fresh one).
    AdjustableCountdown* window() { return t->loadedForm<AdjustableCountdown>(); }
    // Only moves the fake clock, in milliseconds; nothing ticks until a test calls tmrWait->fire()
    // itself.
    void advance(int seconds) { t.clock->advance(seconds * 1000LL); }
    // Names of the programs the fake launcher was asked to start, in call order; empty while no
    // action has run.
    QStringList started() const { return t.launcher->names(); }

    // Refers into the build table, which has to outlive this object.
    const Build& build;
    TestProgram t;
    // Private current directory for the duration file when not shared; it and its contents go away
    // with Adj.
    QTemporaryDir cwd;
    QString oldCwd;
    // Kept here as well as in the services so tests can look into the fakes after handing them
    // over.
    std::shared_ptr<FakeWindowEffects> effects;
    // Tests set its result before a shortcut button and read its calls afterwards.
    std::shared_ptr<FakeShellLink> links;
};

// Opacity that the opacity backend records for the widget, read without going through the fake.
double opacityOf(QWidget* w) { return OpacityWindowEffects::stateOf(w).opacity(); }

}  // namespace

// ---- build table -------------------------------------------------------

TEST(AdjustableBuilds, EveryRowIsBuiltAsItsOwnExecutable) {
    // The table holds twelve builds; each must have its own executable in the test's bin folder.
    ASSERT_EQ(builds().size(), 12);
    QStringList names;
    for (const Build& b : builds()) {
        names << b.deliverable;
        // A build autostarts exactly when its deliverable name ends in '1'.
        EXPECT_EQ(b.autostart(), b.deliverable.endsWith(u'1')) << b.deliverable.toStdString();
        const QFileInfo exe(test::binDir() + u'/' + b.deliverable);
        EXPECT_TRUE(exe.isFile() && exe.isExecutable()) << b.deliverable.toStdString();
        // Lookup works by program file name and by the upper-case name with ".EXE", and both give
        // the very same row, not a copy.
        EXPECT_EQ(buildNamed(b.programFile()), &b);
        EXPECT_EQ(buildNamed(b.deliverable.toUpper() + QStringLiteral(".EXE")), &b);
    }
    // Removing duplicates must leave twelve names, so no two rows share a deliverable.
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 12);
    // An unknown name gives nullptr, which is why Adj must only be given names from the table.
    EXPECT_EQ(buildNamed(QStringLiteral("pinnatiksperren")), nullptr);
}

// Caption, Label8 and Frame2 title carry the build's action word, with "Autostart" in front for
// the autostarting generation; Neustarten uses "Neustart in..." in its frame.
TEST(AdjustableBuilds, CaptionsCarryTheActionWord) {
    struct Case {
        const char* build;
        const char* caption;
        const char* label8;
        const char* frame2;
    } cases[] = {
        {"tikosperren1", "Autostart Tiko-Sperren (Einstellbarer Countdown für Sperren)",
         "Autostart Countdown für Sperren (Einstellen und Speichern)", "Sperren in..."},
        {"tikosperren", "Tiko-Sperren (Einstellbarer Countdown für Sperren)",
         "Countdown für Sperren (Einstellen und Speichern)", "Sperren in..."},
        {"tikoherunterfahren1", "Autostart Tiko-Herunterfahren (Einstellbarer Countdown für Herunterfahren)",
         "Autostart Countdown für Herunterfahren (Einstellen und Speichern)", "Herunterfahren in..."},
        {"tikoneustarten", "Tiko-Neustarten (Einstellbarer Countdown für Neustarten)",
         "Countdown für Neustarten (Einstellen und Speichern)", "Neustart in..."},
        {"tikoneustarten1", "Autostart Tiko-Neustarten (Einstellbarer Countdown für Neustarten)",
         "Autostart Countdown für Neustarten (Einstellen und Speichern)", "Neustart in..."},
    };
    // Each case builds its own Adj, so every window is loaded fresh with its own current
    // directory.
    for (const auto& c : cases) {
        Adj a(QString::fromUtf8(c.build));
        auto& w = a.load();
        EXPECT_EQ(w.caption(), QString::fromUtf8(c.caption)) << c.build;
        EXPECT_EQ(w.Label8->text(), QString::fromUtf8(c.label8)) << c.build;
        EXPECT_EQ(w.Frame2->title(), QString::fromUtf8(c.frame2)) << c.build;
        // The window's form name comes from the build row, not from the caption.
        EXPECT_EQ(w.formName(), a.build.window);
    }
}

// text2Lines splits Text2 differently per build; the head and the last line are given and the
// middle is only counted.
TEST(AdjustableBuilds, Text2LineBreaksPerBuild) {
    // The herunterfahren build's last line keeps one extra trailing blank, added in its case.
    const QString last = QStringLiteral("dann \"Senden an Taskleiste\" aus !");
    struct Case {
        const char* build;
        QStringList head;
        QString lastLine;
    } cases[] = {
        {"tikosperren1",
         {"Windows 7 nur bei aktivierter Schnellstartleiste.Die Taskleisten-Verknüpfungen ",
          "lassen sich nur unter dem "},
         last},
        {"tikoabmelden",
         {"Windows 7 nur bei aktivierter ", "Schnellstartleiste.Die Taskleisten-", "Verknüpfungen ",
          "lassen sich nur unter dem "},
         last},
        {"tikoneustarten",
         {"Windows 7 nur bei aktivierter ", "Schnellstartleiste.Die Taskleisten-Verknüpfungen ",
          "lassen sich nur unter dem "},
         last},
        {"tikoherunterfahren",
         {"Windows 7 nur bei aktivierter ", "Schnellstartleiste.Die Taskleisten-", "Verknüpfungen ",
          "lassen sich nur unter dem "},
         last + u' '},
    };
    for (const auto& c : cases) {
        const Build& b = *buildNamed(QString::fromUtf8(c.build));
        const QStringList lines = b.text2Lines();
        // ASSERT first, so that mid and last below never run on a list that is too short.
        ASSERT_GE(lines.size(), c.head.size()) << c.build;
        EXPECT_EQ(lines.mid(0, c.head.size()), c.head) << c.build;
        EXPECT_EQ(lines.last(), c.lastLine) << c.build;
        // After the given head come exactly six more lines: tikosperren1 with a head of two has 8
        // lines, tikoabmelden with a head of four has 10.
        EXPECT_EQ(lines.size(), 8 + c.head.size() - 2) << c.build;
        // Text2 ends with the last line followed by CRLF and holds one CRLF per line, so every
        // line, the last included, ends with CRLF.
        EXPECT_TRUE(b.text2().endsWith(c.lastLine + QStringLiteral("\r\n")));
        EXPECT_EQ(b.text2().count(QStringLiteral("\r\n")), lines.size());
    }
}

// ---- design --------------------------------------------------------------

TEST(AdjustableDesign, GenerationsDifferInTheirControls) {
    // The two generations differ in height, the extra xpButtons, Frame5, the cmdGo caption and the
    // small texts of Command5, Command6 and the tooltip.
    struct Case {
        const char* build;
        bool autostart;
        bool frame5;
        int height;
        const char* command5;
        const char* command6;
        const char* tip;
    } cases[] = {
        {"tikosperren1", true, true, 6495, "Desktopverknüpfung  (Win7 und Vista !)", "Taskleiste (Win7+Vista !)",
         "Windows 7 nur bei aktivierter Schnellstartleiste."},
        {"tikoherunterfahren1", true, true, 6495, "  Desktopverknüpfung (Win7 und Vista !)",
         "Taskleiste (Win7+Vista !)", "Windows 7 nur bei aktivierter Schnellstartleiste."},
        {"tikosperren", false, true, 6495, "  Desktopverknüpfung (Win7 und Vista !)", "Taskleiste (Win7+Vista !)",
         "Windows 7 nur bei aktivierter Schnellstartleiste."},
        {"tikoneustarten", false, false, 6525, "  Desktopverknüpfung (Win7 und Vista !)",
         "Taskleiste (Win7+Vista !)", " Windows 7 nur bei aktivierter Schnellstartleiste"},
        {"tikoherunterfahren", false, false, 6525, "  Desktopverknüpfung (Win7 und Vista !)",
         "Taskleiste (Win7 + Vista !)", " Windows 7 nur bei aktivierter Schnellstartleiste"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.build);
        Adj a(QString::fromUtf8(c.build));
        auto& w = a.load();
        // Heights are given in design units and compared through px; the width is the same for
        // every build.
        EXPECT_EQ(w.client()->height(), px(c.height));
        EXPECT_EQ(w.client()->width(), px(8910));
        EXPECT_EQ(w.Command5->text(), QString::fromUtf8(c.command5));
        EXPECT_EQ(w.Command6->text(), QString::fromUtf8(c.command6));
        EXPECT_EQ(w.Command6->toolTip(), QString::fromUtf8(c.tip));
        // xpButton5 to xpButton7 exist only in the autostarting generation and are null pointers
        // otherwise, so code must check them before use.
        EXPECT_EQ(w.xpButton5 != nullptr, c.autostart);
        EXPECT_EQ(w.xpButton6 != nullptr, c.autostart);
        EXPECT_EQ(w.xpButton7 != nullptr, c.autostart);
        EXPECT_EQ(w.Frame5 != nullptr, c.frame5);
        // The autostarting generation hides cmdGo, which still carries its own caption.
        EXPECT_EQ(w.cmdGo->isHidden(), c.autostart);
        EXPECT_EQ(w.cmdGo->text(), c.autostart ? QStringLiteral("Autostart Countdown")
                                               : QStringLiteral("Aktuellen Countdown Starten"));
        // Every build loads with Text1 disabled, chkTest unticked and the one-second timer
        // stopped, whatever files exist.
        EXPECT_FALSE(w.Text1->isEnabled());
        EXPECT_FALSE(w.chkTest->isChecked());
        EXPECT_FALSE(w.tmrWait->enabled());
        EXPECT_EQ(w.tmrWait->interval(), 1000);
        // Built all the same below the visible area, with their captions.
        const int bottom = w.client()->height();
        // These controls lie at or below the client's bottom edge, out of view, yet they are
        // created and keep their captions so they can still be clicked.
        EXPECT_GE(w.Command2->mapTo(w.client(), QPoint(0, 0)).y(), bottom);
        EXPECT_EQ(w.Command2->text(), QStringLiteral("Command2 einlesen"));
        EXPECT_GE(w.Label4->mapTo(w.client(), QPoint(0, 0)).y(), bottom);
        EXPECT_EQ(w.Label4->text(), QStringLiteral("TextBox.txt"));
        EXPECT_GE(w.xpButton1->mapTo(w.client(), QPoint(0, 0)).y(), bottom);
        EXPECT_GE(w.xpButton2->mapTo(w.client(), QPoint(0, 0)).y(), bottom);
        EXPECT_EQ(w.xpButton1->text(), QStringLiteral("Fenster Transparent"));
        EXPECT_EQ(w.xpButton2->text(), QStringLiteral("Fenster Normal"));
        // The seconds box of the autostarting generation lies beyond its frame.
        EXPECT_EQ(w.Combo3->x() >= w.Frame1->width(), c.autostart);
        EXPECT_EQ(w.Frame1->title(), c.autostart ? QStringLiteral("Stunde    Minute  ")
                                                 : QStringLiteral("Stunde    Minute   Sekunde"));
        // The lists start differently: autostarting Combo2 starts at "01", manual Combo3 starts at
        // "10", while both end at 59 and Combo1 at 23.
        EXPECT_EQ(w.Combo2->itemText(0), c.autostart ? QStringLiteral("01") : QStringLiteral("00"));
        EXPECT_EQ(w.Combo3->itemText(0), c.autostart ? QStringLiteral("00") : QStringLiteral("10"));
        EXPECT_EQ(w.Combo3->itemText(w.Combo3->count() - 1), QStringLiteral("59"));
        EXPECT_EQ(w.Combo1->itemText(w.Combo1->count() - 1), QStringLiteral("23"));
    }
}

// controls() lists the controls in design order, with tmrWait last, and this order is fixed by the
// test.
TEST(AdjustableDesign, ControlCollectionFollowsTheDesignOrder) {
    Adj a(QStringLiteral("tikosperren1"));
    auto& w = a.load();
    QStringList names;
    for (const auto& c : w.controls()) names << c.name;
    EXPECT_EQ(names, (QStringList{"Label8",   "xpButton3", "Label2",    "Frame1",    "Combo1",  "Combo2",
                                  "Combo3",   "Command1",  "Frame4",    "Text1",     "xpButton5", "xpButton6",
                                  "Frame2",   "Label1",    "lblRemaining", "Text2",  "Frame3",  "Command5",
                                  "Command6", "Command4",  "Frame6",    "chkTest",   "xpButton4", "Command3",
                                  "xpButton7", "Label3",   "Label5",    "Label6",    "Label7",  "cmdGo",
                                  "Frame5",   "xpButton1", "xpButton2", "Command2",  "Label4",  "tmrWait"}));
    // Combo1 holds the hours 00 to 23, 24 entries.
    EXPECT_EQ(w.Combo1->count(), 24);
    EXPECT_EQ(w.Combo2->itemText(0), QStringLiteral("01"));
    // Starting at "01" with 59 entries, the autostarting Combo2 holds 01 to 59 and has no "00".
    EXPECT_EQ(w.Combo2->count(), 59);
    EXPECT_EQ(w.Combo3->itemText(0), QStringLiteral("00"));
}

// ---- load ------------------------------------------------------------------

TEST(AdjustableLoad, FirstStartWithoutDurationFile) {
    // Without a duration file each generation shows the first-start box and its own default
    // duration in Text1.
    struct Case {
        const char* build;
        const char* text1;
        const char* message;
    } cases[] = {
        {"tikosperren1", "00:01:00",
         "Datei 'TextBox15.txt muss bei diesem Erststart automatisch erstellt werden  Diese Aufforderung erfolgt "
         "nur, solange kein Countdown erstellt und gespeichert wurde"},
        {"tikostandby", "00:00:10",
         "Datei 'TextBox.txt muss bei diesem Erststart erstellt werden  Diese Aufforderung erfolgt nur, solange "
         "kein Countdown erstellt und gespeichert wurde"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.build);
        Adj a(QString::fromUtf8(c.build));
        auto& w = a.load();
        // Exactly one box; the two generations differ in the word "automatisch" in its text.
        ASSERT_EQ(a.t.dialogs->boxes.size(), 1);
        EXPECT_EQ(a.t.dialogs->boxes[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(a.t.dialogs->boxes[0].title, QStringLiteral("Text einlesen"));
        EXPECT_EQ(a.t.dialogs->boxes[0].icon, MsgIcon::None);
        // The default duration is one minute for autostarting builds and ten seconds for the
        // manual ones.
        EXPECT_EQ(w.Text1->text(), QString::fromUtf8(c.text1));
        EXPECT_FALSE(w.tmrWait->enabled());
        EXPECT_EQ(w.caption(), a.build.caption());
        // Neither the first-start box nor the default duration creates the file.
        EXPECT_FALSE(QFileInfo::exists(a.durationPath())) << "the load writes nothing";
    }
    // "Countdown Starten" then counts the one minute shown.
    Adj a(QStringLiteral("tikosperren1"));
    auto& w = a.load();
    // xpButton6 is the autostarting generation's start button; it counts the one-minute default in
    // Text1.
    w.xpButton6->click();
    EXPECT_TRUE(w.tmrWait->enabled());
    // After 59 of 60 seconds one second is left, shown as 0:00:01, and nothing starts yet.
    a.advance(59);
    w.tmrWait->fire();
    EXPECT_EQ(w.lblRemaining->text(), QStringLiteral("0:00:01"));
    EXPECT_TRUE(a.started().isEmpty());
    // At 60 seconds the target is reached and the one tick starts the action.
    a.advance(1);
    w.tmrWait->fire();
    EXPECT_EQ(a.started(), QStringList{"sperren"});
}

// The autostarting load reads the saved duration and starts counting with no box and no button.
TEST(AdjustableLoad, AutostartCountsTheSavedDurationAtOnce) {
    Adj a(QStringLiteral("tikosperren1"));
    writeBytes(a.durationPath(), "00:05:00\r\n");
    // The 700 ms are dropped: 12:00:00.700 plus five minutes gives the target 12:05:00 exactly.
    a.t.clock->setTime(QTime(12, 0, 0, 700));  // whole seconds only
    auto& w = a.load();
    EXPECT_TRUE(a.t.dialogs->boxes.isEmpty());
    EXPECT_EQ(w.Text1->text(), QStringLiteral("00:05:00"));
    EXPECT_TRUE(w.tmrWait->enabled());
    EXPECT_EQ(w.caption(), kCounting);
    EXPECT_EQ(w.targetTime().time(), QTime(12, 5, 0));
    // lblRemaining keeps its design text "00:00:00" until the first tick writes the remaining
    // time.
    EXPECT_EQ(w.lblRemaining->text(), QStringLiteral("00:00:00")) << "unchanged until the first tick";
    a.advance(1);
    w.tmrWait->fire();
    // One second later 299 seconds remain, shown as 0:04:59.
    EXPECT_EQ(w.lblRemaining->text(), QStringLiteral("0:04:59"));
}

// The manual generation shows the saved duration but counts only after cmdGo.
TEST(AdjustableLoad, ManualGenerationOnlyShowsTheSavedDuration) {
    Adj a(QStringLiteral("tikosperren"));
    writeBytes(a.durationPath(), "01:02:03\r\n");
    auto& w = a.load();
    EXPECT_EQ(w.Text1->text(), QStringLiteral("01:02:03"));
    EXPECT_FALSE(w.tmrWait->enabled());
    EXPECT_EQ(w.caption(), a.build.caption());
    w.cmdGo->click();
    EXPECT_TRUE(w.tmrWait->enabled());
    EXPECT_EQ(w.caption(), kCounting);
    a.advance(1);
    w.tmrWait->fire();
    // 01:02:03 is 3723 seconds; one second later 3722 remain, shown as 1:02:02.
    EXPECT_EQ(w.lblRemaining->text(), QStringLiteral("1:02:02"));
}

// Only the text "00:00:00" is refused as empty; other spellings of zero count as a zero duration
// and fire at once.
TEST(AdjustableLoad, OnlyTheExactEmptyDurationIsRefused) {
    struct Case {
        const char* build;
        const char* file;
        bool refused;
    } cases[] = {
        {"tikosperren1", "00:00:00\r\n", true}, {"tikosperren1", "0:0:0\r\n", false},
        {"tikosperren1", "00:00:0\r\n", false}, {"tikosperren", "00:00:00\r\n", true},
        {"tikosperren", "0:0:0\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.build) + " " + c.file);
        Adj a(QString::fromUtf8(c.build));
        writeBytes(a.durationPath(), c.file);
        auto& w = a.load();
        // The warning asks for one minute in the autostarting generation and one second in the
        // manual one.
        const QString unit = a.build.autostart() ? QStringLiteral("Minuten") : QStringLiteral("Sekunden");
        const QString warning = QStringLiteral("Sie müssen mindestens ' 01 ' ") + unit +
                                QStringLiteral(" eingeben oder beliebige Stunden/Minutenzahl um den Countdown zu "
                                               "aktivieren !");
        // cmdGo exists in every build, even where it is hidden; xpButton6 and xpButton7 are added
        // only where they exist.
        QList<QAbstractButton*> starts = {w.cmdGo};
        if (w.xpButton6) starts << w.xpButton6 << w.xpButton7;
        if (c.refused) {
            // The autostarting load warns once; then every start button does.
            const int fromLoad = a.build.autostart() ? 1 : 0;
            ASSERT_EQ(a.t.dialogs->boxes.size(), fromLoad);
            for (QAbstractButton* b : starts) b->click();
            ASSERT_EQ(a.t.dialogs->boxes.size(), fromLoad + starts.size());
            for (const auto& box : a.t.dialogs->boxes) {
                EXPECT_EQ(box.text, warning);
                EXPECT_EQ(box.title, QStringLiteral("Fehlende Eingabe"));
                EXPECT_EQ(box.icon, MsgIcon::Exclamation);
            }
            EXPECT_FALSE(w.tmrWait->enabled());
            EXPECT_EQ(w.caption(), a.build.caption());
        } else {
            // Only the manual generation needs cmdGo; the autostarting load has already started.
            if (!a.build.autostart()) w.cmdGo->click();
            EXPECT_TRUE(a.t.dialogs->boxes.isEmpty());
            ASSERT_TRUE(w.tmrWait->enabled());
            // The target is the current second: the action starts at the first tick.
            w.tmrWait->fire();
            EXPECT_EQ(a.started(), QStringList{"sperren"});
            EXPECT_TRUE(a.t->ended());
        }
    }
}

// 32767 bytes is the largest duration file read; 32768 and more are refused with the "zur gross"
// box.
TEST(AdjustableLoad, FileSizeLimit) {
    struct Case {
        int size;
        bool read;
    } cases[] = {{32767, true}, {32768, false}, {100000, false}};
    for (const auto& c : cases) {
        for (const char* build : {"tikosperren1", "tikosperren"}) {
            SCOPED_TRACE(std::string(build) + " " + std::to_string(c.size));
            Adj a(QString::fromUtf8(build));
            QByteArray bytes = "00:05:00";
            // Pads the valid duration with blanks to exactly c.size bytes.
            bytes += QByteArray(c.size - bytes.size(), ' ');
            writeBytes(a.durationPath(), bytes);
            auto& w = a.load();
            const QString tooLarge = QStringLiteral("Datei '") + a.build.fileName + QStringLiteral(" zur gross für Textbox");
            if (c.read) {
                EXPECT_TRUE(a.t.dialogs->boxes.isEmpty());
                // The whole file, blanks included, reaches Text1, so its length equals the file
                // size.
                EXPECT_EQ(w.Text1->text().size(), c.size);
                // The padded text still counts as 00:05:00, so the autostarting build starts
                // counting.
                EXPECT_EQ(w.tmrWait->enabled(), a.build.autostart()) << "the blanks around a number are fine";
            } else {
                ASSERT_EQ(a.t.dialogs->boxes.size(), 1);
                EXPECT_EQ(a.t.dialogs->boxes[0].text, tooLarge);
                EXPECT_EQ(a.t.dialogs->boxes[0].title, QStringLiteral("Text einlesen"));
                // A refused file leaves the generation's default duration in Text1 and no
                // countdown running.
                EXPECT_EQ(w.Text1->text(), a.build.autostart() ? QStringLiteral("00:01:00") : QStringLiteral("00:00:10"));
                EXPECT_FALSE(w.tmrWait->enabled());
            }
            // "Command2 einlesen" has the same limit and starts nothing.
            w.tmrWait->setEnabled(false);
            // Boxes and Text1 are emptied so only what Command2 reads and reports is checked.
            a.t.dialogs->clear();
            w.Text1->clear();
            w.Command2->click();
            if (c.read) {
                EXPECT_TRUE(a.t.dialogs->boxes.isEmpty());
                EXPECT_EQ(w.Text1->text().size(), c.size);
            } else {
                ASSERT_EQ(a.t.dialogs->boxes.size(), 1);
                EXPECT_EQ(a.t.dialogs->boxes[0].text, tooLarge);
            }
            EXPECT_FALSE(w.tmrWait->enabled());
        }
    }
}

// Command2 re-reads the duration file on demand and never starts a countdown or ends the program.
TEST(AdjustableLoad, Command2ReadsWithoutStarting) {
    Adj a(QStringLiteral("tikosperren"));
    auto& w = a.load();
    a.t.dialogs->clear();
    w.Command2->click();
    ASSERT_EQ(a.t.dialogs->boxes.size(), 1);
    // A missing file gets a "nicht gefunden" box titled "Text einlesen".
    EXPECT_EQ(a.t.dialogs->boxes[0].text, QStringLiteral("Datei 'TextBox4.txt nicht gefunden"));
    EXPECT_EQ(a.t.dialogs->boxes[0].title, QStringLiteral("Text einlesen"));
    // Once the file exists, the same button fills Text1 from it.
    writeBytes(a.durationPath(), "00:07:00\r\n");
    w.Command2->click();
    EXPECT_EQ(w.Text1->text(), QStringLiteral("00:07:00"));
    EXPECT_FALSE(w.tmrWait->enabled());
    EXPECT_FALSE(a.t->ended());
}

// ---- ticking and zero ----------------------------------------------------------

TEST(AdjustableTick, RemainingTextHasAsManyHourDigitsAsNeeded) {
    // Hours have no padding and any number of digits; minutes and seconds always have two.
    struct Case {
        qint64 seconds;
        const char* text;
    } cases[] = {{0, "0:00:00"},         {1, "0:00:01"},         {299, "0:04:59"},        {3599, "0:59:59"},
                 {3600, "1:00:00"},      {43200, "12:00:00"},    {107999, "29:59:59"},    {360000, "100:00:00"},
                 {3600LL * 100000 + 61, "100000:01:01"}};
    // 3600 × 100000 + 61 seconds gives 100000 hours, 1 minute and 1 second, "100000:01:01".
    for (const auto& c : cases) EXPECT_EQ(remainingText(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

// Each part is read as a number, not as a clock time, so parts may exceed 59 or have blanks.
TEST(AdjustableTick, TypedValuesCountAsNumbers) {
    struct Case {
        const char* build;
        const char* duration;
        const char* firstTick;
        qint64 totalSeconds;
    } cases[] = {
        {"tikosperren1", "00:90:00", "1:29:59", 5400},   {"tikosperren1", "30:00:00", "29:59:59", 108000},
        {"tikosperren", "00:00:75", "0:01:14", 75},      {"tikosperren1", "01:30", "1:29:59", 5400},
        {"tikosperren1", " 2 : 0 : 5 ", "2:00:04", 7205}, {"tikosperren", "100:00:00", "99:59:59", 360000},
    };
    // "00:90:00" counts 5400 s and ticks to 1:29:59; "01:30" counts hours and minutes, also 5400
    // s; " 2 : 0 : 5 " counts 7205 s.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.build) + " " + c.duration);
        Adj a(QString::fromUtf8(c.build));
        writeBytes(a.durationPath(), QByteArray(c.duration) + "\r\n");
        auto& w = a.load();
        if (!a.build.autostart()) w.cmdGo->click();
        ASSERT_TRUE(w.tmrWait->enabled());
        const QDateTime start = a.t.clock->now();
        // The target is exactly totalSeconds after the start time.
        EXPECT_EQ(start.secsTo(w.targetTime()), c.totalSeconds);
        a.advance(1);
        w.tmrWait->fire();
        EXPECT_EQ(w.lblRemaining->text(), QString::fromUtf8(c.firstTick));
        // One second before the target nothing starts; the next second starts the build's action.
        a.t.clock->set(start.addSecs(c.totalSeconds - 1));
        w.tmrWait->fire();
        EXPECT_TRUE(a.started().isEmpty());
        a.advance(1);
        w.tmrWait->fire();
        EXPECT_EQ(a.started(), QStringList{a.build.action});
    }
}

// Each build that does not stay open at zero starts its action from the program folder, then ends
// and unloads its window.
TEST(AdjustableZero, StartsTheActionFromTheProgramFolderAndEnds) {
    for (const Build& b : builds()) {
        if (b.staysOpenAtZero) continue;
        SCOPED_TRACE(b.deliverable.toStdString());
        Adj a(b.deliverable);
        writeBytes(a.durationPath(), "00:00:03\r\n");
        auto& w = a.load();
        if (!b.autostart()) w.cmdGo->click();
        a.advance(3);
        w.tmrWait->fire();
        // Exactly one start: the action file in the program folder, no arguments, normal window
        // style.
        ASSERT_EQ(a.t.launcher->starts.size(), 1);
        EXPECT_EQ(a.t.launcher->starts[0].program, a.t.folder() + u'/' + b.action);
        EXPECT_TRUE(a.t.launcher->starts[0].arguments.isEmpty());
        EXPECT_EQ(a.t.launcher->starts[0].style, WindowStyle::Normal);
        EXPECT_TRUE(a.t->ended());
        // The window is gone after the program ends, so window() gives nullptr.
        EXPECT_EQ(a.window(), nullptr);
    }
}

// The two forced builds of the autostarting generation start their action and keep the window
// open.
TEST(AdjustableZero, ForcedBuildsOfTheAutostartGenerationStayOpen) {
    struct Case {
        const char* build;
        const char* action;
    } cases[] = {{"tikoherunterfahren1", "qorshutforce"}, {"tikoneustarten1", "qorrebootforce"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.build);
        Adj a(QString::fromUtf8(c.build));
        writeBytes(a.durationPath(), "00:02:00\r\n");
        auto& w = a.load();
        a.advance(120);
        w.tmrWait->fire();
        EXPECT_EQ(a.started(), QStringList{QString::fromUtf8(c.action)});
        EXPECT_FALSE(a.t->ended());
        ASSERT_EQ(a.window(), &w);
        // The window stays at zero with the timer stopped, and fire() on a stopped timer returns
        // false.
        EXPECT_EQ(w.lblRemaining->text(), QStringLiteral("0:00:00"));
        EXPECT_FALSE(w.tmrWait->enabled());
        EXPECT_FALSE(w.tmrWait->fire());
        // A new start counts the saved duration again.
        a.advance(7);
        w.xpButton7->click();
        EXPECT_EQ(a.t.clock->now().secsTo(w.targetTime()), 120);
        a.advance(120);
        w.tmrWait->fire();
        EXPECT_EQ(a.started().size(), 2);
    }
}

// When the launcher cannot find the action, the program shows run-time error 53 with the build's
// title and ends.
TEST(AdjustableZero, MissingActionProgramEndsWithTheErrorBox) {
    for (const char* build : {"tikosperren1", "tikoneustarten1", "tikostandby"}) {
        SCOPED_TRACE(build);
        Adj a(QString::fromUtf8(build));
        // The fake launcher treats names in `missing` as not found.
        a.t.launcher->missing << a.build.action;
        writeBytes(a.durationPath(), "00:00:01\r\n");
        auto& w = a.load();
        if (!a.build.autostart()) w.cmdGo->click();
        a.advance(1);
        w.tmrWait->fire();
        ASSERT_EQ(a.t.dialogs->boxes.size(), 1);
        EXPECT_EQ(a.t.dialogs->boxes[0].text, QStringLiteral("Laufzeitfehler '53':\n\nDatei nicht gefunden"));
        EXPECT_EQ(a.t.dialogs->boxes[0].title, a.build.title);
        EXPECT_TRUE(a.t->ended());
    }
}

// ---- saving, cancelling, ending -------------------------------------------------

TEST(AdjustableSave, ManualSaveWritesOneLineAndKeepsARunningCountdown) {
    Adj a(QStringLiteral("tikosperren"));
    writeBytes(a.durationPath(), "00:10:00\r\n");
    auto& w = a.load();
    w.cmdGo->click();
    // Taken before the save so it can be compared afterwards.
    const QDateTime target = w.targetTime();
    w.Combo1->setEditText(QStringLiteral("01"));
    w.Combo2->setEditText(QStringLiteral("30"));
    w.Combo3->setEditText(QStringLiteral("15"));
    w.Command1->click();
    // One line with CRLF; Text1 shows the same time without the line end.
    EXPECT_EQ(readBytes(a.durationPath()), QByteArray("01:30:15\r\n"));
    EXPECT_EQ(w.Text1->text(), QStringLiteral("01:30:15"));
    EXPECT_EQ(a.window(), &w) << "no reload in the manual generation";
    EXPECT_TRUE(w.tmrWait->enabled());
    // The running countdown keeps its target; the new duration applies only to a later start.
    EXPECT_EQ(w.targetTime(), target);
    // The duration save does not create the flag file.
    EXPECT_FALSE(QFileInfo::exists(a.flagPath())) << "the flag file is separate";
}

// In the autostarting generation the save unloads the window and loads a fresh one, which counts
// the new duration.
TEST(AdjustableSave, AutostartSaveReloadsAndCountsTheNewDuration) {
    Adj a(QStringLiteral("tikosperren1"));
    // No file, so the first-start box is shown before the save.
    auto& w = a.load();  // first start: no file
    w.Combo1->setEditText(QStringLiteral("02"));
    w.Combo2->setEditText(QStringLiteral("15"));
    w.Command1->click();
    // Combo3 keeps its first entry "00", so 02 and 15 give "02:15:00".
    EXPECT_EQ(readBytes(a.durationPath()), QByteArray("02:15:00\r\n"));
    AdjustableCountdown* fresh = a.window();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, &w);
    EXPECT_FALSE(a.t->ended());
    // The fresh window's lists are back in design state, while Text1 holds the saved text.
    EXPECT_EQ(fresh->Combo1->currentText(), QStringLiteral("00")) << "design state again";
    EXPECT_EQ(fresh->Text1->text(), QStringLiteral("02:15:00"));
    EXPECT_TRUE(fresh->tmrWait->enabled());
    // 2 × 3600 + 15 × 60 = 8100 seconds to the target.
    EXPECT_EQ(a.t.clock->now().secsTo(fresh->targetTime()), 8100);
    // The old window is unloaded, so only the fresh one is loaded.
    EXPECT_EQ(a.t->loadedForms().size(), 1);
}

// With a folder in the file's place the save fails with error 70 and changes nothing else.
TEST(AdjustableSave, FailureShowsTheSaveMessageAndKeepsTheText) {
    for (const char* build : {"tikosperren1", "tikosperren"}) {
        SCOPED_TRACE(build);
        Adj a(QString::fromUtf8(build));
        // The load reports nothing for the folder; only the save reports it.
        ASSERT_TRUE(QDir().mkpath(a.durationPath()));  // a folder in the file's place
        auto& w = a.load();
        EXPECT_TRUE(a.t.dialogs->boxes.isEmpty()) << "the load reports nothing";
        EXPECT_FALSE(w.tmrWait->enabled());
        w.Combo2->setEditText(QStringLiteral("20"));
        w.Command1->click();
        ASSERT_EQ(a.t.dialogs->boxes.size(), 1);
        EXPECT_EQ(a.t.dialogs->boxes[0].text, QStringLiteral("Fehler: 70\r\nZugriff verweigert"));
        EXPECT_EQ(a.t.dialogs->boxes[0].title, QStringLiteral("Speichern Textbox"));
        EXPECT_EQ(a.window(), &w);
        // The typed minutes stay in Text1 even though the save failed.
        EXPECT_TRUE(w.Text1->text().contains(QStringLiteral(":20:")));
        EXPECT_FALSE(w.tmrWait->enabled());
        EXPECT_FALSE(a.t->ended());
    }
}

namespace {

// What lies at a path, and where a link leads, to tell that a save left it
// exactly as it was.
struct Lying {
    // File type bits as lstat gives them, so a link is seen as a link and not as its target.
    mode_t mode = 0;
    ino_t inode = 0;
    dev_t device = 0;
    QString link;
    mode_t targetMode = 0;
    ino_t targetInode = 0;
    // The defaulted comparison checks every field, so equal snapshots show nothing was replaced at
    // the path or behind its link.
    bool operator==(const Lying&) const = default;
};

Lying lyingAt(const QString& path) {
    Lying l;
    struct stat st {};
    // A missing path leaves every field zero, so two missing paths compare equal.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return l;
    l.mode = st.st_mode;
    l.inode = st.st_ino;
    // st_rdev is the device number of a special file, so a replaced device shows here.
    l.device = st.st_rdev;
    // Only a link gets its target path and the target's mode and inode; a link to nothing keeps
    // zero target fields.
    if (S_ISLNK(st.st_mode)) {
        l.link = QFileInfo(path).symLinkTarget();
        if (::lstat(QFile::encodeName(l.link).constData(), &st) == 0) {
            l.targetMode = st.st_mode;
            l.targetInode = st.st_ino;
        }
    }
    return l;
}

// Hidden and system entries are listed too, so a leftover temporary file is seen even when its
// name starts with a dot.
QStringList listing(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Binding a Unix socket creates the socket file at the path; the descriptor is closed right away
// but the file stays. Gives an empty text on success, or the reason to skip.
QString makeSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The path must fit sun_path with room for the terminating zero, which the zeroed address
    // provides.
    if (fd < 0 || size_t(name.size()) >= sizeof addr.sun_path) return QStringLiteral("no socket");
    std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return bound ? QString() : QStringLiteral("bind failed");
}

// Something at the duration file's path that is no regular file. make()
// puts it there, with anything it leads to beside it in `folder`; it gives
// the reason to skip the row, or an empty text.
struct NotAFile {
    // Row name; it also names the test instance.
    const char* what;
    // Returns an empty text when the thing was made, or the reason to skip.
    std::function<QString(const QString& path, const QString& folder)> make;
};

// An empty text on success, as NotAFile::make expects.
QString pipeAt(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? QString() : QStringLiteral("mkfifo failed");
}

// A reason from making the target is passed on first, so a row whose target failed is skipped
// instead of linking to nothing.
QString linkTo(const QString& target, const QString& path, const QString& made) {
    if (!made.isEmpty()) return made;
    return QFile::link(target, path) ? QString() : QStringLiteral("no link");
}

class SaveRefusal : public ::testing::TestWithParam<NotAFile> {};

}  // namespace

// Saving never replaces what is not a regular file, directly or behind a
// link: replaceFile and the duration file's save (its "Zugriff verweigert"
// box) refuse at once and leave it exactly as it was.
TEST_P(SaveRefusal, LeavesItAsItWas) {
    // Each thing is tried twice, through replaceFile directly and through the window's save, each
    // with a fresh Adj and a fresh folder.
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "the window's save" : "replaceFile");
        Adj a(QStringLiteral("tikosperren"));
        const QString path = a.durationPath();
        // The thing is made at the duration path in the private current directory, with any target
        // beside it.
        const QString why = GetParam().make(path, a.cwd.path());
        // GTEST_SKIP returns from the whole test, so the second pass is skipped as well.
        if (!why.isEmpty()) GTEST_SKIP() << GetParam().what << ": " << why.toStdString();
        // Snapshots of the thing and of the folder, compared after the save.
        const Lying before = lyingAt(path);
        const QStringList listed = listing(a.cwd.path());
        // A refusal has to come at once; opening a pipe for writing with no reader would otherwise
        // block.
        QElapsedTimer clock;
        clock.start();
        if (window) {
            auto& w = a.load();
            a.t.dialogs->clear();
            w.Combo2->setEditText(QStringLiteral("20"));
            w.Command1->click();
            ASSERT_EQ(a.t.dialogs->boxes.size(), 1);
            EXPECT_EQ(a.t.dialogs->boxes[0].text, QStringLiteral("Fehler: 70\r\nZugriff verweigert"));
            EXPECT_EQ(a.t.dialogs->boxes[0].title, QStringLiteral("Speichern Textbox"));
            EXPECT_FALSE(a.t->ended());
        } else {
            QFileDevice::FileError error = QFileDevice::NoError;
            // replaceFile returns false and reports PermissionsError for each kind of thing.
            EXPECT_FALSE(replaceFile(path, "00:20:10\r\n", &error));
            EXPECT_EQ(error, QFileDevice::PermissionsError);
        }
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(lyingAt(path), before);
        // No temporary file stays beside the refused path.
        EXPECT_EQ(listing(a.cwd.path()), listed) << "no temporary file is left";
    }
}

// The name generator uses `what`, so every row's text must be a valid test name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SaveRefusal,
    ::testing::Values(
        NotAFile{"device", [](const QString& p, const QString&) { return test::makeZeroDevice(p); }},
        NotAFile{"pipe", [](const QString& p, const QString&) { return pipeAt(p); }},
        NotAFile{"socket", [](const QString& p, const QString&) { return makeSocket(p); }},
        NotAFile{"folder",
                 [](const QString& p, const QString&) { return QDir().mkdir(p) ? QString() : QStringLiteral("no mkdir"); }},
        NotAFile{"link_to_device",
                 [](const QString& p, const QString& f) {
                     // The zero device is made beside the link, and the link is made only if that
                     // worked.
                     return linkTo(f + QStringLiteral("/zero"), p, test::makeZeroDevice(f + QStringLiteral("/zero")));
                 }},
        NotAFile{"link_to_pipe",
                 [](const QString& p, const QString& f) {
                     // The pipe is made beside the link, and the link is made only if mkfifo
                     // worked.
                     return linkTo(f + QStringLiteral("/pipe"), p, pipeAt(f + QStringLiteral("/pipe")));
                 }},
        NotAFile{"link_to_nothing",
                 [](const QString& p, const QString& f) { return linkTo(f + QStringLiteral("/nirgends"), p, {}); }}),
    [](const auto& info) { return std::string(info.param.what); });

// A link to a regular file is saved through, as before: the link stays, the
// file it leads to takes the new duration.
TEST(AdjustableSave, ALinkToARegularFileIsSavedThrough) {
    // Both ways of saving write through a link to a regular file and keep the link.
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "the window's save" : "replaceFile");
        Adj a(QStringLiteral("tikosperren"));
        // The target lies outside the current directory, so only the link is beside the duration
        // path.
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("dauer.txt"));
        writeBytes(target, "00:05:00\r\n");
        ASSERT_TRUE(QFile::link(target, a.durationPath()));
        if (window) {
            auto& w = a.load();
            EXPECT_EQ(w.Text1->text(), QStringLiteral("00:05:00"));
            w.Combo2->setEditText(QStringLiteral("20"));
            w.Command1->click();
            // On failure the texts of all boxes are printed.
            EXPECT_TRUE(a.t.dialogs->boxes.isEmpty()) << a.t.dialogs->texts().join(" | ").toStdString();
        } else {
            EXPECT_TRUE(replaceFile(a.durationPath(), "00:20:10\r\n"));
        }
        // The link still leads to the same file; the window's save gives 00:20:10 because the
        // manual Combo3 starts at "10", the same text replaceFile writes.
        EXPECT_EQ(QFileInfo(a.durationPath()).symLinkTarget(), target);
        EXPECT_EQ(readBytes(target), "00:20:10\r\n");
    }
}

// Garbage in the duration file (written by hand): the autostarting load
// starts nothing and says nothing; a start button ends the program with the
// error box.
TEST(AdjustableSave, GarbageDurationFailsAtTheStartButtonOnly) {
    // Text in the duration file that does not count fails only at a start button, with the
    // run-time error and the program ending.
    struct Case {
        const char* build;
        const char* saved;
        int error;
        const char* errorText;
    } cases[] = {
        {"tikosperren", "ab:00:10", 13, "Typen unverträglich"},
        {"tikosperren1", "00:x:00", 13, "Typen unverträglich"},
        {"tikoabmelden1", ":01:00", 13, "Typen unverträglich"},
        {"tikostandby", "00:00:1.5", 13, "Typen unverträglich"},
        {"tikoruhezustand", "99999999999:00:10", 6, "Überlauf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.build) + " '" + c.saved + "'");
        Adj a(QString::fromUtf8(c.build));
        writeBytes(a.durationPath(), QByteArray(c.saved) + "\r\n");
        AdjustableCountdown& w = a.load();
        // The autostarting load shows nothing and does not count, and Text1 keeps the text as
        // written.
        EXPECT_TRUE(a.t.dialogs->boxes.isEmpty());
        EXPECT_FALSE(w.tmrWait->enabled());
        EXPECT_EQ(w.Text1->text(), QString::fromUtf8(c.saved));
        // xpButton6 where it exists, cmdGo otherwise.
        QAbstractButton* start = w.xpButton6 ? static_cast<QAbstractButton*>(w.xpButton6) : w.cmdGo;
        start->click();
        ASSERT_EQ(a.t.dialogs->boxes.size(), 1);
        EXPECT_EQ(a.t.dialogs->boxes[0].text,
                  QStringLiteral("Laufzeitfehler '%1':\n\n%2").arg(c.error).arg(QString::fromUtf8(c.errorText)));
        EXPECT_EQ(a.t.dialogs->boxes[0].title, a.build.title);
        EXPECT_TRUE(a.t->ended());
        // The program ends without starting the action.
        EXPECT_TRUE(a.started().isEmpty());
    }
}

// What the lists hold that the countdown cannot count is refused on "Zeit
// übernehmen und Speichern": saved, it would end every later start button
// with a run-time error, and the saved duration would be gone.
TEST(AdjustableSave, ListEntriesThatCannotBeCountedAreRefusedAndTheSavedDurationStays) {
    // Two refusals: entries that are no whole number of 0 or more, and numbers above 2147483647.
    const QString noNumber = QStringLiteral("Bitte geben Sie Stunden, Minuten und Sekunden nur als Zahlen ab 0 an !");
    const QString tooLarge = QStringLiteral(
        "Die eingegebene Zahl ist zu groß: Stunden, Minuten und Sekunden dürfen jeweils höchstens 2147483647 betragen !");
    struct Case {
        const char* build;
        const char* typed;
        // 1, 2 or 3 for Combo1, Combo2 or Combo3.
        int box;  // the list typed into
        QString text;
    } cases[] = {
        {"tikosperren", "ab", 1, noNumber},
        {"tikosperren1", "x", 2, noNumber},
        {"tikoabmelden1", "", 1, noNumber},
        {"tikostandby", "1.5", 3, noNumber},
        {"tikostandby", "-5", 3, noNumber},
        {"tikoneustarten1", "1:30", 2, noNumber},
        {"tikoruhezustand", "99999999999", 1, tooLarge},
        {"tikoherunterfahren1", "2147483648", 2, tooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.build) + " '" + c.typed + "'");
        Adj a(QString::fromUtf8(c.build));
        writeBytes(a.durationPath(), "00:05:00\r\n");
        AdjustableCountdown& w = a.load();
        // Remembered so the check below shows the refusal leaves a running countdown running and a
        // stopped one stopped.
        const bool counting = w.tmrWait->enabled();
        EXPECT_EQ(counting, a.build.autostart());
        a.t.dialogs->clear();
        // Any value other than 1 or 2 selects Combo3.
        QComboBox* combo = c.box == 1 ? w.Combo1 : c.box == 2 ? w.Combo2 : w.Combo3;
        combo->setEditText(QString::fromUtf8(c.typed));
        w.Command1->click();
        ASSERT_EQ(a.t.dialogs->boxes.size(), 1);
        EXPECT_EQ(a.t.dialogs->boxes[0].title, QStringLiteral("Falsche Eingabe"));
        EXPECT_EQ(a.t.dialogs->boxes[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(a.t.dialogs->boxes[0].text, c.text);
        // The saved file stays exactly as it was, so later starts still count 00:05:00.
        EXPECT_EQ(readBytes(a.durationPath()), QByteArray("00:05:00\r\n"));
        EXPECT_EQ(a.window(), &w);  // no reload
        EXPECT_EQ(w.Text1->text(), QStringLiteral("00:05:00"));
        EXPECT_EQ(w.tmrWait->enabled(), counting);
        EXPECT_FALSE(a.t->ended());
        EXPECT_TRUE(a.started().isEmpty());
    }
}

// A file with fewer than three parts fails at a manual start button but counts as hours in the
// autostarting load.
TEST(AdjustableSave, MissingPartsFailAtTheStartButtonAndCountAsZeroInTheLoad) {
    {
        Adj a(QStringLiteral("tikosperren"));
        // A single part: cmdGo ends the program with run-time error 9.
        writeBytes(a.durationPath(), "5\r\n");
        auto& w = a.load();
        w.cmdGo->click();
        ASSERT_EQ(a.t.dialogs->boxes.size(), 1);
        EXPECT_EQ(a.t.dialogs->boxes[0].text,
                  QStringLiteral("Laufzeitfehler '9':\n\nIndex außerhalb des gültigen Bereichs"));
        EXPECT_TRUE(a.t->ended());
    }
    {
        Adj a(QStringLiteral("tikosperren1"));
        writeBytes(a.durationPath(), "5\r\n");
        auto& w = a.load();
        EXPECT_TRUE(a.t.dialogs->boxes.isEmpty());
        ASSERT_TRUE(w.tmrWait->enabled());
        // In the autostarting load the one part "5" counts as five hours, 18000 seconds.
        EXPECT_EQ(a.t.clock->now().secsTo(w.targetTime()), 5 * 3600);
    }
    {
        // A file of several lines: the line end is part of the seconds.
        Adj a(QStringLiteral("tikosperren"));
        writeBytes(a.durationPath(), "00:05:00\r\n00:06:00\r\n");
        auto& w = a.load();
        EXPECT_EQ(w.Text1->text(), QStringLiteral("00:05:00\r\n00:06:00"));
        w.cmdGo->click();
        ASSERT_EQ(a.t.dialogs->boxes.size(), 1);
        EXPECT_TRUE(a.t.dialogs->boxes[0].text.startsWith(QStringLiteral("Laufzeitfehler '13'")));
    }
}

// A negative part would put the target in the past, so the action would run
// at the first tick of every start: it is a wrong entry and starts nothing.
TEST(AdjustableSave, NegativePartsAreAWrongEntryAndStartNothing) {
    // A negative part in any position is refused like a wrong list entry and starts nothing.
    const struct {
        const char* build;
        const char* saved;
    } cases[] = {{"tikosperren1", "00:-5:00"}, {"tikoabmelden1", "-1:00:00"}, {"tikosperren", "00:00:-10"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.build) + " " + c.saved);
        Adj a(QString::fromUtf8(c.build));
        writeBytes(a.durationPath(), QByteArray(c.saved) + "\r\n");
        auto& w = a.load();
        // Only the autostarting generation starts at load, so only it shows a box then.
        const QStringList expected =
            a.build.autostart() ? QStringList{"Falsche Eingabe"} : QStringList{};  // the load starts only in generation A
        QStringList titles;
        for (const auto& b : a.t.dialogs->boxes) titles << b.title;
        EXPECT_EQ(titles, expected);
        EXPECT_FALSE(w.tmrWait->enabled());
        // Boxes from the load are dropped so only the start button's box is counted.
        a.t.dialogs->clear();
        QAbstractButton* start = w.xpButton6 ? static_cast<QAbstractButton*>(w.xpButton6) : w.cmdGo;
        start->click();
        ASSERT_EQ(a.t.dialogs->boxes.size(), 1);
        EXPECT_EQ(a.t.dialogs->boxes[0].title, QStringLiteral("Falsche Eingabe"));
        EXPECT_EQ(a.t.dialogs->boxes[0].icon, MsgIcon::Exclamation);
        EXPECT_FALSE(w.tmrWait->enabled());
        // Even an hour later no action has run and the program is still open.
        a.advance(3600);
        w.tmrWait->fire();
        EXPECT_TRUE(a.started().isEmpty());
        EXPECT_FALSE(a.t->ended());
    }
}

// A duration or flag file that never ends (a link to an endless device of the
// test's own, a pipe) is no file to read: the window opens at once, as
// without a saved duration's countdown, and keeps its memory.
TEST(AdjustableLoad, EndlessFilesAreNotRead) {
    // Each kind of endless file is tried with both files at once: duration and flag.
    for (const char* target : {"device", "pipe"}) {
        SCOPED_TRACE(target);
        Adj a(QStringLiteral("tikosperren1"));
        const QString device = a.cwd.filePath(QStringLiteral("zero"));
        // Without a zero device the device row is printed and passed over with continue, so the
        // pipe row still runs.
        if (QByteArray(target) == "device") {
            const QString why = test::makeZeroDevice(device);
            if (!why.isEmpty()) {
                std::cout << "no device row: " << why.toStdString() << std::endl;
                continue;
            }
        }
        // The duration path lies in the private current directory, the flag path in the program
        // folder, and both get the same kind.
        for (const QString& path : {a.durationPath(), a.flagPath()}) {
            if (QByteArray(target) == "pipe")
                ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            else
                ASSERT_TRUE(QFile::link(device, path));
        }
        // The load must come back within three seconds, so neither file is read to its end or
        // waited on.
        QElapsedTimer clock;
        clock.start();
        auto& w = a.load();
        EXPECT_LT(clock.elapsed(), 3000);
        // Nothing is read: no countdown, chkTest unticked and no first-start box.
        EXPECT_FALSE(w.tmrWait->enabled());
        EXPECT_FALSE(w.chkTest->isChecked());
        EXPECT_TRUE(a.t.dialogs->boxes.isEmpty());
    }
}

// In a program folder that allows no new file, as on Linux for a normal user,
// both files are saved in place where they may be written.
TEST(AdjustableSave, ReadOnlyProgramFolderSavesInPlace) {
    // Shared, so the duration and the flag are lines of one file in the program folder.
    Adj a(QStringLiteral("tikosperren"), true);
    // Duration on the first line, flag "1" on the second.
    writeBytes(a.durationPath(), "00:05:00\r\n1\r\n");
    // The file itself stays writable while the folder is made read-only below.
    ASSERT_TRUE(QFile::setPermissions(a.durationPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther |
                                                           QFile::WriteOther));
    auto& w = a.load();
    // The second line's "1" ticks the box.
    ASSERT_TRUE(w.chkTest->isChecked());
    {
        // The saves run while readOnly is alive, so no new file can be created in the program
        // folder.
        test::ReadOnlyFolder readOnly(a.t.folder());
        ASSERT_TRUE(readOnly.ok());
        w.Combo2->setEditText(QStringLiteral("20"));
        // 00, 20 and the manual Combo3's first entry 10 give 00:20:10, written into the existing
        // file.
        w.Command1->click();
        EXPECT_TRUE(a.t.dialogs->boxes.isEmpty()) << a.t.dialogs->texts().join(" | ").toStdString();
        w.chkTest->setChecked(false);
        // Unticked, then xpButton4 writes the flag "0" into the same file's second line.
        w.xpButton4->click();
    }
    // Both lines were written in place: the new duration and the flag 0.
    EXPECT_EQ(readBytes(a.durationPath()), "00:20:10\r\n0\r\n");
    // xpButton4 reloads, so the fresh window reads both lines again.
    AdjustableCountdown* fresh = a.window();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Text1->text(), QStringLiteral("00:20:10"));
    EXPECT_FALSE(fresh->chkTest->isChecked());
}

TEST(AdjustableCancel, AutostartCancelLeavesTheCaptionAndStopsTheCountdown) {
    // Both cancel buttons of the autostarting generation are tried: 0 for Command4, 1 for
    // xpButton5.
    for (int button = 0; button < 2; ++button) {
        SCOPED_TRACE(button);
        Adj a(QStringLiteral("tikosperren1"));
        writeBytes(a.durationPath(), "00:05:00\r\n");
        auto& w = a.load();
        // Two seconds in, 298 seconds remain, shown as 0:04:58.
        a.advance(2);
        w.tmrWait->fire();
        EXPECT_EQ(w.lblRemaining->text(), QStringLiteral("0:04:58"));
        (button == 0 ? w.Command4 : w.xpButton5)->click();
        AdjustableCountdown* fresh = a.window();
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(fresh, &w);
        EXPECT_FALSE(a.t->ended());
        // The fresh window keeps the counting caption although nothing counts.
        EXPECT_EQ(fresh->caption(), kCounting);
        EXPECT_EQ(fresh->lblRemaining->text(), QStringLiteral("00:00:00"));
        EXPECT_EQ(fresh->Text1->text(), QStringLiteral("00:05:00"));
        // The reloaded window does not start on its own, and ten minutes later still nothing has
        // run.
        EXPECT_FALSE(fresh->tmrWait->enabled());
        a.advance(600);
        EXPECT_FALSE(fresh->tmrWait->fire());
        EXPECT_TRUE(a.started().isEmpty());
        // "Countdown Starten" counts the full saved duration from now.
        fresh->xpButton6->click();
        // The full 300 seconds, not the 298 left at the cancel.
        EXPECT_EQ(a.t.clock->now().secsTo(fresh->targetTime()), 300);
    }
}

// A manual cancel reloads with the resting caption, nothing counting, and Text1 from the file.
TEST(AdjustableCancel, ManualCancelStartsOver) {
    Adj a(QStringLiteral("tikoruhezustand"));
    writeBytes(a.durationPath(), "00:05:00\r\n");
    auto& w = a.load();
    w.cmdGo->click();
    a.advance(1);
    w.tmrWait->fire();
    w.Command4->click();
    AdjustableCountdown* fresh = a.window();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, &w);
    EXPECT_EQ(fresh->caption(), a.build.caption());
    EXPECT_EQ(fresh->lblRemaining->text(), QStringLiteral("00:00:00"));
    EXPECT_FALSE(fresh->tmrWait->enabled());
    EXPECT_EQ(fresh->Text1->text(), QStringLiteral("00:05:00"));
}

// Each way of ending drops a running countdown without the action, without a box and without
// writing the file.
TEST(AdjustableEnd, EndingDropsTheCountdownWithoutTheAction) {
    // Command3 and xpButton3 are the two Beenden buttons; Close closes the window itself.
    enum How { Beenden3, BeendenXp, Close };
    for (How how : {Beenden3, BeendenXp, Close}) {
        // The enum prints as its number.
        SCOPED_TRACE(how);
        Adj a(QStringLiteral("tikosperren1"));
        writeBytes(a.durationPath(), "00:00:05\r\n");
        auto& w = a.load();
        ASSERT_TRUE(w.tmrWait->enabled());
        if (how == Beenden3) w.Command3->click();
        if (how == BeendenXp) w.xpButton3->click();
        if (how == Close) w.close();
        EXPECT_TRUE(a.t->ended());
        EXPECT_TRUE(a.started().isEmpty());
        EXPECT_TRUE(a.t.dialogs->boxes.isEmpty());
        EXPECT_EQ(readBytes(a.durationPath()), QByteArray("00:00:05\r\n"));
    }
}

// ---- transparency -------------------------------------------------------------

TEST(AdjustableTransparency, FlagFileDecidesTheOpeningState) {
    // Files far beyond the duration file's size limit: only their first two
    // lines count.
    const QByteArray filler = QByteArray(40000, 'x');
    // A 1 on either of the first two lines ticks the box and makes the window transparent; a later
    // 0 unticks it, yet the window stays transparent, as after unticking by hand.
    struct Case {
        const char* name;
        // Written to the flag file in the program folder, apart from the duration file.
        std::optional<QByteArray> flag;  // nullopt: no file
        // Other texts such as "x" or "2" leave the box as it was.
        bool ticked;
        bool transparent;
    } cases[] = {
        {"none", std::nullopt, false, false},
        {"1", "1\r\n", true, true},
        {"0", "0\r\n", false, false},
        {"blanks", " 1 \r\n", true, true},
        {"second line", "x\r\n1\r\n", true, true},
        {"2", "2\r\n", false, false},
        {"1 then 0", "1\r\n0\r\n", false, true},
        {"large, flag first", "1\r\n" + filler + "\r\n", true, true},
        // Only the first 32768 bytes are read: a first line longer than that
        // hides the second.
        {"large, flag second", filler + "\r\n1\r\n", false, false},
        {"large, flag third", "x\r\n" + filler + "\r\n1\r\n", false, false},
        {"exactly the limit", "1\r\n" + QByteArray(32768 - 3, 'x'), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Adj a(QStringLiteral("tikosperren"));
        // No file is written for the "none" row.
        if (c.flag) writeBytes(a.flagPath(), *c.flag);
        writeBytes(a.durationPath(), "00:05:00\r\n");
        auto& w = a.load();
        EXPECT_EQ(w.chkTest->isChecked(), c.ticked);
        // Transparency here means a layered window with alpha 128, an opacity of 128/255.
        const LayeredState s = OpacityWindowEffects::stateOf(&w);
        EXPECT_EQ(s.layered(), c.transparent);
        if (c.transparent) {
            EXPECT_EQ(s.alpha, 128);
            EXPECT_DOUBLE_EQ(w.windowOpacity(), 128 / 255.0);
        } else {
            EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0);
        }
        // The duration comes only from the duration file, whatever the flag file holds.
        EXPECT_EQ(w.Text1->text(), QStringLiteral("00:05:00")) << "the flag is not the duration";
    }
}

// Unticking takes effect only after xpButton4 saves the flag and reloads the window.
TEST(AdjustableTransparency, UntickingKeepsItTransparentUntilSavedAndReloaded) {
    Adj a(QStringLiteral("tikosperren1"));
    writeBytes(a.flagPath(), "1\r\n");
    writeBytes(a.durationPath(), "00:05:00\r\n");
    auto& w = a.load();
    ASSERT_TRUE(w.chkTest->isChecked());
    w.chkTest->click();
    EXPECT_FALSE(w.chkTest->isChecked());
    // Still 128/255 right after unticking.
    EXPECT_DOUBLE_EQ(opacityOf(&w), 128 / 255.0);
    // Ten seconds pass, so the reload below counts the full duration and not what was left.
    a.advance(10);
    w.xpButton4->click();
    // xpButton4 writes only the flag file; the duration file is untouched.
    EXPECT_EQ(readBytes(a.flagPath()), QByteArray("0\r\n"));
    EXPECT_EQ(readBytes(a.durationPath()), QByteArray("00:05:00\r\n"));
    AdjustableCountdown* fresh = a.window();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, &w);
    EXPECT_FALSE(fresh->chkTest->isChecked());
    EXPECT_DOUBLE_EQ(fresh->windowOpacity(), 1.0);
    // The autostarting reload starts the countdown over.
    EXPECT_TRUE(fresh->tmrWait->enabled());
    // The reloaded autostarting window counts 300 seconds from now.
    EXPECT_EQ(a.t.clock->now().secsTo(fresh->targetTime()), 300);
}

// Ticking makes the window transparent at once; xpButton4 saves the flag and reloads.
TEST(AdjustableTransparency, TickingIsImmediateAndSavedForTheNextStart) {
    Adj a(QStringLiteral("tikostandby"));
    auto& w = a.load();
    w.chkTest->click();
    EXPECT_TRUE(w.chkTest->isChecked());
    EXPECT_DOUBLE_EQ(w.windowOpacity(), 128 / 255.0);
    w.xpButton4->click();
    EXPECT_EQ(readBytes(a.flagPath()), QByteArray("1\r\n"));
    AdjustableCountdown* fresh = a.window();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->chkTest->isChecked());
    EXPECT_DOUBLE_EQ(fresh->windowOpacity(), 128 / 255.0);
    // The manual reload starts nothing, and there is no duration file anyway.
    EXPECT_FALSE(fresh->tmrWait->enabled());
}

// A flag file that cannot be written gives no box and the window is reloaded all the same.
TEST(AdjustableTransparency, UnwritableFlagFileIsIgnored) {
    Adj a(QStringLiteral("tikosperren"));
    // A folder in the flag file's place makes its write fail.
    ASSERT_TRUE(QDir().mkpath(a.flagPath()));
    writeBytes(a.durationPath(), "00:05:00\r\n");
    auto& w = a.load();
    a.t.dialogs->clear();
    w.chkTest->click();
    w.xpButton4->click();
    EXPECT_TRUE(a.t.dialogs->boxes.isEmpty());
    EXPECT_FALSE(a.t->ended());
    ASSERT_NE(a.window(), nullptr);
    EXPECT_NE(a.window(), &w) << "reloaded all the same";
}

// The two out-of-view buttons set the opacity to 128/255 and back to 1.0, and the second removes
// the layering.
TEST(AdjustableTransparency, OutOfViewButtons) {
    Adj a(QStringLiteral("tikoneustarten"));
    auto& w = a.load();
    w.xpButton1->click();
    EXPECT_DOUBLE_EQ(w.windowOpacity(), 128 / 255.0);
    w.xpButton2->click();
    EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0);
    EXPECT_FALSE(OpacityWindowEffects::stateOf(&w).layered());
}

// ---- one file for both settings -------------------------------------------------------

TEST(AdjustableSharedFile, DurationAndFlagKeepTheirOwnLines) {
    // The current directory is the program folder, so both settings share one file.
    Adj a(QStringLiteral("tikosperren1"), /*shared=*/true);
    ASSERT_EQ(a.durationPath(), a.flagPath());
    auto& w = a.load();
    // The window knows it is working on one file for both settings.
    EXPECT_TRUE(w.files().shared());
    // Flag first, then the duration.
    w.chkTest->click();
    w.xpButton4->click();
    // Saving the flag into a file without a duration writes only the flag line.
    EXPECT_EQ(readBytes(a.flagPath()), QByteArray("1\r\n"));
    AdjustableCountdown* second = a.window();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->chkTest->isChecked());
    // A file holding only a flag is no saved duration, so the reload shows the first-start box
    // again.
    EXPECT_FALSE(second->tmrWait->enabled()) << "a flag alone is no saved duration";
    // At least two boxes: one from each load without a duration.
    ASSERT_GE(a.t.dialogs->boxes.size(), 2);
    EXPECT_TRUE(a.t.dialogs->boxes.last().text.contains(QStringLiteral("Erststart")));
    second->Combo2->setEditText(QStringLiteral("07"));
    second->Command1->click();
    // The duration goes first, the kept flag second.
    EXPECT_EQ(readBytes(a.durationPath()), QByteArray("00:07:00\r\n1\r\n"));
    AdjustableCountdown* third = a.window();
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(third->chkTest->isChecked());
    EXPECT_EQ(third->Text1->text(), QStringLiteral("00:07:00"));
    ASSERT_TRUE(third->tmrWait->enabled());
    // Seven minutes, 420 seconds.
    EXPECT_EQ(a.t.clock->now().secsTo(third->targetTime()), 420);
    // Saving the flag again keeps the duration's line.
    third->chkTest->click();
    third->xpButton4->click();
    // The flag save keeps the duration line and replaces only the flag line.
    EXPECT_EQ(readBytes(a.durationPath()), QByteArray("00:07:00\r\n0\r\n"));
    AdjustableCountdown* fourth = a.window();
    ASSERT_NE(fourth, nullptr);
    EXPECT_FALSE(fourth->chkTest->isChecked());
    EXPECT_EQ(fourth->Text1->text(), QStringLiteral("00:07:00"));
    EXPECT_TRUE(fourth->tmrWait->enabled());
}

TEST(AdjustableSharedFile, ReadsFilesOfEitherShape) {
    // Either one duration line, a duration then a flag, or a flag alone.
    struct Case {
        const char* content;
        bool ticked;
        // With a flag alone the one line counts as the flag and not as a duration.
        const char* text1;  // nullptr: no duration (first-start message)
    } cases[] = {
        {"00:00:02\r\n", false, "00:00:02"},
        {"00:00:02\r\n1\r\n", true, "00:00:02"},
        {"1\r\n", true, nullptr},
        {"0\r\n", false, nullptr},
        {"00:10:00\r\n 0 \r\n", false, "00:10:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        Adj a(QStringLiteral("tikosperren"), /*shared=*/true);
        writeBytes(a.durationPath(), c.content);
        auto& w = a.load();
        EXPECT_EQ(w.chkTest->isChecked(), c.ticked);
        // A file with a duration shows no box and can be started with cmdGo.
        if (c.text1) {
            EXPECT_TRUE(a.t.dialogs->boxes.isEmpty());
            EXPECT_EQ(w.Text1->text(), QString::fromUtf8(c.text1));
            w.cmdGo->click();
            EXPECT_TRUE(w.tmrWait->enabled());
        } else {
            ASSERT_EQ(a.t.dialogs->boxes.size(), 1);
            EXPECT_TRUE(a.t.dialogs->boxes[0].text.contains(QStringLiteral("Erststart")));
        }
    }
}

// With separate files the duration save writes its own file only and leaves the flag file as
// written.
TEST(AdjustableSharedFile, SeparateFilesStayPlain) {
    Adj a(QStringLiteral("tikosperren"));
    auto& w = a.load();
    EXPECT_FALSE(w.files().shared());
    writeBytes(a.flagPath(), "1\r\n");
    w.Command1->click();
    // The design state 00, 00 and 10 of the manual lists gives 00:00:10.
    EXPECT_EQ(readBytes(a.durationPath()), QByteArray("00:00:10\r\n"));
    EXPECT_EQ(readBytes(a.flagPath()), QByteArray("1\r\n"));
}

// ---- shortcut buttons -------------------------------------------------------------

TEST(AdjustableShortcuts, ButtonsLoadTheConfirmationWindowAndReport) {
    // Each shortcut button asks the shell link for one link into Desktop or Quick Launch, then
    // reports through a confirmation window.
    struct Case {
        const char* build;
        bool desktop;
        const char* linkName;
        // Result the fake shell link gives; 0 makes a desktop link report a failure.
        int result;
    } cases[] = {
        {"tikosperren1", true, "Auto Countdown-Sperren", 1},
        {"tikosperren1", false, "Auto Countdown-Sperren", 1},
        {"tikoneustarten", false, "Countdown-Neustart", 1},
        {"tikoabmelden", true, "Countdown-Abmelden", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.build) + (c.desktop ? " desktop" : " quick launch"));
        Adj a(QString::fromUtf8(c.build));
        writeBytes(a.durationPath(), "00:05:00\r\n");
        auto& w = a.load();
        // Set after the load, so only the button's request sees it.
        a.links->result = c.result;
        (c.desktop ? w.Command5 : w.Command6)->click();
        ASSERT_EQ(a.links->calls.size(), 1);
        EXPECT_EQ(a.links->calls[0].linkName, QString::fromUtf8(c.linkName));
        // Only the end of the folder path is checked.
        EXPECT_TRUE(a.links->calls[0].folder.endsWith(c.desktop ? QStringLiteral("Desktop")
                                                                : QStringLiteral("Quick Launch")));
        ASSERT_FALSE(a.t.dialogs->boxes.isEmpty());
        const auto& last = a.t.dialogs->boxes.last();
        EXPECT_EQ(last.text, QStringLiteral("Die von Ihnen ausgewählten Verknüpfungen wurden erstellt"));
        EXPECT_EQ(last.title, a.build.title);
        EXPECT_EQ(last.icon, MsgIcon::None);
        // A failed desktop shortcut reports itself first; the message comes all the same.
        EXPECT_EQ(a.t.dialogs->boxes.size(), (c.result == 0 && c.desktop) ? 2 : 1);
        // The confirmation window is unloaded again, so only the countdown window stays loaded.
        EXPECT_EQ(a.t->loadedForms().size(), 1) << "the confirmation window is unloaded again";
        EXPECT_EQ(a.window(), &w);
        // The shortcut buttons do not stop a running countdown.
        EXPECT_EQ(w.tmrWait->enabled(), a.build.autostart()) << "a running countdown goes on";
        // Each request writes anew.
        (c.desktop ? w.Command5 : w.Command6)->click();
        EXPECT_EQ(a.links->calls.size(), 2);
    }
}

// ---- the transparency routine ----------------------------------------------------------

TEST(SetTransparencyRoutine, LayeredBitAndAlphaFollowTheRoutine) {
    // After each call of SetTransparency with `alpha` the window must be layered or not and have
    // this opacity.
    struct Step {
        int alpha;
        bool layered;
        double opacity;
    };
    struct Case {
        const char* name;
        // Each case starts from a new, unlayered window.
        QList<Step> steps;
    } cases[] = {
        {"128 then 128", {{128, true, 128 / 255.0}, {128, true, 128 / 255.0}}},
        {"128 then 255 clears", {{128, true, 128 / 255.0}, {255, false, 1.0}}},
        {"255 on an opaque window layers without alpha", {{255, true, 1.0}, {255, false, 1.0}}},
        {"255 then 128", {{255, true, 1.0}, {128, true, 128 / 255.0}}},
        {"0 is fully transparent", {{0, true, 0.0}, {254, true, 254 / 255.0}}},
        {"cleared then layered anew needs its alpha", {{100, true, 100 / 255.0}, {255, false, 1.0}, {255, true, 1.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setObjectName(QStringLiteral("w"));
        FakeWindowEffects fx;
        for (const Step& s : c.steps) {
            SetTransparency(fx, &window, static_cast<quint8>(s.alpha));
            const LayeredState st = OpacityWindowEffects::stateOf(&window);
            EXPECT_EQ(st.layered(), s.layered) << s.alpha;
            EXPECT_DOUBLE_EQ(window.windowOpacity(), s.opacity) << s.alpha;
        }
    }
}

// SetTransparency reads the extended style, writes it back with the layered bit, then sets the
// alpha.
TEST(SetTransparencyRoutine, CallsTheThreeFunctionsInOrder) {
    QWidget window;
    window.setObjectName(QStringLiteral("win"));
    FakeWindowEffects fx;
    // Another style bit is kept.
    fx.setWindowLong(&window, GWL_EXSTYLE, 0x8);
    fx.calls.clear();
    SetTransparency(fx, &window, 128);
    ASSERT_EQ(fx.calls.size(), 3);
    EXPECT_EQ(fx.calls[0].function, QStringLiteral("GetWindowLong"));
    EXPECT_EQ(fx.calls[1].function, QStringLiteral("SetWindowLong"));
    // The written style is the old 0x8 plus WS_EX_LAYERED.
    EXPECT_EQ(fx.calls[1].value, 0x8 | WS_EX_LAYERED);
    EXPECT_EQ(fx.calls[2].function, QStringLiteral("SetLayeredWindowAttributes"));
    EXPECT_EQ(fx.calls[2].value, 128);
    EXPECT_EQ(fx.calls[2].flags, LWA_ALPHA);
    fx.calls.clear();
    SetTransparency(fx, &window, 255);
    // On a layered window 255 gives only the read and the write, and the write leaves 0x8 without
    // the layered bit.
    ASSERT_EQ(fx.calls.size(), 2) << "255 sets no alpha";
    EXPECT_EQ(fx.calls[1].value, 0x8);
}

// The opacity backend works on the top-level window even when it is given a child widget.
TEST(SetTransparencyRoutine, LinuxBackendWorksOnTheTopLevelWindow) {
    QWidget window;
    auto* child = new QWidget(&window);
    OpacityWindowEffects fx;
    // Setting the alpha fails while the window is not layered.
    EXPECT_FALSE(fx.setLayeredWindowAttributes(child, 0, 50, LWA_ALPHA)) << "not layered yet";
    SetTransparency(fx, child, 51);
    // Alpha 51 gives 51/255 = 0.2 on the parent window.
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 0.2);
    EXPECT_EQ(fx.getWindowLong(&window, GWL_EXSTYLE), WS_EX_LAYERED);
    // Any other index than GWL_EXSTYLE reads as 0.
    EXPECT_EQ(fx.getWindowLong(&window, -16), 0);
    // A colour key alone leaves the alpha as it was.
    EXPECT_TRUE(fx.setLayeredWindowAttributes(&window, 0xffffff, 200, LWA_COLORKEY));
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 0.2);
}

// ---- file helpers ------------------------------------------------------------------

TEST(CountdownFile, LinesAndNumbers) {
    // Lines split at CRLF or LF, with no empty line after a final line end; "\r\n" alone is one
    // empty line and an empty text gives none.
    EXPECT_EQ(textLines(QStringLiteral("a\r\nb\r\n")), (QStringList{"a", "b"}));
    EXPECT_EQ(textLines(QStringLiteral("a\nb")), (QStringList{"a", "b"}));
    EXPECT_EQ(textLines(QStringLiteral("\r\n")), QStringList{""});
    EXPECT_TRUE(textLines(QString()).isEmpty());
    // wholeNumber drops surrounding blanks and takes a sign, but gives nothing for a time, a
    // decimal, empty text or a number too large.
    EXPECT_EQ(wholeNumber(QStringLiteral(" 1 ")), 1);
    EXPECT_EQ(wholeNumber(QStringLiteral("-3")), -3);
    EXPECT_FALSE(wholeNumber(QStringLiteral("00:05:00")));
    EXPECT_FALSE(wholeNumber(QStringLiteral("1.0")));
    EXPECT_FALSE(wholeNumber(QString()));
    EXPECT_FALSE(wholeNumber(QStringLiteral("99999999999")));
}

TEST(CountdownFile, WritesWindows1252) {
    QTemporaryDir dir;
    // Duration file and flag file as two separate paths in a temporary folder.
    CountdownFiles f(dir.filePath(QStringLiteral("d.txt")), dir.filePath(QStringLiteral("f.txt")));
    f.writeDuration(QStringLiteral("ä:00:00"));
    // The written file holds the single byte 0xe4 for "ä" and ends the line with CRLF.
    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("d.txt"))), QByteArray("\xe4:00:00\r\n"));
    const auto d = f.readDuration();
    // Reading decodes the byte back to "ä" and drops the line end.
    EXPECT_EQ(d.text, QStringLiteral("ä:00:00"));
}
