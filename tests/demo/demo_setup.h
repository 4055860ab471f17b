// How the display demos set the engine up: the base modules started quiet
// with "demo.ini" in the working folder, and the maze game's display
// configuration (its menu resource, resolutions and languages, a 320x200
// frame, the flags and frame-buffer copies the display writes for the game).
// Each demo is one program with one display, so the records the engine
// keeps pointers to live here.
#pragma once

#include "engine/engine.h"

inline ZQ_CONFIG g_quiet{0};  // no alert boxes from the engine's modules
inline char g_ini_name[] = "demo.ini";
inline ZQ_IO_CONFIG g_io{0, nullptr, g_ini_name};  // no packed resource file; settings in g_ini_name

// The flags the display writes for the game; the demos' loops read them.
inline s32 g_app_active = 0, g_display_ready = 0, g_fullscreen = 0, g_lowres = 0, g_highres = 0;
inline s32 g_language = 1;  // the menu language, changed by the language command

// The maze game's resolutions and menu languages, pointed at by the record.
inline ZQ_RESOLUTION g_resolutions[] = {{320, 200, ZQ_RESOLUTION_LOWRES},
                                        {640, 480, ZQ_RESOLUTION_HIGHRES},
                                        {800, 600, 0},
                                        {1024, 768, 0},
                                        {0, 0, 0}};
inline ZQ_LANGUAGE g_languages[] = {
    {"English", "eng", 1}, {"Fran\xE7" "ais", "fre", 2}, {"Espa\xF1ol", "spa", 3}, {nullptr, nullptr, 0}};

inline ZQ_VIDEO_MODE g_screen_mode;  // the display's copies for the game
inline ZQ_IMAGE g_screen_image;
inline ZQ_DISPLAY_CONFIG g_display{};  // filled by configure_demo_display
inline ZQ_SCREEN_CONFIG g_screen{};

// Starts the error, list, memory, string and file modules.
inline void start_demo_modules() {
    zq_error_init(&g_quiet);
    zq_list_init(&g_quiet);
    zq_mem_init(&g_quiet);
    zq_string_init(&g_quiet);
    zq_io_init(&g_io);
}

// The demos draw no text, so a change of language asks nothing of them.
inline void demo_language_changed() {}

// Fills g_display and g_screen; `resize` runs after the frame buffer moved.
inline void configure_demo_display(const char* class_name, const char* title, WNDPROC window_procedure,
                                   ZQ_RESIZE_CALLBACK resize) {
    ZQ_DISPLAY_CONFIG& c = g_display;
    c.class_name = class_name;
    c.title = title;
    c.menu = c.reserved = c.icon = "ZQMAZRUN";
    c.resolutions = g_resolutions;
    c.frame_width = c.min_width = 320;
    c.frame_height = c.min_height = 200;
    c.display_menu_position = 1;
    c.resolution_popup_position = 7;
    c.mode_list_first_position = 2;
    c.multi_language = 1;
    c.language = &g_language;
    c.languages = g_languages;
    c.language_callback = demo_language_changed;
    c.app_active = &g_app_active;
    c.display_ready = &g_display_ready;
    c.fullscreen_flag = &g_fullscreen;
    c.lowres_flag = &g_lowres;
    c.highres_flag = &g_highres;
    c.show_command = SW_SHOWNORMAL;
    c.window_procedure = window_procedure;
    g_screen.mode = &g_screen_mode;
    g_screen.image = &g_screen_image;
    g_screen.resize = resize;
}
