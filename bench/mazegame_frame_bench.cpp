// The maze game's whole frame as the shell's frame draws and hands it on:
// the panorama and the 3D view (Maze_Draw_View), the overlay (Game_Overlay:
// the status bar and the banners), then the display's conversion of the
// 8-bit frame into a 32-bit surface through the palette, with the cycled
// colour set first. The generated first level on the third lap (eight
// ghosts), the player and the camera following a recorded walk of 1,000
// frames (maze_camera_path.h) with the ghosts behind it on the way, at
// 320x200 and 640x480; in play ("play": the status bar alone) and at a
// level's start ("banners": the status bar and the level-start banner's
// three lines, the most text play shows at once).
//
// Counters: the mean and 99th-percentile frame time (the aim is well under
// 10 ms), the mean time of each part (view, overlay, conversion), frames per
// second, and the walk's time over a memcpy of the converted frames' bytes
// timed in the same run ("x_memcpy").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "engine/depth_routines.h"
#include "engine/frame_buffer.h"
#include "maze_camera_path.h"
#include "maze_game_setup.h"
#include "mazegame/maze_shell.h"
#include "mazegame/game_flow.h"
#include "mazegame/maze_step.h"
#include "mazegame/world_list.h"
#include "tile3d/tile3d.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPasses = 3;       // walks timed per frame size
constexpr int kGhostLag = 40;    // frames each ghost runs behind the one before
constexpr s32 kLap = 3;
constexpr s32 kCycledColour = 245;  // the palette entry the shell's frame cycles
constexpr const char* kPalette = "DATA\\GAME.PAL";
constexpr const char* kMessages = "DATA\\MSG_ENG.TXT";

// What the overlay writes over the view.
enum class Overlay { play, banners };

// The time of each part of every frame drawn, for the counters.
struct FrameTimes {
    std::vector<double> whole, view, overlay, convert;

    explicit FrameTimes(size_t frames) {
        for (std::vector<double>* part : {&whole, &view, &overlay, &convert}) part->reserve(frames);
    }
    void Add(Clock::time_point start, Clock::time_point viewed, Clock::time_point overlaid, Clock::time_point end) {
        if (whole.size() == whole.capacity()) return;
        whole.push_back(std::chrono::duration<double>(end - start).count());
        view.push_back(std::chrono::duration<double>(viewed - start).count());
        overlay.push_back(std::chrono::duration<double>(overlaid - viewed).count());
        convert.push_back(std::chrono::duration<double>(end - overlaid).count());
    }
};

double Mean(const std::vector<double>& seconds) {
    double total = 0;
    for (const double s : seconds) total += s;
    return seconds.empty() ? 0.0 : total / static_cast<double>(seconds.size());
}

// The level set up for one frame size, the frame it draws into and the
// 32-bit surface the display converts it onto.
class MazeFrame {
public:
    MazeFrame(int width, int height, Overlay overlay)
        : width_(width), height_(height), overlay_(overlay), pixels_(static_cast<size_t>(width) * height),
          surface_(static_cast<size_t>(width) * height) {}
    ~MazeFrame() {
        Unload_Level();
        Free_Worlds();
        Free_Game_Messages();
        zq_dsp_free_palette(palette_);
        frame_buffer = nullptr;
    }

    // The level at this frame size after its start countdown, the walk, and
    // the display's 32-bit routines with the game's palette; false when the
    // data is missing.
    bool SetUp() {
        frame_buffer = pixels_.data();
        maze_game_setup::LevelCounts counts;
        if (!maze_game_setup::SetUpLevel(maze_game_setup::DataFolder(), maze_game_setup::kFirstLevelDefinition,
                                         maze_game_setup::kFirstLevelMap, kLap, width_ - 1, height_ - 1, &counts))
            return false;
        while (level_start_timer > 0.0f) Maze_Step();
        game_progress.pellets_left = counts.pellets;  // no step eats from here on
        Load_Game_Messages(kMessages);
        Load_Worlds_Filenames();
        if (overlay_ == Overlay::banners) level_start_timer = LEVEL_START_TIME;  // no step runs it down
        walk_ = maze_path::PlayerWalk();
        palette_ = zq_dsp_load_palette(kPalette);
        desc_ = {reinterpret_cast<u8*>(surface_.data()), width_ * 4, width_, height_, 32, 0, 0, 0};
        if (walk_.empty() || !palette_ || !zq_depth_select(&desc_, nullptr)) return false;
        zq_depth_routines.set_palette(palette_);
        image_ = {0, 0, static_cast<s16>(width_), static_cast<s16>(height_), static_cast<s16>(width_),
                  static_cast<s16>(height_), nullptr, pixels_.data()};
        return true;
    }

