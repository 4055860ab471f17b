/*
 * Turns a page of numbered lines into sprite text with a cursor, and key presses into selection
 * moves, volume steps and display changes. Menu_Keys_Begin has to come before a frame's key tests,
 * since it counts the caller's guard down and may itself write Esc into MAPA_TECLADO. Whatever
 * acts on a key calls Key_Repeat_Taken, so a later test for an arrow, Return or Space in that
 * frame finds nothing due. Selection, guard and idle timer belong to the caller; volumes are read
 * afresh at each use.
 */
#include "shell/menu_lines.h"

#include <cstdio>
#include <cstring>

#include "engine/display_modes.h"
#include "engine/sound.h"
#include "shell/game_data.h"
#include "shell/key_repeat.h"
#include "shell/overlay_text.h"
#include "shell/shell_media.h"
#include "tile3d/error_box.h"
#include "tile3d/hud_sprites.h"
#include "tile3d/shell_hooks.h"

namespace {

constexpr u8 kScanEsc = 0x01, kScanReturn = 0x1C, kScanSpace = 0x39, kScanLeft = 0x4B, kScanRight = 0x4D;
// Line layout, in the HUD's units.
constexpr s32 kLineTop = 14, kLineSpacing = 16, kLineHeight = 14;
constexpr s32 kMenuRoom = 115;
// The two centres lie 14 apart, the same as kCursorSize, which puts the cursor's x one cursor
// width left of the first character.
constexpr s32 kLineCentre = 79, kCursorCentre = 65;
constexpr s32 kCursorSprite = 100, kCursorSize = 14;
constexpr u8 kTranslucent = 2;  // blend table 1
constexpr s32 kShaded = 7;

void set_volume(bool music, s32 volume) {
    if (music) zq_sound_set_music_volume(volume);
    else zq_sound_set_effects_volume(volume);
}

s32 volume_of(bool music) { return music ? Get_Music_Volume() : Get_Sound_Volume(); }

// The text of page line `number`; the volume bars are written into `bar`.
const char* line_text(s32 number, char* bar, const MenuMessages& messages, MenuOwnLine own_line) {
    switch (number) {
        case MENU_EMPTY_LINE: return "";
        case MENU_MUSIC_BAR: return Menu_Volume_Text(bar, true, messages.music_bar, messages.music_off);
        case MENU_SOUND_BAR: return Menu_Volume_Text(bar, false, messages.sound_bar, messages.sound_off);
        case MENU_WINDOW_STATE: return message_text(Get_Fullscreen() ? messages.full_screen : messages.windowed);
        default: break;
    }
    // The shared numbers -1 to -4 are settled above, so own_line sees only numbers from -5 down; a
    // nullptr from here is drawn as empty text by Draw_Menu_Lines.
    if (number >= 0) return message_text(number);
    return own_line ? own_line(number) : nullptr;
}

}  // namespace

s32 Menu_Selection_Clamped(const MenuPage& page, s32 selection) {
    if (selection < page.first) return page.first;
    if (selection > page.last) return page.last;
    return selection;
}

// With first 1 and last 4, one down from 4 gives 1 and one up from 1 gives 4. A larger step that
// overshoots also lands on the opposite end, not as many lines past it.
s32 Menu_Selection_Moved(const MenuPage& page, s32 selection, s32 step) {
    selection += step;
    if (selection > page.last) return page.first;
    if (selection < page.first) return page.last;
    return selection;
}

void Draw_Menu_Lines(const MenuLine (&lines)[MENU_LINES], const MenuPage& page, s32 selection, const MenuLook& look) {
    for (s32 i = 0; i < MENU_LINES; ++i) {
        const char* text = lines[i].text ? lines[i].text : "";
        const MenuLineLayout at = Menu_Line_Layout(static_cast<s32>(std::strlen(text)), lines[i].width, look.fit);
        const s32 y = kLineTop + kLineSpacing * i;
        // Only page.first is looked at, so rows after page.last are shaded like the selectable
        // ones.
        const bool lit = i < page.first || (look.lit_selection && i == selection);
        draw_sprite_text(text, at.x, y, lit ? 0 : kShaded, 15, lit ? 0 : kTranslucent, kLineHeight, at.width, 0, 0,
                         at.advance);
        if (i == selection) draw_hud_sprite(kCursorSprite, at.cursor_x, y, 0, 15, 0, kCursorSize, kCursorSize, 1, 0);
    }
}

