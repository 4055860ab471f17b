/*
 * Builds blend and shade lookup tables for a 256-colour palette and writes them behind a count
 * byte. make_colour_tables works out the wanted colour of each table cell with blend or shade,
 * then lets a NearestColour turn it into a palette index. Its two matchers live for the whole
 * call, so their caches carry over from one table to the next. build_colour_tables checks the
 * tables before it appends a byte, and save_colour_tables saves only after a successful build.
 */
#include "colour_tables_writer.h"

#include <algorithm>

namespace {

struct Rgb {
    int r, g, b;
};

// The weights sum to 100, so a grey keeps its own value: 80, 80, 80 gives 80.
int lightness(int r, int g, int b) { return (30 * r + 59 * g + 11 * b) / 100; }

// Nearest palette entries of colours, cached per colour at 6 bits a channel
// (the precision of the display's palette registers). A lightness weight
// above 0 counts a difference of lightness that many times more.
class NearestColour {
public:
    NearestColour(std::span<const RgbColor> palette, int first, int last, long lightness_weight = 0)
        : palette_(palette), first_(first), last_(last), lightness_weight_(lightness_weight), cache_(1 << 18, -1) {}

    uint8_t operator()(Rgb colour) {
        // Glow sums reach 510, so the clamp must come before the shift; each channel is then 0..63
        // and the index stays within the 18-bit cache.
        const int r = std::clamp(colour.r, 0, 255) >> 2, g = std::clamp(colour.g, 0, 255) >> 2,
                  b = std::clamp(colour.b, 0, 255) >> 2;
        int& slot = cache_[(r << 12) | (g << 6) | b];
        if (slot < 0) slot = search({r << 2 | r >> 4, g << 2 | g >> 4, b << 2 | b >> 4});
        return static_cast<uint8_t>(slot);
    }

private:
    int search(Rgb colour) const {
        int best = first_;
        long best_distance = -1;
        for (int i = first_; i <= last_; ++i) {
            const long dr = colour.r - palette_[i].r, dg = colour.g - palette_[i].g, db = colour.b - palette_[i].b;
            const long dl = lightness(colour.r, colour.g, colour.b) -
                            lightness(palette_[i].r, palette_[i].g, palette_[i].b);
            // The channel weights sum to 9, hence the 9 before the lightness term: two greys 10
            // apart are 900 apart at weight 0 and 2700 at weight 2.
            const long distance = 2 * dr * dr + 4 * dg * dg + 3 * db * db + 9 * lightness_weight_ * dl * dl;
            // The strict comparison keeps the lowest index on a tie.
            if (best_distance < 0 || distance < best_distance) {
                best = i;
                best_distance = distance;
            }
        }
        return best;
    }

    std::span<const RgbColor> palette_;
    int first_, last_;
    long lightness_weight_;
    std::vector<int> cache_;
};

// How much more GlassWithRim counts a difference of lightness than one
// of hue when it matches a blend to the palette, and the lightness below
// which a sprite's colour is a rim that it keeps three quarters of.
constexpr long kKeptLightWeight = 2;
constexpr int kRimLightness = 48;

Rgb rgb(const RgbColor& c) { return {c.r, c.g, c.b}; }

Rgb blend(BlendKind kind, Rgb s, Rgb d) {
    switch (kind) {
        case BlendKind::Half: return {(s.r + d.r) / 2, (s.g + d.g) / 2, (s.b + d.b) / 2};
        case BlendKind::GlassWithRim:
            return lightness(s.r, s.g, s.b) < kRimLightness ? blend(BlendKind::StrongGlass, s, d)
                                                             : blend(BlendKind::Half, s, d);
        case BlendKind::FaintGlass: return {(s.r + 3 * d.r) / 4, (s.g + 3 * d.g) / 4, (s.b + 3 * d.b) / 4};
        case BlendKind::StrongGlass: return {(3 * s.r + d.r) / 4, (3 * s.g + d.g) / 4, (3 * s.b + d.b) / 4};
        // Sums may pass 255 here; the matcher clamps them.
        case BlendKind::Glow: return {s.r + d.r, s.g + d.g, s.b + d.b};
    }
    return d;
}

Rgb shade(Rgb c, int light, int brightness) {
    const int grey = (c.r * 30 + c.g * 59 + c.b * 11) / 100;
    // Value 200 with grey 100 at light 15, brightness 7 first becomes 100, then 100 * 8 / 16 = 50.
    auto channel = [&](int value) { return (value + (grey - value) * light / 15) * (brightness + 1) / 16; };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

}  // namespace

bool build_colour_tables(std::span<const ColourTable> tables, ByteWriter& out) {
    if (tables.empty() || tables.size() > kColourTablesMax) return false;
    for (const ColourTable& table : tables)
        if (table.size() != kColourTableBytes) return false;
    out.u8(static_cast<uint8_t>(tables.size()));
    for (const ColourTable& table : tables) out.bytes(table.data(), table.size());
    return true;
}

bool save_colour_tables(const std::string& path, std::span<const ColourTable> tables) {
    ByteWriter out;
    return build_colour_tables(tables, out) && out.save(path);
}

std::vector<ColourTable> make_colour_tables(std::span<const RgbColor> palette, int first, int last,
                                           const BlendKinds& kinds) {
    // The loops below and the search index the palette unchecked, so they rely on this test.
    if (palette.size() != 256 || first < 0 || last > 255 || first > last) return {};
    NearestColour nearest(palette, first, last);
    NearestColour nearest_in_light(palette, first, last, kKeptLightWeight);
    std::vector<ColourTable> tables;
    for (BlendKind kind : kinds) {
        ColourTable& table = tables.emplace_back(kColourTableBytes);
        // The two weights can give different answers for one colour, so each needs its own cache.
        NearestColour& match = kind == BlendKind::GlassWithRim ? nearest_in_light : nearest;
        for (int s = 0; s < 256; ++s)
            for (int d = 0; d < 256; ++d) table[s * 256 + d] = match(blend(kind, rgb(palette[s]), rgb(palette[d])));
    }
    ColourTable& shades = tables.emplace_back(kColourTableBytes);
    for (int light = 0; light < 16; ++light)
        for (int brightness = 0; brightness < 16; ++brightness) {
            const int row = light * 16 + brightness;
            // Row 15 bypasses the matcher, which would replace indices outside first..last and
            // merge colours that share their top 6 bits.
            for (int c = 0; c < 256; ++c)
                shades[row * 256 + c] = row == 15 ? static_cast<uint8_t>(c)
                                                  : nearest(shade(rgb(palette[c]), light, brightness));
        }
    return tables;
}
