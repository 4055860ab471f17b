/*
 * Turns a top-row-first index image into a complete BMP held in memory, and saves it only when the
 * build succeeds. All checks and size sums come before the first append, because the header states
 * the file and image sizes ahead of the pixels.
 */
#include "bmp_writer.h"

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kPaletteEntries = 256;
// 14 + 40 + 256 * 4 = 1078, where the first pixel row starts.
constexpr uint32_t kPixelDataOffset = kFileHeaderBytes + kInfoHeaderBytes + kPaletteEntries * 4;
constexpr int32_t kPixelsPerMetre = 2835;  // 72 dots per inch
constexpr uint64_t kMaxFileBytes = 0x7FFFFFFF;

}  // namespace

bool build_bmp8(const Bmp8Image& image, ByteWriter& out) {
    if (image.width <= 0 || image.height <= 0 || image.palette.size() != kPaletteEntries) return false;
    const uint64_t width = static_cast<uint64_t>(image.width);
    const uint64_t height = static_cast<uint64_t>(image.height);
    if (image.pixels.size() != width * height) return false;
    // Rounds up to a multiple of four: width 5 gives (5 + 3) & ~3 = 8, so each row gets 3 padding
    // bytes.
    const uint64_t stride = (width + 3) & ~uint64_t{3};
    const uint64_t image_bytes = stride * height;
    if (kPixelDataOffset + image_bytes > kMaxFileBytes) return false;

    // File header.
    out.u8('B');
    out.u8('M');
    out.u32(static_cast<uint32_t>(kPixelDataOffset + image_bytes));
    out.u16(0);
    out.u16(0);
    out.u32(kPixelDataOffset);

    // Info header; a positive height means the rows are stored bottom-up.
    out.u32(kInfoHeaderBytes);
    out.i32(image.width);
    out.i32(image.height);
    out.u16(1);  // planes
    out.u16(8);  // bits per pixel
    out.u32(0);  // no compression
    out.u32(static_cast<uint32_t>(image_bytes));
    out.i32(kPixelsPerMetre);
    out.i32(kPixelsPerMetre);
    out.u32(kPaletteEntries);  // colours used
    out.u32(0);                // all colours important

    // BMP palette entries are stored blue first and end in a reserved zero byte.
    for (const RgbColor& colour : image.palette) {
        out.u8(colour.b);
        out.u8(colour.g);
        out.u8(colour.r);
        out.u8(0);
    }

    // The test comes before the decrement, so the unsigned `row` runs from height - 1 down to 0
    // inside the loop.
    for (uint64_t row = height; row-- > 0;) {
        out.bytes(image.pixels.data() + row * width, width);
        out.zeros(stride - width);
    }
    return true;
}

bool save_bmp8(const std::string& path, const Bmp8Image& image) {
    ByteWriter out;
    return build_bmp8(image, out) && out.save(path);
}
