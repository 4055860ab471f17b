// The sound mixer against a copy of the same output bytes: eight 22050 Hz
// 16-bit mono voices (the effects of a busy scene) resampled, gained and
// clipped into 1024-frame chunks, the size the audio device asks for.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench_ratio.h"
#include "sound_mixer.h"

namespace {

constexpr int kChunkFrames = 1024;
constexpr int kChunkBytes = kChunkFrames * 4;
constexpr int kVoices = 8;
constexpr int kSourceFrames = 22050;

void BM_Mixer8Voices(benchmark::State& state) {
    std::vector<int16_t> pcm(kSourceFrames);
    for (int i = 0; i < kSourceFrames; ++i) pcm[i] = static_cast<int16_t>(12000 * std::sin(i * 0.05));
    sound_mixer::Voice voices[kVoices];
    sound_mixer::Voice* list[kVoices];
    for (int v = 0; v < kVoices; ++v) {
        voices[v].pcm = reinterpret_cast<const uint8_t*>(pcm.data());
        voices[v].frames = kSourceFrames;
        voices[v].channels = 1;
        voices[v].bits = 16;
        voices[v].position = static_cast<uint64_t>(v * 1000) << 32;
        voices[v].step = sound_mixer::step_for_rate(22050);
        voices[v].gain_left = sound_mixer::gain_for_attenuation(-v * 300);
        voices[v].gain_right = sound_mixer::gain_for_attenuation(-(kVoices - v) * 300);
        voices[v].looping = true;
        voices[v].playing = true;
        list[v] = &voices[v];
    }
    std::vector<int16_t> out(2 * kChunkFrames);
    bench::RunWithRatio(
        state, "memcpy",
        [&] {
            sound_mixer::mix(list, kVoices, out.data(), kChunkFrames);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        },
        bench::MemcpyBaseline(kChunkBytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kChunkBytes);
}
BENCHMARK(BM_Mixer8Voices);

}  // namespace
