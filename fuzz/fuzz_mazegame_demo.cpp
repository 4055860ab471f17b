// Any bytes as a recorded game of the maze game's attract mode. A file that
// is taken has a head the world lists hold and counts its tables take, its
// step bytes copied as they stand and every value with its top bit clear,
// and nothing past its counts written; a file that is refused leaves the
// head and both tables as they were.
#include <cstdint>
#include <cstring>

#include "mazegame/attract_mode.h"
#include "mazegame/world_list.h"
#include "shell/game_rand.h"

namespace {

// Level counts of the run: a full world, a short one, a one-level one.
constexpr u8 kLevelCounts[WORLD_COUNT] = {WORLD_MAX_LEVELS, 3, 1};
constexpr u8 kUnwritten = 0xA5;

// The tables a parse writes, refilled with kUnwritten before each input,
// and as many bytes of kUnwritten to compare them with.
u8 steps[PLAYER_MOVEMENT_TABLE_SIZE];
u32 rands[RAND_TABLE_SIZE];
u8 unwritten[sizeof rands];

u32 le32(const uint8_t* p) {
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
           static_cast<u32>(p[3]) << 24;
}

bool all_unwritten(const void* table, size_t from, size_t to) {
    return std::memcmp(static_cast<const u8*>(table) + from, unwritten, to - from) == 0;
}

void check_taken(const uint8_t* data, size_t size, const DemoHead& head) {
    if (head.world >= WORLD_COUNT) __builtin_trap();
    for (s32 w = 0; w < WORLD_COUNT; ++w)
        if (head.level[w] < 1 || head.level[w] > kLevelCounts[w] || head.lap[w] < 1) __builtin_trap();
    if (head.steps > static_cast<u32>(DEMO_MAX_STEPS) || head.rands > static_cast<u32>(RAND_TABLE_SIZE))
        __builtin_trap();
    const size_t rands_at = DEMO_HEAD_BYTES + head.steps;
    if (size < rands_at + 4 * static_cast<size_t>(head.rands)) __builtin_trap();
    if (std::memcmp(steps, data + DEMO_HEAD_BYTES, head.steps) != 0) __builtin_trap();
    for (u32 i = 0; i < head.rands; ++i)
        if (rands[i] != (le32(data + rands_at + 4 * i) & 0x7FFFFFFFu)) __builtin_trap();
    if (!all_unwritten(steps, head.steps, sizeof steps) ||
        !all_unwritten(rands, 4 * static_cast<size_t>(head.rands), sizeof rands))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (s32 w = 0; w < WORLD_COUNT; ++w) WorldList[w].level_count = kLevelCounts[w];
    std::memset(unwritten, kUnwritten, sizeof unwritten);
    std::memset(steps, kUnwritten, sizeof steps);
    std::memset(rands, kUnwritten, sizeof rands);
    DemoHead head;
    std::memset(&head, kUnwritten, sizeof head);
    if (Parse_Demo_File(data, size, &head, steps, rands)) {
        check_taken(data, size, head);
    } else if (!all_unwritten(&head, 0, sizeof head) || !all_unwritten(steps, 0, sizeof steps) ||
               !all_unwritten(rands, 0, sizeof rands)) {
        __builtin_trap();
    }
    return 0;
}
