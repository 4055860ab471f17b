// The maze game on the real SDL2 host, on xvfb-run's bare X server: its
// window shows the menu strip over the first level in 3D, the picture the
// headless host makes of the same moment of the attract mode's demo; the end
// the desktop asks for closes it with 0 and the settings written. Runs as
// mazegame_display_under_xvfb; skipped where no display is set.
#include <chrono>
#include <thread>

#include "maze_run.h"
#include "platform/x_input.h"
#include "shell/game_window_fixture.h"

namespace {

using maze_run::Picture;

class SdlMazegame : public game_run::GameWindowTest {
protected:
    void SetUp() override {
        GameWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        maze_run::CopyData(dir_, false);
        write_idle_demo();
    }

    // The attract mode plays one recorded game of the first level in which
    // nobody presses a key: the player runs as it would left alone, and
    // the ghosts take the recording's first choice at every turn.
    void write_idle_demo() {
        constexpr uint32_t kSteps = 2000;
        std::string demo = {0, 1, 1, 1, 1, 1, 1};  // world 1; each world's level 1 on lap 1
        for (const uint32_t count : {kSteps, 0u})
            for (int i = 0; i < 4; ++i) demo += static_cast<char>(count >> (8 * i));
        demo.append(kSteps, '\0');
        write_text(dir_.file("LEVEL/W01L01.DMO"), demo);
        maze_run::WritePlaylist(dir_, "#LEVEL\\W01L01.DMO\r\n");
    }

    // The game's window once it shows the maze in 3D.
    bool read_maze(Picture& shown) { return read_window_until(shown, maze_run::ShowsMaze); }

    // The window as it is now.
    bool read_now(Picture& shown) {
        return read_window_until(shown, [](const Picture&) { return true; });
    }

    // The pixels that change by themselves while nothing is pressed (water,
    // animated sprites, the colour the game cycles), seen in pictures taken
    // over a second.
    std::vector<bool> moving_pixels(const Picture& first) {
        std::vector<bool> moving(first.pixels.size(), false);
        for (int i = 0; i < 12; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(90));
            Picture later;
            if (!read_now(later)) break;
            for (size_t p = 0; p < moving.size(); ++p) moving[p] = moving[p] || later.pixels[p] != first.pixels[p];
        }
        return moving;
    }

    // The lines of the menu whose still pixels differ between two pictures:
    // a moved selection changes the line it left and the one it reached.
    // Line i stands at 14 + 16 i and is 14 high in the menu's units, of
    // 1.66 rows each in a frame of 320 x 200.
    static std::vector<int> changed_menu_lines(const Picture& a, const Picture& b, const std::vector<bool>& moving) {
        std::vector<int> lines;
        for (int line = 0; line < kMenuLines; ++line) {
            int differ = 0;
            const int top = game_run::kStrip + (14 + 16 * line) * 166 / 100;
            for (int y = top; y < top + 14 * 166 / 100; ++y)
                for (int x = 0; x < game_run::kFrameWidth; ++x) {
                    const size_t p = static_cast<size_t>(y) * a.width + x;
                    differ += !moving[p] && a.pixels[p] != b.pixels[p];
                }
            if (differ > 20) lines.push_back(line);
        }
        return lines;
    }

    static constexpr int kMenuLines = 6;
};

// Once the level's countdown is over the demo's player runs left from its
// start and stops at the corridor's end within 3 seconds; no enemy can reach
// the view before about 5. The window is read in between, against the
// headless frame of 4 seconds.
TEST_F(SdlMazegame, TheWindowShowsTheFirstLevelAsTheHeadlessHostDrawsIt) {
    ASSERT_EQ(maze_run::RunHeadless(dir_, "frame 400 dump reference.ppm\nframe 401 close\nat 600000 end 9\n"), 0);
    Picture reference;
    ASSERT_TRUE(maze_run::ReadPicture(dir_.file("reference.ppm"), reference));
    std::filesystem::remove(dir_.file(maze_run::Setting(dir_, "INIFile")));

    ASSERT_NO_FATAL_FAILURE(start(maze_run::MazegamePath()));
    Picture shown;
    ASSERT_TRUE(read_maze(shown)) << read_text(dir_.file("game.out"));
    std::this_thread::sleep_for(std::chrono::milliseconds(3800));
    ASSERT_TRUE(read_maze(shown));
    // The frame is the headless one but for the colour the game cycles.
    EXPECT_EQ(maze_run::FrameDifference(shown, reference, true), 0);

    EXPECT_EQ(end(), 0);
    EXPECT_NE(read_text(dir_.file(maze_run::Setting(dir_, "INIFile"))).find("[Display]"), std::string::npos);
}