    int frames() const { return static_cast<int>(walk_.size()); }
    size_t surface_bytes() const { return surface_.size() * sizeof(u32); }

    // Draws the whole walk, each frame's parts timed into `times`.
    void Walk(FrameTimes& times) {
        for (int i = 0; i < frames(); ++i) {
            Place(i);
            const Clock::time_point start = Clock::now();
            Maze_Draw_View();
            const Clock::time_point viewed = Clock::now();
            Game_Overlay(1.0f);
            const Clock::time_point overlaid = Clock::now();
            zq_dsp_set_color(kCycledColour, static_cast<u8>(i), 0, 0);
            zq_depth_routines.blit(&desc_, &image_);
            benchmark::ClobberMemory();
            times.Add(start, viewed, overlaid, Clock::now());
        }
    }

private:
    // The player, its camera and the ghosts where frame `i` of the walk has
    // them; the score counts up so the status bar's digits change.
    void Place(int i) {
        const maze_path::Point& p = walk_[i];
        maze_player.x = p.x, maze_player.height = p.y, maze_player.z = p.z;
        maze_camera.distance = maze_path::kCameraDistance;
        maze_camera.lateral = 0;
        place_object(player_object, p.x, p.y, p.z);
        for (s32 g = 0; g < ghost_count; ++g) {
            const maze_path::Point& q = walk_[std::max(0, i - (g + 1) * kGhostLag)];
            place_object(enemy_object[g], q.x, q.y, q.z);
        }
        game_progress.score = i * 10;
    }

    int width_, height_;
    Overlay overlay_;
    std::vector<u8> pixels_;
    std::vector<u32> surface_;
    std::vector<maze_path::Point> walk_;
    u8* palette_ = nullptr;
    ZQ_SURFACE_DESC desc_{};
    ZQ_IMAGE image_{};
};

void BM_MazeFrame(benchmark::State& state, int width, int height, Overlay overlay) {
    MazeFrame frame(width, height, overlay);
    if (!frame.SetUp()) {
        state.SkipWithError(("the first maze level is missing: build data_mazegame (" +
                             maze_game_setup::DataFolder() + ")").c_str());
        return;
    }
    FrameTimes times(static_cast<size_t>(kPasses) * frame.frames());
    bench::MemcpyBaseline copy(frame.surface_bytes());
    bench::RunWithRatio(state, "memcpy", [&] { frame.Walk(times); }, [&] {
        for (int i = 0; i < frame.frames(); ++i) copy();
    });
    std::vector<double> sorted = times.whole;
    std::sort(sorted.begin(), sorted.end());
    const double mean = Mean(times.whole);
    state.counters["mean_ms"] = mean * 1e3;
    state.counters["p99_ms"] = sorted.empty() ? 0.0 : sorted[sorted.size() * 99 / 100] * 1e3;
    state.counters["view_ms"] = Mean(times.view) * 1e3;
    state.counters["overlay_ms"] = Mean(times.overlay) * 1e3;
    state.counters["convert_ms"] = Mean(times.convert) * 1e3;
    state.counters["fps"] = mean > 0 ? 1.0 / mean : 0.0;
    state.SetLabel(std::to_string(frame.frames()) + " frames a walk");
}

BENCHMARK_CAPTURE(BM_MazeFrame, 320x200_play, 320, 200, Overlay::play)->Iterations(kPasses)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MazeFrame, 320x200_banners, 320, 200, Overlay::banners)
    ->Iterations(kPasses)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MazeFrame, 640x480_play, 640, 480, Overlay::play)->Iterations(kPasses)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MazeFrame, 640x480_banners, 640, 480, Overlay::banners)
    ->Iterations(kPasses)
    ->Unit(benchmark::kMillisecond);

}  // namespace
