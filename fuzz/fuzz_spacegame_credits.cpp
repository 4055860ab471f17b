// Any text as the space game's credits file. Whatever loads is walked
// through: at most 149 lines, each shorter than the line buffer, the slots
// past them empty; the scroll runs over them, then everything is freed and
// every block must be back.
#include <cstdint>
#include <cstring>

#include "fuzz_shell.h"
#include "shell/shell_state.h"
#include "spacegame/credits.h"

namespace {

constexpr int kScrollSteps = 64;

void check_loaded() {
    if (game_credits_count < 0 || game_credits_count > CREDITS_SLOTS - 1) __builtin_trap();
    for (s32 i = 0; i < CREDITS_SLOTS; ++i) {
        if (!game_credits[i]) __builtin_trap();
        const size_t length = std::strlen(game_credits[i]);
        if (length >= static_cast<size_t>(DATA_LINE_SIZE) || (i >= game_credits_count && length != 0))
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const s32 held = fuzz_shell_begin(data, size, {"DATA/CREDITS.TXT"});
    try {
        Load_Credits("DATA\\CREDITS.TXT");
        check_loaded();
        time_step = 0.3;
        credits_position = CREDITS_START;
        for (int i = 0; i < kScrollSteps; ++i) Advance_Credits();
        if (credits_position < -1500.0f || credits_position > 12.0f * (game_credits_count + 6)) __builtin_trap();
    } catch (const FatalEnd&) {
    }
    Free_Credits();
    fuzz_shell_end(held);
    return 0;
}
