#include "shell/app_shell.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "crt_random.h"
#include "file_names.h"
#include "help_panel.h"
#include "messages.h"
#include "shell/game_data.h"
#include "shell/kept_view.h"
#include "shell/key_repeat.h"
#include "shell/shell_media.h"
#include "shell/shell_state.h"
#include "shell/window_proc.h"
#include "tile3d/tile3d.h"

namespace {

constexpr s32 kTextSize = 30;              // StartSplash, Title and Class
constexpr s32 kMaxStepTicks = 20;          // ticks caught up after one frame, plus one step
constexpr double kLogicTimeStep = 0.3;
constexpr s32 kCycledColour = 245;         // the palette entry that follows the frame counter
constexpr u16 kScanLeftAlt = 0x38, kScanRightAlt = 0xB8;
constexpr u8 kScanUp = 0x48, kScanDown = 0x50, kScanLeft = 0x4B, kScanRight = 0x4D;
constexpr u8 kScanSpace = 0x39, kScanReturn = 0x1C, kScanStopDemo = 0x1E;

s32 heap_intact() {
    // No heap walk exists here; the tracked-memory total going negative is
    // the damage this program can see.
    return zq_mem_total() >= 0;
}

// Module configurations: alerts off everywhere, as both games run.
ZQ_DX_INFO dx_info{};
ZQ_CONFIG quiet_config{0};
ZQ_INPUT_CONFIG input_config{0, 0};
ZQ_SOUND_CONFIG sound_config{0, &sound_active, &digital_music, &sound_effects, &music_volume,
                             &sound_volume, &interpolation, 2, 3};

// The settings read at start-up (the game's file-name size is at most
// SHELL_FILE_NAME_SIZE; the texts are kTextSize).
char resource_file_name[SHELL_FILE_NAME_SIZE];  // string 101; the file module keeps a pointer
char ini_file_name[SHELL_FILE_NAME_SIZE];       // [Application] INIFile; the file module keeps a pointer
char palette_file_name[SHELL_FILE_NAME_SIZE];   // [Application] PALFile
char title_text[kTextSize];                     // the splash section, then [Application] Title
char class_name[kTextSize];                     // [Application] Class
ZQ_IO_CONFIG io_config{0, resource_file_name, ini_file_name};

s32 lowres_flag = 0, highres_flag = 0;  // written by the display after each mode set
ZQ_VIDEO_MODE screen_mode{};            // the display's copy of the current mode
u8 frame_counter = 0;                   // frames weighted by their steps; red of the cycled colour

void read_text(const char* key, char* out, s32 size) {
    zq_io_strfile_get("Application", key, out, size, SHELL_TEXTS_FILE);
}

void read_file_name(const char* key, char* out) {
    zq_io_strfile_get_file_name("Application", key, out, game_variant->file_name_size, SHELL_TEXTS_FILE);
}

// A file the game needs named by the texts file: a missing or unusable name
// is told on stderr with what goes without it.
void read_needed_file_name(const char* key, char* out, const char* without_it) {
    read_file_name(key, out);
    if (!out[0])
        std::fprintf(stderr, "%s names no file in [Application] %s: %s.\n", SHELL_TEXTS_FILE, key, without_it);
}

// A language the game has no menus and texts for, told beside the menu's box.
void check_language() {
    for (const ZQ_LANGUAGE* l = game_variant->languages; l && l->name; ++l)
        if (l->id == language_id) return;
    std::fprintf(stderr, "%s gives the language %d in [Application] Language, which the game does not have.\n",
                 SHELL_TEXTS_FILE, language_id);
}

void configure_display(HINSTANCE instance, const char* command_line, s32 show_command) {
    ZQ_DISPLAY_CONFIG& c = display_config;
    c.class_name = class_name;
    c.title = title_text;
    c.menu = c.reserved = c.icon = game_variant->resource_name;
    c.resolutions = game_variant->resolutions;
    c.frame_width = c.min_width = 320;
    c.frame_height = c.min_height = 200;
    c.display_menu_position = 1;
    c.resolution_popup_position = 7;
    c.mode_list_first_position = 2;
    c.language = &language_id;
    c.languages = game_variant->languages;
    c.language_callback = Language_Changed;
    c.app_active = &app_active;
    c.display_ready = &display_ready;
    c.fullscreen_flag = &fullscreen_flag;
    c.lowres_flag = &lowres_flag;
    c.highres_flag = &highres_flag;
    c.instance = instance;
    c.command_line = command_line;
    c.show_command = show_command;
    c.window_procedure = Main_Window_Proc;
    screen_config.mode = &screen_mode;
    screen_config.image = &screen_image;
    screen_config.resize = Redraw_After_Mode_Change;
}

// The splash's section: StartSplash and the language's code.
void show_splash() {
    char start_splash[kTextSize];
    read_text("StartSplash", start_splash, kTextSize);
    s32 multi_language = 0;
    zq_io_strfile_get_int("Application", "MultiLanguage", &multi_language, SHELL_TEXTS_FILE);
    display_config.multi_language = multi_language;
    zq_io_strfile_get_int("Application", "Language", &language_id, SHELL_TEXTS_FILE);
    shell_modules.read_language(&display_config);
    check_language();
    char section[2 * kTextSize + 8];
    std::snprintf(section, sizeof section, "%s_%s", start_splash, Current_Language_Code());
    shell_modules.splash_create(SHELL_TEXTS_FILE, section, &display_config);
}

void load_effects() {
    sound_effect_count = std::min(game_variant->effect_count, SHELL_MAX_EFFECTS);
    for (s32 i = 0; i < sound_effect_count; ++i) {
        const char* name = game_variant->effect_names[i];
        sound_effect_samples[i] = name && name[0] ? shell_modules.sound_create(name) : nullptr;
    }
}

// The frame record, the level's limits: what the first frame needs.
void set_up_frame() {
    if (redraw_pending) Redraw_After_Mode_Change();
    Take_Frame_Record();
    if (game_variant->set_view_limits) game_variant->set_view_limits(view_max_x, view_max_y);
}

// Every setting and text comes from the texts file: without it nothing can
// start, and the box says what is wrong with it.
bool texts_file_readable() {
    const char* problem = shell_modules.texts_problem(SHELL_TEXTS_FILE);
    if (!problem) return true;
    char text[ZQ_BOX_TEXT_SIZE];
    std::snprintf(text, sizeof text, "Cant read %s: %s", SHELL_TEXTS_FILE, problem);
    shell_modules.message_box(text, nullptr, 0);
    return false;
}

// Steps 1 to 14 of start-up: the engine's modules, settings and window.
s32 start_engine(HINSTANCE instance, const char* command_line, s32 show_command) {
    frame_counter = 0;
    configure_display(instance, command_line, show_command);
    if (!shell_modules.dx_check(&dx_info)) return 0;
    shell_modules.error_init(&quiet_config);
    shell_modules.list_init(&quiet_config);
    shell_modules.mem_init(&quiet_config);
    shell_modules.string_init(&quiet_config);
    if (!shell_modules.load_string(instance, 101, resource_file_name, game_variant->file_name_size)) {
        shell_modules.message_box("Couldn't load the resource strings", nullptr, 0);
        return 0;
    }
    shell_modules.io_init(&io_config);
    if (!texts_file_readable()) return 0;
    // A damaged packed file is no end while the loose files stand in for it.
    if (const char* damage = zq_io_resource_damage())
        std::fprintf(stderr, "%s cannot be used (%s): the loose files beside it are read instead.\n",
                     resolve_read_path(resource_file_name).c_str(), damage);
    read_needed_file_name("INIFile", ini_file_name, "the settings are not saved");
    // Settings are kept only beside the game.
    if (ini_file_name[0] && !zq_io_ini_path())
        std::fprintf(stderr,
                     "%s names %s in [Application] INIFile, not a bare file name: the settings are not saved.\n",
                     SHELL_TEXTS_FILE, ini_file_name);
    show_splash();
    read_text("Title", title_text, kTextSize);
    read_text("Class", class_name, kTextSize);
    read_file_name("HLPFile", help_file_name);
    if (!shell_modules.display_init(&display_config)) return 0;
    shell_modules.input_init(&input_config);
    shell_modules.player_init(&quiet_config);
    shell_modules.sound_init(&sound_config);
    load_effects();
    shell_modules.player_add(&PlayerControls);
    if (game_variant->bind_start_keys) game_variant->bind_start_keys();
    shell_modules.check_joystick();
    return 1;
}

// Start-up from the video mode on: palette, game data, timer, first level.
s32 start_game() {
    if (!shell_modules.display_start(&screen_config)) return 0;
    read_needed_file_name("PALFile", palette_file_name, "the game has no palette");
    game_palette = shell_modules.load_palette(palette_file_name);
    if (!game_palette) return 0;
    if (game_variant->seed_rand) crt_srand(GetTickCount() & 0xFFFF);
    if (game_variant->game_data_before_timer) game_variant->game_data_init(0);
    game_timer_id = shell_modules.timer_init(Timer_Tick, 10);
    if (!game_timer_id) return 0;
    set_up_frame();
    if (!game_variant->game_data_before_timer) game_variant->game_data_init(0);
    game_variant->demo_init();
    game_initialised = 1;
    game_variant->enter_attract_mode();
    shell_modules.splash_destroy();
    shell_modules.set_palette(game_palette);
    return 1;
}

// Ticks since the frame began, plus one: the overlay's and flow's measure.
float frame_ticks() { return static_cast<float>(timer_ticks.load() + 1); }

void check_heap() {
    if (!shell_modules.heap_intact()) shell_modules.message_box("BADHEAP", nullptr, 0);
}

// What keeps the texts file `name` from giving the settings: null when
// nothing. A texts file that does not open says why the packed file, which
// would hold it, could not be used.
const char* texts_file_problem(const char* name) {
    static std::string problem;
    const char* file = zq_io_file_problem(name);
    if (!file)
        return zq_io_strfile_has_section("Application", name) ? nullptr : "the file holds no [Application] section";
    problem = file;
    if (const char* packed = zq_io_resource_problem())
        problem = problem + "; the packed file " + resource_file_name + " cannot be used: " + packed;
    return problem.c_str();
}

}  // namespace

