/*
 * Gives the shared shell one record, space_variant, through which it reaches the game: names and
 * tables, then function pointers for start-up, drawing, flow, step and shut-down. The small
 * predicates read the shared state each time they are called, so their answers follow the pause,
 * the timers and the attract mode.
 */
#include "spacegame/space_shell.h"

#include "shell/app_shell.h"
#include "shell/display_choices.h"
#include "spacegame/credits.h"
#include "spacegame/scene_render.h"
#include "spacegame/space_attract.h"
#include "spacegame/space_flow.h"
#include "spacegame/space_overlay.h"
#include "spacegame/space_scene.h"
#include "spacegame/space_step.h"
#include "spacegame/space_state.h"

namespace {

const StringResource space_strings[] = {{101, SPACE_RESOURCE_FILE}, {0, nullptr}};

// Scan codes of the bindings.
constexpr ZQ_CONTROL_ID kUp = 200, kDown = 208, kLeft = 203, kRight = 205;
constexpr ZQ_CONTROL_ID kI = 0x17, kO = 0x18, kSpace = 0x39, kReturn = 0x1C, kB = 0x30;

// The array's order is the action numbering: up, down, left, right, I, O, fire, jump. Moving an
// entry would give its key to another action.
void bind(ZQ_CONTROL_ID jump) {
    const ZQ_CONTROL_ID keys[ZQ_PLAYER_ACTIONS] = {kUp, kDown, kLeft, kRight, kI, kO, kSpace, jump};
    zq_player_set_keys(&PlayerControls, keys);
}

// The start-up binding, before the attract mode binds for what it does.
void bind_start_keys() { bind(kB); }

// Each timer holds the step back for as long as it is not exactly 0.
u8 step_suppressed() { return paused || game_over_timer != 0.0f || still_screen != 0.0f; }
u8 attract_mode_on() { return attract_mode; }

}  // namespace

// Effect numbers depend on this order: effect 14 is entry 13, the eneexplo sound. A name inserted
// in the middle renumbers the effects after it.
const char* const SoundEffectTable[SPACE_EFFECTS + 1] = {
    "snd\\weapon1.wav",  "snd\\weapon2.wav",  "snd\\weapon3.wav",  "snd\\weapon4.wav",  "snd\\weapon5.wav",
    "snd\\gamestar.wav", "snd\\winlevel.wav", "snd\\esckey.wav",   "snd\\menenter.wav", "snd\\menchang.wav",
    "snd\\gameover.wav", "snd\\hsletter.wav", "snd\\hsname.wav",   "snd\\eneexplo.wav", "snd\\bulexplo.wav",
    "snd\\basexplo.wav", "snd\\plaexplo.wav", "snd\\motexplo.wav", "snd\\newweapo.wav", "snd\\enemyfal.wav",
    "snd\\extralif.wav", "snd\\jump.wav",     "snd\\mothersh.wav",  nullptr,
};

// The flags are read at the moment of the call, so a change of menu_open or name_entry reaches the
// keys only through another call.
void Set_Player_Keys() { bind(menu_open || name_entry ? kReturn : kUp); }

const GameVariant space_variant = {
    .resource_name = "ZQSPACE",
    .strings = space_strings,
    .resolutions = shell_resolutions,
    .languages = shell_languages,
    .effect_names = SoundEffectTable,
    .effect_count = SPACE_EFFECTS,
    .file_name_size = SPACE_FILE_NAME_SIZE,
    .messages_shown = 49,  // up to 48, the name entry's end marker
    .seed_rand = 0,
    .game_data_before_timer = 0,
    .bind_start_keys = bind_start_keys,
    .set_view_limits = nullptr,  // the shell keeps view_max_x and view_max_y
    .game_data_init = Game_Data_Init,
    .demo_init = Demo_Init,
    .enter_attract_mode = Enter_Attract_Mode,
    .free_all = Free_All,
    .draw_view = Draw_View,
    .view_inputs = Scene_View_Inputs,
    .game_overlay = Game_Overlay,
    .game_flow = Game_Flow,
    .game_step = Space_Step,
    .step_suppressed = step_suppressed,
    .input_interrupts_demo = attract_mode_on,
    .cycle_palette = 0,
    .return_key_allowed = attract_mode_on,
    .toggle_no_death = nullptr,
    .language_changed = Credits_Language_Changed,
};
