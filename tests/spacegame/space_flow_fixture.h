// The small space scene in play for the tests of the game flow, the
// overlay's game over and the menu: the messages by number, the effects
// played, the volumes, a playlist of one recorded game (level 1, no steps)
// for the attract mode, and the frame the overlay and menu draw into.
#pragma once

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "engine/player.h"
#include "engine/sound.h"
#include "shell/app_shell.h"
#include "shell/high_scores.h"
#include "shell/key_repeat.h"
#include "shell/name_entry.h"
#include "space_step_fixture.h"
#include "spacegame/space_attract.h"
#include "spacegame/space_flow.h"
#include "spacegame/space_menu.h"
#include "spacegame/space_overlay.h"
#include "tile3d/shell_hooks.h"
#include "tile3d/viewport.h"

constexpr u8 kEsc = 0x01, kPause = 0x19, kReturn = 0x1C, kFire = 0x39;
constexpr u8 kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D;

// The space game's messages, by number.
inline const std::vector<std::string> kSpaceMessages = {
    "NEW GAME", "ABANDON GAME", "GAME OPTIONS", "HIGH SCORES", "HELP", "", "QUIT", "REALLY", "QUIT THE", "GAME?",
    "YES", "NO", "REALLY", "ABANDON", "THIS GAME?", "YES", "NO", "HIGH SCORES", "PAUSED", "DEMO", "PRESS ANY KEY",
    "GAME OVER", "LEVEL", "SOUND AND VIDEO", "MUSIC ----------", "MUSIC OFF", "SOUND ----------", "SOUND OFF",
    "WINDOWED", "FULL SCREEN", "640X480", "320X200", "BACK", "", "", "", "PLANETS ON", "PLANETS OFF", "STARS ON",
    "STARS OFF", "EXTRA LIFE", "LEVEL", "LOADING"};

inline std::vector<s32> effects_played;  // the effects played, in order; the sound hook fills it

class SpaceFlowTest : public SpaceStepTest {
protected:
    void SetUp() override {
        SpaceStepTest::SetUp();
        write_scene_with_status_bar();
        saved_messages_ = std::to_array(game_messages);
        std::fill(std::begin(game_messages), std::end(game_messages), nullptr);
        for (size_t i = 0; i < kSpaceMessages.size(); ++i) {
            texts_[i] = kSpaceMessages[i];
            if (!texts_[i].empty()) game_messages[i] = texts_[i].data();
        }
        zq_player_init(&quiet_);  // the flow binds the controls for what it does
        zq_player_add(&PlayerControls);
        effects_played.clear();
        set_play_sound_hook([](s32 effect) { effects_played.push_back(effect); });
        sound_config_.music_volume = &music_volume;
        sound_config_.sound_volume = &sound_volume;
        zq_sound_state.config = &sound_config_;
        saved_volumes_ = {music_volume, sound_volume};
        music_volume = sound_volume = 75;
        std::ofstream("data/demos.dat") << "#data\\demo1.dem\n";
        const u8 demo[12] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // level 1, no steps, no values
        std::ofstream("data/demo1.dem", std::ios::binary).write(reinterpret_cast<const char*>(demo), sizeof demo);
        frame_.assign(320 * 200, 0);
        frame_buffer = frame_.data();
        viewport.focal_x = viewport.focal_y = 100;
        menu_open = 0;
        menu_page = MENU_MAIN;
        menu_selection = 0;
        menu_idle_timer = MENU_IDLE_TIME;
        game_over_timer = 0.0f;
        attract_playlist_index = 0;
        attract_music = 0;
        End_Name_Entry();
    }
    void TearDown() override {
        End_Name_Entry();
        menu_open = 0;
        game_over_timer = 0.0f;
        frame_buffer = nullptr;
        zq_sound_state.config = nullptr;
        music_volume = saved_volumes_[0];
        sound_volume = saved_volumes_[1];
        set_play_sound_hook(nullptr);
        zq_player_remove(&PlayerControls);
        zq_player_deinit();
        std::copy(saved_messages_.begin(), saved_messages_.end(), std::begin(game_messages));
        SpaceStepTest::TearDown();
    }

    // The scene with the status bar's sprites (score and jumps words with
    // their numbers, the lives word with its icons) and the sprite font.
    void write_scene_with_status_bar() {
        FixtureLevel level = space_scene({});
        const int bar[][10] = {{298, 6, 20, 5, 2, 100, 10, 8, 6, 8}, {297, 6, 20, 150, 2, 200, 10, 8, 6, 8},
                              {296, 6, 20, 5, 30, 60, 32, 6, 6, 8}, {295, 4, 4, 0, 0, 0, 0, 0, 0, 0}};
        for (const auto& b : bar) {
            DefSprite sprite = {b[0], "BALL", b[1], b[2], 0, {}};
            for (int p = 0; p < 7; ++p) sprite.params[p] = b[3 + p];
            level.definition.sprites.push_back(sprite);
        }
        // The pointer, the unknown character and the font: the texts draw.
        for (int number : {100, 170}) level.definition.sprites.push_back({number, "BALL", 4, 4, 0, {}});
        for (int number = 200; number <= 258; ++number) level.definition.sprites.push_back({number, "BALL", 4, 4, 0, {}});
        ASSERT_TRUE(save_def_file("level/swarmers.def", level.definition));
    }
    // A game in play on level 1 with its fly-in over.
    void in_a_game() {
        attract_mode = 0;  // the level's first step would end the attract mode's empty demo
        start_level({});
        demo_ended = 0;
        progress.lives = 3;
    }
    // One frame's flow and overlay with only `code` held, pressed anew, long
    // enough after the last for the key repeat guard to have run out.
    void frame_with(u8 code, float ticks = MENU_ESC_GUARD) {
        std::fill(std::begin(keys_), std::end(keys_), 0);
        if (code) keys_[code] = 1;
        Reset_Key_Repeat();
        Key_Repeat_Frame();
        Game_Flow(ticks);
        Game_Overlay(ticks);
        std::fill(std::begin(keys_), std::end(keys_), 0);
    }
    // One frame of the open menu with `code` pressed.
    void menu_key(u8 code) {
        std::fill(std::begin(keys_), std::end(keys_), 0);
        keys_[code] = 1;
        Reset_Key_Repeat();
        Key_Repeat_Frame();
        Game_Menu(MENU_ESC_GUARD);
        std::fill(std::begin(keys_), std::end(keys_), 0);
    }
    // The file's ten rows: scores 900, 800, ... 0.
    static void write_ten_rows() {
        std::vector<u8> bytes;
        for (int i = 0; i < 10; ++i) {
            const s32 score = 900 - 100 * i;
            for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<u8>(static_cast<u32>(score) >> (8 * b)));
            bytes.insert(bytes.end(), {'R', static_cast<u8>('A' + i), 'X', 0});
        }
        std::ofstream("data/hi_score.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::array<std::string, GAME_MESSAGE_SLOTS> texts_;
    std::array<char*, GAME_MESSAGE_SLOTS> saved_messages_{};
    ZQ_SOUND_CONFIG sound_config_{};
    ZQ_CONFIG quiet_{0};
    std::array<s32, 2> saved_volumes_{};
    std::vector<u8> frame_;
};
