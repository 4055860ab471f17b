/*
 * Paints the bitmaps of a maze theme and describes the tiles that use them. maze_theme picks a row
 * of kLooks, lets add_pictures fill the floors, walls, animations and panorama, and then lets
 * add_tiles list the tiles by picture name. The two halves meet in those names, built by name_of
 * from the theme's prefix, so a picture renamed in one must be renamed in the other. The painters
 * return a finished canvas and keep no state of their own between calls. Many effect tiles start
 * from ground(look), so they blend into the corridor round them.
 */
#include "mazegame_theme.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "canvas8.h"
#include "mazegame_palette.h"

namespace {

// The painters mix kS with fixed coordinates, such as {16, 16} for the middle and 32.0f for the
// far edge, so they fit a tile of 32 pixels. Changing kMazeFloorSize alone would leave arrows,
// lamps and rings off centre.
constexpr int kS = kMazeFloorSize;
constexpr float kTau = 2 * std::numbers::pi_v<float>;

enum class Ground { Earth, Sandstone, Slate, Paving };
enum class Masonry { MossyStone, Rock, Bricks, Marble };

// What makes a theme look like itself. Every picture name starts with the
// prefix, which keeps the names of all themes apart.
struct Look {
    // kLooks fills these fields by position. Several are plain ints, so swapping two of them still
    // compiles but paints the wrong colours, and a new field needs a value in all five rows.
    const char* prefix;
    Ground ground;
    int ground_hue;
    Masonry masonry;
    int stone_hue;   // the inner blocks
    int top_shade;   // their tops, brighter than the ground so corridors stand out
    int accent_hue;  // moss, crystals, inlays
    int rim_hue;
    int house_hue;
    int goo_hue;     // glue, chosen to stand out from the ground
    // Ignored when `title` is set: add_pictures then takes maze_title_scene() instead.
    MazeSky sky;
    bool title;  // its panorama is the title picture
};

// The five looks, indexed by theme number.
constexpr Look kLooks[5] = {
    {"MOSS_", Ground::Earth, kHueAmber, Masonry::MossyStone, kHueGrey, 18, kHueGreen, kHueGrey, kHueTeal, kHueViolet, MazeSky::Dusk, false},
    {"AMBER_", Ground::Sandstone, kHueAmber, Masonry::Rock, kHueAmber, 16, kHueTeal, kHueRed, kHueGold, kHueTeal, MazeSky::Cavern, false},
    {"MOON_", Ground::Slate, kHueBlue, Masonry::Bricks, kHueViolet, 14, kHueTeal, kHueBlue, kHueViolet, kHueGreen, MazeSky::Night, false},
    {"HUB_", Ground::Paving, kHueGrey, Masonry::Marble, kHueGrey, 22, kHueGold, kHueGrey, kHueViolet, kHueTeal, MazeSky::Plaza, false},
    {"TITLE_", Ground::Paving, kHueGrey, Masonry::Marble, kHueGrey, 22, kHueGold, kHueGrey, kHueViolet, kHueTeal, MazeSky::Plaza, true},
};

// ------------------------------------------------------------ helpers

// A square canvas turned clockwise by `quarters` quarter turns.
Canvas8 turned(const Canvas8& c, int quarters) {
    Canvas8 out = c;
    // The mask brings the count into 0..3: 5 turns once, and -1 turns three times, which equals
    // one turn back.
    for (int q = 0; q < (quarters & 3); ++q) {
        Canvas8 next(out.height(), out.width());
        // One turn sends (x, y) to (height - 1 - y, x), so in a 32-pixel square the top point (16,
        // 2) lands at (29, 16) on the right. Undrawn pixels are skipped and so are not copied into
        // the result.
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                if (out.drawn(x, y)) next.put(out.height() - 1 - y, x, out.at(x, y));
        out = next;
    }
    return out;
}

// A bevelled square plate: light top and left edges, dark bottom and right.
void plate(Canvas8& c, int x0, int y0, int x1, int y1, int hue, int face, int bevel) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Distance to the nearest side, 0 on the outermost pixels, so a bevel of 3 covers
            // distances 0 to 2.
            const int edge = std::min({x - x0, y - y0, x1 - x, y1 - y});
            int shade = face;
            // The diagonal from top right to bottom left parts light from dark, which needs a
            // square plate. With corners at 0 and 31, (0, 10) sums to 10 and gains 6 shades, while
            // (31, 10) sums to 41 and loses 5.
            if (edge < bevel) shade = (x - x0) + (y - y0) < (x1 - x0) ? face + 6 : face - 5;
            c.put(x, y, hue_shade(hue, shade));
        }
}

