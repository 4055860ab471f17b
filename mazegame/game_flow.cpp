#include "mazegame/game_flow.h"

#include <cstdio>
#include <cstring>

#include "mazegame/attract_mode.h"
#include "mazegame/game_menu.h"
#include "mazegame/level_setup.h"
#include "mazegame/maze_state.h"
#include "mazegame/player_state.h"
#include "mazegame/status_bar.h"
#include "mazegame/world_list.h"
#include "platform/crt_random.h"
#include "shell/game_data.h"
#include "shell/game_rand.h"
#include "shell/high_scores.h"
#include "shell/name_entry.h"
#include "shell/overlay_text.h"
#include "shell/shell_media.h"
#include "shell/shell_state.h"
#include "tile3d/hud_sprites.h"
#include "tile3d/shell_hooks.h"
#include "tile3d/viewport.h"
#include "tile3d/world.h"

namespace {

constexpr u8 kScanEsc = 0x01, kScanPause = 0x19;

constexpr s32 kSoundGameOver = 11, kSoundBack = 16;
constexpr NameEntrySounds kNameSounds = {17, 18};

constexpr float kNameEntryTimer = 1.0f;    // the game-over timer while a name is entered: no banner, no countdown
constexpr float kFrightenedBanner = 30.0f; // frightened time above which the ghosts' banner shows
constexpr s32 kHubCountdownUnit = 60;  // ticks per unit of the hub's shown countdown (30 at its start)

// Messages written over the view.
constexpr s32 kMessagePaused = 18, kMessageDemo = 19, kMessagePressKey = 20, kMessageFrightened = 21;
constexpr s32 kMessageGameOver = 22, kMessagePortal = 23, kMessageLevel = 24, kMessageLap = 25;
constexpr s32 kMessageHubStart = 26, kMessageLevelDone = 27, kMessageExtraLife = 36, kMessageGetReady = 49;

constexpr s16 kSpriteDemoLogo = 159;
constexpr s16 kSpriteTitleName = 160;  // the game's name over the still picture
constexpr s32 kBrightness = 15;

// A centred banner's row: its y, character height and width, and centre.
struct Banner {
    s32 y, height, width, centre;
};
constexpr Banner kHubCountdown = {15, 14, 14, 80};
constexpr Banner kPausedBanner = {45, 14, 14, 80};
constexpr Banner kGetReady = {20, 10, 10, 79};
constexpr Banner kStartLine1 = {65, 12, 12, 79};
constexpr Banner kStartLine2 = {80, 12, 12, 79};
constexpr Banner kFrightened = {70, 14, 12, 80};
constexpr Banner kGameOverBanner = {45, 14, 14, 80};
constexpr Banner kExtraLife = {45, 14, 14, 80};
constexpr Banner kLevelDone = {70, 14, 10, 79};
constexpr Banner kPortalLine1 = {64, 14, 10, 79};
constexpr Banner kPortalLine2 = {80, 14, 10, 79};

// The demo's texts end near the right edge: x = 155 - 6 n.
constexpr s32 kDemoTextEnd = 155, kDemoAdvance = 6, kDemoCharWidth = 8, kDemoCharHeight = 10;
constexpr s32 kDemoLine = 95, kPressKeyLine = 108;

bool guard_down() { return key_repeat_guard == 0.0f; }

bool menu_closed() { return !menu_open; }

const char* world_name(s32 world) {
    if (world < 0 || world >= WORLD_COUNT || !WorldList[world].name) return "";
    return WorldList[world].name;
}

void draw_banner(const char* text, const Banner& at) {
    draw_centred_text(text, at.centre, at.y, at.height, at.width, 0);
}

// A message followed by a blank and a number.
void draw_numbered_banner(s32 message, s32 number, const Banner& at) {
    char line[MENU_LINE_SIZE + 12];
    std::snprintf(line, sizeof line, "%s %d", message_text(message), number);
    draw_banner(line, at);
}

void draw_demo_text(s32 message, s32 y) {
    const char* text = message_text(message);
    const s32 x = kDemoTextEnd - kDemoAdvance * static_cast<s32>(std::strlen(text));
    draw_sprite_text(text, x, y, 0, kBrightness, 0, kDemoCharHeight, kDemoCharWidth, 0, 0, kDemoAdvance);
}

// A HUD sprite at the place its p4, p5 give, when the level defines it.
void draw_placed_sprite(s16 sprite) {
    if (!sprites || !sprites[sprite].defined) return;
    const SpriteDef& s = sprites[sprite];
    draw_hud_sprite(sprite, s.parameters[0], s.parameters[1], 0, kBrightness, 0, s.height, s.width, 0, 0);
}

// The still picture's name, but not behind a page that fills the screen
// from top to bottom (the high scores, the saved games): their lines cross
// the name's place.
void draw_title_name() {
    if (still_screen == 0.0f || (menu_open && (menu_page == MENU_HIGH_SCORES || Menu_Fills_Screen()))) return;
    draw_placed_sprite(kSpriteTitleName);
}

// The level's name and number, or the hub's lap, while the level-start
// countdown runs in a game.
void draw_level_start() {
    if (level_start_timer <= 0.0f || !start_banner || demo_playback || !menu_closed()) return;
    if (In_Hub_Level()) {
        draw_numbered_banner(kMessageLap, game_progress.lap[0], kStartLine1);
        draw_banner(message_text(kMessageHubStart), kStartLine2);
        return;
    }
    draw_banner(message_text(kMessageGetReady), kGetReady);
    draw_banner(world_name(game_progress.world), kStartLine1);
    draw_numbered_banner(kMessageLevel, game_progress.level[game_progress.world], kStartLine2);
}

// The hub's countdown and the game-over banner stand still while the menu is
// open, so they wait under it instead of showing through its pages.
void draw_banners() {
    if (In_Hub_Level() && menu_closed()) {
        char seconds[16];
        std::snprintf(seconds, sizeof seconds, "%d", static_cast<s32>(hub_countdown / kHubCountdownUnit));
        draw_banner(seconds, kHubCountdown);
    }
    if (game_paused && menu_closed() && game_over_timer == 0.0f)
        draw_banner(message_text(kMessagePaused), kPausedBanner);
    if (demo_playback) {
        draw_title_name();
        draw_placed_sprite(kSpriteDemoLogo);
        if (menu_closed() && still_screen == 0.0f) draw_demo_text(kMessageDemo, kDemoLine);
        if (menu_closed()) draw_demo_text(kMessagePressKey, kPressKeyLine);
    }
    draw_level_start();
    if (frightened_timer > kFrightenedBanner && menu_closed() && !level_complete)
        draw_banner(message_text(kMessageFrightened), kFrightened);
    if (game_over_timer > kNameEntryTimer && menu_closed())
        draw_banner(message_text(kMessageGameOver), kGameOverBanner);
    if (extra_life_banner_timer > 0.0) draw_banner(message_text(kMessageExtraLife), kExtraLife);
    if (level_complete) draw_banner(message_text(kMessageLevelDone), kLevelDone);
    if (portal_world && menu_closed()) {
        draw_banner(message_text(kMessagePortal), kPortalLine1);
        draw_banner(world_name(portal_world - 1), kPortalLine2);
    }
}

// The step pauses the game; while paused it runs no steps, so the same key
// resumes it here.
void unpause_key() {
    if (game_paused && !demo_playback && menu_closed() && game_over_timer == 0.0f && Key_Pressed(kScanPause) &&
        guard_down()) {
        game_paused = 0;
        key_repeat_guard = MENU_ESC_GUARD;
    }
}

// At its end the hub starts the world of the portal the player stands on, or
// one by chance.
void run_hub_countdown(float ticks) {
    if (!In_Hub_Level() || !menu_closed() || game_paused) return;
    hub_countdown -= ticks;
    if (hub_countdown > 0.0f) return;
    hub_countdown = 0.0f;
    if (portal_world) {
        portal_entry = portal_world;
        return;
    }
    const s32 world = crt_rand() % WORLD_COUNT + 1;
    portal_entry = static_cast<u8>(world);
}

// A recorded game has no still time, so only the crossing to 0 ends a
// still picture.
void run_still_picture(float ticks) {
    if (still_screen <= 0.0f) return;
    still_screen -= ticks;
    if (still_screen <= 0.0f) demo_over = 1;
}

// The next attract-mode entry in place of the level; false when it is an
// animation, which plays without a level.
bool next_attract_entry() {
    Show_Loading();
    Unload_Level();
    Demo_Init();
    return animation_state == 0;
}

// The game is over: the attract mode with its song again, the menu open.
bool end_game() {
    game_over_timer = 0.0f;
    game_paused = 0;  // the game over's pause ends with the game
    End_Name_Entry();
    menu_page = MENU_MAIN;
    menu_open = 1;
    menu_idle_timer = MENU_IDLE_TIME;
    first_demo = 1;
    return next_attract_entry();
}

// The game-over banner ran out: a score that ranks gets its row and a name.
bool game_over_ends() {
    if (!Start_Name_Entry(game_progress.score)) return end_game();
    Play_Music(HIGH_SCORE_SONG);
    game_over_timer = kNameEntryTimer;
    return true;
}

// The game-over countdown, then the name entry; false once an animation
// took over from the level. The countdown waits while the menu is open, so
// that the name entry never starts under it and shares its keys.
bool run_game_over(float ticks) {
    if (game_over_timer > 0.0f && !name_entry_open && menu_closed()) {
        game_over_timer -= ticks;
        if (game_over_timer <= 0.0f && !game_over_ends()) return false;
    }
    if (!name_entry_open) return true;
    Run_Name_Cursor(ticks);
    Draw_Hi_Scores();
    Draw_Name_Cursor();
    if (Name_Entry_Keys(key_repeat_guard, kNameSounds)) return end_game();
    return true;
}

// A completed level leads to the next one of its world, or after the
// world's last to the first again on the next lap: of world 1, or in the
// hub with world selection.
void level_done() {
    const s32 world = game_progress.world;
    s32& level = game_progress.level[world];
    if (++level <= WorldList[world].level_count) {
        portal_entry = static_cast<u8>(world + 1);
        return;
    }
    level = 1;
    for (s32& lap : game_progress.lap) ++lap;
    if (WorldSelection) {
        Start_Hub();
        return;
    }
    change_level(1, game_progress.level[0]);
    game_progress.world = 0;
}

// A portal, the hub's countdown or the next level asked for world `entry`
// (1..3) at its current level; a world without levels leads nowhere.
void enter_world(u8 entry) {
    portal_entry = 0;
    if (entry < 1 || entry > WORLD_COUNT || WorldList[entry - 1].level_count == 0) return;
    change_level(entry, game_progress.level[entry - 1]);
    game_progress.world = entry - 1;
}

void lose_life() {
    life_lost = 0;
    maze_player.death_state = 0;
    if (--game_progress.lives <= 0) {
        game_over_timer = GAME_OVER_TIME;
        game_paused = 1;
        name_entry_open = 0;
        play_sound_hook(kSoundGameOver);
        return;
    }
    Place_Enemies();
    Reset_Level_State();
}

void esc_key() {
    if (!Key_Pressed(kScanEsc) || !guard_down()) return;
    MAPA_TECLADO[kScanEsc] = 0;
    if (menu_open || name_entry_open) return;
    play_sound_hook(kSoundBack);
    menu_open = 1;
    menu_idle_timer = MENU_IDLE_TIME;
    key_repeat_guard = MENU_ESC_GUARD;
    if (!demo_playback) game_paused = 1;
}

}  // namespace

