// Any text as the maze game's three world files. Whatever loads is walked
// through: at most 24 levels a world, every stem and song empty or a safe
// name, then everything freed.
#include <cstdint>
#include <cstring>

#include "fuzz_shell.h"
#include "mazegame/world_list.h"
#include "shell/data_names.h"

namespace {

void check_name(const char* name) {
    if (!name) __builtin_trap();
    if (name[0] && (std::strlen(name) >= WORLD_TEXT_SIZE || !is_safe_data_name(name))) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const s32 held = fuzz_shell_begin(data, size, {"DATA/WORLD1.DAT", "DATA/WORLD2.DAT", "DATA/WORLD3.DAT"});
    try {
        Load_Worlds_Filenames();
    } catch (const FatalEnd&) {
    }
    for (const WorldInfo& world : WorldList) {
        if (world.level_count > WORLD_MAX_LEVELS) __builtin_trap();
        if (world.name && std::strlen(world.name) >= WORLD_TEXT_SIZE) __builtin_trap();
        for (s32 i = 0; i < world.level_count; ++i) {
            // A level counted before its song was allocated has a stem only.
            check_name(world.level[i].stem);
            if (world.level[i].song) check_name(world.level[i].song);
        }
    }
    Free_Worlds();
    fuzz_shell_end(held);
    return 0;
}
