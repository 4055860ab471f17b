// The shell's spine against a fake game and fake engine modules: how pending
// ticks become logic steps, which states let ticks pass without a step, the
// frame's order, the direction precedence of the controls, and the order
// and failure rules of start-up and shut-down.
#include <algorithm>

#include "shell_fake_game.h"

namespace {

using shell_fake::behaviour;
using shell_fake::log;
using Calls = std::vector<std::string>;

s32 count(const Calls& calls, const std::string& name) {
    return static_cast<s32>(std::count(calls.begin(), calls.end(), name));
}

class AppShell : public shell_fake::ShellTest {};

// n pending ticks give n + 1 steps, capped at 20 + 1; ticks that arrive
// during the steps add steps.
TEST_F(AppShell, PendingTicksBecomeOneStepMoreThanTheTicks) {
    struct Case {
        s32 pending, arrivals_per_step, steps_with_arrivals, steps;
    };
    const Case cases[] = {
        {0, 0, 0, 1}, {1, 0, 0, 2}, {19, 0, 0, 20}, {20, 0, 0, 21}, {50, 0, 0, 21},
        {1, 1, 3, 5},  // a tick during each of the first three steps
        {20, 2, 1, 23},  // arrivals count after the cap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pending << " pending, " << c.arrivals_per_step << " x "
                                          << c.steps_with_arrivals << " arriving");
        behaviour() = {};
        behaviour().ticks_per_step = c.arrivals_per_step;
        behaviour().steps_with_arrivals = c.steps_with_arrivals;
        timer_ticks = c.pending;
        time_step = 0.6;
        EXPECT_EQ(Run_Logic_Steps(), c.steps);
        EXPECT_EQ(behaviour().steps, c.steps);
        EXPECT_EQ(time_step, 0.3);
    }
}

// Paused, game over or a still picture: the ticks are used up step by step,
// but the game's step never runs.
TEST_F(AppShell, SuppressedStatesConsumeTicksWithoutStepping) {
    behaviour().suppressed = 1;
    timer_ticks = 5;
    Shell_Frame();
    EXPECT_EQ(behaviour().steps, 0);
    EXPECT_EQ(timer_ticks.load(), 0);
    EXPECT_EQ(log(), (Calls{"draw_view", "overlay", "flow"}));
}

// No tick, no frame; and each of the run flags, or an animation, holds the
// frame back with its ticks kept.
TEST_F(AppShell, AFrameNeedsATickAndARunningReadyGame) {
    Shell_Frame();
    EXPECT_TRUE(log().empty());
    for (s32* flag : {&app_active, &display_ready, &game_initialised, &game_running, &animation_state}) {
        app_active = display_ready = game_initialised = game_running = 1;
        animation_state = 0;
        *flag = flag == &animation_state ? 1 : 0;
        timer_ticks = 3;
        Shell_Frame();
        EXPECT_TRUE(log().empty());
        EXPECT_EQ(timer_ticks.load(), 3);
    }
}

// View, overlay, flow, then the steps: two for the tick that came during
// the drawing; the keys the game reads are cleared after them.
TEST_F(AppShell, AFrameDrawsThenFlowsThenStepsThenClearsTheKeys) {
    variant_.game_flow = [](float) {
        shell_fake::note("flow");
        ++timer_ticks;
    };
    variant_.game_step = [] {
        shell_fake::note(MAPA_TECLADO[0x01] ? "step with Esc" : "step");
    };
    MAPA_TECLADO[0x01] = 1;
    MAPA_TECLADO[0x17] = 1;  // not a key the frame clears
    timer_ticks = 1;
    Shell_Frame();
    EXPECT_EQ(log(), (Calls{"draw_view", "overlay", "flow", "step with Esc", "step with Esc"}));
    EXPECT_EQ(MAPA_TECLADO[0x01], 0);
    EXPECT_EQ(MAPA_TECLADO[0x17], 1);
    EXPECT_EQ(timer_ticks.load(), 0);
}

// An animation started by the overlay: no flow and no steps this frame.
TEST_F(AppShell, AnAnimationStartedByTheOverlaySkipsFlowAndSteps) {
    behaviour().overlay_starts_animation = true;
    timer_ticks = 4;
    Shell_Frame();
    EXPECT_EQ(log(), (Calls{"draw_view", "overlay"}));
    EXPECT_EQ(timer_ticks.load(), 0);
}

