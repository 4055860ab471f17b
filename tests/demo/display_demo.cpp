// A small program that drives the engine's display, input, player controls
// and sound the way the 3D games do: their display configuration (the maze
// game's menus, resolutions and languages), init, start, a 10 ms timer, a
// frame on each tick while the game runs (input polled, the bound actions
// read), the window procedure's hooks (input, sound, display) and commands,
// and shut-down through WM_CLOSE. It runs where the games' data runs: the
// working folder holds the menu resource file and the effect "snd\step.wav"
// (silent when missing), and "demo.ini" is written there.
//
// The frame: a 4-pixel border of colour 2 round a field of colour 1, and a
// 16-pixel square of colour 3 along the lower border, whatever the frame's
// size. The left and right actions (the arrows) move the square 2 pixels a
// frame, left winning when both are held; the step effect plays when a move
// starts, while sound effects are on (F3 or the Sound menu).
//
// It prints "ready" once its window shows, "minimised" when it is
// minimised, and "raised" when its window comes back after it was minimised
// or lost the focus (a second start brings it back). A second start while
// it runs ends with 0, as does a failed display init; other start-up
// failures end with 1; otherwise the exit code is WM_QUIT's (0).
//
// Usage: display_demo [window class]. The class is also the single-instance
// key: tests give each run its own.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "demo_setup.h"
#include "engine/engine.h"
#include "messages.h"

namespace {

constexpr int kBorder = 4;
constexpr int kSquare = 16;

// 10 ms periods not yet consumed; counted by the timer thread while the
// game runs, reset by the main loop.
std::atomic<u32> g_ticks{0};
bool g_away = false;                                 // the window was minimised or deactivated since it showed
u32 g_timer = 0;                                     // the frame timer's id
int g_square_x = 0;                                  // the square's offset from the left border, moved per frame
s32 g_step = 0;                                      // the square's move this frame: -2, 0 or 2
s32 g_sound_active = 0, g_digital_music = 1, g_sound_effects = 1;  // shared with the sound module
s32 g_music_volume = 75, g_sound_volume = 75, g_interpolation = 4;  // the games' [Sound] defaults, read by init
ZQ_SOUND* g_step_sound = nullptr;                    // the effect of a starting move; null when it failed to load
ZQ_PLAYER_ACTIONS_BLOCK g_controls{};                // the action bytes, written by zq_player_update

ZQ_INPUT_CONFIG g_input{0, 0};
ZQ_SOUND_CONFIG g_sound{0, &g_sound_active, &g_digital_music, &g_sound_effects, &g_music_volume,
                        &g_sound_volume, &g_interpolation, 2, 3};

// Indices of the first player's default bindings in the action bytes.
enum : s32 { kActionLeft = 2, kActionRight = 3 };

void timer_tick(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    if (g_app_active && g_display_ready) ++g_ticks;
}

void redraw_after_mode_change() {}

void draw_frame() {
    const ZQ_IMAGE& f = g_screen_image;
    if (!f.pixels || f.width < 2 * kBorder + kSquare || f.height < 2 * kBorder + kSquare) return;
    for (int y = 0; y < f.height; ++y) {
        u8* row = f.pixels + static_cast<size_t>(y) * f.width;
        const bool edge_row = y < kBorder || y >= f.height - kBorder;
        std::memset(row, edge_row ? 2 : 1, static_cast<size_t>(f.width));
        if (!edge_row) std::memset(row, 2, kBorder), std::memset(row + f.width - kBorder, 2, kBorder);
    }
    const int span = f.width - 2 * kBorder - kSquare;
    g_square_x = std::clamp(g_square_x + g_step, 0, span);
    for (int y = f.height - kBorder - kSquare; y < f.height - kBorder; ++y)
        std::memset(f.pixels + static_cast<size_t>(y) * f.width + kBorder + g_square_x, 3, kSquare);
}

// Reads the bound actions; a move that starts plays the step effect.
void read_controls() {
    zq_input_update();
    zq_player_update();
    const u8* action = g_controls.action;
    const s32 step = action[kActionLeft] ? -2 : action[kActionRight] ? 2 : 0;
    if (step && !g_step && g_sound_effects && g_step_sound) zq_sound_play(g_step_sound, 0, 0);
    g_step = step;
}

void say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

void report_raised() {
    g_away = false;
    say("raised");
}

// The games' order: the timer first, then sound, display, controls, input.
void shut_down() {
    zq_timer_deinit(&g_timer);
    if (g_step_sound) zq_sound_destroy(g_step_sound);
    zq_sound_deinit();
    zq_display_deinit();
    zq_player_deinit();
    zq_input_deinit();
}

LRESULT demo_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    case WM_CLOSE: shut_down(); break;
    case WM_COMMAND:
        if (wparam == 40004) PostMessage(hwnd, WM_LBUTTONDOWN, 0, 0);  // back to the game
        if (wparam == 40005) PostMessage(hwnd, WM_CLOSE, 0, 0);        // exit
        break;
    case WM_ACTIVATE:
        if (LOWORD(wparam) == WA_INACTIVE) g_away = true;
        else if (g_away) report_raised();
        break;
    case WM_SYSCOMMAND:
        if ((wparam & 0xFFF0) == SC_MINIMIZE) {
            g_away = true;
            say("minimised");
        } else if ((wparam & 0xFFF0) == SC_RESTORE && g_away) {
            report_raised();
        }
        break;
    default: break;
    }
    zq_input_wndproc(hwnd, msg, wparam, lparam);
    zq_sound_wndproc(hwnd, msg, wparam, lparam);
    return zq_display_wndproc(hwnd, msg, wparam, lparam);
}

// A palette of four plain colours on black, the rest a grey ramp.
void set_palette() {
    u8 palette[768];
    for (int i = 0; i < 256; ++i) palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = static_cast<u8>(i);
    const u8 colours[4][3] = {{0, 0, 0}, {255, 200, 0}, {0, 120, 255}, {255, 255, 255}};
    std::memcpy(palette, colours, sizeof(colours));
    zq_dsp_set_palette(palette);
}

}  // namespace

int main(int argc, char** argv) {
    start_demo_modules();
    configure_demo_display(argc > 1 ? argv[1] : "ZQDISPLAYDEMO", "Display demo", demo_proc, redraw_after_mode_change);
    zq_display_read_language(&g_display);
    // As the games do, a failed init ends with 0: that is also how a second
    // start ends once the running copy was brought to the front.
    if (!zq_display_init(&g_display)) return 0;
    // Like the games, this runs on without whatever of these fails.
    zq_input_init(&g_input);
    zq_player_init(&g_quiet);
    zq_sound_init(&g_sound);
    g_step_sound = zq_sound_create("snd\\step.wav");
    zq_player_add(&g_controls);
    zq_input_check_joystick();
    if (!zq_display_start(&g_screen)) return 1;
    g_timer = zq_timer_init(timer_tick, 10);
    if (!g_timer) return 1;
    ShowWindow(g_display.main_window, g_display.show_command);
    set_palette();
    say("ready");

    for (;;) {
        MSG m;
        if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE | (g_app_active ? UINT{PM_NOYIELD} : UINT{0}))) {
            if (m.message == WM_QUIT) return static_cast<int>(m.wParam);
            TranslateMessage(&m);
            DispatchMessage(&m);
            continue;
        }
        if (!g_app_active || !g_display_ready || g_ticks == 0) continue;
        g_ticks = 0;
        read_controls();
        draw_frame();
        zq_dsp_draw_image(&g_screen_image, 0);
        zq_dsp_present();
    }
}
