// The song mixer: 4, 8 and 16 looped voices in each interpolation mode,
// rendered a refill at a time (4410 frames, the 17640 bytes of signed 16-bit
// stereo the music stream asks for every tenth of a second), against a
// memcpy of the same bytes. The voices play steps below and above one source
// sample per frame, each with a vibrato slot, so that every block recomputes
// a modulated step: the worst case a song gives.
//
// Each figure reports audio seconds per CPU second, the p50, p99 and
// largest time of one refill, and the allocations made while rendering.
// MeasureRefills takes any render and baseline, so that other renderers of
// the same modules can be set against the player the same way.
//
// The songs: stage3.s3m and stage1.s3m played by our player in each
// interpolation mode against libopenmpt and libxmp in the closest mode of
// theirs, all three rendering the songs' first 10 seconds over and over a
// refill at a time, to memory; the ratios to the two come from passes over
// the same 10 seconds taken in turn (paired_pass_seconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <vector>

#include "bench_ratio.h"
#include "engine/engine.h"
#include "engine/music/mixer.h"
#include "host_headless.h"
#include "music_reference/module_players.h"

namespace {

constexpr u32 kRefillFrames = 4410;
constexpr u32 kRefillBytes = kRefillFrames * 4;
constexpr double kRefillSeconds = 0.1;
constexpr u32 kSampleLength = 4000;
constexpr u32 kSongRefills = 100;  // the 10 seconds of each song rendered

// Allocations through the player's callbacks; the figures report how many
// happened while rendering.
int g_allocations = 0;

void count_alloc(u32 size, void** block, void** handle) {
    ++g_allocations;
    *block = *handle = std::malloc(size);
}
void free_handle(void* handle) { std::free(handle); }

// The engine memory's system allocator, counting into g_allocations; the
// song benchmark gives it to the memory module.
void* counted_allocate(size_t size) {
    ++g_allocations;
    return std::malloc(size);
}
void* counted_allocate_zeroed(size_t count, size_t size) {
    ++g_allocations;
    return std::calloc(count, size);
}
void* counted_resize(void* block, size_t size) {
    ++g_allocations;
    return std::realloc(block, size);
}
constexpr ZQ_MEM_SYSTEM kCountedSystem = {counted_allocate, counted_allocate_zeroed, counted_resize, std::free};

// The player's shared state as a selected song leaves it: one output map,
// one channel per voice, every voice sounding a looped 8-bit sample.
class MixerScene {
public:
    MixerScene(u32 voice_count, u32 mode) : voices_(voice_count), slots_(voice_count), channels_(voice_count) {
        static const SongCallbacks callbacks = {count_alloc, nullptr, free_handle, {}};
        zq_song = SongPlayerState{};
        zq_song_set_callbacks(&callbacks);
        for (u32 i = 0; i < kSampleLength; ++i) {
            const double x = 2 * M_PI * i / 100.0;
            sample_.push_back(static_cast<s8>(std::lround(80 * std::sin(x) + 30 * std::sin(3.1 * x))));
        }
        for (SongChannel& channel : channels_) channel.volume = 128;
        routes_.assign(voice_count, SongRoute{0, 0x80});
        node_ = MixNode{ZQ_NODE_OUTPUT, 0, 0, 0, 0, nullptr};
        map_ = InstrumentMap{0, 1, &node_};
        maps_[0] = &map_;
        song_.map_count = 1;
        song_.maps = maps_;
        zq_song.song = &song_;
        zq_song.voices = voices_.data();
        zq_song.voice_count = voice_count;
        zq_song.voice_slots = slots_.data();
        zq_song.slots_per_voice = 1;
        zq_song.channels = channels_.data();
        zq_song.channel_count = voice_count;
        zq_song.channel_routes = routes_.data();
        zq_song.routes_per_channel = 1;
        zq_song.master_volume = 0x20000;
        zq_song.rate = 44100;
        zq_song.separation = 0x100;
        zq_song.bias = 0x80;
        zq_song.song_master_volume = 48;
        zq_song.pan_depth = 0x80;
        zq_song.max_block = 360;
        zq_song.format = static_cast<u8>(ZQ_FORMAT_SIGNED | ZQ_FORMAT_16BIT | ZQ_FORMAT_STEREO | mode << ZQ_FORMAT_MODE_SHIFT);
        zq_mix_select_loops();
        zq_mix_clear_history();
        zq_mix_build_graph();
        for (u32 v = 0; v < voice_count; ++v) {
            // Steps from a octave and a half below one source sample per frame
            // to the same above it.
            const u32 frequency = static_cast<u32>(44100 * std::pow(2.0, (static_cast<int>(v * 7 % 36) - 18) / 12.0));
            SongVoice& voice = voices_[v];
            voice.owner = static_cast<u8>(v);
            voice.data = sample_.data();
            voice.end = kSampleLength;
            voice.loop_length = kSampleLength - 1000;
            voice.position = v * 97;
            voice.flags = static_cast<u16>(2 << ZQ_VOICE_CLASS_SHIFT | ZQ_VOICE_LOOPED);
            voice.frequency = frequency;
            voice.step = zq_mix_step(frequency);
            voice.volume = 128;
            voice.global_volume = 128;
            voice.pan = static_cast<u8>(v * 128 / voice_count);
            slots_[v] = EffectSlot{ZQ_OP_COMMAND + 8, {0x48, 0, 0, 0}, static_cast<s32>(v * 3) - 20, 1, 0};
        }
    }

