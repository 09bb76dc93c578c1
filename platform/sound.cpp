#include "sound.h"

#include <QFileInfo>

#include <canberra.h>

#include "base/textfile.h"

namespace tiko {

namespace {
constexpr uint32_t kSoundId = 1;
// Far beyond a short warning sound.
constexpr qint64 kMaxWaveFile = 64 << 20;
}

struct CanberraSoundPlayer::Context {
    ca_context* ca = nullptr;
    bool unavailable = false;  // no sound server or device: silence from then on
    ~Context() {
        if (ca) ca_context_destroy(ca);
    }
};

std::shared_ptr<SoundPlayer> SoundPlayer::createDefault() { return std::make_shared<CanberraSoundPlayer>(); }

CanberraSoundPlayer::CanberraSoundPlayer() : ctx_(std::make_unique<Context>()) {}
CanberraSoundPlayer::~CanberraSoundPlayer() = default;

void CanberraSoundPlayer::play(const QString& waveFile) {
    // libcanberra opens the file itself: only one the read rule allows.
    if (ctx_->unavailable || !isReadableFile(waveFile, kMaxWaveFile)) return;
    if (!ctx_->ca) {
        if (ca_context_create(&ctx_->ca) != CA_SUCCESS) ctx_->ca = nullptr;
        // Opened once: a missing device is not asked for again every second.
        if (!ctx_->ca || ca_context_open(ctx_->ca) != CA_SUCCESS) {
            ctx_->unavailable = true;
            return;
        }
    }
    const QByteArray path = QFileInfo(waveFile).absoluteFilePath().toLocal8Bit();
    const int result = ca_context_play(ctx_->ca, kSoundId, CA_PROP_MEDIA_FILENAME, path.constData(),
                                       CA_PROP_MEDIA_ROLE, "event", CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr);
    // The file is there, so a failure means no device or a file no device
    // plays (without a device libcanberra even says "not found"): no later
    // warning would sound either, and each try would cost again.
    if (result != CA_SUCCESS) ctx_->unavailable = true;
}

void CanberraSoundPlayer::stop() {
    if (ctx_->ca) ca_context_cancel(ctx_->ca, kSoundId);
}

}  // namespace tiko
