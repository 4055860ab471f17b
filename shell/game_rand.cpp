#include "shell/game_rand.h"

#include "crt_random.h"
#include "tile3d/error_box.h"

u32* Rand_Table = nullptr;
s32 rand_index = 0;
s32 rand_count = 0;
u8 demo_playback = 0;
float level_start_timer = 0.0f;

s32 Game_Rand() {
    if (level_start_timer > 0.0f) fatal_error("DORB!!");
    if (!demo_playback) return crt_rand();
    // A demo that asks for more than it recorded is damaged: it gets zeros
    // rather than values it never held.
    if (!Rand_Table || rand_index < 0 || rand_index >= rand_count || rand_index >= RAND_TABLE_SIZE) return 0;
    return static_cast<s32>(Rand_Table[rand_index++] & 0x7FFFFFFFu);
}
