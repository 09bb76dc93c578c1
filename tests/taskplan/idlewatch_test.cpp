#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "e2e.h"
#include "idlewatch.h"
#include "scheduler_systemd.h"

using namespace tiko;

namespace {

TEST(IdleWatch, FiresOncePerIdlePeriodAfterTenMinutes) {
    const QDateTime t0(QDate(2026, 12, 13), QTime(20, 0));
    const IdleState idle{true, true, t0};
    IdleWatch w;
    EXPECT_FALSE(w.due(idle, t0.addSecs(9 * 60 + 59)));
    EXPECT_TRUE(w.due(idle, t0.addSecs(10 * 60)));
    EXPECT_FALSE(w.due(idle, t0.addSecs(30 * 60))) << "the same idle period runs the tasks once";
    EXPECT_FALSE(w.due({true, false, {}}, t0.addSecs(31 * 60)));
    const IdleState again{true, true, t0.addSecs(40 * 60)};
    EXPECT_FALSE(w.due(again, t0.addSecs(45 * 60)));
    EXPECT_TRUE(w.due(again, t0.addSecs(50 * 60)));
    EXPECT_FALSE(IdleWatch().due({false, true, t0}, t0.addSecs(3600))) << "no answer from logind, no run";
    EXPECT_FALSE(IdleWatch().due({true, true, {}}, t0.addSecs(3600)));
}

TEST(IdleWatch, FindsTheEnabledIdleTasksOnly) {
    QTemporaryDir dir;
    auto write = [&](const QString& name, const TaskData& d) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(SystemdTaskScheduler::serviceUnitText(d).toUtf8());
    };
    TaskData idle;
    idle.name = QStringLiteral("Pause");
    idle.program = QStringLiteral("/bin/true");
    TaskTrigger t;
    t.type = TriggerIdle;
    idle.triggers = {t};
    write(QStringLiteral("qorplan-Pause.service"), idle);
    TaskData off = idle;
    off.name = QStringLiteral("Aus");
    off.flags = taskflag::Disabled;
    write(QStringLiteral("qorplan-Aus.service"), off);
    TaskData daily = idle;
    daily.name = QStringLiteral("Abend");
    daily.triggers[0].type = TriggerDaily;
    write(QStringLiteral("qorplan-Abend.service"), daily);
    write(QStringLiteral("anderes.service"), idle);
    QFile junk(dir.filePath(QStringLiteral("qorplan-kaputt.service")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("\xff\xfe[X-Qorplan\nName");
    junk.close();
    EXPECT_EQ(idleTaskUnits(dir.path()), QStringList{QStringLiteral("qorplan-Pause.service")});
    EXPECT_TRUE(idleTaskUnits(dir.filePath(QStringLiteral("fehlt"))).isEmpty());
}

TEST(IdleWatch, ReadsTheIdleHintFromLogind) {
    // A private bus: without logind there is no answer, with the mock there is.
    tiko::test::MockBus bus(false);
    if (!bus.ok()) GTEST_SKIP() << "no dbus-daemon";
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().toUtf8());
    EXPECT_FALSE(readLogindIdle().known);
    ASSERT_TRUE(bus.startTemplate(QStringLiteral("logind"),
                                  {QStringLiteral("-p"),
                                   QStringLiteral("{\"IdleHint\": true, \"IdleSinceHint\": 1765650000000000}")}));
    const IdleState s = readLogindIdle();
    EXPECT_TRUE(s.known);
    EXPECT_TRUE(s.idle);
    EXPECT_EQ(s.since, QDateTime::fromSecsSinceEpoch(1765650000));
}

}  // namespace
