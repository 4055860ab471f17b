// Both 3D games for real on the SDL host under a window manager, with a
// level definition of random bytes: the fatal box comes up as the first
// demo loads the level at the end of the start (the timer and the sound
// device already run), the player answers it with Return, and the game ends
// with 1 every time - no thread of its own runs on while the exit destroys
// what it uses. The exit is made slow (slow_exit.cpp) so that a thread left
// running is met in every run, not one in ten.
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <filesystem>
#include <random>
#include <string>

#include "shell/game_window_fixture.h"

namespace {

struct FatalCase {
    const char* game;
    const char* packed_file;
    const char* level_definition;  // damaged
    const char* playlist;          // a demo of that level first
};

constexpr int kRuns = 3;

std::string random_bytes(size_t count) {
    std::mt19937 generator(1234);
    std::string bytes(count, '\0');
    for (char& b : bytes) b = static_cast<char>(generator());
    return bytes;
}

class SdlFatalBox : public game_run::GameWindowTest {
protected:
    // The game in the scratch folder, its exit slowed; output to game.out.
    void start_with_slow_exit(const std::string& program) {
        game_run::Environment env({"LD_PRELOAD=" + TestBinDir() + "/libslow_exit.so"});
        game_ = spawn_program({"timeout", "60", program}, dir_.path().c_str(), env.get(), "game.out", "");
        ASSERT_GT(game_, 0);
    }

    // Waits for the game's box to have the keyboard focus, which the window
    // manager gives it as to any new window. The box comes up while the game
    // starts, over its splash, before the main window is first shown: the
    // box is the one window with the game's title. False when none comes
    // within 30 seconds (a hang guard).
    bool box_has_the_focus(const std::string& title) {
        for (int i = 0; i < 1200; ++i) {
            const uint32_t focused = x_.focused_window();
            if (focused > 1 && focused != x_.root && x_.name_of(focused) == title) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }

    // The fixture's folder holds a fresh copy of the game's loose data with
    // the level definition damaged (the window manager's output stays).
    void fresh_copy(const FatalCase& c) {
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
            if (entry.path().filename() != "openbox.out") std::filesystem::remove_all(entry.path());
        game_run::CopyData(dir_, c.game, c.packed_file, "ZQFATALBOX", false);
        game_run::WritePlaylist(dir_, c.playlist);
        write_text(dir_.file(c.level_definition), random_bytes(13000));
    }
};

TEST_F(SdlFatalBox, TheFatalBoxAnsweredEndsTheGameWithOneEveryTime) {
    ASSERT_NO_FATAL_FAILURE(use_window_manager());
    if (::testing::Test::IsSkipped()) return;
    const FatalCase cases[] = {
        {"spacegame", "ZORBITAL.DAT", "LEVEL/SWARMERS.DEF", "#DATA\\DEMO1.DEM\r\n"},
        {"mazegame", "BOGWART.DAT", "LEVEL/W01L01.DEF", "#LEVEL\\W01L01.DEM\r\n"},
    };
    for (const FatalCase& c : cases) {
        for (int run = 1; run <= kRuns; ++run) {
            SCOPED_TRACE(std::string(c.game) + ", run " + std::to_string(run));
            ASSERT_NO_FATAL_FAILURE(fresh_copy(c));
            const std::string title = game_run::Setting(dir_, "Title");

            ASSERT_NO_FATAL_FAILURE(start_with_slow_exit(game_run::ProgramPath(c.game)));
            ASSERT_TRUE(box_has_the_focus(title)) << "no box: " << read_text(dir_.file("game.out"));
            ASSERT_TRUE(input_.hold(kReturn, 40));
            EXPECT_EQ(exit_code_within_seconds(), 1) << read_text(dir_.file("game.out"));
            if (game_ > 0) {  // still up: the hang guard's end
                ::kill(game_, SIGKILL);
                wait_exit();
            }
        }
    }
}

}  // namespace
