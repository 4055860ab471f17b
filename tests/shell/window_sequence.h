// A 3D game played in a real window under a window manager through a
// random sequence of what a player does to the window and the display:
// mode changes from the game's Options page and from the Display menu of
// the strip, F4, Alt+Enter, the frame keys 1 to 4, maximise and restore,
// minimise and activate, moves and sizes, the strip's menus, the pause and
// the game's menu. After each step the game's picture must go on changing
// and take keys: the arrows turn the player, P stops the picture (the pause
// shows) and P lets it go on.
//
// The sequence comes from a seed, printed with any failure so that the run
// can be repeated. ARCADE_SEQUENCE_SEEDS ("7,8,9") and ARCADE_SEQUENCE_STEPS
// ask for longer runs than the short one a test gives.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/x_window_manager.h"
#include "shell/game_window_fixture.h"

namespace game_run {

class WindowSequenceTest : public GameWindowTest {
protected:
    // What a player does in one step.
    enum class Step {
        OptionsToggle,    // the Options page's window state line
        OptionsLowRes,    // its FULL SCREEN 320X200
        OptionsHighRes,   // its FULL SCREEN 640X480
        StripLowRes,      // Display, Low Resolution Fullscreen
        StripHighRes,     // Display, High Resolution Fullscreen
        StripToggle,      // Display, Fullscreen / Window
        StripDefaultSize, // Display, Default Size
        StripResolution,  // Display, Resolution, one of its items
        StripClosed,      // the strip opened and closed without a choice
        F4,
        AltEnter,
        FrameKeys,        // 1 to 4, a few of them
        Maximise,
        Restore,          // the maximise taken back
        MinimiseAndActivate,
        Move,
        Resize,
        Pause,            // P, the pause shows, P
        GameMenu,         // Esc opens the game menu over the stopped game, Esc closes it
        Count
    };

    static const char* name(Step step) {
        static const char* const names[] = {
            "Options: window state", "Options: 320x200", "Options: 640x480", "Display: low res",
            "Display: high res", "Display: toggle", "Display: default size", "Display: resolution",
            "strip closed", "F4", "Alt+Enter", "keys 1-4", "maximise", "restore", "minimise and activate",
            "move", "resize", "pause", "game menu"};
        return names[static_cast<int>(step)];
    }

public:
    // The seeds and the step count to run: the environment's, else those
    // given.
    static std::vector<uint32_t> seeds_or(std::vector<uint32_t> given) {
        const char* text = std::getenv("ARCADE_SEQUENCE_SEEDS");
        if (!text || !*text) return given;
        std::vector<uint32_t> seeds;
        std::stringstream in(text);
        for (std::string item; std::getline(in, item, ',');)
            if (!item.empty()) seeds.push_back(static_cast<uint32_t>(std::strtoul(item.c_str(), nullptr, 10)));
        return seeds;
    }

    static int steps_or(int given) {
        const char* text = std::getenv("ARCADE_SEQUENCE_STEPS");
        return text && std::atoi(text) > 0 ? std::atoi(text) : given;
    }

protected:
    // Plays `program` from a fresh start through `steps` random steps of
    // `seed`; a failure names the seed, the step and the steps before it.
    void play_sequence(const std::string& program, uint32_t seed, int steps) {
        ASSERT_NO_FATAL_FAILURE(use_window_manager());
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(start(program, 60 + steps * 20));
        Picture shown;
        ASSERT_TRUE(read_window_until(shown, [](const Picture&) { return true; })) << read_text(dir_.file("game.out"));
        window_ = x_.find_window(Setting(dir_, "Title"));
        ASSERT_NO_FATAL_FAILURE(start_a_new_game());
        // The hidden combination: the player cannot lose the game however
        // long the sequence runs.
        ASSERT_TRUE(input_.hold_together({kControl, kShift, 'n'}, 80));

        std::mt19937 random(seed);
        std::string done;
        for (int i = 0; i < steps; ++i) {
            const Step step = static_cast<Step>(random() % static_cast<uint32_t>(Step::Count));
            done += std::string(i ? ", " : "") + name(step);
            const std::string where = "seed " + std::to_string(seed) + ", step " + std::to_string(i + 1) + " of " +
                                      std::to_string(steps) + " (" + done + ")";
            take(step, random);
            if (!runs_and_takes_keys(where)) return;
        }
        EXPECT_EQ(end(), 0) << "seed " << seed;
    }

private:
    static constexpr xcb_keysym_t kControl = 0xFFE3, kShift = 0xFFE1, kAlt = 0xFFE9, kLeft = 0xFF51, kRight = 0xFF53;
    static constexpr int kGuardMs = 15000;   // the longest a change may take (a hang guard)
    static constexpr int kStillMs = 700;     // a picture this long unchanged shows the pause
    static constexpr int kMenuKeyMs = 1200;  // past the game menu's guard against a held key, with room
    static constexpr int kOptionsLine = 4;   // the main page's line of the Options page

