// The space game's whole frame as the shell's frame draws and hands it on:
// the scene (Draw_Scene), the overlay (Game_Overlay: the status bar and the
// extra-life banner), then the display's conversion of the 8-bit frame into
// a 32-bit surface through the game's palette. The generated scene with
// stars and planets on: the default slot's full grid after its fly-in and a
// second of play with fire held, so shots, the swarm, the bases and the
// ship all stand in view, at 320x200, 640x480 and 1024x768; the stars and
// planets drift in between frames as in play, and the score counts up so
// the status bar's digits change.
//
// Counters (frame_timing.h): the mean and 99th-percentile frame time (the
// aim is under 1 ms at 640x480), the mean time of each part (view, overlay,
// conversion), frames per second, and the frames' time over a memcpy of the
// converted frames' bytes timed in the same run ("x_memcpy").
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_ratio.h"
#include "frame_timing.h"
#include "space_game_setup.h"
#include "shell/game_data.h"
#include "spacegame/level_start.h"
#include "spacegame/levels_file.h"
#include "spacegame/scene_render.h"
#include "spacegame/space_overlay.h"
#include "spacegame/space_scene.h"
#include "spacegame/space_state.h"
#include "spacegame/space_step.h"
#include "tile3d/viewport.h"

namespace {

constexpr int kPlaySteps = 100;  // a second of play after the fly-in
constexpr int kFrames = 1000;    // frames timed a pass
constexpr int kPasses = 3;       // passes timed per frame size
constexpr double kBannerTicks = 1e12;  // the extra-life banner never runs out while timed
constexpr const char* kPalette = "DATA\\SPACE.PAL";
constexpr const char* kMessages = "DATA\\MSG_ENG.TXT";

// Stars and planets move in as three steps of a frame move them, so that
// they leave the frame and start again as in play.
void Drift() {
    for (s32 i = 0; i < STAR_COUNT; ++i) stars[i].z -= 3 * 0.075f;
    for (s32 i = 0; i < PLANET_COUNT; ++i) planets[i].z -= 3 * 0.1f;
}

// The default slot in play for one frame size, the frame it draws into and
// the 32-bit surface the display converts it onto.
class SpaceFrame {
public:
    SpaceFrame(int width, int height)
        : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height),
          conversion_(pixels_.data(), width, height) {}
    ~SpaceFrame() {
        if (!started_) return;
        Unload_Level();
        Free_Levels();
        Free_Game_Messages();
        Free_Star_Field();
        MAPA_TECLADO = nullptr;
        frame_buffer = nullptr;
    }
    SpaceFrame(const SpaceFrame&) = delete;
    SpaceFrame& operator=(const SpaceFrame&) = delete;

    // Starts the engine's modules in `folder`, plays the default slot into
    // the frame with fire held, and sets the conversion up; false when the
    // data is missing.
    bool SetUp(const std::string& folder) {
        started_ = space_game_setup::StartEngine(folder);
        if (!started_) return false;
        frame_buffer = pixels_.data();
        view_max_x = width_ - 1;
        view_max_y = height_ - 1;
        Create_Star_Field();
        stars_on = planets_on = 1;
        space_game_setup::PlayDefaultSlot();
        auto& keys = engine_setup::Keys();
        keys[KEY_FIRE] = 1;
        for (int i = 0; i < kPlaySteps; ++i) Space_Step();
        keys[KEY_FIRE] = 0;
        Load_Game_Messages(kMessages);
        return conversion_.SetUp(kPalette);
    }

    size_t surface_bytes() const { return conversion_.surface_bytes(); }

    // Draws kFrames frames, each frame's parts timed into `times`.
    void Play(frame_timing::FrameTimes& times) {
        for (int i = 0; i < kFrames; ++i) {
            progress.score = i * 10;
            progress.extra_life_banner = kBannerTicks;
            frame_timing::TimeFrame(times, Draw_Scene, [] { Game_Overlay(1.0f); }, [&] { conversion_.Convert(); });
            Drift();
        }
    }

private:
    int width_, height_;
    std::vector<u8> pixels_;
    frame_timing::FrameConversion conversion_;
    bool started_ = false;  // the engine's modules run, so the level and the stars need freeing
};

void BM_SpaceFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const std::string folder = space_game_setup::DataFolder();
    const std::string missing = space_game_setup::MissingScene(folder);
    SpaceFrame frame(width, height);
    if (!missing.empty() || !frame.SetUp(folder)) {
        state.SkipWithError(missing.empty() ? "the space game's palette or messages are missing" : missing.c_str());
        return;
    }
    frame_timing::FrameTimes times(static_cast<size_t>(kPasses) * kFrames);
    bench::MemcpyBaseline copy(frame.surface_bytes());
    bench::RunWithRatio(state, "memcpy", [&] { frame.Play(times); }, [&] {
        for (int i = 0; i < kFrames; ++i) copy();
    });
    frame_timing::ReportFrameTimes(state, times);
}

BENCHMARK(BM_SpaceFrame)
    ->Args({320, 200})
    ->Args({640, 480})
    ->Args({1024, 768})
    ->Iterations(kPasses)
    ->Unit(benchmark::kMillisecond);

}  // namespace
