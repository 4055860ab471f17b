/*
 * Builds the tables that last from start-up to shut-down and frees them again. When the off-screen
 * frame is asked for, frame_buffer is pointed at it, so building and freeing both have to deal
 * with that pointer as well as with the table.
 */
#include "mazegame/game_tables.h"

#include <cstring>

#include "mazegame/world_list.h"
#include "shell/game_data.h"
#include "shell/game_rand.h"
#include "shell/game_tables.h"
#include "tile3d/editor_font.h"
#include "tile3d/viewport.h"

s32 ExtraLifeTable[EXTRA_LIFE_COUNT] = {};
u8 use_virtual_screen = 0;
u8* virtual_screen = nullptr;

namespace {

constexpr s32 kExtraLifeScores[EXTRA_LIFE_COUNT] = {10000,  30000,  50000,  75000,  100000,
                                                    200000, 300000, 400000, 500000, 1000000};

}  // namespace

void Game_Data_Init(s32 use_virtual) {
    std::memcpy(ExtraLifeTable, kExtraLifeScores, sizeof ExtraLifeTable);
    load_editor_font("data\\font.dat");
    Allocate_Key_Table();
    use_virtual_screen = static_cast<u8>(use_virtual);
    if (use_virtual_screen) {
        virtual_screen =
            static_cast<u8*>(Game_Table(VIRTUAL_SCREEN_BYTES, "virtual", "Not enough memory for 'virtual'"));
        frame_buffer = virtual_screen;
    }
    Allocate_Demo_Tables();
    Load_Worlds_Filenames();
}

void Free_Game_Tables() {
    Free_Worlds();
    Release_Game_Table(MAPA_TECLADO);
    if (use_virtual_screen) {
        // frame_buffer may point elsewhere by now, so it is cleared only if it still refers to the
        // frame about to be freed.
        if (frame_buffer == virtual_screen) frame_buffer = nullptr;
        Release_Game_Table(virtual_screen);
    }
    Free_Demo_Tables();
    free_editor_font();
}
