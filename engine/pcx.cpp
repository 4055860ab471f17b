#include "engine/pcx.h"

#include <cstring>

#include "engine/io.h"
#include "engine/memory.h"

namespace {

constexpr u8 kRunMark = 0xC0;  // a byte at or above this starts a run
constexpr u32 kWidthOffset = 12;
constexpr u32 kHeightOffset = 14;

u16 read_u16(const u8* bytes) {
    return static_cast<u16>(bytes[0] | (bytes[1] << 8));
}

bool side_in_range(u16 side) {
    return side >= 1 && side <= ZQ_PCX_MAX_SIDE;
}

// The whole file as the loader needs it: size from its end, then the header.
// False when the size cannot be taken, the file is shorter than header plus
// palette, or the header does not read whole.
bool read_size_and_header(ZQ_FILE* file, u32& size, u8* header) {
    if (zq_io_file_seek(file, 0, 2) != 0) {
        return false;
    }
    const s32 end = zq_io_file_tell(file);
    if (end < static_cast<s32>(ZQ_PCX_HEADER_SIZE + ZQ_PCX_PALETTE_SIZE) || zq_io_file_seek(file, 0, 0) != 0) {
        return false;
    }
    size = static_cast<u32>(end);
    return zq_io_file_read(file, header, 1, ZQ_PCX_HEADER_SIZE) == ZQ_PCX_HEADER_SIZE;
}

// Reads the data span into a temporary block and decodes it into the pixels.
// A span of 0 bytes leaves the picture at index 0.
bool read_and_decode(ZQ_FILE* file, u32 data_size, u8* pixels, u32 count) {
    if (data_size == 0) {
        return true;
    }
    auto* data = static_cast<u8*>(zq_mem_malloc(data_size));
    if (!data) {
        return false;
    }
    const bool whole = zq_io_file_read(file, data, 1, data_size) == data_size;
    if (whole) {
        zq_pcx_decode(data, data_size, pixels, count);
    }
    zq_mem_free(data);
    return whole;
}

bool load(ZQ_FILE* file, ZQ_IMAGE* image, s32 flags) {
    u32 size = 0;
    u8 header[ZQ_PCX_HEADER_SIZE];
    if (!read_size_and_header(file, size, header)) {
        return false;
    }
    const u16 width = read_u16(header + kWidthOffset);
    const u16 height = read_u16(header + kHeightOffset);
    if (!side_in_range(width) || !side_in_range(height)) {
        return false;
    }
    image->width = image->created_width = static_cast<s16>(width);
    image->height = image->created_height = static_cast<s16>(height);

    const u32 count = static_cast<u32>(width) * height;
    image->pixels = static_cast<u8*>(zq_mem_calloc(count, 1));
    if (!image->pixels) {
        return false;
    }
    if (flags & ZQ_PCX_LOAD_PALETTE) {
        image->palette = static_cast<u8*>(zq_mem_malloc(ZQ_PCX_PALETTE_SIZE));
        if (!image->palette) {
            return false;
        }
    }
    if (!read_and_decode(file, size - ZQ_PCX_HEADER_SIZE - ZQ_PCX_PALETTE_SIZE, image->pixels, count)) {
        return false;
    }
    // The data span ends where the palette begins, so this reads the file's last 768 bytes.
    return !image->palette || zq_io_file_read(file, image->palette, 1, ZQ_PCX_PALETTE_SIZE) == ZQ_PCX_PALETTE_SIZE;
}

}  // namespace

s32 zq_image_load_pcx(ZQ_IMAGE* image, const char* name, s32 flags) {
    if (!image) {
        return 0;
    }
    *image = ZQ_IMAGE{};
    ZQ_FILE* file = zq_io_file_open(name, "rb");
    if (!file) {
        return 0;
    }
    const bool loaded = load(file, image, flags);
    zq_io_file_close(file);
    if (!loaded) {
        zq_image_free(image);
        *image = ZQ_IMAGE{};
        return 0;
    }
    return 1;
}

u32 zq_pcx_decode(const u8* data, u32 size, u8* pixels, u32 count) {
    u32 in = 0;
    u32 out = 0;
    while (in < size && out < count) {
        const u8 byte = data[in++];
        if (byte < kRunMark) {
            pixels[out++] = byte;
            continue;
        }
        if (in == size) {
            break;  // a run mark without its index
        }
        u32 run = byte & 0x3Fu;
        if (run > count - out) {
            run = count - out;
        }
        memset(pixels + out, data[in++], run);
        out += run;
    }
    return out;
}