    ~MixerScene() {
        zq_mix_free_graph();
        zq_song_set_callbacks(nullptr);
        zq_song = SongPlayerState{};
    }

private:
    std::vector<s8> sample_;
    std::vector<SongVoice> voices_;
    std::vector<EffectSlot> slots_;
    std::vector<SongChannel> channels_;
    std::vector<SongRoute> routes_;
    MixNode node_{};
    InstrumentMap map_{};
    InstrumentMap* maps_[1] = {};
    SongHeader song_{};
};

double percentile(std::vector<double>& times, double fraction) {
    const size_t at = std::min(times.size() - 1, static_cast<size_t>(fraction * times.size()));
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(at), times.end());
    return times[at];
}

// Times `render` (one refill per call) as the figure, against `baseline`:
// audio seconds per CPU second, the refill's p50, p99 and largest wall time
// in microseconds, and the allocations made while rendering. The figure's
// seconds, for further ratios.
template <class Render, class Baseline>
double MeasureRefills(benchmark::State& state, const char* baseline_name, Render&& render, Baseline&& baseline) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    times.reserve(1 << 16);
    render();  // warm-up: caches, and anything a first render sets up
    const int allocations_before = g_allocations;
    const double figure_seconds = bench::RunWithRatio(
        state, baseline_name,
        [&] {
            const Clock::time_point start = Clock::now();
            render();
            const std::chrono::duration<double, std::micro> took = Clock::now() - start;
            if (times.size() < times.capacity()) times.push_back(took.count());
        },
        baseline);
    state.counters["audio_s_per_cpu_s"] =
        benchmark::Counter(kRefillSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocations"] = g_allocations - allocations_before;
    if (times.empty()) return figure_seconds;
    state.counters["p50_us"] = percentile(times, 0.50);
    state.counters["p99_us"] = percentile(times, 0.99);
    state.counters["max_us"] = *std::max_element(times.begin(), times.end());
    return figure_seconds;
}

