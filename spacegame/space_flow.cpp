#include "spacegame/space_flow.h"

#include "shell/game_data.h"
#include "shell/high_scores.h"
#include "shell/menu_lines.h"
#include "spacegame/space_menu.h"
#include "spacegame/space_overlay.h"
#include "spacegame/space_scene.h"
#include "spacegame/space_shell.h"
#include "spacegame/space_state.h"
#include "tile3d/shell_hooks.h"

namespace {

constexpr u8 kScanEsc = 0x01;
constexpr s32 kSoundBack = 8, kSoundGameOver = 11;

// Another life starts a new fly-in on the same wave: the formation, the
// bases and the bombs' escalation stay as they are.
void lose_life() {
    ship.dying = 0;
    ship.life_lost = 0;
    if (--progress.lives > 0) {
        Reset_Level_State();
        progress.jumps_left = JUMPS_PER_LIFE;
        progress.weapon = 0;
        return;
    }
    game_over_timer = GAME_OVER_TIME;
    name_entry_open = 0;
    paused = 1;
    Set_Player_Keys();
    play_sound_hook(kSoundGameOver);
}

void esc_key() {
    if (!MAPA_TECLADO || !MAPA_TECLADO[kScanEsc] || key_repeat_guard != 0.0f) return;
    MAPA_TECLADO[kScanEsc] = 0;
    if (menu_open || name_entry_open) return;
    play_sound_hook(kSoundBack);
    menu_open = 1;
    key_repeat_guard = MENU_ESC_GUARD;
    menu_idle_timer = MENU_IDLE_TIME;
    if (!attract_mode) paused = 1;
    Set_Player_Keys();
}

}  // namespace

void Game_Flow(float ticks) {
    if (ship.life_lost) lose_life();
    if (!menu_open) key_repeat_guard = key_repeat_guard > ticks ? key_repeat_guard - ticks : 0.0f;
    if (attract_mode && !menu_open && Any_Key_Pressed()) MAPA_TECLADO[kScanEsc] = 1;
    esc_key();
}
