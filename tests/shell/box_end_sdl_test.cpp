// Both 3D games for real on the SDL host under a window manager: with a
// message box up, every way the desktop ends a program ends the game, as it
// does without one. A fatal box (a level definition of random bytes, met as
// the attract mode loads its demo over the shown window) ends it with 1 on
// SIGTERM, SIGINT, SIGHUP, the main window's close and a kill of the box's
// window; a box the game goes on after (Display > 3D Hardware Acceleration)
// ends it on SIGTERM through its close path, with 0 and its settings
// written. So does SIGTERM with the About dialog open and the window
// minimised, which once closed the dialog's hidden frame instead.
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "platform/x_window_manager.h"
#include "shell/game_window_fixture.h"

namespace {

struct Game {
    const char* game;
    const char* packed_file;
    const char* level_definition;  // damaged for the fatal box
    const char* demo;              // a demo of that level
};

constexpr Game kGames[] = {
    {"spacegame", "ZORBITAL.DAT", "LEVEL/SWARMERS.DEF", "DATA\\DEMO1.DEM"},
    {"mazegame", "BOGWART.DAT", "LEVEL/W01L01.DEF", "LEVEL\\W01L01.DEM"},
};

std::string random_bytes(size_t count) {
    std::mt19937 generator(1234);
    std::string bytes(count, '\0');
    for (char& b : bytes) b = static_cast<char>(generator());
    return bytes;
}

// The box up: its window and the main window it stands over.
struct Shown {
    uint32_t box = 0;
    uint32_t main = 0;
};

class SdlBoxEnd : public game_run::GameWindowTest {
protected:
    // A fresh copy of the game's loose data in the fixture's folder (the
    // window manager's output stays), its attract mode a short still, then
    // the demo; with `fatal`, the demo's level damaged.
    void fresh_copy(const Game& g, bool fatal) {
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
            if (entry.path().filename() != "openbox.out") std::filesystem::remove_all(entry.path());
        game_run::CopyData(dir_, g.game, g.packed_file, "ZQBOXEND", false);
        game_run::WritePlaylist(dir_, std::string("$050 LEVEL\\TITLE.PCX\r\n#") + g.demo + "\r\n");
        if (fatal) write_text(dir_.file(g.level_definition), random_bytes(13000));
    }

