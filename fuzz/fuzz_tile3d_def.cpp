// Any text as a level definition, loaded without a map. Every picture it
// names is served from memory (an 8 x 8 picture with a hole), so the
// directives that need pictures are reached whatever the names. A fault ends
// the program: here the end unwinds back to the target, after which the
// level's release must give back every block. A loaded level is walked
// through, so a table that claims more than it holds shows.
#include <cstdint>
#include <string>

#include "fuzz_tile3d.h"
#include "tile3d/level_map.h"
#include "tile3d/tile3d.h"

namespace {

void served_picture(const char*, PcxPicture* picture) {
    picture->width = picture->height = 8;
    picture->pixels = static_cast<u8*>(zq_mem_alooc(64, "pcx data in load pcx file"));
    for (int i = 0; i < 64; ++i) picture->pixels[i] = static_cast<u8>(i == 9 ? 0 : 10 + i);
}

u32 walk_level() {
    u32 sum = 0;
    for (u32 i = 0; i < tile_buffer_size; ++i) sum += tile_buffer[i];
    for (s32 i = 0; i < bitmap_count; ++i) sum += tile_buffer[bitmap_index[i].offset];
    for (s32 i = 0; i < sprite_bitmap_count; ++i) {
        const SpriteBitmapEntry& e = sprite_bitmap_index[i];
        for (s32 p = 0; p < e.width * e.height; ++p) sum += e.pixels[p];
    }
    for (s32 i = 0; i < animated_bitmap_count; ++i) {
        const AnimatedBitmap& a = animated_bitmap_index[i];
        if (a.frame_count < 1 || a.frame_count > ANIMATION_MAX_FRAMES) __builtin_trap();
        for (s32 f = 0; f < a.frame_count; ++f)
            if (a.frames[f] < 0 || a.frames[f] >= (a.kind ? sprite_bitmap_count : bitmap_count)) __builtin_trap();
    }
    for (s32 i = 0; i < mov_cell_count; ++i)
        if (!cell_in_grid(mov_cell_index[i].row, mov_cell_index[i].column)) __builtin_trap();
    const s32 cells = level_settings.world_width * level_settings.world_height;
    for (s32 i = 0; i < cells; ++i)
        for (s32 k = 0; k < tiles_obj[i].count; ++k)
            if (tiles_obj[i].objects[k] < 1 || tiles_obj[i].objects[k] > last_object) __builtin_trap();
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Tile3dFuzzInput input = fuzz_tile3d_begin(data, size, ".def");
    set_pcx_load_hook(served_picture);
    level_settings = LevelSettings{};
    try {
        if (Load_Level(input.name.c_str(), "NO_SUCH.MAP", 1) == 0) {
            volatile u32 keep = walk_level();
            (void)keep;
        }
    } catch (const FatalEnd&) {
    }
    free_level_data();
    fuzz_tile3d_end(input);
    return 0;
}
