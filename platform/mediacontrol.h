#pragma once
#include <QString>
#include <QStringList>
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

}  // namespace tiko
