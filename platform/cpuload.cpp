#include "cpuload.h"

#include <QFile>
#include <QMap>
#include <QtMath>

#include "base/textfile.h"

namespace tiko {

namespace {

// Far beyond /proc/stat of the largest machines.
constexpr qint64 kMaxStatFile = 16 << 20;

std::optional<QByteArray> readFile(const QString& path) {
    // /proc and /sys files report a size of 0 or of a page; they are read to
    // their end all the same.
    QByteArray bytes;
    if (!readRegularFile(path, bytes, kMaxStatFile)) return std::nullopt;
    return bytes;
}

}  // namespace

std::shared_ptr<CpuLoad> CpuLoad::createDefault() { return std::make_shared<ProcStatCpuLoad>(); }

ProcStatCpuLoad::ProcStatCpuLoad(QString procRoot, QString sysRoot)
    : procRoot_(std::move(procRoot)), sysRoot_(std::move(sysRoot)) {
    // The first sample then covers the time since the layer was made.
    if (auto now = readStat()) previous_ = *now;
}

std::optional<QHash<int, ProcStatCpuLoad::Times>> ProcStatCpuLoad::parseStat(const QByteArray& text) {
    QHash<int, Times> cpus;
    for (const QByteArray& line : text.split('\n')) {
        // "cpu" alone is the sum over all processors; "cpuN" is processor N.
        if (!line.startsWith("cpu") || line.size() < 4 || line[3] < '0' || line[3] > '9') continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool ok = false;
        const int cpu = fields[0].mid(3).toInt(&ok);
        if (!ok || cpus.contains(cpu)) return std::nullopt;
        // user nice system idle [iowait irq softirq steal [guest guest_nice]]
        if (fields.size() < 5) return std::nullopt;
        quint64 v[8] = {};
        for (int i = 1; i < fields.size(); ++i) {
            const quint64 n = fields[i].toULongLong(&ok);
            if (!ok) return std::nullopt;
            if (i <= 8) v[i - 1] = n;  // guest times are already part of user and nice
        }
        const quint64 idle = v[3] + v[4];
        const quint64 busy = v[0] + v[1] + v[2] + v[5] + v[6] + v[7];
        cpus.insert(cpu, {busy, busy + idle});
    }
    if (cpus.isEmpty()) return std::nullopt;
    return cpus;
}

std::optional<QHash<int, ProcStatCpuLoad::Times>> ProcStatCpuLoad::readStat() const {
    const auto text = readFile(procRoot_ + QStringLiteral("/stat"));
    if (!text) return std::nullopt;
    return parseStat(*text);
}

int ProcStatCpuLoad::packageOf(int cpu) const {
    // A kernel that reports no package for a processor has one package.
    const auto text =
        readFile(sysRoot_ + QStringLiteral("/devices/system/cpu/cpu%1/topology/physical_package_id").arg(cpu));
    if (!text) return 0;
    bool ok = false;
    const int id = text->trimmed().toInt(&ok);
    return ok ? id : 0;
}

std::optional<QList<int>> ProcStatCpuLoad::packageLoads() {
    const auto now = readStat();
    if (!now) return std::nullopt;

    QMap<int, Times> delta, sinceBoot;
    for (auto it = now->cbegin(); it != now->cend(); ++it) {
        const int package = packageOf(it.key());
        const Times& cur = it.value();
        Times d = cur;
        const auto prev = previous_.constFind(it.key());
        // A processor new to the sample or with counters that went back
        // counts from boot.
        if (prev != previous_.cend() && cur.total >= prev->total && cur.busy >= prev->busy)
            d = {cur.busy - prev->busy, cur.total - prev->total};
        delta[package].busy += d.busy;
        delta[package].total += d.total;
        sinceBoot[package].busy += cur.busy;
        sinceBoot[package].total += cur.total;
    }
    previous_ = *now;

    QList<int> loads;
    for (auto it = delta.cbegin(); it != delta.cend(); ++it) {
        // Two samples inside one clock tick show no time at all: the load
        // since boot stands in.
        const Times t = it->total > 0 ? *it : sinceBoot.value(it.key());
        if (t.total == 0) return std::nullopt;
        loads << qBound(0, qRound(100.0 * double(t.busy) / double(t.total)), 100);
    }
    return loads;
}

}  // namespace tiko