const GameVariant* game_variant = nullptr;
ZQ_DISPLAY_CONFIG display_config{};
ZQ_SCREEN_CONFIG screen_config{};
ZQ_PLAYER_ACTIONS_BLOCK PlayerControls{};
s32 language_id = 0;

const char* Current_Language_Code() {
    const s32 index = zq_display_language_index(&display_config);
    return game_variant->languages[index < 0 ? 0 : index].code;
}

bool Language_File_Name(const char* kind, const char* code, char* file, s32 size) {
    char key[32];
    std::snprintf(key, sizeof key, "%s_%s", kind, code);
    return zq_io_strfile_get_file_name("Messages", key, file, size, SHELL_TEXTS_FILE) > 0;
}

ShellModules Real_Shell_Modules() {
    return ShellModules{zq_dx_check,       zq_error_init,     zq_list_init,       zq_mem_init,
                        zq_string_init,    LoadString,        zq_io_init,         texts_file_problem,
                        zq_display_read_language,
                        zq_splash_create,  zq_display_init,   zq_input_init,      zq_player_init,
                        zq_sound_init,     zq_sound_create,   zq_player_add,      zq_input_check_joystick,
                        zq_display_start,  zq_dsp_load_palette, zq_timer_init,    zq_splash_destroy,
                        zq_dsp_set_palette, zq_message_box,   heap_intact,        zq_timer_deinit,
                        zq_music_stop,     zq_music_free,     zq_sound_destroy,   zq_sound_deinit,
                        zq_flic_free,      zq_dsp_free_palette, zq_display_deinit, zq_player_deinit,
                        zq_input_deinit,   zq_io_deinit,      zq_string_deinit,   zq_mem_deinit,
                        zq_list_deinit,    zq_error_deinit,   zq_dx_deinit,       WinHelp};
}
ShellModules shell_modules = Real_Shell_Modules();

