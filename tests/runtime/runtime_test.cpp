/*
 * Exercises the tiko runtime through its public surface: how Program starts other programs and
 * reports failed starts, how forms load, unload, reload and hand over to one another, and how the
 * classic looks lay out and colour controls. Most tests build a TestProgram, whose launcher
 * records starts and opened pages and whose dialog recorder keeps the error boxes, and read the
 * outcome from those records. A few swap in the real ProcessLauncher and observe the started
 * process through files it writes. Handlers run inside dispatch, and a lambda that never sets its
 * flag shows that an end or a runtime error stopped the handler.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QMenuBar>
#include <QFontInfo>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <unistd.h>
#include <QPushButton>
#include <QRadioButton>

#include "controls.h"
#include "form.h"
#include "looks.h"
#include "e2e.h"
#include "testprogram.h"
#include "base/textfile.h"

using namespace tiko;
using tiko::test::TestProgram;

namespace {

// A test window with a button, a check box, a two-element option array and a timer. Tests set its
// flags to steer the click and query-unload handlers, and read its counters to see which events
// ran and how far a handler got.
class Sample : public Form {
public:
    explicit Sample(Program& p) : Form(p, QStringLiteral("Sample")) {
        setClientSizeTwips(3000, 1500);
        Go = add<QPushButton>(QStringLiteral("Go"), nullptr, 0, 0, 1200, 300);
        Check1 = add<QCheckBox>(QStringLiteral("Check1"), nullptr, 0, 400, 1200, 300);
        // Both option buttons share the name Option1 with indexes 0 and 1, which makes a control
        // array; they sit at 800 and 1100 twips down.
        for (int i = 0; i < 2; ++i)
            Option1[i] = add<QRadioButton>(QStringLiteral("Option1"), nullptr, 0, 800 + 300 * i, 1200, 300, i);
        // The timer starts enabled with a 1000 interval; each tick it runs adds one to ticks, so
        // TimersTickByHandOnlyWhileEnabled can count the fires that went through.
        Tick = addTimer(QStringLiteral("Tick"), 1000, true, [this] { ++ticks; });
        onClick(Go, [this] { Go_Click(); });
    }
    // Each step records how far the handler got: "after" appears only if start returned, and "not
    // after end" only if end did not stop the handler.
    void Go_Click() {
        steps << "before";
        program().start(target);
        steps << "after";
        if (endAfter) program().end();
        steps << "not after end";
    }
    void Form_Load() override {
        ++loads;
        // The count includes the form being loaded, so 1 means no other window was still loaded at
        // that moment.
        formsAtLoad = program().loadedForms().size();
    }
    // endInUnload ends the program from inside the unload event; refuseUnload cancels the unload.
    void Form_QueryUnload(bool& cancel, UnloadMode) override {
        ++queryUnloads;
        if (endInUnload) program().end();
        cancel = refuseUnload;
    }

    QPushButton* Go;
    QCheckBox* Check1;
    QRadioButton* Option1[2];
    Timer* Tick;
    QString target = QStringLiteral("qortimer.exe");
    bool endAfter = false;
    bool refuseUnload = false;
    bool endInUnload = false;
    int loads = 0;
    // Stays -1 until Form_Load runs.
    qsizetype formsAtLoad = -1;
    int queryUnloads = 0;
    int ticks = 0;
    QStringList steps;
};

// The bands of rows where a button's caption puts ink: rows that differ from
// the same button painted without a caption, grouped where they touch.
struct Ink {
    // Number of separate runs of rows that hold caption ink; more than one means the caption
    // wrapped.
    int bands = 0;
    // Leftmost and rightmost columns with ink; INT_MAX and -1 remain when no pixel differed.
    int left = INT_MAX, right = -1;
    // Set when some differing pixel is close to kActiveText or to kDisabledText.
    bool activeColour = false, disabledColour = false;
};

// The two caption colours are pure red and pure blue, so a pixel's channels alone tell which
// palette role painted it.
const QColor kActiveText(200, 0, 0);
const QColor kDisabledText(0, 0, 200);

enum class Kind { Xp, Push, Check, Option };

// Makes a fresh unparented button of the asked kind. The empty return is reached only for a value
// outside the enum.
std::unique_ptr<QAbstractButton> button(Kind kind) {
    switch (kind) {
    case Kind::Xp: return std::make_unique<XpButton>();
    case Kind::Push: return std::make_unique<QPushButton>();
    case Kind::Check: return std::make_unique<QCheckBox>();
    case Kind::Option: return std::make_unique<QRadioButton>();
    }
    return {};
}

// Paints the same button twice at the same size, once with no text and once with the caption, and
// compares the two images pixel by pixel, so everything the caption adds shows as a difference.
// For example, ink on rows 30-40 and 45-55 gives two bands, with left and right spanning the
// widest line.
Ink inkOf(const QString& caption, int width, int height, bool enabled = true, Kind kind = Kind::Xp) {
    // The classic looks are applied first so the button paints as the runtime draws it.
    applyClassicLooks(*qApp);
    auto paint = [&](const QString& text) {
        auto owned = button(kind);
        QAbstractButton& b = *owned;
        QPalette p = b.palette();
        p.setColor(QPalette::Active, QPalette::ButtonText, kActiveText);
        p.setColor(QPalette::Inactive, QPalette::ButtonText, kActiveText);
        p.setColor(QPalette::Disabled, QPalette::ButtonText, kDisabledText);
        b.setPalette(p);
        b.setEnabled(enabled);
        b.resize(width, height);
        b.setText(text);
        // Both images are converted to RGB32 so pixel colours compare in one format.
        return b.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage bare = paint({}), with = paint(caption);
    Ink ink;
    bool previous = false;
    for (int y = 0; y < with.height(); ++y) {
        bool row = false;
        for (int x = 0; x < with.width(); ++x) {
            const QColor c = with.pixelColor(x, y);
            if (c == bare.pixelColor(x, y)) continue;
            row = true;
            ink.left = qMin(ink.left, x);
            ink.right = qMax(ink.right, x);
            // Thresholds leave room for anti-aliased edges: a pixel counts as active text when red
            // dominates and the other channels stay low, and likewise for blue and disabled text.
            if (c.red() > 150 && c.green() < 60 && c.blue() < 60) ink.activeColour = true;
            if (c.blue() > 150 && c.red() < 60 && c.green() < 60) ink.disabledColour = true;
        }
        // A band begins at each ink row whose row above had none.
        if (row && !previous) ++ink.bands;
        previous = row;
    }
    return ink;
}

}  // namespace

// ".exe" is dropped in any letter case and only at the end, so "x.exe.txt" keeps its name; a
// leading backslash is dropped, and the rest is joined to the program folder with "/".
TEST(Program, PathOfDropsExeAndJoinsTheFolder) {
    TestProgram t;
    struct Case {
        QString name, expected;
    } cases[] = {
        {"qortimer.exe", "/qortimer"},   {"QORTIMER.EXE", "/QORTIMER"}, {"\\2345r.exe", "/2345r"},
        {"abmelden.Exe", "/abmelden"},   {"plain", "/plain"},           {"x.exe.txt", "/x.exe.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(t->pathOf(c.name), t.folder() + c.expected) << c.name.toStdString();
}

TEST(Program, TheSuitesVersionIsTheBuildsProjectVersion) {
    // The runtime's reported version has to equal the version string the build passes in as a
    // macro.
    EXPECT_EQ(suiteVersion().text(), QStringLiteral(TIKO_PROJECT_VERSION));
}

// With the recording launcher, start stores the name without ".exe" and with no arguments, and the
// handler goes on to the end.
TEST(Program, StartRecordsAndDoesNotWait) {
    TestProgram t;
    auto& f = t->form<Sample>();
    f.Go->click();
    EXPECT_EQ(t.launcher->names(), QStringList{"qortimer"});
    EXPECT_EQ(t.launcher->starts.first().arguments, QStringList{});
    EXPECT_EQ(f.steps, (QStringList{"before", "after", "not after end"}));
    EXPECT_FALSE(t->ended());
}

// Listing the name as missing makes the start fail: one error box with error 53 and the program's
// title, the handler stops after "before", the program ends and no window stays loaded.
TEST(Program, FailedStartShowsErrorBoxAndEnds) {
    TestProgram t("quorvel.exe", "quorvel");
    t.launcher->missing << QStringLiteral("qortimer");
    auto& f = t->form<Sample>();
    f.Go->click();
    ASSERT_EQ(t.dialogs->boxes.size(), 1);
    EXPECT_EQ(t.dialogs->boxes[0].text, QStringLiteral("Laufzeitfehler '53':\n\nDatei nicht gefunden"));
    EXPECT_EQ(t.dialogs->boxes[0].title, QStringLiteral("quorvel"));
    EXPECT_EQ(f.steps, QStringList{"before"});
    EXPECT_TRUE(t->ended());
    EXPECT_TRUE(t->loadedForms().isEmpty());
}

// A started program begins with the signals as a shell gives them, whatever
// the starter ignores or blocks: a pipeline in it must still end on SIGPIPE.
TEST(ProcessLauncher, TheStartedProgramGetsDefaultSignals) {
    // Writes a script that copies the SigBlk and SigIgn lines of its own /proc status into a file.
    // The starter ignores SIGPIPE and blocks SIGUSR1 only around the start and restores both
    // afterwards, so only the launched process can carry them.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.path() + "/probe", out = dir.path() + "/status";
    ASSERT_TRUE(test::writeScript(script, "grep -E '^Sig(Blk|Ign):' /proc/self/status > '" + out + "'"));
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &before), 0);
    sigset_t usr, old;
    ::sigemptyset(&usr);
    ::sigaddset(&usr, SIGUSR1);
    ::pthread_sigmask(SIG_BLOCK, &usr, &old);
    ProcessLauncher launcher;
    const bool started = launcher.start(script, {}, WindowStyle::Normal, dir.path());
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ::sigaction(SIGPIPE, &before, nullptr);
    ASSERT_TRUE(started);
    QByteArray status;
    // Waits up to 10000 ms for both lines, since the started script runs on its own.
    ASSERT_TRUE(test::waitFor([&] { return (status = test::readFile(out)).count('\n') == 2; }, 10000));
    for (const QByteArray& line : status.trimmed().split('\n')) {
        // Each mask is the hexadecimal text after the colon.
        const qulonglong mask = line.mid(line.indexOf(':') + 1).trimmed().toULongLong(nullptr, 16);
        // In these masks signal n is bit n-1; on Linux SIGPIPE is 13, so its bit is 0x1000.
        const qulonglong pipeAndUsr1 = (1ull << (SIGPIPE - 1)) | (1ull << (SIGUSR1 - 1));
        EXPECT_EQ(mask & pipeAndUsr1, 0u) << line.toStdString();
    }
}

// Each failed start names its failure in the error box, with the program's
// title, and ends the program.
TEST(Program, FailedStartsNameTheirFailure) {
    // Permission sets with and without the owner execute bit.
    const auto exec = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const auto plain = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const struct {
        const char* what;
        QByteArray content;  // empty with no mode: nothing there; "/" a folder
        QFileDevice::Permissions mode;
        QString box;
    } cases[] = {
        {"missing file", {}, {}, "Laufzeitfehler '53':\n\nDatei nicht gefunden"},
        {"script without execute mode", "#!/bin/sh\nexit 0\n", plain, "Laufzeitfehler '70':\n\nZugriff verweigert"},
        {"folder", "/", exec, "Laufzeitfehler '70':\n\nZugriff verweigert"},
        {"script whose interpreter is missing", "#!/nonexistent/tiko-shell\n", exec,
         "Laufzeitfehler '321':\n\nUngültiges Dateiformat"},
        {"text without interpreter line", "echo hallo\n", exec, "Laufzeitfehler '321':\n\nUngültiges Dateiformat"},
        {"no program at all", QByteArray("\x7f" "ELF\x01\x02garbage", 13), exec,
         "Laufzeitfehler '321':\n\nUngültiges Dateiformat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestProgram t("quorvel.exe", "quorvel");
        // The real launcher is swapped in so an actual failed start decides which error appears.
        t->services().set<Launcher>(std::make_shared<ProcessLauncher>());
        const QString path = t.folder() + "/target";
        // "/" creates a folder at the target path; empty content creates nothing, giving the
        // missing-file case.
        if (c.content == "/") {
            ASSERT_TRUE(QDir().mkdir(path));
        } else if (!c.content.isEmpty()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
            f.close();
            ASSERT_TRUE(f.setPermissions(c.mode));
        }
        bool after = false;
        // A failed start ends the program inside the handler, so after must stay false.
        t->dispatch([&] {
            t->start(QStringLiteral("target.exe"));
            after = true;
        });
        EXPECT_FALSE(after);
        ASSERT_EQ(t.dialogs->boxes.size(), 1);
        EXPECT_EQ(t.dialogs->boxes[0].text, c.box);
        EXPECT_EQ(t.dialogs->boxes[0].title, QStringLiteral("quorvel"));
        EXPECT_TRUE(t->ended());

        // The same file started from an open descriptor fails the same way.
        if (c.content.isEmpty() || c.content == "/") continue;
        TestProgram u("quorvel.exe", "quorvel");
        u->services().set<Launcher>(std::make_shared<ProcessLauncher>());
        // O_CLOEXEC keeps the descriptor from passing into any process the start executes.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        u->dispatch([&] { u->startOpened(fd, QStringLiteral("target.exe")); });
        ::close(fd);
        ASSERT_EQ(u.dialogs->boxes.size(), 1);
        EXPECT_EQ(u.dialogs->boxes[0].text, c.box);
    }
}

// A web page opens with the program folder as the opener's working folder,
// whatever the program's own current folder; the current folder stays.
TEST(Program, WebPagesOpenInTheProgramFolder) {
    TestProgram t;
    t->services().set<Launcher>(std::make_shared<ProcessLauncher>());
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString log = bin.filePath("opened.log");
    QFile opener(bin.filePath("xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write(("#!/bin/sh\necho \"$(pwd -P) $1\" >> '" + log + "'\n").toUtf8());
    opener.close();
    opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    // Desktop session variables are cleared before the page opens; the skip below covers platforms
    // where the page still does not go through xdg-open.
    for (const char* desktop : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        qunsetenv(desktop);
    const QString before = QDir::currentPath();
    t->openWebPage(QStringLiteral("https://quorvel.invalid/forum"));
    // PATH is put back as soon as openWebPage returns; the log is read only afterwards.
    qputenv("PATH", path);
    EXPECT_EQ(QDir::currentPath(), before);
    QByteArray line;
    if (!test::waitFor([&] { return !(line = test::readFile(log)).isEmpty(); }, 5000))
        GTEST_SKIP() << "this platform opens pages without xdg-open";
    // Compared with the canonical folder because pwd -P resolves symbolic links.
    EXPECT_EQ(line, QFile::encodeName(QDir(t.folder()).canonicalPath()) + " https://quorvel.invalid/forum\n");
}

// A start that asks for a minimised window tells the started program so
// through its environment; a normal start tells nothing, even where this
// program was itself started minimised.
TEST(Program, RealLauncherCarriesTheMinimisedStyleInTheEnvironment) {
    TestProgram t;
    t->services().set<Launcher>(std::make_shared<ProcessLauncher>());
    const QString script = t.folder() + "/tells";
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script appends the inherited TIKO_WINDOW_STYLE value, empty when unset, to a log beside
    // itself.
    f.write("#!/bin/sh\necho \"style=${TIKO_WINDOW_STYLE-}\" >> \"$0.log\"\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Set in this process for the normal start: the expected "style=" line shows the launcher
    // removes an inherited value unless Minimized is asked for.
    qputenv("TIKO_WINDOW_STYLE", "minimized");
    t->start(QStringLiteral("tells.exe"), WindowStyle::Normal);
    qunsetenv("TIKO_WINDOW_STYLE");
    t->start(QStringLiteral("tells.exe"), WindowStyle::Minimized);
    QStringList lines;
    // Polls up to 100 times at 50 ms, five seconds in all, for both lines.
    EXPECT_TRUE([&] {
        for (int i = 0; i < 100; ++i) {
            QFile log(script + ".log");
            if (log.open(QIODevice::ReadOnly)) lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
            if (lines.size() == 2) return true;
            QThread::msleep(50);
        }
        return false;
    }());
    // The two started scripts run at the same time and may append in either order, so the lines
    // are sorted before comparing.
    lines.sort();
    EXPECT_EQ(lines, (QStringList{"style=", "style=minimized"}));
}

// Started minimised: the first window shows minimised, later ones and a
// second show as usual, and the programs it starts do not inherit the style.
TEST(Form, FirstWindowOfAProgramStartedMinimisedShowsMinimised) {
    // Set before the program is built; the program consumes it and clears it, so the programs it
    // starts do not see it.
    qputenv("TIKO_WINDOW_STYLE", "minimized");
    TestProgram t;
    EXPECT_FALSE(qEnvironmentVariableIsSet("TIKO_WINDOW_STYLE"));
    auto& first = t->form<Sample>();
    first.show();
    EXPECT_TRUE(first.isVisible());
    EXPECT_TRUE(first.isMinimized());
    // Shown again: restored, as any loaded window shown again.
    first.show();
    EXPECT_FALSE(first.isMinimized());
    first.showMinimized();
    first.show();
    EXPECT_FALSE(first.isMinimized());
}

// refuseUnload would cancel a query-unload, yet the program still ends, the steps stop at "after"
// and no box appears.
TEST(Program, EndStopsTheHandlerAtOnceWithoutUnloadEvents) {
    TestProgram t;
    auto& f = t->form<Sample>();
    f.endAfter = true;
    f.refuseUnload = true;  // End ignores query-unload
    f.Go->click();
    EXPECT_EQ(f.steps, (QStringList{"before", "after"}));
    EXPECT_TRUE(t->ended());
    EXPECT_TRUE(t.dialogs->boxes.isEmpty());
}

// Unloading the only window ends the program, so a second TestProgram is used to check a refused
// unload and a reload. The fresh instance has a different address, an unchecked box and one load.
TEST(Form, UnloadAndReloadGivesAFreshInstanceInDesignState) {
    TestProgram t;
    auto* first = &t->form<Sample>();
    first->Check1->setChecked(true);
    EXPECT_EQ(first->loads, 1);
    EXPECT_TRUE(first->unload());
    EXPECT_TRUE(t->ended()) << "the last window unloaded ends the program";
    TestProgram u;
    auto& a = u->form<Sample>();
    a.Check1->setChecked(true);
    a.refuseUnload = true;
    EXPECT_FALSE(a.unload());
    EXPECT_TRUE(a.isLoaded());
    a.refuseUnload = false;
    ASSERT_TRUE(a.unload());
    auto& b = u->form<Sample>();
    EXPECT_NE(&a, &b);
    EXPECT_FALSE(b.Check1->isChecked());
    EXPECT_EQ(b.loads, 1);
}

// The reload runs inside dispatch like a handler; the old window's query-unload runs once, and the
// new window loads after the old one is gone yet the program never ends in between.
TEST(Program, ReloadOfTheOnlyWindowKeepsTheProgramAndShowsAFreshOne) {
    TestProgram t;
    auto* old = &t->form<Sample>();
    old->show();
    old->Check1->setChecked(true);
    Sample* fresh = nullptr;
    t->dispatch([&] { fresh = &t->reload(*old); });
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_FALSE(t->ended()) << "the program goes on without a window in between";
    EXPECT_EQ(old->queryUnloads, 1) << "the old window's unload events run";
    EXPECT_FALSE(old->isLoaded());
    EXPECT_EQ(fresh->formsAtLoad, 1) << "the old window is gone before the fresh one loads";
    EXPECT_EQ(fresh->loads, 1);
    EXPECT_FALSE(fresh->Check1->isChecked()) << "design state";
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_EQ(t->loadedForms(), QList<Form*>{fresh});
    // The program counts its windows again: the fresh one going ends it.
    EXPECT_TRUE(fresh->unload());
    EXPECT_TRUE(t->ended());
}

// A refused reload returns the same window untouched and shows it, though it was never shown
// before, with its check box still set and no second load.
TEST(Program, ReloadRefusedByTheWindowKeepsIt) {
    TestProgram t;
    auto& f = t->form<Sample>();
    f.Check1->setChecked(true);
    f.refuseUnload = true;
    Sample* shown = nullptr;
    t->dispatch([&] { shown = &t->reload(f); });
    EXPECT_EQ(shown, &f);
    EXPECT_TRUE(f.isLoaded());
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.Check1->isChecked());
    EXPECT_EQ(f.loads, 1) << "no load runs again";
    EXPECT_FALSE(t->ended());
}

// Ending during the old window's unload stops the reload: it never returns, nothing loads and no
// box appears.
TEST(Program, EndDuringTheUnloadOfAReloadLoadsNothing) {
    TestProgram t;
    auto& f = t->form<Sample>();
    f.endInUnload = true;
    bool returned = false;
    t->dispatch([&] {
        t->reload(f);
        returned = true;
    });
    EXPECT_FALSE(returned);
    EXPECT_TRUE(t->ended());
    EXPECT_TRUE(t->loadedForms().isEmpty());
    EXPECT_TRUE(t.dialogs->boxes.isEmpty());
}

// A second kind of window, which notes how many starts and opened pages the
// launcher had recorded when its unload began.
class Leaver : public Form {
public:
    explicit Leaver(Program& p) : Form(p, QStringLiteral("Leaver")) {}
    // Records how many starts and opened pages the recording launcher held when the unload began;
    // 0 means the unload came before any start or page.
    void Form_QueryUnload(bool&, UnloadMode) override {
        const auto& launcher = static_cast<const FakeLauncher&>(program().launcher());
        unloadedAfter = launcher.starts.size() + launcher.urls.size();
    }
    qsizetype unloadedAfter = -1;  // -1: no unload event ran
};

// registerForm lets a window be created by name; showInstead unloads the leaving window first,
// then loads and shows the named one, and a later lookup by name returns that same instance.
TEST(Program, AWindowRegisteredByNameLoadsOnceAndShowsInsteadOfTheLeavingOne) {
    TestProgram t;
    t->registerForm<Sample>(QStringLiteral("Sample"));
    auto& leaving = t->form<Leaver>();
    leaving.show();
    Form* first = nullptr;
    Form* again = nullptr;
    t->dispatch([&] {
        first = &t->showInstead(QStringLiteral("Sample"), leaving);
        again = &t->form(QStringLiteral("Sample"));
    });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again) << "a loaded window is not loaded twice";
    EXPECT_EQ(first->formName(), QStringLiteral("Sample"));
    EXPECT_EQ(t->loadedForm<Sample>(), first) << "by name and by kind the same window";
    EXPECT_EQ(t->loadedForm<Sample>()->loads, 1);
    EXPECT_EQ(t->loadedForm<Sample>()->formsAtLoad, 1) << "the leaving window is gone before it loads";
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(leaving.unloadedAfter, 0) << "the leaving window's unload events run";
    EXPECT_FALSE(t->isLoaded<Leaver>());
    EXPECT_FALSE(t->ended()) << "the program goes on without a window in between";
}

// An unregistered name raises runtime error 429: the handler stops, the box appears, the program
// ends and every window is unloaded.
TEST(Program, AWindowNameNobodyRegisteredRaisesAndEnds) {
    TestProgram t(QStringLiteral("quorvel.exe"), QStringLiteral("quorvel"));
    t->registerForm<Sample>(QStringLiteral("Sample"));
    t->form<Leaver>();
    bool returned = false;
    t->dispatch([&] {
        t->form(QStringLiteral("quorvex"));
        returned = true;
    });
    EXPECT_FALSE(returned);
    ASSERT_EQ(t.dialogs->boxes.size(), 1);
    EXPECT_EQ(t.dialogs->boxes[0].text,
              QStringLiteral("Laufzeitfehler '429':\n\nObjekterstellung durch ActiveX-Komponente nicht möglich"));
    EXPECT_TRUE(t->ended());
    EXPECT_TRUE(t->loadedForms().isEmpty());
}

// Each case names a way to leave a window through another program, whether its start or its unload
// comes first, and whether it ends the program. Every case runs once with a start that succeeds
// and once with one that fails.
TEST(Form, WaysOutThroughAnotherProgramKeepTheirOrderAndStopAtAFailedStart) {
    enum class First { Start, Unload };
    struct Case {
        const char* name;
        std::function<void(Form&)> leave;
        First first;
        bool ends;
    };
    const Case cases[] = {
        {"startAndEnd", [](Form& f) { f.startAndEnd(QStringLiteral("qortimer.exe")); }, First::Start, true},
        {"startAndUnload", [](Form& f) { f.startAndUnload(QStringLiteral("qortimer.exe")); }, First::Start, false},
        {"unloadStartAndEnd", [](Form& f) { f.unloadStartAndEnd(QStringLiteral("qortimer.exe")); }, First::Unload,
         true},
        {"unloadAndStart", [](Form& f) { f.unloadAndStart(QStringLiteral("qortimer.exe")); }, First::Unload, false},
    };
    for (const Case& c : cases) {
        for (const bool fails : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fails ? ", failed start" : ""));
            TestProgram t(QStringLiteral("quorvel.exe"), QStringLiteral("quorvel"));
            if (fails) t.launcher->missing << QStringLiteral("qortimer");
            // Sample stays loaded so that unloading Leaver alone does not end the program.
            t->form<Sample>();  // a second window: an unload alone does not end the program
            auto& w = t->form<Leaver>();
            bool returned = false;
            t->dispatch([&] {
                c.leave(w);
                returned = true;
            });
            EXPECT_EQ(t.launcher->names(), fails ? QStringList{} : QStringList{"qortimer"});
            if (c.first == First::Unload) {
                // 0 shows the unload ran before the start was recorded.
                EXPECT_EQ(w.unloadedAfter, 0);
            } else {
                // 1 shows the unload came after the one start; -1 shows a failed start stopped
                // everything before any unload.
                EXPECT_EQ(w.unloadedAfter, fails ? -1 : 1) << "a failed start unloads nothing";
            }
            if (fails) {
                ASSERT_EQ(t.dialogs->boxes.size(), 1);
                EXPECT_EQ(t.dialogs->boxes[0].text, QStringLiteral("Laufzeitfehler '53':\n\nDatei nicht gefunden"));
            } else {
                EXPECT_TRUE(t.dialogs->boxes.isEmpty());
            }
            // The handler returns only when the way out does not end the program and the start did
            // not fail.
            EXPECT_EQ(returned, !c.ends && !fails);
            EXPECT_EQ(t->ended(), c.ends || fails);
            EXPECT_FALSE(t->isLoaded<Leaver>());
            EXPECT_EQ(t->isLoaded<Sample>(), !c.ends && !fails);
        }
    }
}

// startAndUnload passes the asked style on to the launcher and starts in the program folder.
TEST(Form, StartAndUnloadKeepsTheAskedWindowStyle) {
    TestProgram t;
    t->form<Sample>();
    auto& w = t->form<Leaver>();
    t->dispatch([&] { w.startAndUnload(QStringLiteral("qorquicks.exe"), WindowStyle::Minimized); });
    ASSERT_EQ(t.launcher->starts.size(), 1);
    EXPECT_EQ(t.launcher->starts[0].style, WindowStyle::Minimized);
    EXPECT_EQ(t.launcher->starts[0].workingDirectory, t.folder());
}

// unloadedAfter of 1 shows the page was opened before the unload began; the program then ends
// without returning to the handler.
TEST(Form, OpenPageAndEndOpensThePageThenUnloadsAndEnds) {
    TestProgram t;
    t->form<Sample>();
    auto& w = t->form<Leaver>();
    bool returned = false;
    t->dispatch([&] {
        w.openPageAndEnd(QStringLiteral("https://quorvel.invalid/"));
        returned = true;
    });
    EXPECT_EQ(t.launcher->urls, QStringList{"https://quorvel.invalid/"});
    EXPECT_EQ(w.unloadedAfter, 1);
    EXPECT_FALSE(returned);
    EXPECT_TRUE(t->ended());
    EXPECT_TRUE(t.dialogs->boxes.isEmpty());
}

// fire reports whether a tick ran: a disabled timer and an interval of 0 both refuse, so only the
// first fire counts and ticks ends at 1.
TEST(Form, TimersTickByHandOnlyWhileEnabled) {
    TestProgram t;
    auto& f = t->form<Sample>();
    EXPECT_TRUE(f.Tick->fire());
    f.Tick->setEnabled(false);
    EXPECT_FALSE(f.Tick->fire());
    f.Tick->setEnabled(true);
    f.Tick->setInterval(0);
    EXPECT_FALSE(f.Tick->fire());
    EXPECT_EQ(f.ticks, 1);
}

// Controls are listed in the order they were added, timer included; array members carry an index
// of 0 or more and print as name(index).
TEST(Form, ControlCollectionKeepsDesignOrderAndArrayIndexes) {
    TestProgram t;
    auto& f = t->form<Sample>();
    QStringList names;
    for (const auto& c : f.controls()) names << (c.index >= 0 ? QStringLiteral("%1(%2)").arg(c.name).arg(c.index) : c.name);
    EXPECT_EQ(names, (QStringList{"Go", "Check1", "Option1(0)", "Option1(1)", "Tick"}));
    EXPECT_TRUE(f.isControlArray("Option1"));
    EXPECT_FALSE(f.isControlArray("Check1"));
    EXPECT_EQ(f.Go->geometry(), QRect(0, 0, 80, 20));
}

// One second before midnight plus 1.5 seconds lands half a second into the next day.
TEST(Clock, FakeSleepAdvances) {
    FakeClock c(QDateTime(QDate(2026, 1, 1), QTime(23, 59, 59)));
    c.sleep(1500);
    EXPECT_EQ(c.now(), QDateTime(QDate(2026, 1, 2), QTime(0, 0, 0, 500)));
}

// Every character here has a single-byte code page 1252 form, so sizes match; the euro sign is
// 0x80 and a character with no such form becomes "?".
TEST(TextFile, Cp1252RoundTrip) {
    const QString text = QStringLiteral("Größe € „Zitat“ – ok");
    const QByteArray bytes = toCp1252(text);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes[text.indexOf(u'€')]), 0x80);
    EXPECT_EQ(fromCp1252(bytes), text);
    EXPECT_EQ(toCp1252(QStringLiteral("漢")), QByteArray("?"));
}

// Each case paints its caption at height 90. More than one band means the caption wrapped, and ink
// must stay clear of the first and last column.
TEST(Looks, ButtonCheckBoxAndOptionCaptionsWrapOntoAsManyLinesAsTheyNeed) {
    const QString longCaption = QStringLiteral("Beliebige Datei oder Programm starten");
    const struct {
        Kind kind;
        QString caption;
        int width;
        bool wraps;
    } cases[] = {
        {Kind::Xp, QStringLiteral("Beenden"), 160, false},
        {Kind::Xp, longCaption, 400, false},
        {Kind::Xp, longCaption, 120, true},
        {Kind::Xp, QStringLiteral("Minimieren auf Taskleiste"), 110, true},
        {Kind::Push, QStringLiteral("Countdown abbrechen"), 80, true},
        {Kind::Push, QStringLiteral("Countdown abbrechen"), 200, false},
        {Kind::Check, QStringLiteral("Dauherhaft Transparent"), 90, true},
        {Kind::Option, QStringLiteral("bei jedem Windows-Start automatisch ausführen"), 150, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption.toStdString() + " in " + std::to_string(c.width));
        const Ink ink = inkOf(c.caption, c.width, 90, true, c.kind);
        if (c.wraps) EXPECT_GT(ink.bands, 1);
        else EXPECT_EQ(ink.bands, 1);
        EXPECT_GT(ink.left, 0) << "no line runs into the frame";
        EXPECT_LT(ink.right, c.width - 1);
    }
}

// The caption takes kActiveText while enabled and kDisabledText while disabled, never both.
TEST(Looks, CaptionTakesTheColourOfTheButtonState) {
    const Ink enabled = inkOf(QStringLiteral("Markierten Task starten"), 100, 60, true);
    EXPECT_TRUE(enabled.activeColour);
    EXPECT_FALSE(enabled.disabledColour);
    const Ink disabled = inkOf(QStringLiteral("Markierten Task starten"), 100, 60, false);
    EXPECT_TRUE(disabled.disabledColour);
    EXPECT_FALSE(disabled.activeColour);
}

// setTextColor changes the active text colour only; the disabled roles keep a colour of their own.
TEST(Looks, DisabledButtonsLookDisabledWhateverTheirTextColour) {
    for (Kind kind : {Kind::Xp, Kind::Push, Kind::Check}) {
        auto b = button(kind);
        setTextColor(b.get(), kActiveText);
        b->setEnabled(false);
        EXPECT_NE(b->palette().color(QPalette::Disabled, QPalette::ButtonText), kActiveText);
        EXPECT_NE(b->palette().color(QPalette::Disabled, QPalette::WindowText), kActiveText);
        EXPECT_EQ(b->palette().color(QPalette::Active, QPalette::ButtonText), kActiveText);
    }
}

namespace {
// A 150x100-pixel window whose frame has a bold font and dark red caption text, holding a label
// and six top-level menus.
class Framed : public Form {
public:
    explicit Framed(Program& p) : Form(p, QStringLiteral("Framed")) {
        setClientSizeTwips(2250, 1500);
        Frame1 = add<QGroupBox>(QStringLiteral("Frame1"), nullptr, 0, 0, 2250, 1500);
        setFontHint(Frame1, QStringLiteral("MS Sans Serif"), 9.75, true);
        setTextColor(Frame1, QColor(128, 0, 0));
        Label1 = add<Label>(QStringLiteral("Label1"), Frame1, 120, 360, 1800, 255);
        for (const char* name : {"Datei", "Bearbeiten", "Ansicht", "Extras", "Fenster", "Hilfe"})
            addMenu(nullptr, QString::fromLatin1(name), QString::fromLatin1(name));
    }
    QGroupBox* Frame1;
    Label* Label1;
};
}  // namespace

TEST(Looks, ControlsInAFrameKeepTheWindowsFontAndColourNotTheFramesCaption) {
    TestProgram t;
    Framed w(*t);
    // The frame's font hint and colour must not spread to the label, which keeps the window's
    // 8-point regular font and its own text colour.
    EXPECT_EQ(QFontInfo(w.Label1->font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_FALSE(w.Label1->font().bold());
    EXPECT_DOUBLE_EQ(w.Label1->font().pointSizeF(), 8.0);
    EXPECT_TRUE(w.Frame1->font().bold());
    EXPECT_NE(w.Label1->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_TRUE(w.Label1->wordWrap()) << "labels wrap as the classic label does";
}

// Six menus do not fit one row at 150 pixels, so the window needs several menu bars. Each action
// has to fit inside its bar, and QMenuBar's extension button for overflowing actions must stay
// hidden.
TEST(Looks, MenuBarWrapsOntoFurtherRowsInsteadOfHidingMenus) {
    TestProgram t;
    Framed w(*t);  // 150 pixels wide: six menus take more than one row
    w.QWidget::show();
    QCoreApplication::processEvents();
    ASSERT_GT(w.menuRows().size(), 1);
    int menus = 0;
    for (QMenuBar* bar : w.menuRows()) {
        for (QAction* a : bar->actions()) {
            ++menus;
            EXPECT_TRUE(bar->rect().contains(bar->actionGeometry(a))) << a->text().toStdString();
        }
        const auto* more = bar->findChild<QWidget*>(QStringLiteral("qt_menubar_ext_button"));
        EXPECT_FALSE(more && more->isVisible());
    }
    EXPECT_EQ(menus, 6);
    const QMenuBar* last = w.menuRows().last();
    // The client area starts right below the last menu row, and the window grows by the menu rows
    // above the 100-pixel client height.
    EXPECT_EQ(w.client()->y(), last->y() + last->height());
    EXPECT_EQ(w.height(), 100 + w.client()->y());
    w.hide();
}

// Qt's own dialog texts come out in German under the C locale; mnemonic ampersands are removed
// before comparing.
TEST(Looks, QtsOwnDialogsSpeakGermanWhateverTheLocale) {
    TestProgram t;  // the tests run in the C locale
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::No);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text().remove(u'&'), QStringLiteral("Ja"));
    EXPECT_EQ(box.button(QDialogButtonBox::No)->text().remove(u'&'), QStringLiteral("Nein"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Suchen in:"));
}
