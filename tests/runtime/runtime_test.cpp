#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "form.h"
#include "testprogram.h"
#include "textfile.h"

using namespace tiko;
using tiko::test::TestProgram;

namespace {

class Sample : public Form {
public:
    explicit Sample(Program& p) : Form(p, QStringLiteral("Sample")) {
        setClientSizeTwips(3000, 1500);
        Go = add<QPushButton>(QStringLiteral("Go"), nullptr, 0, 0, 1200, 300);
        Check1 = add<QCheckBox>(QStringLiteral("Check1"), nullptr, 0, 400, 1200, 300);
        for (int i = 0; i < 2; ++i)
            Option1[i] = add<QRadioButton>(QStringLiteral("Option1"), nullptr, 0, 800 + 300 * i, 1200, 300, i);
        Tick = addTimer(QStringLiteral("Tick"), 1000, true, [this] { ++ticks; });
        onClick(Go, [this] { Go_Click(); });
    }
    void Go_Click() {
        steps << "before";
        program().start(target);
        steps << "after";
        if (endAfter) program().end();
        steps << "not after end";
    }
    void Form_Load() override { ++loads; }
    void Form_QueryUnload(bool& cancel, UnloadMode) override { cancel = refuseUnload; }

    QPushButton* Go;
    QCheckBox* Check1;
    QRadioButton* Option1[2];
    Timer* Tick;
    QString target = QStringLiteral("qortimer.exe");
    bool endAfter = false;
    bool refuseUnload = false;
    int loads = 0;
    int ticks = 0;
    QStringList steps;
};

}  // namespace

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

TEST(Program, StartRecordsAndDoesNotWait) {
    TestProgram t;
    auto& f = t->form<Sample>();
    f.Go->click();
    EXPECT_EQ(t.launcher->names(), QStringList{"qortimer"});
    EXPECT_EQ(t.launcher->starts.first().arguments, QStringList{});
    EXPECT_EQ(f.steps, (QStringList{"before", "after", "not after end"}));
    EXPECT_FALSE(t->ended());
}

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

TEST(Program, RealLauncherFailsForMissingAndNonExecutableFiles) {
    TestProgram t;
    t->services().set<Launcher>(std::make_shared<ProcessLauncher>());
    QFile plain(t.folder() + "/notexec");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("#!/bin/sh\n");
    plain.close();
    for (const char* name : {"missing.exe", "notexec.exe"}) {
        bool raised = false;
        try {
            t->start(QString::fromLatin1(name));
        } catch (const RuntimeError& e) {
            raised = e.number == 53;
        }
        EXPECT_TRUE(raised) << name;
    }
}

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

TEST(Clock, FakeSleepAdvances) {
    FakeClock c(QDateTime(QDate(2026, 1, 1), QTime(23, 59, 59)));
    c.sleep(1500);
    EXPECT_EQ(c.now(), QDateTime(QDate(2026, 1, 2), QTime(0, 0, 0, 500)));
}

TEST(TextFile, Cp1252RoundTrip) {
    const QString text = QStringLiteral("Größe € „Zitat“ – ok");
    const QByteArray bytes = toCp1252(text);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes[text.indexOf(u'€')]), 0x80);
    EXPECT_EQ(fromCp1252(bytes), text);
    EXPECT_EQ(toCp1252(QStringLiteral("漢")), QByteArray("?"));
}
