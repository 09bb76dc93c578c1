/*
 * Checks the shortcut manager window frmvknüe of quorvel: its layout, the create button that
 * writes the ticked desktop and quick launch links in a fixed order and then ends the program, the
 * tool buttons, the batch buttons that write Del.bat, start it twice and delete it, and
 * AppStartAndWait. Rig builds a test program with fakes for each service the windows reach.
 * SequenceShellLink and SequenceDialogs append to one shared Sequence, so the order of link
 * requests and message boxes can be compared as one list. BatchRig wraps a Rig in a second,
 * non-interactive program whose folder holds awkward characters, and records Del.bat's content at
 * each process start. Some tests swap in DesktopEntryShellLink or LinuxProcesses to write into a
 * temporary home or run real processes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <sys/stat.h>

#include "confirmwindows.h"
#include "e2e.h"
#include "mainwin/quorvex.h"
#include "mainwin/tools/formbetriebs.h"
#include "mainwin/tools/frmabout2.h"
#include "mainwin/tools/win8help.h"
#include "modul_lnk.h"
#include "platform/osversion.h"
#include "platform/processes.h"
#include "platform/recentdocs.h"
#include "platform/registry.h"
#include "shelllink.h"
#include "shortcutmgr/frmvknue.h"
#include "testprogram.h"
#include "userhome.h"

using namespace tiko;
using tiko::test::LauncherFile;
using tiko::test::TempUser;
using tiko::test::TestProgram;

namespace {

const QString kAllCreated = QStringLiteral("Die von Ihnen ausgewählten Verknüpfungen wurden erstellt");
const QString kFailText = QStringLiteral("Verknüpfung konnte nicht erstellt werden.");
// The runtime's error box text for error 53, expected when a tool button's program cannot be
// started.
const QString kError53 = QStringLiteral("Laufzeitfehler '53':\n\nDatei nicht gefunden");

// One log for links and boxes, so that their order shows.
struct Sequence {
    // Entries read "desk:<link name>", "ql:<link name>" or "box:<message text>", appended in the
    // order the calls happen.
    QStringList events;
};

// Records every link request in the sequence; requests for the links named
// in `failing` (folder text and link name) are refused.
class SequenceShellLink : public FakeShellLink {
public:
    // Keeps only a reference, so the Sequence must outlive this fake; Rig declares seq before the
    // fakes for that reason.
    explicit SequenceShellLink(Sequence& s) : seq(s) {}
    int fCreateShellLink(const QString& folder, const QString& linkName, const QString& target,
                         const QString& arguments, int privateFlag, const QString& parent) override {
        // The base call still records the request in calls, which other tests read for the link
        // targets.
        FakeShellLink::fCreateShellLink(folder, linkName, target, arguments, privateFlag, parent);
        // Any folder other than DesktopFolder counts as quick launch, so every non-desktop request
        // is logged as "ql".
        const QString kind = folder == DesktopFolder ? QStringLiteral("desk") : QStringLiteral("ql");
        seq.events << kind + u':' + linkName;
        // 0 is a refusal and 1 a success: with failing = {"desk:Neustarten"} only that request
        // returns 0, and every request is logged whether refused or not.
        return failing.contains(kind + u':' + linkName) ? 0 : 1;
    }
    Sequence& seq;
    QStringList failing;
};

class SequenceDialogs : public FakeDialogs {
public:
    explicit SequenceDialogs(Sequence& s) : seq(s) {}
    // The box is logged before the base class answers it, so it lands in the sequence between the
    // link requests around it.
    MsgResult msgBox(const MsgBoxCall& call, QWidget* owner) override {
        seq.events << QStringLiteral("box:") + call.text;
        return FakeDialogs::msgBox(call, owner);
    }
    Sequence& seq;
};

// A test program as quorvel with fakes for every service the two windows reach.
struct Rig {
    // registerMainWindows lets the program create the main windows by type; the services are set
    // before any window opens, because in a test program a service that was not put in place ends
    // the test.
    Rig() {
        registerMainWindows(*t);
        t->services().set<ShellLink>(links);
        t->services().set<Dialogs>(dialogs);
        t->services().set<Processes>(processes);
        t->services().set<OsVersion>(os);
        t->services().set<Registry>(std::make_shared<FakeRegistry>());
        t->services().set<RecentDocuments>(std::make_shared<FakeRecentDocuments>());
    }
    // Shown, so that visibility, focus and tab page checks see a real window.
    frmvknüe& open() {
        frmvknüe& w = t->form<frmvknüe>();
        w.show();
        return w;
    }
    // Gives the Program itself, so r->ended() reads as a call on the program.
    Program* operator->() { return t.program.get(); }
    QStringList boxTexts() const { return dialogs->texts(); }

    // Member order matters: t comes first, and seq is built before links and dialogs, which take a
    // reference to it when constructed. The version 11.0.70 is what the main window shows as its
    // version text.
    TestProgram t{QStringLiteral("quorvel.exe"), QStringLiteral("quorvel"), Version{11, 0, 70}};
    Sequence seq;
    std::shared_ptr<SequenceShellLink> links = std::make_shared<SequenceShellLink>(seq);
    std::shared_ptr<SequenceDialogs> dialogs = std::make_shared<SequenceDialogs>(seq);
    std::shared_ptr<FakeProcesses> processes = std::make_shared<FakeProcesses>();
    std::shared_ptr<FakeOsVersion> os = std::make_shared<FakeOsVersion>();
};

// Null when the name is unknown or not a checkbox; callers use only names the window has.
QCheckBox* box(frmvknüe& w, const QString& name) { return qobject_cast<QCheckBox*>(w.control(name)); }

// One checkbox: its object name, whether it sits in the desktop column (Frame1) or on tab page 0,
// its caption, its top in twips, and the confirmation window whose link request ticking it leads
// to.
struct BoxRow {
    const char* box;
    bool desktop;
    const char* caption;
    int top;
    const char* window;
};

// Both columns, top to bottom.
const BoxRow kBoxes[] = {
    {"Check19", true, "Herunterfahren Erzwingen", 1560, "Deskherzwe"},
    {"Check20", true, "Neustart Erzwingen", 1920, "Deske"},
    {"Check1", true, "Herunterfahren", 2400, "Deskzqnae"},
    {"Check2", true, "Neustart", 2760, "Desknne"},
    {"Check5", true, "Ruhezustand", 3120, "DeskRe"},
    {"Check3", true, "Abmelden", 3480, "Deskzqlae"},
    {"Check17", true, "Sperren", 3840, "DeskLOe"},
    {"Check4", true, "Standby", 4200, "DeskSe"},
    {"Check23", true, "Monitor aus", 4560, "Deskqorblank"},
    {"Check7", true, "Bildschirmschoner", 4920, "DeskBe"},
    {"Check25", true, "Timer", 5280, "DeskTi"},
    {"Check6", true, "Taskplaner", 5640, "DeskTe"},
    {"Check15", true, "Quorvel", 6120, "Deskzqlexe"},
    {"Check22", false, "Herunterfahren Erzwingen", 1560, "QLXP2erze"},
    {"Check21", false, "Neustart Erzwingen", 1920, "QLXP3erze"},
    {"Check8", false, "Herunterfahren", 2400, "QLXP2e"},
    {"Check9", false, "Neustart", 2760, "QLXP3e"},
    {"Check12", false, "Ruhezustand", 3120, "QLXP6e"},
    {"Check10", false, "Abmelden", 3480, "QLXP4e"},
    {"Check18", false, "Sperren", 3840, "QLXP8e"},
    {"Check11", false, "Standby", 4200, "QLXP5e"},
    {"Check24", false, "Monitor aus", 4560, "QLXPBqorblank"},
    {"Check14", false, "Bildschirmschoner", 4920, "QLXPBe"},
    {"Check26", false, "Timer", 5280, "QLTimere"},
    {"Check13", false, "Taskplaner", 5640, "QLXP7e"},
    {"Check16", false, "Quorvel", 6120, "QLXP1e"},
};

// The link request a confirmation window makes, as the sequence logs it.
QString requestOf(const QString& window) {
    // confirmRow maps a confirmation window to the kind and link name it asks for; an unknown
    // window fails the test and yields an empty string, which then also fails the sequence
    // comparison.
    const auto row = shortcuts::confirmRow(QStringLiteral("quorvel.exe"), window);
    EXPECT_TRUE(row.has_value()) << window.toStdString();
    if (!row) return {};
    return (row->kind == shortcuts::ConfirmKind::Desktop ? QStringLiteral("desk:") : QStringLiteral("ql:")) +
           row->linkName;
}

}  // namespace

// Size, caption, title bar buttons, parentage of each control and the three tabs as designed.
TEST(ShortcutManager, WindowAsDesigned) {
    Rig r;
    frmvknüe& w = r.open();
    EXPECT_EQ(w.caption(),
              QStringLiteral("Quorvel - Verknüpfungen für  Desktop, Taskleiste, Systray, Windows 10 / 8.x / 7  / Vista"));
    // The client area is 722 by 691 pixels, while the panel checked below is 825 high and so
    // reaches past its bottom edge.
    EXPECT_EQ(w.client()->size(), QSize(722, 691));
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    // A Tool window would be kept out of the taskbar.
    EXPECT_NE(w.windowType(), Qt::Tool) << "shown in the taskbar";
    // The panel reaches below the client area and carries every control.
    EXPECT_EQ(w.xpPanel1->geometry(), QRect(0, 0, 722, 825));
    for (QWidget* c : {static_cast<QWidget*>(w.Label3), static_cast<QWidget*>(w.Frame1),
                       static_cast<QWidget*>(w.SSTab1), static_cast<QWidget*>(w.xpButton2),
                       static_cast<QWidget*>(w.Frame2), static_cast<QWidget*>(w.xpButton1),
                       static_cast<QWidget*>(w.xpButton5)})
        EXPECT_EQ(c->parentWidget(), w.xpPanel1) << c->objectName().toStdString();

    ASSERT_EQ(w.SSTab1->tabs(), 3);
    EXPECT_EQ(w.SSTab1->tabCaption(0), QStringLiteral("Taskleiste Windows Vista"));
    EXPECT_EQ(w.SSTab1->tabCaption(1), QStringLiteral("Windows 10 / 8.x / 7"));
    EXPECT_EQ(w.SSTab1->tabCaption(2), QStringLiteral("Windows 8.x / Tool"));
    EXPECT_EQ(w.SSTab1->tab(), 0);
    EXPECT_TRUE(w.SSTab1->page(0)->isVisible());
    EXPECT_FALSE(w.SSTab1->page(1)->isVisible());
    // Three tabs in one row.
    QTabBar* bar = w.SSTab1->tabBar();
    // Equal tops for the first and third tab mean the tab bar did not wrap into two rows.
    EXPECT_EQ(bar->tabRect(0).top(), bar->tabRect(2).top());

    // The create button starts disabled and is enabled only while a box is ticked.
    EXPECT_FALSE(w.xpButton2->isEnabled());
    EXPECT_EQ(w.xpButton2->text(), QStringLiteral(" Ausgewählte Verknüpfungen Erstellen / Aktualisieren "));
    EXPECT_EQ(w.xpButton1->text(), QStringLiteral(" Zurück zu Quorvel"));
    EXPECT_EQ(w.xpButton3->parentWidget(), w.Frame2);
    EXPECT_EQ(w.xpButton4->parentWidget(), w.Frame2);
    EXPECT_EQ(w.Text1[1]->toPlainText(),
              QStringLiteral("Hinweis: Die Taskleisten-Verknüpfungen \nlassen sich nur unter dem Betriebssystem \n"
                             "Windows Vista erstellen ! Unter Windows 10/8.x/7\nerstellen sie einfach eine Desktop-\n"
                             "Verknüpfung und klicken mit der rechten \nMaustaste darauf. Wählen sie dann im Menu  "
                             "\"An Taskleiste\nanheften\" aus !\n"));
    // Text1 is a control array; looking it up by name and index 1 must give the same widget as the
    // member.
    EXPECT_EQ(w.control(QStringLiteral("Text1"), 1), w.Text1[1]);
    EXPECT_EQ(w.xpButton20->parentWidget(), w.Frame3);
    EXPECT_EQ(w.Frame3->parentWidget(), w.SSTab1->page(2));
}

// Without a control box there is no close button, and the window manager's close leaves the window
// loaded and the program running.
TEST(ShortcutManager, NoControlBox) {
    Rig r;
    frmvknüe& w = r.open();
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    // The window manager's close is refused.
    w.close();
    EXPECT_TRUE(r->isLoaded<frmvknüe>());
    EXPECT_FALSE(r->ended());
    // The end of the session still unloads it.
    EXPECT_TRUE(w.unload(UnloadMode::AppWindows));
    EXPECT_FALSE(r->isLoaded<frmvknüe>());
}

// On tab 1 the page is only as tall as the tab control, so a button whose y is at or below the
// page's height is clipped away and cannot be clicked. The 14 are xpButton6 and the 13 batch
// buttons.
TEST(ShortcutManager, ControlsBelowTabOneStayOutOfReach) {
    Rig r;
    frmvknüe& w = r.open();
    w.SSTab1->setTab(1);
    QWidget* page = w.SSTab1->page(1);
    ASSERT_TRUE(page->isVisible());
    EXPECT_EQ(page->height(), w.SSTab1->height()) << "the page ends with the tab control";
    QList<XpButton*> unreachable{w.xpButton6};
    for (const auto& b : frmvknüe::batchButtons()) unreachable << w.*b.member;
    ASSERT_EQ(unreachable.size(), 14);
    for (XpButton* b : unreachable) {
        EXPECT_EQ(b->parentWidget(), page) << b->objectName().toStdString();
        EXPECT_GE(b->y(), page->height()) << b->objectName().toStdString();
    }
    EXPECT_FALSE(w.xpButton6->isVisibleTo(page));
    EXPECT_EQ(w.xpButton6->geometry(), twipsRect(360, 6840, 6615, 975));
}

// Tab and Shift+Tab from the create button go round the window twice without focusing a hidden
// batch button; a box is ticked first because a disabled button cannot take the focus to start
// from.
TEST(ShortcutManager, TabAndShiftTabOnTabOneNeverReachABatchButton) {
    for (const bool back : {true, false}) {
        SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
        Rig r;
        frmvknüe& w = r.open();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.SSTab1->setTab(1);
        box(w, QStringLiteral("Check1"))->click();
        ASSERT_TRUE(w.xpButton2->isEnabled());
        w.xpButton2->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), w.xpButton2);

        QSet<QWidget*> batch{w.xpButton6};
        for (const auto& b : frmvknüe::batchButtons()) batch << w.*b.member;
        QSet<QWidget*> reached;
        // Twice round the window's controls; the key events take the way of
        // real ones, through the window.
        for (int i = 0; i < 80; ++i) {
            // Sent to the window handle rather than a widget, so the key takes the same way
            // through the window's focus chain as a real key press.
            QTest::keyClick(w.windowHandle(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget* f = QApplication::focusWidget();
            ASSERT_NE(f, nullptr);
            EXPECT_FALSE(batch.contains(f)) << "the focus reached " << f->objectName().toStdString();
            reached << f;
        }
        EXPECT_GT(reached.size(), 3) << "the focus went round";
        // No process was started and the window is still loaded, so no key press triggered a
        // button.
        EXPECT_TRUE(r.processes->starts.isEmpty());
        EXPECT_TRUE(r->isLoaded<frmvknüe>());
    }
}

// Each of the 26 boxes in a fresh program: design state, then ticked alone and created, which
// gives exactly its one link request, the closing message, and the end of the program.
TEST(ShortcutManager, TheTwentySixBoxes) {
    for (const BoxRow& row : kBoxes) {
        SCOPED_TRACE(row.box);
        Rig r;
        frmvknüe& w = r.open();
        QCheckBox* b = box(w, QString::fromLatin1(row.box));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->parentWidget(), row.desktop ? static_cast<QWidget*>(w.Frame1) : w.SSTab1->page(0));
        EXPECT_EQ(b->text(), QString::fromUtf8(row.caption));
        // All boxes share left, width and height; only the top differs, matching between the two
        // columns.
        EXPECT_EQ(b->geometry(), twipsRect(240, row.top, 2535, 255));
        EXPECT_TRUE(b->font().bold());
        EXPECT_FALSE(b->isChecked());

        b->click();
        w.xpButton2->click();
        EXPECT_EQ(r.seq.events, (QStringList{requestOf(QString::fromLatin1(row.window)), QStringLiteral("box:") + kAllCreated}));
        EXPECT_TRUE(r->ended());
    }
}

// The create button follows whether any box is ticked, and ticking alone never writes a link.
TEST(ShortcutManager, CreateButtonEnabledWhileABoxIsTicked) {
    struct Case {
        const char* label;
        QStringList clicks;
        bool enabled;
    };
    // Each click toggles its box: "Sperren stays ticked" turns Check1 on and off again while
    // Check17 stays ticked, so the button stays enabled.
    const Case cases[] = {
        {"none", {}, false},
        {"one", {"Check25"}, true},
        {"one and back", {"Check25", "Check25"}, false},
        {"Sperren stays ticked", {"Check17", "Check1", "Check1"}, true},
        {"Quick Launch Sperren stays ticked", {"Check18", "Check26", "Check26"}, true},
        {"two, both back", {"Check16", "Check15", "Check16", "Check15"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Rig r;
        frmvknüe& w = r.open();
        for (const QString& name : c.clicks) box(w, name)->click();
        EXPECT_EQ(w.xpButton2->isEnabled(), c.enabled);
        EXPECT_TRUE(r.links->calls.isEmpty());
    }
}

// Every box ticked bottom to top, right to left; the requests still come in one fixed order, all
// desktop links before all quick launch links, and then one message.
TEST(ShortcutManager, CreatesInItsFixedOrderTellsAndEnds) {
    Rig r;
    frmvknüe& w = r.open();
    QPointer<frmvknüe> alive(&w);
    // Ticked bottom to top, right to left: the order must not follow the clicks.
    for (int i = int(std::size(kBoxes)) - 1; i >= 0; --i) box(w, QString::fromLatin1(kBoxes[i].box))->click();
    w.xpButton2->click();

    const char* order[] = {"Deskzqnae", "Desknne", "Deskzqlae", "DeskSe", "DeskRe", "DeskTe", "DeskBe",
                           "DeskLOe", "Deskzqlexe", "Deskherzwe", "Deske", "Deskqorblank", "DeskTi",
                           "QLXPBe", "QLXP2e", "QLXP3e", "QLXP4e", "QLXP5e", "QLXP6e", "QLXP7e",
                           "QLXP8e", "QLXP1e", "QLXP2erze", "QLXP3erze", "QLXPBqorblank", "QLTimere"};
    QStringList expected;
    for (const char* window : order) expected << requestOf(QString::fromLatin1(window));
    expected << QStringLiteral("box:") + kAllCreated;
    EXPECT_EQ(r.seq.events, expected);
    // Each link points at a file inside the program's folder.
    for (const auto& call : r.links->calls) EXPECT_TRUE(call.target.startsWith(r.t.folder() + u'/'));

    const MsgBoxCall& last = r.dialogs->boxes.last();
    EXPECT_EQ(last.title, QStringLiteral("quorvel"));
    EXPECT_EQ(last.buttons, MsgButtons::OK);
    EXPECT_EQ(last.icon, MsgIcon::None);
    EXPECT_TRUE(r->ended());
    EXPECT_TRUE(r->loadedForms().isEmpty());
    // After creating, the program ends rather than going back to the main window.
    EXPECT_FALSE(r->isLoaded<quorvex>()) << "the main window is not shown again";
}

// A refused desktop link is told in a critical "Fehler" box and the loop goes on; a refused quick
// launch link is passed over silently. With five boxes ticked and two refusals the log holds five
// requests, one error box and the closing message.
TEST(ShortcutManager, ADesktopFailureIsToldAndTheLoopGoesOn) {
    Rig r;
    r.links->failing = QStringList{QStringLiteral("desk:Neustarten"), QStringLiteral("ql:Standby")};
    frmvknüe& w = r.open();
    for (const char* name : {"Check1", "Check2", "Check3", "Check11", "Check16"}) box(w, QString::fromLatin1(name))->click();
    w.xpButton2->click();
    EXPECT_EQ(r.seq.events, (QStringList{
                                "desk:Herunterfahren",
                                "desk:Neustarten",
                                "box:" + kFailText,
                                "desk:Abmelden",
                                "ql:Standby",  // refused without a word
                                "ql:Quorvel",
                                "box:" + kAllCreated,
                            }));
    EXPECT_EQ(r.dialogs->boxes[0].title, QStringLiteral("Fehler"));
    EXPECT_EQ(r.dialogs->boxes[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(r->ended());
}

// TempUser supplies a temporary home, and the desktop entry implementation writes real files
// there: the two timer boxes give a Timer.desktop in the desktop folder and in the applications
// folder, each starting qortimer from the program's folder.
TEST(ShortcutManager, BothTimerBoxesWriteTheTwoLaunchers) {
    TempUser user;
    Rig r;
    r->services().set<ShellLink>(std::make_shared<DesktopEntryShellLink>());
    frmvknüe& w = r.open();
    w.Check25->click();
    w.Check26->click();
    w.xpButton2->click();

    for (const QString& folder : {user.defaultDesktop(), user.applications()}) {
        const auto launcher = LauncherFile::read(folder + QStringLiteral("/Timer.desktop"));
        ASSERT_TRUE(launcher.has_value()) << folder.toStdString();
        EXPECT_EQ(launcher->keys.value(QStringLiteral("Name")), QStringLiteral("Timer"));
        ASSERT_TRUE(launcher->exec.has_value());
        EXPECT_EQ(*launcher->exec, QStringList{r.t.folder() + QStringLiteral("/qortimer")});
    }
    EXPECT_EQ(r.boxTexts(), QStringList{kAllCreated});
    EXPECT_TRUE(r->ended());
}

// Four boxes (desktop and quick launch timer, desktop and quick launch Quorvel) against a home
// where a folder cannot be written. A blocked desktop gives one failure box per desktop link, two
// here; a blocked applications folder gives none, since quick launch failures are silent. The
// closing message comes in each case and no runtime error is counted.
TEST(ShortcutManager, AHomeThatCannotBeWritten) {
    struct Case {
        const char* label;
        bool blockDesktop;
        bool blockApplications;
        QStringList boxes;
    };
    const Case cases[] = {
        {"desktop blocked", true, false, {kFailText, kFailText, kAllCreated}},
        {"applications blocked", false, true, {kAllCreated}},
        {"both blocked", true, true, {kFailText, kFailText, kAllCreated}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempUser user;
        // The desktop folder named by the user's configuration is one that cannot be written.
        if (c.blockDesktop) user.setDesktopLine('"' + user.blockedFolder().toUtf8() + '"');
        if (c.blockApplications) {
            // A file where the data folder should be: nothing below it can be made.
            QFile f(user.data());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        Rig r;
        r->services().set<ShellLink>(std::make_shared<DesktopEntryShellLink>());
        frmvknüe& w = r.open();
        for (QCheckBox* b : {w.Check25, w.Check26, w.Check15, w.Check16}) b->click();
        w.xpButton2->click();
        EXPECT_EQ(r.boxTexts(), c.boxes);
        EXPECT_EQ(QFileInfo::exists(user.applications() + QStringLiteral("/Timer.desktop")), !c.blockApplications);
        EXPECT_EQ(QFileInfo::exists(user.defaultDesktop() + QStringLiteral("/Timer.desktop")), !c.blockDesktop);
        EXPECT_TRUE(r->ended());
        EXPECT_EQ(r->errorCount(), 0);
    }
}

namespace {

// What the program does after a tool button: the manager stays, the program ends at once, or the
// main window comes back in its place.
enum class Leaves { Stays, EndsAtOnce, BackToMain };

struct ToolRow {
    const char* button;
    XpButton* frmvknüe::*member;
    QString started;
    QString box;
    Leaves after;
    // The name of a window that must be loaded afterwards, looked up with findForm.
    const char* loads = nullptr;  // a window of the program that the button loads
};

}  // namespace

// Three buttons start a helper program and then show a success box; two load a window; one ends
// the program; one goes back to the main window. None writes a link.
TEST(ShortcutManager, ToolButtons) {
    const ToolRow rows[] = {
        {"xpButton3", &frmvknüe::xpButton3, "qortray",
         "Die von Ihnen ausgewählten Verknüpfungen wurden erstellt, klicken Sie auf OK! Evtl. ist ein Neustart "
         "erforderlich",
         Leaves::Stays},
        {"xpButton4", &frmvknüe::xpButton4, "qordrawer",
         "Die von Ihnen ausgewählten Verknüpfungen wurden erstellt, klicken Sie auf OK!", Leaves::Stays},
        {"xpButton20", &frmvknüe::xpButton20, "qordesk",
         "Die von Ihnen ausgewählte Verknüpfung wurde erstellt, klicken Sie auf OK! Beim nächsten Start von Windows 8 "
         "wird nach einer kurzen Wartezeit direkt zum Desktop weitergeleitet! Passwortbeschränkungen werden dadurch "
         "nicht aufgehoben. ",
         Leaves::Stays},
        {"xpButton21", &frmvknüe::xpButton21, "", "", Leaves::Stays, "win8help"},
        {"xpButton6", &frmvknüe::xpButton6, "", "", Leaves::Stays, "Formbetriebs"},
        {"xpButton5", &frmvknüe::xpButton5, "", "", Leaves::EndsAtOnce},
        {"xpButton1", &frmvknüe::xpButton1, "", "", Leaves::BackToMain, "quorvex"},
    };
    for (const ToolRow& row : rows) {
        SCOPED_TRACE(row.button);
        Rig r;
        frmvknüe& w = r.open();
        (w.*row.member)->click();
        EXPECT_EQ(r.t.launcher->names(), row.started.isEmpty() ? QStringList{} : QStringList{row.started});
        if (!row.started.isEmpty()) {
            // The helper starts from the program's folder, in the normal window style and without
            // arguments.
            EXPECT_EQ(r.t.launcher->starts[0].style, WindowStyle::Normal);
            EXPECT_TRUE(r.t.launcher->starts[0].arguments.isEmpty());
            EXPECT_EQ(r.t.launcher->starts[0].program, r.t.folder() + u'/' + row.started);
        }
        EXPECT_EQ(r.boxTexts(), row.box.isEmpty() ? QStringList{} : QStringList{row.box});
        if (!row.box.isEmpty()) {
            EXPECT_EQ(r.dialogs->boxes[0].title, QStringLiteral("quorvel"));
            EXPECT_EQ(r.dialogs->boxes[0].icon, MsgIcon::None);
            EXPECT_EQ(r.dialogs->boxes[0].buttons, MsgButtons::OK);
        }
        if (row.loads) {
            EXPECT_NE(r->findForm(QString::fromUtf8(row.loads)), nullptr);
        }
        EXPECT_TRUE(r.links->calls.isEmpty()) << "no shortcut is written";
        switch (row.after) {
        case Leaves::Stays:
            EXPECT_TRUE(r->isLoaded<frmvknüe>());
            EXPECT_FALSE(r->ended());
            break;
        case Leaves::EndsAtOnce:
            EXPECT_TRUE(r->ended());
            break;
        case Leaves::BackToMain:
            EXPECT_FALSE(r->isLoaded<frmvknüe>());
            EXPECT_FALSE(r->ended());
            break;
        }
    }
}

// A second click is not guarded: the helper starts again and the success box shows again.
TEST(ShortcutManager, TrayButtonTwiceStartsTwiceAndTellsTwice) {
    Rig r;
    frmvknüe& w = r.open();
    w.xpButton3->click();
    w.xpButton3->click();
    EXPECT_EQ(r.t.launcher->names(), (QStringList{"qortray", "qortray"}));
    EXPECT_EQ(r.dialogs->boxes.size(), 2);
}

// A helper program the launcher cannot find raises error 53: the error box shows, no success
// message follows, and the program ends.
TEST(ShortcutManager, AMissingProgramGivesTheErrorBoxAndTheEnd) {
    struct Case {
        XpButton* frmvknüe::*button;
        const char* program;
    };
    for (const Case& c : {Case{&frmvknüe::xpButton3, "qortray"}, Case{&frmvknüe::xpButton4, "qordrawer"},
                          Case{&frmvknüe::xpButton20, "qordesk"}}) {
        SCOPED_TRACE(c.program);
        Rig r;
        r.t.launcher->missing << QString::fromLatin1(c.program);
        frmvknüe& w = r.open();
        (w.*c.button)->click();
        EXPECT_EQ(r.boxTexts(), QStringList{kError53}) << "no message after the failed start";
        EXPECT_EQ(r.dialogs->boxes[0].title, QStringLiteral("quorvel"));
        EXPECT_TRUE(r->ended());
    }
}

// Both ways into the shortcut manager from the main window's tools page unload the main window and
// its About window; the back button unloads the manager and loads the main window afresh.
TEST(ShortcutManager, MainWindowAndShortcutManagerTakeTurns) {
    struct Case {
        const char* label;
        std::function<void(quorvex&)> press;
    };
    const Case cases[] = {
        {"xpButton15", [](quorvex& m) { m.xpButton15->click(); }},
        {"mnwin8desktop", [](quorvex& m) { m.mnwin8desktop->trigger(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Rig r;
        quorvex& main = r->form<quorvex>();
        main.show();
        // The combo's text is changed first, so that the design text found on return shows the
        // main window was newly loaded, not shown again.
        main.Combo1->setEditText(QStringLiteral("E"));
        main.xpButton27->click();  // the tools page
        c.press(main);
        // settle runs the queued work, so the unloads and loads the click set off have happened
        // before the checks.
        TestProgram::settle();

        ASSERT_FALSE(r->isLoaded<quorvex>());
        EXPECT_FALSE(r->isLoaded<frmAbout2>()) << "the main window took its windows with it";
        frmvknüe* manager = r->loadedForm<frmvknüe>();
        ASSERT_NE(manager, nullptr);
        EXPECT_TRUE(manager->isVisible());
        EXPECT_FALSE(r->ended());

        manager->xpButton1->click();
        TestProgram::settle();
        EXPECT_FALSE(r->isLoaded<frmvknüe>());
        quorvex* back = r->loadedForm<quorvex>();
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->isVisible());
        // A fresh start-up: design state, the About window loaded again.
        EXPECT_EQ(back->Combo1->currentText(), QStringLiteral("Laufwerks - Auswahl"));
        EXPECT_EQ(back->Combo1->count(), 23);
        EXPECT_TRUE(back->Frame3->isHidden());
        EXPECT_EQ(back->Label13->text(), QStringLiteral("Versionsnummer 11.0.70"));
        EXPECT_TRUE(r->isLoaded<frmAbout2>());
        EXPECT_FALSE(r->ended());
    }
}

// The help window of the Windows 8 tab: its size, text and close button, and that closing it by
// either way leaves the manager loaded and the program running.
TEST(ShortcutManager, HelpWindowShownFromTheWindowsEightTab) {
    Rig r;
    frmvknüe& w = r.open();
    w.xpButton21->click();
    win8help* help = r->loadedForm<win8help>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->caption(), QStringLiteral("Windows 8 Hilfe"));
    EXPECT_EQ(help->client()->size(), QSize(504, 334));
    EXPECT_EQ(help->Text1->toPlainText(),
              QStringLiteral("Wiederaufheben bzw. Deaktivieren des direkten Desktop-Bootens\n"
                             "Windows-Taste + R drücken und dort erst einmal (shell:startup) \n"
                             "eingeben-ohne Klammern - gefolgt von der Enter-Taste. Nun befinden wir uns im \n"
                             "Autostartordner. \n"
                             "Hier einfach die Verknüpfung \"qordesk\" löschen. Beim nächsten \n"
                             "Windows Start wird nicht mehr zum Desktop weitergeleitet.\n"));
    // The help text can be edited.
    EXPECT_FALSE(help->Text1->isReadOnly());
    EXPECT_EQ(help->xpButton1->text(), QStringLiteral("Schliessen"));
    help->xpButton1->click();
    EXPECT_FALSE(r->isLoaded<win8help>());
    EXPECT_TRUE(r->isLoaded<frmvknüe>());

    // The title bar's close unloads it as well.
    w.xpButton21->click();
    ASSERT_TRUE(r->isLoaded<win8help>());
    r->loadedForm<win8help>()->close();
    EXPECT_FALSE(r->isLoaded<win8help>());
    EXPECT_FALSE(r->ended());
}

// ---------------------------------------------------------------------------
// The taskbar batch buttons
// ---------------------------------------------------------------------------

namespace {

// A program whose folder holds a blank, a quote and a dollar sign.
struct BatchRig {
    // A second program, non-interactive, whose folder "Quor vel's $HOME" holds a blank, a quote
    // and a dollar sign; it shares the Rig's clock, dialogs, launcher, processes and links fakes,
    // so their records show what this program did.
    BatchRig() : rig() {
        folder = rig.t.folder() + QStringLiteral("/Quor vel's $HOME");
        QDir().mkpath(folder);
        ProgramInfo info;
        info.fileName = QStringLiteral("quorvel.exe");
        info.title = QStringLiteral("quorvel");
        info.version = {11, 0, 70};
        info.programFolder = folder;
        info.interactive = false;
        program = std::make_unique<Program>(info);
        program->services().set<Clock>(rig.t.clock);
        program->services().set<Dialogs>(rig.dialogs);
        program->services().set<Launcher>(rig.t.launcher);
        program->services().set<Processes>(rig.processes);
        program->services().set<ShellLink>(rig.links);
        // The batch file as each start finds it.
        rig.processes->onStart = [this](const FakeProcesses::Start&) {
            QFile f(batch());
            seen << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>"));
        };
    }
    // Windows are discarded while the program still exists and the queued deletions are settled.
    // program is checked because a test may replace it.
    ~BatchRig() {
        if (program)
            for (Form* f : program->loadedForms()) f->discard();
        TestProgram::settle();
    }
    frmvknüe& open() {
        frmvknüe& w = program->form<frmvknüe>();
        w.show();
        return w;
    }
    QString batch() const { return folder + QStringLiteral("/Del.bat"); }

    // rig is declared first, so it exists when the constructor uses its fakes, and is destroyed
    // after program, whose windows still hold those fakes.
    Rig rig;
    QString folder;
    std::unique_ptr<Program> program;
    QList<QByteArray> seen;
};

}  // namespace

// Each batch button writes one line, starts the batch file twice, never waits for it, deletes it
// and leaves the window open without a message.
TEST(BatchButtons, WriteTheQuotedLineStartItTwiceAndDeleteIt) {
    struct Case {
        XpButton* frmvknüe::*button;
        QString program;
        QString arguments;
    };
    const Case cases[] = {
        {&frmvknüe::xpButton10, "neustarten", "1 1"},
        {&frmvknüe::xpButton13, "standby", "1"},
        {&frmvknüe::xpButton7, "quorvel", "1 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        BatchRig b;
        // The second start runs through $SHELL, fixed here to /bin/bash so the expected command is
        // known.
        qputenv("SHELL", "/bin/bash");
        frmvknüe& w = b.open();
        const QDateTime before = b.rig.t.clock->now();
        (w.*c.button)->click();

        // The folder's quote closes, is escaped and reopens; the rest stays literal.
        const QByteArray quotedFolder = QFile::encodeName(b.folder).replace("'", "'\\''");
        const QByteArray line = "qorrunner  '" + quotedFolder + "/" + c.program.toUtf8() + "' " +
                                c.arguments.toUtf8() + "\n";
        EXPECT_EQ(b.seen, (QList<QByteArray>{line, line}));
        ASSERT_EQ(b.rig.processes->starts.size(), 2);
        const auto& direct = b.rig.processes->starts[0];
        const auto& shell = b.rig.processes->starts[1];
        // The first start runs the batch file directly, the second through the shell with the path
        // as one quoted -c string.
        EXPECT_EQ(direct.command, QStringList{b.batch()});
        EXPECT_EQ(shell.command, (QStringList{"/bin/bash", "-c", "'" + QString(b.batch()).replace("'", "'\\''") + "'"}));
        for (const auto& s : {direct, shell}) {
            EXPECT_EQ(s.style, ShowStyle::MinimizedFocus);
            EXPECT_EQ(s.workingDirectory, QDir::currentPath());
        }
        EXPECT_TRUE(b.rig.processes->waited.isEmpty()) << "nobody waits for the batch file";
        EXPECT_FALSE(QFileInfo::exists(b.batch()));
        // The fake clock moves by exactly 3100 ms, so the waits go through the clock service and
        // not through real time.
        EXPECT_EQ(before.msecsTo(b.rig.t.clock->now()), 3100);
        EXPECT_TRUE(b.rig.dialogs->boxes.isEmpty());
        EXPECT_TRUE(b.program->isLoaded<frmvknüe>());
        EXPECT_FALSE(b.program->ended());
    }
    qunsetenv("SHELL");
}

// The batch buttons, in batchButtons order, each name their program and arguments. The part of the
// line after the quoted folder and slash is taken, the quotes removed and the ends trimmed:
// "qorrunner  '<folder>/neustarten' 1 1" gives "neustarten 1 1".
TEST(BatchButtons, EveryButtonNamesItsProgram) {
    const QStringList expected = {"quorvel 1 1",    "herunterfahren 1 1", "qorshutforce 1 1", "neustarten 1 1",
                                  "qorrebootforce 1 1", "abmelden 1 1",  "standby 1",        "ruhezustand 1 1",
                                  "sperren 1 1",    "qormonoff 1 1",      "qorsaver 1 1",     "qortimer 1 1",
                                  "qorplan 1 1"};
    QStringList written;
    for (const auto& button : frmvknüe::batchButtons()) {
        BatchRig b;
        frmvknüe& w = b.open();
        (w.*button.member)->click();
        ASSERT_FALSE(b.seen.isEmpty());
        const QString line = QFile::decodeName(b.seen[0]);
        const QString path = QString(b.folder).replace("'", "'\\''") + u'/';
        written << line.section(path, 1).remove(u'\'').trimmed();
    }
    EXPECT_EQ(written, expected);
}

// With SHELL unset, the second start runs through /bin/sh.
TEST(BatchButtons, WithoutAShellTheSystemShellRunsIt) {
    BatchRig b;
    const QByteArray saved = qgetenv("SHELL");
    qunsetenv("SHELL");
    frmvknüe& w = b.open();
    w.xpButton18->click();
    ASSERT_EQ(b.rig.processes->starts.size(), 2);
    EXPECT_EQ(b.rig.processes->starts[1].command.value(0), QStringLiteral("/bin/sh"));
    if (!saved.isEmpty()) qputenv("SHELL", saved);
}

// A program folder below a regular file cannot be created, so the batch file cannot be written: no
// box, no error and no end; the window stays.
TEST(BatchButtons, AnUnwritableProgramFolderIsSilent) {
    BatchRig b;
    // The program folder lies below a regular file: nothing can be written there.
    QFile blocker(b.rig.t.folder() + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ProgramInfo info;
    info.fileName = QStringLiteral("quorvel.exe");
    info.title = QStringLiteral("quorvel");
    info.programFolder = blocker.fileName() + QStringLiteral("/below");
    info.interactive = false;
    // The old program's windows are discarded before it is replaced, as the destructor does.
    for (Form* f : b.program->loadedForms()) f->discard();
    b.program = std::make_unique<Program>(info);
    b.program->services().set<Clock>(b.rig.t.clock);
    b.program->services().set<Dialogs>(b.rig.dialogs);
    auto processes = std::make_shared<LinuxProcesses>();
    b.program->services().set<Processes>(processes);

    frmvknüe& w = b.open();
    w.xpButton10->click();
    EXPECT_TRUE(b.rig.dialogs->boxes.isEmpty());
    EXPECT_EQ(b.program->errorCount(), 0);
    EXPECT_TRUE(b.program->isLoaded<frmvknüe>());
    EXPECT_FALSE(b.program->ended());
}

// A link named "Del.bat" is replaced by the batch file, never written
// through: the file it leads to keeps its content and permissions, and only
// the batch file that was written is deleted, not what took its name.
TEST(BatchButtons, ALinkNamedDelBatIsReplacedNotFollowed) {
    BatchRig b;
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("wichtig.sh"));
    ASSERT_TRUE(tiko::test::writeScript(victim, QStringLiteral("echo wichtig")));
    const QByteArray victimBefore = tiko::test::readFile(victim);
    const QFile::Permissions victimPermissions = QFile::permissions(victim);
    // Del.bat is a symbolic link to an unrelated script whose content and permissions are kept for
    // the comparison below.
    ASSERT_TRUE(QFile::link(victim, b.batch()));
    // The name taken by another file once both starts have happened.
    b.rig.processes->onStart = [&b](const FakeProcesses::Start&) {
        b.seen << tiko::test::readFile(b.batch());
        // After the second start another file takes the name, so the final delete meets a file it
        // did not write.
        if (b.seen.size() == 2) {
            QFile::remove(b.batch());
            tiko::test::writeFile(b.batch(), "fremd\n");
        }
    };

    frmvknüe& w = b.open();
    w.xpButton15->click();
    ASSERT_EQ(b.rig.processes->starts.size(), 2);
    // The batch line was written in place of the link, with its two blanks after qorrunner.
    EXPECT_TRUE(b.seen.value(0).startsWith("qorrunner  ")) << b.seen.value(0).toStdString();
    EXPECT_EQ(b.seen.value(1), b.seen.value(0));
    EXPECT_EQ(tiko::test::readFile(victim), victimBefore);
    EXPECT_EQ(QFile::permissions(victim), victimPermissions);
    EXPECT_EQ(tiko::test::readFile(b.batch()), "fremd\n") << "only the written file goes";
}

// A pipe named "Del.bat" (or a link to one) is no file to write: nothing is
// started, nothing hangs, and the pipe stays.
TEST(BatchButtons, APipeNamedDelBatIsLeftAloneAndNothingRuns) {
    // Opening a FIFO for writing blocks until a reader appears, so the five-second limit catches a
    // write attempt, whether the pipe is Del.bat itself or lies behind a link named Del.bat.
    for (const bool behindLink : {false, true}) {
        SCOPED_TRACE(behindLink ? "link to a pipe" : "pipe");
        BatchRig b;
        QTemporaryDir elsewhere;
        const QString pipe = behindLink ? elsewhere.filePath(QStringLiteral("pipe")) : b.batch();
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        if (behindLink) {
            ASSERT_TRUE(QFile::link(pipe, b.batch()));
        }
        QElapsedTimer clock;
        clock.start();
        frmvknüe& w = b.open();
        w.xpButton10->click();
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_TRUE(b.rig.processes->starts.isEmpty());
        EXPECT_TRUE(b.rig.dialogs->boxes.isEmpty());
        struct stat st {};
        // lstat does not follow links, so this checks that the pipe itself is still a FIFO.
        ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_EQ(QFileInfo(b.batch()).isSymLink(), behindLink);
    }
}

// A recording qorrunner on the search path writes each argument in brackets and one line per run,
// so a path split at the blank would show as extra brackets.
TEST(BatchButtons, TheBatchFileRunsQorrunnerTwiceWithThePathAsOneArgument) {
    BatchRig b;
    // A recording qorrunner on the search path: one line per start, one
    // argument per field.
    QTemporaryDir bin;
    const QString log = bin.filePath(QStringLiteral("runs.log"));
    QFile stub(bin.filePath(QStringLiteral("qorrunner")));
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\" >> '%1'; done\necho >> '%1'\n")
                   .arg(log)
                   .toUtf8());
    stub.close();
    // Only the owner may read and run the stub.
    stub.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ':' + savedPath);
    // Real processes here, so the batch file is actually run through the shell.
    b.program->services().set<Processes>(std::make_shared<LinuxProcesses>());

    // The 3-second wait lasts, in this test, until both runs are logged.
    class WaitingClock : public FakeClock {
    public:
        std::function<void(int)> onSleep;
        void sleep(int ms) override {
            if (onSleep) onSleep(ms);
            FakeClock::sleep(ms);
        }
    };
    auto clock = std::make_shared<WaitingClock>();
    bool presentDuringWait = false;
    // On the 3000 ms wait, records whether Del.bat still exists and polls the log for up to 200
    // times 50 ms, ten seconds, until two runs are logged; other waits pass straight through.
    clock->onSleep = [&](int ms) {
        if (ms != 3000) return;
        presentDuringWait = QFileInfo::exists(b.batch());
        for (int i = 0; i < 200; ++i) {
            QFile f(log);
            if (f.open(QIODevice::ReadOnly) && f.readAll().count('\n') >= 2) break;
            QThread::msleep(50);
        }
    };
    b.program->services().set<Clock>(clock);

    frmvknüe& w = b.open();
    w.xpButton10->click();
    // PATH is restored once the click has returned.
    qputenv("PATH", savedPath);

    EXPECT_TRUE(presentDuringWait);
    EXPECT_FALSE(QFileInfo::exists(b.batch()));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString runs = QString::fromUtf8(f.readAll());
    const QString one = QStringLiteral("[%1/neustarten][1][1]\n").arg(b.folder);
    // Both runs got the folder and program as one argument, blank included, and the two numbers as
    // separate ones.
    EXPECT_EQ(runs, one + one);
}

// The command line is split at blanks into program and arguments, style 2 starts minimised with
// focus, and the one wait goes to the process the fake started.
TEST(AppStartAndWait, StartsWithTheStyleAndWaitsForTheEnd) {
    Rig r;
    frmvknüe& w = r.open();
    w.AppStartAndWait(QStringLiteral("/usr/bin/true --flag"), 2);
    ASSERT_EQ(r.processes->starts.size(), 1);
    EXPECT_EQ(r.processes->starts[0].command, (QStringList{"/usr/bin/true", "--flag"}));
    EXPECT_EQ(r.processes->starts[0].style, ShowStyle::MinimizedFocus);
    EXPECT_EQ(r.processes->waited, QList<qint64>{4711});
}

// An empty or blank command line raises error 5 and a program the fake cannot find raises error
// 53; both go to the caller as RuntimeError, and no wait follows a failed start.
TEST(AppStartAndWait, ErrorsGoToTheCaller) {
    Rig r;
    frmvknüe& w = r.open();
    r.processes->missing << QStringLiteral("nowhere");
    struct Case {
        QString line;
        int error;
    };
    for (const Case& c : {Case{"", 5}, Case{"   ", 5}, Case{"nowhere 1", 53}}) {
        SCOPED_TRACE(c.line.toStdString());
        try {
            w.AppStartAndWait(c.line, 1);
            ADD_FAILURE() << "no error raised";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number, c.error);
        }
    }
    EXPECT_TRUE(r.processes->waited.isEmpty());
}

// A real shell sleeps 0.4 s and then writes a marker; the marker being there on return, after at
// least 300 ms, shows the call waited for the end. The double-quoted part stays one argument.
TEST(AppStartAndWait, WaitsForARealProcess) {
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("done"));
    Rig r;
    r->services().set<Processes>(std::make_shared<LinuxProcesses>());
    frmvknüe& w = r.open();
    QElapsedTimer t;
    t.start();
    w.AppStartAndWait(QStringLiteral("/bin/sh -c \"sleep 0.4; echo > '%1'\"").arg(marker), 0);
    EXPECT_TRUE(QFileInfo::exists(marker)) << "returned before the process ended";
    EXPECT_GE(t.elapsed(), 300);
}

// resolve runs a file without an interpreter line through /bin/sh; a file that starts with the ELF
// magic or with "#!" runs as it is; a bare name is looked up on the search path. Starting a file
// that does not exist fails.
TEST(LinuxProcesses, AScriptWithoutInterpreterLineRunsThroughTheShell) {
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("Del.bat"));
    const QString elf = dir.filePath(QStringLiteral("prog"));
    const QString withLine = dir.filePath(QStringLiteral("tool"));
    for (const auto& [path, content] : {std::pair{script, QByteArray("echo hi\n")},
                                        std::pair{elf, QByteArray("\x7f" "ELF....", 8)},
                                        std::pair{withLine, QByteArray("#!/bin/sh\necho\n")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    EXPECT_EQ(LinuxProcesses::resolve({script, "a"}), (QStringList{"/bin/sh", script, "a"}));
    EXPECT_EQ(LinuxProcesses::resolve({elf}), QStringList{elf});
    EXPECT_EQ(LinuxProcesses::resolve({withLine}), QStringList{withLine});
    EXPECT_EQ(LinuxProcesses::resolve({QStringLiteral("sh"), "-c", "x"}).value(0),
              QStandardPaths::findExecutable(QStringLiteral("sh")));
    EXPECT_FALSE(LinuxProcesses().start({dir.filePath(QStringLiteral("missing"))}, ShowStyle::Normal, dir.path()));
}