// Arguments: voices, interpolation mode.
void BM_MixerRefill(benchmark::State& state) {
    MixerScene scene(static_cast<u32>(state.range(0)), static_cast<u32>(state.range(1)));
    std::vector<u8> out(kRefillBytes);
    MeasureRefills(
        state, "memcpy",
        [&] {
            zq_mix_frames(out.data(), kRefillFrames);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        },
        bench::MemcpyBaseline(kRefillBytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRefillBytes);
}
BENCHMARK(BM_MixerRefill)
    ->ArgNames({"voices", "mode"})
    ->ArgsProduct({{4, 8, 16}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

// The engine started as the sound module starts it (16 voices, 8 ms slices,
// blocks of 360 frames) with a module loaded and playing in `mode`; loaded()
// is false when the file is missing or refused.
class SongScene {
public:
    SongScene(const char* path, u8 mode) {
        host::set_for_tests(&host_);
        zq_error_init(&config_);
        zq_list_init(&config_);
        zq_mem_init(&config_);
        zq_string_init(&config_);
        zq_io_init(&io_config_);
        zq_s3m_install();
        zq_mem_set_system(&kCountedSystem);
        if (zq_song_init(16, 1, 1, 0, 0, 8, 360) != 0) return;
        SongHeader* song = zq_s3m_load(path);
        if (!song) return;
        zq_song_register(0, song);
        if (zq_song_select(0) != 0) return;
        const u8 format = static_cast<u8>(ZQ_FORMAT_SIGNED | ZQ_FORMAT_16BIT | ZQ_FORMAT_STEREO | mode << ZQ_FORMAT_MODE_SHIFT);
        zq_song_set_params(0x20000, module_players::kRate, format, 0, 0, 0x100, 0x80);
        zq_song_restart();
        loaded_ = true;
    }

    ~SongScene() {
        zq_song_deselect();
        zq_s3m_unload(0);
        zq_song_free_pools();
        zq_song_shutdown();
        zq_mem_set_system(nullptr);
        zq_io_deinit();
        zq_string_deinit();
        zq_mem_deinit();
        zq_list_deinit();
        zq_error_deinit();
        host::set_for_tests(nullptr);
    }
    SongScene(const SongScene&) = delete;
    SongScene& operator=(const SongScene&) = delete;

    bool loaded() const { return loaded_; }

private:
    host::HeadlessHost host_;
    ZQ_CONFIG config_{0};
    ZQ_IO_CONFIG io_config_{0, nullptr, nullptr};
    bool loaded_ = false;
};

// Calls `render` for one refill, and `restart` before every kSongRefills-th
// so that the first 10 seconds of the song play over and over.
template <class Render, class Restart>
auto looping(Render render, Restart restart) {
    return [render, restart, refills = u32{0}]() mutable {
        if (refills++ == kSongRefills) {
            restart();
            refills = 1;
        }
        render();
    };
}

const char* const kSongPaths[] = {module_players::kStage3, module_players::kStage1};

// One player of a module: a refill, and a return to the song's beginning.
struct RefillPlayer {
    std::function<void()> refill;
    std::function<void()> rewind;
};

// The time of one pass over the song's first 10 seconds for each player,
// refill by refill: each player plays the pass in turn, several times, and
// each refill counts with the least time it took. A load that comes and
// goes on the machine then falls on no player more than another, and every
// player is timed on the same stretch of the song.
std::vector<double> paired_pass_seconds(std::vector<RefillPlayer>& players) {
    using Clock = std::chrono::steady_clock;
    constexpr int kRounds = 5;
    std::vector<std::vector<double>> least(players.size(), std::vector<double>(kSongRefills, 1e9));
    for (int round = 0; round < kRounds; ++round) {
        for (size_t p = 0; p < players.size(); ++p) {
            players[p].rewind();
            for (u32 r = 0; r < kSongRefills; ++r) {
                const Clock::time_point start = Clock::now();
                players[p].refill();
                const std::chrono::duration<double> took = Clock::now() - start;
                least[p][r] = std::min(least[p][r], took.count());
            }
        }
    }
    std::vector<double> seconds;
    for (const std::vector<double>& times : least) seconds.push_back(std::accumulate(times.begin(), times.end(), 0.0));
    return seconds;
}

// Arguments: song (0 stage3.s3m, 1 stage1.s3m), interpolation mode. Counters
// x_openmpt and x_xmp: our time over theirs for the same 10 seconds of the
// song (paired_pass_seconds).
void BM_SongRefill(benchmark::State& state) {
    const char* path = kSongPaths[state.range(0)];
    const int mode = static_cast<int>(state.range(1));
    const std::vector<uint8_t> bytes = module_players::read_file(path);
    if (bytes.empty()) {
        state.SkipWithError((std::string(path) + " is missing").c_str());
        return;
    }
    SongScene scene(path, static_cast<u8>(mode));
    const module_players::XmpPlayer xmp(bytes, mode);
    if (!scene.loaded() || !xmp.ok()) {
        state.SkipWithError("a player cannot load the module");
        return;
    }
    std::unique_ptr<openmpt::module> openmpt;
    try {
        openmpt = module_players::open_openmpt(bytes, mode);
    } catch (const openmpt::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    std::vector<s16> out(2 * kRefillFrames);
    const auto keep = [&out] {
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    };
    std::vector<RefillPlayer> players = {
        {[&] { zq_song_render(out.data(), kRefillBytes);
             keep(); },
         [] {
             zq_song_set_params(ZQ_SONG_KEEP_VOLUME, ZQ_SONG_KEEP, ZQ_SONG_KEEP_FORMAT, 0, 0, ZQ_SONG_KEEP, ZQ_SONG_KEEP);
             zq_song_restart();
         }},
        {[&] { openmpt->read_interleaved_stereo(module_players::kRate, kRefillFrames, out.data());
             keep(); },
         [&] { openmpt->set_position_seconds(0); }},
        {[&] { xmp_play_buffer(xmp.context(), out.data(), kRefillBytes, 0);
             keep(); },
         [&] { xmp_seek_time(xmp.context(), 0); }},
    };
    MeasureRefills(state, "openmpt", looping(players[0].refill, players[0].rewind),
                   looping(players[1].refill, players[1].rewind));
    const std::vector<double> seconds = paired_pass_seconds(players);
    state.counters["x_openmpt"] = seconds[0] / seconds[1];
    state.counters["x_xmp"] = seconds[0] / seconds[2];
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRefillBytes);
}
BENCHMARK(BM_SongRefill)
    ->ArgNames({"song", "mode"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
