/*
 * Paints four pictures in memory and saves each as an 8-bit BMP with its own palette. Each painter
 * works from back to front on a fresh canvas: background first, then stars and scenery, then ships
 * and text, since later strokes cover earlier ones. Colours are written as hue and shade numbers,
 * so the same hue can look different in two pictures. Wording and glyphs come from the art
 * context, and fixed noise seeds make the backgrounds repeatable.
 */
#include "shooter_pictures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bmp_writer.h"
#include "shooter_art_shapes.h"
#include "shooter_noise.h"

namespace {

constexpr int kPanelWidth = 160;
constexpr int kPanelHeight = 480;
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

bool save_picture(ArtContext& art, const char* file, const Canvas8& canvas, const Palette256& palette,
                  std::string& error) {
    const std::string path = art.graphics_file(file);
    if (!save_bmp8(path, {canvas.width(), canvas.height(), canvas.pixels(), palette})) {
        error = path + ": cannot write the picture";
        return false;
    }
    return true;
}

// A display window sunk into the panel: dark inside, shadowed at the top
// left and lit at the bottom right.
void recess(Canvas8& canvas, int x0, int y0, int x1, int y1) {
    // The dark fill covers the given rectangle, and the four edge lines run just outside it, from
    // x0 - 0.5 to x1 + 1.5. Callers therefore need to leave a small margin around a window.
    canvas.fill_rect(x0, y0, x1, y1, Paint::flat(0, 2));
    canvas.line({static_cast<float>(x0) + 0.5f, static_cast<float>(y1) + 1.5f},
                {static_cast<float>(x1) + 1.5f, static_cast<float>(y1) + 1.5f}, 1, Paint::flat(0, 17));
    canvas.line({static_cast<float>(x1) + 1.5f, static_cast<float>(y0) + 0.5f},
                {static_cast<float>(x1) + 1.5f, static_cast<float>(y1) + 1.5f}, 1, Paint::flat(0, 17));
    canvas.line({static_cast<float>(x0) - 0.5f, static_cast<float>(y0) - 0.5f},
                {static_cast<float>(x1) + 0.5f, static_cast<float>(y0) - 0.5f}, 1, Paint::flat(0, 4));
    canvas.line({static_cast<float>(x0) - 0.5f, static_cast<float>(y0) - 0.5f},
                {static_cast<float>(x0) - 0.5f, static_cast<float>(y1) + 0.5f}, 1, Paint::flat(0, 4));
}

TextLook label_look() {
    TextLook look;
    look.hue = 5;
    look.top_shade = 24;
    look.bottom_shade = 18;
    return look;
}

// The status panel. The game draws over it: score digits at rows 58-73,
// spare ships at 90, the weapon icon at (17, 119) with its ammunition at
// 51 and 67, the power gauge at (91, 146), the high scores at rows 182 +
// 24 per entry, and the sliding message box over rows 312-431.
Canvas8 status_panel(ArtContext& art) {
    // The windows must stay in step with the positions the game draws at: the score digits at rows
    // 58-73 fall inside the window over rows 53-76, and the weapon icon at (17, 119) inside the
    // one that starts at (10, 118).
    const GlyphSet& small = art.content().small_glyphs;
    Canvas8 canvas(kPanelWidth, kPanelHeight);
    for (int y = 0; y < kPanelHeight; ++y)
        for (int x = 0; x < kPanelWidth; ++x) {
            // Brushed metal: streaks that repeat every 480 rows.
            const float grain = tiled_fractal(static_cast<float>(x) / 3, static_cast<float>(y) / 40, 54, 12, 2, 71);
            // Noise cells 3 pixels wide and 40 high stretch the grain into vertical streaks.
            // Twelve cells down make the 480 rows, and 54 across make 162 columns, so nothing
            // repeats within the width. A grain of 0.5 gives shade 8 + 2 = 10.
            canvas.put(x, y, hue_shade(0, 8 + static_cast<int>(grain * 5)));
        }
    // Side edges of the panel, painted over the metal: a dark strip with a bright line beside it
    // on the left, one dark column on the right.
    canvas.fill_rect(0, 0, 2, kPanelHeight - 1, Paint::flat(0, 3));
    canvas.fill_rect(3, 0, 3, kPanelHeight - 1, Paint::flat(0, 17));
    canvas.fill_rect(kPanelWidth - 1, 0, kPanelWidth - 1, kPanelHeight - 1, Paint::flat(0, 4));

    // Name plate.
    fill_round_rect(canvas, 8, 5, 155, 32, 5, Paint::vertical(3, 9, 5, -0.15f));
    TextLook title;
    title.scale = 2;
    title.hue = 6;
    title.top_shade = 30;
    title.bottom_shade = 18;
    title.outline = hue_shade(4, 2);
    draw_text_centred(canvas, small, 81, 12, art.word("panel.title"), title);

    draw_text(canvas, small, 12, 45, art.word("panel.score"), label_look());
    recess(canvas, 10, 53, 156, 76);
    draw_text(canvas, small, 12, 80, art.word("panel.lives"), label_look());
    recess(canvas, 10, 87, 156, 108);
    draw_text(canvas, small, 12, 112, art.word("panel.weapon"), label_look());
    recess(canvas, 10, 118, 84, 148);
    recess(canvas, 90, 118, 156, 162);
    // This label lies inside the power window, so it has to be drawn after the recess, whose fill
    // would cover it.
    draw_text(canvas, small, 96, 124, art.word("panel.power"), label_look());
    draw_text(canvas, small, 12, 168, art.word("panel.scores"), label_look());
    recess(canvas, 8, 176, 156, 298);
    for (int entry = 1; entry < 5; ++entry) {
        // The rules fall at 202.5, 226.5, 250.5 and 274.5, each 3.5 rows above the next score
        // entry (206, 230 and so on), which parts five entries with four lines.
        const float y = 178.5f + 24 * static_cast<float>(entry);
        canvas.line({12, y}, {152, y}, 1, Paint::flat(0, 4));
    }

    // The hatch the message box slides over.
    recess(canvas, 8, 306, 156, 436);
    // The stripes are drawn on a canvas of their own, the exact size of the window (columns 8-156,
    // rows 306-436), so their ends are cut off there and do not run over the panel.
    Canvas8 hatch(149, 131);
    hatch.fill(hue_shade(0, 2));
    // Each stripe climbs 131 columns over 131 rows. Starting at -130 lets the first one reach the
    // top edge at x = 1, so the top left corner is striped too.
    for (int stripe = -130; stripe < 150; stripe += 12)
        hatch.line({static_cast<float>(stripe), 131}, {static_cast<float>(stripe) + 131, 0}, 4, Paint::flat(0, 4));
    canvas.stamp(hatch, 8, 306);
    TextLook faint = label_look();
    faint.hue = 0;
    faint.top_shade = 12;
    faint.bottom_shade = 10;
    // Drawn after the hatch is stamped, which would otherwise hide it.
    draw_text_centred(canvas, small, 82, 368, art.word("panel.messages"), faint);

    // Vents and rivets at the foot.
    for (int vent = 0; vent < 3; ++vent)
        fill_round_rect(canvas, 20, 446 + 9 * vent, 139, 450 + 9 * vent, 2, Paint::flat(0, 3));
    for (CanvasPoint rivet : {CanvasPoint{10, 448}, CanvasPoint{150, 448}, CanvasPoint{10, 470}, CanvasPoint{150, 470}})
        canvas.dome(rivet, 2.5f, 2.5f, 0, 0, 8, 24);
    return canvas;
}

// The fighter for the big pictures, with its engines burning.
void draw_flying_fighter(Canvas8& canvas, CanvasPoint centre, float length, float roll, float flame) {
    // The flames go first, so the hull covers the ends where they meet it.
    draw_engine_flames(canvas, centre, length, flame);
    draw_player_ship(canvas, ShipBuild::Fighter, centre, length, roll);
}

TextLook line_look(int hue, int scale) {
    TextLook look;
    look.scale = scale;
    look.hue = hue;
    look.top_shade = 29;
    look.bottom_shade = 18;
    // Text at scale 1 gets no bevel.
    look.bevel = scale > 1;
    look.outline = hue_shade(hue, 2);
    return look;
}

// A deep sky: a vertical blend in `hue` with soft clouds of a second hue.
void sky(Canvas8& canvas, int hue, float top_shade, float bottom_shade, int cloud_hue, float cloud_strength,
         uint32_t seed) {
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            // Used only where no cloud is drawn. In a sky running from shade 1 to 7, row 240 of
            // 480 gives t = 0.5 and shade 4.
            const float t = static_cast<float>(y) / static_cast<float>(canvas.height());
            // Eight by six cells of 90 pixels cover 720x540, more than the 640x480 screen, so the
            // clouds do not visibly repeat.
            const float cloud = tiled_fractal(static_cast<float>(x) / 90, static_cast<float>(y) / 90, 8, 6, 3, seed);
            // Noise below 0.5 turns negative and leaves clear sky. With strength 14, noise of 0.75
            // gives glow 7 and so shade 7 of the cloud hue, while 0.55 gives 1.4, which is under
            // the threshold. A greater strength makes clouds both brighter and wider.
            const float glow = (cloud - 0.5f) * 2 * cloud_strength;
            if (glow > 1.5f)
                canvas.put(x, y, hue_shade(cloud_hue, static_cast<int>(glow)));
            else
                canvas.put(x, y,
                           hue_shade(hue, static_cast<int>(std::lround(top_shade + (bottom_shade - top_shade) * t))));
        }
}

