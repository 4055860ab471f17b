// Any bytes as a level map, loaded behind one fixed definition (pictures
// served from memory) with its animated objects created. A fault ends the
// program: here the end unwinds back to the target, after which the level's
// release must give back every block. A loaded level must hold finite
// objects within the created range, every listed object must exist, and the
// map saved back must load to the same bytes.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_tile3d.h"
#include "level_def_writer.h"
#include "tile3d/level_map.h"
#include "tile3d/tile3d.h"

namespace {

void served_picture(const char*, PcxPicture* picture) {
    picture->width = picture->height = 4;
    picture->pixels = static_cast<u8*>(zq_mem_alooc(16, "pcx data in load pcx file"));
    for (int i = 0; i < 16; ++i) picture->pixels[i] = static_cast<u8>(10 + i);
}

// 6 x 5 cells of 16, three tiles, sprites 0..5 and one animated object.
void write_definition() {
    LevelDefinition d;
    d.settings = {6, 5, 16, 32, 32, 256, 10, 10, 100};
    d.floors = {{"FLOOR", "FLOOR.PCX"}};
    d.walls = {{"WALL", "WALL.PCX"}};
    d.sprite_bitmaps = {{"BALL", "BALL.PCX"}};
    d.tiles = {{1, "FLOOR", "NULL", {}, {}, {}, {}},
               {2, "FLOOR", "FLOOR", {"WALL"}, {"WALL"}, {"WALL", true}, {"WALL"}},
               {200, "NULL", "NULL", {}, {}, {}, {}}};
    for (int s = 0; s <= 5; ++s) d.sprites.push_back({s, s ? "BALL" : "NULL", 10 + s, 4 * s, s % 5, {s}});
    d.animated_objects = {{3, {{8, 0, 8, 2, 0}, {40, 0, 60, 3, 5}}}};
    if (!save_def_file("FUZZ_MAP.DEF", d)) __builtin_trap();
}

std::vector<uint8_t> saved(const char* name) {
    save_level_map(name, world, level_settings.world_height, level_settings.world_width, objects, last_object);
    std::ifstream in(name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void check_and_resave() {
    if (last_object < 0 || last_object > MAX_CREATED_OBJECT) __builtin_trap();
    for (s32 i = 1; i <= last_object; ++i)
        if (!std::isfinite(objects[i].x) || !std::isfinite(objects[i].z) || !sprites[objects[i].sprite].defined)
            __builtin_trap();
    for (s32 i = 0; i < level_settings.world_width * level_settings.world_height; ++i) {
        if (world[i].light > 15 || world[i].brightness > 15) __builtin_trap();
        for (s32 k = 0; k < tiles_obj[i].count; ++k)
            if (tiles_obj[i].objects[k] < 1 || tiles_obj[i].objects[k] > last_object) __builtin_trap();
    }
    // Named for this process: parallel jobs share the folder.
    static const std::string first_name = "FUZZ_MAP_1_" + std::to_string(getpid()) + ".MAP";
    static const std::string second_name = "FUZZ_MAP_2_" + std::to_string(getpid()) + ".MAP";
    const std::vector<uint8_t> first = saved(first_name.c_str());
    if (Load_Level("FUZZ_MAP.DEF", first_name.c_str(), 0) != 0) __builtin_trap();
    if (saved(second_name.c_str()) != first) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Tile3dFuzzInput input = fuzz_tile3d_begin(data, size, ".map");
    set_pcx_load_hook(served_picture);
    static bool written = (write_definition(), true);
    (void)written;
    level_settings = LevelSettings{};
    try {
        if (Load_Level("FUZZ_MAP.DEF", input.name.c_str(), 1) != 0) __builtin_trap();
        check_and_resave();
    } catch (const FatalEnd&) {
    }
    free_level_data();
    fuzz_tile3d_end(input);
    return 0;
}
