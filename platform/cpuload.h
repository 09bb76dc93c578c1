#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace tiko {

// The processor load, one instance per physical processor package.
class CpuLoad {
public:
    virtual ~CpuLoad() = default;
    // The load percentage (0..100) of every package over the time since the
    // previous call, ordered by package number; nothing when the load cannot
    // be read. Called once a timer interval, so the interval is the sample.
    virtual std::optional<QList<int>> packageLoads() = 0;

    static std::shared_ptr<CpuLoad> createDefault();
};

// Linux: the per-processor counters of <proc>/stat, grouped into packages by
// <sys>/devices/system/cpu/cpuN/topology/physical_package_id. The roots are
// parameters so tests can read fixture trees.
class ProcStatCpuLoad : public CpuLoad {
public:
    explicit ProcStatCpuLoad(QString procRoot = QStringLiteral("/proc"), QString sysRoot = QStringLiteral("/sys"));
    std::optional<QList<int>> packageLoads() override;

    struct Times {
        quint64 busy = 0;
        quint64 total = 0;
    };
    // The cpuN lines of a stat file by processor number; nothing when the
    // text holds no processor line or a processor line is malformed.
    static std::optional<QHash<int, Times>> parseStat(const QByteArray& text);

private:
    std::optional<QHash<int, Times>> readStat() const;
    int packageOf(int cpu) const;

    QString procRoot_;
    QString sysRoot_;
    QHash<int, Times> previous_;
};

// Scripted loads for tests.
class FakeCpuLoad : public CpuLoad {
public:
    explicit FakeCpuLoad(QList<int> initial = {0}) : loads(std::move(initial)) {}
    std::optional<QList<int>> packageLoads() override {
        ++calls;
        return loads;
    }

    std::optional<QList<int>> loads;  // std::nullopt: the load cannot be read
    int calls = 0;
};

}  // namespace tiko
