// The maze view demo on the real SDL2 host, on xvfb-run's bare X server,
// read back from the server: its window shows the typical maze level's 3D
// view exactly as the same frame drawn here, without a display, looks
// through the game's palette, and that frame is made of the level's floor,
// wall and panorama texels. Runs as maze_view_under_xvfb; skipped where no
// display is set. The window as read back is kept as maze_view_window.png
// beside the test programs for a person to look at.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "demo/maze_view_frame.h"
#include "engine/frame_buffer.h"
#include "image_dump.h"
#include "platform/x_screen.h"
#include "test_paths.h"
#include "tile3d/tile3d_fixture.h"
#include "writers/run_tool.h"

namespace {

constexpr int kWidth = 320, kHeight = 200;  // the maze game's frame in a window
constexpr int kStrip = 19;                  // the menu strip the layer draws above it

class SdlMazeView : public Tile3dTest {
protected:
    void SetUp() override {
        Tile3dTest::SetUp();
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display; this runs under xvfb-run";
        ASSERT_FALSE(TestBinDir().empty()) << "ARCADE_TEST_BIN is not set";
        ASSERT_TRUE(x_.connected());
        const std::string data = TestDataDir() + "/mazegame";
        ASSERT_TRUE(std::filesystem::exists(data + "/LEVEL/W01L01.DEF")) << "run gen_mazegame first: " << data;
        std::filesystem::copy(data, scratch_.path(), std::filesystem::copy_options::recursive);
    }

    void TearDown() override {
        if (demo_ > 0) {
            ::kill(demo_, SIGTERM);
            int status = 0;
            ::waitpid(demo_, &status, 0);
        }
        if (level_loaded_) maze_view::UnloadLevel();
        Tile3dTest::TearDown();
    }

    // Starts the demo on the SDL host in the data folder's copy.
    void start() {
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("ARCADE_HOST=", 0) != 0) env_text_.push_back(*e);
        for (std::string& e : env_text_) env_.push_back(e.data());
        env_.push_back(nullptr);
        const std::string cls = "ZQMAZEVIEWX" + std::to_string(::getpid());
        demo_ = spawn_program({"timeout", "60", TestBinDir() + "/maze_view_demo", cls}, scratch_.path().c_str(),
                              env_.data(), "demo.out", "");
        ASSERT_GT(demo_, 0);
    }

    // The frame drawn here, through the game's palette, as 0x00RRGGBB; the
    // palette indexes go into `indexes`.
    std::vector<uint32_t> headless_frame(std::vector<u8>& indexes) {
        maze_path::Point player{};
        level_loaded_ = maze_view::LoadLevel(player);
        EXPECT_TRUE(level_loaded_);
        indexes.assign(static_cast<size_t>(kWidth) * kHeight, 0);
        maze_view::SetFrame(indexes.data(), kWidth, kHeight, true);
        maze_view::DrawFrame(player);
        u8* palette = zq_dsp_load_palette(maze_view::kPalette);
        EXPECT_NE(palette, nullptr);
        std::vector<uint32_t> rgb;
        if (palette) {
            for (const u8 i : indexes)
                rgb.push_back(uint32_t{palette[3 * i]} << 16 | uint32_t{palette[3 * i + 1]} << 8 | palette[3 * i + 2]);
            zq_dsp_free_palette(palette);
        }
        return rgb;
    }

    // The frame part of the demo's window once it shows one of the right
    // size; empty until then.
    std::vector<uint32_t> window_frame() {
        const uint32_t window = x_.find_window("Maze view demo");
        int x = 0, y = 0, w = 0, h = 0;
        if (!window || !x_.geometry(window, x, y, w, h) || w != kWidth || h != kHeight + kStrip) return {};
        std::vector<uint32_t> p = x_.pixels(window, w, h);
        if (p.empty()) return {};
        p.erase(p.begin(), p.begin() + static_cast<ptrdiff_t>(kStrip) * w);
        return p;
    }

    // Waits until `shown` holds (a hang guard, not a timing goal).
    static bool wait_until(const std::function<bool()>& shown) {
        for (int i = 0; i < 400; ++i) {
            if (shown()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }

    // The colours of every texel of a bitmap of the texture pool.
    static std::set<u8> bitmap_colours(s32 bitmap, int width, int height) {
        std::set<u8> colours;
        EXPECT_GE(bitmap, 0);
        if (bitmap < 0) return colours;
        const u8* texels = tile_buffer + bitmap_index[bitmap].offset;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) colours.insert(texels[y * TEXTURE_POOL_WIDTH + x]);
        return colours;
    }

    XScreen x_;
    pid_t demo_ = 0;
    bool level_loaded_ = false;
    std::vector<std::string> env_text_;
    std::vector<char*> env_;
};

TEST_F(SdlMazeView, TheWindowShowsTheMazeAsDrawnWithoutADisplay) {
    start();
    std::vector<u8> indexes;
    const std::vector<uint32_t> expected = headless_frame(indexes);
    ASSERT_EQ(expected.size(), indexes.size());

    std::vector<uint32_t> shown;
    const bool matched = wait_until([&] {
        shown = window_frame();
        return shown == expected;
    });
    if (!shown.empty()) host::write_image_file(TestBinDir() + "/maze_view_window.png", shown.data(), kWidth, kHeight);
    ASSERT_FALSE(shown.empty()) << "no 320x200 window titled \"Maze view demo\"";
    if (!matched) {
        size_t differing = 0;
        for (size_t i = 0; i < shown.size(); ++i) differing += shown[i] != expected[i];
        ADD_FAILURE() << differing << " of " << shown.size() << " pixels differ from the frame drawn headless";
    }

    // What the frame is made of: the share of its pixels drawn from each
    // kind of picture (a colour two pictures share counts for both).
    const LevelSettings& s = level_settings;
    // The pictures of the maze's corridors (tile 1), inner blocks (2) and rim (5).
    const std::set<u8> floor = bitmap_colours(tiles[1].lower, s.floor_size, s.floor_size);
    std::set<u8> walls;
    for (const int block : {2, 5}) {
        for (const u8 c : bitmap_colours(tiles[block].front_wall, s.wall_width, s.wall_height)) walls.insert(c);
        for (const u8 c : bitmap_colours(tiles[block].lower, s.floor_size, s.floor_size)) walls.insert(c);
    }
    ASSERT_TRUE(panorama.loaded);
    const std::set<u8> sky(panorama.picture.pixels,
                           panorama.picture.pixels + static_cast<size_t>(panorama.picture.width) * panorama.picture.height);
    std::map<std::string, size_t> count;
    for (const u8 i : indexes) {
        count["floor"] += floor.count(i);
        count["walls"] += walls.count(i);
        count["panorama"] += sky.count(i);
    }
    for (const auto& [kind, pixels] : count)
        EXPECT_GT(pixels, indexes.size() / 20) << kind << " texels cover under 5% of the frame";
}

}  // namespace
