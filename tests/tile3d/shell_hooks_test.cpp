/*
 * Binds a recording routine as the sound hook and a local config as the engine's, then checks what
 * the hooks, the close request and the empty stub do to them.
 */
#include "tile3d/shell_hooks.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/display.h"

namespace {

std::vector<s32> played;

TEST(ShellHooks, EffectsGoToTheBoundRoutineOnly) {
    played.clear();
    play_sound_hook(3);
    set_play_sound_hook([](s32 effect) { played.push_back(effect); });
    play_sound_hook(1);
    play_sound_hook(22);
    set_play_sound_hook(nullptr);
    play_sound_hook(4);
    // Effects 3 and 4 are sent while no routine is bound, so only 1 and 22 may be recorded.
    EXPECT_EQ(played, (std::vector<s32>{1, 22}));
}

TEST(ShellHooks, TheCloseRequestPausesTheEngineAndTheGame) {
    s32 app_active = 1;
    ZQ_DISPLAY_CONFIG config{};
    config.app_active = &app_active;
    ZQ_DISPLAY_CONFIG* saved = zq_display_state.config;
    zq_display_state.config = &config;
    zq_display_state.active = 1;
    request_quit();
    EXPECT_EQ(zq_display_state.active, 0);
    EXPECT_EQ(app_active, 0);
    // The config is a local of this test, so the global pointer must leave it before the test
    // returns.
    zq_display_state.config = saved;
}

// Any arguments, through a pointer of its form too, and nothing happens:
// no effect played, no close request.
TEST(ShellHooks, TheEmptyStubTakesAnyArgumentsAndDoesNothing) {
    played.clear();
    set_play_sound_hook([](s32 effect) { played.push_back(effect); });
    const s32 was_active = zq_display_state.active;
    // Set to 1 because a close request would clear it.
    zq_display_state.active = 1;
    void (*stub)(...) = empty_stub;
    empty_stub();
    stub(7);
    stub(1, 2.5, "text", nullptr);
    set_play_sound_hook(nullptr);
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(zq_display_state.active, 1);
    zq_display_state.active = was_active;
}

}  // namespace
