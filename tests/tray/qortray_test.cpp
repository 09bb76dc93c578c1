/*
 * Drives the tray program and its windows through TrayRig's fakes for the icon, session, drive
 * doors and OS version. The fake launcher and dialogs record every start, page and box. Each test
 * opens the start-up window through rig.open() and then acts on menu actions, icon messages,
 * buttons or session events. Afterwards it checks what was started, which boxes appeared, whether
 * the icon is still shown and whether the program ended. TrayClickRule is tested on its own, with
 * timed reports and no program around it.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "fixture.h"
#include "frmabout.h"
#include "base/site.h"
#include "qorladetr.h"
#include "registry.h"

using namespace tiko;
using tiko::test::TrayRig;

namespace {

// A marker, not a program name. Rows carrying it are resolved at run time through
// screenSaverSettingsCommand(), because the settings command depends on the machine.
const QString kSaverSettings = QStringLiteral("<screen-saver settings>");
const QString kNoShortcut = QStringLiteral("Verknüpfung konnte nicht erstellt werden.");

// One row per menu action, in menu order. An empty caption means the action must be a separator.
struct Entry {
    const char* name;
    QString caption;      // empty for a separator
    bool visible;
    QString started;      // program started, "" for none
    QString page;         // page opened, "" for none
    bool ends;            // the icon goes and the program ends
};

// The test pairs row i with mnBar's action i, so a row added without the matching menu change
// shifts every later comparison. Only mnaaaa is hidden, and only the two forced entries end the
// program.
std::vector<Entry> menuTable() {
    return {
        {"mnqorhaupt", "Quorvel", true, "quorvel", "", false},
        {"mnl", "", true, "", "", false},
        {"mnHomepage", "Homepage", true, "", "https://quorvel.tiko-velbrand.de", false},
        {"manforum", "Online-Forum", true, "", "https://quorvel.tiko-velbrand.de/forum", false},
        {"ghhh", "", true, "", "", false},
        {"mnBildschoner", "Bildschirmschoner Starten", true, "qorsaver", "", false},
        {"mnBildscheinstellungen", "Einstellung", true, kSaverSettings, "", false},
        {"mndfff", "", true, "", "", false},
        {"mntaskplaner", "Taskplaner", true, "qorplan", "", false},
        {"mnTimer", "Timer + Countdown", true, "qortimer", "", false},
        {"mnjjjjj", "", true, "", "", false},
        {"mnRuhezustand", "Ruhezustand", true, "ruhezustand", "", false},
        {"mnStandby", "Standby", true, "standby", "", false},
        {"mnAbmelden", "Abmelden", true, "abmelden", "", false},
        {"mnauslog", "Arbeitsstation sperren", true, "sperren", "", false},
        {"mnkl", "", true, "", "", false},
        {"mnneusn", "Neustart", true, "neustarten", "", false},
        {"mnNeustart", "Neustart Erzwingen", true, "qorrebootforce", "", true},
        {"mnaaaa", "", false, "", "", false},
        {"mnherunter", "Herunterfahren", true, "herunterfahren", "", false},
        {"mnherunterfaherz", "Herunterfahren Erzwingen", true, "qorshutforce", "", true},
        {"mllllll", "", true, "", "", false},
        {"mncddvd", "CD / DVD Laufwerke Öffnen/Schliessen", true, "", "", false},
        {"mnnl", "", true, "", "", false},
        {"mnExit(0)", "Menü schließen", true, "", "", false},
    };
}

}  // namespace

TEST(TrayMenu, EveryEntryInOrderWithItsEffect) {
    const auto table = menuTable();
    {
        TrayRig rig;
        Qortraywin* w = rig.open();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->mnBar->title(), QStringLiteral("Menü"));
        EXPECT_EQ(rig.icon->menu, w->mnBar) << "the icon's menu is mnBar";
        const QList<QAction*> actions = w->mnBar->actions();
        ASSERT_EQ(actions.size(), int(table.size()));
        for (size_t i = 0; i < table.size(); ++i) {
            SCOPED_TRACE(table[i].name);
            EXPECT_EQ(actions[i]->objectName(), QString::fromLatin1(table[i].name));
            EXPECT_EQ(actions[i]->isSeparator(), table[i].caption.isEmpty());
            if (!table[i].caption.isEmpty()) {
                EXPECT_EQ(actions[i]->text(), table[i].caption);
            }
            EXPECT_EQ(actions[i]->isVisible(), table[i].visible);
        }
    }
    // The second pass builds a fresh rig for each entry, because an entry that ends the program or
    // opens a window would affect the next one. Separators have nothing to trigger and are
    // skipped.
    for (size_t i = 0; i < table.size(); ++i) {
        const Entry& row = table[i];
        if (row.caption.isEmpty()) continue;
        SCOPED_TRACE(row.name);
        TrayRig rig;
        Qortraywin* w = rig.open();
        ASSERT_NE(w, nullptr);
        w->mnBar->actions()[int(i)]->trigger();

        QString expected = row.started;
        // Resolves the marker to the file name of the command's first element. With an empty
        // command list, value(0) gives an empty string and fileName() stays empty.
        if (expected == kSaverSettings) expected = QFileInfo(screenSaverSettingsCommand().value(0)).fileName();
        // Only reached when the marker resolved to nothing. Then nothing can start, and a single
        // box is the whole expected outcome.
        if (expected.isEmpty() && row.started == kSaverSettings) {
            // Without screen-saver settings on this machine the start fails with error 53.
            EXPECT_EQ(rig.t.dialogs->boxes.size(), 1);
            continue;
        }
        EXPECT_EQ(rig.t.launcher->names(), expected.isEmpty() ? QStringList{} : QStringList{expected});
        // Path, arguments and window style are checked only for programs from the program folder.
        // The settings command lives elsewhere and is compared by file name alone.
        if (!expected.isEmpty() && row.started != kSaverSettings) {
            const auto& s = rig.t.launcher->starts[0];
            EXPECT_EQ(s.program, rig.t.folder() + u'/' + expected);
            EXPECT_TRUE(s.arguments.isEmpty());
            EXPECT_EQ(s.style, WindowStyle::Normal);
        }
        EXPECT_EQ(rig.t.launcher->urls, row.page.isEmpty() ? QStringList{} : QStringList{row.page});
        // The browser's opener starts in the program folder, whatever the
        // tray's own current folder.
        EXPECT_EQ(rig.t.launcher->urlFolders, row.page.isEmpty() ? QStringList{} : QStringList{rig.t.folder()});
        // Every entry succeeds here, so any box means a failure path was taken.
        EXPECT_TRUE(rig.t.dialogs->boxes.isEmpty());
        // Ending and removing the icon go together. Each forced entry ends the program with
        // exactly one removal, and every other entry keeps the icon shown.
        EXPECT_EQ(rig->ended(), row.ends);
        EXPECT_EQ(rig.icon->shown, !row.ends);
        EXPECT_EQ(rig.icon->removes, row.ends ? 1 : 0);
        // Of all the entries, only the drive-door entry loads qorladetr.
        EXPECT_EQ(rig->isLoaded<qorladetr>(), QString::fromLatin1(row.name) == "mncddvd");
    }
}

TEST(TrayMenu, AMissingProgramShowsTheErrorBoxAndEnds) {
    TrayRig rig;
    Qortraywin* w = rig.open();
    ASSERT_NE(w, nullptr);
    // Marked missing before the trigger, so this very start fails. The program then shows a
    // runtime-error box titled with the application name and ends.
    rig.t.launcher->missing << QStringLiteral("qortimer");
    w->mnTimer->trigger();
    ASSERT_EQ(rig.t.dialogs->boxes.size(), 1);
    EXPECT_EQ(rig.t.dialogs->boxes[0].title, QStringLiteral("Qorlade"));
    EXPECT_TRUE(rig.t.dialogs->boxes[0].text.startsWith(QStringLiteral("Laufzeitfehler '53':")));
    EXPECT_TRUE(rig->ended());
}

TEST(TrayClickRule, DoubleClicksOnEitherKindOfTray) {
    using R = TrayClickRule::Report;
    // Each case gives the reports with their times in milliseconds and the number of left double
    // clicks and menu openings expected from them.
    struct Case {
        const char* label;
        QList<QPair<R, qint64>> reports;
        int doubleClicks;
        int menus;
    } cases[] = {
        {"XEmbed double click: press, press, double click", {{R::Press, 0}, {R::Press, 150}, {R::DoubleClick, 150}}, 1, 0},
        {"single press", {{R::Press, 0}}, 0, 0},
        {"StatusNotifier: two activations inside the interval", {{R::Press, 0}, {R::Press, 399}}, 1, 0},
        {"StatusNotifier: two activations just outside", {{R::Press, 0}, {R::Press, 401}}, 0, 0},
        {"three quick activations are one double click", {{R::Press, 0}, {R::Press, 100}, {R::Press, 200}}, 1, 0},
        {"two XEmbed double clicks in a row",
         {{R::Press, 0}, {R::Press, 100}, {R::DoubleClick, 100}, {R::Press, 1000}, {R::Press, 1100},
          {R::DoubleClick, 1100}},
         2, 0},
        {"a tray that reports only the double click", {{R::DoubleClick, 0}}, 1, 0},
        {"right button", {{R::Context, 0}}, 0, 1},
        {"press, right button, press", {{R::Press, 0}, {R::Context, 50}, {R::Press, 100}}, 0, 1},
        {"middle button twice", {{R::Middle, 0}, {R::Middle, 50}}, 0, 0},
    };
    // With an interval of 400, presses at 0 and 399 are 399 apart and pair up, while 0 and 401 are
    // 401 apart and do not. Three presses at 0, 100 and 200 give one double click, so a matched
    // pair does not pair again with the third press. In the first case, press, press and the
    // double-click report at 150 also count once, not twice.
    for (const Case& c : cases) {
        // A new rule per case, so presses from one case never pair with those of the next.
        TrayClickRule rule(400);
        QList<int> messages;
        // Collects every message the rule gives back for each report, in order, so the counts
        // below cover the whole sequence.
        for (const auto& [report, at] : c.reports) messages += rule.feed(report, at);
        EXPECT_EQ(messages.count(TrayLeftDoubleClick), c.doubleClicks) << c.label;
        EXPECT_EQ(messages.count(TrayRightUp), c.menus) << c.label;
    }
}

TEST(TrayIcon, OnlyTheDoubleClickStartsAndOnlyTheRightButtonOpensTheMenu) {
    struct Case {
        int message;
        bool starts;
        bool menu;
    } cases[] = {
        {TrayLeftDoubleClick, true, false}, {TrayLeftDown, false, false}, {TrayLeftUp, false, false},
        {TrayMouseMove, false, false},      {TrayRightDown, false, false}, {TrayRightUp, false, true},
        {TrayMiddleDown, false, false},
    };
    // Each message goes to the icon of a fresh rig. Only the left double click starts
    // qorshutforce, and only the right button's release shows mnBar.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TrayRig rig;
        Qortraywin* w = rig.open();
        ASSERT_NE(w, nullptr);
        rig.icon->send(c.message);
        EXPECT_EQ(rig.t.launcher->names(), c.starts ? QStringList{"qorshutforce"} : QStringList{});
        EXPECT_EQ(w->mnBar->isVisible(), c.menu);
        // Hidden again after the check. Whatever the message, the program keeps running and the
        // icon stays shown.
        w->mnBar->hide();
        EXPECT_FALSE(rig->ended()) << "the tray program stays";
        EXPECT_TRUE(rig.icon->shown);
    }
}

// Each start writes Quorvel.desktop into autostart, with Exec pointing at qortray in the program
// folder, and adds the icon exactly once.
TEST(TrayLoad, WritesTheStartupLauncherAtEveryStartAndAddsTheIcon) {
    TrayRig first;
    ASSERT_NE(first.open(), nullptr);
    const QString launcher = first.autostart(QStringLiteral("Quorvel.desktop"));
    const QByteArray text = tiko::test::TrayRig::readAll(launcher);
    EXPECT_TRUE(text.contains("\nName=Quorvel\n")) << text.constData();
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"%1/qortray\"\n").arg(first.t.folder()).toUtf8())) << text.constData();
    EXPECT_TRUE(first.t.dialogs->boxes.isEmpty());
    EXPECT_EQ(first.icon->adds, 1);
    EXPECT_EQ(first.icon->tip, Qortraywin::kTip);
    // The tip's length is pinned at 63, so a change to kTip shows here as well as in the
    // comparison above.
    EXPECT_EQ(Qortraywin::kTip.size(), 63);
    EXPECT_FALSE(first.icon->icon.isNull());
    EXPECT_FALSE(first->loadedForm<Qortraywin>()->isVisible()) << "the start-up window stays out of sight";

    // The user deleted it; the next start writes it again.
    ASSERT_TRUE(QFile::remove(launcher));
    // Reuses the first rig's user folders. first still owns that QTemporaryDir, so the folder
    // lives until the test ends.
    TrayRig second(first.userPath);
    ASSERT_NE(second.open(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(launcher));
    // The rewritten launcher is the only file, so nothing else is written beside it.
    EXPECT_EQ(QDir(first.autostart()).entryList(QDir::Files), QStringList{"Quorvel.desktop"});
    EXPECT_EQ(second.icon->adds, 1);
}

TEST(TrayLoad, AnUnwritableAutostartFolderShowsTheBoxAndTheIconComesAllTheSame) {
    TrayRig rig;
    // A file where the folder should be: no launcher can be written there.
    ASSERT_TRUE(tiko::test::TrayRig::write(rig.userPath + QStringLiteral("/autostart"), "kein Ordner"));
    Qortraywin* w = rig.open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(rig.t.dialogs->boxes.size(), 1);
    EXPECT_EQ(rig.t.dialogs->boxes[0].text, kNoShortcut);
    EXPECT_EQ(rig.t.dialogs->boxes[0].icon, MsgIcon::Critical);
    EXPECT_EQ(rig.t.dialogs->boxes[0].title, QStringLiteral("Fehler"));
    EXPECT_EQ(rig.icon->adds, 1);
    EXPECT_FALSE(rig->ended());
}

TEST(TrayLoad, WithoutAnyTrayItSaysSoOnceAndEnds) {
    TrayRig rig;
    // The fake reports no tray host. open() then returns null because the program has already
    // ended.
    rig.icon->host = false;
    EXPECT_EQ(rig.open(), nullptr);
    // The program waited the whole grace period before giving up.
    EXPECT_EQ(rig.icon->waited, Qortraywin::kHostGraceMs);
    ASSERT_EQ(rig.t.dialogs->boxes.size(), 1);
    EXPECT_TRUE(rig.t.dialogs->boxes[0].text.contains(QStringLiteral("kein Infobereich")));
    EXPECT_EQ(rig.t.dialogs->boxes[0].icon, MsgIcon::Critical);
    EXPECT_EQ(rig.t.dialogs->boxes[0].title, QStringLiteral("Qorlade"));
    EXPECT_EQ(rig.icon->adds, 0);
    EXPECT_TRUE(rig->ended());
    EXPECT_NE(rig->exitCode(), 0);
}

TEST(TrayClose, RefusedFromOutsideButTheSessionEndRemovesTheIcon) {
    TrayRig rig;
    Qortraywin* w = rig.open();
    ASSERT_NE(w, nullptr);

    // Both unload modes return false, so the window refuses to unload when asked from its control
    // menu or the task manager.
    EXPECT_FALSE(w->unload(UnloadMode::FormControlMenu));
    EXPECT_FALSE(w->unload(UnloadMode::TaskManager));
    w->close();
    rig.session->closeRequest();
    // Lets the events queued by close() and closeRequest() run before the checks. Neither may
    // unload the window, and both leave it hidden with the icon shown.
    tiko::test::TestProgram::settle();
    EXPECT_TRUE(rig->isLoaded<Qortraywin>());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(rig.icon->shown);
    EXPECT_FALSE(rig->ended());

    // Only the end of the session removes the icon, exactly once, and ends the program.
    rig.session->sessionEnds();
    EXPECT_EQ(rig.icon->removes, 1);
    EXPECT_FALSE(rig.icon->shown);
    EXPECT_TRUE(rig->ended());
}

TEST(TrayClose, Command1AndTheUncalledQuorlinStartEndTheProgram) {
    {
        TrayRig rig;
        Qortraywin* w = rig.open();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Command1->text(), QStringLiteral("Command1"));
        // The button removes the icon before the program ends, unlike the about window's link
        // further down.
        w->Command1->click();
        EXPECT_EQ(rig.icon->removes, 1);
        EXPECT_TRUE(rig->ended());
    }
    {
        TrayRig rig;
        Qortraywin* w = rig.open();
        ASSERT_NE(w, nullptr);
        // Dispatched as the program's own events are. It starts Quorlin and ends with one icon
        // removal.
        rig->dispatch([w] { w->startQuorlin(); });
        EXPECT_EQ(rig.t.launcher->names(), QStringList{"Quorlin"});
        EXPECT_EQ(rig.icon->removes, 1);
        EXPECT_TRUE(rig->ended());
    }
    {
        TrayRig rig;
        Qortraywin* w = rig.open();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->VersionName(), QStringLiteral("Unbekanntes Betriebssystem"));
        EXPECT_TRUE(w->mnauslog->isVisible());
        // VersionName reads the fake on each call, so changing its fields after load changes the
        // answer. NT with 5.1 gives the second text, while the defaults give the first. Neither
        // call starts anything or hides mnauslog.
        rig.os->info.platform = OsVersionInfo::kWindowsNT;
        rig.os->info.major = 5;
        rig.os->info.minor = 1;
        EXPECT_EQ(w->VersionName(), QStringLiteral("Aktuelles Betriebssystem: Windows XP"));
        EXPECT_TRUE(w->mnauslog->isVisible());
        EXPECT_TRUE(rig.t.launcher->starts.isEmpty());
    }
}

TEST(Qorladetr, DriveLettersAndTheCommandsTheDoorButtonsSend) {
    TrayRig rig;
    Qortraywin* w = rig.open();
    ASSERT_NE(w, nullptr);
    w->mncddvd->trigger();
    qorladetr* d = rig->loadedForm<qorladetr>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->caption(), QStringLiteral(" CD / DVD"));
    // Letters D through Z are 23 entries. C is left out, and the box starts with the text Auswahl
    // rather than a letter.
    ASSERT_EQ(d->Combo1->count(), 23);
    EXPECT_EQ(d->Combo1->itemText(0), QStringLiteral("D"));
    EXPECT_EQ(d->Combo1->itemText(22), QStringLiteral("Z"));
    EXPECT_EQ(d->Combo1->findText(QStringLiteral("C")), -1);
    EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("Auswahl"));
    EXPECT_EQ(d->xpButton1->text(), QStringLiteral("Öffnen"));
    EXPECT_EQ(d->xpButton2->text(), QStringLiteral("Schließen"));
    EXPECT_EQ(d->xpButton3->text(), QStringLiteral("Über ?"));
    EXPECT_EQ(d->xpButton4->text(), QStringLiteral(" Beenden"));
    EXPECT_EQ(d->Label1->text(),
              QStringLiteral("Laufwerksbuchtabe des CD / DVD wählen und Öffnen/Schließen  klicken."));

    // Each door button sends two commands: an Open that makes an alias from the combo's text, then
    // a Set on that alias. Left untouched, the combo's text Auswahl is used as the drive.
    d->xpButton1->click();
    EXPECT_EQ(rig.media->commands, (QStringList{"Open Auswahl: Alias LaufwerkAuswahl Type CDAudio",
                                                "Set LaufwerkAuswahl Door Open"}));
    // Cleared so that each comparison sees only the clicks that follow it.
    rig.media->commands.clear();
    // Index 1 is E, so both buttons send the E alias, with the door set to Open and then to
    // Closed.
    d->Combo1->setCurrentIndex(1);
    d->xpButton1->click();
    d->xpButton2->click();
    EXPECT_EQ(rig.media->commands,
              (QStringList{"Open E: Alias LaufwerkE Type CDAudio", "Set LaufwerkE Door Open",
                           "Open E: Alias LaufwerkE Type CDAudio", "Set LaufwerkE Door Closed"}));
    rig.media->commands.clear();
    // Typed text is used as it stands, lower case included, and no box reports an unknown drive.
    d->Combo1->setEditText(QStringLiteral("a"));
    d->xpButton2->click();
    EXPECT_EQ(rig.media->commands, (QStringList{"Open a: Alias Laufwerka Type CDAudio", "Set Laufwerka Door Closed"}));
    EXPECT_TRUE(rig.t.dialogs->boxes.isEmpty()) << "nothing is reported";
}

TEST(Qorladetr, SitsInTheScreensCornerAndBeendenClosesOnlyIt) {
    TrayRig rig;
    Qortraywin* w = rig.open();
    ASSERT_NE(w, nullptr);
    w->mncddvd->trigger();
    qorladetr* d = rig->loadedForm<qorladetr>();
    ASSERT_NE(d, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Placed again once the frame is known.
    QTest::qWait(300);
    EXPECT_EQ(d->frameGeometry().right(), screen.right());
    EXPECT_EQ(d->frameGeometry().bottom(), screen.bottom());

    // Chosen again while open: the same window.
    w->mncddvd->trigger();
    EXPECT_EQ(rig->loadedForm<qorladetr>(), d);

    d->xpButton3->click();
    EXPECT_TRUE(rig->isLoaded<frmAbout>());
    // Beenden unloads only qorladetr. The tray window, the icon and the program stay.
    d->xpButton4->click();
    EXPECT_FALSE(rig->isLoaded<qorladetr>());
    EXPECT_TRUE(rig->isLoaded<Qortraywin>());
    EXPECT_TRUE(rig.icon->shown);
    EXPECT_FALSE(rig->ended());
}

TEST(TrayAbout, TextsAndTheHomePageLinkThatEndsTheProgram) {
    TrayRig rig;
    Qortraywin* w = rig.open();
    ASSERT_NE(w, nullptr);
    rig->dispatch([&] { rig->form<frmAbout>().show(); });
    frmAbout* a = rig->loadedForm<frmAbout>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->caption(), QStringLiteral("Info zu Qorlade"));
    EXPECT_EQ(a->lblTitle->text(), QStringLiteral("Qorlade"));
    // The version text comes from TrayRig's TestProgram numbers {7, 2, 11}, joined with dots.
    EXPECT_EQ(a->lblVersion->text(), QStringLiteral("Version 7.2.11"));
    EXPECT_TRUE(a->lblDescription->text().startsWith(QStringLiteral("Qorlade öffnet oder schließt CD / DVD")));
    EXPECT_TRUE(a->lblDescription->text().contains(QStringLiteral("neu laden.Um das Programm")));
    EXPECT_EQ(a->Line1.size(), 2);
    EXPECT_EQ(a->Label1->text(), QStringLiteral("quorvel.tiko-velbrand.de"));
    EXPECT_EQ(a->Label1->toolTip(), QStringLiteral(" Klicken Sie um zur Homepage zu gelangen "));
    EXPECT_EQ(a->xpButton1->text(), QStringLiteral("Ok !"));

    // Ok unloads the about window and leaves the program running.
    a->xpButton1->click();
    EXPECT_FALSE(rig->isLoaded<frmAbout>());
    EXPECT_FALSE(rig->ended());

    rig->dispatch([&] { rig->form<frmAbout>().show(); });
    // A label has no click method, so its clicked signal is emitted directly.
    emit rig->loadedForm<frmAbout>()->Label1->clicked();
    EXPECT_EQ(rig.t.launcher->urls, QStringList{"https://quorvel.tiko-velbrand.de/"});
    // The page opens with the program folder as the opener's folder, and the program then ends.
    EXPECT_EQ(rig.t.launcher->urlFolders, QStringList{rig.t.folder()});
    EXPECT_TRUE(rig->ended());
    EXPECT_EQ(rig.icon->removes, 0) << "this way out skips the tray window's close handling";
}

TEST(TrayAbout, CarriesTheSharedAboutRoutines) {
    TrayRig rig;
    auto registry = std::make_shared<FakeRegistry>();
    // Registered on the program's services before the call, because GetKeyValue takes the program
    // and reaches the registry through it.
    rig->services().set<Registry>(registry);
    QString value = QStringLiteral("vorher");
    registry->setValue(RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Test"), QStringLiteral("Zahl"),
                       RegValue::dword(261));
    EXPECT_TRUE(frmAbout::GetKeyValue(*rig, RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Test"),
                                      QStringLiteral("Zahl"), value));
    // A DWORD is written as &h with eight hex digits: 261 is 0x105, padded to 00000105.
    EXPECT_EQ(value, QStringLiteral("&h00000105"));
    rig->dispatch([&] { rig->form<frmAbout>().StartSysInfo(); });
    // With no system information available, StartSysInfo shows exactly one box with this text.
    EXPECT_EQ(rig.t.dialogs->texts(), QStringList{"Systeminformationen sind momentan nicht verfügbar"});
}
