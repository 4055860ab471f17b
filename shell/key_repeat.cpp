#include "shell/key_repeat.h"

#include "messages.h"
#include "shell/game_data.h"

namespace {

struct TrackedKey {
    u8 code;
    bool held;    // down in the last frame looked at
    bool due;     // acts in this frame
    u32 next_ms;  // clock time of the next repeat while held
};

// The tracked keys' state; Key_Repeat_Frame updates it once a frame.
TrackedKey tracked_keys[] = {{0x48, false, false, 0}, {0x50, false, false, 0}, {0x4B, false, false, 0},
                             {0x4D, false, false, 0}, {0x1C, false, false, 0}, {0x39, false, false, 0}};

// Whether clock time `a` is at or after `b`, across the clock's wrap.
bool reached(u32 a, u32 b) { return static_cast<s32>(a - b) >= 0; }

void look_at(TrackedKey& key, u32 now) {
    key.due = false;
    if (!Key_Pressed(key.code)) {
        key.held = false;
        return;
    }
    if (!key.held) {
        key.held = key.due = true;
        key.next_ms = now + KEY_REPEAT_DELAY_MS;
        return;
    }
    if (!reached(now, key.next_ms)) return;
    key.due = true;
    // Keep the cadence; after a frame that came late by a whole interval or
    // more, count it from now rather than make up the missed repeats.
    const u32 late = now - key.next_ms;
    key.next_ms = (late < KEY_REPEAT_INTERVAL_MS ? key.next_ms : now) + KEY_REPEAT_INTERVAL_MS;
}

}  // namespace

void Key_Repeat_Frame() {
    const u32 now = GetTickCount();
    for (TrackedKey& key : tracked_keys) look_at(key, now);
}

bool Key_Repeat_Tracked(u8 code) {
    for (const TrackedKey& key : tracked_keys)
        if (key.code == code) return true;
    return false;
}

bool Key_Repeat_Due(u8 code) {
    for (const TrackedKey& key : tracked_keys)
        if (key.code == code) return key.due;
    return false;
}

void Key_Repeat_Taken() {
    for (TrackedKey& key : tracked_keys) key.due = false;
}

void Reset_Key_Repeat() {
    for (TrackedKey& key : tracked_keys) key.held = key.due = false;
}
