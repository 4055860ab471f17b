#include "mazegame/maze_stand_ins.h"

#include "mazegame/level_setup.h"
#include "mazegame/maze_shell.h"
#include "mazegame/maze_state.h"
#include "mazegame/player_state.h"
#include "mazegame/world_list.h"
#include "shell/game_rand.h"
#include "tile3d/renderer.h"

namespace {

constexpr s32 kFirstWorld = 1;

// Score 0, three lives, every world at its first level and lap, then its
// first level loaded for the frame start-up gave.
void start_new_game() {
    game_progress = GameProgress{};
    set_3d_viewport(game_max_y, game_max_x);
    change_level(kFirstWorld, game_progress.level[kFirstWorld - 1]);
}

// The next level of the first world; after its last, its first again on the
// next lap of every world.
void start_next_level() {
    s32& level = game_progress.level[kFirstWorld - 1];
    if (++level > WorldList[kFirstWorld - 1].level_count) {
        level = 1;
        for (s32& lap : game_progress.lap) ++lap;
    }
    change_level(kFirstWorld, level);
}

}  // namespace

void Enter_Attract_Mode() {
    demo_playback = 0;
    game_paused = 0;
    no_death = 0;
    key_repeat_guard = 0.0f;
}

void Game_Overlay(float) {}

void Game_Flow(float) {
    if (!level_loaded) return;
    if (life_lost) {
        life_lost = 0;
        maze_player.death_state = 0;
        if (--game_progress.lives <= 0) {
            start_new_game();
            return;
        }
        Place_Enemies();
        Reset_Level_State();
    }
    if (level_complete && level_start_timer <= 0.0f) start_next_level();
}
