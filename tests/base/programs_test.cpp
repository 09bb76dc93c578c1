#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include "base/actiontable.h"
#include "actions/actionrun.h"
#include "base/programs.h"
#include "countdown/adjustable/builds.h"
#include "countdown/cpuload/ruvola.h"
#include "countdown/ontop/builds.h"
#include "e2e.h"

using namespace tiko;

namespace {

QSet<QString> tableStems() {
    QSet<QString> stems;
    for (const SuiteProgramRow& row : suitePrograms()) stems << programStem(row.program);
    return stems;
}

}  // namespace

TEST(SuitePrograms, EveryRowIsBuiltIntoTheProgramFolder) {
    QSet<QString> files;
    for (const SuiteProgramRow& row : suitePrograms()) {
        const QString file = QString::fromUtf8(row.file);
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(file.endsWith(QLatin1String(".exe")));
        EXPECT_FALSE(files.contains(file)) << "twice in the table";
        files << file;
        const QFileInfo built(test::binDir() + u'/' + programStem(row.program));
        EXPECT_TRUE(built.isFile() && built.isExecutable()) << "not built: " << built.filePath().toStdString();
    }
}

// A build row whose action program the table does not know starts a program
// no window names; the comparison is exact, as the launcher finds the file.
TEST(SuitePrograms, EveryActionProgramOfTheBuildTablesIsARow) {
    const QSet<QString> stems = tableStems();
    struct Family {
        const char* name;
        QStringList actions;
    };
    std::vector<Family> families(4);
    families[0].name = "adjustable countdowns";
    for (const adjustable::Build& b : adjustable::builds()) families[0].actions << b.action;
    families[1].name = "always-on-top countdowns";
    for (const ontop::Build& b : ontop::builds()) families[1].actions << b.action;
    families[2].name = "processor-load programs";
    for (const cpuload::Build& b : cpuload::builds()) families[2].actions << b.action;
    families[3].name = "logind action programs";
    for (const actions::PowerBuild& b : actions::powerBuilds()) families[3].actions << b.program;
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        EXPECT_FALSE(f.actions.isEmpty()) << "the build table was not read";
        for (const QString& action : f.actions)
            EXPECT_TRUE(stems.contains(withoutExe(action))) << action.toStdString();
    }
}

// The planner lists the timer's actions under its own item texts; each brings
// up the notice exactly where the timer's does.
TEST(SuitePrograms, PlannerAndTimerBringUpTheNoticeForTheSameActions) {
    const auto& timer = timerActionTable();
    const auto& planner = plannerActionTable();
    ASSERT_EQ(planner.size(), timer.size() + 1);
    EXPECT_FALSE(plannerActionNeedsNotice(planner[0].item));  // "Einschalten"
    int notices = 0;
    for (int i = 0; i < timer.size(); ++i) {
        SCOPED_TRACE(planner[i + 1].item.toStdString());
        const bool notice = timerActionNeedsNotice(timer[i].item);
        EXPECT_EQ(plannerActionNeedsNotice(planner[i + 1].item), notice);
        notices += notice;
        // The timer's text with its blank is no planner item.
        EXPECT_FALSE(plannerActionNeedsNotice(timer[i].item));
    }
    EXPECT_EQ(notices, 18);
}