    // Waits for a box titled `box_title` over the game's main window to have
    // the keyboard focus, which the window manager gives it as to any new
    // window, and lets it stand a moment, as a person reads it (SDL asks the
    // server about the keyboard as its window takes the focus, and a
    // connection killed just then crashes SDL itself). False when none comes
    // within 30 seconds (a hang guard).
    bool box_up(const std::string& box_title, Shown& shown) {
        const std::string title = game_run::Setting(dir_, "Title");
        for (int i = 0; i < 1200; ++i) {
            const uint32_t focused = x_.focused_window();
            const uint32_t owner = focused > 1 && focused != x_.root ? x_.window_property(focused, XCB_ATOM_WM_TRANSIENT_FOR) : 0;
            if (owner && x_.name_of(focused) == box_title && x_.name_of(owner) == title) {
                shown = {focused, owner};
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }

    // F10 and a menu's letter, then an item's letter, with the pointer
    // in the picture.
    void choose(xcb_keysym_t menu, xcb_keysym_t item) {
        ASSERT_NO_FATAL_FAILURE(point_at(game_run::kFrameWidth / 2, game_run::kStrip + game_run::kFrameHeight / 2));
        press(kF10);
        press(menu);
        press(item);
    }

    // The About panel over the picture: its caption bar, a wide band of
    // the panel caption's colour.
    static bool shows_about(const game_run::Picture& p) {
        int caption = 0;
        for (const uint32_t pixel : p.pixels) caption += pixel == ui_canvas::kCaption;
        return caption > 3000;
    }

    void end_with(int number) { ::kill(game_, number); }

    // A game still up after the hang guard, ended before the next starts.
    void end_a_hung_game() {
        if (game_ <= 0) return;
        ::kill(game_, SIGKILL);
        wait_exit();
    }

};

TEST_F(SdlBoxEnd, EveryEndEndsTheGameWithAFatalBoxUp) {
    ASSERT_NO_FATAL_FAILURE(use_window_manager());
    if (::testing::Test::IsSkipped()) return;
    struct Ending {
        const char* name;
        std::function<void(const Shown&)> end;
    };
    const Ending endings[] = {
        {"SIGTERM", [this](const Shown&) { end_with(SIGTERM); }},
        {"SIGINT", [this](const Shown&) { end_with(SIGINT); }},
        {"SIGHUP", [this](const Shown&) { end_with(SIGHUP); }},
        {"the main window's close", [this](const Shown& s) { x_.ask_to_close(s.main); }},
        {"a kill of the box's window", [this](const Shown& s) { x_.kill_client(s.box); }},
    };
    for (const Game& g : kGames) {
        for (const Ending& ending : endings) {
            SCOPED_TRACE(std::string(g.game) + ", " + ending.name);
            ASSERT_NO_FATAL_FAILURE(fresh_copy(g, true));
            const std::string title = game_run::Setting(dir_, "Title");
            ASSERT_NO_FATAL_FAILURE(start(game_run::ProgramPath(g.game)));
            Shown shown;
            ASSERT_TRUE(box_up(title, shown)) << "no box: " << read_text(dir_.file("game.out"));
            ending.end(shown);
            EXPECT_EQ(exit_code_within_seconds(), 1) << read_text(dir_.file("game.out"));
            end_a_hung_game();
        }
    }
}

// A box the game goes on after, and the About dialog over a minimised
// window: SIGTERM ends the game through its close path, which writes the
// settings.
TEST_F(SdlBoxEnd, ATerminationRequestTakesTheClosePathWithABoxOrTheAboutDialogUp) {
    ASSERT_NO_FATAL_FAILURE(use_window_manager());
    if (::testing::Test::IsSkipped()) return;
    struct Open {
        const char* name;
        std::function<void()> open;
    };
    const Open opens[] = {
        {"the notice box",
         [this] {
             ASSERT_NO_FATAL_FAILURE(choose('d', 'a'));
             Shown shown;
             ASSERT_TRUE(box_up("Notice", shown)) << "no box";
         }},
        {"the About dialog, minimised",
         [this] {
             ASSERT_NO_FATAL_FAILURE(choose('h', 'a'));
             game_run::Picture picture;
             ASSERT_TRUE(read_window_until(picture, shows_about)) << "no About dialog";
             const std::string title = game_run::Setting(dir_, "Title");
             XWindowManager().iconify(x_.find_window(title));
             for (int i = 0; i < 400 && x_.find_window(title); ++i)
                 std::this_thread::sleep_for(std::chrono::milliseconds(25));
             ASSERT_EQ(x_.find_window(title), 0u) << "the window was not minimised";
         }},
    };
    for (const Game& g : kGames) {
        for (const Open& o : opens) {
            SCOPED_TRACE(std::string(g.game) + ", " + o.name);
            ASSERT_NO_FATAL_FAILURE(fresh_copy(g, false));
            ASSERT_NO_FATAL_FAILURE(start(game_run::ProgramPath(g.game)));
            game_run::Picture picture;
            ASSERT_TRUE(read_now(picture)) << read_text(dir_.file("game.out"));
            ASSERT_NO_FATAL_FAILURE(o.open());
            end_with(SIGTERM);
            EXPECT_EQ(exit_code_within_seconds(), 0) << read_text(dir_.file("game.out"));
            end_a_hung_game();
            EXPECT_TRUE(std::filesystem::exists(dir_.file(game_run::Setting(dir_, "INIFile"))))
                << "no settings written";
        }
    }
}

}  // namespace
