/*
 * Draws the maze game's small pictures from simple shapes: creatures, fruit, keys, pellets, status
 * plates, lettering and the frames of short animations. The builders paint a Canvas8 in
 * hue_shade() colours, back to front, and many close with a dark outline so that the sprite stands
 * out from what is behind it. maze_picture() then turns the canvas into a named picture in the
 * game's colour numbers, with 0 for clear pixels. The noise, dither and ramp helpers work on plain
 * values, and the same arguments give the same result on every run.
 */
#include "mazegame_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "canvas8.h"
#include "editor_font_writer.h"
#include "mazegame_palette.h"

namespace {

using Glyph = std::array<uint8_t, 7>;  // rows top to bottom, bits 4..0 left to right

// ------------------------------------------------------------ creatures

void eye(Canvas8& c, CanvasPoint at, float radius, CanvasPoint look) {
    c.fill_ellipse(at, radius, radius * 1.25f, 0, Paint::flat(kHueGrey, 30));
    // `look` shifts the pupil in pixels and is not scaled by the radius. In the side view a 1.54
    // pupil moved 1.2 left reaches 2.74, just inside the white's 2.8; a larger shift would spill
    // over the rim.
    c.fill_circle({at.x + look.x, at.y + look.y}, radius * 0.55f, Paint::flat(kHueBlue, 3));
}

// The shell's spots, on one side of the split or the other.
void spots(Canvas8& c, std::initializer_list<CanvasPoint> at, float radius, int hue) {
    for (const CanvasPoint p : at) c.fill_ellipse(p, radius, radius * 0.85f, 0, Paint::flat(hue, 6));
}

// The player: a round green beetle with a split, spotted shell, a dark head
// with big eyes and mandibles, feelers and six legs.
Canvas8 player_canvas(MazeView view, int body_hue = kHueGreen) {
    // Later shapes cover earlier ones, so the order of the calls decides what lies in front: legs
    // and feelers mostly come first and the eyes after the head. The side view faces left.
    // `body_hue` recolours shell, head and feelers, which die_frame() uses to turn the beetle
    // grey.
    Canvas8 c(32, 32);
    const Paint leg = Paint::flat(kHueBlue, 4);
    const Paint feeler = Paint::flat(body_hue, 6);
    switch (view) {
        case MazeView::Side:
            for (float x : {9.0f, 16.0f, 23.0f}) {
                c.line({x + 1, 24}, {x - 1, 29}, 1.6f, leg);
                c.line({x - 1, 29}, {x - 3, 30}, 1.4f, Paint::flat(kHueAmber, 12));
            }
            c.line({6, 14}, {3, 7}, 1.2f, feeler);
            c.line({3, 7}, {0.5f, 5}, 1.2f, feeler);
            c.fill_circle({1, 4.5f}, 1.5f, Paint::flat(kHueGold, 26));
            c.dome({18.5f, 17}, 12.5f, 10, 0, body_hue, 7, 28);
            spots(c, {{14, 13}, {21, 12}, {24, 19}, {17, 20}}, 1.8f, body_hue);
            c.line({7, 23}, {29, 23}, 1.0f, Paint::flat(body_hue, 6));
            c.dome({7, 19}, 6, 6, 0, body_hue, 3, 15);
            eye(c, {5.5f, 17.5f}, 2.8f, {-1.2f, 0.3f});
            c.line({2, 22}, {0.5f, 24.5f}, 1.3f, Paint::flat(kHueAmber, 16));
            break;
        case MazeView::Away:
            for (float y : {12.0f, 18.0f, 24.0f}) {
                c.line({6, y}, {1, y + 3}, 1.6f, leg);
                c.line({26, y}, {31, y + 3}, 1.6f, leg);
            }
            c.line({13, 5}, {7, 0.5f}, 1.2f, feeler);
            c.line({19, 5}, {25, 0.5f}, 1.2f, feeler);
            c.fill_circle({6.5f, 1}, 1.5f, Paint::flat(kHueGold, 26));
            c.fill_circle({25.5f, 1}, 1.5f, Paint::flat(kHueGold, 26));
            // Seen from behind, the head comes before the shell, whose top edge at y 5.5 then
            // hides all but the head's upper part.
            c.dome({16, 6}, 6, 4.5f, 0, body_hue, 3, 14);
            c.dome({16, 18}, 13, 12.5f, 0, body_hue, 7, 28);
            c.line({16, 7}, {16, 30}, 1.3f, Paint::flat(body_hue, 4));
            spots(c, {{10, 14}, {22, 14}, {11, 23}, {21, 23}}, 2.2f, body_hue);
            break;
        case MazeView::Near:
            for (float y : {9.0f, 15.0f, 21.0f}) {
                c.line({6, y}, {1, y + 3}, 1.6f, leg);
                c.line({26, y}, {31, y + 3}, 1.6f, leg);
            }
            c.dome({16, 13}, 13, 11, 0, body_hue, 8, 28);
            c.line({16, 2}, {16, 18}, 1.3f, Paint::flat(body_hue, 5));
            spots(c, {{9.5f, 10}, {22.5f, 10}, {10, 16}, {22, 16}}, 2.0f, body_hue);
            c.line({11, 19}, {4, 14}, 1.2f, feeler);
            c.line({21, 19}, {28, 14}, 1.2f, feeler);
            c.fill_circle({3.5f, 13.5f}, 1.5f, Paint::flat(kHueGold, 26));
            c.fill_circle({28.5f, 13.5f}, 1.5f, Paint::flat(kHueGold, 26));
            // Seen from the front it is the other way round: the head is painted over the lower
            // part of the shell, and the eyes over the head.
            c.dome({16, 23}, 9, 6.5f, 0, body_hue, 3, 15);
            eye(c, {12.5f, 22}, 3, {0, 1});
            eye(c, {19.5f, 22}, 3, {0, 1});
            c.line({13, 28}, {15, 30.5f}, 1.4f, Paint::flat(kHueAmber, 16));
            c.line({19, 28}, {17, 30.5f}, 1.4f, Paint::flat(kHueAmber, 16));
            break;
    }
    // Has to come last, as the rim follows whatever is drawn by then; a part added later would
    // have none.
    c.outline(hue_shade(kHueBlue, 2));
    return c;
}

// A floating sheet: a round head, a straight body and a hem of three waves.
Canvas8 ghost_shape() {
    // Only a mask: ghost_canvas() asks which pixels are drawn and gives them its own colours, so
    // the paint used here does not matter. The three waves are centred at x 8, 16 and 24 with
    // radius 4, which spans the same width as the body.
    Canvas8 shape(32, 32);
    shape.fill_circle({16, 14}, 12, Paint::flat(0, 0));
    shape.fill_rect(4, 14, 27, 26, Paint::flat(0, 0));
    for (int k = 0; k < 3; ++k) shape.fill_circle({8.0f + 8 * k, 26}, 4, Paint::flat(0, 0));
    return shape;
}

constexpr int kGhostHues[4] = {kHueRed, kHueViolet, kHueAmber, kHueGrey};

Canvas8 ghost_canvas(int hue, int dark, int bright, MazeView view, bool frightened) {
    const Canvas8 shape = ghost_shape();
    Canvas8 c(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (!shape.drawn(x, y)) continue;
            // The light sits at the upper left, at (11, 9), and fades out over 20 pixels across
            // and 22 down. With shades 9 to 24, pixel (11, 9) has light 0.97 and gets shade 23,
            // while (27, 26) lies beyond the reach and gets 9; without the clamp it would fall
            // below `dark`.
            const float dx = (x + 0.5f - 11) / 20, dy = (y + 0.5f - 9) / 22;
            const float light = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            c.put(x, y, hue_shade(hue, dark + static_cast<int>(std::lround(light * (bright - dark)))));
        }
    // Tested before the view, so a frightened ghost shows its face even when seen from behind.
    if (frightened) {
        // Pale, with small eyes and a wavering mouth.
        c.fill_circle({11, 12}, 1.8f, Paint::flat(kHueGrey, 30));
        c.fill_circle({21, 12}, 1.8f, Paint::flat(kHueGrey, 30));
        // Each stroke starts where the last one ended: (7, 21) to (10, 18), then (10, 18) to (13,
        // 21), and so on to x 25.
        for (int k = 0; k < 6; ++k)
            c.line({7.0f + 3 * k, k % 2 ? 18.0f : 21.0f}, {10.0f + 3 * k, k % 2 ? 21.0f : 18.0f}, 1.3f,
                   Paint::flat(kHueGrey, 30));
    } else if (view != MazeView::Away) {
        // Hollow eyes with a glint toward where it goes.
        const float look = view == MazeView::Side ? -1.4f : 0;
        // In the side view both eyes move to the left and the glint a further 1.4, since the ghost
        // faces left there.
        for (float x : {view == MazeView::Side ? 8.0f : 11.0f, view == MazeView::Side ? 17.0f : 21.0f}) {
            c.fill_ellipse({x, 13}, 3, 4, 0, Paint::flat(kHueBlue, 2));
            c.fill_circle({x + look, view == MazeView::Side ? 12.0f : 14.0f}, 1.2f, Paint::flat(kHueGrey, 30));
        }
    }
    c.outline(hue_shade(kHueBlue, 2));
    return c;
}

// A pear with a stem and a leaf on the side it turns to.
Canvas8 fruit_canvas(MazeView view) {
    Canvas8 c(24, 24);
    c.dome({12, 16}, 8, 7, 0, kHueGold, 10, 28);
    c.dome({12, 9}, 5, 5.5f, 0, kHueGold, 12, 28);
    c.line({12, 4}, {13.5f, 0.5f}, 1.6f, Paint::flat(kHueAmber, 8));
    // Seen from behind, the leaf changes sides, from x 16 to x 8, and its tilt turns with it. The
    // near view has a highlight in its place.
    const float side = view == MazeView::Away ? -1 : 1;
    if (view != MazeView::Near) c.fill_ellipse({12 + 4 * side, 3}, 3.5f, 1.6f, 0.5f * side, Paint::flat(kHueGreen, 16));
    else c.fill_circle({9, 14}, 1.5f, Paint::flat(kHueGold, 31));
    c.outline(hue_shade(kHueAmber, 3));
    return c;
}

Canvas8 sphere(int size, float radius, int hue, int dark, int bright) {
    Canvas8 c(size, size);
    // For an even size the centre falls between two pixels, which keeps the ball symmetrical: size
    // 8 with radius 3.2 covers 0.8 to 7.2.
    const float mid = static_cast<float>(size) / 2;
    c.dome({mid, mid}, radius, radius, 0, hue, dark, bright);
    return c;
}

// ------------------------------------------------------------ letters

// Characters the editor font lacks, drawn the same way.
Glyph extra_glyph(unsigned char ch) {
    // Each value is one row of five pixels with 0x10 at the left, so 0x0A is two dots with a gap
    // between them and 0x1F a full row.
    switch (ch) {
        case '#': return {0x0A, 0x1F, 0x0A, 0x0A, 0x1F, 0x0A, 0x00};
        case '&': return {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D};
        case '\'': return {0x08, 0x08, 0x10, 0x00, 0x00, 0x00, 0x00};  // at the left: it takes a narrow place
        case '@': return {0x0E, 0x11, 0x17, 0x15, 0x17, 0x10, 0x0E};
        case '*': return {0x04, 0x0E, 0x1F, 0x1F, 0x1F, 0x0E, 0x04};  // solid: it marks the volume on its bar
        case '\\': return {0x10, 0x10, 0x08, 0x04, 0x02, 0x01, 0x01};
        case '=': return {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00};
        case '+': return {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00};
        case '"': return {0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00};
        case 255: return {0x00, 0x0A, 0x1F, 0x1F, 0x0E, 0x04, 0x00};  // a heart
        default: return {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F};   // an empty box
    }
}

// The editor font's glyph of a character it draws, else -1.
int editor_glyph_index(unsigned char ch) {
    // The numbers are places in the list editor_font_glyphs() returns and must follow its order:
    // 'c' is 2, 'C' is 28, '7' is 59 and ':' is 65. A character given -1 is drawn by extra_glyph()
    // instead.
    if (ch >= 'a' && ch <= 'z') return ch - 'a';
    if (ch >= 'A' && ch <= 'Z') return 26 + ch - 'A';
    if (ch >= '0' && ch <= '9') return 52 + ch - '0';
    static const char kOthers[] = ".,;:";
    for (int i = 0; kOthers[i]; ++i)
        if (ch == kOthers[i]) return 62 + i;
    switch (ch) {
        case '?': return 67;
        case '!': return 69;
        case '(': return 70;
        case ')': return 71;
        case '-': return 79;
        case '$': return 80;
        case '%': return 81;
        case '/': return 82;
        default: return -1;
    }
}

Glyph glyph_of(unsigned char ch) {
    // Fetched once, on the first call, and kept for all later letters.
    static const std::vector<EditorGlyph> font = editor_font_glyphs();
    const int index = editor_glyph_index(ch);
    if (index < 0) return extra_glyph(ch);
    Glyph glyph;
    // Relies on an editor glyph having no more than the seven rows a Glyph holds.
    std::copy(font[index].begin(), font[index].end(), glyph.begin());
    return glyph;
}

// The dark rim around lettering.
const uint8_t kRimColour = hue_shade(kHueBlue, 2);

// The letters of `text` at `scale`, one pixel of rim around, the width made
// even for the picture file.
Canvas8 lettering(const std::string& text, int scale, int hue) {
    // Five columns and one of gap, times the scale. The last letter's gap is dropped and two
    // columns are added for the rim: "DEMO" at scale 1 takes 24 - 1 + 2 = 25 columns, made even as
    // 26.
    const int advance = 6 * scale;
    int width = static_cast<int>(text.size()) * advance - scale + 2;
    width += width % 2;
    Canvas8 c(width, 7 * scale + 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph glyph = glyph_of(static_cast<unsigned char>(text[i]));
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col) {
                if (!(glyph[row] & (0x10 >> col))) continue;
                const int x0 = 1 + static_cast<int>(i) * advance + col * scale, y0 = 1 + row * scale;
                // Each font pixel becomes a block of scale x scale, shifted by one for the rim.
                // The shade darkens downward from 30 in the top row to 22 in the seventh, whatever
                // the scale.
                c.fill_rect(x0, y0, x0 + scale - 1, y0 + scale - 1, Paint::flat(hue, 30 - (row * scale * 10) / (7 * scale)));
            }
    }
    c.outline(kRimColour);
    return c;
}

