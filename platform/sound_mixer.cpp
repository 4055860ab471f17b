#include "sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host.h"

namespace sound_mixer {
namespace {

// Output frames mixed per pass over the voices: the accumulator lives on the
// stack of the audio thread.
constexpr int kBlockFrames = 256;

template <int Bits>
int32_t read_sample(const uint8_t* pcm, uint32_t index) {
    if constexpr (Bits == 8) {
        return (static_cast<int32_t>(pcm[index]) - 128) * 256;
    } else {
        int16_t s;
        std::memcpy(&s, pcm + 2 * static_cast<size_t>(index), sizeof s);
        return s;
    }
}

// Adds up to `frames` output frames of one voice into `acc`. The format is a
// template argument so the per-sample loop carries no format tests.
template <int Channels, int Bits>
void mix_voice(Voice& v, int32_t* acc, int frames) {
    const uint64_t end = static_cast<uint64_t>(v.frames) << 32;
    uint64_t pos = v.position;
    for (int n = 0; n < frames; ++n) {
        const uint32_t i = static_cast<uint32_t>(pos >> 32);
        // The sample after the last one is the first when looping; a one-shot
        // holds its last sample instead of reading past the data.
        const uint32_t j = i + 1 < v.frames ? i + 1 : (v.looping ? 0 : i);
        const int64_t frac = static_cast<int64_t>((pos >> 16) & 0xFFFF);
        int32_t s[Channels];
        for (int c = 0; c < Channels; ++c) {
            const int32_t s0 = read_sample<Bits>(v.pcm, i * Channels + c);
            const int32_t s1 = read_sample<Bits>(v.pcm, j * Channels + c);
            s[c] = s0 + static_cast<int32_t>(((s1 - s0) * frac) >> 16);
        }
        // |s| <= 32768 and gain <= 65536: the product fits in 32 bits.
        acc[2 * n] += (s[0] * v.gain_left) >> 16;
        acc[2 * n + 1] += (s[Channels - 1] * v.gain_right) >> 16;

        pos += v.step;
        if (pos >= end) {
            if (!v.looping) {
                v.playing = false;
                v.position = 0;
                return;
            }
            pos = ((pos >> 32) % v.frames) << 32 | (pos & 0xFFFFFFFFu);
        }
    }
    v.position = pos;
}

void mix_voice_any(Voice& v, int32_t* acc, int frames) {
    if (v.channels == 2) {
        if (v.bits == 8)
            mix_voice<2, 8>(v, acc, frames);
        else
            mix_voice<2, 16>(v, acc, frames);
    } else {
        if (v.bits == 8)
            mix_voice<1, 8>(v, acc, frames);
        else
            mix_voice<1, 16>(v, acc, frames);
    }
}

}  // namespace

uint64_t step_for_rate(uint32_t rate) {
    return (static_cast<uint64_t>(rate) << 32) / static_cast<uint64_t>(host::kAudioRate);
}

int32_t gain_for_attenuation(int32_t hundredths_db) {
    if (hundredths_db <= -10000) return 0;
    if (hundredths_db >= 0) return kUnityGain;
    return static_cast<int32_t>(std::lround(kUnityGain * std::pow(10.0, hundredths_db / 2000.0)));
}

void mix(Voice* const* voices, int count, int16_t* out, int frames) {
    int32_t acc[kBlockFrames * 2];
    while (frames > 0) {
        const int n = std::min(frames, kBlockFrames);
        std::fill(acc, acc + 2 * n, 0);
        for (int k = 0; k < count; ++k) {
            Voice& v = *voices[k];
            if (v.playing && v.frames > 0) mix_voice_any(v, acc, n);
        }
        for (int k = 0; k < 2 * n; ++k)
            out[k] = static_cast<int16_t>(std::clamp<int32_t>(acc[k], -32768, 32767));
        out += 2 * n;
        frames -= n;
    }
}

}  // namespace sound_mixer
