#pragma once
#include <QString>
#include <QStringList>
#include <memory>

namespace tiko {

// Plays short wave files without waiting for their end. A missing file or a
// missing sound device gives silence; nothing is reported.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString& waveFile) = 0;
    // Stops what is playing.
    virtual void stop() = 0;

    static std::shared_ptr<SoundPlayer> createDefault();
};

// libcanberra, the desktop's library for event sounds.
class CanberraSoundPlayer : public SoundPlayer {
public:
    CanberraSoundPlayer();
    ~CanberraSoundPlayer() override;
    void play(const QString& waveFile) override;
    void stop() override;

private:
    struct Context;
    std::unique_ptr<Context> ctx_;
};

class FakeSoundPlayer : public SoundPlayer {
public:
    void play(const QString& waveFile) override { played << waveFile; }
    void stop() override { ++stops; }
    QStringList played;
    int stops = 0;
};

}  // namespace tiko
