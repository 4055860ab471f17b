// The pages of the maze game's own files (saved games, high scores) drawn
// the way the menu draws them: over a small level that defines the sprite
// font and the cursor, into a 320 x 200 frame with guard bytes around it
// that no drawing may touch. The level's files are written once per process
// in the shell targets' folder; its pictures are served from memory.
#pragma once

#include <cstdint>
#include <vector>

#include "fuzz_shell.h"
#include "level_def_writer.h"
#include "level_map_writer.h"
#include "tile3d/tile3d.h"

namespace maze_screens {

constexpr size_t kGuard = 256;
constexpr uint8_t kGuardByte = 0x5A;
constexpr size_t kFrameBytes = 320 * 200;

// A picture of 4 x 4 with colour 0 in one corner, for every sprite.
inline void served_picture(const char*, PcxPicture* picture) {
    picture->width = picture->height = 4;
    picture->pixels = static_cast<u8*>(zq_mem_alooc(16, "pcx data in load pcx file"));
    for (int i = 0; i < 16; ++i) picture->pixels[i] = static_cast<u8>(i == 0 ? 0 : 20 + i);
}

// A floor of 2 x 2 cells; the cursor, the unknown character and the font.
inline void write_level() {
    LevelDefinition d;
    d.settings = {2, 2, 12, 32, 32, 256, 10, 10, 100};
    d.floors = {{"FLOOR", "FLOOR.PCX"}};
    d.sprite_bitmaps = {{"BALL", "BALL.PCX"}};
    d.tiles = {{1, "FLOOR", "NULL", {}, {}, {}, {}}};
    for (int s : {100, 170}) d.sprites.push_back({s, "BALL", 8, 8, 0, {}});
    for (int s = 200; s <= 258; ++s) d.sprites.push_back({s, "BALL", 8, 8, 0, {}});
    LevelMapFile m;
    m.cell_size = 12;
    m.rows = m.columns = 2;
    m.cells.assign(4, MapCell{});
    for (MapCell& c : m.cells) c.tile = 1;
    if (!save_def_file("SCREENS.DEF", d) || !save_map_file("SCREENS.MAP", m)) __builtin_trap();
}

// Loads the level and points the frame at `bytes` (guards included).
inline void begin(std::vector<uint8_t>& bytes) {
    static const bool written = (write_level(), true);
    (void)written;
    set_pcx_load_hook(served_picture);
    level_settings = LevelSettings{};
    if (Load_Level("SCREENS.DEF", "SCREENS.MAP", 1) != 0) __builtin_trap();
    init_sprite_font();
    viewport = ViewportState{};
    bytes.assign(kFrameBytes + 2 * kGuard, kGuardByte);
    frame_buffer = bytes.data() + kGuard;
}

// Checks the guards and releases the level.
inline void end(const std::vector<uint8_t>& bytes) {
    frame_buffer = nullptr;
    for (size_t i = 0; i < kGuard; ++i)
        if (bytes[i] != kGuardByte || bytes[kGuard + kFrameBytes + i] != kGuardByte) __builtin_trap();
    free_level_data();
    set_pcx_load_hook(nullptr);
}

// The bytes of a file the game wrote.
inline std::vector<uint8_t> written(const char* path) {
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path, "rb");
    if (!file) __builtin_trap();
    for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
    return bytes;
}

}  // namespace maze_screens
