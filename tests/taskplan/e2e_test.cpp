/*
 * Starts the real qorplan against a private X server, a private home and a recording systemctl
 * script, then drives its window with xdotool and checks what the script logged. RealPlanner
 * bundles these. Its start copies the program and writes the script. The script appends each
 * argument line to a log, answers a Version query, optionally prints an error, and exits with the
 * given code; start puts its folder first on PATH. Each test writes its unit files, skips without
 * X or xdotool, starts the program, waits for its window, clicks, and waits for the expected
 * systemctl line.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <memory>
#include <sys/stat.h>

#include "e2e.h"
#include "scheduler_systemd.h"

using namespace tiko;
using namespace tiko::test;

namespace {

// The real qorplan on a private X server, with its own home and unit folder
// and a recording systemctl in place of the real one.
struct RealPlanner {
    static constexpr int kMenuBar = 25;  // the main window's menu bar, in pixels

    Xvfb x;
    ProgramFolder folder;
    PrivateHome home;
    std::unique_ptr<ProgramRun> run;

    // Tests write unit files here before start, so the program finds them when it launches.
    QString unitFolder() const { return home.configHome() + QStringLiteral("/systemd/user"); }
    QString log() const { return home.file(QStringLiteral("systemctl.log")); }
    // Re-reads the whole log on each call, so waitFor loops see lines appended meanwhile.
    QStringList calls() const { return QString::fromUtf8(readFile(log())).split(u'\n', Qt::SkipEmptyParts); }

    bool usable() const { return x.ok() && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(); }
    // A null run means start returned before making the ProgramRun, which happens only when the
    // copy failed.
    QString error() const { return run ? run->error() : QStringLiteral("qorplan could not be copied"); }

    // exitCode and err: what every systemctl call answers.
    bool start(int exitCode, const QString& err) {
        if (!folder.copyProgram(QStringLiteral("qorplan"))) return false;
        const QString bin = home.file(QStringLiteral("bin"));
        // %1 is the log, %2 the error text and %3 the exit code; with an empty err the test fails
        // and nothing goes to stderr.
        writeScript(bin + QStringLiteral("/systemctl"),
                    QStringLiteral("echo \"$*\" >> '%1'\n"
                                   "case \"$*\" in *--property=Version*) echo Version=252;; esac\n"
                                   "[ -n '%2' ] && echo '%2' >&2\nexit %3\n")
                        .arg(log(), err)
                        .arg(exitCode));

        QProcessEnvironment env = home.environment();
        x.apply(env);
        // Prepending the script's folder makes a PATH lookup of systemctl find the script first.
        env.insert(QStringLiteral("PATH"), bin + u':' + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("USERNAME"), QStringLiteral("tester"));
        run = std::make_unique<ProgramRun>(env);
        return run->start(folder.file(QStringLiteral("qorplan")));
    }
};

TEST(RealPlanner, ListsRunsTheTaskOfTheUnitFolderThroughSystemctl) {
    RealPlanner p;
    TaskData d;
    d.name = QStringLiteral("Abend aus");
    d.program = QStringLiteral("/bin/true");
    d.flags = 0x2001;
    // Deriving the unit name through unitname::forTask lets the expected start line below be built
    // from the same base.
    const QString base = unitname::forTask(d.name);
    ASSERT_TRUE(writeFile(p.unitFolder() + u'/' + base + QStringLiteral(".service"),
                          SystemdTaskScheduler::serviceUnitText(d).toUtf8()));
    // The skip comes after the write, so a failing write still fails the test.
    if (!p.usable()) GTEST_SKIP() << "no X server or xdotool";
    ASSERT_TRUE(p.start(0, QString())) << p.error().toStdString();

    const QString win = p.x.findWindow(QStringLiteral("Taskplaner Quorvel"), 15000);
    ASSERT_FALSE(win.isEmpty());
    // The program asks systemd's version at startup; the script answers it with a Version line.
    EXPECT_TRUE(p.calls().contains(QStringLiteral("--user --no-pager show --property=Version")))
        << p.calls().join(u'\n').toStdString();

    // Into the list, then the first entry by keyboard; then "start".
    p.x.clickTwips(win, RealPlanner::kMenuBar, {6120 + 2400, 1440 + 1560});
    p.x.xdotool({QStringLiteral("key"), QStringLiteral("Home")});
    const QString started = QStringLiteral("--user --no-pager start --no-block ") + base + QStringLiteral(".service");
    // Waiting for the details query proves an entry is selected before the start button is
    // clicked.
    ASSERT_TRUE(waitFor(
        [&] {
            for (const QString& c : p.calls())
                if (c.contains(QStringLiteral("show --timestamp=unix")) && c.endsWith(base + ".service")) return true;
            return false;
        },
        10000))
        << "the details ask systemd: " << p.calls().join(u'\n').toStdString();
    p.x.clickTwips(win, RealPlanner::kMenuBar, {11400 + 1147, 2160 + 307});
    EXPECT_TRUE(waitFor([&] { return p.calls().contains(started); }, 10000)) << p.calls().join(u'\n').toStdString();
    // Still Running shows the program survived the start.
    EXPECT_EQ(p.run->process().state(), QProcess::Running);
}

// A listed timer whose service is a pipe, which nothing ever writes into:
// clicking it shows its details, and the window goes on answering.
TEST(RealPlanner, APipeAsTheServiceOfAListedTimerLeavesTheWindowResponsive) {
    RealPlanner p;
    ASSERT_TRUE(writeFile(p.unitFolder() + QStringLiteral("/abend.timer"),
                          "[Timer]\nOnCalendar=daily\nUnit=rohr.service\n"));
    // A FIFO named like a service unit: opening it for reading blocks, since no writer ever opens
    // it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(p.unitFolder() + QStringLiteral("/rohr.service")).constData(), 0600), 0);
    if (!p.usable()) GTEST_SKIP() << "no X server or xdotool";
    ASSERT_TRUE(p.start(0, QString())) << p.error().toStdString();
    const QString win = p.x.findWindow(QStringLiteral("Taskplaner Quorvel"), 15000);
    ASSERT_FALSE(win.isEmpty());

    p.x.clickTwips(win, RealPlanner::kMenuBar, {6120 + 2400, 1440 + 1560});
    p.x.xdotool({QStringLiteral("key"), QStringLiteral("Home")});
    ASSERT_TRUE(waitFor(
        [&] {
            for (const QString& c : p.calls())
                if (c.contains(QStringLiteral("show --timestamp=unix")) && c.endsWith(QStringLiteral("abend.timer")))
                    return true;
            return false;
        },
        10000))
        << "the details ask systemd: " << p.calls().join(u'\n').toStdString();
    // "Markierten Task starten" still answers.
    p.x.clickTwips(win, RealPlanner::kMenuBar, {11400 + 1147, 2160 + 307});
    // The start names the timer's Unit= target, rohr.service, not the timer file itself.
    EXPECT_TRUE(waitFor([&] { return p.calls().contains(QStringLiteral("--user --no-pager start --no-block rohr.service")); },
                        10000))
        << p.calls().join(u'\n').toStdString();
    EXPECT_EQ(p.run->process().state(), QProcess::Running);
}

TEST(RealPlanner, UnreachableUserManagerEndsWithAnErrorBox) {
    RealPlanner p;
    if (!p.usable()) GTEST_SKIP() << "no X server or xdotool";
    // Every systemctl call now exits 1 with a bus error, so the version query at startup fails.
    ASSERT_TRUE(p.start(1, QStringLiteral("Failed to connect to bus: No medium found"))) << p.error().toStdString();
    // The anchored pattern matches only a window titled exactly qorplan, not the main window.
    const QString box = p.x.findWindow(QStringLiteral("^qorplan$"), 15000);
    ASSERT_FALSE(box.isEmpty()) << "the error box carries the program's title";
    // A short half-second look confirms the main window never appeared.
    EXPECT_TRUE(p.x.findWindow(QStringLiteral("Taskplaner Quorvel"), 500).isEmpty());
    p.x.pressKey(box, QStringLiteral("Return"));
    // Confirming the box must end the process, with a nonzero exit code, within ten seconds.
    const Outcome end = p.run->wait(10000);
    ASSERT_TRUE(end.finished);
    EXPECT_NE(end.exitCode, 0);
}

}  // namespace
