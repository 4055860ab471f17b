/*
 * Parses glyphs drawn as rows of X and dots, and paints text with them. load_glyphs fills a
 * GlyphSet, which the other functions only read. To render, text_mask joins the glyphs into a
 * one-bit mask at drawn size, smooth_scaled enlarges it, and render_text colours the result in
 * layers: extrusion, then face, then outline. text_width repeats the size calculation without
 * painting, so the two have to change together.
 */
#include "shooter_glyphs.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "shooter_content.h"

namespace {

// An ink mask, one byte a pixel.
struct Mask {
    int width = 0, height = 0;
    std::vector<uint8_t> ink;
    // Positions outside the mask read as blank, which lets the scalers and the bevel look at
    // neighbours along the edges without checks of their own.
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && ink[static_cast<size_t>(y) * width + x];
    }
};

Mask blank_mask(int width, int height) {
    return {width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, 0)};
}

// Doubles a mask, rounding its diagonal steps (the EPX rule).
Mask scale2(const Mask& in) {
    Mask out = blank_mask(in.width * 2, in.height * 2);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            const bool p = in.at(x, y), a = in.at(x, y - 1), b = in.at(x + 1, y), c = in.at(x - 1, y),
                       d = in.at(x, y + 1);
            // The quarters run top left, top right, bottom left, bottom right, matching q / 2 and
            // q % 2 below. A blank pixel with ink above and to the left, but none right or below,
            // has a == c == 1 and b == d == 0: only its top left quarter turns to ink, which fills
            // the notch of a diagonal step.
            const bool quarter[4] = {(c == a && c != d && a != b) ? a : p, (a == b && a != c && b != d) ? b : p,
                                     (d == c && d != b && c != a) ? c : p, (b == d && b != a && d != c) ? d : p};
            for (int q = 0; q < 4; ++q)
                out.ink[static_cast<size_t>(2 * y + q / 2) * out.width + 2 * x + q % 2] = quarter[q];
        }
    return out;
}

// Triples a mask, rounding its diagonal steps (the Scale3x rule).
Mask scale3(const Mask& in) {
    Mask out = blank_mask(in.width * 3, in.height * 3);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            const bool A = in.at(x - 1, y - 1), B = in.at(x, y - 1), C = in.at(x + 1, y - 1);
            const bool D = in.at(x - 1, y), E = in.at(x, y), F = in.at(x + 1, y);
            const bool G = in.at(x - 1, y + 1), H = in.at(x, y + 1), I = in.at(x + 1, y + 1);
            bool cell[9];
            // When the pixels above and below agree, or those left and right, there is no diagonal
            // to round and the pixel is simply copied nine times. This keeps straight strokes
            // straight: inside a horizontal bar D equals F.
            if (B != H && D != F) {
                cell[0] = D == B ? D : E;
                cell[1] = (D == B && E != C) || (B == F && E != A) ? B : E;
                cell[2] = B == F ? F : E;
                cell[3] = (D == B && E != G) || (D == H && E != A) ? D : E;
                cell[4] = E;
                cell[5] = (B == F && E != I) || (H == F && E != C) ? F : E;
                cell[6] = D == H ? D : E;
                cell[7] = (D == H && E != I) || (H == F && E != G) ? H : E;
                cell[8] = H == F ? F : E;
            } else {
                for (bool& c : cell) c = E;
            }
            for (int k = 0; k < 9; ++k)
                out.ink[static_cast<size_t>(3 * y + k / 3) * out.width + 3 * x + k % 3] = cell[k];
        }
    return out;
}

// The larger factors are chains of the two basic ones, so 6 is a tripling followed by a doubling.
// Each pass smooths the steps left by the one before.
Mask smooth_scaled(const Mask& mask, int scale) {
    switch (scale) {
        case 2:
            return scale2(mask);
        case 3:
            return scale3(mask);
        case 4:
            return scale2(scale2(mask));
        case 6:
            return scale2(scale3(mask));
        case 8:
            return scale2(scale2(scale2(mask)));
        default:
            return mask;
    }
}

Mask text_mask(const GlyphSet& glyphs, std::string_view text, int gap) {
    // The first pass measures and the second draws. The gap goes only between glyphs that exist:
    // widths 5 and 3 with gap 1 give 9, and a skipped character between them adds nothing.
    int width = 0;
    bool first = true;
    for (char c : text)
        if (const auto* rows = glyph_for(glyphs, c)) {
            width += static_cast<int>((*rows)[0].size()) + (first ? 0 : gap);
            first = false;
        }
    Mask mask = blank_mask(width, glyphs.height);
    int x = 0;
    first = true;
    for (char c : text) {
        const auto* rows = glyph_for(glyphs, c);
        if (!rows) continue;
        if (!first) x += gap;
        first = false;
        const int glyph_width = static_cast<int>((*rows)[0].size());
        for (int y = 0; y < glyphs.height; ++y)
            for (int k = 0; k < glyph_width; ++k)
                if ((*rows)[y][k] == 'X') mask.ink[static_cast<size_t>(y) * width + x + k] = 1;
        x += glyph_width;
    }
    return mask;
}

int padding(const TextLook& look) { return look.outline >= 0 ? 1 : 0; }

