// A game for the shell's tests: a variant whose routines write what they are
// asked into one call log, an engine table whose modules do the same and
// can be made to fail, and the shell's run flags set as in a running game.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host_headless.h"
#include "shell/app_shell.h"
#include "shell/game_data.h"
#include "shell/shell_state.h"

namespace shell_fake {

// Every call the fake game and the fake modules saw, in order.
inline std::vector<std::string>& log() {
    static std::vector<std::string> calls;
    return calls;
}
inline void note(const std::string& name) { log().emplace_back(name); }
// Module calls that fail (return 0 or null).
inline std::set<std::string>& failing() {
    static std::set<std::string> names;
    return names;
}
inline s32 result(const std::string& name) {
    note(name);
    return failing().count(name) ? 0 : 1;
}

// What the game's routines do beyond logging.
struct Behaviour {
    u8 suppressed = 0;           // step_suppressed's answer
    u8 demo = 0;                 // input_interrupts_demo's answer
    u8 menu_open = 0;            // return_key_allowed's answer
    s32 ticks_per_step = 0;      // ticks that arrive during each of the first steps
    s32 steps_with_arrivals = 0;
    bool overlay_starts_animation = false;
    s32 steps = 0;               // game_step calls
    s32 no_death_toggles = 0;
    const char* texts_problem = nullptr;  // texts_problem's answer for the texts file
};
inline Behaviour& behaviour() {
    static Behaviour b;
    return b;
}

inline void game_step() {
    note("step");
    Behaviour& b = behaviour();
    if (b.steps++ < b.steps_with_arrivals) timer_ticks += b.ticks_per_step;
}

inline u8* palette_block() {
    static u8 palette[768];
    return palette;
}

inline ZQ_LANGUAGE* languages() {
    static ZQ_LANGUAGE table[] = {{"English", "eng", 1}, {"Fran\xE7" "ais", "fre", 2}, {nullptr, nullptr, 0}};
    return table;
}

inline GameVariant variant() {
    static const StringResource strings[] = {{101, "GAME.DAT"}, {0, nullptr}};
    static ZQ_RESOLUTION resolutions[] = {{320, 200, ZQ_RESOLUTION_LOWRES}, {0, 0, 0}};
    static const char* const effects[] = {"snd\\one.wav", "", "snd\\three.wav"};
    GameVariant v{};
    v.resource_name = "ZQTEST";
    v.strings = strings;
    v.resolutions = resolutions;
    v.languages = languages();
    v.effect_names = effects;
    v.effect_count = 3;
    v.file_name_size = 20;
    v.seed_rand = 1;
    v.game_data_before_timer = 1;
    v.set_view_limits = [](s32, s32) { note("set_view_limits"); };
    v.game_data_init = [](s32) { note("game_data_init"); };
    v.demo_init = [] { note("demo_init"); };
    v.enter_attract_mode = [] { note("enter_attract_mode"); };
    v.free_all = [] { note("free_all"); };
    v.draw_view = [] { note("draw_view"); };
    v.game_overlay = [](float) {
        note("overlay");
        if (behaviour().overlay_starts_animation) animation_state = 1;
    };
    v.game_flow = [](float) { note("flow"); };
    v.game_step = game_step;
    v.step_suppressed = [] { return behaviour().suppressed; };
    v.input_interrupts_demo = [] { return behaviour().demo; };
    v.cycle_palette = 1;
    v.return_key_allowed = [] { return behaviour().menu_open; };
    v.toggle_no_death = [] { ++behaviour().no_death_toggles; };
    return v;
}

// The engine as a call log: each routine logs its name and succeeds unless
// named in failing().
inline ShellModules modules() {
    ShellModules m{};
    m.dx_check = [](ZQ_DX_INFO*) { return result("dx_check"); };
    m.error_init = [](const ZQ_CONFIG*) { return result("error_init"); };
    m.list_init = [](const ZQ_CONFIG*) { return result("list_init"); };
    m.mem_init = [](const ZQ_CONFIG*) { return result("mem_init"); };
    m.string_init = [](const ZQ_CONFIG*) { return result("string_init"); };
    m.load_string = [](HINSTANCE, UINT, char* buffer, int) {
        buffer[0] = 'X', buffer[1] = '\0';
        return static_cast<int>(result("load_string"));
    };
    m.io_init = [](const ZQ_IO_CONFIG*) { return result("io_init"); };
    m.texts_problem = [](const char*) -> const char* { return behaviour().texts_problem; };
    m.read_language = [](ZQ_DISPLAY_CONFIG*) { return result("read_language"); };
    m.splash_create = [](const char*, const char*, ZQ_DISPLAY_CONFIG*) { return result("splash_create"); };
    m.display_init = [](ZQ_DISPLAY_CONFIG*) { return result("display_init"); };
    m.input_init = [](const ZQ_INPUT_CONFIG*) { return result("input_init"); };
    m.player_init = [](const ZQ_CONFIG*) { return result("player_init"); };
    m.sound_init = [](ZQ_SOUND_CONFIG*) { return result("sound_init"); };
    m.sound_create = [](const char* name) {
        return result(std::string("sound_create ") + name) ? reinterpret_cast<ZQ_SOUND*>(0x10) : nullptr;
    };
    m.player_add = [](ZQ_PLAYER_ACTIONS_BLOCK*) { return result("player_add"); };
    m.check_joystick = [] { return result("check_joystick"); };
    m.display_start = [](ZQ_SCREEN_CONFIG*) { return result("display_start"); };
    m.load_palette = [](const char*) { return result("load_palette") ? palette_block() : nullptr; };
    m.timer_init = [](ZQ_TIMER_CALLBACK, u32) { return static_cast<u32>(result("timer_init")); };
    m.splash_destroy = [] { note("splash_destroy"); };
    m.set_palette = [](const u8*) { note("set_palette"); };
    m.message_box = [](const char* text, const char*, u32) { return result(std::string("box ") + text); };
    m.heap_intact = [] { return result("heap_intact"); };
    m.timer_deinit = [](u32* id) {
        note("timer_deinit");
        *id = 0;
    };
    m.music_stop = [](SongHeader*) { return result("music_stop"); };
    m.music_free = [](SongHeader*) { return result("music_free"); };
    m.sound_destroy = [](ZQ_SOUND*) { return result("sound_destroy"); };
    m.sound_deinit = [] { return result("sound_deinit"); };
    m.flic_free = [](ZQ_FLIC*) { note("flic_free"); };
    m.free_palette = [](u8*) { note("free_palette"); };
    m.display_deinit = [] { note("display_deinit"); };
    m.player_deinit = [] { note("player_deinit"); };
    m.input_deinit = [] { note("input_deinit"); };
    m.io_deinit = [] { return result("io_deinit"); };
    m.string_deinit = [] { return result("string_deinit"); };
    m.mem_deinit = [] { return result("mem_deinit"); };
    m.list_deinit = [] { note("list_deinit"); };
    m.error_deinit = [] { return result("error_deinit"); };
    m.dx_deinit = [] { note("dx_deinit"); };
    m.win_help = [](HWND, const char*, UINT, ULONG_PTR) { return static_cast<BOOL>(result("win_help")); };
    return m;
}

// The fake game and modules, on a headless host, with the run flags of a
// running game and a key table of its own.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::set_for_tests(&host_);
        // The real first modules, for the engine routines the shell calls
        // directly (the texts file's reader).
        zq_error_init(&quiet_);
        zq_list_init(&quiet_);
        zq_mem_init(&quiet_);
        zq_string_init(&quiet_);
        log().clear();
        failing().clear();
        behaviour() = Behaviour{};
        variant_ = variant();
        game_variant = &variant_;
        shell_modules = modules();
        MAPA_TECLADO = keys_;
        app_active = display_ready = game_running = game_initialised = 1;
        animation_state = redraw_pending = help_opened = 0;
        timer_ticks = 0;
    }

    void TearDown() override {
        shell_modules = Real_Shell_Modules();
        MAPA_TECLADO = nullptr;
        game_variant = nullptr;
        game_running = 1;
        app_active = display_ready = game_initialised = 0;
        animation_state = redraw_pending = help_opened = 0;
        timer_ticks = 0;
        zq_string_deinit();
        zq_mem_deinit();
        zq_list_deinit();
        zq_error_deinit();
        host::set_for_tests(nullptr);
    }

    host::HeadlessHost host_;
    ZQ_CONFIG quiet_{0};
    GameVariant variant_{};
    u8 keys_[KEY_TABLE_SIZE] = {};
};

}  // namespace shell_fake
