#include "tile3d/shell_hooks.h"

#include "engine/display.h"

namespace {

// The program's Play_Sound_Effect, bound by the program at start-up.
PlaySoundRoutine play_sound_routine = nullptr;

}  // namespace

void request_quit() { zq_display_quit(); }

void play_sound_hook(s32 effect) {
    if (play_sound_routine) play_sound_routine(effect);
}

void set_play_sound_hook(PlaySoundRoutine routine) { play_sound_routine = routine; }

void empty_stub(...) {}
