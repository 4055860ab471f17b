// Any bytes as a recorded game of the space game's attract mode. A file
// that is taken has a level with a slot and counts its tables take, its
// step bytes copied as they stand, every value with its top bit clear and
// both tables cleared past its counts; a file that is refused leaves the
// head and both tables as they were.
#include <cstdint>

#include "demo_fuzz_tables.h"
#include "spacegame/levels_file.h"
#include "spacegame/space_attract.h"

namespace {

using namespace demo_fuzz;

constexpr s32 kLevels = 5;  // the run's levels file defines five, slot 6 is the default

void check_taken(const uint8_t* data, size_t size, const SpaceDemoHead& head) {
    if (head.level < 1 || head.level > static_cast<u32>(kLevels) + 1) __builtin_trap();
    if (head.steps > static_cast<u32>(PLAYER_MOVEMENT_TABLE_SIZE) || head.rands > static_cast<u32>(RAND_TABLE_SIZE))
        __builtin_trap();
    Check_Taken_Tables(data, size, SPACE_DEMO_HEAD_BYTES, head.steps, head.rands);
    if (!All_Of(zeros, steps, head.steps, sizeof steps) || !All_Of(zeros, rands, 4 * size_t{head.rands}, sizeof rands))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    level_count = kLevels;
    SpaceDemoHead head;
    Fill(&head, sizeof head);
    if (Parse_Space_Demo_File(data, size, &head, steps, rands)) check_taken(data, size, head);
    else Check_Refused(&head, sizeof head);
    return 0;
}