    void take(Step step, std::mt19937& random) {
        switch (step) {
        case Step::OptionsToggle: options(2); break;
        case Step::OptionsLowRes: options(3); break;
        case Step::OptionsHighRes: options(4); break;
        case Step::StripLowRes: strip({'d', 'l'}); break;
        case Step::StripHighRes: strip({'d', 'h'}); break;
        case Step::StripToggle: strip({'d', kDown, kDown, kReturn}); break;  // its letter changes with the state
        case Step::StripDefaultSize: strip({'d', 's'}); break;
        case Step::StripResolution: {
            std::vector<xcb_keysym_t> keys = {'d', 'r'};
            for (uint32_t n = 1 + random() % 3; n > 0; --n) keys.push_back(kDown);  // past 320x200, greyed in a window
            keys.push_back(kReturn);
            strip(keys);
            break;
        }
        case Step::StripClosed: strip({kEscape}); break;
        case Step::F4: key(kF4); break;
        case Step::AltEnter:
            input_.hold_together({kAlt, kReturn}, 80);
            pause_ms(600);
            break;
        case Step::FrameKeys:
            for (uint32_t n = 1 + random() % 3; n > 0; --n) key(static_cast<xcb_keysym_t>('1' + random() % 4));
            break;
        case Step::Maximise: wm_.maximise(window_, true); pause_ms(600); break;
        case Step::Restore: wm_.maximise(window_, false); pause_ms(600); break;
        case Step::MinimiseAndActivate:
            wm_.iconify(window_);
            pause_ms(300 + random() % 700);
            wm_.activate(window_);
            pause_ms(600);
            break;
        case Step::Move: wm_.move(window_, random() % 300, random() % 200); pause_ms(400); break;
        case Step::Resize: wm_.resize(window_, 200 + random() % 500, 150 + random() % 400); pause_ms(400); break;
        case Step::Pause:
            key(kLetterP);
            EXPECT_TRUE(stays()) << "P showed no pause";
            key(kLetterP);
            break;
        case Step::GameMenu:
            key(kEscape);
            pause_ms(kMenuKeyMs);
            key(kEscape);
            pause_ms(kMenuKeyMs);
            break;
        case Step::Count: break;
        }
    }

    // The game's menu, its Options page and line `line` of it chosen; back
    // to the game through both pages.
    void options(int line) {
        key(kEscape);
        pause_ms(kMenuKeyMs);
        for (int n = (kOptionsLine - main_line_ + 6) % 6; n > 0; --n) key(kDown);
        key(kReturn);
        pause_ms(kMenuKeyMs);
        for (int n = line; n > 0; --n) key(kDown);
        key(kReturn);
        pause_ms(1500);
        key(kEscape);  // the main page again, on the Options line
        main_line_ = kOptionsLine;
        pause_ms(kMenuKeyMs);
        key(kEscape);
        pause_ms(kMenuKeyMs);
    }

    // F10 opens the strip's first menu title; `keys` go on from there, as
    // quickly as a player who knows the menus types them (while a switch
    // to show the menus may still be under way).
    void strip(std::vector<xcb_keysym_t> keys) {
        input_.hold(kF10, 30);
        for (const xcb_keysym_t k : keys) {
            pause_ms(30);
            input_.hold(k, 30);
        }
        pause_ms(800);
    }

