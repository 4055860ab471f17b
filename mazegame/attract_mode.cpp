#include "mazegame/attract_mode.h"

#include <cstring>

#include "mazegame/level_setup.h"
#include "mazegame/maze_shell.h"
#include "mazegame/world_list.h"
#include "shell/game_rand.h"
#include "tile3d/renderer.h"

s32 playlist_index = 0;
u8 first_demo = 1;

namespace {

u32 read_u32_le(const u8* bytes) {
    return static_cast<u32>(bytes[0]) | static_cast<u32>(bytes[1]) << 8 | static_cast<u32>(bytes[2]) << 16 |
           static_cast<u32>(bytes[3]) << 24;
}

// Whether the head's world, levels and laps are ones the world lists hold.
bool head_in_range(const DemoHead& head) {
    if (head.world >= WORLDS) return false;
    for (s32 w = 0; w < WORLDS; ++w)
        if (head.level[w] < 1 || head.level[w] > WorldList[w].level_count || head.lap[w] < 1) return false;
    return true;
}

}  // namespace

bool Parse_Demo_File(const u8* bytes, size_t size, DemoHead* head, u8* steps, u32* rands) {
    if (size < static_cast<size_t>(DEMO_HEAD_BYTES)) return false;
    DemoHead read;
    read.world = bytes[0];
    for (s32 w = 0; w < WORLDS; ++w) {
        read.level[w] = bytes[1 + 2 * w];
        read.lap[w] = bytes[2 + 2 * w];
    }
    read.steps = read_u32_le(bytes + 7);
    read.rands = read_u32_le(bytes + 11);
    if (!head_in_range(read) || read.steps > static_cast<u32>(DEMO_MAX_STEPS) ||
        read.rands > static_cast<u32>(RAND_TABLE_SIZE))
        return false;
    const size_t rands_at = DEMO_HEAD_BYTES + static_cast<size_t>(read.steps);
    if (size < rands_at + 4 * static_cast<size_t>(read.rands)) return false;
    *head = read;
    std::memcpy(steps, bytes + DEMO_HEAD_BYTES, read.steps);
    // The values are handed out as non-negative s32.
    for (u32 i = 0; i < read.rands; ++i) rands[i] = read_u32_le(bytes + rands_at + 4 * i) & 0x7FFFFFFFu;
    return true;
}

// Stand-in until the playlist is read: a game on the first level of the
// first world, set up for the frame start-up gave.
void Demo_Init() {
    if (level_loaded) return;
    game_progress = GameProgress{};
    set_3d_viewport(game_max_y, game_max_x);
    change_level(1, 1);
}
