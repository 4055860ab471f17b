// Replays a 3D game's recorded games as its attract mode plays them: the
// game's start of a playlist entry, then frames of the main loop, whose
// step runner turns each frame's ticks into logic steps. The game's state
// is hashed after every step while the demo runs; the replay must not
// depend on how the ticks arrive nor on the C runtime generator's seed.
// A strip of moments of each replay is kept as a picture for a person to
// look at, and the whole trace of each generated demo is checked against
// the digest its test keeps.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/crt_random.h"
#include "platform/scratch_dir.h"  // read_text
#include "shell/app_shell.h"
#include "shell/game_data.h"
#include "shell/game_rand.h"
#include "shell/shell_state.h"
#include "test_paths.h"
#include "tile3d/frame_png.h"
#include "tile3d/viewport.h"

namespace demo_replay {

constexpr unsigned kSeeds[] = {1, 0xC0FFEE};
constexpr int kTicksPerFrame[] = {1, 3, 20};
constexpr int kWidth = 320, kHeight = 200;
constexpr int kMoments = 6;         // pictures in a demo's strip
constexpr int kMostFrames = 40000;  // far more than any demo takes

// What a game gives the replay.
struct Game {
    void (*step)();                  // the game's own logic step
    std::vector<double> (*state)();  // the state its demo recorder compares
    bool (*demo_over)();             // the playing demo has ended
    bool (*countdown_over)();        // the level's start countdown is over; null where none is counted
    void (*draw)();                  // the view (and what lies over it) drawn into frame_buffer
    s32 (*start)(s32 entry);         // playlist entry `entry` started from no score; the next entry's number
    void (*before_steps)(int ticks);  // the main loop's work before a frame's steps; null where none
};

// What one replay leaves: the state's hash after every step while the demo
// ran, and the replay's counts at its end.
struct Replay {
    std::vector<uint64_t> trace;
    s32 steps_after_countdown = 0;  // steps run with the countdown over, the one that ends the demo included
    s32 rand_index_at_end = -1;     // the random index once the demo is over
};

// A generated demo's whole trace as its test keeps it.
struct StoredTrace {
    s32 entry;        // the demo's playlist number
    size_t steps;     // steps hashed
    s32 values;       // random values the demo recorded (M)
    uint64_t digest;  // Digest() of the trace
};

inline const Game* game = nullptr;          // the game replayed; set by Start()
inline Replay* running_replay = nullptr;    // the replay the hashing step adds to; set by Play()
inline std::vector<u8>* strip = nullptr;    // the pictures being taken, null when none; set by ExpectReplaysAlike()
inline std::vector<s32> moments;            // the steps pictured, in order; set by ExpectReplaysAlike()
inline GameVariant hashing_variant{};       // the game's hooks with the hashing step; set by Start()

// FNV-1a over the bytes of `values`.
template <class T>
uint64_t Hash(const std::vector<T>& values) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const T& value : values) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (size_t i = 0; i < sizeof value; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    }
    return hash;
}

inline uint64_t Digest(const std::vector<uint64_t>& trace) { return Hash(trace); }

inline void PictureMoment(s32 step) {
    if (!strip) return;
    for (size_t m = 0; m < moments.size(); ++m) {
        if (moments[m] != step) continue;
        game->draw();
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(frame_buffer + y * kWidth, kWidth, strip->begin() + (y * kMoments + m) * kWidth);
    }
}

// The game's step, hashed after it while the demo runs.
inline void HashingStep() {
    Replay& replay = *running_replay;
    const bool running = !game->demo_over();
    game->step();
    if (!running) return;
    replay.trace.push_back(Hash(game->state()));
    if (game->countdown_over && game->countdown_over()) ++replay.steps_after_countdown;
    if (game->demo_over()) replay.rand_index_at_end = rand_index;
    PictureMoment(static_cast<s32>(replay.trace.size()));
}

// Replays `g` from here on: its variant `variant` with the hashing step
// becomes the shell's game variant.
inline void Start(const Game& g, const GameVariant& variant) {
    game = &g;
    hashing_variant = variant;
    hashing_variant.game_step = HashingStep;
    game_variant = &hashing_variant;
}

inline void Stop() {
    game_variant = nullptr;
    running_replay = nullptr;
    strip = nullptr;
    game = nullptr;
}

// Plays playlist entry `entry` to its end with `ticks` ticks a frame.
inline Replay Play(s32 entry, unsigned seed, int ticks) {
    Replay result;
    running_replay = &result;
    crt_srand(seed);
    EXPECT_EQ(game->start(entry), entry + 1);
    for (int frame = 0; frame < kMostFrames && !game->demo_over(); ++frame) {
        if (game->before_steps) game->before_steps(ticks);
        timer_ticks = ticks;
        Run_Logic_Steps();
        Clear_Keys();
    }
    EXPECT_TRUE(game->demo_over()) << "entry " << entry << " never ended";
    running_replay = nullptr;
    return result;
}

// The playlist numbers of the entries of kind `wanted` ('#' recorded
// games, '$' still pictures) in the playlist DATA\DEMOS.DAT, in order.
inline std::vector<s32> PlaylistEntries(char wanted) {
    const std::string text = read_text("DATA/DEMOS.DAT");
    std::vector<s32> games;
    s32 entry = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        const char kind = text[at];
        if (kind == wanted) games.push_back(entry);
        if (kind == '#' || kind == '$' || kind == '@') ++entry;
        at = end == std::string::npos ? text.size() : end + 2;
    }
    return games;
}

// `first`, the trace of entry `entry`, against the one its test keeps in
// `stored`; a difference prints the line to keep instead.
inline void ExpectStoredTrace(s32 entry, const Replay& first, s32 values, const std::vector<StoredTrace>& stored) {
    const uint64_t digest = Digest(first.trace);
    char line[96];
    std::snprintf(line, sizeof line, "{%d, %zu, %d, 0x%016llxull}", entry, first.trace.size(), values,
                  static_cast<unsigned long long>(digest));
    for (const StoredTrace& kept : stored) {
        if (kept.entry != entry) continue;
        EXPECT_TRUE(kept.steps == first.trace.size() && kept.values == values && kept.digest == digest)
            << "the generated demos changed: entry " << entry << " now traces " << line << "; if they were "
            << "recorded again on purpose, keep that line in the stored traces";
        return;
    }
    ADD_FAILURE() << "no stored trace of entry " << entry << " (the generated demos changed): it traces " << line;
}

// Replays entry `entry` with every seed and ticks a frame: each replay
// must trace as `first` did and draw its `values` values. The first of
// them takes the strip, written to `png` beside the test program.
inline void ExpectReplaysAlike(s32 entry, const Replay& first, s32 values, const std::string& png,
                               const std::array<uint8_t, 768>& palette) {
    std::vector<u8> pictures(kWidth * kHeight * kMoments, 0);
    moments.clear();
    for (int m = 1; m <= kMoments; ++m) moments.push_back(static_cast<s32>(first.trace.size() * m / (kMoments + 1)));
    strip = &pictures;
    for (const unsigned seed : kSeeds)
        for (const int ticks : kTicksPerFrame) {
            const Replay again = Play(entry, seed, ticks);
            strip = nullptr;
            EXPECT_EQ(again.trace, first.trace) << "seed " << seed << ", " << ticks << " ticks a frame";
            EXPECT_EQ(again.rand_index_at_end, values);
        }
    if (!TestBinDir().empty()) {
        EXPECT_TRUE(write_frame_png(TestBinDir() + "/" + png, pictures.data(), kWidth * kMoments, kHeight,
                                    kWidth * kMoments, palette));
    }
}

}  // namespace demo_replay