// Must accept exactly the factors smooth_scaled handles. Both text_width and render_text fall back
// to 1 for others, so their sizes agree.
bool valid_scale(int scale) { return scale == 1 || scale == 2 || scale == 3 || scale == 4 || scale == 6 || scale == 8; }

}  // namespace

bool load_glyphs(const std::string& path, GlyphSet& glyphs, std::string& error) {
    std::vector<ContentLine> lines;
    if (!read_content_lines(path, lines, error)) return false;
    glyphs = GlyphSet{};
    size_t i = 0;
    if (i < lines.size()) {
        const std::vector<std::string> words = split_words(lines[i].text);
        if (words.size() == 2 && words[0] == "height") glyphs.height = std::atoi(words[1].c_str());
    }
    // Also catches an empty file, a missing height line and a height that is not a number, as all
    // of these leave the height at 0.
    if (glyphs.height < 1 || glyphs.height > 64) {
        error = path + ": the first line must be \"height N\" (1-64)";
        return false;
    }
    for (++i; i < lines.size();) {
        const std::vector<std::string> words = split_words(lines[i].text);
        int code = -1;
        if (words.size() == 2 && words[0] == "glyph")
            code = words[1] == "space" ? ' ' : words[1].size() == 1 ? static_cast<unsigned char>(words[1][0]) : -1;
        // -1 marks a malformed line. The space needs its spelled-out name because split_words
        // drops blanks.
        if (code < 33 && code != ' ') {
            error = content_error(path, lines[i].number, "expected: glyph C (one character, or space)");
            return false;
        }
        // The range test comes first because a one-byte character can be as high as 255, while
        // rows has 128 entries.
        if (code > 126 || !glyphs.rows[code].empty()) {
            error = content_error(path, lines[i].number, "character out of range or drawn twice");
            return false;
        }
        // Kept for the message when the file ends inside this glyph and there is no current line
        // to name.
        const int at = lines[i].number;
        ++i;
        std::vector<std::string> rows;
        // Advances i together with r, so after a complete glyph i already stands on the next glyph
        // line.
        for (int r = 0; r < glyphs.height; ++r, ++i) {
            if (i >= lines.size() || lines[i].text.find_first_not_of("X.") != std::string::npos ||
                (r > 0 && lines[i].text.size() != rows[0].size())) {
                error = content_error(path, i < lines.size() ? lines[i].number : at,
                                      "expected " + std::to_string(glyphs.height) + " rows of X and . of one length");
                return false;
            }
            rows.push_back(lines[i].text);
        }
        glyphs.rows[code] = rows;
    }
    return true;
}

const std::vector<std::string>* glyph_for(const GlyphSet& glyphs, char c) {
    const unsigned char code = static_cast<unsigned char>(c);
    // The cast to unsigned and this limit keep the index within the table even where char is
    // signed.
    if (code >= 128) return nullptr;
    if (!glyphs.rows[code].empty()) return &glyphs.rows[code];
    // A character that is not a lower-case letter comes back unchanged, so the second lookup finds
    // the same empty entry and gives null.
    const int capital = std::toupper(code);
    return glyphs.rows[capital].empty() ? nullptr : &glyphs.rows[capital];
}

int text_width(const GlyphSet& glyphs, std::string_view text, const TextLook& look) {
    const int scale = valid_scale(look.scale) ? look.scale : 1;
    // A mask 9 wide at scale 3 with an outline and depth 1 gives 27 + 2 + 1 = 30, the canvas width
    // in render_text.
    return text_mask(glyphs, text, look.gap).width * scale + 2 * padding(look) + look.depth;
}

Canvas8 render_text(const GlyphSet& glyphs, std::string_view text, const TextLook& look) {
    const Mask mask = smooth_scaled(text_mask(glyphs, text, look.gap), valid_scale(look.scale) ? look.scale : 1);
    const int pad = padding(look);
    Canvas8 canvas(mask.width + 2 * pad + look.depth, mask.height + 2 * pad + look.depth);
    // Copies of the mask shifted down and right by 1 to depth pixels form the extrusion. They go
    // first so that the face covers them.
    for (int d = look.depth; d >= 1; --d)
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x)
                if (mask.at(x, y)) canvas.put(x + pad + d, y + pad + d, look.depth_colour);
    // Shades change linearly over the enlarged rows: from 27 to 21 over 7 rows is -1 a row, so the
    // fourth row gets 24. A single row would divide by zero and keeps top_shade.
    const float per_row =
        mask.height > 1 ? (look.bottom_shade - look.top_shade) / static_cast<float>(mask.height - 1) : 0;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            if (!mask.at(x, y)) continue;
            float shade = look.top_shade + per_row * static_cast<float>(y);
            // Tested on the enlarged mask, so the bevel is one pixel thick at any scale. A stroke
            // one pixel high gets both changes, a net +1.
            if (look.bevel && !mask.at(x, y - 1)) shade += 5;
            if (look.bevel && !mask.at(x, y + 1)) shade -= 4;
            canvas.put(x + pad, y + pad, hue_shade(look.hue, static_cast<int>(std::lround(shade))));
        }
    if (look.outline >= 0) canvas.outline(static_cast<uint8_t>(look.outline));
    return canvas;
}
