// Any bytes as the user INI file: the display reads its [Display] keys at
// init and sets the mode they lead to on a small headless desktop, whose
// work area cannot hold the smallest window. Whatever the values, a started
// display keeps its frame between the minimum and the mode, inside the mode
// in full screen (also after the frame keys), at 0, 0 in a window; then F4
// goes round and shut-down writes the settings back.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "display_adapter.h"
#include "engine/display.h"
#include "engine/display_hook.h"
#include "engine/display_modes.h"
#include "fuzz_engine.h"
#include "menus.h"
#include "messages.h"
#include "ui_layer.h"

namespace {

// A desktop of a few pixels, for speed, with a panel that leaves too little
// room for the smallest window.
class SmallDesktop : public host::HeadlessHost {
public:
    SmallDesktop() : HeadlessHost(std::string()) {}
    void desktop_size(int& w, int& h) override { w = 400, h = 300; }
    void work_area(int& x, int& y, int& w, int& h) override { x = 0, y = 20, w = 400, h = 220; }
};

s32 g_app_active, g_display_ready, g_fullscreen, g_lowres, g_highres, g_language = 1;  // the game's flags

LRESULT window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    return zq_display_wndproc(hwnd, msg, wparam, lparam);
}

void check_frame() {
    const ZQ_DISPLAY_STATE& d = zq_display_state;
    const ZQ_VIDEO_MODE* mode = zq_display_current_mode();
    const ZQ_IMAGE& f = d.frame;
    if (!mode || !d.valid) return;
    if (f.width < 320 || f.height < 200 || !f.pixels) __builtin_trap();
    if (d.fullscreen && (f.x < 0 || f.y < 0 || f.x + f.width > mode->width || f.y + f.height > mode->height))
        __builtin_trap();
    if (!d.fullscreen && (f.x != 0 || f.y != 0)) __builtin_trap();
}

void pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) && m.message != WM_QUIT) DispatchMessage(&m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The INI lives in the base directory, the working directory the file
    // module takes at init.
    static const std::string ini = "arcade_fuzz_display_" + std::to_string(getpid()) + ".ini";
    static const std::string cls = "FuzzDisplay" + std::to_string(getpid());
    if (FILE* f = std::fopen(ini.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    ZQ_IO_CONFIG io{0, nullptr, const_cast<char*>(ini.c_str())};
    fuzz_engine_start(&io);
    static SmallDesktop desktop;
    host::set_for_tests(&desktop);
    display_adapter::set_modes({{320, 200, 8, 70, 2}, {320, 200, 8, 60, 0}, {320, 240, 8, 60, 1}, {360, 240, 16, 60, 0},
                                {400, 300, 8, 60, 0}, {400, 300, 32, 60, 0}});

    static ZQ_RESOLUTION resolutions[] = {{320, 200, 1}, {360, 240, 0}, {400, 300, 2}, {0, 0, 0}};
    static ZQ_LANGUAGE languages[] = {{"English", "eng", 1}, {"French", "fre", 2}, {nullptr, nullptr, 0}};
    ZQ_DISPLAY_CONFIG config{};
    config.class_name = cls.c_str();
    config.title = "Fuzz";
    config.menu = "FUZZ";
    config.resolutions = resolutions;
    config.frame_width = config.min_width = 320;
    config.frame_height = config.min_height = 200;
    config.multi_language = 1;
    config.language = &g_language;
    config.languages = languages;
    config.display_menu_position = 1;
    config.resolution_popup_position = 7;
    config.app_active = &g_app_active;
    config.display_ready = &g_display_ready;
    config.fullscreen_flag = &g_fullscreen;
    config.lowres_flag = &g_lowres;
    config.highres_flag = &g_highres;
    config.window_procedure = window_proc;
    ZQ_VIDEO_MODE mode{};
    ZQ_IMAGE image{};
    ZQ_SCREEN_CONFIG screen{0, &mode, &image, nullptr, {1, 1}};

    zq_display_read_language(&config);
    if (zq_display_init(&config) && zq_display_start(&screen)) {
        ShowWindow(config.main_window, SW_SHOW);
        check_frame();
        for (const WPARAM key : {'1', '3', '2', '4', '1', '1'}) {
            SendMessage(config.main_window, WM_KEYDOWN, key, 0);
            check_frame();
        }
        SendMessage(config.main_window, WM_KEYDOWN, VK_F4, 0);
        pump();
        check_frame();
        SendMessage(config.main_window, WM_KEYDOWN, VK_F4, 0);
        pump();
        check_frame();
    }
    zq_display_deinit();
    zq_display_state = {};
    ResetMenusForTests();
    ResetMessagesForTests();
    ui_layer::reset_for_tests();  // the layer keeps each window's last picture
    display_adapter::reset_for_tests();
    fuzz_engine_stop();
    std::remove(ini.c_str());
    return 0;
}