s32 Shell_Startup(const GameVariant* variant, HINSTANCE instance, const char* command_line, s32 show_command) {
    game_variant = variant;
    SetStringResources(variant->strings);
    game_demo_init = variant->demo_init;
    game_redraw_after_mode_change = Redraw_After_Mode_Change;
    set_play_sound_hook(Play_Sound_Effect);
    return start_engine(instance, command_line, show_command) && start_game();
}

int Shell_WinMain(const GameVariant* variant, HINSTANCE instance, const char* command_line, s32 show_command) {
    if (!Shell_Startup(variant, instance, command_line, show_command)) {
        zq_splash_close();
        // The start's Fullscreen=1 is no state of the player's to keep.
        zq_display_restore_settings();
        return zq_display_gave_way() ? 0 : ZQ_FAILURE_EXIT_CODE;
    }
    for (;;) {
        MSG message;
        if (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE | (app_active ? UINT{PM_NOYIELD} : UINT{0}))) {
            if (message.message == WM_QUIT)
                return zq_display_failed() ? ZQ_FAILURE_EXIT_CODE : static_cast<int>(message.wParam);
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
        Shell_Animation_Pass();
        Shell_Frame();
    }
}

void Shell_Animation_Pass() {
    if (!app_active || !display_ready || !game_running || animation_state == 0) return;
    zq_input_update();
    // Alt opens the menu bar; it alone must not skip the animation.
    zq_input_set_key(kScanLeftAlt, 0);
    zq_input_set_key(kScanRightAlt, 0);
    if (zq_input_any()) animation_state = 2;
    animation_state = Step_Animation(&game_animation, animation_state);
    if (animation_state == 0) End_Animation(&game_animation);
}