// add_pictures and add_tiles both name things through here, so "LAMP" in the first theme becomes
// MOSS_LAMP on both sides.
std::string name_of(const Look& look, const std::string& what) { return look.prefix + what; }

// ------------------------------------------------------------ grounds

Canvas8 earth(const Look& look) {
    Canvas8 c(kS, kS);
    for (int y = 0; y < kS; ++y)
        for (int x = 0; x < kS; ++x) {
            // The weights add up to 1, so n keeps the range of a single noise. An n of 0.5 gives
            // shade 5 + 2 = 7, or 8 where the speckle is added.
            const float n = smooth_noise(x, y, 8, 1) * 0.7f + smooth_noise(x, y, 4, 2) * 0.3f;
            int shade = 5 + static_cast<int>(n * 5) + (art_noise(x, y, 3) > 0.8f);
            c.put(x, y, hue_shade(look.ground_hue, shade));
            // Covers the soil with green where another noise runs high; raising 0.72 thins these
            // patches.
            if (smooth_noise(x, y, 8, 4) > 0.72f) c.put(x, y, hue_shade(kHueGreen, 5 + static_cast<int>(art_noise(x, y, 5) * 4)));
        }
    // Pebbles.
    for (int k = 0; k < 5; ++k) {
        // Noise from 0 to 1 puts a pebble's centre between 3 and 29, off the tile's border. The
        // second argument tells its x, y and size draws apart.
        const float px = 3 + art_noise(k, 0, 6) * 26, py = 3 + art_noise(k, 1, 6) * 26;
        c.dome({px, py}, 1.6f + art_noise(k, 2, 6), 1.3f, 0, kHueGrey, 10, 20);
    }
    return c;
}

Canvas8 sandstone(const Look& look) {
    Canvas8 c(kS, kS);
    for (int y = 0; y < kS; ++y)
        for (int x = 0; x < kS; ++x) {
            const float warp = smooth_noise(x, y, 16, 7) * 3;
            // The sine runs through three whole periods in kS rows, so without the warp the bands
            // would meet those of the next tile. The warp moves a band by 9 times the noise: 0.5
            // shifts it 4.5 rows.
            const float band = std::sin((static_cast<float>(y) + warp * 3) * kTau * 3 / kS);
            int shade = 7 + static_cast<int>(std::lround(band * 1.5f + smooth_noise(x, y, 4, 8) * 2));
            if (art_noise(x, y, 9) > 0.9f) shade -= 2;
            c.put(x, y, hue_shade(look.ground_hue, shade));
        }
    // A crack.
    c.line({4, 9}, {12, 13}, 1, Paint::flat(look.ground_hue, 4));
    c.line({12, 13}, {15, 21}, 1, Paint::flat(look.ground_hue, 4));
    c.line({15, 21}, {24, 24}, 1, Paint::flat(look.ground_hue, 5));
    return c;
}

Canvas8 slate(const Look& look) {
    Canvas8 c(kS, kS);
    for (int y = 0; y < kS; ++y)
        for (int x = 0; x < kS; ++x) {
            const int row = y / 16;
            // The lower row is shifted by half a stone and wrapped, so the stone cut by the right
            // edge goes on at the left with the same number and base tone. At y = 20, x = 28 gives
            // sx 4 and x = 2 gives sx 10, both in stone 2.
            const int sx = (x + row * 8) % kS;
            const int stone = row * 2 + sx / 16;
            const int tx = sx % 16, ty = y % 16;
            int shade = 7 + static_cast<int>(art_noise(stone, 0, 10) * 3) + static_cast<int>(smooth_noise(x, y, 4, 11) * 2);
            // The order settles where edges cross: joints win, then the lit top and left edges,
            // then the dark ones. The pixel at tx 1, ty 15 is therefore light.
            if (tx == 0 || ty == 0) shade = 2;
            else if (tx == 1 || ty == 1) shade += 3;
            else if (tx == 15 || ty == 15) shade -= 2;
            c.put(x, y, hue_shade(look.ground_hue, shade));
        }
    return c;
}

