/*
 * Allocates and frees the tables both games share, ending the program when a block cannot be had,
 * so callers use the pointers unchecked.
 */
#include "shell/game_tables.h"

#include <cstring>

#include "shell/game_data.h"
#include "shell/game_rand.h"
#include "tile3d/error_box.h"

void* Game_Table(u32 size, const char* tag, const char* no_memory_text) {
    void* block = zq_mem_alooc(size, tag);
    // Passed through "%s" so that a percent sign in the text is not read as a format.
    if (!block) fatal_error("%s", no_memory_text);
    return block;
}

void Allocate_Key_Table() {
    MAPA_TECLADO = static_cast<u8*>(Game_Table(KEY_TABLE_SIZE, "mapa_teclado", "Not enough memory for 'MAPA_TECLADO'"));
    std::memset(MAPA_TECLADO, 0, KEY_TABLE_SIZE);
}

void Allocate_Demo_Tables() {
    // Neither table is cleared here, unlike the key table.
    Rand_Table = static_cast<u32*>(
        Game_Table(RAND_TABLE_SIZE * sizeof(u32), "rand table", "Not enough memory for Rand Table"));
    Player_Movement_Table = static_cast<u8*>(Game_Table(PLAYER_MOVEMENT_TABLE_SIZE, "player movement table",
                                                        "Not enough memory for Player_Movement_Table"));
}

void Free_Demo_Tables() {
    Release_Game_Table(Rand_Table);
    Release_Game_Table(Player_Movement_Table);
}
