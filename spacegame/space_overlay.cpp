#include "spacegame/space_overlay.h"

#include <cstdio>
#include <cstring>

#include "shell/game_data.h"
#include "shell/high_scores.h"
#include "shell/name_entry.h"
#include "shell/overlay_text.h"
#include "shell/shell_media.h"
#include "shell/shell_state.h"
#include "shell/status_counters.h"
#include "spacegame/space_attract.h"
#include "spacegame/space_menu.h"
#include "spacegame/space_shell.h"
#include "spacegame/space_state.h"
#include "spacegame/space_step.h"
#include "tile3d/hud_sprites.h"
#include "tile3d/world.h"

namespace {

constexpr s32 kBrightness = 15;
constexpr s32 kShaded = 7;

// Messages written over the scene.
constexpr s32 kMessagePaused = 18, kMessageDemo = 19, kMessagePressKey = 20, kMessageGameOver = 21;
constexpr s32 kMessageLevel = 22, kMessageExtraLife = 40, kMessageLevelAgain = 41;

constexpr NameEntrySounds kNameSounds = {12, 13};
constexpr float kNameEntryTimer = 1.0f;  // the game-over timer while a name is entered: no banner, no countdown

// The centred banners' row and character height; their base width is 14
// but for the level banner's 10.
constexpr s32 kBannerY = 45, kBannerHeight = 14, kLevelBannerHeight = 10;
constexpr s32 kBannerWidth = 14, kLevelBannerWidth = 10;
constexpr s32 kCentre = 80;

// The attract mode's texts end near the right edge: x = 155 - 6 n.
constexpr s32 kDemoTextEnd = 155, kDemoAdvance = 6, kDemoCharWidth = 8, kDemoCharHeight = 10;
constexpr s32 kDemoLine = 95, kPressKeyLine = 108;
constexpr s16 kSpriteLogo = 159;

// The weapon's icon, sprite 70 + 2 x weapon, and its ammo beside it.
constexpr s16 kSpriteWeaponIcon = 70;
constexpr double kIconX = 2.0, kIconY = 106.0, kAmmoY = 107.0;
constexpr s32 kAmmoGap = 4;

bool key(u8 code) { return MAPA_TECLADO && MAPA_TECLADO[code] != 0; }

const SpriteDef* defined_sprite(s16 sprite) {
    return sprites && sprites[sprite].defined ? &sprites[sprite] : nullptr;
}

void draw_centred(const char* text, s32 width, s32 height) {
    draw_centred_text(text, kCentre, kBannerY, height, width, 0);
}

void draw_weapon() {
    const s16 icon = static_cast<s16>(kSpriteWeaponIcon + 2 * progress.weapon);
    const SpriteDef* def = defined_sprite(icon);
    if (!def) return;
    draw_hud_sprite(icon, kIconX, kIconY, 0, kBrightness, 0, def->height, def->width, 0, 0);
    if (progress.weapon < 1) return;
    char ammo[12];
    std::snprintf(ammo, sizeof ammo, "%d", progress.ammo);
    draw_sprite_text(ammo, def->width + kAmmoGap, kAmmoY, 0, kBrightness, 0, def->height - 2, def->width - 2, 0, 0,
                     def->width - 3);
}

void draw_level_banner() {
    if (!camera.fly_in || paused || menu_open || game_over_timer != 0.0f || still_screen != 0.0f) return;
    char line[MENU_LINE_SIZE + 12];
    const s32 message = progress.loop == 0 ? kMessageLevel : kMessageLevelAgain;
    std::snprintf(line, sizeof line, "%s %d", message_text(message), progress.level);
    draw_centred(line, kLevelBannerWidth, kLevelBannerHeight);
}

// The step pauses the game; while paused it runs no steps, so the same key
// resumes it here.
void run_pause() {
    if (!paused || menu_open || game_over_timer != 0.0f) return;
    draw_centred(message_text(kMessagePaused), kBannerWidth, kBannerHeight);
    if (key(KEY_PAUSE) && key_repeat_guard == 0.0f) {
        paused = 0;
        key_repeat_guard = MENU_ESC_GUARD;
    }
}

void run_still_screen(float ticks) {
    if (still_screen <= 0.0f) return;
    still_screen -= ticks;
    if (still_screen > 0.0f) return;
    still_screen = 0.0f;
    demo_ended = 1;
}

void draw_demo_text(s32 message, s32 y, s32 light) {
    const char* text = message_text(message);
    const s32 x = kDemoTextEnd - kDemoAdvance * static_cast<s32>(std::strlen(text));
    draw_sprite_text(text, x, y, light, kBrightness, 0, kDemoCharHeight, kDemoCharWidth, 0, 0, kDemoAdvance);
}

void draw_attract_texts() {
    if (!attract_mode || menu_open || demo_ended) return;
    if (still_screen == 0.0f) draw_demo_text(kMessageDemo, kDemoLine, 0);
    draw_demo_text(kMessagePressKey, kPressKeyLine, kShaded);
    Draw_Layout_Sprite(kSpriteLogo);
}

// The game is over: the attract mode runs again behind the open menu.
void end_game() {
    game_over_timer = 0.0f;
    End_Name_Entry();
    menu_open = 1;
    menu_page = MENU_MAIN;
    menu_selection = 0;
    menu_idle_timer = MENU_IDLE_TIME;  // a timer left run down would close the menu at once
    Set_Player_Keys();
    attract_music = 1;
    Demo_Init();
}

// The banner's countdown, then the rank: a name to enter, or the attract
// mode. The countdown waits while the menu is open, so that the name entry
// never starts under the menu and shares its keys, and its banner waits
// with it instead of showing through the menu's pages. False once the game
// has ended.
bool run_game_over(float ticks) {
    if (game_over_timer <= 0.0f) return true;
    if (game_over_timer > kNameEntryTimer && !menu_open)
        draw_centred(message_text(kMessageGameOver), kBannerWidth, kBannerHeight);
    if (name_entry_open || menu_open) return true;
    game_over_timer -= ticks;
    if (game_over_timer > 0.0f) return true;
    game_over_timer = 0.0f;
    if (!Start_Name_Entry(progress.score)) {
        end_game();
        return false;
    }
    game_over_timer = kNameEntryTimer;
    Set_Player_Keys();
    Play_Music(HIGH_SCORE_SONG);
    return true;
}

// False once the name is confirmed and the game has ended.
bool run_name_entry(float ticks) {
    if (!name_entry_open) return true;
    const bool done = Name_Entry_Keys(key_repeat_guard, kNameSounds);
    Draw_Hi_Scores();
    Draw_Name_Cursor();
    Run_Name_Cursor(ticks);
    if (!done) return true;
    end_game();
    return false;
}

void run_extra_life_banner(float ticks) {
    double& timer = progress.extra_life_banner;
    if (timer <= 0.0) return;
    draw_centred(message_text(kMessageExtraLife), kBannerWidth, kBannerHeight);
    timer = timer > ticks ? timer - ticks : 0.0;
}

}  // namespace

bool Draw_Layout_Sprite(s16 sprite) {
    const SpriteDef* def = defined_sprite(sprite);
    if (!def) return false;
    draw_hud_sprite(sprite, def->parameters[0], def->parameters[1], 0, kBrightness, 0, def->height, def->width, 0, 0);
    return true;
}

void Draw_Status_Bar() {
    Draw_Status_Counter(SPRITE_SCORE_WORD, "score word", progress.score);
    Draw_Status_Counter(SPRITE_COUNTER_WORD, "pellets word", progress.jumps_left);
    Draw_Status_Lives(progress.lives, nullptr);
    draw_weapon();
}

void Game_Overlay(float ticks) {
    // An animation plays without a scene: nothing to draw over.
    if (animation_state != 0 || !scene_loaded) return;
    if (!attract_mode && !name_entry_open) Draw_Status_Bar();
    draw_level_banner();
    run_pause();
    run_still_screen(ticks);
    draw_attract_texts();
    if (!run_game_over(ticks)) return;
    if (!run_name_entry(ticks)) return;
    run_extra_life_banner(ticks);
    if (menu_open) Game_Menu(ticks);
    if (demo_ended) Demo_Init();
}
