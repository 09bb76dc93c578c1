/*
 * Reads mount points from mountinfo text. Each line is split on blanks, and the field after the
 * lone "-" holds the file system type. Types in the pseudo set are skipped. The fifth field, the
 * mount point, is unescaped and kept when it is absolute, and a repeated point keeps its first
 * place.
 */
#include "mounts.h"

#include <QFile>
#include <QSet>

#include "base/textfile.h"

namespace tiko {

namespace {

// mountinfo writes blanks, tabs, line breaks and backslashes as \ooo.
QString unescape(const QByteArray& field) {
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Three octal digits must follow the backslash. "\040" becomes a blank; any other
        // backslash is copied as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int v = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && v < 256) {
                out += char(v);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    // Bytes are gathered first and decoded at the end, so names of several UTF-8 bytes come out
    // whole.
    return QString::fromUtf8(out);
}

}  // namespace

std::shared_ptr<MountList> MountList::createDefault() { return std::make_shared<ProcMountList>(); }

QStringList ProcMountList::topDirs() {
    // Far beyond the mount table of any desktop.
    QByteArray bytes;
    // A file that cannot be read gives an empty list.
    if (!readRegularFile(file_, bytes, 64 << 20)) return {};
    return parse(bytes);
}

QStringList ProcMountList::parse(const QByteArray& mountInfo) {
    static const QSet<QByteArray> pseudo = {
        "proc",   "sysfs",      "devtmpfs", "devpts",  "cgroup",      "cgroup2",  "securityfs", "debugfs",
        "tracefs", "configfs",  "fusectl",  "mqueue",  "hugetlbfs",   "pstore",   "bpf",        "autofs",
        "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs", "ramfs",     "selinuxfs", "squashfs",
    };
    QStringList out;
    for (const QByteArray& line : mountInfo.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        const qsizetype dash = f.indexOf("-");
        // A line needs the fixed fields, the mount point fifth, before the separator, plus a type
        // field after it. Blank or short lines are skipped.
        if (f.size() < 5 || dash < 5 || dash + 1 >= f.size()) continue;
        if (pseudo.contains(f[dash + 1])) continue;
        const QString point = unescape(f[4]);
        if (point.startsWith(u'/') && !out.contains(point)) out << point;
    }
    return out;
}

}  // namespace tiko
