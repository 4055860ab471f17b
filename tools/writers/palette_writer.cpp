/*
 * Writes a palette as bare red, green, blue triples, refusing a wrong colour count before the
 * first byte.
 */
#include "palette_writer.h"

bool build_palette(std::span<const RgbColor> palette, ByteWriter& out) {
    // 256 colours x 3 = 768.
    if (palette.size() * 3 != kPaletteFileBytes) return false;
    for (const RgbColor& colour : palette) {
        out.u8(colour.r);
        out.u8(colour.g);
        out.u8(colour.b);
    }
    return true;
}

bool save_palette(const std::string& path, std::span<const RgbColor> palette) {
    ByteWriter out;
    return build_palette(palette, out) && out.save(path);
}
