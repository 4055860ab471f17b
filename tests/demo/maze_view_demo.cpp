// A small program that shows the 3D view through the engine's display the
// way the maze game does: the game's display configuration, init, start, a
// 10 ms timer, the typical maze level loaded in the working folder with the
// game's palette, and on each tick while the game runs a frame drawn
// (maze_view_frame.h), drawn onto the display and presented. A change of
// the frame's size points the view at the new frame, as the game's redraw
// after a mode change does. Shut-down goes through WM_CLOSE.
//
// It runs where the maze game's data runs: the working folder holds the
// menu resource file, DATA and LEVEL. It prints "ready" once the first frame
// is presented. A failed display init ends with 0, as in the games; a level
// or palette that does not load ends with 1; otherwise the exit code is
// WM_QUIT's (0).
//
// Usage: maze_view_demo [window class]. The class is also the
// single-instance key: tests give each run their own.
#include <atomic>
#include <cstdio>

#include "demo_setup.h"
#include "engine/engine.h"
#include "maze_view_frame.h"
#include "messages.h"

namespace {

// 10 ms periods not yet drawn; counted by the timer thread while the game
// runs, reset by the main loop.
std::atomic<u32> g_ticks{0};
u32 g_timer = 0;                   // the frame timer's id
bool g_frame_changed = false;      // the display resized the frame; the view follows before the next frame
bool g_level_loaded = false;       // set once the level is up, cleared by shut-down
maze_path::Point g_player{};       // the player's start, where the camera looks from
bool g_said_ready = false;         // "ready" was printed


void timer_tick(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    if (g_app_active && g_display_ready) ++g_ticks;
}

void redraw_after_mode_change() { g_frame_changed = true; }

void shut_down() {
    zq_timer_deinit(&g_timer);
    if (g_level_loaded) maze_view::UnloadLevel();
    g_level_loaded = false;
    zq_display_deinit();
}

LRESULT demo_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_CLOSE) shut_down();
    if (msg == WM_COMMAND && wparam == 40005) PostMessage(hwnd, WM_CLOSE, 0, 0);  // exit
    return zq_display_wndproc(hwnd, msg, wparam, lparam);
}

// The level and the game's palette; false when either does not load.
bool load_level() {
    u8* palette = zq_dsp_load_palette(maze_view::kPalette);
    if (!palette) return false;
    zq_dsp_set_palette(palette);
    zq_dsp_free_palette(palette);
    if (!maze_view::LoadLevel(g_player)) return false;
    g_level_loaded = true;
    maze_view::SetFrame(g_screen_image.pixels, g_screen_image.width, g_screen_image.height, true);
    return true;
}

void show_frame() {
    if (g_frame_changed) {
        maze_view::SetFrame(g_screen_image.pixels, g_screen_image.width, g_screen_image.height, false);
        g_frame_changed = false;
    }
    maze_view::DrawFrame(g_player);
    zq_dsp_draw_image(&g_screen_image, 0);
    zq_dsp_present();
    if (!g_said_ready) {
        g_said_ready = true;
        std::puts("ready");
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    start_demo_modules();
    configure_demo_display(argc > 1 ? argv[1] : "ZQMAZEVIEWDEMO", "Maze view demo", demo_proc,
                           redraw_after_mode_change);
    zq_display_read_language(&g_display);
    if (!zq_display_init(&g_display)) return 0;
    if (!zq_display_start(&g_screen)) return 1;
    g_timer = zq_timer_init(timer_tick, 10);
    if (!g_timer) return 1;
    ShowWindow(g_display.main_window, g_display.show_command);
    if (!load_level()) return 1;

    for (;;) {
        MSG m;
        if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) return static_cast<int>(m.wParam);
            TranslateMessage(&m);
            DispatchMessage(&m);
            continue;
        }
        if (!g_app_active || !g_display_ready || g_ticks == 0 || !g_level_loaded) {
            Sleep(1);  // nothing due: wait for the next tick instead of spinning
            continue;
        }
        g_ticks = 0;
        show_frame();
    }
}
