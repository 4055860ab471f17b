#include "engine/display_hook.h"

#include "engine/display.h"
#include "engine/display_modes.h"
#include "engine/frame_buffer.h"
#include "engine/message_box.h"
#include "menus.h"
#include "messages.h"
#include "process_priority.h"

namespace {

constexpr s16 kFrameStep = 12;  // the frame keys' change, in pixels

ZQ_DISPLAY_STATE& state() { return zq_display_state; }

// Both activity flags and the priority follow `active` (nonzero = active),
// stored as given.
void set_active(s32 active) {
    ZQ_DISPLAY_STATE& d = state();
    SetPriorityClass(GetCurrentProcess(), active ? HIGH_PRIORITY_CLASS : NORMAL_PRIORITY_CLASS);
    d.active = active;
    if (d.config && d.config->app_active) *d.config->app_active = active;
}

void post_click(HWND hwnd) { PostMessage(hwnd, WM_LBUTTONDOWN, 0, 0); }

// The game may run again: its window is the active one, shown, and no
// modal panel (help, the about box) has it. A click reaching a minimised or
// inactive window (the one Alt+Tab posts behind its minimise) must not run
// the game, nor may a resume slip under the help.
bool may_resume(HWND hwnd) {
    return GetActiveWindow() == hwnd && !IsIconic(hwnd) && !state().minimised && IsWindowEnabled(hwnd);
}

void redraw_if_set() {
    if (state().valid) zq_dsp_redraw();
}

// The mode's bits a resolution looks for: 8 in 256-colour mode, else the
// current mode's.
s32 wanted_bits() {
    const ZQ_VIDEO_MODE* mode = zq_display_current_mode();
    return state().colour256 ? 8 : (mode ? mode->bits : 0);
}

void change_to(s32 width, s32 height, s32 bits) {
    const s16 index = zq_display_find_mode(width, height, bits);
    if (index >= 0) zq_display_change_mode(index);
}

void toggle_256_colours() {
    ZQ_DISPLAY_STATE& d = state();
    const ZQ_VIDEO_MODE* mode = zq_display_current_mode();
    if (!mode || d.desktop_mode < 0) return;
    d.colour256 = !d.colour256;
    const s16 index = zq_display_find_mode(mode->width, mode->height, d.colour256 ? 8 : d.modes[d.desktop_mode].bits);
    if (index >= 0) {
        zq_display_change_mode(index);
        return;
    }
    d.colour256 = !d.colour256;
    zq_message_box("This resolution isn't supported!", nullptr, MB_OK);
}

void default_size() {
    ZQ_DISPLAY_STATE& d = state();
    const ZQ_DISPLAY_CONFIG& c = *d.config;
    if (d.fullscreen)
        zq_display_fit_frame(c.frame_width, c.frame_height);
    else  // the position is added to the size, as it always was: both games have it at 0, 0
        zq_display_place_window(d.window.left, d.window.top, c.window_x + c.frame_width,
                                c.window_y + c.frame_height, nullptr);
}

// One WM_COMMAND. False for the 3D notice, the only command not followed by
// a resuming click.
bool command(HWND hwnd, WPARAM id) {
    ZQ_DISPLAY_STATE& d = state();
    switch (id) {
    case ZQ_ID_LOWRES_FULLSCREEN: zq_display_lowres_fullscreen(); return true;
    case ZQ_ID_HIGHRES_FULLSCREEN: zq_display_highres_fullscreen(); return true;
    case ZQ_ID_TOGGLE_FULLSCREEN: PostMessage(hwnd, WM_SYSKEYUP, VK_RETURN, 0); return true;
    case ZQ_ID_256_COLOURS: toggle_256_colours(); return true;
    case ZQ_ID_DEFAULT_SIZE: default_size(); return true;
    case ZQ_ID_3D_NOTICE: zq_message_box("3D hardware acceleration is not operational yet", "Notice", MB_OK); return false;
    default: break;
    }
    if (id >= ZQ_ID_LANGUAGE_FIRST && id < ZQ_ID_LANGUAGE_FIRST + 100) {
        zq_display_select_language(static_cast<s32>(id - ZQ_ID_LANGUAGE_FIRST));
    } else if (id >= ZQ_ID_RESOLUTION_FIRST && id < ZQ_ID_RESOLUTION_FIRST + static_cast<WPARAM>(d.resolution_count)) {
        const ZQ_RESOLUTION& r = d.config->resolutions[id - ZQ_ID_RESOLUTION_FIRST];
        change_to(r.width, r.height, wanted_bits());
    } else if (d.config->mode_list && id >= ZQ_ID_MODE_FIRST &&
               id < ZQ_ID_MODE_FIRST + static_cast<WPARAM>(d.mode_count)) {
        zq_display_change_mode(static_cast<s32>(id - ZQ_ID_MODE_FIRST));
    }
    return true;
}

// The menu over full screen: at 640x480 or more it shows over the frame; a
// smaller mode first changes to one of the desktop's size and asks again.
// The question goes again at once, not through the queue: menus and moves
// here are no loops that take posted messages, so a posted one would come
// once the loop is over and pause the game with nothing left to resume it.
void menu_in_fullscreen(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    ZQ_DISPLAY_STATE& d = state();
    const ZQ_VIDEO_MODE* mode = zq_display_current_mode();
    if (!mode) return;
    const ZQ_VIDEO_MODE* desktop = d.desktop_mode >= 0 ? &d.modes[d.desktop_mode] : nullptr;
    // A desktop too small as well is used as it is: asking again would never end.
    const bool fits = mode->width >= ZQ_MENU_MIN_WIDTH && mode->height >= ZQ_MENU_MIN_HEIGHT;
    if (fits || !desktop || desktop->width < ZQ_MENU_MIN_WIDTH || desktop->height < ZQ_MENU_MIN_HEIGHT) {
        if (d.ddraw) d.ddraw->FlipToGDISurface();
        DrawMenuBar(hwnd);
        if (d.repost_pending) {
            zq_dsp_draw_front();
            d.repost_pending = 0;
        }
        return;
    }
    const s16 index = zq_display_find_mode(desktop->width, desktop->height, wanted_bits());
    zq_display_change_mode(index >= 0 ? index : d.desktop_mode);
    d.repost_pending = 1;
    SendMessage(hwnd, msg, wparam, lparam);
    d.repost_pending = 0;  // taken, or the change fell back to a window
}

void frame_key(WPARAM key) {
    ZQ_DISPLAY_STATE& d = state();
    s16 dw = 0, dh = 0;
    switch (key) {
    case '1': dw = -kFrameStep; break;
    case '2': dw = kFrameStep; break;
    case '3': dh = -kFrameStep; break;
    case '4': dh = kFrameStep; break;
    default: return;
    }
    zq_dsp_resize(&d.frame, dw, dh, &d.view);
}

// Returns true with `result` set when the system command is not to reach
// the default handling.
bool system_command(HWND hwnd, WPARAM wparam, LRESULT& result) {
    ZQ_DISPLAY_STATE& d = state();
    switch (wparam & 0xFFF0) {
    case SC_MINIMIZE:
        set_active(0);
        d.minimised = 1;
        return false;
    case SC_MAXIMIZE:
        // Never maximised: the low-res full screen instead.
        PostMessage(hwnd, WM_COMMAND, ZQ_ID_LOWRES_FULLSCREEN, 0);
        result = 0;
        return true;
    case SC_RESTORE:
        set_active(1);
        d.minimised = 0;
        redraw_if_set();
        return false;
    case SC_SCREENSAVE:
    case SC_MONITORPOWER: result = 0; return true;
    default: return false;
    }
}

}  // namespace