void Draw_Menu_Page(const MenuPage& page, s32 selection, const MenuMessages& messages, MenuOwnLine own_line,
                    const MenuLook& look) {
    // One buffer for each bar, since the lines point into them until they are drawn; with a single
    // one, both bars would show the text written last.
    char bars[2][MENU_LINE_SIZE];
    MenuLine lines[MENU_LINES];
    for (s32 i = 0; i < MENU_LINES; ++i) {
        const s32 number = page.line[i];
        const bool volume = number == MENU_MUSIC_BAR || number == MENU_SOUND_BAR;
        lines[i] = {line_text(number, bars[number == MENU_SOUND_BAR], messages, own_line),
                    volume ? MENU_BAR_WIDTH : look.text_width};
    }
    Draw_Menu_Lines(lines, page, selection, look);
}

bool Sound_Video_Action(s32 selection) {
    switch (selection) {
        case 0: Cycle_Volume(true); return true;
        case 1: Cycle_Volume(false); return true;
        case 2: zq_display_toggle_fullscreen(); return true;
        case 3: zq_display_lowres_fullscreen(); return true;
        case 4: zq_display_highres_fullscreen(); return true;
        default: return false;
    }
}

// Esc is not a tracked key, so Key_Repeat_Taken does not cover it: its table entry is cleared for
// the rest of this frame, and the guard holds it off in the following ones while it stays down.
void Menu_Esc_Taken(float& guard, s32 sound) {
    MAPA_TECLADO[kScanEsc] = 0;
    Key_Repeat_Taken();
    play_sound_hook(sound);
    guard = MENU_ESC_GUARD;
}

bool Menu_Key(u8 code, float guard) {
    return Key_Repeat_Tracked(code) ? Key_Repeat_Due(code) : guard == 0.0f && Key_Pressed(code);
}

void Menu_Keys_Begin(float& guard, float ticks, float* idle_timer, bool any_key_is_esc) {
    // Ends on exactly 0, which the tests for a guard of 0.0f rely on: 8 at 3 ticks a frame goes 5,
    // 2, 0.
    guard = guard > ticks ? guard - ticks : 0.0f;
    if (idle_timer) Run_Menu_Idle_Timer(*idle_timer, ticks);
    // While an earlier key's guard still runs, a key held down since then does not count as Esc.
    if (any_key_is_esc && guard == 0.0f && Any_Key_Pressed()) MAPA_TECLADO[kScanEsc] = 1;
}

// Both keys are tracked, so the guard is set here but not consulted, and a key held down answers
// again whenever its repeat falls due.
bool Menu_Choice_Pressed(float& guard, s32 sound) {
    if (!Menu_Key(kScanReturn, guard) && !Menu_Key(kScanSpace, guard)) return false;
    Key_Repeat_Taken();
    guard = MENU_KEY_GUARD;
    play_sound_hook(sound);
    return true;
}

void Menu_Volume_Keys(float& guard, s32 selection, s32 sound) {
    if (selection > 1) return;
    if (!Menu_Key(kScanLeft, guard) && !Menu_Key(kScanRight, guard)) return;
    // Right has to be read before Key_Repeat_Taken clears the due flags, or each step would go
    // down. When both keys are due, Right wins.
    Step_Volume(selection == 0, Menu_Key(kScanRight, guard) ? 1 : -1);
    Key_Repeat_Taken();
    play_sound_hook(sound);
    guard = MENU_KEY_GUARD;
}

s32 Menu_Move(float& guard, const MenuPage* page, s32 selection, s32 step, s32 sound) {
    Key_Repeat_Taken();
    play_sound_hook(sound);
    guard = MENU_KEY_GUARD;
    return page ? Menu_Selection_Moved(*page, selection, step) : selection;
}

bool Any_Key_Pressed() {
    if (!MAPA_TECLADO) return false;
    for (s32 i = 0; i < KEY_TABLE_SIZE; ++i)
        if (MAPA_TECLADO[i]) return true;
    return false;
}