Canvas8 intro_picture(ArtContext& art) {
    const GlyphSet& base = art.content().base_glyphs;
    const GlyphSet& small = art.content().small_glyphs;
    Canvas8 canvas(kScreenWidth, kScreenHeight);
    // The numbers are sky hue 1 from shade 1 down to 7, then clouds of hue 3 at strength 14 with
    // noise seed 11.
    sky(canvas, 1, 1, 7, 3, 14, 11);
    draw_star_field(canvas, 420, 12, 0, kScreenHeight - 1);
    // A great ringed planet low on the right, its clouds in bands.
    const CanvasPoint planet{510, 430};
    draw_ringed_planet(canvas, planet, 150, 7, 5);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const float dx = static_cast<float>(x) - planet.x, dy = static_cast<float>(y) - planet.y;
            // Reads back what the planet drawing left: pixel / 32 is the hue and pixel % 32 the
            // shade. Pixel 240, for example, is hue 7 at shade 16.
            const int pixel = canvas.at(x, y);
            // Only hue 7 pixels within 148 of the centre are banded, so anything of another hue
            // drawn across the disc keeps its colour. This pass must come before the ship and
            // text, or it could darken them as well.
            if (dx * dx + dy * dy > 148 * 148 || pixel / 32 != 7) continue;
            const float wobble = 6 * tiled_noise(static_cast<float>(x) / 40, static_cast<float>(y) / 40, 16, 12, 5);
            // The sine repeats about every 57 rows and stays above 0.55 for about 18 of them,
            // which become bands four shades darker. The wobble shifts a band by up to 6 rows, so
            // its edges are not straight.
            if (std::sin((dy + wobble) * 0.11f) > 0.55f) canvas.put(x, y, hue_shade(7, pixel % 32 - 4));
        }
    draw_text_centred(canvas, small, 320, 34, art.word("intro.presents"), line_look(0, 2));
    draw_text_centred(canvas, base, 300, 90, art.word("intro.title1"), gold_heading_look(8, 8));
    draw_text_centred(canvas, base, 300, 166, art.word("intro.title2"), gold_heading_look(8, 8));
    draw_flying_fighter(canvas, {150, 330}, 90, -0.4f, 26);
    draw_text_centred(canvas, base, 320, 440, art.word("intro.tagline"), line_look(2, 2));
    return canvas;
}