// A second start on the same display gives way to the window shown and
// says so; a headless run of the same game beside it, which shows no
// window, runs its script to the end as if the other were not there.
TEST_F(SdlMazegame, ASecondCopyRaisesTheFirstAndSaysSoWhileAHeadlessRunBesideItFinishes) {
    ASSERT_NO_FATAL_FAILURE(start(maze_run::MazegamePath()));
    Picture shown;
    ASSERT_TRUE(read_maze(shown)) << read_text(dir_.file("game.out"));

    game_run::Environment env({});
    EXPECT_EQ(run_program({"timeout", "30", maze_run::MazegamePath()}, dir_.path().c_str(), env.get(),
                          "second.out", "second.err"),
              0);
    EXPECT_EQ(read_text(dir_.file("second.err")),
              maze_run::Setting(dir_, "Title") + " is already running; its window was brought to the front.\n");

    EXPECT_EQ(maze_run::RunHeadless(dir_, "frame 30 end 7\n"), 7) << read_text(dir_.file("stderr.txt"));
    ASSERT_TRUE(read_maze(shown)) << "the window is gone";
    EXPECT_EQ(end(), 0);
}

// Menu keys held for real time, as a player holds them, with the game
// paused under its menu (only the menu changes): Down held 30, 80 and
// 150 ms moves the selection one line each time; held 600 ms it moves one
// line, then on at a steady pace after 0.3 s (four lines in all; one less or
// more where a busy machine stretches the hold).
TEST_F(SdlMazegame, EachPressMovesTheMenuOneLineAndAHeldKeyRepeatsSteadily) {
    constexpr xcb_keysym_t kEscape = 0xFF1B, kReturn = 0xFF0D, kDown = 0xFF54;
    ASSERT_NO_FATAL_FAILURE(start(maze_run::MazegamePath()));
    Picture shown;
    ASSERT_TRUE(read_maze(shown)) << read_text(dir_.file("game.out"));
    const uint32_t window = x_.find_window(maze_run::Setting(dir_, "Title"));
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(x_.geometry(window, x, y, w, h));
    XInput input;
    input.pointer(x + w / 2, y + h / 2);  // the keyboard follows the pointer
    const auto press = [&](xcb_keysym_t key, int held_ms, int settle_ms) {
        ASSERT_TRUE(input.hold(key, held_ms));
        std::this_thread::sleep_for(std::chrono::milliseconds(settle_ms));
    };
    // The attract mode's menu, "new game", then the game's menu over it.
    press(kEscape, 40, 500);
    press(kReturn, 40, 2500);
    press(kEscape, 40, 500);
    Picture before;
    ASSERT_TRUE(read_now(before));
    const std::vector<bool> moving = moving_pixels(before);

    int selection = 0;  // the menu opens on its first line
    struct Hold {
        int ms, lines_least, lines_most;
    };
    for (const Hold hold : {Hold{30, 1, 1}, Hold{80, 1, 1}, Hold{150, 1, 1}, Hold{600, 3, 5}}) {
        press(kDown, hold.ms, 400);
        Picture after;
        ASSERT_TRUE(read_now(after));
        std::vector<int> changed = changed_menu_lines(before, after, moving);
        std::erase(changed, selection);
        ASSERT_LE(changed.size(), 1u) << hold.ms << " ms";
        const int reached = changed.empty() ? selection : changed[0];
        const int lines = (reached - selection + kMenuLines) % kMenuLines;
        EXPECT_GE(lines, hold.lines_least) << hold.ms << " ms";
        EXPECT_LE(lines, hold.lines_most) << hold.ms << " ms";
        selection = reached;
        before = after;
    }
    EXPECT_EQ(end(), 0);
}

}  // namespace
