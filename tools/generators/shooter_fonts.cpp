/*
 * Renders the printable ASCII characters one by one through render_text and saves them as bitmap
 * fonts. A FontPlan joins a glyph set and a look with the spacing, and write_font turns one plan
 * into one file. The glyph sets belong to the art context's content, so that must be loaded first.
 * The first failure ends the run and leaves fonts already saved in place.
 */
#include "shooter_fonts.h"

#include <vector>

#include "bfn_writer.h"

namespace {

constexpr int kFirstChar = 32;
constexpr int kLastChar = 126;

struct FontPlan {
    const char* file;
    const GlyphSet* glyphs;
    TextLook look;
    int pad_top;     // blank rows above the glyphs
    int pad_bottom;  // blank rows below
    int gap;         // the font's gap after every character
    int fallback_width;
};

bool write_font(ArtContext& art, const FontPlan& plan, std::string& error) {
    std::vector<std::vector<uint8_t>> pixels;
    std::vector<int> widths;
    int height = 0;
    for (int code = kFirstChar; code <= kLastChar; ++code) {
        const char c = static_cast<char>(code);
        const Canvas8 glyph = render_text(*plan.glyphs, std::string_view(&c, 1), plan.look);
        // Set again for each character but constant within a font, because render_text's height
        // depends on the glyph set and the look alone. Glyphs of 8 rows in the banner look give 8
        // * 3 + 2 for the outline + 1 for the depth = 27, and 29 with the padding.
        height = plan.pad_top + glyph.height() + plan.pad_bottom;
        std::vector<uint8_t> cells(static_cast<size_t>(glyph.width()) * height, 0);
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x)
                if (glyph.drawn(x, y))
                    cells[static_cast<size_t>(y + plan.pad_top) * glyph.width() + x] = glyph.at(x, y);
        // A character without a glyph still gets a canvas of outline and depth margins, so its
        // width is forced to 0 and its cells are emptied. The entry itself must stay, as the
        // position in the list stands for the code minus kFirstChar.
        widths.push_back(glyph_for(*plan.glyphs, c) ? glyph.width() : 0);
        if (!glyph_for(*plan.glyphs, c)) cells.clear();
        pixels.push_back(std::move(cells));
    }
    std::vector<FontGlyph> glyphs;
    for (size_t i = 0; i < pixels.size(); ++i) glyphs.push_back({widths[i], pixels[i]});
    const std::string path = art.graphics_file(plan.file);
    if (!save_bfn(path, {kFirstChar, height, plan.fallback_width, plan.gap, glyphs})) {
        error = path + ": cannot write the font";
        return false;
    }
    return true;
}

}  // namespace

bool write_shooter_fonts(ArtContext& art, std::string& error) {
    const ShooterContent& content = art.content();
    TextLook small;  // grey small capitals
    small.hue = 0;
    small.top_shade = 27;
    small.bottom_shade = 21;
    TextLook status;  // mid shades, so brightening and darkening both show
    status.hue = 2;
    status.top_shade = 27;
    status.bottom_shade = 17;
    TextLook banner;
    banner.scale = 3;
    banner.hue = 6;
    banner.top_shade = 28;
    banner.bottom_shade = 12;
    banner.bevel = true;
    banner.outline = hue_shade(6, 2);
    banner.depth = 1;
    banner.depth_colour = hue_shade(6, 1);
    const FontPlan plans[] = {
        {"verdana.bfn", &content.small_glyphs, small, 1, 1, 1, 3},
        {"silicon.bfn", &content.base_glyphs, status, 1, 1, 1, 4},
        {"siliconbig.bfn", &content.base_glyphs, banner, 1, 1, 1, 12},
    };
    for (const FontPlan& plan : plans)
        if (!write_font(art, plan, error)) return false;
    return true;
}