float game_over_timer = 0.0f;
float hub_countdown = 0.0f;

void Game_Flow(float ticks) {
    if (portal_entry) enter_world(portal_entry);
    if (life_lost) lose_life();
    if (menu_closed()) key_repeat_guard = key_repeat_guard > ticks ? key_repeat_guard - ticks : 0.0f;
    if (demo_playback && menu_closed() && Any_Key_Pressed()) MAPA_TECLADO[kScanEsc] = 1;
    esc_key();
    if (demo_playback) no_death = 1;
}

void Game_Overlay(float ticks) {
    // An animation plays without a level: nothing to draw over.
    if (animation_state != 0 || !level_loaded) return;
    if (!demo_playback && !name_entry_open && !Menu_Fills_Screen()) Draw_Status_Bar();
    draw_banners();
    unpause_key();
    run_hub_countdown(ticks);
    run_still_picture(ticks);
    extra_life_banner_timer = extra_life_banner_timer > ticks ? extra_life_banner_timer - ticks : 0.0;
    if (demo_over) {
        demo_over = 0;
        if (!next_attract_entry()) return;
    }
    if (level_complete && level_start_timer <= 0.0f) level_done();
    if (!run_game_over(ticks)) return;
    if (menu_open) Game_Menu(ticks);
}

void Enter_Attract_Mode() {
    game_progress.lives = 0;
    life_lost = 0;
    menu_open = 0;
    menu_page = MENU_MAIN;
    menu_selection = 0;
    key_repeat_guard = 0.0f;
    game_paused = 0;
    demo_playback = 1;
}

void Start_Hub() {
    std::snprintf(level_definition_path, LEVEL_PATH_SIZE, "%s", HUB_LEVEL_DEFINITION);
    std::snprintf(level_map_path, LEVEL_PATH_SIZE, "%s", HUB_LEVEL_MAP);
    hub_countdown = HUB_TIME;
    Unload_Level();
    Setup_Level(viewport.max_x, viewport.max_y);
    Play_Music(HUB_SONG);
}

void Restart_Attract_Mode() {
    first_demo = 1;
    Demo_Init();
}