LRESULT zq_display_wndproc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    ZQ_DISPLAY_STATE& d = state();
    if (!d.config) return DefWindowProc(hwnd, msg, wparam, lparam);
    switch (msg) {
    case WM_DESTROY: PostQuitMessage(0); break;
    case WM_MOVE:
    case WM_SIZE:
        // Only while moving or sizing, which pauses: the display's own
        // placements read the window back themselves.
        if (!d.active) zq_display_on_move();
        break;
    case WM_ACTIVATE:
        // The window's own activation while a modal panel has it (the
        // system's focus coming back) leaves the game paused under it.
        set_active(wparam && !IsWindowEnabled(hwnd) ? 0 : static_cast<s32>(wparam));
        if (wparam && d.valid) {
            if (d.colour256 && zq_depth_routines.set_palette) zq_depth_routines.set_palette(d.palette);
            zq_dsp_redraw();
        }
        break;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        if (d.splash && d.valid && !d.fullscreen) zq_dsp_present();
        EndPaint(hwnd, &paint);
        break;
    }
    case WM_SETCURSOR:
        SetCursor(d.fullscreen && d.active ? nullptr : d.cursor);
        return 1;
    case WM_DISPLAYCHANGE:
        if (d.valid) change_to(LOWORD(lparam), HIWORD(lparam), static_cast<s32>(wparam));
        break;
    case WM_NCPAINT:
    case WM_NCACTIVATE:
        if (d.fullscreen && d.active && d.valid && d.splash) return 0;
        break;
    case WM_KEYDOWN:
        if (d.fullscreen) frame_key(wparam);
        if (wparam == VK_F4) {
            PostMessage(hwnd, WM_SYSKEYUP, VK_RETURN, 0);
            post_click(hwnd);
        }
        break;
    case WM_SYSKEYUP:
        if (wparam == VK_TAB && d.fullscreen) {
            PostMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            zq_display_toggle_fullscreen();
            post_click(hwnd);
        } else if (wparam == VK_RETURN) {
            zq_display_toggle_fullscreen();
            post_click(hwnd);
        }
        break;
    case WM_COMMAND:
        if (command(hwnd, wparam)) post_click(hwnd);
        break;
    case WM_SYSCOMMAND: {
        LRESULT result = 0;
        if (system_command(hwnd, wparam, result)) return result;
        break;
    }
    case WM_LBUTTONDOWN:
        if (d.fullscreen) SetCursor(nullptr);
        redraw_if_set();
        if (may_resume(hwnd)) set_active(1);
        break;
    case WM_ENTERMENULOOP:
        // The window may have been sized since: the ticks show the size in use.
        if (d.valid) zq_display_update_menu();
        [[fallthrough]];
    case WM_ENTERSIZEMOVE:
        d.modal_loop = 1;
        set_active(0);
        if (d.fullscreen) menu_in_fullscreen(hwnd, msg, wparam, lparam);
        SetCursor(d.cursor);
        break;
    case WM_EXITMENULOOP:
    case WM_EXITSIZEMOVE:
        // A menu closed without a choice, or a move or size ended: nothing
        // else would resume, and the window would stand still with no pause
        // shown and its keys going nowhere.
        d.modal_loop = 0;
        if (may_resume(hwnd)) set_active(1);
        break;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
        if (msg == WM_PALETTECHANGED && reinterpret_cast<HWND>(wparam) == hwnd) break;
        if (d.ddraw_palette && d.primary) d.primary->SetPalette(d.ddraw_palette);
        break;
    default: break;
    }
    return DefWindowProc(hwnd, msg, wparam, lparam);
}