Canvas8 paving(const Look& look) {
    Canvas8 c(kS, kS);
    for (int y = 0; y < kS; ++y)
        for (int x = 0; x < kS; ++x) {
            const bool odd = ((x / 8) + (y / 8)) % 2;
            int shade = (odd ? 9 : 11) + (art_noise(x, y, 12) > 0.85f);
            // Joints come at every second square, so a slab of 16 pixels holds a two by two
            // checker.
            if (x % 16 == 0 || y % 16 == 0) shade = 5;
            c.put(x, y, hue_shade(look.ground_hue, shade));
        }
    // Studs sit on the slab corners, also those on the tile's border. There just a half or a
    // quarter of the disc falls inside, and the neighbouring tiles supply the rest.
    for (float p : {0.0f, 16.0f, 32.0f})
        for (float q : {0.0f, 16.0f, 32.0f}) c.fill_circle({p, q}, 2.2f, Paint::flat(look.accent_hue, 20));
    return c;
}

Canvas8 ground(const Look& look) {
    switch (look.ground) {
        case Ground::Earth: return earth(look);
        case Ground::Sandstone: return sandstone(look);
        case Ground::Slate: return slate(look);
        case Ground::Paving: return paving(look);
    }
    // Reached only by a value outside the four kinds, since the cases above all return.
    return earth(look);
}

// ------------------------------------------------------------ blocks

// The top of a block, seen most of all, in the theme's stone.
Canvas8 block_top(const Look& look, int hue, int face) {
    Canvas8 c(kS, kS);
    // The plate goes first and the loop below starts 3 pixels in, which is the bevel's width, so
    // the stone texture replaces the face and leaves the bevel standing. The two widths must
    // change together.
    plate(c, 0, 0, kS - 1, kS - 1, hue, face, 3);
    for (int y = 3; y < kS - 3; ++y)
        for (int x = 3; x < kS - 3; ++x) {
            int shade = face + static_cast<int>(smooth_noise(x, y, 4, 20 + hue) * 3) - 1;
            switch (look.masonry) {
                case Masonry::MossyStone:
                    c.put(x, y, hue_shade(hue, shade));
                    if (smooth_noise(x, y, 8, 21) > 0.58f)
                        c.put(x, y, hue_shade(look.accent_hue, 9 + static_cast<int>(art_noise(x, y, 22) * 6)));
                    break;
                case Masonry::Rock:
                    // Dividing by 3 gives a whole 3 x 3 cell the same noise, which makes flat
                    // facets instead of single speckles.
                    c.put(x, y, hue_shade(hue, shade + (art_noise(x / 3, y / 3, 23) > 0.6f ? 2 : 0)));
                    break;
                case Masonry::Bricks: {
                    const int row = y / 6;
                    const int bx = (x + (row % 2) * 6) % 12;
                    c.put(x, y, hue_shade(hue, (y % 6 == 2 || bx == 0) ? face - 6 : shade));
                    break;
                }
                case Masonry::Marble: {
                    // The sum x + y makes slanting lines and the noise bends them. A sine is above
                    // 0.93 for about an eighth of its period, so the veins stay thin.
                    const float vein = std::sin((x + y) * 0.35f + smooth_noise(x, y, 8, 24) * 6);
                    c.put(x, y, hue_shade(hue, face + (vein > 0.93f ? -6 : 0) + (art_noise(x, y, 25) > 0.9f)));
                    break;
                }
            }
        }
    if (look.masonry == Masonry::Rock) {
        // Crystals poking out of the rock.
        for (int k = 0; k < 3; ++k) {
            // Noise from 0 to 1 keeps the centres between 8 and 24, so a gem reaching 4 pixels up
            // and down stays clear of the 3-pixel bevel.
            const float cx = 8 + art_noise(k, 0, 26) * 16, cy = 8 + art_noise(k, 1, 26) * 16;
            const CanvasPoint gem[] = {{cx, cy - 4}, {cx + 2.5f, cy}, {cx, cy + 4}, {cx - 2.5f, cy}};
            c.fill_polygon(gem, Paint::flat(look.accent_hue, 22));
            c.line({cx, cy - 3}, {cx, cy + 3}, 1, Paint::flat(look.accent_hue, 29));
        }
    }
    if (look.masonry == Masonry::Marble) {
        // An inlaid frame one pixel in from the bevel, bright at the top and left, dark at the
        // bottom and right. At the two corners where bright and dark meet, the bright put comes
        // later and wins.
        for (int i = 4; i < kS - 4; ++i) {
            c.put(i, 4, hue_shade(look.accent_hue, 22));
            c.put(i, kS - 5, hue_shade(look.accent_hue, 14));
            c.put(4, i, hue_shade(look.accent_hue, 22));
            c.put(kS - 5, i, hue_shade(look.accent_hue, 14));
        }
    }
    return c;
}

