// The 3D view over levels built from the input: a small grid of any cell
// size with random tiles, corner heights, light and objects of every flag,
// seen at a random viewport (up to 1280 x 1100) from a few random cameras,
// outside the grid and at non-finite positions included, with the shading
// switches, fog, horizon shift and editor flag the input gives. Every frame
// must leave the guard bytes around it untouched and the horizon as it was.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "colour_tables_writer.h"
#include "fuzz_tile3d.h"
#include "level_def_writer.h"
#include "level_map_writer.h"
#include "tile3d/tile3d.h"

namespace {

// The files of this process, named for it so that parallel jobs in one
// folder keep apart.
std::string file_named(const char* extension) {
    static const std::string stem = "FUZZ_RENDER_" + std::to_string(getpid());
    return stem + extension;
}

// The input read front to back; zeros once it runs out.
class InputReader {
public:
    InputReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    template <typename T>
    T take() {
        T value{};
        const size_t n = std::min(sizeof value, size_ - at_);
        std::memcpy(&value, data_ + at_, n);
        at_ += n;
        return value;
    }
    int in_range(int low, int high) { return low + static_cast<int>(take<uint16_t>() % (high - low + 1)); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// A picture of 8 x 8 with colour 0 in one corner, for every bitmap.
void served_picture(const char*, PcxPicture* picture) {
    picture->width = picture->height = 8;
    picture->pixels = static_cast<u8*>(zq_mem_alooc(64, "pcx data in load pcx file"));
    for (int i = 0; i < 64; ++i) picture->pixels[i] = static_cast<u8>(i < 3 ? 0 : 10 + i);
}

// Tiles: a floor, a closed block with a '!' wall, a block without an upper
// bitmap and a translucent wall, a ceiling only. Sprites 1..5 of every flag.
bool write_definition(InputReader& in, int columns, int rows, int cell) {
    LevelDefinition d;
    d.settings = {columns, rows, cell, 32, 32, 256, 10, 10, in.in_range(0, 400)};
    d.floors = {{"FLOOR", "FLOOR.PCX"}, {"TOP", "TOP.PCX"}};
    d.walls = {{"WALL", "WALL.PCX"}, {"GLASS", "GLASS.PCX", 2}, {"HASH", "HASH.PCX", 0, true}};
    d.sprite_bitmaps = {{"BALL", "BALL.PCX"}};
    d.tiles = {{1, "FLOOR", "NULL", {}, {}, {}, {}},
               {2, "TOP", "FLOOR", {"WALL"}, {"HASH"}, {"WALL", true}, {"WALL"}},
               {3, "TOP", "NULL", {"GLASS"}, {"WALL"}, {"HASH"}, {"GLASS", true}},
               {4, "NULL", "TOP", {"HASH"}, {}, {"WALL"}, {"WALL"}}};
    for (int s = 1; s <= 5; ++s) d.sprites.push_back({s, "BALL", 4 + 6 * s, 3 * s, s - 1, {}});
    return save_def_file(file_named(".DEF"), d);
}

bool write_map(InputReader& in, int columns, int rows, int cell) {
    LevelMapFile m;
    m.cell_size = cell;
    m.rows = rows;
    m.columns = columns;
    for (int i = 0; i < rows * columns; ++i) {
        MapCell c;
        c.tile = static_cast<int16_t>(in.in_range(0, 4));
        const int shape = in.in_range(0, 3);  // level, sloped across, in depth, any
        const int16_t base = in.take<int16_t>() / 64, rise = in.take<int16_t>() / 256;
        for (int k = 0; k < 4; ++k) {
            const bool raised = shape == 1 ? k >= 2 : shape == 2 ? (k & 1) : shape == 3 && in.take<uint8_t>() & 1;
            c.lower[k] = static_cast<int16_t>(base + (raised ? rise : 0));
            c.upper[k] = static_cast<int16_t>(base + in.in_range(-100, 300));
        }
        c.light = in.take<uint8_t>() & 15;
        c.brightness = in.take<uint8_t>() & 15;
        m.cells.push_back(c);
    }
    const int object_count = in.in_range(0, 24);
    for (int i = 0; i < object_count; ++i) {
        MapObject o;
        o.sprite = static_cast<int16_t>(in.in_range(1, 5));
        o.x = in.in_range(-2 * cell, (columns + 2) * cell) + in.take<uint8_t>() / 256.0;
        o.y = in.in_range(-100, 200);
        o.z = in.in_range(-2 * cell, (rows + 2) * cell) + in.take<uint8_t>() / 256.0;
        o.mirror = in.take<uint8_t>() & 1;
        o.flip = in.take<uint8_t>() & 1;
        o.light = in.take<uint8_t>() & 15;
        m.objects.push_back(o);
    }
    return save_map_file(file_named(".MAP"), m);
}

// Blend tables that add to the screen colour, and a shade table of shifts.
void write_colour_tables() {
    std::vector<ColourTable> tables(5, ColourTable(kColourTableBytes));
    for (size_t i = 0; i < kColourTableBytes; ++i) {
        for (int n = 0; n < 4; ++n) tables[n][i] = static_cast<uint8_t>(i + n);
        tables[4][i] = static_cast<uint8_t>(i + (i >> 8));
    }
    if (!save_colour_tables(file_named(".TAB"), tables)) __builtin_trap();
}

double camera_coordinate(InputReader& in, int extent) {
    const uint8_t kind = in.take<uint8_t>();
    if (kind < 8) return in.take<double>();  // anything, NaN and infinities included
    return in.in_range(-3 * extent, 4 * extent) + in.take<uint8_t>() / 64.0;
}

constexpr size_t kGuard = 256;
constexpr uint8_t kGuardByte = 0x5A;

void draw_frames(InputReader& in, int extent) {
    const int max_x = in.in_range(0, 1279), max_y = in.in_range(0, 1099);
    const size_t size = static_cast<size_t>(max_x + 1) * (max_y + 1);
    std::vector<uint8_t> bytes(size + 2 * kGuard, kGuardByte);
    frame_buffer = bytes.data() + kGuard;
    set_3d_viewport(in.in_range(0, 1099), in.in_range(0, 1279));  // the row table from another viewport
    init_3d_engine();
    set_3d_viewport(max_y, max_x);
    viewport.view_depth = in.in_range(0, 40);
    viewport.draw_surfaces = in.take<uint8_t>() & 1;
    viewport.draw_walls = in.take<uint8_t>() & 1;
    const int frames = in.in_range(1, 4);
    for (int f = 0; f < frames; ++f) {
        shading.shade_cells = in.take<uint8_t>() & 1;
        shading.shade_objects = in.take<uint8_t>() & 1;
        shading.fog_start = in.in_range(-5, 20);
        shading.fog_rate = in.take<int8_t>() / 16.0;
        viewport.horizon_shift = in.in_range(-150, 150);
        const double x = camera_coordinate(in, extent), y = camera_coordinate(in, 100), z = camera_coordinate(in, extent);
        const s32 horizon = viewport.horizon;
        render_3d_view(x, y, z, in.take<uint8_t>() & 1);
        if (viewport.horizon != horizon) __builtin_trap();
        for (size_t i = 0; i < kGuard; ++i)
            if (bytes[i] != kGuardByte || bytes[kGuard + size + i] != kGuardByte) __builtin_trap();
    }
    frame_buffer = nullptr;
    close_3d_engine();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Tile3dFuzzInput input = fuzz_tile3d_begin(data, size, ".bin");
    set_pcx_load_hook(served_picture);
    static bool written = (write_colour_tables(), true);
    (void)written;
    InputReader in(data, size);
    const int columns = in.in_range(1, 8), rows = in.in_range(1, 12);
    const int cell_sizes[] = {8, 12, 16, 32, 64, 1, 300};
    const int cell = cell_sizes[in.in_range(0, 6)];
    level_settings = LevelSettings{};
    try {
        if (!write_definition(in, columns, rows, cell) || !write_map(in, columns, rows, cell)) __builtin_trap();
        if (Load_Level(file_named(".DEF").c_str(), file_named(".MAP").c_str(), 1) != 0) __builtin_trap();
        load_transparency_tables(file_named(".TAB").c_str());
        draw_frames(in, std::max(columns, rows) * cell);
    } catch (const FatalEnd&) {
        frame_buffer = nullptr;
        close_3d_engine();
    }
    free_transparency_tables();
    free_level_data();
    std::remove(file_named(".DEF").c_str());
    std::remove(file_named(".MAP").c_str());
    fuzz_tile3d_end(input);
    return 0;
}