Canvas8 farewell_picture(ArtContext& art) {
    const GlyphSet& base = art.content().base_glyphs;
    Canvas8 canvas(kScreenWidth, kScreenHeight);
    // Dusk: a violet sky turning pink toward the horizon (the two hues mixed
    // in an ordered dither where they meet), a setting sun behind dark hills.
    constexpr int kDither[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const float t = static_cast<float>(y) / 340;
            // The pink share rises from 0 at row 119 to 1 at row 221.
            const float pink = std::clamp((t - 0.35f) / 0.3f, 0.0f, 1.0f);
            // The matrix holds 0 to 15 once each, so the share decides how many pixels of every
            // 4x4 block turn pink: none at 0, eight at 0.5, all sixteen at 1.
            const bool lower = pink * 16 > static_cast<float>(kDither[y % 4][x % 4]);
            canvas.put(x, y,
                       lower ? hue_shade(1, static_cast<int>(4 + 22 * t)) : hue_shade(7, static_cast<int>(2 + 12 * t)));
        }
    // Stars are kept to rows 0-150, in the darker part of the sky.
    draw_star_field(canvas, 120, 21, 0, 150);
    add_glow(canvas, {400, 330}, 230, 150, 6, 28, 1.3f);
    // 282 is the top row of the disc (330 - 48), where its vertical blend starts. The glow lies
    // beneath the sun, and the hills drawn next cover its lower part.
    canvas.fill_circle({400, 330}, 48, Paint::vertical(6, 31, 282, -0.12f));
    // Layers go from far to near: each starts 30 rows lower and is two shades darker (6, 4, 2),
    // covering the foot of the one behind.
    for (int layer = 0; layer < 3; ++layer) {
        std::vector<CanvasPoint> hills = {{0, 480}};
        for (int x = 0; x <= kScreenWidth; x += 16) {
            const float height =
                330 + 30 * static_cast<float>(layer) +
                40 * tiled_noise(static_cast<float>(x) / 120, static_cast<float>(layer) * 3, 64, 64, 31);
            hills.push_back({static_cast<float>(x), height});
        }
        // The outline starts and ends at the bottom corners, so the polygon fills everything below
        // the ridge. Steps of 16 land exactly on column 640.
        hills.push_back({kScreenWidth, 480});
        canvas.fill_polygon(hills, Paint::flat(3, 6 - 2 * layer));
    }
    draw_flying_fighter(canvas, {190, 170}, 40, 0.6f, 12);
    draw_text_centred(canvas, base, 320, 30, art.word("trail1.line1"), line_look(5, 3));
    draw_text_centred(canvas, base, 320, 80, art.word("trail1.line2"), line_look(2, 2));
    return canvas;
}

