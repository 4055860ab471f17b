#include "spacegame/space_menu.h"

#include "shell/high_scores.h"
#include "shell/overlay_text.h"
#include "shell/shell_media.h"
#include "shell/shell_state.h"
#include "spacegame/credits.h"
#include "spacegame/level_start.h"
#include "spacegame/space_attract.h"
#include "spacegame/space_overlay.h"
#include "spacegame/space_scene.h"
#include "spacegame/space_shell.h"
#include "spacegame/space_state.h"
#include "tile3d/shell_hooks.h"

u8 menu_page = MENU_MAIN;
s32 menu_selection = 0;
float menu_idle_timer = MENU_IDLE_TIME;

namespace {

constexpr u8 kScanEsc = 0x01, kScanUp = 0x48, kScanDown = 0x50;

constexpr s32 kSoundBack = 8, kSoundChoose = 9, kSoundMove = 10;
constexpr s32 kHelpTopic = 110;
constexpr s32 kOptionsWidth = 10;  // the game-options page's characters before narrowing
// A still picture's sky without its lettering and craft: the high-score
// table fills the screen, so over the title it covers the picture with it.
constexpr s16 kSpriteTitleSky = 158;

// The messages of the volume bars and the window state line.
constexpr MenuMessages kMessages = {24, 25, 26, 27, 28, 29};
// The game's own page lines.
constexpr s32 kEmptyLine = MENU_EMPTY_LINE, kPlanets = -5, kStars = -6;
constexpr s32 kMessagePlanetsOn = 36, kMessagePlanetsOff = 37, kMessageStarsOn = 38, kMessageStarsOff = 39;

// The pages that show lines; the high-score page draws the table.
constexpr MenuPage kMainInGame = {{1, 2, 3, 4, 23, 6}, 0, 5};
constexpr MenuPage kMainInAttract = {{0, 2, 3, 4, 23, 6}, 0, 5};
constexpr MenuPage kQuitPage = {{7, 8, 9, kEmptyLine, 10, 11}, 4, 5};
constexpr MenuPage kAbandonPage = {{12, 13, 14, kEmptyLine, 15, 16}, 4, 5};
constexpr MenuPage kGameOptionsPage = {{kEmptyLine, kPlanets, kStars, 32, kEmptyLine, kEmptyLine}, 1, 3};
constexpr MenuPage kSoundVideoPage = {{MENU_MUSIC_BAR, MENU_SOUND_BAR, MENU_WINDOW_STATE, 31, 30, 32}, 0, 5};

// The main page's lines, and where each page leads back to on it.
constexpr s32 kGameOptionsLine = 1, kHighScoresLine = 2, kSoundVideoLine = 4;
// The sound and video page opens on the music's volume: on its display
// lines a stray Return would switch the display.
constexpr s32 kMusicLine = 0;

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

// The text of the game options' own lines.
const char* own_line(s32 number) {
    if (number == kPlanets) return message_text(planets_on ? kMessagePlanetsOn : kMessagePlanetsOff);
    if (number == kStars) return message_text(stars_on ? kMessageStarsOn : kMessageStarsOff);
    return nullptr;
}

void draw_lines(const MenuPage& page) {
    const s32 width = menu_page == MENU_GAME_OPTIONS ? kOptionsWidth : MENU_TEXT_WIDTH;
    Draw_Menu_Page(page, menu_selection, kMessages, own_line, {width, true, MenuFit::WHOLE_LINE});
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
        case 4: go_to(MENU_SOUND_VIDEO, kMusicLine); break;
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
    if (!Sound_Video_Action(menu_selection)) go_to(MENU_MAIN, kSoundVideoLine);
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
    Menu_Esc_Taken(key_repeat_guard, kSoundBack);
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

void handle_keys(float ticks) {
    Menu_Keys_Begin(key_repeat_guard, ticks, attract_mode ? &menu_idle_timer : nullptr,
                    menu_page == MENU_HIGH_SCORES);
    if (Menu_Key(kScanEsc, key_repeat_guard)) go_back();
    if (!menu_open) return;
    if (Menu_Choice_Pressed(key_repeat_guard, kSoundChoose)) {
        page_action();
        if (!menu_open) return;  // a new game began
    }
    // The action may have changed the page.
    const MenuPage* page = page_lines();
    if (menu_page == MENU_SOUND_VIDEO) Menu_Volume_Keys(key_repeat_guard, menu_selection, kSoundChoose);
    for (const s32 step : {1, -1})
        if (Menu_Key(step > 0 ? kScanDown : kScanUp, key_repeat_guard))
            menu_selection = Menu_Move(key_repeat_guard, page, menu_selection, step, kSoundMove);
}

}  // namespace

void Game_Menu(float ticks) {
    const MenuPage* page = page_lines();
    if (page) {
        menu_selection = Menu_Selection_Clamped(*page, menu_selection);
        draw_lines(*page);
    } else {
        if (still_screen != 0.0f) Draw_Layout_Sprite(kSpriteTitleSky);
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
