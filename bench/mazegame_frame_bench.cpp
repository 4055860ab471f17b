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
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "frame_timing.h"
#include "maze_camera_path.h"
#include "maze_game_setup.h"
#include "mazegame/maze_shell.h"
#include "mazegame/game_flow.h"
#include "mazegame/maze_step.h"
#include "mazegame/world_list.h"
#include "tile3d/tile3d.h"

namespace {

using frame_timing::FrameTimes;

constexpr int kPasses = 3;       // walks timed per frame size
constexpr int kGhostLag = 40;    // frames each ghost runs behind the one before
constexpr s32 kLap = 3;
constexpr s32 kCycledColour = 245;  // the palette entry the shell's frame cycles
constexpr const char* kPalette = "DATA\\GAME.PAL";
constexpr const char* kMessages = "DATA\\MSG_ENG.TXT";

// What the overlay writes over the view.
enum class Overlay { play, banners };

// The level set up for one frame size, the frame it draws into and the
// 32-bit surface the display converts it onto.
class MazeFrame {
public:
    MazeFrame(int width, int height, Overlay overlay)
        : width_(width), height_(height), overlay_(overlay), pixels_(static_cast<size_t>(width) * height),
          conversion_(pixels_.data(), width, height) {}
    ~MazeFrame() {
        Unload_Level();
        Free_Worlds();
        Free_Game_Messages();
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
        return !walk_.empty() && conversion_.SetUp(kPalette);
    }

    int frames() const { return static_cast<int>(walk_.size()); }
    size_t surface_bytes() const { return conversion_.surface_bytes(); }

    // Draws the whole walk, each frame's parts timed into `times`.
    void Walk(FrameTimes& times) {
        for (int i = 0; i < frames(); ++i) {
            Place(i);
            frame_timing::TimeFrame(times, Maze_Draw_View, [] { Game_Overlay(1.0f); }, [&] {
                zq_dsp_set_color(kCycledColour, static_cast<u8>(i), 0, 0);
                conversion_.Convert();
            });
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
    frame_timing::FrameConversion conversion_;
    std::vector<maze_path::Point> walk_;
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
    frame_timing::ReportFrameTimes(state, times);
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
