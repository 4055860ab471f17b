// Any bytes as the maze game's saved games, "data\games.dat". The slots
// that count as used must be ones a game can start from; the load and save
// pages are drawn with the cursor anywhere; a save then writes back every
// slot the file held whole, byte for byte, and empty slots for the rest.
#include <algorithm>
#include <cstdint>

#include "fuzz_mazegame_screens.h"
#include "mazegame/saved_games.h"
#include "mazegame/world_list.h"

namespace {

// World names and level counts of the run: a full world, a short one, an empty one.
char world_names[WORLD_COUNT][8] = {"EARTH", "SEA", "SKY"};
constexpr u8 kLevelCounts[WORLD_COUNT] = {WORLD_MAX_LEVELS, 3, 0};

void check_used_slots() {
    for (s32 slot = 0; slot < SAVED_GAME_SLOTS; ++slot) {
        if (!Saved_Game_Used(slot)) continue;
        const u8 world = saved_games[slot].world;
        if (world != SAVED_GAME_HUB && (world >= WORLD_COUNT || saved_games[slot].level > kLevelCounts[world]))
            __builtin_trap();
        if (saved_games[slot].lap < 1 || saved_games[slot].level < 1) __builtin_trap();
        if (saved_games[slot].lives < 1 || saved_games[slot].lives > SAVED_GAME_MAX_LIVES) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const s32 held = fuzz_shell_begin(data, size, {"data/games.dat"});
    const WorldInfo kept[WORLD_COUNT] = {WorldList[0], WorldList[1], WorldList[2]};
    for (s32 w = 0; w < WORLD_COUNT; ++w) {
        WorldList[w].name = world_names[w];
        WorldList[w].level_count = kLevelCounts[w];
    }
    Load_Saved_Games();
    check_used_slots();

    std::vector<uint8_t> frame;
    try {
        maze_screens::begin(frame);
        saved_game_cursor = static_cast<s32>(size % SAVED_GAME_SLOTS);
        Draw_Saved_Games(0);
        Draw_Saved_Games(1);
        maze_screens::end(frame);
    } catch (const FatalEnd&) {
        __builtin_trap();  // the pages have every sprite they draw
    }

    if (!Save_Saved_Games()) __builtin_trap();
    std::vector<uint8_t> expected(SAVED_GAMES_FILE_BYTES, 0);
    const size_t whole = std::min<size_t>(size / SAVED_GAME_SLOT_BYTES * SAVED_GAME_SLOT_BYTES, expected.size());
    std::copy(data, data + whole, expected.begin());
    if (maze_screens::written("data/games.dat") != expected) __builtin_trap();

    for (s32 w = 0; w < WORLD_COUNT; ++w) WorldList[w] = kept[w];
    fuzz_shell_end(held);
    return 0;
}
