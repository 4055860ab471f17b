// Any text as the attract mode's playlist, read entry after entry as the
// attract mode reads it. Every entry taken must name a safe path.
#include <cstdint>
#include <cstring>

#include "fuzz_shell.h"
#include "shell/data_names.h"
#include "shell/demo_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const s32 held = fuzz_shell_begin(data, size, {"data/demos.dat"});
    try {
        s32 index = 0;
        for (int i = 0; i < 4; ++i) {
            DemoEntry entry{};
            Read_Demo_Entry(&index, &entry);
            if (!is_safe_data_path(entry.name) || index < 1) __builtin_trap();
            if (entry.kind == DEMO_ENTRY_STILL && (entry.still_time < -99 || entry.still_time > 999)) __builtin_trap();
        }
    } catch (const FatalEnd&) {
    }
    fuzz_shell_end(held);
    return 0;
}
