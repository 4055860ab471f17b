/*
 * Builds a playable level from a definition and a map file, tears it down again, and writes maps
 * back out. Load_Level lets the definition reader allocate and fill the tables first, because the
 * map depends on them: the settings give the grid size and the cell size for rescaling positions,
 * and each map cell is checked against the defined tiles. Map objects come next, then the animated
 * ones are appended behind them. Everything lives in global tables and counts, so free_level_data
 * can clean up even after a load that stopped halfway.
 */
#include "tile3d/level_map.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "atomic_file.h"
#include "engine/io.h"
#include "file_names.h"
#include "messages.h"
#include "tile3d/background.h"
#include "tile3d/error_box.h"
#include "tile3d/level_def.h"
#include "tile3d/named_alloc.h"
#include "tile3d/pool_columns.h"
#include "tile3d/world_objects.h"

namespace {

constexpr DWORD kWarningPause = 3000;  // ms, after each report on standard output
constexpr u8 kMaxLight = 15;

// The map being read; set by read_map while it runs, closed at its end or
// by free_level_data after a fatal box.
ZQ_FILE* map_file = nullptr;

// Takes the pointer by reference so the caller's own variable becomes null; a second call then
// does nothing and level_held no longer counts the table.
template <typename T>
void free_table(T*& table) {
    if (table) zq_mem_alooc_free(table);
    table = nullptr;
}

void close_map() {
    if (map_file) zq_io_file_close(map_file);
    map_file = nullptr;
}

// `what` names the part being read ("its head"), for the line beside the box
// of a map that ends too soon.
void read_exactly(void* buffer, u32 size, const char* path, const char* what) {
    if (zq_io_file_read(map_file, buffer, 1, size) == size) return;
    // Must come before the box, since fatal_error ends the process.
    file_problem_line(zq_io_file_found_name(map_file), "the file ends after %d bytes, inside %s",
                      zq_io_file_tell(map_file), what);
    fatal_error("The map file is damaged : %s", path);
}

// Low byte first, then sign-extended: bytes FF FF give 65535, which the cast turns into -1.
// Callers rely on this to see negative counts.
s32 read_s16(const char* path, const char* what) {
    u8 bytes[2];
    read_exactly(bytes, 2, path, what);
    return static_cast<s16>(bytes[0] | bytes[1] << 8);
}

// Needs the definition's settings for the size, and its other tables too, because reset_world at
// the end also writes to animated_bitmap_index and Object_EStuff.
void allocate_grid() {
    const s32 cells = level_settings.world_width * level_settings.world_height;
    world = static_cast<WorldCell*>(zq_mem_alooc(static_cast<u32>(sizeof(WorldCell) * cells), "world in load level"));
    if (!world) fatal_error("Not enough memory for 'world'");
    tiles_obj = static_cast<CellObjectList*>(
        zq_mem_alooc(static_cast<u32>(sizeof(CellObjectList) * cells), "tiles obj in load level"));
    if (!tiles_obj) fatal_error("Not enough memory for 'tiles_obj'");
    reset_world();
}

void warn(const char* text) {
    std::fputs(text, stdout);
    // Flushed before the pause, or buffered text might show only after it.
    std::fflush(stdout);
    Sleep(kWarningPause);
}

// The file stores the last index, not a count, so a value of 2 is followed by three records, 0 to
// 2. Slot 0 is read like the others, but its position is not checked and Load_Level's sprite pass
// skips it.
void read_objects(s32 stored_cell, u8 create_animated_objects, const char* path) {
    const s32 last = read_s16(path, "its head");
    const s32 created = create_animated_objects ? ani_objects_count : 0;
    // The stored field is the last object's index: below 0 it is damage, not a count.
    if (last < 0) fatal_error("The map file is damaged : %s (its last object index is %d)", path, last);
    // Leaves room for the objects create_animated_objects appends later without a bounds check of
    // its own.
    if (last + created > MAX_CREATED_OBJECT)
        fatal_error("Too many objects in the map -> %d (at most %d) : %s", last + created, MAX_CREATED_OBJECT, path);
    for (s32 i = 0; i <= last; ++i) {
        u8 record[WORLD_OBJECT_FILE_SIZE];
        read_exactly(record, sizeof record, path, "its objects");
        WorldObject& o = objects[i];
        o = decode_world_object(record);
        // A map saved at this cell size is taken as it stands: scaling by one
        // would still turn a huge position infinite and quiet a stored NaN.
        if (stored_cell > 0 && stored_cell != level_settings.cell_size) {
            // Keeps the object in the same cell when the cell size changed: x 128 saved at size 64
            // and loaded at 32 becomes 128 * 32 / 64 = 64, column 2 both times. Height y is not
            // scaled.
            o.x = o.x * level_settings.cell_size / stored_cell;
            o.z = o.z * level_settings.cell_size / stored_cell;
        }
        // Positions become cell indexes: none may be infinite or NaN, scaled or not.
        if (i > 0 && !(std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.z)))
            fatal_error("Wrong position of object %d in the map", i);
    }
    last_object = last;
}