// Walls span a block's whole height, however low, so they are drawn as a
// few broad bands: a bright capping, the stone, a dark footing.
Canvas8 wall(const Look& look, int hue, int salt) {
    Canvas8 c(kMazeWallWidth, kMazeWallHeight);
    for (int y = 0; y < kMazeWallHeight; ++y)
        for (int x = 0; x < kMazeWallWidth; ++x) {
            int shade;
            // The capping fades from shade 24 to 21 over rows 0 to 55.
            if (y < 56) shade = 24 - y / 14;
            else if (y < 200) {
                // Four courses of 36 rows fill rows 56 to 199, every other one shifted by half a
                // stone. Column 9 of row 100 lies in course 1, 8 rows down, with bx 1, so it is
                // stone; bx 0 and the first 4 rows of a course are mortar.
                const int course = (y - 56) / 36;
                const int bx = (x + (course % 2) * 8) % 16;
                shade = (bx == 0 || (y - 56) % 36 < 4) ? 8 : 15 + (art_noise(x / 2, y / 8, salt) > 0.7f);
            } else shade = 7 - (y - 200) / 20;
            c.put(x, y, hue_shade(hue, shade));
            // The noise is taken at row 0 whatever y is, so a column has one length and the moss
            // hangs down unbroken. A value of 0.5 covers rows 50 to 85.
            if (look.masonry == Masonry::MossyStone && y >= 50 && y < 56 + 60 * smooth_noise(x, 0, 4, salt, kMazeWallWidth))
                c.put(x, y, hue_shade(look.accent_hue, 10 + (art_noise(x, y, salt) > 0.6f) * 4));
        }
    return c;
}

Canvas8 house(const Look& look) {
    Canvas8 c(kS, kS);
    for (int y = 0; y < kS; ++y)
        for (int x = 0; x < kS; ++x) {
            const bool odd = ((x / 8) + (y / 8)) % 2;
            c.put(x, y, hue_shade(look.house_hue, (odd ? 5 : 8) + (art_noise(x, y, 30) > 0.8f)));
        }
    return c;
}

// The ghost house's door: a barred gate.
Canvas8 house_door(const Look& look) {
    Canvas8 c = house(look);
    // Of every 8 rows, one bright and two darker ones form a bar, and the other five let the house
    // floor show through.
    for (int y = 0; y < kS; ++y)
        for (int x = 0; x < kS; ++x)
            if (y % 8 < 3) c.put(x, y, hue_shade(kHueGold, y % 8 == 0 ? 24 : 16));
    return c;
}

// ------------------------------------------------------------ tiles with an effect

// Gold inlay set into the ground, a lattice of diamonds where such tiles
// meet, round a small lamp stone: lit up once the player has stood on it.
Canvas8 light_floor(const Look& look) {
    Canvas8 c = ground(look);
    const CanvasPoint corners[] = {{16, 1.5f}, {30.5f, 16}, {16, 30.5f}, {1.5f, 16}};
    // The remainder closes the diamond from the last corner back to the first. Its corners stop
    // 1.5 pixels short of the sides, so they almost touch those of the next tile.
    for (int k = 0; k < 4; ++k) c.line(corners[k], corners[(k + 1) % 4], 1.6f, Paint::flat(kHueGold, 24));
    c.fill_circle({16, 16}, 5, Paint::radial(kHueGold, 16, {16, 16}, -1.5f));
    c.dome({16, 16}, 3, 3, 0, kHueGold, 24, 31);
    return c;
}

Canvas8 glue(const Look& look) {
    Canvas8 c = ground(look);
    const CanvasPoint blobs[] = {{16, 16}, {9, 11}, {23, 12}, {11, 23}, {22, 22}, {16, 7}, {6, 18}, {26, 18}};
    const float radii[] = {9, 6, 6, 6, 6, 4, 3.5f, 3.5f};
    // All the dark rims go down before the first body. Drawn blob by blob, a later rim would cut
    // across an earlier body and the puddle would fall apart into drops.
    for (int k = 0; k < 8; ++k) c.fill_circle(blobs[k], radii[k] + 1, Paint::flat(look.goo_hue, 5));
    for (int k = 0; k < 8; ++k) c.fill_circle(blobs[k], radii[k], Paint::radial(look.goo_hue, 18, {13, 12}, -0.6f));
    // Bubbles and a shine.
    for (const CanvasPoint b : {CanvasPoint{12, 14}, {20, 19}, {17, 11}, {10, 21}}) {
        c.ring(b, 1.8f, 1, Paint::flat(look.goo_hue, 26));
        c.put(static_cast<int>(b.x) - 1, static_cast<int>(b.y) - 1, hue_shade(look.goo_hue, 31));
    }
    return c;
}

