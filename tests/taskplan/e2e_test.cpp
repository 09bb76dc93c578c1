#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "e2e.h"
#include "scheduler_systemd.h"

using namespace tiko;
using namespace tiko::test;

namespace {

// The real qorplan on a private X server, with its own home and unit folder
// and a recording systemctl in place of the real one.
struct RealPlanner {
    Xvfb x;
    ProgramFolder folder;
    QTemporaryDir home;
    QProcess proc;

    QString unitFolder() const { return home.filePath(QStringLiteral("config/systemd/user")); }
    QString log() const { return home.filePath(QStringLiteral("systemctl.log")); }
    QStringList calls() const {
        QFile f(log());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // exitCode and err: what every systemctl call answers.
    bool start(int exitCode, const QString& err) {
        if (!x.ok() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) return false;
        if (!folder.copyProgram(QStringLiteral("qorplan"))) return false;
        const QString bin = home.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        QFile stub(bin + QStringLiteral("/systemctl"));
        stub.open(QIODevice::WriteOnly);
        stub.write(QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1'\n"
                                  "case \"$*\" in *--property=Version*) echo Version=252;; esac\n"
                                  "[ -n '%2' ] && echo '%2' >&2\nexit %3\n")
                       .arg(log(), err)
                       .arg(exitCode)
                       .toUtf8());
        stub.close();
        stub.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("PATH"), bin + u':' + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("USERNAME"), QStringLiteral("tester"));
        proc.setProcessEnvironment(env);
        proc.start(folder.file(QStringLiteral("qorplan")), {});
        return proc.waitForStarted(5000);
    }
    void click(const QString& win, int xTwips, int yTwips, int menuBar = 25) {
        x.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), win, QString::number(xTwips / 15),
                   QString::number(yTwips / 15 + menuBar), QStringLiteral("click"), QStringLiteral("1")});
    }
    ~RealPlanner() {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(3000);
        }
    }
};

TEST(RealPlanner, ListsRunsTheTaskOfTheUnitFolderThroughSystemctl) {
    RealPlanner p;
    TaskData d;
    d.name = QStringLiteral("Abend aus");
    d.program = QStringLiteral("/bin/true");
    d.flags = 0x2001;
    QDir().mkpath(p.unitFolder());
    const QString base = unitname::forTask(d.name);
    QFile f(p.unitFolder() + u'/' + base + QStringLiteral(".service"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(SystemdTaskScheduler::serviceUnitText(d).toUtf8());
    f.close();
    if (!p.start(0, QString())) GTEST_SKIP() << "no X server or xdotool";

    const QString win = p.x.findWindow(QStringLiteral("Taskplaner Quorvel"), 15000);
    ASSERT_FALSE(win.isEmpty());
    EXPECT_TRUE(p.calls().contains(QStringLiteral("--user --no-pager show --property=Version")))
        << p.calls().join(u'\n').toStdString();

    // Into the list, then the first entry by keyboard; then "start".
    p.click(win, 6120 + 2400, 1440 + 1560);
    p.x.xdotool({QStringLiteral("key"), QStringLiteral("Home")});
    const QString started = QStringLiteral("--user --no-pager start --no-block ") + base + QStringLiteral(".service");
    ASSERT_TRUE(waitFor(
        [&] {
            for (const QString& c : p.calls())
                if (c.contains(QStringLiteral("show --timestamp=unix")) && c.endsWith(base + ".service")) return true;
            return false;
        },
        10000))
        << "the details ask systemd: " << p.calls().join(u'\n').toStdString();
    p.click(win, 11400 + 1147, 2160 + 307);
    EXPECT_TRUE(waitFor([&] { return p.calls().contains(started); }, 10000)) << p.calls().join(u'\n').toStdString();
    EXPECT_EQ(p.proc.state(), QProcess::Running);
}

TEST(RealPlanner, UnreachableUserManagerEndsWithAnErrorBox) {
    RealPlanner p;
    if (!p.start(1, QStringLiteral("Failed to connect to bus: No medium found"))) GTEST_SKIP() << "no X server";
    const QString box = p.x.findWindow(QStringLiteral("^qorplan$"), 15000);
    ASSERT_FALSE(box.isEmpty()) << "the error box carries the program's title";
    EXPECT_TRUE(p.x.findWindow(QStringLiteral("Taskplaner Quorvel"), 500).isEmpty());
    p.x.xdotool({QStringLiteral("windowfocus"), box});
    p.x.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(p.proc.waitForFinished(10000));
    EXPECT_NE(p.proc.exitCode(), 0);
}

}  // namespace
