/*
 * Reads the colour tables into one block apiece and finds rows in the shade table. A load first
 * frees the tables of an earlier one, then checks the count byte and the file's length before it
 * allocates. colour_table_count tells BlendTable, ShadeTable and free_transparency_tables how far
 * ColourTables is filled.
 */
#include "tile3d/colour_tables.h"

#include <string>

#include "engine/io.h"
#include "tile3d/error_box.h"
#include "tile3d/named_alloc.h"

u8* ColourTables[MAX_COLOUR_TABLES] = {};
s32 colour_table_count = 0;
const u8* shade_identity_row = nullptr;

namespace {

// The tables and the file go first, since fatal_error does not return; file is null when the open
// failed.
[[noreturn]] void fail(ZQ_FILE* file, const char* format, const char* detail) {
    free_transparency_tables();
    if (file) zq_io_file_close(file);
    fatal_error(format, detail);
}

s32 clamp15(s32 value) { return value < 0 ? 0 : value > 15 ? 15 : value; }

}  // namespace

void load_transparency_tables(const char* path) {
    free_transparency_tables();
    ZQ_FILE* file = zq_io_file_open(path, "rb");
    if (!file) fail(nullptr, "Cant open transparency table : %s", path);
    const s32 size = zq_io_file_seek(file, 0, 2) == 0 ? zq_io_file_tell(file) : -1;
    u8 count = 0;
    if (size < 1 || zq_io_file_seek(file, 0, 0) != 0 || zq_io_file_read(file, &count, 1, 1) != 1)
        fail(file, "The transparency table is damaged : %s", path);
    // The shade table has index 4, so 5 to 20 tables pass.
    if (count <= SHADE_TABLE || count > MAX_COLOUR_TABLES)
        fail(file, "Wrong number of transparency tables : %s", std::to_string(count).c_str());
    // A file cut short is refused before any table is allocated.
    if (size < 1 + count * COLOUR_TABLE_SIZE) fail(file, "The transparency table is damaged : %s", path);
    for (s32 k = 0; k < count; ++k) {
        ColourTables[k] = static_cast<u8*>(zq_mem_alooc(COLOUR_TABLE_SIZE, "1 tabla trans in load transparency tables"));
        if (!ColourTables[k]) fail(file, "Not enough memory for transparency tables%s", "");
        // Counted before the read, so that fail also frees this block when the read comes up
        // short.
        colour_table_count = k + 1;
        if (zq_io_file_read(file, ColourTables[k], 1, COLOUR_TABLE_SIZE) != COLOUR_TABLE_SIZE)
            fail(file, "The transparency table is damaged : %s", path);
    }
    zq_io_file_close(file);
    // Row 15 starts 15 x 256 = 3840 bytes into the table.
    shade_identity_row = ShadeTable() + SHADE_IDENTITY_ROW * 256;
}

void free_transparency_tables() {
    for (s32 k = 0; k < colour_table_count; ++k) zq_mem_alooc_free(ColourTables[k]);
    for (u8*& table : ColourTables) table = nullptr;
    colour_table_count = 0;
    shade_identity_row = nullptr;
}

// Light 2 and brightness 5 give row 2 x 16 + 5 = 37, at byte 9472.
const u8* shade_row(s32 light, s32 brightness) {
    const u8* table = ShadeTable();
    return table ? table + (clamp15(light) * 16 + clamp15(brightness)) * 256 : nullptr;
}
