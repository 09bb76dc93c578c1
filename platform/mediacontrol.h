#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace tiko {

// The media-control command strings the suite sends to open and close drive
// doors ("Open E: Alias LaufwerkE Type CDAudio", "Set LaufwerkE Door Open").
class MediaControl {
public:
    virtual ~MediaControl() = default;
    // 0 when the command was carried out, a non-zero error code otherwise.
    virtual int send(const QString& command) = 0;
    // The optical drives in order; drive letter D is the first, E the second, ...
    virtual QStringList opticalDrives() const = 0;

    static std::shared_ptr<MediaControl> createDefault();
};

// Error codes of the command layer.
enum MediaError : int {
    MediaOk = 0,
    MediaUnknownCommand = 261,
    MediaBadKeyword = 259,
    MediaHardware = 262,
    MediaNoSuchDevice = 263,
    MediaMissingParameter = 273,
    MediaBadDeviceType = 277,
    MediaAliasInUse = 289,
};

// The Linux backend. Understands "Open <letter>: [Alias <name>] [Type CDAudio]"
// and "Set <alias> Door Open|Closed"; words compare without regard to letter
// case. Drive letters D, E, ... are the drives srN found in the block-device
// folder, in the order of N. An alias stays taken for the life of the object;
// opening it again fails, and its door command still reaches the first device.
class LinuxMediaControl : public MediaControl {
public:
    // blockRoot lists the drives (sr0, sr1, ...); deviceRoot holds their
    // device files. TIKO_OPTICAL_ROOT, when set, stands for both in the
    // default backend.
    explicit LinuxMediaControl(QString blockRoot = QStringLiteral("/sys/block"),
                               QString deviceRoot = QStringLiteral("/dev"));

    int send(const QString& command) override;
    QStringList opticalDrives() const override;

    // Moves the door of a device file: 0 on success. By default the CD-ROM
    // eject and close-tray requests; tests put a recorder in its place.
    std::function<int(const QString& device, bool open)> moveDoor;
    static int moveDoorByIoctl(const QString& device, bool open);

    // The device an alias was opened for, or an empty text.
    QString deviceOf(const QString& alias) const;

private:
    int open(const QStringList& words);
    int set(const QStringList& words);

    QString blockRoot_;
    QString deviceRoot_;
    struct Alias {
        QString name;
        QString device;
    };
    QList<Alias> aliases_;
};

// Records every command and answers with `result`.
class FakeMediaControl : public MediaControl {
public:
    int send(const QString& command) override {
        commands << command;
        return result;
    }
    QStringList opticalDrives() const override { return drives; }

    QStringList commands;
    QStringList drives;
    int result = 0;
};

}  // namespace tiko
