#include "spacegame/space_menu.h"

#include "engine/display_modes.h"
#include "shell/game_data.h"
#include "shell/high_scores.h"
#include "shell/overlay_text.h"
#include "shell/shell_media.h"
#include "shell/shell_state.h"
#include "spacegame/credits.h"
#include "spacegame/level_start.h"
#include "spacegame/space_attract.h"
#include "spacegame/space_scene.h"
#include "spacegame/space_shell.h"
#include "spacegame/space_state.h"
#include "tile3d/hud_sprites.h"
#include "tile3d/shell_hooks.h"

u8 menu_page = MENU_MAIN;
s32 menu_selection = 0;
float menu_idle_timer = MENU_IDLE_TIME;

namespace {

constexpr u8 kScanEsc = 0x01, kScanReturn = 0x1C, kScanFire = 0x39;
constexpr u8 kScanUp = 0x48, kScanDown = 0x50, kScanLeft = 0x4B, kScanRight = 0x4D;

constexpr s32 kSoundBack = 8, kSoundChoose = 9, kSoundMove = 10;
constexpr s32 kHelpTopic = 110;
constexpr s32 kOptionsWidth = 10;  // the game-options page's characters before narrowing

// Page lines: a message number, or one of these.
constexpr s32 kEmptyLine = -1, kMusicBar = -2, kSoundBar = -3, kWindowState = -4, kPlanets = -5, kStars = -6;
constexpr s32 kMessageMusicBar = 24, kMessageMusicOff = 25, kMessageSoundBar = 26, kMessageSoundOff = 27;
constexpr s32 kMessageWindowed = 28, kMessageFullScreen = 29;
constexpr s32 kMessagePlanetsOn = 36, kMessagePlanetsOff = 37, kMessageStarsOn = 38, kMessageStarsOff = 39;

// The pages that show lines; the high-score page draws the table.
constexpr MenuPage kMainInGame = {{1, 2, 3, 4, 23, 6}, 0, 5};
constexpr MenuPage kMainInAttract = {{0, 2, 3, 4, 23, 6}, 0, 5};
constexpr MenuPage kQuitPage = {{7, 8, 9, kEmptyLine, 10, 11}, 4, 5};
constexpr MenuPage kAbandonPage = {{12, 13, 14, kEmptyLine, 15, 16}, 4, 5};
constexpr MenuPage kGameOptionsPage = {{kEmptyLine, kPlanets, kStars, 32, kEmptyLine, kEmptyLine}, 1, 3};
constexpr MenuPage kSoundVideoPage = {{kMusicBar, kSoundBar, kWindowState, 31, 30, 32}, 0, 5};

// The main page's lines, and where each page leads back to on it.
constexpr s32 kGameOptionsLine = 1, kHighScoresLine = 2, kSoundVideoLine = 4;

const MenuPage* page_lines() {
    switch (menu_page) {
        case MENU_MAIN: return attract_mode ? &kMainInAttract : &kMainInGame;
        case MENU_QUIT: return &kQuitPage;
        case MENU_ABANDON: return &kAbandonPage;
        case MENU_GAME_OPTIONS: return &kGameOptionsPage;
        case MENU_SOUND_VIDEO: return &kSoundVideoPage;
        default: return nullptr;
    }
}

bool key(u8 code) { return MAPA_TECLADO && MAPA_TECLADO[code] != 0; }
bool guard_down() { return key_repeat_guard == 0.0f; }

// The text of page line `number`; the volume bars are written into `bar`.
const char* line_text(s32 number, char* bar) {
    switch (number) {
        case kEmptyLine: return "";
        case kMusicBar: return Menu_Volume_Text(bar, true, kMessageMusicBar, kMessageMusicOff);
        case kSoundBar: return Menu_Volume_Text(bar, false, kMessageSoundBar, kMessageSoundOff);
        case kWindowState: return message_text(Get_Fullscreen() ? kMessageFullScreen : kMessageWindowed);
        case kPlanets: return message_text(planets_on ? kMessagePlanetsOn : kMessagePlanetsOff);
        case kStars: return message_text(stars_on ? kMessageStarsOn : kMessageStarsOff);
        default: return message_text(number);
    }
}

s32 line_width(s32 number) {
    if (number == kMusicBar || number == kSoundBar) return MENU_BAR_WIDTH;
    return menu_page == MENU_GAME_OPTIONS ? kOptionsWidth : MENU_TEXT_WIDTH;
}

void draw_lines(const MenuPage& page) {
    char bars[2][MENU_LINE_SIZE];
    MenuLine lines[MENU_LINES];
    for (s32 i = 0; i < MENU_LINES; ++i) {
        const s32 number = page.line[i];
        lines[i] = {line_text(number, bars[number == kSoundBar]), line_width(number)};
    }
    Draw_Menu_Lines(lines, page, menu_selection, true);
}

void go_to(u8 page, s32 selection) {
    menu_page = page;
    menu_selection = selection;
}

void abandon_game() {
    go_to(MENU_MAIN, 0);
    attract_music = 1;
    Demo_Init();
}

void main_page_action() {
    switch (menu_selection) {
        case 0:
            if (attract_mode) New_Game();
            else go_to(MENU_ABANDON, 5);
            break;
        case 1: go_to(MENU_GAME_OPTIONS, menu_selection); break;
        case 2:
            Load_Hi_Scores();
            go_to(MENU_HIGH_SCORES, 0);
            break;
        case 3: Show_Help(kHelpTopic); break;
        case 4: go_to(MENU_SOUND_VIDEO, 0); break;
        case 5: menu_page = MENU_QUIT; break;
    }
}

void game_options_action() {
    switch (menu_selection) {
        case 1: planets_on = !planets_on; break;
        case 2: stars_on = !stars_on; break;
        case 3:
            Save_Preferences();
            go_to(MENU_MAIN, kGameOptionsLine);
            break;
    }
}

void sound_video_action() {
    switch (menu_selection) {
        case 0: Cycle_Volume(true); break;
        case 1: Cycle_Volume(false); break;
        case 2: zq_display_toggle_fullscreen(); break;
        case 3: zq_display_lowres_fullscreen(); break;
        case 4: zq_display_highres_fullscreen(); break;
        case 5: go_to(MENU_MAIN, kSoundVideoLine); break;
    }
}

void page_action() {
    switch (menu_page) {
        case MENU_MAIN: main_page_action(); break;
        case MENU_QUIT:
            if (menu_selection == 4) request_quit();
            else if (menu_selection == 5) menu_page = MENU_MAIN;
            break;
        case MENU_ABANDON:
            if (menu_selection == 4) abandon_game();
            else if (menu_selection == 5) go_to(MENU_MAIN, 0);
            break;
        case MENU_GAME_OPTIONS: game_options_action(); break;
        case MENU_SOUND_VIDEO: sound_video_action(); break;
    }
}

// Esc: the main page closes the menu and ends the pause; another page leads
// back to the main page's line that opened it.
void go_back() {
    MAPA_TECLADO[kScanEsc] = 0;
    play_sound_hook(kSoundBack);
    key_repeat_guard = MENU_ESC_GUARD;
    switch (menu_page) {
        case MENU_MAIN:
            menu_open = 0;
            paused = 0;
            Set_Player_Keys();
            return;
        case MENU_HIGH_SCORES:
            Free_Hi_Scores();  // the next visit loads it afresh
            go_to(MENU_MAIN, kHighScoresLine);
            return;
        case MENU_GAME_OPTIONS:
            Save_Preferences();
            go_to(MENU_MAIN, kGameOptionsLine);
            return;
        default: go_to(MENU_MAIN, 0); return;
    }
}

void move(const MenuPage* page, s32 step) {
    play_sound_hook(kSoundMove);
    if (page) menu_selection = Menu_Selection_Moved(*page, menu_selection, step);
    key_repeat_guard = MENU_KEY_GUARD;
}

void handle_keys(float ticks) {
    key_repeat_guard = key_repeat_guard > ticks ? key_repeat_guard - ticks : 0.0f;
    if (attract_mode) Run_Menu_Idle_Timer(menu_idle_timer, ticks);
    if (menu_page == MENU_HIGH_SCORES && guard_down() && Any_Key_Pressed()) MAPA_TECLADO[kScanEsc] = 1;
    if (key(kScanEsc) && guard_down()) go_back();
    if (!menu_open) return;
    if ((key(kScanReturn) || key(kScanFire)) && guard_down()) {
        key_repeat_guard = MENU_KEY_GUARD;
        play_sound_hook(kSoundChoose);
        page_action();
        if (!menu_open) return;  // a new game began
    }
    // The action may have changed the page.
    const MenuPage* page = page_lines();
    if (menu_page == MENU_SOUND_VIDEO && menu_selection <= 1 && (key(kScanLeft) || key(kScanRight)) &&
        guard_down()) {
        Step_Volume(menu_selection == 0, key(kScanRight) ? 1 : -1);
        play_sound_hook(kSoundChoose);
        key_repeat_guard = MENU_KEY_GUARD;
    }
    if (key(kScanDown) && guard_down()) move(page, 1);
    if (key(kScanUp) && guard_down()) move(page, -1);
}

}  // namespace

void Game_Menu(float ticks) {
    const MenuPage* page = page_lines();
    if (page) {
        menu_selection = Menu_Selection_Clamped(*page, menu_selection);
        draw_lines(*page);
    } else {
        Draw_Hi_Scores();
    }
    handle_keys(ticks);
}

void New_Game() {
    progress.weapon = 0;
    progress.score = 0;
    progress.jumps_left = JUMPS_PER_LIFE;
    menu_open = 0;
    paused = 0;
    attract_mode = 0;
    Set_Player_Keys();
    progress.loop = 0;
    progress.lives = 3;
    next_level = 0;
    progress.level = 1;
    if (still_scene) {
        Unload_Level();
        still_scene = 0;
    }
    still_screen = 0.0f;
    Setup_Level(0, 0);
    timer_ticks = 1;  // the time spent loading is not made up in logic steps
}
