/*
 * Tests the path from a shortcut request to a written link. CreateShellShortcut turns a
 * Windows-style target in the program folder into the program's own file and hands it to the
 * program's ShellLink service. Confirm windows, loaded by name, make that call while they load.
 * Most tests replace ShellLink with a fake that records each call and returns a set result. Others
 * use the real layer, which writes .desktop files into a TempUser's temporary home; those tests
 * create the TempUser before the program, so HOME and the XDG variables already point there.
 * Expected captions, link names and targets come from confirm_rows.tsv.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>
#include <sys/stat.h>

#include "confirmwindows.h"
#include "e2e.h"
#include "localname.h"
#include "modul_lnk.h"
#include "shelllink.h"
#include "testprogram.h"
#include "userhome.h"

using namespace tiko;
using namespace tiko::shortcuts;
using tiko::test::LauncherFile;
using tiko::test::TempUser;
using tiko::test::TestProgram;
using tiko::test::useReal;

namespace {

// The failure text the error box must carry; both failure tests compare it verbatim.
const QString kFailText = QStringLiteral("Verknüpfung konnte nicht erstellt werden.");

// Swaps the program's ShellLink service for a fake and returns it, so a test can read the recorded
// calls and set the result. It must run before any window loads, because loading a window already
// makes its link call.
std::shared_ptr<FakeShellLink> fakeLinks(Program& program) {
    auto fake = std::make_shared<FakeShellLink>();
    program.services().set<ShellLink>(fake);
    return fake;
}

// Narrows the loaded form to a ConfirmWindow so tests can reach its named controls; a failed cast
// is recorded as a test failure.
ConfirmWindow& load(Program& program, const QString& name) {
    auto* w = dynamic_cast<ConfirmWindow*>(&loadConfirmWindow(program, name));
    EXPECT_NE(w, nullptr);
    return *w;
}

}  // namespace

// The folders are relative, backslash-separated texts, and later tests compare the chosen folder
// against these constants, so their exact text matters.
TEST(ShortcutFolders, ExactTexts) {
    EXPECT_EQ(DesktopFolder, QStringLiteral("..\\..\\..\\..\\..\\..\\Desktop"));
    EXPECT_EQ(StartupFolder, QStringLiteral(".\\Startup"));
    EXPECT_EQ(QuickLaunchFolder,
              QStringLiteral("..\\..\\..\\..\\..\\..\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch"));
}

// A target of folder + "\\qortimer.exe" reaches the layer as folder + "/qortimer": the backslash
// becomes a slash and ".exe" is dropped, with no arguments, privateFlag -1 and parent
// "$(Programs)".
TEST(CreateShellShortcut, HandsTheRequestToTheShellLinkLayer) {
    TestProgram p;
    auto fake = fakeLinks(*p);
    EXPECT_TRUE(CreateShellShortcut(*p, DesktopFolder, p.folder() + "\\qortimer.exe", "Timer"));
    ASSERT_EQ(fake->calls.size(), 1);
    const auto& c = fake->calls[0];
    EXPECT_EQ(c.folder, DesktopFolder);
    EXPECT_EQ(c.linkName, "Timer");
    EXPECT_EQ(c.target, p.folder() + "/qortimer");
    EXPECT_EQ(c.arguments, QString());
    EXPECT_EQ(c.privateFlag, -1);
    EXPECT_EQ(c.parent, "$(Programs)");
}

TEST(CreateShellShortcut, TargetsOfTheProgramFolderBecomeItsPrograms) {
    TestProgram p;
    auto fake = fakeLinks(*p);
    struct Case {
        QString target;
        QString expected;
    } cases[] = {
        {p.folder() + "\\qortimer.exe", p.folder() + "/qortimer"},
        {p.folder() + "\\QORTRAY.EXE", p.folder() + "/QORTRAY"},
        {p.folder() + "\\qordesk.scf", p.folder() + "/qordesk.scf"},
        {p.folder() + "/qortimer.exe", p.folder() + "/qortimer"},
        // Not in the program folder: handed on as it stands.
        {"/usr/bin/true", "/usr/bin/true"},
        {p.folder() + "x\\qortimer.exe", p.folder() + "x\\qortimer.exe"},
    };
    for (const Case& c : cases) {
        // Cleared per case, so calls[0] is always this case's call.
        fake->calls.clear();
        CreateShellShortcut(*p, StartupFolder, c.target, "L");
        ASSERT_EQ(fake->calls.size(), 1);
        EXPECT_EQ(fake->calls[0].target, c.expected) << c.target.toStdString();
    }
}

// The fake's result stands for the layer's return value: only 0 counts as failure, so -1 and 65536
// are still success.
TEST(CreateShellShortcut, AnyNonZeroResultIsSuccess) {
    TestProgram p;
    auto fake = fakeLinks(*p);
    const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {7, true}, {-1, true}, {65536, true}};
    for (const auto& [result, expected] : cases) {
        fake->result = result;
        EXPECT_EQ(CreateShellShortcut(*p, QuickLaunchFolder, "/x", "L"), expected) << result;
    }
    // CreateShellShortcut itself shows no box even when the result is 0; the box comes from the
    // desktop windows.
    EXPECT_TRUE(p.dialogs->boxes.isEmpty());
}

// With the real layer, loading DeskTi writes Timer.desktop while the window stays loaded but
// hidden, with no box and no program start.
TEST(ConfirmWindows, DeskTiPutsTimerOnTheDesktop) {
    TempUser user;
    TestProgram p("quorvel.exe", "quorvel");
    useReal<ShellLink>(*p);  // the throw-away user's folders
    Form& form = loadConfirmWindow(*p, "DeskTi");
    EXPECT_EQ(form.formName(), "DeskTi");
    EXPECT_TRUE(form.isLoaded());
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(p.dialogs->boxes.isEmpty());
    EXPECT_TRUE(p.launcher->starts.isEmpty());

    // Exactly one file on the desktop, and its Exec line parses back to a single argument: the
    // program file with no extension.
    EXPECT_EQ(TempUser::entriesIn(user.defaultDesktop()), QStringList{"Timer.desktop"});
    const auto lf = LauncherFile::read(user.defaultDesktop() + "/Timer.desktop");
    ASSERT_TRUE(lf && lf->exec);
    EXPECT_EQ(lf->keys.value("Name"), "Timer");
    EXPECT_EQ(*lf->exec, QStringList{p.folder() + "/qortimer"});
    // Nothing landed anywhere else.
    EXPECT_FALSE(QFileInfo::exists(user.applications()));
    EXPECT_FALSE(QFileInfo::exists(user.autostart()));
}

// A QL window's quick-launch link lands in the applications folder under XDG_DATA_HOME, and the
// desktop folder is never created.
TEST(ConfirmWindows, QLXP8eWritesSperrenIntoQuickLaunch) {
    TempUser user;
    TestProgram p("quorvel.exe", "quorvel");
    useReal<ShellLink>(*p);  // the throw-away user's folders
    ConfirmWindow& w = load(*p, "QLXP8e");
    EXPECT_EQ(w.caption(), "Ausloggen");
    EXPECT_EQ(TempUser::entriesIn(user.applications()), QStringList{"Sperren.desktop"});
    const auto lf = LauncherFile::read(user.applications() + "/Sperren.desktop");
    ASSERT_TRUE(lf && lf->exec);
    EXPECT_EQ(lf->keys.value("Name"), "Sperren");
    EXPECT_EQ(*lf->exec, QStringList{p.folder() + "/sperren"});
    EXPECT_FALSE(QFileInfo::exists(user.defaultDesktop()));
    EXPECT_TRUE(p.dialogs->boxes.isEmpty());
}

TEST(ConfirmWindows, StillLoadedWindowWritesNothingUntilUnloaded) {
    TempUser user;
    TestProgram p("quorvel.exe", "quorvel");
    useReal<ShellLink>(*p);  // the throw-away user's folders
    const QString launcher = user.applications() + "/Sperren.desktop";
    Form& first = loadConfirmWindow(*p, "QLXP8e");
    // Removing the launcher proves the first load wrote it and makes any rewrite visible.
    ASSERT_TRUE(QFile::remove(launcher));

    // A second load of a window that is still loaded returns the same form and writes nothing, so
    // the launcher stays missing. Only after unload and settle does a fresh load write it again.
    Form& again = loadConfirmWindow(*p, "QLXP8e");
    EXPECT_EQ(&again, &first);
    EXPECT_FALSE(QFileInfo::exists(launcher));

    first.unload();
    TestProgram::settle();
    Form& fresh = loadConfirmWindow(*p, "QLXP8e");
    EXPECT_TRUE(fresh.isLoaded());
    EXPECT_TRUE(QFileInfo::exists(launcher));
}

// Writing the same link twice replaces the file rather than adding a second one, and raises no
// box.
TEST(ConfirmWindows, RequestTwiceLeavesOneLauncher) {
    TempUser user;
    TestProgram p("quorvel.exe", "quorvel");
    useReal<ShellLink>(*p);  // the throw-away user's folders
    loadConfirmWindow(*p, "DeskTi").unload();
    TestProgram::settle();
    loadConfirmWindow(*p, "DeskTi").unload();
    EXPECT_EQ(TempUser::entriesIn(user.defaultDesktop()), QStringList{"Timer.desktop"});
    EXPECT_TRUE(p.dialogs->boxes.isEmpty());
}

// Every launcher the suite writes, for a program folder whose name holds
// "%", blanks, quotes and "$", or a byte that is not UTF-8: each passes
// desktop-file-validate and starts its own program, in its folder, through
// GLib's "gio launch".
TEST(ConfirmWindows, EveryLauncherLoadsInDesktopsAndStartsItsProgram) {
    // Both external tools are required; if either is missing the test fails instead of being
    // skipped.
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    const QString gio = QStandardPaths::findExecutable("gio");
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate (desktop-file-utils) is missing";
    ASSERT_FALSE(gio.isEmpty()) << "gio (libglib2.0-bin) is missing";

    // Every link name and target the windows of every program write; the
    // tray and qordesk name theirs in their own code.
    QMap<QString, QString> targets;  // link name -> program file in the folder
    {
        // Rows have five tab-separated fields, and field 3 (link name) maps to field 4 (program
        // file). Because the map is keyed by link name, a repeated name keeps its last row.
        QFile file(QStringLiteral(TIKO_TEST_DATA) + "/confirm_rows.tsv");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QStringList f = in.readLine().split(u'\t');
            if (f.size() == 5 && !f[0].startsWith(u'#')) targets.insert(f[3], f[4]);
        }
        // The tray and qordesk links are not in the table, so they are added by hand.
        targets.insert("Quorvel (Tray)", "qortray");
        targets.insert("qordesk", "qordesk.scf");
    }
    // Guards against an empty or truncated data file.
    ASSERT_GT(targets.size(), 20);

    // The string is split after "\xe4" because a hex escape would otherwise swallow the hex digits
    // "f" and "e" that follow. The second and third names contain the lone byte 0xE4, which is not
    // valid UTF-8, and the third also ends in a newline.
    for (const QByteArray& name : {QByteArray("Tiko \"Velbrand\" 100% $HOME `id` 'x' ;y"), QByteArray("Gr\xe4" "fe 5%"),
                                   QByteArray("Gr\xe4" "fe \"$x\"\n")}) {
        SCOPED_TRACE(name.toStdString());
        TempUser user;
        // The folder is made from raw bytes with mkdir so the exact bytes reach the disk; each
        // started script's recorded folder is later compared against these bytes.
        const QByteArray folderBytes = QFile::encodeName(user.home()) + "/" + name;
        ASSERT_EQ(::mkdir(folderBytes.constData(), 0755), 0);
        const QString folder = localPath(folderBytes);
        const QString log = user.home() + "/started.log";
        // The distinct program files: several link names can share one file, but each file gets
        // only one script.
        QSet<QString> programs(targets.cbegin(), targets.cend());
        // Each script appends "name|physical folder" and a NUL to the log. Appending "x" and then
        // stripping it and one character keeps a trailing newline in the folder name, which
        // command substitution would drop. For example, "dir\n" gives "dir\n\nx", then "dir\n\n",
        // then "dir\n". NUL separators are used because names may contain newlines.
        for (const QString& program : programs)
            ASSERT_TRUE(test::writeScript(folder + u'/' + program,
                                          "d=$(pwd -P; echo x); d=${d%x}; d=${d%?}\n"
                                          "printf '%s|%s\\000' \"${0##*/}\" \"$d\" >> '" + log + "'"));

        // The program is built directly from ProgramInfo so that its folder is the unusual one
        // just created.
        ProgramInfo info;
        info.fileName = "quorvel.exe";
        info.title = "quorvel";
        info.programFolder = folder;
        info.interactive = false;
        Program program(info);
        useReal<ShellLink>(program);  // the throw-away user's folders
        QStringList files;
        for (auto it = targets.cbegin(); it != targets.cend(); ++it) {
            // Targets are given in Windows form, with ".exe" added unless the file is a .scf, so
            // they go through the same mapping as the windows' requests.
            const QString target = folder + u'\\' + (it->endsWith(".scf") ? *it : *it + ".exe");
            ASSERT_TRUE(CreateShellShortcut(program, DesktopFolder, target, it.key())) << it.key().toStdString();
            files << user.defaultDesktop() + u'/' + it.key() + ".desktop";
        }

        // All launchers are validated in one run, and the validator's output is shown on failure.
        QProcess validate;
        validate.start(validator, files);
        ASSERT_TRUE(validate.waitForFinished(30000));
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();

        // Each program once: launchers of the same program differ in their name only.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        test::applyNoBus(env);
        env.remove("DISPLAY");
        env.insert("GIO_USE_VFS", "local");
        QStringList expected;
        QSet<QString> launched;
        // Only the first link name of each program file is launched; QMap iterates by sorted key,
        // so that is the alphabetically first name. Each launch adds "program|" to the expected
        // list.
        for (auto it = targets.cbegin(); it != targets.cend(); ++it) {
            if (launched.contains(*it)) continue;
            launched.insert(*it);
            QProcess launch;
            launch.setProcessEnvironment(env);
            launch.start(gio, {"launch", user.defaultDesktop() + u'/' + it.key() + ".desktop"});
            ASSERT_TRUE(launch.waitForFinished(30000));
            EXPECT_EQ(launch.exitCode(), 0) << it.key().toStdString() << ": " << launch.readAllStandardError().toStdString();
            expected << *it + u'|';
        }
        expected.sort();
        QList<QByteArray> lines;
        // Scripts may finish after gio returns, so the log is polled for up to 20 seconds until it
        // holds at least one record per launch.
        EXPECT_TRUE(test::waitFor(
            [&] {
                lines = test::readFile(log).split('\0');
                // The trailing NUL leaves an empty last piece, which is removed here.
                lines.removeAll(QByteArray());
                return lines.size() >= expected.size();
            },
            20000));
        QStringList started;
        // Everything after the bar must equal the folder bytes exactly. The part up to and
        // including the bar, for example "qortimer|", is compared as a name; both lists are sorted
        // because log order can differ from launch order.
        for (const QByteArray& line : lines) {
            const int bar = line.indexOf('|');
            EXPECT_EQ(line.mid(bar + 1), folderBytes) << "started in its own folder: " << line.toStdString();
            started << QString::fromUtf8(line.left(bar + 1));
        }
        started.sort();
        EXPECT_EQ(started, expected);
    }
}

