// Any bytes as a recorded game of the maze game's attract mode. A file that
// is taken has a head the world lists hold and counts its tables take, its
// step bytes copied as they stand and every value with its top bit clear,
// and nothing past its counts written; a file that is refused leaves the
// head and both tables as they were.
#include <cstdint>
#include <cstring>

#include "demo_fuzz_tables.h"
#include "mazegame/attract_mode.h"
#include "mazegame/world_list.h"

namespace {

using namespace demo_fuzz;

// Level counts of the run: a full world, a short one, a one-level one.
constexpr u8 kLevelCounts[WORLD_COUNT] = {WORLD_MAX_LEVELS, 3, 1};

void check_taken(const uint8_t* data, size_t size, const DemoHead& head) {
    if (head.world >= WORLD_COUNT) __builtin_trap();
    for (s32 w = 0; w < WORLD_COUNT; ++w)
        if (head.level[w] < 1 || head.level[w] > kLevelCounts[w] || head.lap[w] < 1) __builtin_trap();
    if (head.steps > static_cast<u32>(DEMO_MAX_STEPS) || head.rands > static_cast<u32>(RAND_TABLE_SIZE))
        __builtin_trap();
    Check_Taken_Tables(data, size, DEMO_HEAD_BYTES, head.steps, head.rands);
    if (!All_Of(unwritten, steps, head.steps, sizeof steps) ||
        !All_Of(unwritten, rands, 4 * static_cast<size_t>(head.rands), sizeof rands))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (s32 w = 0; w < WORLD_COUNT; ++w) WorldList[w].level_count = kLevelCounts[w];
    DemoHead head;
    Fill(&head, sizeof head);
    if (Parse_Demo_File(data, size, &head, steps, rands)) check_taken(data, size, head);
    else Check_Refused(&head, sizeof head);
    return 0;
}