// ------------------------------------------------------------ series

Canvas8 die_frame(int k) {
    // The beetle flattens and fades to grey, then only a puff is left.
    if (k >= 6) return sphere(32, 7.0f - 2.5f * (k - 6), kHueGrey, 16, 28);
    // Frames 0 to 2 are green and 3 to 5 grey; the two puffs after them have radius 7 and 4.5.
    Canvas8 body = player_canvas(MazeView::Near, k < 3 ? kHueGreen : kHueGrey);
    const int height = 32 - 4 * k;
    Canvas8 squashed = body.scaled(32 + 2 * k, height);
    Canvas8 c(32, 32);
    // The body widens by k columns on each side, which are cut off again to fit the frame, and it
    // is set down at the bottom so that it sinks instead of shrinking toward the middle. Frame 5
    // is 42 x 12, cut to columns 5 to 36 and placed at row 20.
    c.stamp(squashed.cropped(k, 0, k + 31, height - 1), 0, 32 - height);
    return c;
}

Canvas8 win_frame(int k) {
    // A hop with sparkles.
    const int lift = static_cast<int>(std::lround(5 * std::sin(k * std::numbers::pi / 3)));
    Canvas8 c(32, 32);
    // The sine gives a lift of 0, 4, 4, 0, -4, -4 over the six frames. The negative half is held
    // at 0, as the 26-pixel beetle placed at row 6 already touches the bottom edge.
    c.stamp(player_canvas(MazeView::Near).scaled(26, 26), 3, 6 - std::max(lift, 0));
    for (int s = 0; s < 3; ++s) {
        // The three sparkles stand about a third of a turn apart and move on by 0.9 radians a
        // frame.
        const float angle = static_cast<float>(k) * 0.9f + s * 2.1f;
        c.fill_circle({16 + 13 * std::cos(angle), 10 + 8 * std::sin(angle)}, 1.6f, Paint::flat(kHueGold, 30));
    }
    return c;
}