// A cell's tile that the definition lacks: the box the format gives, and
// beside it the map's cell and the definition that should define the tile.
[[noreturn]] void undefined_tile(s32 row, s32 column, s32 tile) {
    file_problem_line(zq_io_file_found_name(map_file), "the cell at row %d, column %d uses tile %d, which %s does not define%s",
                      row, column, tile, definition_found_name().c_str(),
                      definition_line_count() == 0 ? " (it is empty)" : "");
    fatal_error("A tile number used in the map is not defined in the def file! -> %d", tile);
}

// Copies the overlap of the stored grid and the world; cells outside the map keep their
// reset_world values. With 10 stored columns and a world 8 wide, columns 8 and 9 are still read,
// to stay aligned with the next row, and their tiles are still checked, but they are dropped.
void read_cells(const char* path) {
    const s32 rows = read_s16(path, "its cell rows and columns");
    const s32 columns = read_s16(path, "its cell rows and columns");
    const s32 width = level_settings.world_width, height = level_settings.world_height;
    if (rows != height || columns != width) warn("WARNING!. Height or Size of the world\nhas changed.\n");
    // A negative column count gives an empty buffer instead of wrapping to a huge size.
    std::vector<u8> row_bytes(columns > 0 ? static_cast<size_t>(columns) * WORLD_CELL_FILE_SIZE : 0);
    for (s32 r = 0; r < rows && r < height; ++r) {
        read_exactly(row_bytes.data(), static_cast<u32>(row_bytes.size()), path, "its cells");
        for (s32 c = 0; c < columns; ++c) {
            const WorldCell cell = decode_world_cell(&row_bytes[static_cast<size_t>(c) * WORLD_CELL_FILE_SIZE]);
            // Tile 0 means no tile and needs no definition. The range tests come first so that
            // tiles is never indexed out of bounds.
            if (cell.tile != 0 && (cell.tile > MAX_TILE_NUMBER || cell.tile < 0 || !tiles[cell.tile].defined))
                undefined_tile(r, c, cell.tile);
            if (c < width) world[r * width + c] = cell;
        }
    }
}

void read_map(const char* path, u8 create_animated_objects) {
    last_object = 0;
    map_file = zq_io_file_open(path, "rb");
    if (!map_file) {
        // Not an error to the format, but a level without its map is empty:
        // the player is told why.
        file_problem_line(zq_io_found_name(path), "%s; the level has no cells and no objects", zq_io_open_failure(path));
        Sleep(kWarningPause);
        return;
    }
    s32 stored_cell = 0;  // unknown in the old format
    u8 magic[2];
    read_exactly(magic, 2, path, "its head");
    if ((magic[0] | magic[1] << 8) == LEVEL_MAP_MAGIC) {
        u8 cell[4];
        read_exactly(cell, 4, path, "its head");
        // The top byte is widened to unsigned before the shift, so a value of 128 or more does not
        // shift into the sign bit of an int.
        stored_cell = static_cast<s32>(cell[0] | cell[1] << 8 | cell[2] << 16 | static_cast<u32>(cell[3]) << 24);
    } else {
        // Without the marker, the two bytes just read are already the last object index, so they
        // must be read again.
        zq_io_file_seek(map_file, 0, 0);
        warn("Reading a map saved in the OLD format...\n");
    }
    read_objects(stored_cell, create_animated_objects, path);
    read_cells(path);
    close_map();
}

// The two fields treat excess differently: a light of 20 becomes 0, while a brightness of 20
// becomes 15.
void clamp_cells() {
    const s32 cells = level_settings.world_width * level_settings.world_height;
    for (s32 i = 0; i < cells; ++i) {
        if (world[i].light > kMaxLight) world[i].light = 0;
        if (world[i].brightness > kMaxLight) world[i].brightness = kMaxLight;
    }
}

void create_animated_objects() {
    for (s32 i = 0; i < ani_objects_count; ++i) {
        AnimatedObject& a = Ani_Objects_Index[i];
        // Increments first, so after a map whose last index is 2 the first animated object gets
        // slot 3. Its index is kept in the Ani_Objects_Index entry.
        const s32 index = ++last_object;
        WorldObject& o = objects[index];
        o = {};
        o.sprite = a.sprite;
        o.x = a.x[0];
        o.y = a.y[0];
        o.z = a.z[0];
        o.brightness = kMaxLight;
        a.object = static_cast<s16>(index);
    }
}

