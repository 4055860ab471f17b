// Any text as a messages file. Whatever loads is walked through (each text
// a terminated string in its slot), then freed.
#include <cstdint>
#include <cstring>

#include "fuzz_shell.h"
#include "shell/game_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const s32 held = fuzz_shell_begin(data, size, {"DATA/MSG.TXT"});
    try {
        Load_Game_Messages("DATA\\MSG.TXT");
    } catch (const FatalEnd&) {
    }
    if (game_message_count < 0 || game_message_count >= GAME_MESSAGE_SLOTS) __builtin_trap();
    size_t total = 0;
    for (s32 i = 0; i < game_message_count; ++i) total += std::strlen(game_messages[i]);
    volatile size_t keep = total;
    (void)keep;
    Free_Game_Messages();
    fuzz_shell_end(held);
    return 0;
}