    void key(xcb_keysym_t keysym) {
        input_.hold(keysym, 100);  // long enough for a frame of a busy game to see it
        pause_ms(200);
    }

    static void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    // What the screen shows of the window (a window partly off the screen
    // cannot be read itself); false while it is not shown.
    bool read_whole(Picture& p) {
        int left = 0, top = 0, x = 0, y = 0, w = 0, h = 0;
        if (!x_.find_window(Setting(dir_, "Title")) || !x_.origin(window_, left, top) ||
            !x_.geometry(window_, x, y, w, h))
            return false;
        const int right = std::min(left + w, x_.width), bottom = std::min(top + h, x_.height);
        left = std::max(left, 0);
        top = std::max(top, 0);
        p.width = right - left;
        p.height = bottom - top;
        if (p.width < 1 || p.height < 1) return false;
        p.pixels = x_.pixels(x_.root, p.width, p.height, left, top);
        return !p.pixels.empty();
    }

    // The picture changes within the guard while the player turns left and
    // right now and then (a player standing at a wall with nobody about
    // may see a still picture): the game draws and takes keys.
    bool changes() {
        Picture first, later;
        bool have_first = false;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kGuardMs); ++i) {
            if (i % 20 == 10) input_.hold(i % 40 == 10 ? kLeft : kRight, 60);
            pause_ms(40);
            if (!read_whole(later)) continue;
            if (have_first && later.width == first.width && later.height == first.height &&
                later.pixels != first.pixels)
                return true;
            if (!have_first || later.width != first.width || later.height != first.height) first = later;
            have_first = true;
        }
        last_ = first;
        return false;
    }

    // The picture stays as it is for a while within the guard: a pause shows.
    bool stays() {
        Picture first, later;
        bool have_first = false;
        auto since = std::chrono::steady_clock::now();
        const auto start = since;
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kGuardMs)) {
            pause_ms(40);
            if (!read_whole(later)) continue;
            if (!have_first || later.width != first.width || later.height != first.height ||
                later.pixels != first.pixels) {
                first = later;
                have_first = true;
                since = std::chrono::steady_clock::now();
                continue;
            }
            if (std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(kStillMs)) return true;
        }
        last_ = later;
        return false;
    }

    // After a step: the picture goes on changing, P stops it and P again
    // lets it go on. A failure keeps the window's picture beside the test.
    bool runs_and_takes_keys(const std::string& where) {
        bool ok = changes();
        EXPECT_TRUE(ok) << "the picture froze; " << where;
        if (ok) {
            key(kLetterP);
            ok = stays();
            EXPECT_TRUE(ok) << "P showed no pause; " << where;
        }
        if (ok) {
            key(kLetterP);
            ok = changes();
            EXPECT_TRUE(ok) << "P did not resume; " << where;
        }
        if (!ok) {
            const std::string file = "window_sequence_failure.ppm";
            if (!last_.pixels.empty()) write_ppm(file, last_);
            int x = 0, y = 0, w = 0, h = 0;
            const bool placed = x_.geometry(window_, x, y, w, h);
            ADD_FAILURE() << (last_.pixels.empty() ? "the window could not be read" : "its picture is in " + file)
                          << "; the window " << (placed ? "is " : "was gone at ") << w << "x" << h << " at " << x
                          << "," << y << "; the game said:\n" << read_text(dir_.file("game.out"));
        }
        return ok;
    }

    static void write_ppm(const std::string& path, const Picture& p) {
        std::string rgb;
        for (const uint32_t pixel : p.pixels)
            rgb += {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8), static_cast<char>(pixel)};
        write_text(path, ppm_text(p.width, p.height, rgb));
    }

    XWindowManager wm_;
    uint32_t window_ = 0;
    int main_line_ = 0;  // the selected line of the game menu's main page
    Picture last_;
};

}  // namespace game_run
