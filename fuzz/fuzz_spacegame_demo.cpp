// Any bytes as a recorded game of the space game's attract mode. A file
// that is taken has a level with a slot and counts its tables take, its
// step bytes copied as they stand, every value with its top bit clear and
// both tables cleared past its counts; a file that is refused leaves the
// head and both tables as they were.
#include <cstdint>
#include <cstring>

#include "shell/demo_list.h"
#include "shell/game_data.h"
#include "shell/game_rand.h"
#include "spacegame/levels_file.h"
#include "spacegame/space_attract.h"

namespace {

constexpr s32 kLevels = 5;  // the run's levels file defines five, slot 6 is the default
constexpr u8 kUnwritten = 0xA5;

// The tables a parse writes, refilled with kUnwritten before each input,
// and as many bytes of kUnwritten and of zeros to compare them with.
u8 steps[PLAYER_MOVEMENT_TABLE_SIZE];
u32 rands[RAND_TABLE_SIZE];
u8 unwritten[sizeof rands];
u8 zeros[sizeof rands];

bool all_of(const u8* pattern, const void* table, size_t from, size_t to) {
    return std::memcmp(static_cast<const u8*>(table) + from, pattern, to - from) == 0;
}

void check_taken(const uint8_t* data, size_t size, const SpaceDemoHead& head) {
    if (head.level < 1 || head.level > static_cast<u32>(kLevels) + 1) __builtin_trap();
    if (head.steps > static_cast<u32>(PLAYER_MOVEMENT_TABLE_SIZE) || head.rands > static_cast<u32>(RAND_TABLE_SIZE))
        __builtin_trap();
    const size_t rands_at = SPACE_DEMO_HEAD_BYTES + head.steps;
    if (size < rands_at + 4 * static_cast<size_t>(head.rands)) __builtin_trap();
    if (std::memcmp(steps, data + SPACE_DEMO_HEAD_BYTES, head.steps) != 0) __builtin_trap();
    for (u32 i = 0; i < head.rands; ++i)
        if (rands[i] != (Demo_File_U32(data + rands_at + 4 * i) & 0x7FFFFFFFu)) __builtin_trap();
    if (!all_of(zeros, steps, head.steps, sizeof steps) || !all_of(zeros, rands, 4 * size_t{head.rands}, sizeof rands))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    level_count = kLevels;
    std::memset(unwritten, kUnwritten, sizeof unwritten);
    std::memset(steps, kUnwritten, sizeof steps);
    std::memset(rands, kUnwritten, sizeof rands);
    SpaceDemoHead head;
    std::memset(&head, kUnwritten, sizeof head);
    if (Parse_Space_Demo_File(data, size, &head, steps, rands)) {
        check_taken(data, size, head);
    } else if (!all_of(unwritten, &head, 0, sizeof head) || !all_of(unwritten, steps, 0, sizeof steps) ||
               !all_of(unwritten, rands, 0, sizeof rands)) {
        __builtin_trap();
    }
    return 0;
}
