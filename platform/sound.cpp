#include "sound.h"

#include <QFileInfo>

#include <canberra.h>

namespace tiko {

namespace {
constexpr uint32_t kSoundId = 1;
}

struct CanberraSoundPlayer::Context {
    ca_context* ca = nullptr;
    ~Context() {
        if (ca) ca_context_destroy(ca);
    }
};

std::shared_ptr<SoundPlayer> SoundPlayer::createDefault() { return std::make_shared<CanberraSoundPlayer>(); }

CanberraSoundPlayer::CanberraSoundPlayer() : ctx_(std::make_unique<Context>()) {}
CanberraSoundPlayer::~CanberraSoundPlayer() = default;

void CanberraSoundPlayer::play(const QString& waveFile) {
    if (!QFileInfo(waveFile).isFile()) return;
    if (!ctx_->ca && ca_context_create(&ctx_->ca) != CA_SUCCESS) {
        ctx_->ca = nullptr;
        return;
    }
    const QByteArray path = QFileInfo(waveFile).absoluteFilePath().toLocal8Bit();
    // Without a sound server or device this fails; the warning is then silent.
    ca_context_play(ctx_->ca, kSoundId, CA_PROP_MEDIA_FILENAME, path.constData(), CA_PROP_MEDIA_ROLE, "event",
                    CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr);
}

void CanberraSoundPlayer::stop() {
    if (ctx_->ca) ca_context_cancel(ctx_->ca, kSoundId);
}

}  // namespace tiko
