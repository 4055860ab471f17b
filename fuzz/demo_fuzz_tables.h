// What both games' recorded-game fuzz targets share: the step and value
// tables a parse writes, filled with a pattern before each input, and the
// checks of a file that is taken (its bytes where they belong) and of one
// that is refused (nothing written).
#pragma once

#include <cstdint>
#include <cstring>

#include "shell/demo_list.h"
#include "shell/game_data.h"
#include "shell/game_rand.h"

namespace demo_fuzz {

constexpr u8 kUnwritten = 0xA5;

// Set by Fill before each input; the parse writes them.
inline u8 steps[PLAYER_MOVEMENT_TABLE_SIZE];
inline u32 rands[RAND_TABLE_SIZE];
// As many bytes of kUnwritten and of zeros as the larger table, to compare with.
inline u8 unwritten[sizeof rands];
inline u8 zeros[sizeof rands];

// Bytes from..to of `table` all equal `pattern`'s.
inline bool All_Of(const u8* pattern, const void* table, size_t from, size_t to) {
    return std::memcmp(static_cast<const u8*>(table) + from, pattern, to - from) == 0;
}

// Both tables and the `head_size` bytes of `head` filled with kUnwritten.
inline void Fill(void* head, size_t head_size) {
    std::memset(unwritten, kUnwritten, sizeof unwritten);
    std::memset(steps, kUnwritten, sizeof steps);
    std::memset(rands, kUnwritten, sizeof rands);
    std::memset(head, kUnwritten, head_size);
}

// Traps unless a taken file holds its counts' bytes after its `head_bytes`
// head, its step bytes stand in steps as they are, and its values in rands
// with their top bit clear.
inline void Check_Taken_Tables(const uint8_t* data, size_t size, size_t head_bytes, u32 step_count, u32 rand_count) {
    const size_t rands_at = head_bytes + step_count;
    if (size < rands_at + 4 * static_cast<size_t>(rand_count)) __builtin_trap();
    if (std::memcmp(steps, data + head_bytes, step_count) != 0) __builtin_trap();
    for (u32 i = 0; i < rand_count; ++i)
        if (rands[i] != (Demo_File_U32(data + rands_at + 4 * i) & 0x7FFFFFFFu)) __builtin_trap();
}

// Traps unless a refused file left `head` and both tables as Fill left them.
inline void Check_Refused(const void* head, size_t head_size) {
    if (!All_Of(unwritten, head, 0, head_size) || !All_Of(unwritten, steps, 0, sizeof steps) ||
        !All_Of(unwritten, rands, 0, sizeof rands))
        __builtin_trap();
}

}  // namespace demo_fuzz
