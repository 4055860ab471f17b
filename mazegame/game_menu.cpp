#include "mazegame/game_menu.h"

#include <cstdio>

#include "engine/sound.h"
#include "mazegame/game_flow.h"
#include "mazegame/level_setup.h"
#include "mazegame/maze_state.h"
#include "mazegame/player_state.h"
#include "mazegame/saved_games.h"
#include "mazegame/world_list.h"
#include "shell/game_data.h"
#include "shell/game_rand.h"
#include "shell/high_scores.h"
#include "shell/overlay_text.h"
#include "shell/shell_media.h"
#include "shell/shell_state.h"
#include "tile3d/error_box.h"
#include "tile3d/hud_sprites.h"
#include "tile3d/shell_hooks.h"

namespace {

constexpr u8 kScanEsc = 0x01, kScanUp = 0x48, kScanDown = 0x50;

constexpr s32 kSoundMove = 14, kSoundChoose = 15, kSoundBack = 16;
constexpr s32 kHelpTopic = 110;

// The messages of the volume bars and the window state line.
constexpr MenuMessages kMessages = {39, 40, 41, 42, 43, 44};
// Lines 14 wide, the selected one shaded like the others, the first character free of the room.
constexpr MenuLook kLook = {MENU_TEXT_WIDTH, false, MenuFit::ALL_BUT_FIRST};
constexpr s32 kEmptyLine = MENU_EMPTY_LINE;

// The pages that show lines; the others draw their own content.
constexpr MenuPage kMainInGame = {{1, 28, 2, 4, 38, 6}, 0, 5};
constexpr MenuPage kMainInAttract = {{0, 29, 2, 4, 38, 6}, 0, 5};
constexpr MenuPage kQuitPage = {{7, 8, 9, kEmptyLine, 10, 11}, 4, 5};
constexpr MenuPage kAbandonPage = {{12, 13, 14, kEmptyLine, 15, 16}, 4, 5};
constexpr MenuPage kOptionsPage = {{MENU_MUSIC_BAR, MENU_SOUND_BAR, MENU_WINDOW_STATE, 46, 45, 47}, 0, 5};

// The selected line each page leads back to on the main page.
constexpr s32 kBackToHighScores = 2, kBackToLoad = 1, kBackToOptions = 4;
// The main page's lines that lead to the save page and to the options.
constexpr s32 kSaveLine = 1, kOptionsLine = 4;

const MenuPage* page_lines() {
    switch (menu_page) {
        case MENU_MAIN: return demo_playback ? &kMainInAttract : &kMainInGame;
        case MENU_QUIT: return &kQuitPage;
        case MENU_ABANDON: return &kAbandonPage;
        case MENU_OPTIONS: return &kOptionsPage;
        default: return nullptr;
    }
}

void draw_page(const MenuPage* page) {
    if (page) Draw_Menu_Page(*page, menu_selection, kMessages, nullptr, kLook);
    else if (menu_page == MENU_HIGH_SCORES) Draw_Hi_Scores();
    else Draw_Saved_Games(menu_page == MENU_SAVE ? 1 : 0);
}

void go_to(u8 page, s32 selection) {
    menu_page = page;
    menu_selection = selection;
}

// Every world back to its first level on `lap`.
void restart_worlds(s32 lap) {
    for (s32 w = 0; w < WORLDS; ++w) {
        game_progress.level[w] = 1;
        game_progress.lap[w] = lap;
    }
}

// The game in play from now on: no demo, nothing paused, the menu gone.
void leave_menu_for_game() {
    demo_playback = 0;
    no_death = 0;
    game_paused = 0;
    menu_open = 0;
    timer_ticks = 1;  // the time spent loading is not made up in logic steps
}

void new_game() {
    Show_Loading();
    Unload_Level();
    restart_worlds(1);
    if (!WorldSelection) {
        change_level(1, 1);
        game_progress.world = 0;
    } else {
        Start_Hub();
    }
    game_progress.lives = 3;
    game_progress.score = 0;
    leave_menu_for_game();
}

void load_game(s32 slot) {
    Show_Loading();
    restart_worlds(saved_games[slot].lap);
    if (saved_games[slot].world == SAVED_GAME_HUB) {
        Start_Hub();
    } else {
        const s32 world = saved_games[slot].world;
        game_progress.world = world;
        game_progress.level[world] = saved_games[slot].level;
        change_level(world + 1, saved_games[slot].level);
    }
    go_to(MENU_MAIN, 0);
    game_progress.lives = saved_games[slot].lives;
    game_progress.score = saved_games[slot].score;
    leave_menu_for_game();
}

// Refused while a game over counts down, so no slot keeps a game without lives.
void save_game(s32 slot) {
    if (!Store_Saved_Game(slot, In_Hub_Level(), game_over_timer)) return;
    go_to(MENU_MAIN, kSaveLine);
    Save_Saved_Games();
}

void abandon_game() {
    go_to(MENU_MAIN, 0);
    Show_Loading();
    Unload_Level();
    Restart_Attract_Mode();
}

void main_page_action() {
    switch (menu_selection) {
        case 0:
            if (demo_playback) new_game();
            else go_to(MENU_ABANDON, 5);
            break;
        case 1:
            Load_Saved_Games();
            go_to(demo_playback ? MENU_LOAD : MENU_SAVE, 0);
            break;
        case 2:
            Load_Hi_Scores();
            go_to(MENU_HIGH_SCORES, 0);
            break;
        case 3: Show_Help(kHelpTopic); break;
        case 4: go_to(MENU_OPTIONS, 0); break;
        case 5: go_to(MENU_QUIT, 5); break;
    }
}

void options_action() {
    if (!Sound_Video_Action(menu_selection)) go_to(MENU_MAIN, kOptionsLine);
}

void page_action() {
    switch (menu_page) {
        case MENU_MAIN: main_page_action(); break;
        case MENU_QUIT:
            if (menu_selection == 4) request_quit();
            else menu_page = MENU_MAIN;
            break;
        case MENU_ABANDON:
            if (menu_selection == 4) abandon_game();
            else go_to(MENU_MAIN, 0);
            break;
        case MENU_LOAD:
            if (demo_playback && Saved_Game_Used(saved_game_cursor)) load_game(saved_game_cursor);
            break;
        case MENU_SAVE:
            if (!demo_playback) save_game(saved_game_cursor);
            break;
        case MENU_OPTIONS: options_action(); break;
    }
}

void go_back() {
    Menu_Esc_Taken(key_repeat_guard, kSoundBack);
    switch (menu_page) {
        case MENU_MAIN:
            menu_open = 0;
            game_paused = 0;
            return;
        case MENU_HIGH_SCORES:
            Free_Hi_Scores();
            go_to(MENU_MAIN, kBackToHighScores);
            return;
        case MENU_LOAD: go_to(MENU_MAIN, kBackToLoad); return;
        case MENU_OPTIONS: go_to(MENU_MAIN, kBackToOptions); return;
        default: go_to(MENU_MAIN, 0); return;
    }
}

// Up (step -1) and down (+1): the selection moves through the selectable
// lines, the slot cursor through the slots, both wrapping at the ends.
void move(const MenuPage* page, s32 step) {
    menu_selection = Menu_Move(key_repeat_guard, page, menu_selection, step, kSoundMove);
    if (menu_page == MENU_LOAD || menu_page == MENU_SAVE)
        saved_game_cursor = (saved_game_cursor + step + SAVED_GAME_SLOTS) % SAVED_GAME_SLOTS;
}

void handle_keys(float ticks) {
    Menu_Keys_Begin(key_repeat_guard, ticks, demo_playback ? &menu_idle_timer : nullptr,
                    menu_page == MENU_HIGH_SCORES);
    if (Menu_Key(kScanEsc, key_repeat_guard)) go_back();
    if (Menu_Choice_Pressed(key_repeat_guard, kSoundChoose)) page_action();
    // The action may have changed the page.
    const MenuPage* page = page_lines();
    if (menu_page == MENU_OPTIONS) Menu_Volume_Keys(key_repeat_guard, menu_selection, kSoundChoose);
    if (Menu_Key(kScanDown, key_repeat_guard)) move(page, 1);
    if (Menu_Key(kScanUp, key_repeat_guard)) move(page, -1);
}

}  // namespace

u8 menu_open = 0;
u8 menu_page = MENU_MAIN;
s32 menu_selection = 0;
float menu_idle_timer = MENU_IDLE_TIME;

void Game_Menu(float ticks) {
    const MenuPage* page = page_lines();
    if (page) menu_selection = Menu_Selection_Clamped(*page, menu_selection);
    draw_page(page);
    handle_keys(ticks);
}

bool Menu_Fills_Screen() { return menu_open && (menu_page == MENU_LOAD || menu_page == MENU_SAVE); }