Canvas8 thanks_picture(ArtContext& art) {
    const GlyphSet& base = art.content().base_glyphs;
    const GlyphSet& small = art.content().small_glyphs;
    Canvas8 canvas(kScreenWidth, kScreenHeight);
    sky(canvas, 1, 1, 4, 3, 12, 41);
    draw_star_field(canvas, 380, 42, 0, kScreenHeight - 1);
    // Drawn over the star field, so no star shows through the disc.
    draw_world(canvas, {320, 320}, 104, WorldLook{2, 3, 24, 7, 0, 0.28f, 0.55f, 43});
    draw_text_centred(canvas, base, 320, 40, art.word("trail2.line1"), line_look(2, 3));
    draw_text_centred(canvas, base, 320, 95, art.word("trail2.line2"), gold_heading_look(6, 6));
    draw_text_centred(canvas, small, 320, 456, art.word("trail2.line3"), line_look(0, 2));
    return canvas;
}

}  // namespace

bool write_shooter_pictures(ArtContext& art, std::string& error) {
    const ShooterPalettes& palettes = art.content().palettes;
    // Each picture is painted only when its turn comes. The first failed save ends the chain with
    // its message, and pictures saved before it stay on disk.
    return save_picture(art, "status.bmp", status_panel(art), palettes.play, error) &&
           save_picture(art, "intro.bmp", intro_picture(art), palettes.intro, error) &&
           save_picture(art, "trail1.bmp", farewell_picture(art), palettes.trail1, error) &&
           save_picture(art, "trail2.bmp", thanks_picture(art), palettes.trail2, error);
}
