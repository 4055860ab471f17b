// Any text as the space game's levels file. Whatever loads is walked
// through: at most 48 levels, every slot a grid or rings whose bomb kinds
// are 1..199 digits 0..5 and whose enemy lines fit their buffers, then
// everything freed.
#include <cstdint>
#include <cstring>

#include "fuzz_shell.h"
#include "spacegame/levels_file.h"

namespace {

void check_slot(const LevelInfo& slot) {
    if (slot.type != FORMATION_GRID && slot.type != FORMATION_RINGS) __builtin_trap();
    const size_t kinds = std::strlen(slot.bomb_kinds);
    if (kinds == 0 || kinds >= BOMB_KINDS_SIZE) __builtin_trap();
    for (size_t i = 0; i < kinds; ++i)
        if (slot.bomb_kinds[i] < '0' || slot.bomb_kinds[i] > '5') __builtin_trap();
    for (const char* line : slot.lines)
        if (std::strlen(line) >= ENEMY_LINE_SIZE) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const s32 held = fuzz_shell_begin(data, size, {"DATA/LEVELS.TXT"});
    try {
        Levels_Init();
        if (level_count < 0 || level_count > MAX_LEVELS) __builtin_trap();
        for (s32 level = 1; level <= level_count + 1; ++level) check_slot(Level_Info(level));
    } catch (const FatalEnd&) {
    }
    Free_Levels();
    fuzz_shell_end(held);
    return 0;
}
