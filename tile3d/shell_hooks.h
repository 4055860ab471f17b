// The two jumps from the 3D engine into the program's shell (the close
// request and the sound effects), and the routine that does nothing.
#pragma once

#include "engine/types.h"

// Asks the program to close, as the engine's close request does (pauses and
// posts WM_CLOSE to the main window). The in-game menus call it for their
// exit entry; every error box calls it.
void request_quit();

// Plays effect `effect` through the routine the program bound; nothing while
// none is bound. Game logic, menus and flow play their effects through it.
void play_sound_hook(s32 effect);

// Each program binds its own Play_Sound_Effect at start-up; null unbinds.
using PlaySoundRoutine = void (*)(s32 effect);
void set_play_sound_hook(PlaySoundRoutine routine);

// Takes any arguments and returns at once: what a place that must call a
// routine calls when it has nothing to do.
void empty_stub(...);