// Both the desktop (through user-dirs.dirs) and XDG_DATA_HOME point below a regular file, so every
// write fails. The QL window stays silent, while DeskTi shows exactly one critical box with an OK
// button and the title "Fehler".
TEST(ConfirmWindows, UnwritableFolderErrorBoxOnlyFromDesktopWindows) {
    TempUser user;
    // Desktop and applications folders below a regular file.
    user.setDesktopLine("\"$HOME/blocker/below\"");
    user.blockedFolder("blocker");
    // This overrides the value TempUser set; its destructor still restores the value saved before
    // the test.
    qputenv("XDG_DATA_HOME", (user.home() + "/blocker/data").toUtf8());
    TestProgram p("quorvel.exe", "quorvel");
    useReal<ShellLink>(*p);  // the throw-away user's folders

    Form& ql = loadConfirmWindow(*p, "QLTimere");
    EXPECT_TRUE(p.dialogs->boxes.isEmpty());
    EXPECT_TRUE(ql.isLoaded());

    Form& desk = loadConfirmWindow(*p, "DeskTi");
    ASSERT_EQ(p.dialogs->boxes.size(), 1);
    const MsgBoxCall& box = p.dialogs->boxes[0];
    EXPECT_EQ(box.text, kFailText);
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(box.buttons, MsgButtons::OK);
    EXPECT_EQ(box.title, "Fehler");
    EXPECT_TRUE(desk.isLoaded());

    // Still loaded: asking again neither writes nor reports.
    loadConfirmWindow(*p, "DeskTi");
    // The count stays at one because a second load of a still-loaded window neither writes nor
    // reports.
    EXPECT_EQ(p.dialogs->boxes.size(), 1);
}

