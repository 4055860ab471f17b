/*
 * Encodes an 8-bit image as a PCX file. build_pcx8 checks the sizes and prepares the palette
 * before it touches the output, then appends the header, the run-length coded lines, the marker
 * and the palette. Each line is coded separately, so no run spans two lines.
 */
#include "pcx_writer.h"

#include "palette_writer.h"

namespace {

constexpr uint8_t kManufacturer = 0x0A;
constexpr uint8_t kVersion = 5;  // with a 256-colour palette at the end
constexpr uint8_t kRunLengthEncoded = 1;
constexpr uint8_t kBitsPerPixel = 8;
constexpr size_t kEgaPaletteBytes = 48;
constexpr uint16_t kPaletteInfoColour = 1;
constexpr size_t kFillerBytes = 58;  // offsets 70..127
// The top two bits mark a run byte and leave six for the count, which is why a run stops at 63.
constexpr uint8_t kRunMark = 0xC0;
constexpr int kLongestRun = 63;
constexpr uint8_t kPaletteMarker = 0x0C;

void append_header(const Pcx8Image& image, ByteWriter& out) {
    const uint16_t width = static_cast<uint16_t>(image.width);
    const uint16_t height = static_cast<uint16_t>(image.height);
    out.u8(kManufacturer);
    out.u8(kVersion);
    out.u8(kRunLengthEncoded);
    out.u8(kBitsPerPixel);
    out.u16(0);  // Xmin
    out.u16(0);  // Ymin
    // The window bounds are inclusive: a width of 320 is stored as 319.
    out.u16(static_cast<uint16_t>(width - 1));  // Xmax
    out.u16(static_cast<uint16_t>(height - 1));  // Ymax
    // The resolution fields carry the size for the engine's loader.
    out.u16(width);
    out.u16(height);
    out.zeros(kEgaPaletteBytes);
    out.u8(0);  // reserved
    out.u8(1);  // planes
    out.u16(width);  // bytes per line
    out.u16(kPaletteInfoColour);
    out.zeros(kFillerBytes);
}

void append_line(const uint8_t* line, int width, ByteWriter& out) {
    for (int x = 0; x < width;) {
        const uint8_t index = line[x];
        int run = 1;
        while (x + run < width && run < kLongestRun && line[x + run] == index) ++run;
        // Five pixels of 7 become C5 07, and a single 7 is just 07. A single C8 needs the run form
        // C1 C8, or it would be read as a count of 8. A hundred equal pixels split into runs of 63
        // and 37.
        if (run > 1 || index >= kRunMark) {
            out.u8(static_cast<uint8_t>(kRunMark | run));
        }
        out.u8(index);
        x += run;
    }
}

}  // namespace

bool build_pcx8(const Pcx8Image& image, ByteWriter& out) {
    if (image.width < 2 || image.width > kPcxMaxSide || image.width % 2 != 0) return false;
    if (image.height < 1 || image.height > kPcxMaxSide) return false;
    if (image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) return false;
    // Built into its own buffer first, so a palette of the wrong length fails before the header is
    // appended.
    ByteWriter palette;
    if (!build_palette(image.palette, palette)) return false;

    append_header(image, out);
    for (int y = 0; y < image.height; ++y) {
        append_line(image.pixels.data() + static_cast<size_t>(y) * image.width, image.width, out);
    }
    out.u8(kPaletteMarker);
    out.bytes(palette.data().data(), palette.size());
    return true;
}

bool save_pcx8(const std::string& path, const Pcx8Image& image) {
    ByteWriter out;
    return build_pcx8(image, out) && out.save(path);
}