// Hazard stripes round a bed of spikes over a red glow.
Canvas8 deadly(const Look&) {
    Canvas8 c(kS, kS);
    for (int y = 0; y < kS; ++y)
        for (int x = 0; x < kS; ++x) {
            const int edge = std::min({x, y, kS - 1 - x, kS - 1 - y});
            uint8_t colour;
            // The stripes are 4 pixels wide along x + y and repeat after 8, which divides the
            // tile's 32, so they carry on into a neighbour of the same kind.
            if (edge < 3) colour = ((x + y) / 4) % 2 ? hue_shade(kHueGold, 22) : hue_shade(kHueGrey, 11);
            else colour = hue_shade(kHueRed, 6 + static_cast<int>(smooth_noise(x, y, 4, 40) * 10));
            c.put(x, y, colour);
        }
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Spikes stand at 8.5, 16 and 23.5 both ways. Each is a pyramid seen from above: four
            // triangles share the middle point, and their shades fall from 30 at the upper left to
            // 11 at the lower right.
            const float cx = 8.5f + 7.5f * col, cy = 8.5f + 7.5f * row, r = 3.3f;
            const CanvasPoint apex{cx, cy};
            const CanvasPoint n{cx, cy - r}, e{cx + r, cy}, s{cx, cy + r}, w{cx - r, cy};
            const CanvasPoint lit[] = {apex, w, n}, side1[] = {apex, n, e}, side2[] = {apex, w, s}, dark[] = {apex, s, e};
            c.fill_polygon(lit, Paint::flat(kHueGrey, 30));
            c.fill_polygon(side1, Paint::flat(kHueGrey, 20));
            c.fill_polygon(side2, Paint::flat(kHueGrey, 16));
            c.fill_polygon(dark, Paint::flat(kHueGrey, 11));
        }
    return c;
}

// A lantern set into the floor; `glow` 0..2 flickers its light.
Canvas8 lamp(const Look& look, int glow) {
    Canvas8 c = ground(look);
    // `glow` widens and brightens the pool together: radius 11, 12, 13 with shade 14, 16, 18.
    c.fill_circle({16, 16}, 11.0f + glow, Paint::radial(kHueGold, 14.0f + 2 * glow, {16, 16}, -0.7f));
    c.ring({16, 16}, 7.5f, 2.5f, Paint::flat(kHueGrey, 12));
    c.dome({16, 16}, 6, 6, 0, kHueGold, 22.0f + glow, 31);
    for (int k = 0; k < 4; ++k) {
        // The half step puts the studs on the diagonals, at 45, 135, 225 and 315 degrees, about
        // 5.3 pixels from the middle both ways.
        const float a = kTau * (static_cast<float>(k) + 0.5f) / 4;
        c.fill_circle({16 + 7.5f * std::cos(a), 16 + 7.5f * std::sin(a)}, 1.2f, Paint::flat(kHueGrey, 24));
    }
    return c;
}

// An arrow pointing up (toward -z); a hard one is a red double chevron
// on a bright plate, a soft one a single gold chevron.
Canvas8 arrow_up(const Look& look, bool hard) {
    Canvas8 c = ground(look);
    if (hard) {
        plate(c, 3, 3, kS - 4, kS - 4, kHueRed, 10, 2);
        // The tips are 10 rows apart, and the lower chevron ends at row 25, inside the plate,
        // which reaches row 28.
        for (float top : {5.0f, 15.0f}) {
            const CanvasPoint chevron[] = {{16, top}, {27, top + 10}, {22, top + 10}, {16, top + 5}, {10, top + 10}, {5, top + 10}};
            c.fill_polygon(chevron, Paint::flat(kHueGold, 28));
        }
    } else {
        plate(c, 5, 5, kS - 6, kS - 6, kHueGrey, 6, 1);
        const CanvasPoint head[] = {{16, 7}, {25, 16}, {20, 16}, {20, 25}, {12, 25}, {12, 16}, {7, 16}};
        c.fill_polygon(head, Paint::flat(kHueGold, 24));
    }
    return c;
}

// A springboard: rings round a coiled spring.
Canvas8 bounce(const Look& look) {
    Canvas8 c = ground(look);
    c.fill_circle({16, 16}, 13, Paint::flat(kHueGrey, 6));
    // Radii 12, 9, 6 and 3 alternate between gold and red from the outside in.
    for (int k = 0; k < 4; ++k)
        c.ring({16, 16}, 12.0f - 3 * k, 1.6f, Paint::flat(k % 2 ? kHueRed : kHueGold, k % 2 ? 18 : 26));
    c.dome({16, 16}, 3, 3, 0, kHueGrey, 18, 31);
    return c;
}

