// What the two 3D games' in-game menus share: a page of up to six lines
// with a range of selectable ones, how a line is laid out and drawn, the
// selection's wrap, the volume bars and their steps, and the attract mode's
// idle close. Each game keeps its own pages and actions.
#pragma once

#include <cstddef>

#include "engine/types.h"

constexpr s32 MENU_LINES = 6;              // text lines of a page
constexpr float MENU_IDLE_TIME = 1000.0f;  // ticks without input that close the attract mode's menu
constexpr float MENU_ESC_GUARD = 24.0f;    // key repeat guard after Esc
constexpr float MENU_KEY_GUARD = 8.0f;     // after a choice or a move
constexpr s32 MENU_VOLUME_STEP = 10;       // percent per volume step
constexpr s32 MENU_VOLUME_MAX = 100;
constexpr s32 MENU_LINE_SIZE = 1000;       // a shown line, its NUL included
constexpr s32 MENU_TEXT_WIDTH = 14;        // a line's characters before narrowing
constexpr s32 MENU_BAR_WIDTH = 8;          // a volume bar's

// The pages both games' menus have; each game numbers its own from 4.
enum : u8 {
    MENU_MAIN = 0,
    MENU_QUIT = 1,
    MENU_HIGH_SCORES = 2,
    MENU_ABANDON = 3,
};

// Page lines both games give the same meaning; other numbers below them are
// a game's own lines, numbers from 0 its messages.
constexpr s32 MENU_EMPTY_LINE = -1, MENU_MUSIC_BAR = -2, MENU_SOUND_BAR = -3, MENU_WINDOW_STATE = -4;

// A page that shows lines: what each line is (a number the game gives a
// meaning to) and the selectable ones, first..last.
struct MenuPage {
    s32 line[MENU_LINES];
    s32 first, last;
};

// A line as it is drawn: its text and its characters' width before narrowing.
struct MenuLine {
    const char* text;
    s32 width;
};

// The selection moved into the page's selectable lines.
s32 Menu_Selection_Clamped(const MenuPage& page, s32 selection);
// One line down (step 1) or up (-1), past either end to the other.
s32 Menu_Selection_Moved(const MenuPage& page, s32 selection, s32 step);

// What a line must fit into the menu's room when its characters are
// narrowed: the space game fits the whole line, the maze game lets the first
// character stick out.
enum class MenuFit : u8 { WHOLE_LINE, ALL_BUT_FIRST };

// How a game draws its menu's lines.
struct MenuLook {
    s32 text_width;      // characters before narrowing (the volume bars: MENU_BAR_WIDTH)
    bool lit_selection;  // the selected line drawn like a heading
    MenuFit fit;
};

// Draws the page's lines at y = 14 + 16 i, 14 high. Lines before the
// selectable range are lit and opaque, selectable ones shaded and
// translucent; the selected one has the pointer (sprite 100, mirrored) on
// its left and, with the look's `lit_selection`, is drawn like a heading.
void Draw_Menu_Lines(const MenuLine (&lines)[MENU_LINES], const MenuPage& page, s32 selection, const MenuLook& look);

// A game's messages for the shared lines: the volume bars, their texts at
// volume 0, and the window state.
struct MenuMessages {
    s32 music_bar, music_off, sound_bar, sound_off, windowed, full_screen;
};
// The text of a game's own page line, or nullptr for "".
using MenuOwnLine = const char* (*)(s32 number);

// Draws `page` as Draw_Menu_Lines does: the shared lines from `messages`, a
// game's own from `own_line` (may be null), the rest as messages; the bars
// MENU_BAR_WIDTH wide, other lines the look's `text_width`.
void Draw_Menu_Page(const MenuPage& page, s32 selection, const MenuMessages& messages, MenuOwnLine own_line,
                    const MenuLook& look);

// Return on the sound and video page's line `selection`: 0 and 1 cycle the
// music's and the effects' volume, 2 toggles full screen, 3 and 4 go full
// screen at the low and the high resolution. False on any other line.
bool Sound_Video_Action(s32 selection);

// Esc taken by the menu: the key released, sound `sound` played and the
// guard set for Esc.
void Menu_Esc_Taken(float& guard, s32 sound);
// The menu's keys: the arrows, Return and Space when they act by the clock
// (key_repeat.h), other keys (Esc) while the key repeat `guard` is down.
bool Menu_Key(u8 code, float guard);
// One frame's start: `guard` runs down by `ticks`, the attract mode's
// `idle_timer` (null outside it) runs, and with `any_key_is_esc` (the
// high-score page) any key stands for Esc.
void Menu_Keys_Begin(float& guard, float ticks, float* idle_timer, bool any_key_is_esc);
// Return or Space: true once per press, with sound `sound` and the guard set.
bool Menu_Choice_Pressed(float& guard, s32 sound);
// Left or Right on a volume line (`selection` 0 or 1 of the sound and video
// page): one step of its volume, with sound `sound` and the guard set.
void Menu_Volume_Keys(float& guard, s32 selection, s32 sound);
// Up (step -1) or down (1): sound `sound`, the guard set, and the selection
// of `page` (none for a page without lines) moved.
s32 Menu_Move(float& guard, const MenuPage* page, s32 selection, s32 step, s32 sound);

// Whether any key of the key table is pressed this frame: the attract mode
// takes any key as Esc, and as a sign that someone is still there.
bool Any_Key_Pressed();
// The attract mode's menu: any key restarts `idle_timer`, else it runs down
// by `ticks` and at 0 sets Esc, so a menu left alone closes itself.
void Run_Menu_Idle_Timer(float& idle_timer, float ticks);

// The line a volume shows: `off_text` at volume 0, else a copy of `bar_text`
// with one '-' of its bar, counted from the first, turned into '*' (volume 10
// the first, 100 the tenth). Volumes are taken within 0..100; a bar text
// without a '-' ends the program with `missing`. Missing texts are "".
void Menu_Volume_Line(char* line, size_t size, const char* bar_text, const char* off_text, s32 volume,
                      const char* missing);
// The music's (`music`) or the effects' volume line of the current
// volume, written into `line` (MENU_LINE_SIZE bytes) from messages
// `bar_message` and `off_message`; a bar without a '-' ends the program with
// "Cant find volume bar for music!" (or sound).
const char* Menu_Volume_Text(char* line, bool music, s32 bar_message, s32 off_message);
// The next volume step above `volume` (at most 100) and below it (at least
// 0): steps are multiples of 10, so an odd volume from a settings file lands
// on one.
s32 Volume_Step_Up(s32 volume);
s32 Volume_Step_Down(s32 volume);
// Return on a volume line: one step up, the top wrapping to silence.
void Cycle_Volume(bool music);
// Left (step -1) or Right (1) on a volume line: one step, none past either end.
void Step_Volume(bool music, s32 step);

// Where a menu line of `length` characters goes: the character width (from
// `width`, narrowed until the line, or with `fit` all of it but its first
// character, fits the menu's room), its advance, its first character's x and
// the cursor's x.
struct MenuLineLayout {
    s32 width, advance, x, cursor_x;
};
MenuLineLayout Menu_Line_Layout(s32 length, s32 width, MenuFit fit);
