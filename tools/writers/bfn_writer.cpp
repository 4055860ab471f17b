/*
 * Validates the whole font before appending its first byte, so a rejected font leaves the output
 * as it was and the later casts to one byte lose nothing. Saving builds into a private buffer and
 * goes to disk only if that succeeded.
 */
#include "bfn_writer.h"

namespace {

constexpr size_t kMaxGlyphs = 128;
constexpr int kCharacterLimit = 128;
constexpr size_t kReservedBytes = 516;  // room the reader keeps for its pointers

bool fits_byte(int value) { return value >= 0 && value <= 255; }

}  // namespace

bool build_bfn(const BitmapFont& font, ByteWriter& out) {
    if (font.glyphs.size() > kMaxGlyphs) return false;
    // With first_char 32 at most 96 glyphs pass, since 32 + 96 = 128.
    if (font.first_char < 0 || font.first_char + static_cast<int>(font.glyphs.size()) > kCharacterLimit) return false;
    if (font.height < 1 || !fits_byte(font.height) || !fits_byte(font.fallback_width) || !fits_byte(font.gap))
        return false;
    uint64_t data_bytes = 0;
    for (const FontGlyph& glyph : font.glyphs) {
        if (!fits_byte(glyph.width)) return false;
        const size_t area = static_cast<size_t>(glyph.width) * static_cast<size_t>(font.height);
        if (glyph.pixels.size() != area) return false;
        // The extra 1 is the glyph's width byte: 8 x 10 pixels add 81.
        data_bytes += 1 + area;
    }

    out.u8(static_cast<uint8_t>(font.glyphs.size()));
    out.u8(static_cast<uint8_t>(font.first_char));
    out.u8(static_cast<uint8_t>(font.height));
    out.u8(static_cast<uint8_t>(font.fallback_width));
    out.u8(static_cast<uint8_t>(font.gap));
    out.zeros(3);
    out.u32(static_cast<uint32_t>(data_bytes));
    // Completes the header: 5 + 3 + 4 + 516 = 528 bytes.
    out.zeros(kReservedBytes);
    for (const FontGlyph& glyph : font.glyphs) {
        out.u8(static_cast<uint8_t>(glyph.width));
        out.bytes(glyph.pixels.data(), glyph.pixels.size());
    }
    return true;
}

bool save_bfn(const std::string& path, const BitmapFont& font) {
    ByteWriter out;
    return build_bfn(font, out) && out.save(path);
}