// With the fake returning 0, every link fails. Across all MainProgram windows, exactly those whose
// names start with "Desk" show the failure text, once each.
TEST(ConfirmWindows, FailureBoxComesFromEveryDesktopDesign) {
    TestProgram p("quorvel.exe", "quorvel");
    auto fake = fakeLinks(*p);
    fake->result = 0;
    for (const QString& name : confirmWindowNames(Family::MainProgram)) {
        p.dialogs->clear();
        Form& f = loadConfirmWindow(*p, name);
        const bool desktop = name.startsWith("Desk");
        EXPECT_EQ(p.dialogs->texts(), desktop ? QStringList{kFailText} : QStringList{}) << name.toStdString();
        f.unload();
    }
}

// Option1 index 0 is the desktop, index 1 the startup folder, and QLTimere's design state gives
// quick launch. The window is built by hand so an option can be checked before loadForm, which
// makes the link call.
TEST(ConfirmWindows, OptionsChooseTheFolderByIndex) {
    // The design state always gives the window's own folder; a changed
    // choice is read by index, whatever the caption says.
    struct Case {
        QString window;
        int option;  // -1: design state
        QString folder;
    } cases[] = {
        {"DeskTi", -1, DesktopFolder},     {"DeskTi", 1, StartupFolder},
        {"QLTimere", -1, QuickLaunchFolder}, {"QLTimere", 0, DesktopFolder},
        {"QLTimere", 1, StartupFolder},    {"Deskzqnae", -1, DesktopFolder},
    };
    for (const Case& c : cases) {
        TestProgram p("quorvel.exe", "quorvel");
        auto fake = fakeLinks(*p);
        // The row for this program and window must exist, since the result is dereferenced.
        auto* w = new ConfirmWindow(*p, *confirmRow("quorvel.exe", c.window));
        if (c.option >= 0) w->Option1[c.option]->setChecked(true);
        p->loadForm(w);
        ASSERT_EQ(fake->calls.size(), 1);
        EXPECT_EQ(fake->calls[0].folder, c.folder) << c.window.toStdString() << " " << c.option;
    }
}