Canvas8 fruit_go_frame(int k) {
    // A ring of light closes in and leaves the fruit.
    Canvas8 c(24, 24);
    // The ring's radius goes 11, 9, 7, 5, 3 and its shade from 28 to 20. The fruit joins at frame
    // 2, and frame 5 shows it alone, so that the series ends on the plain sprite.
    if (k >= 2) c.stamp(fruit_canvas(MazeView::Near), 0, 0);
    if (k < 5) c.ring({12, 12}, 11.0f - 2 * k, 1.6f, Paint::flat(kHueGold, 28 - 2 * k));
    return c;
}

// A key standing on its tip: a round bow with a hole, a shaft, two teeth.
Canvas8 key_canvas(int hue) {
    Canvas8 c(24, 24);
    c.fill_rect(11, 10, 13, 22, Paint::vertical(hue, 24, 10, -0.8f));
    c.fill_rect(14, 16, 17, 17, Paint::flat(hue, 16));
    c.fill_rect(14, 20, 16, 22, Paint::flat(hue, 14));
    // Painted after the shaft, whose top at row 10 it covers. The hole is dark paint, not clear
    // pixels, so the floor does not show through it.
    c.dome({12, 7}, 6.5f, 6.5f, 0, hue, 10, 30);
    c.fill_circle({12, 7}, 2.2f, Paint::flat(kHueBlue, 2));
    c.outline(hue_shade(kHueBlue, 2));
    return c;
}

