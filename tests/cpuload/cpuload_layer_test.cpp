/*
 * Checks the layer that turns the processor lines of a proc stat file and the package ids of a
 * sysfs tree into one load percentage per processor package. Fixture trees under the test data
 * folder never change, so they give the load since boot. The Tree helper rewrites its stat file
 * between calls to packageLoads, so each result covers only the ticks since the previous read, and
 * the constructor's read counts as the first. parseStat is tested on its own for the lines it
 * refuses and for how it sums busy and total ticks.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "cpuload.h"

using namespace tiko;

namespace {

QString fixture(const QString& name) { return QStringLiteral(TIKO_TEST_DATA "/") + name; }

// Each fixture folder holds a proc and a sys subtree, which are passed as the two roots the layer
// reads in place of the real ones.
ProcStatCpuLoad fromFixture(const QString& name) {
    return ProcStatCpuLoad(fixture(name) + QStringLiteral("/proc"), fixture(name) + QStringLiteral("/sys"));
}

// A writable proc/sys tree for samples taken one after the other.
struct Tree {
    QTemporaryDir dir;
    QString proc() const { return dir.filePath(QStringLiteral("proc")); }
    QString sys() const { return dir.filePath(QStringLiteral("sys")); }
    // Only proc is created here. The sys tree appears once package writes a topology file, so a
    // Tree without package calls has none.
    Tree() { QDir(dir.path()).mkpath(QStringLiteral("proc")); }
    void stat(const QByteArray& text) const {
        QFile f(proc() + QStringLiteral("/stat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    void package(int cpu, const QByteArray& id) const {
        const QString folder = sys() + QStringLiteral("/devices/system/cpu/cpu%1/topology").arg(cpu);
        QDir().mkpath(folder);
        QFile f(folder + QStringLiteral("/physical_package_id"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(id);
    }
};

}  // namespace

TEST(ProcStatCpuLoad, OnePackageAveragesItsProcessors) {
    auto layer = fromFixture(QStringLiteral("one"));
    // The fixture does not change between samples: the load since boot.
    EXPECT_EQ(layer.packageLoads(), QList<int>{50});
}

TEST(ProcStatCpuLoad, TwoPackagesGiveOneLoadEach) {
    auto layer = fromFixture(QStringLiteral("two"));
    EXPECT_EQ(layer.packageLoads(), (QList<int>{30, 75}));
}

TEST(ProcStatCpuLoad, MalformedFileCannotBeRead) {
    auto layer = fromFixture(QStringLiteral("malformed"));
    EXPECT_EQ(layer.packageLoads(), std::nullopt);
}

TEST(ProcStatCpuLoad, MissingStatCannotBeRead) {
    ProcStatCpuLoad layer(fixture(QStringLiteral("nowhere/proc")), fixture(QStringLiteral("nowhere/sys")));
    EXPECT_EQ(layer.packageLoads(), std::nullopt);
}

TEST(ProcStatCpuLoad, ParseRefusesBrokenProcessorLines) {
    struct Case {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"empty file", ""},
        {"only the sum line", "cpu  1 2 3 4 5 6 7 8\nintr 1\n"},
        {"too few counters", "cpu0 1 2 3\n"},
        {"letters in a counter", "cpu0 1 2 3 x 5\n"},
        {"negative counter", "cpu0 1 2 3 -4 5\n"},
        {"same processor twice", "cpu0 1 2 3 4\ncpu0 1 2 3 4\n"},
        {"processor without number", "cpux 1 2 3 4\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProcStatCpuLoad::parseStat(c.text), std::nullopt) << c.what;
}

TEST(ProcStatCpuLoad, ParseCountsGuestTimeOnce) {
    // user 60 includes guest 40; iowait is idle time; steal is busy.
    const auto cpus = ProcStatCpuLoad::parseStat("cpu0 60 0 10 20 10 0 0 5 40 0\r\n");
    ASSERT_TRUE(cpus.has_value());
    EXPECT_EQ(cpus->value(0).busy, 75u);
    EXPECT_EQ(cpus->value(0).total, 105u);
}

TEST(ProcStatCpuLoad, ParseAcceptsOldKernelsWithFourCounters) {
    // The sum line without a number is not a processor, so only cpu0 and cpu1 count; each has 1
    // busy and 1 idle tick, a total of 2.
    const auto cpus = ProcStatCpuLoad::parseStat("cpu 2 0 0 2\ncpu0 1 0 0 1\ncpu1 1 0 0 1\n");
    ASSERT_TRUE(cpus.has_value());
    EXPECT_EQ(cpus->size(), 2);
    EXPECT_EQ(cpus->value(1).total, 2u);
}

TEST(ProcStatCpuLoad, EachSampleCoversTheTimeSinceThePreviousOne) {
    Tree t;
    t.stat("cpu0 1000 0 0 9000 0 0 0 0 0 0\n");  // 10 % since boot
    t.package(0, "0\n");
    // The constructor already samples: had it not, this read would give 1090 of 10100 ticks since
    // boot rather than 90 of 100.
    ProcStatCpuLoad layer(t.proc(), t.sys());
    t.stat("cpu0 1090 0 0 9010 0 0 0 0 0 0\n");  // 90 of the last 100 ticks busy
    EXPECT_EQ(layer.packageLoads(), QList<int>{90});
    t.stat("cpu0 1095 0 0 9105 0 0 0 0 0 0\n");  // 5 of the next 100
    EXPECT_EQ(layer.packageLoads(), QList<int>{5});
}

TEST(ProcStatCpuLoad, CountersThatWentBackCountFromBoot) {
    Tree t;
    t.stat("cpu0 5000 0 0 5000 0 0 0 0 0 0\n");
    ProcStatCpuLoad layer(t.proc(), t.sys());
    // Both counters fell below the first sample, so the ticks count from zero: 30 busy of 100.
    t.stat("cpu0 30 0 0 70 0 0 0 0 0 0\n");
    EXPECT_EQ(layer.packageLoads(), QList<int>{30});
}

TEST(ProcStatCpuLoad, MissingTopologyMeansOnePackage) {
    Tree t;  // no sys tree at all
    t.stat("cpu0 10 0 0 90 0 0 0 0 0 0\ncpu1 30 0 0 70 0 0 0 0 0 0\n");
    ProcStatCpuLoad layer(t.proc(), t.sys());
    EXPECT_EQ(layer.packageLoads(), QList<int>{20});
}

TEST(ProcStatCpuLoad, PackagesComeInTheirNumbersOrder) {
    Tree t;
    // Processor 0 at 90 % sits in package 1 and processor 1 at 10 % in package 0, so the list
    // starts with package 0's 10.
    t.stat("cpu0 90 0 0 10\ncpu1 10 0 0 90\n");
    t.package(0, "1");
    t.package(1, "0");
    ProcStatCpuLoad layer(t.proc(), t.sys());
    EXPECT_EQ(layer.packageLoads(), (QList<int>{10, 90}));
}

TEST(ProcStatCpuLoad, AFileThatTurnsBadLaterCannotBeRead) {
    Tree t;
    t.stat("cpu0 10 0 0 90\n");
    ProcStatCpuLoad layer(t.proc(), t.sys());
    EXPECT_TRUE(layer.packageLoads().has_value());
    t.stat("garbage\n");
    EXPECT_EQ(layer.packageLoads(), std::nullopt);
}

TEST(ProcStatCpuLoad, ReadsThisMachine) {
    // The default roots read the running system, so only a non-empty list within 0..100 can be
    // checked.
    ProcStatCpuLoad layer;
    const auto loads = layer.packageLoads();
    ASSERT_TRUE(loads.has_value());
    ASSERT_FALSE(loads->isEmpty());
    for (int load : *loads) {
        EXPECT_GE(load, 0);
        EXPECT_LE(load, 100);
    }
}
