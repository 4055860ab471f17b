/*
 * Keeps the message texts and the frame's key presses. Loading turns each line starting with '#'
 * into a block of its own, and game_message_count is both the next free slot and the number of
 * texts to free. Free the old texts before loading again, since a load restarts the count without
 * releasing them.
 */
#include "shell/game_data.h"

#include <cstdio>

#include "engine/memory.h"
#include "shell/data_lines.h"

u8* MAPA_TECLADO = nullptr;
char* game_messages[GAME_MESSAGE_SLOTS] = {};
s32 game_message_count = 0;
u8* Player_Movement_Table = nullptr;

namespace {

// The scan codes the logic reads as one-frame presses.
constexpr u8 kFrameKeys[] = {0x39, 0x0C, 0x0D, 0x4E, 0x4A, 0x49, 0x51, 0x48, 0x50, 0x4D, 0x4B,
                             0x01, 0x23, 0x19, 0x1C, 0x0F, 0x1F, 0x1E, 0x3F, 0x40, 0x41, 0x42};

// Stores the text after the '#' of data_line as the next message, in its
// own block named by the line.
void add_message() {
    // With 70 slots, the 69th message fills slot 68 and a 70th ends the program, so the last slot
    // stays null.
    if (game_message_count >= GAME_MESSAGE_SLOTS - 1) data_lines_fatal("Too many game messages !!");
    game_messages[game_message_count++] = data_lines_text("Cant allocate memory for game_messages");
}

}  // namespace

void Load_Game_Messages(const char* file_name) {
    game_message_count = 0;
    data_lines_allocate("aux buffer for load_game_messages", "Not enough memory for buffer in Load_Game_Messages()");
    data_lines_open_or_end(file_name, "Cant open messages.txt file");
    while (data_lines_next())
        if (data_line[0] == '#') add_message();
    release_data_lines();
}

void Check_Message_Count(const char* file_name, s32 shown) {
    if (game_message_count >= shown) return;
    std::fprintf(stderr, "%s holds %d of the game's %d messages: the missing texts are not shown.\n", file_name,
                 game_message_count, shown);
}

void Free_Game_Messages() {
    for (s32 i = game_message_count - 1; i >= 0; --i) {
        zq_mem_free(game_messages[i]);
        // Cleared so that, when the next file holds fewer messages, the slots past its end are
        // null and not freed pointers.
        game_messages[i] = nullptr;
    }
    game_message_count = 0;
}

void Clear_Keys() {
    if (!MAPA_TECLADO) return;
    for (u8 code : kFrameKeys) MAPA_TECLADO[code] = 0;
}