// A rounded badge with DEMO and a play mark, small enough for the corner
// it is drawn in.
Canvas8 demo_logo_canvas() {
    Canvas8 c(40, 22);
    // Two rectangles, each one pixel longer than the other in one direction, leave the corner
    // pixels clear and so round the badge. They also keep one pixel free at the edges for the
    // outline.
    c.fill_rect(2, 1, 37, 20, Paint::vertical(kHueRed, 20, 1, -0.5f));
    c.fill_rect(1, 2, 38, 19, Paint::vertical(kHueRed, 19, 2, -0.5f));
    const CanvasPoint play[] = {{4, 6}, {10, 11}, {4, 16}};
    c.fill_polygon(play, Paint::flat(kHueGold, 28));
    // The 26 x 9 lettering fills columns 11 to 36, between the play mark, which ends at 10, and
    // the right edge.
    c.stamp(lettering("DEMO", 1, kHueGrey), 11, 6);
    c.outline(hue_shade(kHueBlue, 2));
    return c;
}

// A five-pointed star, the score's sign.
void star(Canvas8& c, CanvasPoint centre, float radius) {
    // Ten corners 36 degrees apart, alternating between the full radius and 0.45 of it. The
    // quarter turn taken off puts the first point straight up, as y grows downward.
    std::array<CanvasPoint, 10> points;
    for (int k = 0; k < 10; ++k) {
        const float angle = static_cast<float>(k) * std::numbers::pi_v<float> / 5 - std::numbers::pi_v<float> / 2;
        const float r = k % 2 ? radius * 0.45f : radius;
        points[k] = {centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)};
    }
    c.fill_polygon(points, Paint::vertical(kHueGold, 30, centre.y - radius, -0.8f));
}

