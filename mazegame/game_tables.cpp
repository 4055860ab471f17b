#include "mazegame/game_tables.h"

#include <cstring>

#include "mazegame/world_list.h"
#include "shell/game_data.h"
#include "shell/game_rand.h"
#include "tile3d/editor_font.h"
#include "tile3d/error_box.h"
#include "tile3d/named_alloc.h"
#include "tile3d/viewport.h"

s32 ExtraLifeTable[EXTRA_LIFE_COUNT] = {};
u8 use_virtual_screen = 0;
u8* virtual_screen = nullptr;

namespace {

constexpr s32 kExtraLifeScores[EXTRA_LIFE_COUNT] = {10000,  30000,  50000,  75000,  100000,
                                                    200000, 300000, 400000, 500000, 1000000};

// A block of the named allocator; a failure ends the program with `no_memory_text`.
void* table(u32 size, const char* tag, const char* no_memory_text) {
    void* block = zq_mem_alooc(size, tag);
    if (!block) fatal_error(0, "%s", no_memory_text);
    return block;
}

void release(void* block) {
    if (block) zq_mem_alooc_free(block);
}

}  // namespace

void Game_Data_Init(s32 use_virtual) {
    std::memcpy(ExtraLifeTable, kExtraLifeScores, sizeof ExtraLifeTable);
    load_editor_font("data\\font.dat");
    MAPA_TECLADO = static_cast<u8*>(table(KEY_TABLE_SIZE, "mapa_teclado", "Not enough memory for 'MAPA_TECLADO'"));
    std::memset(MAPA_TECLADO, 0, KEY_TABLE_SIZE);
    use_virtual_screen = static_cast<u8>(use_virtual);
    if (use_virtual_screen) {
        virtual_screen = static_cast<u8*>(table(VIRTUAL_SCREEN_BYTES, "virtual", "Not enough memory for 'virtual'"));
        frame_buffer = virtual_screen;
    }
    Rand_Table = static_cast<u32*>(
        table(RAND_TABLE_SIZE * sizeof(u32), "rand table", "Not enough memory for Rand Table"));
    Player_Movement_Table = static_cast<u8*>(
        table(PLAYER_MOVEMENT_TABLE_SIZE, "player movement table", "Not enough memory for Player_Movement_Table"));
    Load_Worlds_Filenames();
}

void Free_Game_Tables() {
    Free_Worlds();
    release(MAPA_TECLADO);
    MAPA_TECLADO = nullptr;
    if (use_virtual_screen) {
        if (frame_buffer == virtual_screen) frame_buffer = nullptr;
        release(virtual_screen);
        virtual_screen = nullptr;
    }
    release(Rand_Table);
    Rand_Table = nullptr;
    release(Player_Movement_Table);
    Player_Movement_Table = nullptr;
    free_editor_font();
}