// A door's top: a metal plate in its key's colour with a keyhole.
Canvas8 door_top(int kind) {
    const int hue = door_hue(kind);
    Canvas8 c(kS, kS);
    plate(c, 0, 0, kS - 1, kS - 1, hue, 14, 3);
    for (const CanvasPoint r : {CanvasPoint{6, 6}, {25, 6}, {6, 25}, {25, 25}}) c.dome(r, 1.6f, 1.6f, 0, kHueGrey, 14, 30);
    c.fill_circle({16, 13}, 4, Paint::flat(kHueGrey, 28));
    c.fill_circle({16, 13}, 2.4f, Paint::flat(kHueBlue, 2));
    // The slot starts inside the round hole, so the two dark shapes read as one keyhole.
    const CanvasPoint slot[] = {{14.5f, 14}, {17.5f, 14}, {19, 22}, {13, 22}};
    c.fill_polygon(slot, Paint::flat(kHueBlue, 2));
    return c;
}

// A door's sides: bars in its key's colour.
Canvas8 door_wall(int kind) {
    const int hue = door_hue(kind);
    Canvas8 c(kMazeWallWidth, kMazeWallHeight);
    for (int y = 0; y < kMazeWallHeight; ++y)
        for (int x = 0; x < kMazeWallWidth; ++x) {
            const int bx = x % 8;
            // Of every 8 columns, two are a dark gap, one a highlight, three the bar's face and
            // two its shaded side.
            int shade = bx < 2 ? 6 : bx == 2 ? 26 : bx < 6 ? 20 : 12;
            // Crossbars replace the bars in the first 12 of every 64 rows, the top 4 of them
            // bright.
            if (y % 64 < 12) shade = y % 64 < 4 ? 26 : 16;
            c.put(x, y, hue_shade(hue, shade));
        }
    return c;
}

// The paving round a portal, in its world's colour.
Canvas8 portal_edge(const Look& look, int world) {
    // `world` counts from 0 here while the picture names count from 1, so world 0 is drawn for
    // PORTAL1.
    const int hue = world_hue(world);
    Canvas8 c = ground(look);
    plate(c, 1, 1, kS - 2, kS - 2, hue, 10, 3);
    c.ring({16, 16}, 9, 2, Paint::flat(hue, 24));
    c.fill_circle({16, 16}, 3, Paint::flat(hue, 28));
    return c;
}

// A portal's entry: a whirl in its world's colour, turned by `frame` 0..3.
Canvas8 portal_entry(int world, int frame) {
    const int hue = world_hue(world);
    Canvas8 c(kS, kS);
    for (int y = 0; y < kS; ++y)
        for (int x = 0; x < kS; ++x) {
            // Measured at pixel centres, so the whirl's middle lies between pixels 15 and 16 and r
            // is never 0.
            const float dx = static_cast<float>(x) + 0.5f - 16, dy = static_cast<float>(y) + 0.5f - 16;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::atan2(dy, dx);
            // Three times the angle gives three arms, and because 3 is a whole number the jump of
            // atan2 from pi to -pi leaves no seam.
            const float swirl = std::sin(3 * a + r * 0.45f - static_cast<float>(frame) * kTau / 12);
            // The glow falls from 20 at the middle to 0 at radius 18. Corner pixels lie almost 22
            // away, so the maximum stops it from going negative there. With the swirl's 4 either
            // way, the shade stays within 2 to 30.
            const float light = std::max(0.0f, 1 - r / 18) * 20 + swirl * 4;
            c.put(x, y, hue_shade(hue, 6 + static_cast<int>(light)));
        }
    c.fill_circle({16, 16}, 3, Paint::flat(hue, 31));
    return c;
}

// Ripples that move with `frame` 0..3 and repeat every bitmap.
Canvas8 water(int frame) {
    Canvas8 c(kS, kS);
    // A quarter period per frame: a fifth frame would equal the first, so the loop closes without
    // a jump.
    const float phase = static_cast<float>(frame) * kTau / 4;
    for (int y = 0; y < kS; ++y)
        for (int x = 0; x < kS; ++x) {
            const float fx = static_cast<float>(x) * kTau / kS, fy = static_cast<float>(y) * kTau / kS;
            // fx and fy enter in whole multiples, so the pattern matches at opposite edges of the
            // tile. The two waves take the phase with opposite signs and run against each other.
            const float wave = std::sin(2 * fy + std::sin(fx) * 1.2f - phase) + 0.5f * std::sin(fx + 3 * fy + phase);
            uint8_t colour = hue_shade(kHueBlue, 12 + static_cast<int>(std::lround(wave * 3)));
            // `wave` cannot pass 1.5, so both limits catch just the peaks. The glint test must
            // come second, since a wave of 1.4 passes both.
            if (wave > 1.05f) colour = hue_shade(kHueTeal, 19);  // crests
            if (wave > 1.38f) colour = hue_shade(kHueGrey, 29);  // glints
            c.put(x, y, colour);
        }
    return c;
}