// The dark plate under a status-bar counter, with its sign at the left end:
// the numbers drawn over it read over any sky or floor, and the signs need
// no words in any language.
Canvas8 status_plate_canvas(StatusSign sign, int width, int height) {
    Canvas8 c(width, height);
    c.fill_rect(1, 0, width - 2, height - 1, Paint::flat(kHueBlue, 10));
    c.fill_rect(0, 1, width - 1, height - 2, Paint::flat(kHueBlue, 10));
    // Leaves one pixel of the lighter blue showing as a frame around the dark middle.
    c.fill_rect(1, 1, width - 2, height - 2, Paint::flat(kHueBlue, 3));
    // The signs take their size from the height, so a wider plate only gains room for the number.
    // At height 16 the star is centred at (9, 8) with radius 6.5, the pellet with radius 5; the
    // Lives plate gets no sign here.
    const float mid = static_cast<float>(height) / 2;
    switch (sign) {
        case StatusSign::Score: star(c, {mid + 1, mid}, mid - 1.5f); break;
        case StatusSign::Pellets: c.dome({mid + 1, mid}, mid - 3, mid - 3, 0, kHueGold, 18, 31); break;
        case StatusSign::Lives: break;
    }
    return c;
}

// Always two digits, so 5 gives "05"; `k` must stay within 0 to 99.
std::string numbered(const std::string& base, int k) {
    return base + static_cast<char>('0' + k / 10) + static_cast<char>('0' + k % 10);
}

}  // namespace

