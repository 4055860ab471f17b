#include "mazegame/maze_shell.h"

#include <cstdio>

#include "mazegame/attract_mode.h"
#include "mazegame/game_flow.h"
#include "mazegame/game_menu.h"
#include "mazegame/game_tables.h"
#include "mazegame/level_setup.h"
#include "mazegame/maze_state.h"
#include "mazegame/maze_step.h"
#include "mazegame/maze_camera.h"
#include "mazegame/player.h"
#include "mazegame/player_state.h"
#include "shell/display_choices.h"
#include "shell/game_rand.h"
#include "shell/high_scores.h"
#include "shell/kept_view.h"
#include "tile3d/tile3d.h"

namespace {

// The compiled-in strings.
const StringResource maze_strings[] = {{101, MAZE_RESOURCE_FILE}, {0, nullptr}};

// Effect n plays slot n-1; the last slot stays empty.
const char* const maze_effects[] = {
    "snd\\eat.wav",      "snd\\eatpower.wav", "snd\\die.wav",      "snd\\eatghost.wav", "snd\\bounce.wav",
    "snd\\eatkey.wav",   "snd\\glue.wav",     "snd\\arrow.wav",    "snd\\levstart.wav", "snd\\winlevel.wav",
    "snd\\gameover.wav", "snd\\worldsel.wav", "snd\\gamestar.wav", "snd\\menchang.wav", "snd\\menenter.wav",
    "snd\\esckey.wav",   "snd\\hsletter.wav", "snd\\hsname.wav",   "snd\\hsreserv.wav", "snd\\extralif.wav",
    "snd\\eatfruit.wav", "",
};

// The first level, and the frame's limits the game keeps.
void set_view_limits(s32 max_x, s32 max_y) {
    std::snprintf(level_definition_path, LEVEL_PATH_SIZE, "%s", "LEVEL\\W01L01.DEF");
    std::snprintf(level_map_path, LEVEL_PATH_SIZE, "%s", "LEVEL\\W01L01.MAP");
    game_max_x = max_x;
    game_max_y = max_y;
}

// Ticks pass without steps while paused, while a game over counts down or a
// name is entered, and on a still picture.
u8 step_suppressed() { return game_paused || game_over_timer > 0.0f || name_entry_open || still_screen != 0.0f; }
u8 demo_plays() { return demo_playback; }
u8 menu_is_open() { return menu_open; }
void toggle_no_death() { no_death = !no_death; }

}  // namespace

s32 game_max_x = 319, game_max_y = 199;

void Maze_Draw_View() {
    if (!level_loaded) return;
    const MazeCameraPoint camera = Maze_Camera_Point();
    draw_background(camera.x, camera.height);
    if (still_screen == 0.0f) Render_View();
}

// Besides the engine's inputs, the view is drawn from the camera, the
// player and the panorama. Only a view drawn over a panorama that fills the
// frame is whole; any other leaves pixels showing what the frame held.
bool Maze_View_Inputs(ViewInputs& inputs) {
    if (!level_loaded || !background_covers_frame()) return false;
    inputs.add(level_loaded);
    inputs.add(still_screen);
    inputs.add(maze_camera);
    inputs.add(maze_player);
    inputs.add(player_object);
    inputs.add(panorama);
    return true;
}

const GameVariant maze_variant = {
    .resource_name = "ZQMAZRUN",
    .strings = maze_strings,
    .resolutions = shell_resolutions,
    .languages = shell_languages,
    .effect_names = maze_effects,
    .effect_count = static_cast<s32>(sizeof maze_effects / sizeof maze_effects[0]),
    .file_name_size = 20,
    .messages_shown = 50,  // up to 49, the "get ready" banner
    .seed_rand = 1,
    .game_data_before_timer = 1,
    .bind_start_keys = nullptr,
    .set_view_limits = set_view_limits,
    .game_data_init = Game_Data_Init,
    .demo_init = Demo_Init,
    .enter_attract_mode = Enter_Attract_Mode,
    .free_all = Free_All,
    .draw_view = Maze_Draw_View,
    .view_inputs = Maze_View_Inputs,
    .game_overlay = Game_Overlay,
    .game_flow = Game_Flow,
    .game_step = Maze_Step,
    .step_suppressed = step_suppressed,
    .input_interrupts_demo = demo_plays,
    .cycle_palette = 1,
    .return_key_allowed = menu_is_open,
    .toggle_no_death = toggle_no_death,
    .language_changed = nullptr,
};