// Four arrows out of a hub: the player may turn any way here.
Canvas8 free_turn(const Look& look) {
    Canvas8 c = ground(look);
    c.fill_circle({16, 16}, 5, Paint::flat(kHueTeal, 20));
    for (int q = 0; q < 4; ++q) {
        // A canvas of its own lets turned() rotate the arrow without the ground beneath it.
        Canvas8 head(kS, kS);
        const CanvasPoint tip[] = {{16, 2}, {22, 9}, {10, 9}};
        head.fill_polygon(tip, Paint::flat(kHueTeal, 26));
        head.line({16, 8}, {16, 12}, 3, Paint::flat(kHueTeal, 22));
        c.stamp(turned(head, q), 0, 0);
    }
    c.fill_circle({16, 16}, 2.5f, Paint::flat(kHueTeal, 30));
    return c;
}

// ------------------------------------------------------------ assembly

DefTile floor_tile(int number, const std::string& lower) { return {number, lower, "NULL", {}, {}, {}, {}}; }

// A raised cell: `top` over walls of `side`, each showing its whole bitmap.
DefTile block_tile(int number, const std::string& top, const std::string& under, const std::string& side) {
    const DefWall face{side, true};
    return {number, top, under, face, face, face, face};
}

void add_floor(MazeTheme& theme, const Look& look, const std::string& what, const Canvas8& canvas) {
    theme.floors.push_back(maze_picture(name_of(look, what), canvas));
}

// An animation over floor pictures WHAT0, WHAT1, ... named WHAT.
void add_animation(MazeTheme& theme, const Look& look, const std::string& what, const std::vector<Canvas8>& frames,
                   int delay, bool ping_pong) {
    DefAnimation animation{name_of(look, what), ping_pong, {}};
    for (size_t k = 0; k < frames.size(); ++k) {
        // For "GATE1_" the frames are GATE1_0 to GATE1_3. Tiles name the animation and not a
        // frame.
        const std::string frame = what + std::to_string(k);
        add_floor(theme, look, frame, frames[k]);
        animation.frames.push_back({name_of(look, frame), delay});
    }
    theme.bitmap_animations.push_back(animation);
}

void add_pictures(MazeTheme& theme, const Look& look) {
    add_floor(theme, look, "FLOOR", ground(look));
    const Canvas8 top = block_top(look, look.stone_hue, look.top_shade);
    add_floor(theme, look, "TOP", top);
    // Copying the top keeps its pattern, 10 shades down. Blocks, rim and doors all share this
    // picture.
    Canvas8 under = top;
    under.shift_shades(-10);
    add_floor(theme, look, "UNDER", under);
    add_floor(theme, look, "RIMTOP", block_top(look, look.rim_hue, 11));
    add_floor(theme, look, "HOUSE", house(look));
    add_floor(theme, look, "HDOOR", house_door(look));
    add_floor(theme, look, "LIGHT", light_floor(look));
    add_floor(theme, look, "GLUE", glue(look));
    add_floor(theme, look, "DEADLY", deadly(look));
    add_floor(theme, look, "BOUNCE", bounce(look));
    add_floor(theme, look, "FREE", free_turn(look));
    static const char* const kArrows[4] = {"UP", "DOWN", "LEFT", "RIGHT"};
    // Clockwise quarter turns in the order of kArrows. One turn points an up arrow to the right,
    // so RIGHT takes 1, DOWN 2 and LEFT 3.
    static constexpr int kQuarters[4] = {0, 2, 3, 1};
    for (int d = 0; d < 4; ++d) {
        add_floor(theme, look, std::string("ARROW_") + kArrows[d], turned(arrow_up(look, false), kQuarters[d]));
        add_floor(theme, look, std::string("HARD_") + kArrows[d], turned(arrow_up(look, true), kQuarters[d]));
    }
    for (int k = 0; k < 5; ++k) add_floor(theme, look, "DOOR" + std::to_string(k), door_top(k));
    for (int w = 0; w < 3; ++w) add_floor(theme, look, "PORTAL" + std::to_string(w + 1), portal_edge(look, w));
    // The trailing underscore parts the world's number from the frame's: GATE2_3 is the last frame
    // of the second world. add_tiles must spell the name the same way.
    for (int w = 0; w < 3; ++w)
        add_animation(theme, look, "GATE" + std::to_string(w + 1) + "_",
                      {portal_entry(w, 0), portal_entry(w, 1), portal_entry(w, 2), portal_entry(w, 3)}, 4, false);
    add_animation(theme, look, "WATER", {water(0), water(1), water(2), water(3)}, 6, false);
    // The lamp's glow rises over its frames and does not come round to its start, hence the
    // ping-pong flag that the water and gates do without.
    add_animation(theme, look, "LAMP", {lamp(look, 0), lamp(look, 1), lamp(look, 2)}, 5, true);

    theme.walls.push_back(maze_picture(name_of(look, "WALL"), wall(look, look.stone_hue, 1)));
    theme.walls.push_back(maze_picture(name_of(look, "RIMWALL"), wall(look, look.rim_hue, 2)));
    for (int k = 0; k < 5; ++k) theme.walls.push_back(maze_picture(name_of(look, "DOORWALL" + std::to_string(k)), door_wall(k)));
    theme.panorama = maze_picture(name_of(look, "SKY"), look.title ? maze_title_scene() : maze_sky(look.sky));
}

