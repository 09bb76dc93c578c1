/*
 * Tests the main window quorvex inside a TestProgram set up like quorvel, with every platform
 * service it reaches given a recording or fake implementation. Rig builds one such program,
 * registers the main and timer windows and installs the services. MainWindow adds a suite-wide
 * PATH entry with an empty xscreensaver-settings script. The table test presses each control in a
 * fresh Rig next to a Bystander that refuses to unload. From the launcher, the dialog list, the
 * recent-documents counter and the bystander's query count, it reads whether the window ended the
 * program, unloaded, stayed or ended at once. Further tests cover missing programs, start-up
 * state, clocks and locale, page switching, drive door commands and the windows the main window
 * opens.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "mainwin/quorvex.h"
#include "base/site.h"
#include "mainwin/tools/frmabout2.h"
#include "mainwin/tools/frmmain1.h"
#include "mainwin/tools/gohst.h"
#include "mainwin/tools/modregistry.h"
#include "mainwin/tools/updater8.h"
#include "platform/internet.h"
#include "platform/mediacontrol.h"
#include "platform/recentdocs.h"
#include "platform/registry.h"
#include "platform/removable.h"
#include "timer/form123.h"
#include "osversion.h"
#include "testprogram.h"

using namespace tiko;
using tiko::test::TestProgram;

namespace {

// Notes whether the main window was still loaded at the moment of each start.
class WatchingLauncher : public FakeLauncher {
public:
    // Set by Rig to its program, so each start can ask whether the main window is still loaded.
    // While it is null, every entry is false.
    Program* program = nullptr;
    QList<bool> mainLoadedAtStart;

    // Records the loaded state before delegating; this is what the table's unloadsFirst column is
    // checked against.
    bool start(const QString& file, const QStringList& arguments, WindowStyle style,
               const QString& workingDirectory) override {
        mainLoadedAtStart << (program && program->isLoaded<quorvex>());
        return FakeLauncher::start(file, arguments, style, workingDirectory);
    }
};

class RecordingMediaControl : public MediaControl {
public:
    QStringList commands;
    int send(const QString& command) override {
        commands << command;
        return 263;  // the device is not there: callers must stay silent
    }
    QStringList opticalDrives() const override { return {}; }
};

// A second window of the program that refuses to unload. It tells an unload
// of the main window (it is asked) from an End (nobody is asked), and it
// keeps the program alive after the main window alone has gone.
class Bystander : public Form {
public:
    explicit Bystander(Program& p) : Form(p, QStringLiteral("Bystander")) {}
    int queries = 0;

protected:
    // Each query is counted, and cancelling keeps this window, and with it the program, alive.
    void Form_QueryUnload(bool& cancel, UnloadMode) override {
        ++queries;
        cancel = true;
    }
};

// A test program as quorvel: version 11.0.70, title "quorvel", and fakes for
// every service the main window reaches.
struct Rig {
    // Both windows are registered and all services installed before any window opens, so open()
    // creates quorvex with everything in place.
    Rig() {
        // As the program's main registers them.
        registerMainWindows(*t);
        registerTimerWindow(*t);
        launcher->program = t.program.get();
        t->services().set<Launcher>(launcher);
        t->services().set<Registry>(registry);
        t->services().set<RecentDocuments>(recent);
        t->services().set<MediaControl>(media);
        t->services().set<RemovableStorage>(storage);
        t->services().set<Internet>(internet);
        t->services().set<OsVersion>(std::make_shared<FakeOsVersion>());  // no system of the classic records
    }
    // Loads the main window through the program, which runs its start-up code.
    quorvex& open() { return t->form<quorvex>(); }
    Program* operator->() { return t.program.get(); }

    // The executable name, title and version the windows show. The version 11.0.70 reappears in
    // Label13, Label2 and the updater's Label3.
    TestProgram t{QStringLiteral("quorvel.exe"), QStringLiteral("quorvel"), Version{11, 0, 70}};
    // Shared pointers let the test keep a handle on each service after handing it to the program,
    // and read what it recorded.
    std::shared_ptr<WatchingLauncher> launcher = std::make_shared<WatchingLauncher>();
    std::shared_ptr<FakeRegistry> registry = std::make_shared<FakeRegistry>();
    std::shared_ptr<FakeRecentDocuments> recent = std::make_shared<FakeRecentDocuments>();
    std::shared_ptr<RecordingMediaControl> media = std::make_shared<RecordingMediaControl>();
    std::shared_ptr<FakeRemovableStorage> storage = std::make_shared<FakeRemovableStorage>();
    std::shared_ptr<FakeInternet> internet = std::make_shared<FakeInternet>();
};

class MainWindow : public ::testing::Test, public Rig {
protected:
    // Runs once per suite and prepends the stub directory to PATH for the whole process, so
    // screenSaverSettingsCommand can find xscreensaver-settings there.
    static void SetUpTestSuite() {
        // A screen-saver settings program on the search path, so that the
        // display-settings command line has something to map to here.
        stubDir = new QTemporaryDir;
        const QString stub = stubDir->filePath(QStringLiteral("xscreensaver-settings"));
        QFile f(stub);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n");
        f.close();
        // Read and execute for the owner only; the empty script only needs to be found as an
        // executable.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        qputenv("PATH", (stubDir->path() + u':' + qEnvironmentVariable("PATH")).toLocal8Bit());
    }
    static void TearDownTestSuite() { delete stubDir; }

    static inline QTemporaryDir* stubDir = nullptr;
};

enum class After {
    Ends,       // the window unloads (asking every other window) and the program ends at once
    Unloads,    // the window unloads; the program goes on while another window is left
    Stays,      // the window stays open
    EndsAtOnce  // the program ends without unloading anything
};

// One row of the table: the control, how to press it and what must follow. Rows use aggregate
// initialisation, so trailing fields left out keep their defaults.
struct Press {
    const char* control;
    std::function<void(quorvex&)> press;
    QString started;             // file name as started, "" for none
    After after;
    bool unloadsFirst = false;   // the window is gone before the start
    QString page = {};           // web page opened
    QString box = {};            // message shown after the start
    bool notice = false;         // the action notice is shown
    int clears = 0;              // the recent-documents list is cleared
};

// Used in the started column of the screen-saver settings row. The test replaces it with the file
// name of the first element of screenSaverSettingsCommand() before comparing. It is the only row
// allowed to pass arguments.
const QString kSaverSettings = QStringLiteral("<screen-saver settings>");

std::vector<Press> pressTable() {
    // b, l and a turn a member pointer into a press: clicking a button, emitting a label's clicked
    // signal, or triggering a menu action.
    auto b = [](XpButton* quorvex::*m) { return [m](quorvex& w) { (w.*m)->click(); }; };
    auto l = [](Label* quorvex::*m) { return [m](quorvex& w) { emit(w.*m)->clicked(); }; };
    auto a = [](QAction* quorvex::*m) { return [m](quorvex& w) { (w.*m)->trigger(); }; };
    const QString shortcuts = QStringLiteral(
        "Die von Ihnen ausgewählten Verknüpfungen wurden erstellt, klicken Sie auf OK! Evtl. ist ein Neustart "
        "erforderlich");
    // Fields after after are, in order: unloadsFirst, page, box, notice, clears. For example, the
    // xpButton24 row means no start, the window stays, the notice is shown and the recent
    // documents are cleared once.
    return {
        {"xpButton1", b(&quorvex::xpButton1), "qorshutforce", After::Ends},
        {"xpButton9", b(&quorvex::xpButton9), "qorrebootforce", After::Ends},
        {"xpButton7", b(&quorvex::xpButton7), "ruhezustand", After::Ends, true},
        {"xpButton3", b(&quorvex::xpButton3), "herunterfahren", After::Ends},
        {"xpButton2", b(&quorvex::xpButton2), "neustarten", After::Ends},
        {"xpButton6", b(&quorvex::xpButton6), "standby", After::Ends},
        {"xpButton8", b(&quorvex::xpButton8), "abmelden", After::Ends},
        {"xpButton11", b(&quorvex::xpButton11), "sperren", After::Ends},
        {"xpButton14", b(&quorvex::xpButton14), "qormonoff", After::Unloads},
        {"xpButton20", b(&quorvex::xpButton20), "qorbinempty", After::Stays, false, {}, {}, true},
        {"xpButton4", b(&quorvex::xpButton4), "qorsaver", After::Unloads},
        {"xpButton19", b(&quorvex::xpButton19), "qortray", After::Stays, false, {}, shortcuts},
        {"xpButton24", b(&quorvex::xpButton24), "", After::Stays, false, {}, {}, true, 1},
        {"xpButton5", b(&quorvex::xpButton5), kSaverSettings, After::Stays},
        {"xpButton23", b(&quorvex::xpButton23), "", After::Stays},
        {"xpButton15", b(&quorvex::xpButton15), "", After::Unloads},
        {"xpButton25", b(&quorvex::xpButton25), "", After::Stays},
        {"xpButton12", b(&quorvex::xpButton12), "qorplan", After::Ends},
        {"xpButton10", b(&quorvex::xpButton10), "qortimer", After::Ends},
        {"xpButton13", b(&quorvex::xpButton13), "", After::EndsAtOnce},
        {"xpButton17", b(&quorvex::xpButton17), "", After::Stays},
        {"xpButton16", b(&quorvex::xpButton16), "", After::Stays},
        {"Label4", l(&quorvex::Label4), "", After::Ends, false, site::homePage()},
        {"xpButton33", b(&quorvex::xpButton33), "qordrawer", After::Stays, false, {},
         QStringLiteral("Die von Ihnen ausgewählten Verknüpfungen wurden erstellt, klicken Sie auf OK!")},
        {"xpButton28", b(&quorvex::xpButton28), "", After::Stays},
        {"xpButton26", b(&quorvex::xpButton26), "", After::Stays},
        {"Label5", l(&quorvex::Label5), "quorvel", After::Unloads, true},
        {"Label6", l(&quorvex::Label6), "", After::Stays},
        {"Label7", l(&quorvex::Label7), "", After::Stays},
        {"Label8", l(&quorvex::Label8), "", After::Stays},
        {"xpLabel1", l(&quorvex::xpLabel1), "", After::Stays},
        {"mnlher", a(&quorvex::mnlher), "ruvolaherunter", After::Ends},
        {"mnlaneu", a(&quorvex::mnlaneu), "ruvolaneustarten", After::Ends},
        {"mnlaruhe", a(&quorvex::mnlaruhe), "ruvolaruhezustand", After::Ends},
        {"mnlastandby", a(&quorvex::mnlastandby), "ruvolastandby", After::Ends},
        {"mnlasperren", a(&quorvex::mnlasperren), "ruvolasperren", After::Ends},
        {"mnlaabm", a(&quorvex::mnlaabm), "ruvolaabmelden", After::Ends},
        {"mnherunterauto", a(&quorvex::mnherunterauto), "tikoherunterfahren1", After::Ends},
        {"mnneustauto", a(&quorvex::mnneustauto), "tikoneustarten1", After::Ends},
        {"mnruheauto", a(&quorvex::mnruheauto), "tikoruhezustand1", After::Ends},
        {"mnsbyauto", a(&quorvex::mnsbyauto), "tikostandby1", After::Ends},
        {"mnsperrauto", a(&quorvex::mnsperrauto), "tikosperren1", After::Ends},
        {"mnwart", a(&quorvex::mnwart), "tikoabmelden1", After::Ends},
        {"mntikoherunter", a(&quorvex::mntikoherunter), "tikoherunterfahren", After::Ends},
        {"mnneustarcount", a(&quorvex::mnneustarcount), "tikoneustarten", After::Ends},
        {"mnruhezc", a(&quorvex::mnruhezc), "tikoruhezustand", After::Ends},
        {"mnstandbycountdown", a(&quorvex::mnstandbycountdown), "tikostandby", After::Ends},
        {"mnstanbycount", a(&quorvex::mnstanbycount), "tikosperren", After::Ends},
        {"mntikoabme", a(&quorvex::mntikoabme), "tikoabmelden", After::Ends},
        {"pinnatikherunterfahren", a(&quorvex::pinnatikherunterfahren), "pinnatikherunterfahren", After::Ends},
        {"pinnatikneustarten", a(&quorvex::pinnatikneustarten), "pinnatikneustarten", After::Ends},
        {"pinnatikruhezustand", a(&quorvex::pinnatikruhezustand), "pinnatikruhezustand", After::Ends},
        {"pinnatikstandby", a(&quorvex::pinnatikstandby), "pinnatikstandby", After::Ends},
        {"pinnatiksperren", a(&quorvex::pinnatiksperren), "pinnatiksperren", After::Ends},
        {"pinnatikabmelden", a(&quorvex::pinnatikabmelden), "pinnatikabmelden", After::Ends},
        {"mnquickl", a(&quorvex::mnquickl), "", After::Stays},
        {"mnupdprüfung", a(&quorvex::mnupdprüfung), "", After::Stays},
        {"downhierachie", a(&quorvex::downhierachie), "", After::Stays},
        {"mnwin8desktop", a(&quorvex::mnwin8desktop), "", After::Unloads},
        {"mnpapierkorbleeren", a(&quorvex::mnpapierkorbleeren), "qorbinempty", After::Stays, false, {}, {}, true},
        {"mndokleeren", a(&quorvex::mndokleeren), "", After::Stays, false, {}, {}, true, 1},
        {"mnhomepage", a(&quorvex::mnhomepage), "", After::Ends, false, site::homePage()},
        {"mnforum", a(&quorvex::mnforum), "", After::Ends, false, site::homePage() + QStringLiteral("forum")},
    };
}

}  // namespace

// A fresh Rig per row keeps starts, boxes and loaded windows from leaking between rows.
TEST_F(MainWindow, EveryControlStartsItsFileAndLeavesTheWindowAsItsPatternSays) {
    for (const Press& row : pressTable()) {
        SCOPED_TRACE(row.control);
        Rig p;
        auto& watching = p.launcher;
        quorvex& w = p.open();
        // Loaded after the main window, so it is present for every unload that a press causes.
        Bystander& other = p->form<Bystander>();
        row.press(w);

        QString expected = row.started;
        if (expected == kSaverSettings) expected = QFileInfo(screenSaverSettingsCommand().value(0)).fileName();
        EXPECT_EQ(watching->names(), expected.isEmpty() ? QStringList{} : QStringList{expected});
        if (!expected.isEmpty()) {
            // Started files get no arguments, except on the screen-saver settings row, where the
            // command may carry some.
            EXPECT_TRUE(watching->starts.value(0).arguments.isEmpty() || row.started == kSaverSettings);
            // Exactly one start, made while the main window was still loaded unless the row
            // unloads first.
            EXPECT_EQ(watching->mainLoadedAtStart, QList<bool>{!row.unloadsFirst});
        }
        EXPECT_EQ(watching->urls, row.page.isEmpty() ? QStringList{} : QStringList{row.page});

        QStringList boxes = p.t.dialogs->texts();
        EXPECT_EQ(boxes, row.box.isEmpty() ? QStringList{} : QStringList{row.box});
        if (!row.box.isEmpty()) {
            // Any box after a start has the program title, an OK button and no icon.
            EXPECT_EQ(p.t.dialogs->boxes[0].title, QStringLiteral("quorvel"));
            EXPECT_EQ(p.t.dialogs->boxes[0].buttons, MsgButtons::OK);
            EXPECT_EQ(p.t.dialogs->boxes[0].icon, MsgIcon::None);
        }
        EXPECT_EQ(p.recent->clears, row.clears);

        switch (row.after) {
        case After::Ends:
            EXPECT_EQ(other.queries, 1) << "the window must unload, asking every other window";
            EXPECT_TRUE(p->ended());
            break;
        case After::Unloads:
            EXPECT_EQ(other.queries, 1);
            EXPECT_FALSE(p->isLoaded<quorvex>());
            EXPECT_FALSE(p->ended()) << "the program ends only because no window is left";
            break;
        case After::Stays:
            EXPECT_EQ(other.queries, 0);
            EXPECT_TRUE(p->isLoaded<quorvex>());
            EXPECT_FALSE(p->ended());
            // The Gohst notice window is loaded only on rows marked notice.
            EXPECT_EQ(p->isLoaded<Gohst>(), row.notice);
            break;
        case After::EndsAtOnce:
            EXPECT_EQ(other.queries, 0);
            EXPECT_TRUE(p->ended());
            break;
        }
    }
}

// xpButton14 and xpButton4 are Unloads rows in the table. Here no Bystander keeps the program
// alive, so it ends with no form loaded.
TEST_F(MainWindow, UnloadingTheMainWindowAloneEndsTheProgram) {
    // Without another window, "start and unload" ends the program as well.
    for (XpButton* quorvex::*button : {&quorvex::xpButton14, &quorvex::xpButton4}) {
        Rig p;
        quorvex& w = p.open();
        (w.*button)->click();
        EXPECT_TRUE(p->loadedForms().isEmpty());
        EXPECT_TRUE(p->ended());
    }
}

// The launcher checks that each file exists in an empty program folder, so every start fails. Each
// row must then show only runtime error 53, end the program with no window left and record no
// start.
TEST_F(MainWindow, AMissingProgramShowsError53AndEndsWithoutTheStepsAfterTheStart) {
    struct Row {
        const char* control;
        std::function<void(quorvex&)> press;
        bool unloadsFirst;
    } rows[] = {
        {"xpButton8 (end)", [](quorvex& w) { w.xpButton8->click(); }, false},
        {"xpButton14 (unload)", [](quorvex& w) { w.xpButton14->click(); }, false},
        {"xpButton4 (unload)", [](quorvex& w) { w.xpButton4->click(); }, false},
        {"xpButton20 (stay)", [](quorvex& w) { w.xpButton20->click(); }, false},
        {"xpButton19 (stay, message)", [](quorvex& w) { w.xpButton19->click(); }, false},
        {"xpButton33 (stay, message)", [](quorvex& w) { w.xpButton33->click(); }, false},
        {"mnpapierkorbleeren (stay)", [](quorvex& w) { w.mnpapierkorbleeren->trigger(); }, false},
        {"mnsperrauto (end)", [](quorvex& w) { w.mnsperrauto->trigger(); }, false},
        {"xpButton7 (unload first)", [](quorvex& w) { w.xpButton7->click(); }, true},
        {"Label5 (unload first)", [](quorvex& w) { emit w.Label5->clicked(); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        Rig p;
        p.launcher->checkFiles = true;  // the program folder is empty
        quorvex& w = p.open();
        Bystander& other = p->form<Bystander>();
        row.press(w);

        ASSERT_EQ(p.t.dialogs->boxes.size(), 1) << "only the error box, no message after the start";
        EXPECT_EQ(p.t.dialogs->boxes[0].text, QStringLiteral("Laufzeitfehler '53':\n\nDatei nicht gefunden"));
        EXPECT_EQ(p.t.dialogs->boxes[0].title, QStringLiteral("quorvel"));
        EXPECT_TRUE(p->ended());
        EXPECT_TRUE(p->loadedForms().isEmpty());
        EXPECT_TRUE(p.launcher->starts.isEmpty());
        // The unload that follows a start never runs; one that precedes it has run.
        EXPECT_EQ(other.queries, row.unloadsFirst ? 1 : 0);
    }
}

// Seeds the registry before opening the window. It stores a user name as REG_SZ with an embedded
// zero and a trailing zero, plus run-once and run values under the same name.
TEST_F(MainWindow, StartUpFillsLabelsComboAndUserNameAndDropsTheRunOnceValue) {
    registry->setValue(RegRoot::LocalMachine, QString::fromLatin1(kWinlogonKey), QStringLiteral("DefaultUserName"),
                       {REG_SZ, QByteArray("an\0na\0", 6)});
    registry->setValue(RegRoot::LocalMachine, QString::fromLatin1(kRunOnceKey), QStringLiteral("AutoRun"),
                       RegValue::sz(QStringLiteral("/opt/quorvel/quorvel")));
    registry->setValue(RegRoot::LocalMachine, QString::fromLatin1(kRunKey), QStringLiteral("AutoRun"),
                       RegValue::sz(QStringLiteral("/opt/quorvel/quorvel")));

    quorvex& w = open();

    EXPECT_EQ(w.Label13->text(), QStringLiteral("Versionsnummer 11.0.70"));
    EXPECT_TRUE(w.Frame2->isHidden());
    EXPECT_EQ(w.txtUsername->text(), QStringLiteral("anna"));
    RegValue v;
    // Start-up removes the run-once AutoRun value but leaves the run key's value of the same name.
    EXPECT_FALSE(registry->queryValue(RegRoot::LocalMachine, QString::fromLatin1(kRunOnceKey),
                                      QStringLiteral("AutoRun"), v));
    EXPECT_TRUE(registry->queryValue(RegRoot::LocalMachine, QString::fromLatin1(kRunKey), QStringLiteral("AutoRun"), v))
        << "only the run-once value goes";

    // The About window is loaded hidden and stays loaded.
    frmAbout2* about = t->loadedForm<frmAbout2>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isHidden());
    EXPECT_EQ(w.Label2->text(), about->lblVersion->text());
    EXPECT_EQ(w.Label2->text(), QStringLiteral("Programm Versionsnummer 11.0.70"));

    QStringList items;
    // The combo lists the 23 letters D to Z. Its shown text is the Laufwerks - Auswahl caption,
    // which is not one of the items.
    for (int i = 0; i < w.Combo1->count(); ++i) items << w.Combo1->itemText(i);
    QStringList letters;
    for (char c = 'D'; c <= 'Z'; ++c) letters << QString(QChar(c));
    EXPECT_EQ(items, letters);
    EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("Laufwerks - Auswahl"));

    EXPECT_EQ(w.Label1->text(), QStringLiteral("Zeit"));
    EXPECT_EQ(w.Label19->text(), QStringLiteral("Datum"));
    EXPECT_TRUE(launcher->starts.isEmpty());
    EXPECT_TRUE(t.dialogs->boxes.isEmpty());
}

// With machineWritable false and no values seeded, start-up still loads the window, leaves the
// user name empty and shows no box.
TEST_F(MainWindow, StartUpWithoutRegistryValuesIsSilent) {
    registry->machineWritable = false;
    quorvex& w = open();
    EXPECT_EQ(w.txtUsername->text(), QString());
    EXPECT_TRUE(t.dialogs->boxes.isEmpty());
    EXPECT_TRUE(t->isLoaded<quorvex>());
}

// Both timers tick every second. Each case sets the test clock and fires them by hand, so the
// labels show the set time, not the real one.
TEST_F(MainWindow, ClockAndDateShowTheClocksTimeOnEachTick) {
    quorvex& w = open();
    EXPECT_EQ(w.Timer2->interval(), 1000);
    EXPECT_EQ(w.Timer3->interval(), 1000);
    EXPECT_TRUE(w.Timer2->ticking());
    EXPECT_TRUE(w.Timer3->ticking());

    struct Case {
        QDateTime now;
        QString time;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7)), "09:05:07"},
        {QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0)), "00:00:00"},
        {QDateTime(QDate(2031, 2, 28), QTime(23, 59, 59)), "23:59:59"},
        {QDateTime(QDate(2026, 7, 4), QTime(13, 30, 0)), "13:30:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time.toStdString());
        t.clock->set(c.now);
        ASSERT_TRUE(w.Timer2->fire());
        EXPECT_EQ(w.Label1->text(), c.time);
        ASSERT_TRUE(w.Timer3->fire());
        // Label19 holds the long date in the current process locale; the locale tests below check
        // this in other locales.
        EXPECT_EQ(w.Label19->text(), QLocale().toString(c.now.date(), QLocale::LongFormat));
        EXPECT_TRUE(w.Label19->text().contains(QString::number(c.now.date().year())));
        // Sized to its text, right edge kept.
        EXPECT_EQ(w.Label19->geometry().right() + 1, px(8865));
        EXPECT_GE(w.Label19->width(), w.Label19->fontMetrics().horizontalAdvance(w.Label19->text()));
    }
}

// Shows the main window's date for 13 December 2026 on standard output. It
// runs as a child of the test below, in the locale that test gives it, since
// a program takes its locale when it starts.
TEST(MainWindowLocale, ShowsTheDate) {
    // Runs only when the parent test sets the variable; otherwise it skips, so a normal run prints
    // nothing.
    if (!qEnvironmentVariableIsSet("TIKO_SHOW_MAIN_DATE")) GTEST_SKIP() << "runs as a child of LongDateIsGermanWhereTheLocaleNamesNoLanguage";
    Rig rig;
    quorvex& w = rig.open();
    rig.t.clock->set(QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7)));
    ASSERT_TRUE(w.Timer3->fire());
    // Written to standard output, where the parent searches for the date: line.
    printf("date: %s\n", w.Label19->text().toUtf8().constData());
}

// Each case starts this test binary again, filtered to ShowsTheDate, with LC_ALL set for the
// child. C, C.UTF-8, POSIX and de_AT must all give the German long date, while en_US and fr_FR
// give their own languages.
TEST(MainWindowLocale, LongDateIsGermanWhereTheLocaleNamesNoLanguage) {
    const struct {
        const char* locale;
        QString date;
    } cases[] = {
        {"C", QStringLiteral("Sonntag, 13. Dezember 2026")},
        {"C.UTF-8", QStringLiteral("Sonntag, 13. Dezember 2026")},
        {"POSIX", QStringLiteral("Sonntag, 13. Dezember 2026")},
        {"de_AT.UTF-8", QStringLiteral("Sonntag, 13. Dezember 2026")},
        {"en_US.UTF-8", QStringLiteral("Sunday, December 13, 2026")},
        {"fr_FR.UTF-8", QStringLiteral("dimanche 13 décembre 2026")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The other locale variables are removed so nothing else from the parent's environment
        // reaches the child besides LC_ALL.
        for (const char* name : {"LANG", "LANGUAGE", "LC_TIME", "LC_NUMERIC", "LC_MESSAGES"}) env.remove(name);
        env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(c.locale));
        env.insert(QStringLiteral("TIKO_SHOW_MAIN_DATE"), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=MainWindowLocale.ShowsTheDate")});
        // Allows up to 60 seconds for the child, which builds a whole Rig before printing.
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        // Matched as a substring, since the test runner's own output surrounds the line.
        EXPECT_TRUE(out.contains(QStringLiteral("date: ") + c.date + u'\n')) << out.toStdString();
    }
}

// The window is shown so that visibility and hit testing are real; topAt finds the widget lying at
// a control's centre. xpButton27 lays the tools page Frame3 over the actions page without hiding
// Frame1, and puts xpButton18 where xpButton27 was; xpButton18 reverses both. Two rounds show the
// switch repeats.
TEST_F(MainWindow, PagesSwitchBetweenActionsAndTools) {
    quorvex& w = open();
    w.show();
    auto seen = [&](QWidget* widget) { return widget->isVisible(); };
    // What a click at the centre of a control would reach.
    auto topAt = [&](QWidget* widget) {
        return w.client()->childAt(widget->mapTo(w.client(), widget->rect().center()));
    };

    EXPECT_TRUE(seen(w.Frame1));
    EXPECT_TRUE(seen(w.Frame5));
    EXPECT_TRUE(seen(w.xpButton27));
    EXPECT_FALSE(seen(w.Frame3));
    EXPECT_FALSE(seen(w.Frame2));
    EXPECT_FALSE(seen(w.xpButton18));
    EXPECT_EQ(topAt(w.xpButton8), w.xpButton8);

    for (int round = 0; round < 2; ++round) {
        w.xpButton27->click();
        EXPECT_TRUE(seen(w.Frame3));
        EXPECT_TRUE(seen(w.Frame1)) << "covered, not hidden";
        EXPECT_TRUE(seen(w.Frame5));
        EXPECT_TRUE(seen(w.xpButton27));
        EXPECT_TRUE(seen(w.xpButton18));
        EXPECT_EQ(topAt(w.xpButton27), w.xpButton18);
        EXPECT_EQ(topAt(w.xpButton18)->property("text").toString(), QStringLiteral("Zurück zu Windows-Aktionen"));
        EXPECT_NE(topAt(w.xpButton8), w.xpButton8) << "the tools page covers the actions page";
        EXPECT_EQ(topAt(w.xpButton20), w.xpButton20);

        w.xpButton18->click();
        EXPECT_FALSE(seen(w.Frame3));
        EXPECT_FALSE(seen(w.xpButton18));
        EXPECT_TRUE(seen(w.Frame1));
        EXPECT_TRUE(seen(w.Frame5));
        EXPECT_EQ(topAt(w.xpButton27), w.xpButton27);
        EXPECT_EQ(topAt(w.xpButton8), w.xpButton8);
    }
    EXPECT_TRUE(t->isLoaded<quorvex>());
    EXPECT_TRUE(launcher->starts.isEmpty());
}

// Each control sets a fixed pattern for Frame2, Frame3 and Frame5, whatever they were before. This
// is checked from both the all-shown and the all-hidden state, with a fresh Rig each time.
TEST_F(MainWindow, UnreachablePageControlsShowAndHideTheirFrames) {
    struct Case {
        const char* control;
        std::function<void(quorvex&)> press;
        bool frame2, frame3, frame5;
    } cases[] = {
        {"xpButton28", [](quorvex& w) { w.xpButton28->click(); }, false, false, true},
        {"xpButton26", [](quorvex& w) { w.xpButton26->click(); }, true, false, false},
        {"Label6", [](quorvex& w) { emit w.Label6->clicked(); }, true, false, false},
        {"Label7", [](quorvex& w) { emit w.Label7->clicked(); }, false, true, false},
        {"Label8", [](quorvex& w) { emit w.Label8->clicked(); }, false, false, true},
    };
    for (const Case& c : cases) {
        for (bool shownBefore : {true, false}) {
            SCOPED_TRACE(std::string(c.control) + (shownBefore ? ", all frames shown" : ", all frames hidden"));
            Rig p;
            quorvex& w = p.open();
            for (QWidget* frame : {w.Frame2, w.Frame3, w.Frame5}) frame->setVisible(shownBefore);
            c.press(w);
            // isHidden is used because the window itself is never shown here, so isVisible would
            // be false for every frame.
            EXPECT_EQ(!w.Frame2->isHidden(), c.frame2);
            EXPECT_EQ(!w.Frame3->isHidden(), c.frame3);
            EXPECT_EQ(!w.Frame5->isHidden(), c.frame5);
            EXPECT_TRUE(p->isLoaded<quorvex>());
        }
    }
}

// The combo's current text goes into both commands unchanged: first an Open with alias Laufwerk
// plus that text, then a Set of the door to Open or Closed. Even the caption and typed nonsense
// are sent. No box appears, although the recording control answers every command with 263.
TEST_F(MainWindow, DoorButtonsSendTheComboTextUnchangedAndReportNothing) {
    struct Case {
        const char* what;
        std::function<void(QComboBox*)> choose;
        bool open;
        QStringList commands;
    } cases[] = {
        {"chosen E, open", [](QComboBox* c) { c->setCurrentIndex(1); }, true,
         {"Open E: Alias LaufwerkE Type CDAudio", "Set LaufwerkE Door Open"}},
        {"chosen E, close", [](QComboBox* c) { c->setCurrentIndex(1); }, false,
         {"Open E: Alias LaufwerkE Type CDAudio", "Set LaufwerkE Door Closed"}},
        {"untouched text", [](QComboBox*) {}, true,
         {"Open Laufwerks - Auswahl: Alias LaufwerkLaufwerks - Auswahl Type CDAudio",
          "Set LaufwerkLaufwerks - Auswahl Door Open"}},
        {"typed lower case", [](QComboBox* c) { c->setEditText(QStringLiteral("e")); }, false,
         {"Open e: Alias Laufwerke Type CDAudio", "Set Laufwerke Door Closed"}},
        {"typed nonsense", [](QComboBox* c) { c->setEditText(QStringLiteral("Q:\\x")); }, true,
         {"Open Q:\\x: Alias LaufwerkQ:\\x Type CDAudio", "Set LaufwerkQ:\\x Door Open"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig p;
        quorvex& w = p.open();
        c.choose(w.Combo1);
        (c.open ? w.xpButton17 : w.xpButton16)->click();
        EXPECT_EQ(p.media->commands, c.commands);
        EXPECT_TRUE(p.t.dialogs->boxes.isEmpty());
        EXPECT_TRUE(p->isLoaded<quorvex>());
    }
}

// Every press sends the Open again before its Set; nothing remembers that the drive was already
// opened.
TEST_F(MainWindow, OpeningTheSameDriveAgainSendsBothCommandsAgain) {
    quorvex& w = open();
    w.Combo1->setCurrentIndex(0);
    w.xpButton17->click();
    w.xpButton16->click();
    w.xpButton17->click();
    EXPECT_EQ(media->commands, (QStringList{"Open D: Alias LaufwerkD Type CDAudio", "Set LaufwerkD Door Open",
                                            "Open D: Alias LaufwerkD Type CDAudio", "Set LaufwerkD Door Closed",
                                            "Open D: Alias LaufwerkD Type CDAudio", "Set LaufwerkD Door Open"}));
}

// xpButton20 has loaded the Gohst notice and start-up has loaded frmAbout2. Closing the main
// window must unload both and end the program without a box.
TEST_F(MainWindow, ClosingTheWindowUnloadsEveryWindowAndEndsTheProgram) {
    quorvex& w = open();
    w.show();
    w.xpButton20->click();  // the action notice now counts down beside the window
    ASSERT_TRUE(t->isLoaded<Gohst>());
    ASSERT_TRUE(t->isLoaded<frmAbout2>());

    w.close();

    EXPECT_TRUE(t->loadedForms().isEmpty());
    EXPECT_TRUE(t->ended());
    EXPECT_EQ(t.dialogs->boxes.size(), 0);
}

// xpLabel1 opens Form123 visibly and starts no program. Closing the main window takes the timer
// window with it.
TEST_F(MainWindow, TimerLabelShowsTheTimerWindowBesideTheMainWindow) {
    quorvex& w = open();
    emit w.xpLabel1->clicked();
    Form123* timer = t->loadedForm<Form123>();
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isHidden());
    EXPECT_TRUE(t->isLoaded<quorvex>());
    EXPECT_TRUE(launcher->starts.isEmpty());

    w.close();
    EXPECT_TRUE(t->loadedForms().isEmpty()) << "the timer window goes with the main window";
    EXPECT_TRUE(t->ended());
}

// The second click reuses the loaded Form123; the count runs over all loaded forms by type.
TEST_F(MainWindow, TheTimerLabelClickedAgainKeepsOneTimerWindow) {
    quorvex& w = open();
    emit w.xpLabel1->clicked();
    emit w.xpLabel1->clicked();
    int timers = 0;
    for (Form* f : t->loadedForms()) timers += qobject_cast<Form123*>(f) != nullptr;
    EXPECT_EQ(timers, 1);
    EXPECT_EQ(t.dialogs->boxes.size(), 0);
}

// Two different controls reach the notice. The same Gohst stays loaded, and both still start
// qorbinempty.
TEST_F(MainWindow, ShowingTheNoticeTwiceKeepsOneNotice) {
    quorvex& w = open();
    w.xpButton20->click();
    Gohst* first = t->loadedForm<Gohst>();
    ASSERT_NE(first, nullptr);
    w.mnpapierkorbleeren->trigger();
    EXPECT_EQ(t->loadedForm<Gohst>(), first);
    EXPECT_EQ(launcher->names(), (QStringList{"qorbinempty", "qorbinempty"}));
}

// The client area is 608 by 522 and starts directly below the last menu row, so the window's
// height is 522 plus that offset. The listed outside widgets lie wholly outside it, and the page
// controls wholly inside.
TEST_F(MainWindow, OffscreenControlsLieOutsideTheClientArea) {
    quorvex& w = open();
    const QRect client = w.client()->rect();
    EXPECT_EQ(client.size(), QSize(608, 522));
    // The client area starts below the menu bar.
    ASSERT_FALSE(w.menuRows().isEmpty());
    const QMenuBar* last = w.menuRows().last();
    EXPECT_EQ(w.client()->y(), last->y() + last->height());
    EXPECT_EQ(w.height(), 522 + w.client()->y());
    for (QWidget* outside : std::initializer_list<QWidget*>{w.fraAutoLogin, w.Frame4, w.xpLabel1, w.Label2})
        EXPECT_FALSE(client.intersects(outside->geometry())) << outside->objectName().toStdString();
    for (QWidget* inside : std::initializer_list<QWidget*>{w.Frame1, w.Frame3, w.Frame5, w.xpButton13, w.Label19})
        EXPECT_TRUE(client.contains(inside->geometry())) << inside->objectName().toStdString();
    // Though placed outside the client area, the logon field still belongs to the main window,
    // inside fraAutoLogin.
    EXPECT_EQ(w.txtUsername->window(), &w) << "the logon panel belongs to the main window";
    EXPECT_TRUE(w.fraAutoLogin->isAncestorOf(w.txtUsername));
}

// xpButton23 opens frmMain1 visible and non-modal. xpButton25 and the update menu action both load
// updater8, which shows the program's version.
TEST_F(MainWindow, UsbAndUpdateControlsOpenTheirWindowsBesideTheMainWindow) {
    {
        Rig p;
        quorvex& w = p.open();
        w.xpButton23->click();
        ASSERT_TRUE(p->isLoaded<frmMain1>());
        EXPECT_TRUE(p->loadedForm<frmMain1>()->isVisible());
        EXPECT_TRUE(p->isLoaded<quorvex>());
        // Not modal: the main window's controls still work beside it.
        w.xpButton27->click();
        EXPECT_FALSE(w.Frame3->isHidden());
    }
    // The unary plus turns each captureless lambda into a plain function pointer, so both fit one
    // initializer list.
    for (auto press : {+[](quorvex& w) { w.xpButton25->click(); }, +[](quorvex& w) { w.mnupdprüfung->trigger(); }}) {
        Rig p;
        quorvex& w = p.open();
        press(w);
        ASSERT_TRUE(p->isLoaded<updater8>());
        EXPECT_EQ(p->loadedForm<updater8>()->Label3->text(), QStringLiteral("Aktuelle Versionsnummer 11.0.70"));
        EXPECT_TRUE(p->isLoaded<quorvex>());
    }
}
