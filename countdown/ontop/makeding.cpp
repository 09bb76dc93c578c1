// Writes the warning sound "ding.wav": a short bell-like tone, 16-bit mono
// PCM. Run by the build, so the sound is our own and needs no tool.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Appends the value low byte first, as the RIFF format needs; put32 builds on it the same way, low
// half first.
void put16(std::vector<unsigned char>& out, uint16_t v) {
    out.push_back(v & 0xff);
    out.push_back(v >> 8);
}

void put32(std::vector<unsigned char>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeding <output.wav>\n");
        return 2;
    }
    constexpr uint32_t rate = 22050;
    constexpr double seconds = 0.35;
    constexpr double pi = 3.14159265358979323846;
    // 22050 × 0.35 = 7717.5, cut to 7717 samples, each two bytes.
    const auto samples = static_cast<uint32_t>(rate * seconds);

    std::vector<unsigned char> pcm;
    for (uint32_t i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        // Rises linearly from 0 to 1 over the first 4 ms, then stays at 1.
        const double attack = std::fmin(1.0, t / 0.004);  // no click at the start
        const double decay = std::exp(-t * 11.0);
        // A tone at 1318.5 Hz plus a softer one at twice that frequency, which fades faster than
        // the whole sound does.
        const double tone = 0.7 * std::sin(2 * pi * 1318.5 * t) + 0.3 * std::sin(2 * pi * 2637.0 * t) * std::exp(-t * 20.0);
        // The tone stays within ±1.0, so v stays within ±0.6 and v × 32767 always fits in int16.
        const double v = 0.6 * attack * decay * tone;
        // Going through int16 keeps the two's-complement bits of negative samples.
        put16(pcm, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))));
    }

    std::vector<unsigned char> wav;
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk (24) and the
    // data chunk header (8), plus the samples.
    put32(wav, 36 + static_cast<uint32_t>(pcm.size()));
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(wav, 16);
    put16(wav, 1);  // PCM
    put16(wav, 1);  // mono
    put32(wav, rate);
    // Byte rate and block align (next) follow from mono 16-bit: 2 bytes per sample.
    put32(wav, rate * 2);
    put16(wav, 2);
    put16(wav, 16);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    put32(wav, static_cast<uint32_t>(pcm.size()));
    wav.insert(wav.end(), pcm.begin(), pcm.end());

    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    const bool ok = std::fwrite(wav.data(), 1, wav.size(), f) == wav.size();
    // Fails when the write came up short or the close failed.
    return std::fclose(f) == 0 && ok ? 0 : 1;
}