// One table is enough to count as held, which catches a load that stopped after allocating only
// some of them.
bool level_held() {
    return world || tiles_obj || tiles || sprites || objects || Object_EStuff || bitmap_index || sprite_bitmap_index ||
           animated_bitmap_index || mov_cell_index || Ani_Objects_Index || tile_buffer || panorama.loaded;
}

}  // namespace

// Returns 1 only when the definition cannot be opened; a missing map still returns 0, with an
// empty world.
u8 Load_Level(const char* definition_path, const char* map_path, u8 create_animated) {
    if (level_held()) free_level_data();
    if (read_level_definition(definition_path)) return 1;
    allocate_grid();
    read_map(map_path, create_animated);
    clamp_cells();
    if (create_animated) create_animated_objects();
    // Runs after the animated objects are added, so they get their sprite's definition as well.
    for (s32 i = 1; i <= last_object; ++i) apply_sprite_definition(i);
    relink_objects(1);
    release_definition_reader();
    return 0;
}

void reset_world() {
    for (s32 i = 0; i < animated_bitmap_count; ++i) {
        animated_bitmap_index[i].active = 1;
        animated_bitmap_index[i].loops = -1;
        animated_bitmap_index[i].owner = -1;
    }
    const s32 cells = level_settings.world_width * level_settings.world_height;
    for (s32 i = 0; i < cells; ++i) {
        world[i] = {};
        world[i].brightness = kMaxLight;
        tiles_obj[i].count = 0;
    }
    // Covers the whole table, not just the slots in use, so objects added later also start at -1;
    // 0 would be a real sprite bitmap index.
    for (s32 i = 0; i < MAX_OBJECTS; ++i) Object_EStuff[i].own_sprite_bitmap = -1;
}

void free_level_data() {
    release_definition_reader();
    close_map();
    free_table(tiles_obj);
    free_table(world);
    // Must run while sprite_bitmap_index and its count are still intact. Only pixels the entry
    // owns are freed here.
    for (s32 i = 0; sprite_bitmap_index && i < sprite_bitmap_count; ++i)
        if (sprite_bitmap_index[i].owns_pixels) free_table(sprite_bitmap_index[i].pixels);
    free_background_picture();
    free_background();
    free_table(tile_buffer);
    tile_buffer_size = 0;
    free_pool_columns();
    free_table(Ani_Objects_Index);
    free_table(mov_cell_index);
    free_table(animated_bitmap_index);
    free_table(sprite_bitmap_index);
    free_table(bitmap_index);
    free_table(Object_EStuff);
    free_table(objects);
    free_table(sprites);
    free_table(tiles);
    bitmap_count = sprite_bitmap_count = animated_bitmap_count = mov_cell_count = ani_objects_count = 0;
    last_object = 0;
}

// Always writes the format with the marker and cell size. The grid size comes from level_settings,
// not from the arguments, so cells must hold width * height entries in row order.
void save_level_map(const char* path, const WorldCell* cells, [[maybe_unused]] s32 rows,
                    [[maybe_unused]] s32 columns, const WorldObject* objects_to_save, s32 last) {
    if (last < 0 || last >= MAX_OBJECTS) fatal_error("Wrong object count for the map -> %d", last);
    const s32 width = level_settings.world_width, height = level_settings.world_height;
    std::vector<u8> bytes;
    const auto put = [&bytes](u32 value, int count) {
        // Low byte first, matching the reader: put(300, 2) appends 44, then 1.
        for (int i = 0; i < count; ++i) bytes.push_back(static_cast<u8>(value >> (8 * i)));
    };
    put(LEVEL_MAP_MAGIC, 2);
    put(static_cast<u32>(level_settings.cell_size), 4);
    put(static_cast<u32>(last), 2);
    for (s32 i = 0; i <= last; ++i) {
        u8 record[WORLD_OBJECT_FILE_SIZE];
        encode_world_object(objects_to_save[i], record);
        bytes.insert(bytes.end(), record, record + sizeof record);
    }
    // Height goes before width, the order in which read_cells takes them.
    put(static_cast<u32>(height), 2);
    put(static_cast<u32>(width), 2);
    for (s32 i = 0; i < width * height; ++i) {
        u8 record[WORLD_CELL_FILE_SIZE];
        encode_world_cell(cells[i], record);
        bytes.insert(bytes.end(), record, record + sizeof record);
    }
    if (!write_file_atomically(resolve_write_path(path), bytes.data(), bytes.size()))
        fatal_error("Cant create map file!");
}
