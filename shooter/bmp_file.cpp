/*
 * Reads uncompressed 8-bit BMP files into memory and copies their pixels or colours into the
 * caller's buffers. Bmp8Load checks the header fields and the extent of palette and pixels first
 * and writes to its output only after the last check, so a refused file leaves the caller's
 * picture unchanged. Pixels are stored without row padding, and Bmp8CopyToSurface relies on that.
 */
#include "bmp_file.h"

#include <cstring>

#include "atomic_file.h"
#include "file_names.h"

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kMinInfoHeaderSize = 40;
constexpr int64_t kMaxSide = 4096;
// The largest picture with the largest header and padding fits well below.
constexpr size_t kMaxFileSize = 32u * 1024 * 1024;

// BMP numbers are stored low byte first. There is no bounds check here: the caller must know that
// the bytes lie inside the file.
uint16_t read_u16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

uint32_t read_u32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

int32_t read_s32(const std::vector<uint8_t>& b, size_t at) { return static_cast<int32_t>(read_u32(b, at)); }

}  // namespace

bool Bmp8Load(const char* path, Bmp8& out, const char** why) {
    const auto refuse = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    std::vector<uint8_t> file;
    if (!path || !read_whole_file(resolve_read_path(path), file, kMaxFileSize))
        return refuse("cannot be read (missing, not a regular file, unreadable or over 32 MiB)");
    const size_t size = file.size();
    // At least 54 bytes, so the fixed-offset reads below, which reach byte 49, stay inside the
    // file.
    if (size < kFileHeaderSize + kMinInfoHeaderSize || file[0] != 'B' || file[1] != 'M')
        return refuse("is not a BMP picture");

    const uint32_t pixel_offset = read_u32(file, 10);
    const uint32_t header_size = read_u32(file, 14);
    const int64_t width = read_s32(file, 18);
    // Kept in 64 bits, so that negating a stored height of -2147483648 cannot overflow.
    const int64_t stored_height = read_s32(file, 22);
    const uint16_t planes = read_u16(file, 26);
    const uint16_t bits = read_u16(file, 28);
    const uint32_t compression = read_u32(file, 30);
    const uint32_t colours_used = read_u32(file, 46);
    if (header_size < kMinInfoHeaderSize || planes != 1 || bits != 8 || compression != 0)
        return refuse("is not an uncompressed 8-bit BMP picture");

    const bool top_down = stored_height < 0;
    const int64_t height = top_down ? -stored_height : stored_height;
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide)
        return refuse("has a width or height outside 1 to 4096");

    // A count of 0 stands for the full 256 entries.
    const uint64_t colours = colours_used == 0 ? 256 : colours_used;
    const uint64_t palette_at = kFileHeaderSize + static_cast<uint64_t>(header_size);
    const uint64_t palette_end = palette_at + colours * 4;
    // Every row's pixels must be there; the last row may lack its padding.
    const uint64_t stride = (static_cast<uint64_t>(width) + 3) & ~uint64_t{3};
    // A width of 5 gives a stride of 8, so three rows need 8 * 2 + 5 = 21 bytes after
    // pixel_offset. The sums are 64-bit, so a huge header_size cannot wrap round and pass.
    if (colours > 256 || palette_end > pixel_offset || pixel_offset > size ||
        pixel_offset + stride * static_cast<uint64_t>(height - 1) + static_cast<uint64_t>(width) > size)
        return refuse("is cut short or has its palette or pixels out of place");

    out.width = static_cast<int32_t>(width);
    out.height = static_cast<int32_t>(height);
    // The caller may reuse a picture, so colours left from an earlier file are cleared.
    std::memset(out.palette, 0, sizeof out.palette);
    for (uint64_t i = 0; i < colours; ++i) {
        const uint8_t* entry = &file[palette_at + i * 4];
        out.palette[i] = KitPaletteEntry{entry[0], entry[1], entry[2], entry[3]};
    }
    out.pixels.resize(static_cast<size_t>(width * height));
    for (int64_t row = 0; row < height; ++row) {
        // A positive stored height means the bottom row comes first: with height 3, row 0 is read
        // from file row 2.
        const int64_t file_row = top_down ? row : height - 1 - row;
        std::memcpy(&out.pixels[static_cast<size_t>(row * width)],
                    &file[pixel_offset + static_cast<size_t>(file_row) * stride], static_cast<size_t>(width));
    }
    return true;
}

void Bmp8CopyToSurface(const Bmp8& bmp, uint8_t* surface, int32_t pitch, int32_t max_width, int32_t max_height) {
    if (!surface || bmp.width < 1 || bmp.height < 1 || pitch < 1) return;
    // The fields are public and may disagree, so a pixel buffer too short for width and height is
    // refused instead of read past its end.
    if (bmp.pixels.size() < static_cast<size_t>(bmp.width) * static_cast<size_t>(bmp.height)) return;
    int32_t columns = bmp.width < max_width ? bmp.width : max_width;
    if (columns > pitch) columns = pitch;  // never into the next line
    const int32_t rows = bmp.height < max_height ? bmp.height : max_height;
    // Stops limits of zero or less, which would become a huge byte count once cast to size_t.
    if (columns < 1 || rows < 1) return;
    for (int32_t y = 0; y < rows; ++y)
        std::memcpy(surface + static_cast<size_t>(y) * static_cast<size_t>(pitch),
                    &bmp.pixels[static_cast<size_t>(y) * static_cast<size_t>(bmp.width)], static_cast<size_t>(columns));
}

void Bmp8CopyColours(const Bmp8& bmp, KitPaletteEntry* palette) {
    for (int i = 0; i < 256; ++i) {
        palette[i].blue = bmp.palette[i].blue;
        palette[i].green = bmp.palette[i].green;
        palette[i].red = bmp.palette[i].red;
    }
}
