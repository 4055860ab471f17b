/*
 * Reads a run-length coded 8-bit picture into one block of palette indexes. cargar_pcx checks the
 * name, the header and the amount of data before it takes memory, then has decode_pcx_rle unpack
 * one scan line at a time into a temporary buffer and copies the visible part out. The count of
 * unread data bytes passes from line to line, which keeps the decoder out of the palette at the
 * end of the file. Refusals go through fail, which gives back what is held and does not return.
 */
#include "tile3d/pcx_texture.h"

#include <cstdint>
#include <string>

#include "file_names.h"
#include "tile3d/error_box.h"
#include "tile3d/named_alloc.h"

namespace {

// Serves loads in place of files; set by tests and fuzz targets only.
PcxLoadHook pcx_load_hook = nullptr;

struct PcxHeader {
    s32 width;
    s32 height;
    s32 bytes_per_line;
};

// Little-endian and sign-extended: the bytes FF FF give -1, not 65535.
s32 field16(const u8* header, s32 offset) {
    return static_cast<s16>(header[offset] | header[offset + 1] << 8);
}

// An 8-bit, single-plane, run-length picture of sizes we hold.
bool parse_header(const u8 (&header)[PCX_TEXTURE_HEADER_SIZE], PcxHeader& out) {
    constexpr u8 kManufacturer = 10, kRunLength = 1, kBitsPerPixel = 8, kPlanes = 1;
    if (header[0] != kManufacturer || header[2] != kRunLength || header[3] != kBitsPerPixel || header[65] != kPlanes)
        return false;
    // The window's limits are inclusive, hence the + 1: Xmin 0 and Xmax 319 give a width of 320.
    out.width = field16(header, 8) - field16(header, 4) + 1;
    out.height = field16(header, 10) - field16(header, 6) + 1;
    out.bytes_per_line = field16(header, 66);
    // A scan line may be longer than the picture is wide but not shorter, or the copy in
    // cargar_pcx would read past the line buffer.
    return out.width >= 1 && out.width <= PCX_TEXTURE_MAX_SIDE && out.height >= 1 &&
           out.height <= PCX_TEXTURE_MAX_SIDE && out.bytes_per_line >= out.width;
}

// Releases what the load holds, then ends the process with the message.
[[noreturn]] void fail(ZQ_FILE* file, u8* pixels, const char* message, const char* path) {
    if (pixels) zq_mem_alooc_free(pixels);
    if (file) zq_io_file_close(file);
    fatal_error("%s%s", message, path);
}

// Bytes between the header and the palette, or -1 when the file cannot hold
// both; the file is left at the end of the header.
s32 data_size(ZQ_FILE* file) {
    if (zq_io_file_seek(file, 0, 2) != 0) return -1;
    const s32 size = zq_io_file_tell(file);
    // Header and palette take 128 + 768 = 896 bytes, so a file of 1000 bytes leaves 104 for the
    // picture.
    if (size < PCX_TEXTURE_HEADER_SIZE + PCX_TEXTURE_PALETTE_SIZE ||
        zq_io_file_seek(file, PCX_TEXTURE_HEADER_SIZE, 0) != 0)
        return -1;
    return size - PCX_TEXTURE_HEADER_SIZE - PCX_TEXTURE_PALETTE_SIZE;
}

}  // namespace

void cargar_pcx(const char* path, [[maybe_unused]] s32 colours, s32 first_file_entry, s32 destination_entry,
                PcxPicture* picture) {
    if (pcx_load_hook) {
        pcx_load_hook(path, picture);
        return;
    }
    *picture = {0, 0, nullptr};
    ZQ_FILE* file = is_plain_relative_name(path) ? zq_io_file_open(path, "rb") : nullptr;
    if (!file) {
        if (is_plain_relative_name(path)) file_problem_line(zq_io_found_name(path), "%s", zq_io_open_failure(path));
        else file_problem_line(path, "%s", kNotInTheGamesFolder);
        fail(nullptr, nullptr, "Cant open the file : ", path);
    }
    u8 header[PCX_TEXTURE_HEADER_SIZE];
    if (zq_io_file_read(file, header, 1, sizeof header) != sizeof header)
        fail(file, nullptr, "The PCX file is damaged : ", path);
    PcxHeader size{};
    if (!parse_header(header, size)) fail(file, nullptr, "The file is not a PCX picture we can read : ", path);
    s32 data_left = data_size(file);
    if (data_left < 0) fail(file, nullptr, "The PCX file is damaged : ", path);
    // A run of two bytes gives at most 63 pixels: data too short for the
    // picture is refused before its block is taken.
    if (static_cast<int64_t>(size.height) * size.bytes_per_line > static_cast<int64_t>(data_left) * 63 / 2)
        fail(file, nullptr, "The PCX file is damaged : ", path);

    auto* pixels = static_cast<u8*>(zq_mem_alooc(static_cast<u32>(size.width * size.height), "pcx data in load pcx file"));
    if (!pixels) fail(file, nullptr, "Not enough memory for loading the file : ", path);
    auto* line = static_cast<u8*>(zq_mem_alooc(static_cast<u32>(size.bytes_per_line), "buffer_aux in load pcx file"));
    if (!line) fail(file, pixels, "Not enough memory for buffer_aux", "");
    // Taken modulo 256, so a move down works too: from entry 16 to entry 0 gives 240, and index 20
    // becomes 260, stored as 4.
    const auto colour_offset = static_cast<u8>(destination_entry - first_file_entry);
    for (s32 y = 0; y < size.height; ++y) {
        if (!decode_pcx_rle(line, file, size.bytes_per_line, colour_offset, &data_left)) {
            // fail knows only the file and the pixels, so the line buffer is freed here first.
            zq_mem_alooc_free(line);
            fail(file, pixels, "The PCX file is damaged : ", path);
        }
        for (s32 x = 0; x < size.width; ++x) pixels[y * size.width + x] = line[x];
    }
    zq_mem_alooc_free(line);
    zq_io_file_close(file);
    *picture = {size.height, size.width, pixels};
}

s32 decode_pcx_rle(u8* destination, ZQ_FILE* file, s32 count, u8 colour_offset, s32* data_left) {
    s32 written = 0;
    while (written < count) {
        if (*data_left < 1) return 0;
        s32 value = zq_io_file_getc(file);
        --*data_left;
        s32 run = 1;
        // A negative value stands for a failed read and can have both top bits set as well (-1
        // does), so the sign is tested first or it would pass for a run.
        if (value >= 0 && (value & 0xC0) == 0xC0) {
            if (*data_left < 1) return 0;
            run = value & 0x3F;
            value = zq_io_file_getc(file);
            --*data_left;
        }
        if (value < 0) return 0;
        // With no offset the bytes C5 07 write five 7s. What a run has left at the end of the line
        // is dropped, not carried into the next, and a run of 0 writes nothing but uses up its two
        // bytes.
        for (; run > 0 && written < count; --run) destination[written++] = static_cast<u8>(value + colour_offset);
    }
    return 1;
}

void set_pcx_load_hook(PcxLoadHook hook) { pcx_load_hook = hook; }