void Map_Controls(const u8* action) {
    if (action[ACTION_LEFT]) MAPA_TECLADO[kScanLeft] = 1;
    else if (action[ACTION_RIGHT]) MAPA_TECLADO[kScanRight] = 1;
    if (action[ACTION_UP]) MAPA_TECLADO[kScanUp] = 1;
    else if (action[ACTION_DOWN]) MAPA_TECLADO[kScanDown] = 1;
    if (action[ACTION_SPACE]) MAPA_TECLADO[kScanSpace] = 1;
    if (action[ACTION_RETURN]) MAPA_TECLADO[kScanReturn] = 1;
}

s32 Run_Logic_Steps() {
    if (timer_ticks.load() > kMaxStepTicks) timer_ticks.store(kMaxStepTicks);
    s32 steps = 0;
    do {
        time_step = kLogicTimeStep;
        if (!game_variant->step_suppressed()) {
            game_variant->game_step();
            Count_Logic_Step();
        }
        ++steps;
    } while (--timer_ticks >= 0);
    return steps;
}

void Shell_Frame() {
    if (!app_active || !display_ready || timer_ticks.load() == 0 || !game_initialised || !game_running ||
        animation_state != 0)
        return;
    timer_ticks = 0;
    zq_input_update();
    zq_player_update();
    if (game_variant->input_interrupts_demo() && zq_input_any()) MAPA_TECLADO[kScanStopDemo] = 1;
    Map_Controls(PlayerControls.action);
    Key_Repeat_Frame();
    Draw_View_Kept(game_variant->draw_view, game_variant->step_suppressed());
    game_variant->game_overlay(frame_ticks());
    if (game_variant->cycle_palette) zq_dsp_set_color(kCycledColour, frame_counter, 0, 0);
    Copy_Frame_Buffer();
    zq_dsp_present();
    s32 steps = 1;
    if (animation_state == 0) {
        game_variant->game_flow(frame_ticks());
        steps = Run_Logic_Steps();
    }
    frame_counter = static_cast<u8>(frame_counter + steps);
    timer_ticks = 0;
    Clear_Keys();
}

void Timer_Tick(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    if (app_active && display_ready) ++timer_ticks;
    Refill_Music();
}

void Shutdown_Program() {
    game_running = 0;
    check_heap();
    shell_modules.timer_deinit(&game_timer_id);
    timer_ticks = 0;
    // The timer is gone, so no refill can meet the song any more.
    song_loaded = 0;
    shell_modules.music_stop(current_song);
    game_variant->free_all();
    Forget_Kept_View();
    shell_modules.music_free(current_song);
    current_song = nullptr;
    for (s32 i = 0; i < sound_effect_count; ++i) {
        if (sound_effect_samples[i]) shell_modules.sound_destroy(sound_effect_samples[i]);
        sound_effect_samples[i] = nullptr;
    }
    shell_modules.sound_deinit();
    shell_modules.flic_free(&game_animation);
    shell_modules.free_palette(game_palette);
    game_palette = nullptr;
    shell_modules.display_deinit();
    shell_modules.player_deinit();
    shell_modules.input_deinit();
    shell_modules.io_deinit();
    shell_modules.string_deinit();
    shell_modules.mem_deinit();
    shell_modules.list_deinit();
    shell_modules.error_deinit();
    shell_modules.dx_deinit();
    check_heap();
    if (help_opened) shell_modules.win_help(display_config.main_window, help_file_name, HELP_QUIT, 0);
    check_heap();
}
