/*
 * Tests the writer that turns shell-link requests into desktop-entry launcher files. It covers how
 * a folder text maps onto the user's desktop, autostart and applications folders, and how the
 * desktop folder is read from the user-dirs line and the XDG variables. It also checks that the
 * written file carries the name, command and working folder exactly. Each test runs under a
 * TempUser with its own home, which a fresh writer and fromEnvironment() then see. A refused or
 * unwritable request returns 0 and leaves no file, and a success returns non-zero.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

#include "localname.h"
#include "shelllink.h"
#include "userhome.h"

using namespace tiko;
using tiko::test::LauncherFile;
using tiko::test::TempUser;

namespace {

// Relative folder texts as a caller passes them. The tests map kDesktop to the desktop, kStartup
// to autostart and kQuickLaunch to applications, compared regardless of letter case.
const QString kDesktop = QStringLiteral("..\\..\\..\\..\\..\\..\\Desktop");
const QString kStartup = QStringLiteral(".\\Startup");
const QString kQuickLaunch =
    QStringLiteral("..\\..\\..\\..\\..\\..\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch");
const QString kPrograms = QStringLiteral("$(Programs)");

// This writes with no arguments, flag -1 and the $(Programs) parent, and passes on the writer's
// result.
int write(const QString& folder, const QString& name, const QString& target) {
    DesktopEntryShellLink link;
    return link.fCreateShellLink(folder, name, target, QString(), -1, kPrograms);
}

}  // namespace

// Any other relative text lands below the applications folder, and "..\\" climbs.
// "..\\..\\Dokumente" reaches home/Dokumente, while three or more steps, or enough to leave the
// home, are refused. Absolute paths, flag 0 and any parent other than $(Programs) are refused, and
// flags -1 and 1 both give the user's own folders.
TEST(ShellLinkFolders, FolderTextsMapToTheUsersFolders) {
    TempUser user;
    user.setDesktopLine("\"$HOME/Schreibtisch\"");
    DesktopEntryShellLink link;
    struct Case {
        QString folder;
        int privateFlag;
        QString parent;
        QString expected;  // empty: refused
    } cases[] = {
        {kDesktop, -1, kPrograms, user.home() + "/Schreibtisch"},
        {kStartup, -1, kPrograms, user.autostart()},
        {kQuickLaunch, -1, kPrograms, user.applications()},
        // The classic paths compare without regard to letter case.
        {kDesktop.toUpper(), -1, kPrograms, user.home() + "/Schreibtisch"},
        {"Zubehör\\Tiko", -1, kPrograms, user.applications() + "/Zubehör/Tiko"},
        {"", -1, kPrograms, user.applications()},
        {"..\\..\\Dokumente", -1, kPrograms, user.home() + "/Dokumente"},
        {"..\\..\\..\\Dokumente", -1, kPrograms, ""},
        // Climbing out of the home folder is refused.
        {"..\\..\\..\\..\\..\\..\\..\\etc", -1, kPrograms, ""},
        {"..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\tmp", -1, kPrograms, ""},
        {"/etc/xdg/autostart", -1, kPrograms, ""},
        // No all-users menu, no other parent.
        {kDesktop, 0, kPrograms, ""},
        {kDesktop, -1, "$(Desktop)", ""},
        {kDesktop, 1, kPrograms, user.home() + "/Schreibtisch"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(link.resolveFolder(c.folder, c.privateFlag, c.parent), c.expected)
            << c.folder.toStdString() << " private " << c.privateFlag << " parent " << c.parent.toStdString();
    }
}

// A quoted "$HOME/..." value lands below the home with \" unescaped, a quoted absolute path is
// used as it stands, and bare "$HOME" names the home itself. No file, an unquoted value or a
// quoted relative value all give home/Desktop.
TEST(ShellLinkFolders, DesktopFollowsUserDirs) {
    struct Case {
        QByteArray line;  // empty: no user-dirs.dirs
        QString relative; // expected, below HOME; starting with "/" absolute
    } cases[] = {
        {"", "/Desktop"},
        {"\"$HOME/Bureau\"", "/Bureau"},
        {"\"$HOME/Mein \\\"Desk\\\"\"", "/Mein \"Desk\""},
        {"\"$HOME\"", ""},
        {"\"/srv/desk\"", "!/srv/desk"},
        // A form the file does not allow falls back to the default.
        {"\"Schreibtisch\"", "/Desktop"},
        {"$HOME/unquoted", "/Desktop"},
    };
    for (const Case& c : cases) {
        TempUser user;
        if (!c.line.isEmpty()) user.setDesktopLine(c.line);
        const QString expected =
            c.relative.startsWith(u'!') ? c.relative.mid(1) : user.home() + c.relative;
        EXPECT_EQ(ShellLinkFolders::fromEnvironment().desktop, expected) << c.line.toStdString();
    }
}

// A relative or empty XDG_CONFIG_HOME or XDG_DATA_HOME counts as unset, so autostart and
// applications fall back under the home's .config and .local/share.
TEST(ShellLinkFolders, RelativeXdgVariablesAreIgnored) {
    TempUser user;
    qputenv("XDG_CONFIG_HOME", "relative/cfg");
    qputenv("XDG_DATA_HOME", "");
    const ShellLinkFolders f = ShellLinkFolders::fromEnvironment();
    EXPECT_EQ(f.autostart, user.home() + "/.config/autostart");
    EXPECT_EQ(f.applications, user.home() + "/.local/share/applications");
}

// The desktop folder is created by the first write. The file gets Type, Name, an Exec of the
// target alone and the target's folder as Path, and it is owner-executable but not writable by
// others.
TEST(ShellLink, WritesAnExecutableLauncher) {
    TempUser user;
    ASSERT_FALSE(QFileInfo::exists(user.defaultDesktop()));  // created on demand
    const QString target = user.home() + "/bin/qortimer";
    EXPECT_NE(write(kDesktop, "Timer", target), 0);

    const QString path = user.defaultDesktop() + "/Timer.desktop";
    const auto lf = LauncherFile::read(path);
    ASSERT_TRUE(lf);
    EXPECT_EQ(lf->keys.value("Type"), "Application");
    EXPECT_EQ(lf->keys.value("Name"), "Timer");
    ASSERT_TRUE(lf->exec);
    EXPECT_EQ(*lf->exec, QStringList{target});
    EXPECT_EQ(lf->keys.value("Path"), user.home() + "/bin") << "the program starts in its own folder";
    EXPECT_TRUE(QFileInfo(path).permissions() & QFileDevice::ExeOwner);
    EXPECT_FALSE(QFileInfo(path).permissions() & QFileDevice::WriteOther);
}

// Each target is written and then parsed back, so any quoting must round-trip. Quotes,
// backslashes, dollars, backticks, tabs, line breaks, edge blanks and non-ASCII characters all
// return unchanged.
TEST(ShellLink, TargetsWithSpecialCharactersComeBackExactly) {
    TempUser user;
    const QString targets[] = {
        "/opt/Tiko Velbrand/qortimer",
        "/opt/a\"b/c\\d/e%f/g$h/i`j k/qor timer",
        "/opt/%u %f %%/x",
        "/opt/$(reboot)/`id`;rm -rf ~/x",
        "/opt/quote'single & pipe | < > * ? # ( ) ~/x",
        "/opt/tab\there/new\nline/x",
        " /opt/leading and trailing blank ",
        "/opt/\\\\double backslash\\\\/x",
        "/opt/Verknüpfung/Größe",
    };
    int n = 0;
    for (const QString& target : targets) {
        // A distinct name per target keeps later launchers from replacing earlier ones.
        const QString name = QStringLiteral("Link %1").arg(++n);
        ASSERT_NE(write(kQuickLaunch, name, target), 0) << target.toStdString();
        const auto lf = LauncherFile::read(user.applications() + u'/' + name + ".desktop");
        ASSERT_TRUE(lf);
        ASSERT_TRUE(lf->exec) << "unparsable Exec for " << target.toStdString() << ": "
                              << lf->keys.value("Exec").toStdString();
        // A path with "%" goes to a shell as an argument: readers that look
        // the first word up before they undo "%%" find the shell.
        const QStringList expected = target.contains(u'%')
                                         ? QStringList{"sh", "-c", "exec \"$0\"", target}
                                         : QStringList{target};
        EXPECT_EQ(*lf->exec, expected) << lf->keys.value("Exec").toStdString();
        // The working folder comes back exactly too; a target that is no
        // absolute path has none to name.
        EXPECT_EQ(lf->keys.value("Path"), target.startsWith(u'/') ? QFileInfo(target).absolutePath() : QString())
            << target.toStdString();
    }
}

// A name a launcher cannot carry is refused and nothing is written: here a
// path that is not UTF-8 and ends in a line break, which the shell that
// makes the name would drop.
TEST(ShellLink, ATargetNoLauncherCanNameIsRefused) {
    TempUser user;
    // The folder name holds a byte that is not valid UTF-8, so it is built as bytes and turned
    // into a path through localPath().
    const QByteArray folder = QFile::encodeName(user.home()) + "/Gr\xe4" "fe";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    EXPECT_EQ(write(kDesktop, "Timer", localPath(folder + "/qortimer\n")), 0);
    // The refused write leaves nothing in the desktop folder.
    EXPECT_TRUE(TempUser::entriesIn(user.defaultDesktop()).isEmpty());
    // Without the trailing line break the same folder is accepted, so the encoding alone does not
    // cause the refusal.
    EXPECT_NE(write(kDesktop, "Timer", localPath(folder + "/qortimer")), 0);
}

// The Name key keeps the text apart from NUL. In these rows only '/' and NUL become '_' in the
// file name, so "../../Ausbruch" stays inside the applications folder as ".._.._Ausbruch.desktop".
TEST(ShellLink, NameIsKeptAndFileNameMadeSafe) {
    TempUser user;
    struct Case {
        QString name;
        QString file;
    } cases[] = {
        {"Herunterfahren Erzwingen", "Herunterfahren Erzwingen.desktop"},
        {"Bildschirmschoner!", "Bildschirmschoner!.desktop"},
        {"An/Aus", "An_Aus.desktop"},
        {"../../Ausbruch", ".._.._Ausbruch.desktop"},
        {QStringLiteral("Null") + QChar(0) + "Zeichen", "Null_Zeichen.desktop"},
        {" Blank am Rand ", " Blank am Rand .desktop"},
        {"Back\\slash\tTab", "Back\\slash\tTab.desktop"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(write(kQuickLaunch, c.name, "/bin/true"), 0) << c.name.toStdString();
        const auto lf = LauncherFile::read(user.applications() + u'/' + c.file);
        ASSERT_TRUE(lf) << c.file.toStdString();
        // A NUL cannot stand in a launcher; every other character survives.
        QString expected = c.name;
        expected.replace(QChar(0), u'_');
        EXPECT_EQ(lf->keys.value("Name"), expected);
    }
    // Nothing escaped the applications folder.
    EXPECT_FALSE(QFileInfo::exists(user.data() + "/Ausbruch.desktop"));
    EXPECT_FALSE(QFileInfo::exists(user.home() + "/Ausbruch.desktop"));
}

// Writing the same name twice leaves one file, and it carries the second target.
TEST(ShellLink, SecondRequestReplacesTheLauncher) {
    TempUser user;
    ASSERT_NE(write(kStartup, "Qorlade", "/old/qortray"), 0);
    ASSERT_NE(write(kStartup, "Qorlade", "/new/qortray"), 0);
    EXPECT_EQ(TempUser::entriesIn(user.autostart()), QStringList{"Qorlade.desktop"});
    const auto lf = LauncherFile::read(user.autostart() + "/Qorlade.desktop");
    ASSERT_TRUE(lf && lf->exec);
    EXPECT_EQ(*lf->exec, QStringList{"/new/qortray"});
}

// A symlink already at the launcher's path is replaced by a regular file, while the file it
// pointed to keeps its contents.
TEST(ShellLink, ALinkOfTheSameNameIsReplacedNotWrittenThrough) {
    TempUser user;
    const QString elsewhere = user.home() + "/wichtig.txt";
    {
        QFile f(elsewhere);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    QDir().mkpath(user.defaultDesktop());
    ASSERT_TRUE(QFile::link(elsewhere, user.defaultDesktop() + "/Timer.desktop"));
    ASSERT_NE(write(kDesktop, "Timer", "/bin/true"), 0);

    QFile f(elsewhere);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
    const QFileInfo launcher(user.defaultDesktop() + "/Timer.desktop");
    EXPECT_FALSE(launcher.isSymLink());
    EXPECT_TRUE(LauncherFile::read(launcher.filePath()));
}

// The target need not exist for its launcher to be written.
TEST(ShellLink, MissingTargetIsWrittenAllTheSame) {
    TempUser user;
    EXPECT_NE(write(kDesktop, "Fehlt", user.home() + "/gibt/es/nicht"), 0);
    EXPECT_TRUE(QFileInfo::exists(user.defaultDesktop() + "/Fehlt.desktop"));
}

// Arguments, an empty name, an empty target, flag 0 and a folder above the home are each refused,
// and none of them leaves Timer.desktop behind.
TEST(ShellLink, RefusedRequestsWriteNothing) {
    TempUser user;
    DesktopEntryShellLink link;
    struct Case {
        QString folder;
        QString name;
        QString target;
        QString arguments;
        int privateFlag;
    } cases[] = {
        {kDesktop, "Timer", "/bin/true", "--now", -1},
        {kDesktop, "", "/bin/true", "", -1},
        {kDesktop, "Timer", "", "", -1},
        {kDesktop, "Timer", "/bin/true", "", 0},
        {"..\\..\\..\\..\\..\\..\\..\\x", "Timer", "/bin/true", "", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(link.fCreateShellLink(c.folder, c.name, c.target, c.arguments, c.privateFlag, kPrograms), 0)
            << c.folder.toStdString() << "|" << c.name.toStdString() << "|" << c.arguments.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(user.defaultDesktop() + "/Timer.desktop"));
}

TEST(ShellLink, UnwritableFolderOrTakenNameFails) {
    TempUser user;
    // Folder below a regular file: cannot be created.
    const QString blocked = user.blockedFolder();
    // A writer built from an explicit folder set holding the blocked path; the desktop request
    // through it must fail.
    DesktopEntryShellLink blockedLink(ShellLinkFolders{{}, {}, blocked, {}});
    EXPECT_EQ(blockedLink.fCreateShellLink(kDesktop, "Timer", "/bin/true", {}, -1, kPrograms), 0);

    // A launcher name that is taken by a folder cannot be replaced.
    QDir().mkpath(user.applications() + "/Timer.desktop");
    EXPECT_EQ(write(kQuickLaunch, "Timer", "/bin/true"), 0);
    EXPECT_TRUE(QFileInfo(user.applications() + "/Timer.desktop").isDir());
    EXPECT_EQ(TempUser::entriesIn(user.applications()), QStringList{});

    // Nor one taken by a pipe, which stays a pipe.
    const QByteArray pipe = QFile::encodeName(user.applications() + "/Uhr.desktop");
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    EXPECT_EQ(write(kQuickLaunch, "Uhr", "/bin/true"), 0);
    struct stat st {};
    // lstat is used so the check sees the pipe entry itself.
    ASSERT_EQ(::lstat(pipe.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// The fake returns whatever result is set and records each call's arguments, such as the link name
// and flag.
TEST(FakeShellLink, RecordsAndAnswers) {
    FakeShellLink fake;
    fake.result = 0;
    EXPECT_EQ(fake.fCreateShellLink("f", "n", "t", "", -1, "$(Programs)"), 0);
    ASSERT_EQ(fake.calls.size(), 1);
    EXPECT_EQ(fake.calls[0].linkName, "n");
    EXPECT_EQ(fake.calls[0].privateFlag, -1);
}
