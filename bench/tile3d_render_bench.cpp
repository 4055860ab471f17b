// One frame of the maze game's view as the game draws it before presenting:
// the panorama, the 3D view and the status bar's text, over the generated
// typical maze level, replayed along a recorded walk of 1,000 frames
// (maze_camera_path.h) at four frame sizes on one thread. 1032x768 beside
// 1024x768 shows what a pitch of 1024 costs the column-order wall filler.
//
// Counters: the mean and 99th-percentile frame time, ns per pixel, frames
// per second, and the time of a frame over a memset of the frame
// ("x_memset") and over one shaded, textured pass over the frame in row
// order ("x_textured"), both timed in the same run; at 1024x768 also over
// the same walk at 1032x768 ("x_pitch1032"). Presentation (the 8- to
// 32-bit conversion) has its own benchmark and is left out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "engine/engine.h"
#include "engine_setup.h"
#include "maze_camera_path.h"
#include "tile3d/tile3d.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPasses = 3;  // walks timed per frame size
constexpr int kGhosts = 4;
constexpr int kGhostSprites[kGhosts] = {120, 130, 133, 136};
constexpr int kGhostLag = 40;  // frames each ghost runs behind the one before
constexpr int kLifeSprite = 295, kLivesWord = 296, kPelletsWord = 297, kScoreWord = 298;

// The loaded level, the player's walk and the objects that follow it; set
// up by the first benchmark that runs and kept to the end of the program.
struct MazeScene {
    bool loaded = false;
    std::vector<maze_path::Point> walk;
    s32 player = 0;
    s32 ghosts[kGhosts] = {};
    s32 pellets = 0;
    bool engine_started = false;  // init_3d_engine has run for the frame size in force
};
MazeScene scene;

std::string DataFolder() { return engine_setup::DataFolder("mazegame"); }

// Starts the engine's modules in the generated data folder and loads the
// level as the maze game's level set-up does; false when the data is
// missing.
bool LoadScene() {
    if (scene.loaded) return true;
    if (!engine_setup::StartEngineModules(DataFolder())) return false;
    if (Load_Level("LEVEL\\W01L01.DEF", "LEVEL\\W01L01.MAP", 1) != 0) return false;
    load_transparency_tables("data\\transp.tab");
    scene.walk = maze_path::PlayerWalk();
    if (scene.walk.empty()) return false;
    for (s32 i = 1; i <= last_object; ++i) scene.pellets += objects[i].sprite >= 1 && objects[i].sprite <= 9;
    const maze_path::Point& start = scene.walk.front();
    scene.player = create_object(maze_path::kPlayerSprite, start.x, start.y, start.z);
    for (int g = 0; g < kGhosts; ++g) scene.ghosts[g] = create_object(kGhostSprites[g], start.x, start.y, start.z);
    scene.loaded = true;
    return true;
}

// The objects where frame `frame` of the walk has them: the player on its
// way, each ghost further back along it.
void PlaceObjects(int frame) {
    const maze_path::Point& p = scene.walk[frame];
    place_object(scene.player, p.x, p.y, p.z);
    for (int g = 0; g < kGhosts; ++g) {
        const maze_path::Point& q = scene.walk[std::max(0, frame - (g + 1) * kGhostLag)];
        place_object(scene.ghosts[g], q.x, q.y, q.z);
    }
}

// A word of the status bar at its place, and its number centred on p6.
void DrawStatusWord(s32 sprite, s32 value) {
    const SpriteDef& word = sprites[sprite];
    const s16* p = word.parameters;  // p4 .. p11
    draw_hud_sprite(sprite, p[0], p[1], 0, 15, 0, word.height, word.width, 0, 0);
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%d", value);
    draw_sprite_text(text, p[2] - p[6] * length / 2, p[3], 0, 15, 0, p[4], p[5], 0, 0, p[6]);
}

// The maze game's status bar: score, pellets left and three lives.
void DrawStatusBar(s32 score) {
    DrawStatusWord(kScoreWord, score);
    DrawStatusWord(kPelletsWord, scene.pellets);
    const SpriteDef& lives = sprites[kLivesWord];
    const s16* p = lives.parameters;
    draw_hud_sprite(kLivesWord, p[0], p[1], 0, 15, 0, lives.height, lives.width, 0, 0);
    for (int i = 0; i < 3; ++i)
        draw_hud_sprite(kLifeSprite, p[2] + i * p[6], p[3], 0, 15, 0, p[4], p[4], 0, 0);
}