// The single recorded call is the one made during loading: clicking "&Verknüpfen" adds none and
// leaves the window loaded, while the OK button unloads it so findForm no longer finds it.
TEST(ConfirmWindows, OkButtonUnloadsAndVerknuepfenDoesNothing) {
    struct Case {
        QString window;
        QString okButton;
    } cases[] = {{"DeskTi", "Command2"}, {"Deskzqnae", "Command1"}, {"QLXP8e", "Command2"}};
    for (const Case& c : cases) {
        // A program of its own: the last unload ends a program.
        TestProgram p("quorvel.exe", "quorvel");
        auto fake = fakeLinks(*p);
        ConfirmWindow& w = load(*p, c.window);
        // Only windows whose OK button is Command2 carry Command1 as the second button.
        if (c.okButton == "Command2" && w.Command1) {
            w.Command1->click();  // "&Verknüpfen"
            EXPECT_TRUE(w.isLoaded());
        }
        auto* ok = qobject_cast<QPushButton*>(w.control(c.okButton));
        ASSERT_NE(ok, nullptr) << c.window.toStdString();
        ok->click();
        EXPECT_EQ(p->findForm(c.window), nullptr) << c.window.toStdString();
        EXPECT_EQ(fake->calls.size(), 1);
    }
}

// Sizes are given in twips and converted with px. A "folded" Frame1 is 135 twips high; an unfolded
// one must reach below the first option.
TEST(ConfirmWindows, Designs) {
    TestProgram p("quorvel.exe", "quorvel");
    fakeLinks(*p);
    struct Case {
        QString window;
        QSize clientTwips;
        QString okName;
        QString okText;
        bool verknuepfen;   // Command1 "&Verknüpfen" present
        bool option1Shown;  // Option1(1) visible
        bool foldedFrame;   // Frame1 135 twips high
    } desk[] = {
        {"DeskTi", {4620, 2115}, "Command2", "&OK", true, true, false},
        {"DeskBe", {4620, 2115}, "Command2", "&OK", true, true, false},
        {"Deskzqnae", {4665, 2025}, "Command1", "Ok!", false, true, true},
        {"Deskherzwe", {4665, 2025}, "Command1", "Ok!", false, true, true},
        {"Deskzqlae", {4815, 2085}, "Command1", "Ok!", false, true, true},
        {"Deskzqlexe", {4590, 2190}, "Command2", "&OK", true, false, false},
    };
    for (const Case& c : desk) {
        ConfirmWindow& w = load(*p, c.window);
        SCOPED_TRACE(c.window.toStdString());
        EXPECT_EQ(w.client()->size(), QSize(px(c.clientTwips.width()), px(c.clientTwips.height())));
        EXPECT_EQ(w.Label1->text(), "Desktopverknüpfung wurde angelegt");
        EXPECT_EQ(w.Label1->parentWidget(), w.Frame2);
        EXPECT_TRUE(w.Label1->font().bold());
        auto* ok = qobject_cast<QPushButton*>(w.control(c.okName));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), c.okText);
        EXPECT_EQ(ok->parentWidget(), w.Frame2);
        EXPECT_EQ(w.Frame1->title(), "Verknüpfung mit ..");
        EXPECT_EQ(w.Frame1->height(), c.foldedFrame ? px(135) : w.Frame1->height());
        if (!c.foldedFrame) { EXPECT_GT(w.Frame1->height(), w.Option1[0]->geometry().bottom()); }
        ASSERT_EQ(w.Option1.size(), 2);
        EXPECT_EQ(w.Option1[0]->text(), "&Desktop");
        EXPECT_EQ(w.Option1[1]->text(), "&Autostart-Ordner");
        EXPECT_TRUE(w.Option1[0]->isChecked());
        EXPECT_EQ(w.Option1[1]->isVisibleTo(w.Frame1), c.option1Shown);
        EXPECT_EQ(w.Option1[1], w.control("Option1", 1));
        if (c.verknuepfen) {
            ASSERT_NE(w.Command1, nullptr);
            EXPECT_EQ(w.Command1->text(), "&Verknüpfen");
        } else {
            // Windows without "&Verknüpfen" have no Command2, and their OK button is Command1.
            EXPECT_EQ(w.control("Command2"), nullptr);
        }
        EXPECT_TRUE(w.windowFlags() & Qt::Tool);  // not in the taskbar
        EXPECT_FALSE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        w.unload();
    }

    // The QL windows hide Frame1, have no Frame2, and offer three options, the third checked by
    // default; only the client height's range is fixed.
    for (const QString& name : {QStringLiteral("QLXP8e"), QStringLiteral("QLTimere")}) {
        SCOPED_TRACE(name.toStdString());
        ConfirmWindow& w = load(*p, name);
        EXPECT_EQ(w.client()->width(), px(name == "QLXP8e" ? 5355 : 4620));
        EXPECT_GE(w.client()->height(), px(510));
        EXPECT_LE(w.client()->height(), px(6270));
        EXPECT_EQ(w.Label1->text(), "Verknüpfung in der Taskleiste (Schnellstartleiste) wurde erstellt");
        EXPECT_FALSE(w.Frame1->isVisibleTo(&w));
        ASSERT_EQ(w.Option1.size(), 3);
        EXPECT_EQ(w.Option1[0]->text(), "&Taskleiste");
        EXPECT_EQ(w.Option1[1]->text(), "&Autostart-Ordner");
        EXPECT_EQ(w.Option1[2]->text(), "Quick Launch");
        EXPECT_TRUE(w.Option1[2]->isChecked());
        ASSERT_NE(w.Command2, nullptr);
        EXPECT_EQ(w.Command2->text(), "&Ok");
        EXPECT_EQ(w.Frame2, nullptr);
        w.unload();
    }

    // A second program checks a window from another program's rows.
    TestProgram q("pinnatiksperren.exe", "Pinnatik");
    fakeLinks(*q);
    ConfirmWindow& pin = load(*q, "Deskversperren");
    EXPECT_EQ(pin.caption(), "Pinnatiksperren");
    ASSERT_NE(pin.Command1, nullptr);
    EXPECT_EQ(pin.Command1->text(), "Ok!");
    EXPECT_EQ(pin.control("Command2"), nullptr);
}