// The bound actions only set keys; left beats right and up beats down.
TEST_F(AppShell, ControlsSetKeysWithLeftAndUpWinning) {
    struct Case {
        std::vector<s32> held;
        std::vector<u8> keys;
    };
    const Case cases[] = {
        {{ACTION_LEFT, ACTION_RIGHT}, {0x4B}},
        {{ACTION_RIGHT}, {0x4D}},
        {{ACTION_UP, ACTION_DOWN}, {0x48}},
        {{ACTION_DOWN}, {0x50}},
        {{ACTION_SPACE, ACTION_RETURN}, {0x39, 0x1C}},
        {{ACTION_I, ACTION_O}, {}},
        {{ACTION_UP, ACTION_DOWN, ACTION_LEFT, ACTION_RIGHT}, {0x48, 0x4B}},
    };
    for (const Case& c : cases) {
        u8 action[ZQ_PLAYER_ACTIONS] = {};
        for (s32 a : c.held) action[a] = 1;
        std::fill(std::begin(keys_), std::end(keys_), 0);
        keys_[0x50] = 1;  // set before: never cleared here
        Map_Controls(action);
        std::vector<u8> set;
        for (s32 k = 0; k < KEY_TABLE_SIZE; ++k)
            if (keys_[k] && k != 0x50) set.push_back(static_cast<u8>(k));
        std::vector<u8> expected;
        for (u8 k : c.keys)
            if (k != 0x50) expected.push_back(k);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(set, expected);
        EXPECT_EQ(keys_[0x50], 1);
    }
}

// Any input skips an animation, the Alt keys alone do not (they open the
// menu bar); the skipped animation ends and the attract mode goes on.
TEST_F(AppShell, AnyInputButAltSkipsAnAnimation) {
    game_demo_init = variant_.demo_init;
    game_animation = {};
    game_animation.frame_count = 5;
    animation_state = 1;
    zq_input_set_key(0x38, 1);
    zq_input_set_key(0xB8, 1);
    Shell_Animation_Pass();
    EXPECT_EQ(animation_state, 1);
    EXPECT_TRUE(log().empty());

    zq_input_set_key(0x1E, 1);
    Shell_Animation_Pass();
    zq_input_set_key(0x1E, 0);
    EXPECT_EQ(animation_state, 0);
    EXPECT_EQ(log(), (Calls{"demo_init"}));
    game_demo_init = nullptr;
    game_animation = {};
}

// The timer counts only while the game is active and its display ready.
TEST_F(AppShell, TheTimerCountsOnlyWhileActiveAndReady) {
    Timer_Tick(0, 0, 0, 0, 0);
    EXPECT_EQ(timer_ticks.load(), 1);
    app_active = 0;
    Timer_Tick(0, 0, 0, 0, 0);
    app_active = 1;
    display_ready = 0;
    Timer_Tick(0, 0, 0, 0, 0);
    EXPECT_EQ(timer_ticks.load(), 1);
}

const Calls kStartUp = {
    "dx_check", "error_init", "list_init", "mem_init", "string_init", "load_string", "io_init", "read_language",
    "splash_create", "display_init", "input_init", "player_init", "sound_init", "sound_create snd\\one.wav",
    "sound_create snd\\three.wav", "player_add", "check_joystick", "display_start", "load_palette",
    "game_data_init", "timer_init", "set_view_limits", "demo_init", "enter_attract_mode", "splash_destroy",
    "set_palette",
};

TEST_F(AppShell, StartUpRunsInItsOrder) {
    game_initialised = 0;
    EXPECT_EQ(Shell_Startup(&variant_, nullptr, "", 1), 1);
    EXPECT_EQ(log(), kStartUp);
    EXPECT_EQ(game_initialised, 1);
    EXPECT_EQ(sound_effect_count, 3);
    EXPECT_EQ(sound_effect_samples[1], nullptr);  // the empty name
}

