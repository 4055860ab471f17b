// The software mixer behind the sound buffers: plays PCM voices of any rate
// into the host's 44100 Hz 16-bit stereo output.
//
// Each voice is resampled linearly with a 32.32 fixed-point position, so a
// rate that divides 44100 evenly (22050, 11025) steps exactly and keeps its
// pitch forever. Gains are Q16 factors worked out when a volume or pan is
// set; per sample the mixer only multiplies, adds into 32-bit accumulators
// and clips once per output sample.
#pragma once

#include <cstdint>

namespace sound_mixer {

constexpr int32_t kUnityGain = 65536;  // Q16 1.0

// One playing sound. The caller owns the PCM bytes and keeps them alive and
// in place while the voice plays.
struct Voice {
    const uint8_t* pcm = nullptr;   // 8-bit unsigned or 16-bit signed little-endian, interleaved
    uint32_t frames = 0;            // whole frames in pcm, at least 1
    uint16_t channels = 1;          // 1 or 2
    uint16_t bits = 16;             // 8 or 16
    uint64_t position = 0;          // 32.32 source frames
    uint64_t step = 0;              // 32.32 source frames per output frame
    int32_t gain_left = kUnityGain; // Q16, 0..kUnityGain
    int32_t gain_right = kUnityGain;
    bool looping = false;
    // Cleared by mix() when a one-shot voice plays past its last frame; its
    // position is then back at 0, ready to start again from the beginning.
    bool playing = false;
};

// Source frames per output frame for a sound played at `rate` Hz.
uint64_t step_for_rate(uint32_t rate);

// Gain of an attenuation in hundredths of a decibel: 10^(v/2000) in Q16,
// exactly 0 at -10000 and below (silence), kUnityGain at 0 and above.
int32_t gain_for_attenuation(int32_t hundredths_db);

// Mixes the playing voices among `voices` into `frames` stereo frames of
// `out` (left first), advancing each one. Voices whose `playing` is false
// are skipped. Allocates nothing.
void mix(Voice* const* voices, int count, int16_t* out, int frames);

}  // namespace sound_mixer