MazePicture maze_picture(const std::string& name, const Canvas8& canvas) {
    MazePicture picture{name, canvas.width(), canvas.height(), {}};
    picture.pixels.resize(canvas.pixels().size());
    // The canvas's opaque flag, not the colour, decides what is clear, so a drawn pixel of canvas
    // colour 0 is still translated.
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = canvas.opaque()[i] ? game_colour(canvas.pixels()[i]) : 0;
    return picture;
}

// Takes 0 as clear and copies the other values unchanged. The canvas then holds the game's colour
// numbers, unlike the hue_shade() colours that maze_picture() expects to translate.
Canvas8 canvas_of(const MazePicture& picture) {
    Canvas8 c(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (const uint8_t p = picture.pixels[static_cast<size_t>(y) * picture.width + x]) c.put(x, y, p);
    return c;
}

float art_noise(int x, int y, int salt) {
    // Unsigned arithmetic makes the overflow wrap in a defined way and lets negative coordinates
    // through. The low 16 bits of the result are scaled to 0..1, both ends included.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float smooth_noise(float x, float y, int cell, int salt, int period) {
    // The number of grid points before the pattern repeats. With period 64 and cell 16 there are
    // four, so x 64 reads the same points as x 0 and a texture of that size tiles without a seam.
    // A period that is no multiple of the cell repeats early: 64 with cell 10 comes round at 60.
    const int n = std::max(1, period / cell);
    const float gx = x / static_cast<float>(cell), gy = y / static_cast<float>(cell);
    const int x0 = static_cast<int>(std::floor(gx)), y0 = static_cast<int>(std::floor(gy));
    float tx = gx - static_cast<float>(x0), ty = gy - static_cast<float>(y0);
    // Flattens the blend near the grid points, so that no creases show along the cell borders:
    // 0.25 becomes 0.156, and 0.5 stays.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // The second remainder is for negative grid places, where % alone gives a negative result: -1
    // with four points becomes 3.
    const auto at = [&](int i, int j) { return art_noise(((i % n) + n) % n, ((j % n) + n) % n, salt); };
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    return top + (bottom - top) * ty;
}

uint8_t dithered(const std::vector<uint8_t>& colours, float t, int x, int y) {
    // A 4 x 4 ordered-dither threshold.
    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const float threshold = (static_cast<float>(kBayer[y & 3][x & 3]) + 0.5f) / 16;
    // `t` runs along the whole list, which must not be empty. With five colours, 0.3 lands at 1.2:
    // the fraction 0.2 exceeds three of the sixteen thresholds, so 3 pixels in 16 take colour 2
    // and the others colour 1.
    const float at = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(colours.size() - 1);
    const int low = static_cast<int>(at);
    const bool up = at - static_cast<float>(low) > threshold;
    return colours[std::min<size_t>(static_cast<size_t>(low + up), colours.size() - 1)];
}

std::vector<uint8_t> shade_ramp(int hue, int from, int to) {
    std::vector<uint8_t> list;
    // Runs in either direction with both ends included: 28 to 25 gives four shades, brightest
    // first, and equal ends give one.
    for (int s = from; from <= to ? s <= to : s >= to; s += from <= to ? 1 : -1) list.push_back(hue_shade(hue, s));
    return list;
}

std::vector<uint8_t> joined(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

int world_hue(int world) {
    static constexpr int kWorldHues[3] = {kHueGreen, kHueAmber, kHueViolet};
    // Worlds count from 0 here; a number out of range takes the nearest end's hue.
    return kWorldHues[std::clamp(world, 0, 2)];
}

int door_hue(int kind) {
    static constexpr int kDoorHues[5] = {kHueRed, kHueBlue, kHueGreen, kHueGold, kHueViolet};
    return kDoorHues[std::clamp(kind, 0, 4)];
}

MazePicture player_picture(MazeView view) {
    // Picked by the enumerator's value, so the names must stay in the order of MazeView. The same
    // holds for the ghost, fright and fruit names below.
    static const char* const kNames[] = {"PLAYER_S", "PLAYER_A", "PLAYER_N"};
    return maze_picture(kNames[static_cast<int>(view)], player_canvas(view));
}

// Frame 5 is the last one that still shows the body, at its flattest and in grey.
MazePicture dead_player_picture() { return maze_picture("PLAYER_D", die_frame(5)); }

MazePicture ghost_picture(int body, MazeView view) {
    static const char* const kViews[] = {"S", "A", "N"};
    // The hues repeat after four bodies while the name keeps the full number: body 5 is GHOST5 in
    // the hue of body 1. Grey gets a brighter range than the other hues.
    const int hue = kGhostHues[body & 3];
    const int bright = hue == kHueGrey ? 30 : 24;
    return maze_picture("GHOST" + std::to_string(body) + "_" + kViews[static_cast<int>(view)],
                      ghost_canvas(hue, hue == kHueGrey ? 14 : 9, bright, view, false));
}

MazePicture frightened_ghost_picture(MazeView view) {
    static const char* const kNames[] = {"FRIGHT_S", "FRIGHT_A", "FRIGHT_N"};
    return maze_picture(kNames[static_cast<int>(view)], ghost_canvas(kHueBlue, 8, 20, view, true));
}

MazePicture fruit_picture(MazeView view) {
    static const char* const kNames[] = {"FRUIT_S", "FRUIT_A", "FRUIT_N"};
    return maze_picture(kNames[static_cast<int>(view)], fruit_canvas(view));
}

MazePicture pellet_picture() { return maze_picture("PELLET", sphere(8, 3.2f, kHueGold, 18, 31)); }

MazePicture power_pellet_picture() {
    // Radius 6.5 in 16 pixels leaves a margin of 1.5 all round, which the outline needs.
    Canvas8 c = sphere(16, 6.5f, kHueGold, 14, 31);
    c.outline(hue_shade(kHueAmber, 12));
    return maze_picture("POWER", c);
}

// The name is clamped in the same way as door_hue() clamps the colour, so name and hue agree for a
// kind out of range as well.
MazePicture key_picture(int kind) { return maze_picture("KEY" + std::to_string(std::clamp(kind, 0, 4)), key_canvas(door_hue(kind))); }

MazePicture demo_logo_picture() { return maze_picture("DEMO_LOGO", demo_logo_canvas()); }

MazePicture status_plate_picture(const std::string& name, StatusSign sign, int width, int height) {
    return maze_picture(name, status_plate_canvas(sign, width, height));
}

MazePicture life_picture() { return maze_picture("LIFE", player_canvas(MazeView::Side).scaled(16, 16)); }

MazePicture text_picture(const std::string& name, const std::string& text, int hue, int scale) {
    return maze_picture(name, lettering(text, scale, hue));
}

MazePicture glyph_picture(const std::string& name, unsigned char character) {
    // Sprite text advances two units less than a character's width, and a
    // long line is drawn narrower, down to 9 units wide advancing 7: the
    // letter keeps to the left two thirds and leaves the rest clear, so even
    // then a gap stays between letters. The rim is two pixels deep: a
    // narrowed letter loses columns, and one of them must still part the
    // gold from a bright floor or sky behind it.
    const Canvas8 letter = lettering(std::string(1, static_cast<char>(character)), 2, kHueGold);
    // lettering() has already drawn one pixel of rim; the canvas grows by one on each side so that
    // the second finds room.
    Canvas8 rimmed(letter.width() + 2, letter.height() + 2);
    rimmed.stamp(letter, 1, 1);
    rimmed.outline(kRimColour);
    // Half as wide again, rounded up to an even number: the letter is 12 x 16, with its second rim
    // 14 x 18, and 14 * 3 / 2 = 21 becomes 22.
    Canvas8 glyph(rimmed.width() * 3 / 2 + rimmed.width() * 3 / 2 % 2, rimmed.height());
    glyph.stamp(rimmed, 0, 0);
    return maze_picture(name, glyph);
}

std::vector<MazePicture> series_pictures(const std::string& base) {
    std::vector<MazePicture> frames;
    // The counts belong to the frame functions: die_frame() has six bodies and two puffs, and
    // win_frame() goes once round its sine in six. A base that is neither of the two named series
    // gets the fruit's frames.
    const int count = base == kDieSeries ? 8 : 6;
    for (int k = 0; k < count; ++k) {
        const Canvas8 frame = base == kDieSeries ? die_frame(k) : base == kWinSeries ? win_frame(k) : fruit_go_frame(k);
        frames.push_back(maze_picture(numbered(base, k), frame));
    }
    return frames;
}