void add_tiles(MazeTheme& theme, const Look& look) {
    const auto n = [&look](const std::string& what) { return name_of(look, what); };
    std::vector<DefTile>& t = theme.tiles;
    t.push_back(floor_tile(kFloorTile, n("FLOOR")));
    t.push_back(block_tile(kBlockTile, n("TOP"), n("UNDER"), n("WALL")));
    t.push_back(floor_tile(kHouseTile, n("HOUSE")));
    t.push_back(floor_tile(kHouseDoorTile, n("HDOOR")));
    t.push_back(block_tile(kRimTile, n("RIMTOP"), n("UNDER"), n("RIMWALL")));
    t.push_back(floor_tile(kLightTile, n("LIGHT")));
    t.push_back(floor_tile(kGlueTile, n("GLUE")));
    t.push_back(floor_tile(kDeadlyTile, n("DEADLY")));
    t.push_back(floor_tile(kLampTile, n("LAMP")));
    static const char* const kArrows[4] = {"UP", "DOWN", "LEFT", "RIGHT"};
    // Direction and place give the number: d = 2, k = 3 is 115 + 10 + 3 = 128, a hard left arrow.
    // kArrows must keep the order of the enum's arrow groups.
    for (int d = 0; d < 4; ++d)
        for (int k = 0; k < 5; ++k)
            t.push_back(floor_tile(kArrowUpTile + 5 * d + k, n((k < 3 ? "ARROW_" : "HARD_") + std::string(kArrows[d]))));
    t.push_back(floor_tile(kBounceTile, n("BOUNCE")));
    for (int k = 0; k < 5; ++k)
        t.push_back(block_tile(kDoorTile + k, n("DOOR" + std::to_string(k)), n("UNDER"), n("DOORWALL" + std::to_string(k))));
    // Two numbers per world: w = 1 gives 152 with PORTAL2 and 153 with the animation GATE2_.
    for (int w = 0; w < 3; ++w) {
        t.push_back(floor_tile(kPortalTile + 2 * w, n("PORTAL" + std::to_string(w + 1))));
        t.push_back(floor_tile(kPortalTile + 2 * w + 1, n("GATE" + std::to_string(w + 1) + "_")));
    }
    t.push_back(floor_tile(kWaterTile, n("WATER")));
    t.push_back(floor_tile(kFreeTurnTile, n("FREE")));
    // The start markers borrow the corridor's and the ghost house's pictures, so they look like
    // plain floor.
    t.push_back(floor_tile(kPlayerStartTile, n("FLOOR")));
    t.push_back(floor_tile(kEnemyStartTile, n("HOUSE")));
}

}  // namespace

// TITLE_SKY is also what name_of makes for the title look's panorama, so the two must change
// together.
MazePicture maze_title_picture() { return maze_picture("TITLE_SKY", maze_title_canvas()); }

MazeTheme maze_theme(int theme) {
    // A number out of range gets the nearest theme: -1 the first world, 9 the title. The rows of
    // kLooks must therefore follow the theme numbers, with the hub at 3 and the title at 4.
    const Look& look = kLooks[std::clamp(theme, 0, kTitleTheme)];
    MazeTheme result;
    add_pictures(result, look);
    add_tiles(result, look);
    if (look.title) result.panorama_scale = 100;
    return result;
}
