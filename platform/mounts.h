#pragma once
#include <QString>
#include <QStringList>
#include <memory>

namespace tiko {

// The top folders of the mounted file systems that hold user files.
class MountList {
public:
    virtual ~MountList() = default;
    virtual QStringList topDirs() = 0;

    static std::shared_ptr<MountList> createDefault();
};

// The kernel's mount table (/proc/self/mountinfo), without the system's own
// pseudo file systems.
class ProcMountList : public MountList {
public:
    explicit ProcMountList(QString mountInfo = QStringLiteral("/proc/self/mountinfo")) : file_(std::move(mountInfo)) {}
    QStringList topDirs() override;

    // The mount points of one mountinfo text.
    static QStringList parse(const QByteArray& mountInfo);

private:
    QString file_;
};

class FakeMountList : public MountList {
public:
    QStringList topDirs() override { return mounts; }
    QStringList mounts;
};

}  // namespace tiko
