#include "shell/window_proc.h"

#include "about_panel.h"
#include "messages.h"
#include "engine/engine.h"
#include "shell/about_box.h"
#include "shell/app_shell.h"
#include "shell/game_data.h"
#include "shell/shell_media.h"
#include "shell/shell_state.h"
#include "tile3d/tile3d.h"

namespace {

constexpr s32 kFileNameSize = 260;  // a messages file's name, its NUL included

// Modifier keys held, seen through this procedure's own key messages; the
// hidden no-death combination is Ctrl+Shift+N.
bool control_held = false;
bool shift_held = false;

// Virtual keys that always reach the game's key table, with their index.
struct KeyMapping {
    WPARAM key;
    u8 index;
};
constexpr KeyMapping kAlwaysMapped[] = {
    {VK_TAB, 0x0F}, {VK_ESCAPE, 0x01}, {'P', 0x19}, {VK_F5, 0x3F}, {VK_F6, 0x40}, {VK_F7, 0x4A}, {VK_F8, 0x4E},
};
constexpr u8 kReturnIndex = 0x1C;

// The engine's message hooks, in the order every message reaches them; the
// display's, last, gives the result.
constexpr ZQ_MESSAGE_HOOK kEngineHooks[] = {zq_input_wndproc, zq_sound_wndproc, zq_display_wndproc};

void key_down(WPARAM key) {
    if (key == VK_F1) Show_Help(HELP_TOPIC_CONTENTS);
    if (key == VK_CONTROL) control_held = true;
    if (key == VK_SHIFT) shift_held = true;
    if (key == 'N' && control_held && shift_held && game_variant->toggle_no_death) game_variant->toggle_no_death();
    // Keys that come before the game's tables exist reach nothing.
    if (!MAPA_TECLADO) return;
    for (const KeyMapping& m : kAlwaysMapped)
        if (m.key == key) MAPA_TECLADO[m.index] = 1;
    if (key == VK_RETURN && game_variant->return_key_allowed()) MAPA_TECLADO[kReturnIndex] = 1;
}

void key_up(WPARAM key) {
    if (key == VK_CONTROL) control_held = false;
    if (key == VK_SHIFT) shift_held = false;
}

void command(HWND hwnd, WPARAM id) {
    switch (id) {
    case CMD_BACK_TO_GAME: PostMessage(hwnd, WM_LBUTTONDOWN, 0, 0); break;
    case CMD_EXIT: PostMessage(hwnd, WM_CLOSE, 0, 0); break;
    case CMD_HELP_TOPICS: Show_Help(HELP_TOPIC_CONTENTS); break;
    case CMD_ABOUT: DialogBoxParam(display_config.instance, "AboutBox", hwnd, About_Box_Proc, 0); break;
    default: break;
    }
}

}  // namespace

LRESULT Main_Window_Proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    case WM_CLOSE: Shutdown_Program(); break;
    case WM_KEYDOWN: key_down(wparam); break;
    case WM_KEYUP: key_up(wparam); break;
    case WM_KILLFOCUS: control_held = shift_held = false; break;
    case WM_COMMAND: command(hwnd, wparam); break;
    default: break;
    }
    LRESULT result = 0;
    for (ZQ_MESSAGE_HOOK hook : kEngineHooks) result = hook(hwnd, msg, wparam, lparam);
    return result;
}

void Redraw_After_Mode_Change() {
    Take_Frame_Record();
    if (!game_initialised || animation_state != 0) {
        redraw_pending = 1;
        return;
    }
    set_3d_viewport(view_max_y, view_max_x);
    game_variant->draw_view();
    redraw_pending = 0;
}

void Take_Frame_Record() {
    frame_buffer = screen_image.pixels;
    view_max_x = screen_image.width - 1;
    view_max_y = screen_image.height - 1;
}

void Language_Changed() {
    const char* code = Current_Language_Code();
    char file[kFileNameSize];
    if (Language_File_Name("Messages", code, file, kFileNameSize)) {
        Free_Game_Messages();
        Load_Game_Messages(file);
        Check_Message_Count(file, game_variant->messages_shown);
    }
    if (game_variant->language_changed) game_variant->language_changed(code);
}