// Every window of every family, loaded in its program: its caption, link
// name and target.
TEST(ConfirmWindows, EveryRowOfEveryFamily) {
    // The table's columns are program without ".exe", window, caption, link name and program file.
    QFile file(QStringLiteral(TIKO_TEST_DATA) + "/confirm_rows.tsv");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, QList<QStringList>> expected;  // program -> rows
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList f = line.split(u'\t');
        ASSERT_EQ(f.size(), 5) << line.toStdString();
        expected[f[0]].append(f);
    }

    QStringList programs;
    for (Family family : {Family::MainProgram, Family::Adjustable, Family::OnTop, Family::CpuLoad}) {
        for (const QString& program : familyPrograms(family)) {
            EXPECT_EQ(familyOf(program), family) << program.toStdString();
            // chopped(4) removes ".exe", so names match the table's first column.
            programs << program.chopped(4);
        }
        // The family's window names are those its programs carry.
        QSet<QString> carried;
        for (const QString& program : familyPrograms(family))
            for (const QStringList& row : expected.value(program.chopped(4))) carried.insert(row[1]);
        const QStringList names = confirmWindowNames(family);
        // A family's window names must equal the set of windows its programs carry in the table,
        // no more and no fewer.
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()), carried);
    }
    programs.sort();
    QStringList listed = expected.keys();
    // The sorted family programs must equal the table's keys, which QMap already keeps sorted, so
    // a missing or extra program on either side fails.
    EXPECT_EQ(programs, listed);

    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        TestProgram p(it.key() + ".exe", "T");
        auto fake = fakeLinks(*p);
        QStringList windows;
        for (const QStringList& row : it.value()) {
            SCOPED_TRACE((it.key() + " " + row[1]).toStdString());
            windows << row[1];
            fake->calls.clear();
            ConfirmWindow& w = load(*p, row[1]);
            EXPECT_EQ(w.formName(), row[1]);
            EXPECT_EQ(w.caption(), row[2]);
            ASSERT_EQ(fake->calls.size(), 1);
            EXPECT_EQ(fake->calls[0].linkName, row[3]);
            EXPECT_EQ(fake->calls[0].target, p.folder() + u'/' + row[4]);
            // The folder depends only on the name: a "Desk" prefix means the desktop, anything
            // else quick launch.
            EXPECT_EQ(fake->calls[0].folder, row[1].startsWith("Desk") ? DesktopFolder : QuickLaunchFolder);
            w.unload();
        }
        QStringList carried;
        for (const ConfirmRow& r : confirmRows(it.key() + ".exe")) carried << r.window;
        // The program's confirmRows must list the same windows in the same order as the table.
        EXPECT_EQ(carried, windows) << it.key().toStdString();
    }
}

