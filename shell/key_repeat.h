// The menu and name-entry keys as a person presses them. The key table
// shows which keys are down in a frame, and frames may come every 10 ms or
// every 200 ms, so presses and repeats are measured on the clock instead: a
// key acts on the first frame it is down and, held, once more after
// KEY_REPEAT_DELAY_MS and then every KEY_REPEAT_INTERVAL_MS, at most once a
// frame. A press shorter than the delay acts once however fast frames come,
// and a held key repeats about eight times a second.
#pragma once

#include "engine/types.h"

constexpr u32 KEY_REPEAT_DELAY_MS = 300;
constexpr u32 KEY_REPEAT_INTERVAL_MS = 125;

// Looks at the tracked keys (the arrows, Return and Space) in the key table;
// the main loop calls it once a frame, after the controls were mapped.
void Key_Repeat_Frame();
// Whether `code` is one of the tracked keys.
bool Key_Repeat_Tracked(u8 code);
// Whether tracked key `code` acts in this frame: it went down, or its next
// repeat fell due, and no key was taken yet in this frame. Always false for
// other keys.
bool Key_Repeat_Due(u8 code);
// A key was acted on: no tracked key acts again in this frame.
void Key_Repeat_Taken();
// Every tracked key taken as up (for tests).
void Reset_Key_Repeat();