// One shaded texel a pixel, in row order, each row stepping across a
// 256 x 256 texture at a rate of its own: the work of a floor span with
// nothing saved by clipping or overdraw.
// The texture, and a copy of the shade row after it, start half a page past
// the frame modulo a page, whatever the heap gives: loads whose low address
// bits match a pending store's wait for it, so where the heap happened to
// put them moved the pass's time by a third from one build to the next.
class TexturedPass {
public:
    TexturedPass(u8* frame, int width, int height)
        : frame_(frame), width_(width), height_(height), storage_(kTextureBytes + 256 + kPage) {
        const auto frame_at = reinterpret_cast<uintptr_t>(frame);
        const auto storage_at = reinterpret_cast<uintptr_t>(storage_.data());
        texture_ = storage_.data() + (frame_at + kPage / 2 - storage_at) % kPage;
        for (size_t i = 0; i < kTextureBytes; ++i) texture_[i] = static_cast<u8>(i * 2654435761u >> 24);
        shade_ = texture_ + kTextureBytes;
        std::memcpy(shade_, shade_row(3, 12), 256);
    }
    void operator()() {
        for (int y = 0; y < height_; ++y) {
            u8* row = frame_ + static_cast<size_t>(y) * width_;
            const u8* texels = texture_ + ((y * 3) & 255) * 256;
            const u32 step = 0x8000u + static_cast<u32>(y) * 97u;
            u32 u = 0;
            for (int x = 0; x < width_; ++x, u += step) row[x] = shade_[texels[(u >> 16) & 255]];
        }
        benchmark::DoNotOptimize(frame_);
        benchmark::ClobberMemory();
    }

private:
    static constexpr size_t kTextureBytes = 65536;
    static constexpr uintptr_t kPage = 4096;
    u8* frame_;
    int width_, height_;
    std::vector<u8> storage_;
    u8* texture_;
    u8* shade_;
};

// The view at one frame size: its frame, which the engine draws into, and
// the walk's cameras for it (the eye's height follows the projection).
struct ViewAtSize {
    int width, height;
    std::vector<u8> frame;
    std::vector<maze_path::Point> cameras;

    ViewAtSize(int w, int h) : width(w), height(h), frame(static_cast<size_t>(w) * h) {}

    size_t pixels() const { return frame.size(); }

    // Points the engine at this frame and starts it as a level start does,
    // with the maze game's shading and horizon.
    void Use() {
        frame_buffer = frame.data();
        set_3d_viewport(height - 1, width - 1);
        if (scene.engine_started) close_3d_engine();
        init_3d_engine();  // the row length table follows the viewport in force
        scene.engine_started = true;
        shading.shade_objects = shading.shade_cells = 1;
        shading.fog_rate = 1.0;
        viewport.horizon_shift = maze_path::HorizonShift();
        cameras = maze_path::CameraPath(scene.walk);
    }

    // Draws the whole walk, as the game draws a frame before presenting it;
    // each frame's time goes into `seconds` while it has room.
    void Walk(std::vector<double>* seconds = nullptr) {
        for (int i = 0; i < static_cast<int>(cameras.size()); ++i) {
            PlaceObjects(i);
            const maze_path::Point& c = cameras[i];
            const Clock::time_point start = Clock::now();
            draw_background(c.x, c.y);
            render_3d_view(c.x, c.y, c.z, 0);
            DrawStatusBar(i * 10);
            benchmark::ClobberMemory();
            const std::chrono::duration<double> took = Clock::now() - start;
            if (seconds && seconds->size() < seconds->capacity()) seconds->push_back(took.count());
        }
    }
};

// Counters from the frame times of every walk.
void ReportFrameTimes(benchmark::State& state, std::vector<double>& seconds, size_t pixels) {
    if (seconds.empty()) return;
    std::sort(seconds.begin(), seconds.end());
    double total = 0;
    for (const double s : seconds) total += s;
    const double mean = total / static_cast<double>(seconds.size());
    state.counters["mean_ms"] = mean * 1e3;
    state.counters["p99_ms"] = seconds[seconds.size() * 99 / 100] * 1e3;
    state.counters["ns_per_px"] = mean * 1e9 / static_cast<double>(pixels);
    state.counters["fps"] = 1.0 / mean;
}

// `pitch_baseline` > 0: the same walk at that width is timed as a further
// baseline ("x_pitch<width>"), for the cost of the pitch alone.
void BM_MazeView(benchmark::State& state, int width, int height, int pitch_baseline) {
    if (!LoadScene()) {
        state.SkipWithError(("the typical maze level is missing: build data_mazegame (" + DataFolder() + ")").c_str());
        return;
    }
    ViewAtSize view(width, height);
    view.Use();
    const int frames = static_cast<int>(view.cameras.size());
    std::vector<double> frame_seconds;
    frame_seconds.reserve(static_cast<size_t>(kPasses) * frames);

    const double seconds = bench::RunWithRatio(state, "memset", [&] { view.Walk(&frame_seconds); }, [&] {
        for (int i = 0; i < frames; ++i) {
            std::memset(view.frame.data(), i, view.pixels());
            benchmark::DoNotOptimize(view.frame.data());
            benchmark::ClobberMemory();
        }
    });
    TexturedPass pass(view.frame.data(), width, height);
    bench::ReportRatio(state, "textured", seconds, [&] {
        for (int i = 0; i < frames; ++i) pass();
    });
    if (pitch_baseline > 0) {
        ViewAtSize wider(pitch_baseline, height);
        wider.Use();
        bench::ReportRatio(state, ("pitch" + std::to_string(pitch_baseline)).c_str(), seconds, [&] { wider.Walk(); });
    }

    ReportFrameTimes(state, frame_seconds, view.pixels());
    state.SetItemsProcessed(state.iterations() * frames);
    state.SetLabel(std::to_string(frames) + " frames a walk");
    frame_buffer = nullptr;
}

BENCHMARK_CAPTURE(BM_MazeView, 320x200, 320, 200, 0)->Iterations(kPasses)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MazeView, 640x480, 640, 480, 0)->Iterations(kPasses)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MazeView, 1024x768, 1024, 768, 1032)->Iterations(kPasses)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MazeView, 1032x768, 1032, 768, 0)->Iterations(kPasses)->Unit(benchmark::kMillisecond);

}  // namespace
