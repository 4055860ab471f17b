// What sets one 3D game apart on the shared shell: its names and tables, the
// sizes of its file-name settings, the order of its start-up, and its own
// routines for drawing, stepping and the attract mode. Each game fills one
// record and hands it to Shell_WinMain; the shell reads it for the whole run.
#pragma once

#include "engine/display.h"
#include "engine/types.h"
#include "string_resources.h"

class ViewInputs;

struct GameVariant {
    // Resources and tables.
    const char* resource_name;           // menu, icon and reserved name ("ZQMAZRUN")
    const StringResource* strings;       // the compiled-in strings; 101 names the packed resource file
    ZQ_RESOLUTION* resolutions;          // the resolution menu, ending at width 0
    ZQ_LANGUAGE* languages;              // the language menu, ending at a null name
    const char* const* effect_names;     // effect n is entry n-1; empty or null: no sample
    s32 effect_count;                    // entries of effect_names (at most SHELL_MAX_EFFECTS)
    s32 file_name_size;                  // bytes of the resource, INI, help and palette names (20 or 15)
    s32 messages_shown;                  // the messages the game draws: numbers 0 to messages_shown - 1

    // Start-up.
    u8 seed_rand;                        // seed the C runtime's generator from the clock
    u8 game_data_before_timer;           // Game_Data_Init before the timer starts (else after the frame set-up)
    void (*bind_start_keys)();           // rebinds the controls once after they are added; null: defaults kept
    void (*set_view_limits)(s32 max_x, s32 max_y);  // the frame's last column and row at start-up; null: none
    void (*game_data_init)(s32 flag);
    void (*demo_init)();
    void (*enter_attract_mode)();
    void (*free_all)();

    // Every frame.
    void (*draw_view)();                 // the panorama and the 3D scene (also the redraw after a resize)
    // Adds the game's state the view is drawn from to the engine's (see
    // kept_view.h); false while drawing changes that state or the view does
    // not fill the frame. Null: the view is drawn every frame.
    bool (*view_inputs)(ViewInputs& inputs);
    void (*game_overlay)(float ticks);
    void (*game_flow)(float ticks);
    void (*game_step)();                 // one logic step
    u8 (*step_suppressed)();             // paused, game over or a still picture: ticks pass, no step
    u8 (*input_interrupts_demo)();       // any input this frame stops the demo (scan code 0x1E)
    u8 cycle_palette;                    // palette entry 245 follows the frame counter

    // Window procedure and language.
    u8 (*return_key_allowed)();          // Return reaches the game through the window procedure
    void (*toggle_no_death)();           // the hidden combination's action; null: no combination
    void (*language_changed)(const char* code);  // the game's own per-language files; null: none
};

// The variant of the running game; set by Shell_WinMain.
extern const GameVariant* game_variant;