// For tikosperren.exe, windows of other programs and an empty name raise RuntimeError number 5,
// without any link call or loaded form.
TEST(ConfirmWindows, WindowNotCarriedRaisesAnError) {
    TestProgram p("tikosperren.exe", "Countdown");
    auto fake = fakeLinks(*p);
    struct Case {
        QString window;
    } cases[] = {{"DeskTi"}, {"DeskLOe1"}, {"Deskversperren"}, {""}};
    for (const Case& c : cases) {
        try {
            loadConfirmWindow(*p, c.window);
            ADD_FAILURE() << c.window.toStdString() << " loaded";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number, 5);
        }
    }
    EXPECT_TRUE(fake->calls.isEmpty());
    EXPECT_TRUE(p->loadedForms().isEmpty());
}

// A program in no family falls back to the MainProgram rows, so DeskLOe writes "Sperren".
TEST(ConfirmWindows, ProgramOutsideTheFamiliesUsesTheMainRows) {
    TestProgram p;  // "test.exe"
    auto fake = fakeLinks(*p);
    EXPECT_FALSE(familyOf("test.exe").has_value());
    loadConfirmWindow(*p, "DeskLOe");
    ASSERT_EQ(fake->calls.size(), 1);
    EXPECT_EQ(fake->calls[0].linkName, "Sperren");
    // familyOf also recognizes an upper-case file name.
    EXPECT_EQ(familyOf("TIKOSPERREN1.EXE"), Family::Adjustable);
}
