// The space game's play frame before the overlay (Draw_Scene) over its
// generated scene, with stars and planets on: the default slot's full grid
// after its fly-in and a second of play with fire held, so shots, the
// swarm, the bases and the ship all stand in view, at 320x200, 640x480 and
// 1024x768; the stars and planets drift in between frames as in play. Counters: the mean time of a frame and its ratio to a memcpy of
// the frame's bytes timed in the same run ("x_memcpy"). The aim is well
// under 1 ms at 640x480, leaving room for the overlay.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "space_game_setup.h"
#include "engine/engine.h"
#include "shell/game_data.h"
#include "shell/shell_state.h"
#include "spacegame/level_start.h"
#include "spacegame/levels_file.h"
#include "spacegame/scene_render.h"
#include "spacegame/space_scene.h"
#include "spacegame/space_state.h"
#include "spacegame/space_step.h"
#include "tile3d/named_alloc.h"
#include "tile3d/viewport.h"

namespace {

constexpr int kPlaySteps = 100;  // a second of play after the fly-in

std::array<u8, KEY_TABLE_SIZE> keys;  // the key table the step reads: fire held in play

// Starts the engine's modules in `folder` and plays the default slot into
// a frame of the given size; false when the folder is missing.
bool SetUpPlay(const std::string& folder, std::vector<u8>& frame, int width, int height) {
    if (!space_game_setup::StartEngine(folder)) return false;
    frame.assign(static_cast<size_t>(width) * height, 0);
    frame_buffer = frame.data();
    view_max_x = width - 1;
    view_max_y = height - 1;
    MAPA_TECLADO = keys.data();
    Create_Star_Field();
    stars_on = planets_on = 1;
    progress = SpaceProgress{};
    progress.lives = 3;
    progress.level = level_count + 1;
    attract_mode = 1;  // no song
    Setup_Level(0, 0);
    attract_mode = 0;
    while (camera.fly_in) Space_Step();
    keys[KEY_FIRE] = 1;
    for (int i = 0; i < kPlaySteps; ++i) Space_Step();
    keys[KEY_FIRE] = 0;
    return true;
}

// Stars and planets move in as three steps of a frame move them, so that
// they leave the frame and start again as in play.
void Drift() {
    for (s32 i = 0; i < STAR_COUNT; ++i) stars[i].z -= 3 * 0.075f;
    for (s32 i = 0; i < PLANET_COUNT; ++i) planets[i].z -= 3 * 0.1f;
}

void TearDownPlay() {
    Unload_Level();
    Free_Levels();
    zq_mem_alooc_free(stars);
    zq_mem_alooc_free(planets);
    stars = planets = nullptr;
    MAPA_TECLADO = nullptr;
    frame_buffer = nullptr;
}

void BM_DrawScene(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const std::string folder = space_game_setup::DataFolder();
    std::vector<u8> frame;
    if (!std::filesystem::exists(folder + "/LEVEL/SWARMERS.DEF") || !SetUpPlay(folder, frame, width, height)) {
        state.SkipWithError(("the space scene is missing: build data_spacegame (" + folder + ")").c_str());
        return;
    }
    const auto draw = [] {
        Draw_Scene();
        Drift();
        benchmark::ClobberMemory();
    };
    const double seconds = bench::RunWithRatio(state, "memcpy", draw, bench::MemcpyBaseline(frame.size()));
    state.counters["us_per_frame"] = seconds * 1e6 / static_cast<double>(state.iterations());
    TearDownPlay();
}

BENCHMARK(BM_DrawScene)->Args({320, 200})->Args({640, 480})->Args({1024, 768})->Unit(benchmark::kMicrosecond);

}  // namespace