// The other game's order: start-up keys after the controls are added, and
// the game data once the timer runs and the frame is set up.
TEST_F(AppShell, AGameMayBindKeysAndInitialiseItsDataAfterTheTimer) {
    variant_.game_data_before_timer = 0;
    variant_.bind_start_keys = [] { log().push_back("bind_start_keys"); };
    EXPECT_EQ(Shell_Startup(&variant_, nullptr, "", 1), 1);
    Calls expected = kStartUp;
    expected.erase(std::find(expected.begin(), expected.end(), "game_data_init"));
    expected.insert(std::find(expected.begin(), expected.end(), "check_joystick"), "bind_start_keys");
    expected.insert(std::find(expected.begin(), expected.end(), "demo_init"), "game_data_init");
    EXPECT_EQ(log(), expected);
}

// Each fatal failure ends start-up at once, undoing nothing; the others
// leave the game running without what failed.
TEST_F(AppShell, FatalAndNonFatalStartUpFailures) {
    struct Case {
        const char* failing;
        s32 result;
        const char* last;  // the last call made
    };
    const Case cases[] = {
        {"dx_check", 0, "dx_check"},
        {"load_string", 0, "box Couldn't load the resource strings"},
        {"display_init", 0, "display_init"},
        {"display_start", 0, "display_start"},
        {"load_palette", 0, "load_palette"},
        {"timer_init", 0, "timer_init"},
        {"error_init", 1, "set_palette"},
        {"io_init", 1, "set_palette"},
        {"splash_create", 1, "set_palette"},
        {"input_init", 1, "set_palette"},
        {"player_init", 1, "set_palette"},
        {"sound_init", 1, "set_palette"},
        {"sound_create snd\\one.wav", 1, "set_palette"},
        {"check_joystick", 1, "set_palette"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        log().clear();
        shell_fake::failing() = {c.failing};
        game_initialised = 0;
        EXPECT_EQ(Shell_Startup(&variant_, nullptr, "", 1), c.result);
        ASSERT_FALSE(log().empty());
        EXPECT_EQ(log().back(), c.last);
        EXPECT_EQ(game_initialised, c.result);
        EXPECT_EQ(count(log(), "free_all") + count(log(), "display_deinit") + count(log(), "timer_deinit"), 0);
        if (c.failing == std::string("sound_create snd\\one.wav")) {
            EXPECT_EQ(sound_effect_samples[0], nullptr);
        }
    }
    // Without a readable texts file there are no settings: the box names it.
    log().clear();
    shell_fake::failing() = {};
    behaviour().texts_problem = "the name is a folder";
    EXPECT_EQ(Shell_Startup(&variant_, nullptr, "", 1), 0);
    EXPECT_EQ(log().back(), "box Cant read DATA\\TEXTS.TXT: the name is a folder");
}

const Calls kShutDown = {
    "heap_intact", "timer_deinit", "music_stop", "free_all", "music_free", "sound_destroy", "sound_destroy",
    "sound_deinit", "flic_free", "free_palette", "display_deinit", "player_deinit", "input_deinit",
    "io_deinit", "string_deinit", "mem_deinit", "list_deinit", "error_deinit", "dx_deinit", "heap_intact",
};

// The timer goes before the song and the game; help is told to quit only
// when it was opened; a damaged heap is reported each time it is found.
TEST_F(AppShell, ShutDownRunsInItsOrder) {
    for (const bool help : {false, true}) {
        SCOPED_TRACE(help ? "help opened" : "no help");
        ASSERT_EQ(Shell_Startup(&variant_, nullptr, "", 1), 1);
        help_opened = help;
        log().clear();
        Shutdown_Program();
        Calls expected = kShutDown;
        if (help) expected.push_back("win_help");
        expected.push_back("heap_intact");
        EXPECT_EQ(log(), expected);
        EXPECT_EQ(game_running, 0);
        EXPECT_EQ(game_timer_id, 0u);
        game_running = 1;
    }
}

TEST_F(AppShell, ADamagedHeapIsReportedThreeTimesAndShutDownGoesOn) {
    ASSERT_EQ(Shell_Startup(&variant_, nullptr, "", 1), 1);
    log().clear();
    shell_fake::failing() = {"heap_intact"};
    Shutdown_Program();
    EXPECT_EQ(count(log(), "box BADHEAP"), 3);
    EXPECT_EQ(count(log(), "dx_deinit"), 1);
}

}  // namespace
