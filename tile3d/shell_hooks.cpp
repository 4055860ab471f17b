#include "tile3d/shell_hooks.h"

#include "engine/display.h"
#include "messages.h"

namespace {

// The program's Play_Sound_Effect, bound by the program at start-up.
PlaySoundRoutine play_sound_routine = nullptr;

}  // namespace

void request_quit() {
    // The engine's close request: paused, then WM_CLOSE to the main window.
    zq_display_state.active = 0;
    const ZQ_DISPLAY_CONFIG* config = zq_display_state.config;
    if (!config) return;
    if (config->app_active) *config->app_active = 0;
    PostMessage(config->main_window, WM_CLOSE, 0, 0);
}

void play_sound_hook(s32 effect) {
    if (play_sound_routine) play_sound_routine(effect);
}

void set_play_sound_hook(PlaySoundRoutine routine) { play_sound_routine = routine; }