void Run_Menu_Idle_Timer(float& idle_timer, float ticks) {
    if (Any_Key_Pressed()) {
        idle_timer = MENU_IDLE_TIME;
        return;
    }
    idle_timer -= ticks;
    // The timer is not restarted here. The Esc entry counts as a pressed key itself, so a later
    // call that still finds it set starts the count again.
    if (idle_timer <= 0.0f && MAPA_TECLADO) MAPA_TECLADO[kScanEsc] = 1;
}

void Menu_Volume_Line(char* line, size_t size, const char* bar_text, const char* off_text, s32 volume,
                      const char* missing) {
    if (!bar_text) bar_text = "";
    if (!off_text) off_text = "";
    if (volume <= 0) {
        std::snprintf(line, size, "%s", off_text);
        return;
    }
    std::snprintf(line, size, "%s", bar_text);
    if (!bar_text[0]) return;  // a missing message draws as empty text
    char* dash = std::strchr(line, '-');
    // Relies on fatal_error not returning, as dash is null here and written through below. The
    // search is in the copy, so a '-' cut off by size counts as missing.
    if (!dash) fatal_error("%s", missing);
    if (volume > MENU_VOLUME_MAX) volume = MENU_VOLUME_MAX;
    // A volume under one step still marks the first '-'; the mark never
    // leaves the copied text.
    s32 index = volume / MENU_VOLUME_STEP - 1;
    if (index < 0) index = 0;
    const size_t room = std::strlen(dash);
    if (static_cast<size_t>(index) >= room) index = static_cast<s32>(room) - 1;
    dash[index] = '*';
}

const char* Menu_Volume_Text(char* line, bool music, s32 bar_message, s32 off_message) {
    Menu_Volume_Line(line, MENU_LINE_SIZE, message_text(bar_message), message_text(off_message), volume_of(music),
                     music ? "Cant find volume bar for music!" : "Cant find volume bar for sound!");
    return line;
}

// Division drops the remainder, so 37 and 30 both go to 40; 100 would give 110 and is held at 100.
s32 Volume_Step_Up(s32 volume) {
    if (volume < 0) volume = 0;
    const s32 stepped = (volume / MENU_VOLUME_STEP + 1) * MENU_VOLUME_STEP;
    return stepped > MENU_VOLUME_MAX ? MENU_VOLUME_MAX : stepped;
}

// Rounds up to a multiple of 10 before taking one step off: 37 becomes 40 and then 30, while 40
// stays 40 and gives 30 too. 0 would give -10 and is held at 0.
s32 Volume_Step_Down(s32 volume) {
    if (volume > MENU_VOLUME_MAX) volume = MENU_VOLUME_MAX;
    const s32 stepped = ((volume + MENU_VOLUME_STEP - 1) / MENU_VOLUME_STEP - 1) * MENU_VOLUME_STEP;
    return stepped < 0 ? 0 : stepped;
}

void Cycle_Volume(bool music) {
    const s32 volume = volume_of(music);
    set_volume(music, volume >= MENU_VOLUME_MAX ? 0 : Volume_Step_Up(volume));
}

// At either end, or with step 0, the volume read is set again unchanged.
void Step_Volume(bool music, s32 step) {
    const s32 volume = volume_of(music);
    s32 stepped = volume;
    if (step < 0 && volume > 0) stepped = Volume_Step_Down(volume);
    if (step > 0 && volume < MENU_VOLUME_MAX) stepped = Volume_Step_Up(volume);
    set_volume(music, stepped);
}

// With width 14, ten characters need 10 x 12 = 120 of the 115 units, so WHOLE_LINE narrows them to
// 13: advance 11, x 24, cursor 10. ALL_BUT_FIRST counts nine, 108 units, and keeps 14: advance 12,
// x 19, cursor 5. Centring uses the full length in both cases.
MenuLineLayout Menu_Line_Layout(s32 length, s32 width, MenuFit fit) {
    const s32 fitted_length = fit == MenuFit::ALL_BUT_FIRST && length > 0 ? length - 1 : length;
    MenuLineLayout at;
    at.width = fitted_char_width(width, fitted_length, kMenuRoom);
    at.advance = at.width - 2;
    const s32 half = length * at.advance / 2;
    at.x = kLineCentre - half;
    at.cursor_x = kCursorCentre - half;
    return at;
}
