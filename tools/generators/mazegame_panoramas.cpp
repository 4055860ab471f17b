#include "mazegame_panoramas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "mazegame_art.h"
#include "mazegame_palette.h"

namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;

constexpr int kHorizon = 106;  // the camera's usual height shows rows 44..100 above the maze

// A silhouette's top at column x: rolling hills.
float hills(float x, float base, float height, float salt) {
    const float f = x * kTau / kPanoramaWidth;
    return base - height * (0.6f * std::sin(2 * f + salt) + 0.4f * std::sin(5 * f + 2 * salt) * 0.6f + 0.4f);
}

// The land below the horizon: `hue` darkening toward the viewer, with
// streaks of fields or rubble so it never shows as one flat patch.
void land(Canvas8& c, int x, int top, int hue, int bright) {
    for (int y = std::max(top, 0); y < kPanoramaHeight; ++y) {
        const float depth = static_cast<float>(y - top) / 40;
        const int streak = art_noise(x / 9, static_cast<int>(std::sqrt(static_cast<float>(y - top + 1)) * 3), hue) > 0.6f;
        c.put(x, y, hue_shade(hue, std::max(2, bright - static_cast<int>(depth) + streak)));
    }
}

// A tree's crown on a hill: a lit dome.
void tree(Canvas8& c, float x, float ground, float size, int hue) {
    c.line({x, ground}, {x, ground - size}, std::max(1.0f, size / 5), Paint::flat(kHueAmber, 3));
    c.dome({x, ground - size}, size * 0.6f, size * 0.7f, 0, hue, 2, 7);
}

Canvas8 dusk() {
    Canvas8 c(kPanoramaWidth, kPanoramaHeight);
    const auto sky = joined({shade_ramp(kHueViolet, 4, 9), shade_ramp(kHueRed, 9, 14), shade_ramp(kHueAmber, 15, 22), shade_ramp(kHueGold, 23, 27)});
    for (int y = 0; y < kPanoramaHeight; ++y)
        for (int x = 0; x < kPanoramaWidth; ++x) c.put(x, y, dithered(sky, static_cast<float>(y - 20) / (kHorizon - 20), x, y));
    c.fill_circle({300, 80}, 22, Paint::radial(kHueGold, 29, {300, 80}, -0.25f));
    c.dome({300, 80}, 14, 14, 0, kHueGold, 28, 31);
    for (int k = 0; k < 7; ++k) {
        const float cx = art_noise(k, 0, 50) * kPanoramaWidth, cy = 38 + art_noise(k, 1, 50) * 40;
        const float rx = 24 + art_noise(k, 2, 50) * 34;
        c.fill_ellipse({cx, cy}, rx, 3, 0, Paint::flat(kHueRed, 11 + k % 3));
        c.fill_ellipse({cx + rx * 0.2f, cy - 2}, rx * 0.6f, 2.5f, 0, Paint::flat(kHueAmber, 17));
    }
    for (int x = 0; x < kPanoramaWidth; ++x) {
        const float fx = static_cast<float>(x);
        const int far = static_cast<int>(hills(fx, 96, 16, 1.0f)), near = static_cast<int>(hills(fx, 108, 10, 2.5f));
        for (int y = far; y < near; ++y) c.put(x, y, hue_shade(kHueViolet, 5 + (y - far) / 8));
        land(c, x, near, kHueGreen, 6);
    }
    for (int k = 0; k < 26; ++k) {
        const float x = art_noise(k, 3, 53) * kPanoramaWidth;
        tree(c, x, hills(x, 108, 10, 2.5f) + 2, 5 + art_noise(k, 4, 53) * 6, kHueGreen);
    }
    return c;
}

// A crystal cluster: a few glowing shards fanning out from `base`.
void crystals(Canvas8& c, float x, float base, float size, int hue, int salt) {
    for (int k = 0; k < 4; ++k) {
        const float lean = (art_noise(k, salt, 54) - 0.5f) * 1.2f;
        const float length = size * (0.6f + 0.5f * art_noise(k, salt, 55));
        const float tx = x + std::sin(lean) * length, ty = base - std::cos(lean) * length;
        const CanvasPoint shard[] = {{x - 4, base}, {tx, ty}, {x + 4, base}};
        c.fill_polygon(shard, Paint::flat(hue, 20 + k % 3 * 3));
        c.line({x, base}, {tx, ty}, 1, Paint::flat(hue, 29));
    }
}

Canvas8 cavern() {
    Canvas8 c(kPanoramaWidth, kPanoramaHeight);
    const auto glow_ramp = joined({shade_ramp(kHueAmber, 3, 16), shade_ramp(kHueGold, 20, 26)});
    for (int y = 0; y < kPanoramaHeight; ++y)
        for (int x = 0; x < kPanoramaWidth; ++x) {
            const float dx = (static_cast<float>(x) - 240) / 260, dy = (static_cast<float>(y) - 96) / 70;
            const float glow = std::max(0.0f, 1 - std::sqrt(dx * dx + dy * dy)) + 0.15f * smooth_noise(x, y, 16, 56, kPanoramaWidth);
            c.put(x, y, dithered(glow_ramp, glow, x, y));
        }
    // Far pillars of rock against the glow.
    for (int k = 0; k < 6; ++k) {
        const float x = 30 + 80.0f * k + 20 * art_noise(k, 0, 57), w = 8 + 10 * art_noise(k, 1, 57);
        for (int y = 0; y < kPanoramaHeight; ++y) {
            const float half = w * (0.6f + 0.4f * std::abs(std::sin(static_cast<float>(y) * 0.05f + k)));
            c.fill_rect(static_cast<int>(x - half), y, static_cast<int>(x + half), y, Paint::flat(kHueAmber, 6));
        }
    }
    for (int x = 0; x < kPanoramaWidth; ++x) {
        const float roof = 26 + 18 * smooth_noise(x, 0, 24, 51, kPanoramaWidth);
        const int column = x % 10;
        const float drip = art_noise(x / 10, 0, 52) > 0.55f ? (20 + 30 * art_noise(x / 10, 1, 52)) * (1 - std::abs(static_cast<float>(column) - 4.5f) / 5) : 0;
        for (int y = 0; y < roof + drip; ++y) c.put(x, y, hue_shade(kHueAmber, y > roof - 3 ? 5 : 3));
        const int floor_top = static_cast<int>(hills(x, 112, 9, 0.5f));
        land(c, x, floor_top, kHueAmber, 6);
    }
    for (int k = 0; k < 9; ++k) {
        const float x = 20 + art_noise(k, 2, 58) * 440;
        crystals(c, x, hills(x, 112, 9, 0.5f) + 3, 20 + 14 * art_noise(k, 3, 58), kHueTeal, k);
    }
    return c;
}

// A vault's silhouette: a block with a round arch roof and lit windows.
void vault(Canvas8& c, float x, float width, float height, int salt) {
    const int left = static_cast<int>(x - width / 2), right = static_cast<int>(x + width / 2);
    const int top = static_cast<int>(kHorizon - height);
    c.fill_rect(left, top, right, kHorizon + 4, Paint::flat(kHueViolet, 4));
    c.fill_ellipse({x, static_cast<float>(top)}, width / 2, width / 3, 0, Paint::flat(kHueViolet, 4));
    c.line({x, top - width / 3}, {x, top - width / 3 - 8}, 1.5f, Paint::flat(kHueViolet, 4));
    for (int k = 0; k < 3; ++k) {
        if (art_noise(k, salt, 59) < 0.4f) continue;
        const float wx = x + (static_cast<float>(k) - 1) * width / 3.5f;
        c.fill_rect(static_cast<int>(wx) - 1, top + 6, static_cast<int>(wx) + 1, top + 11, Paint::flat(kHueGold, 24));
    }
}

Canvas8 night() {
    Canvas8 c(kPanoramaWidth, kPanoramaHeight);
    const auto sky = joined({shade_ramp(kHueBlue, 2, 8), shade_ramp(kHueViolet, 8, 10)});
    for (int y = 0; y < kPanoramaHeight; ++y)
        for (int x = 0; x < kPanoramaWidth; ++x) {
            c.put(x, y, dithered(sky, static_cast<float>(y) / kHorizon, x, y));
            if (art_noise(x, y, 60) > 0.995f && y < kHorizon - 10)
                c.put(x, y, hue_shade(kHueGrey, 22 + static_cast<int>(art_noise(y, x, 61) * 9)));
        }
    for (int k = 0; k < 5; ++k) {  // a few bright stars with a cross of light
        const float x = art_noise(k, 0, 62) * kPanoramaWidth, y = 20 + art_noise(k, 1, 62) * 60;
        c.line({x - 3, y}, {x + 3, y}, 1, Paint::flat(kHueBlue, 24));
        c.line({x, y - 3}, {x, y + 3}, 1, Paint::flat(kHueBlue, 24));
        c.put(static_cast<int>(x), static_cast<int>(y), hue_shade(kHueGrey, 31));
    }
    c.fill_circle({330, 52}, 30, Paint::radial(kHueBlue, 13, {330, 52}, -0.2f));
    c.dome({330, 52}, 18, 18, 0, kHueGrey, 20, 30);
    for (const CanvasPoint crater : {CanvasPoint{325, 47}, {336, 58}, {333, 44}}) c.fill_circle(crater, 2.5f, Paint::flat(kHueGrey, 21));
    for (int k = 0; k < 9; ++k) vault(c, 25 + 55.0f * k + 15 * art_noise(k, 0, 63), 22 + 16 * art_noise(k, 1, 63), 12 + 16 * art_noise(k, 2, 63), k);
    for (int x = 0; x < kPanoramaWidth; ++x) land(c, x, kHorizon, kHueBlue, 5);
    return c;
}

// The hub: a plaza's wall on the horizon with three arched gates, each
// glowing in its world's colour.
Canvas8 plaza() {
    Canvas8 c(kPanoramaWidth, kPanoramaHeight);
    const auto sky = joined({shade_ramp(kHueBlue, 10, 23), shade_ramp(kHueGold, 27, 28)});
    for (int y = 0; y < kPanoramaHeight; ++y)
        for (int x = 0; x < kPanoramaWidth; ++x) c.put(x, y, dithered(sky, static_cast<float>(y) / kHorizon, x, y));
    constexpr int kWallTop = 82;
    for (int x = 0; x < kPanoramaWidth; ++x) {
        const int top = kWallTop - ((x / 8) % 2 ? 5 : 0);
        for (int y = top; y < kHorizon; ++y) {
            const bool seam = (y - kWallTop) % 7 == 0 || (x + ((y - kWallTop) / 7) * 6) % 12 == 0;
            c.put(x, y, hue_shade(kHueGrey, seam ? 9 : 13 + (art_noise(x, y, 64) > 0.8f)));
        }
        land(c, x, kHorizon, kHueGrey, 12);
    }
    for (int w = 0; w < 3; ++w) {
        const float cx = 100 + 140.0f * w;
        const int hue = world_hue(w);
        c.fill_rect(static_cast<int>(cx) - 26, 50, static_cast<int>(cx) + 26, kHorizon, Paint::flat(hue, 10));
        c.fill_rect(static_cast<int>(cx) - 30, 46, static_cast<int>(cx) + 30, 52, Paint::flat(hue, 16));
        c.fill_ellipse({cx, 74}, 15, 16, 0, Paint::radial(hue, 28, {cx, 84}, -0.5f));
        c.fill_rect(static_cast<int>(cx) - 15, 74, static_cast<int>(cx) + 15, kHorizon, Paint::radial(hue, 28, {cx, 84}, -0.5f));
        c.dome({cx, 57}, 4, 4, 0, kHueGold, 18, 30);
    }
    return c;
}

// `picture` blown up `scale` times, its top left at (x, y).
void stamp_scaled(Canvas8& c, const MazePicture& picture, int x, int y, int scale) {
    const Canvas8 small = canvas_of(picture);
    c.stamp(small.scaled(small.width() * scale, small.height() * scale), x, y);
}

// `text` in letters `scale` times the font's, centred on `centre_x`, over a
// dark shadow. They are a middle teal, not the bright gold of the sprite
// font, so the two never read as one.
void headline(Canvas8& c, const std::string& text, int centre_x, int y, int scale) {
    const MazePicture letters = text_picture("TITLE", text, kHueTeal, scale);
    Canvas8 face = canvas_of(letters);
    face.shift_shades(-9);
    Canvas8 shadow = canvas_of(letters);
    for (int py = 0; py < shadow.height(); ++py)
        for (int px = 0; px < shadow.width(); ++px)
            if (shadow.drawn(px, py)) shadow.put(px, py, hue_shade(kHueViolet, 2));
    const int x = centre_x - letters.width / 2;
    c.stamp(shadow, x + scale, y + scale);
    c.stamp(face, x, y);
}

// The still picture of the attract mode, shown whole at 320 x 200: a night
// sky, the beetle fleeing the ghosts out of a burrow. The creatures keep
// above the bottom rows, where the attract mode writes its prompt over the
// hill's earth. The game's name is not part of it (title_lettering): the
// high-score and saved-game pages fill the screen, and the picture behind
// them must have no lettering for their lines to cross.
Canvas8 title_scene() {
    constexpr int kW = kTitleWidth, kH = kTitleHeight, kGround = 128;
    Canvas8 c(kW, kH);
    const auto sky = joined({shade_ramp(kHueBlue, 2, 8), shade_ramp(kHueViolet, 8, 12)});
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            c.put(x, y, dithered(sky, static_cast<float>(y) / kGround, x, y));
            if (art_noise(x, y, 70) > 0.993f && y < kGround - 20) c.put(x, y, hue_shade(kHueGrey, 20 + static_cast<int>(art_noise(y, x, 71) * 11)));
        }
    c.fill_circle({282, 30}, 19, Paint::flat(kHueBlue, 10));
    c.dome({282, 30}, 15, 15, 0, kHueGold, 22, 31);
    // The hill with its burrow, grass along its top.
    for (int x = 0; x < kW; ++x) {
        const float top = kGround - 14 * std::sin(static_cast<float>(x) * 0.012f + 0.4f) - 4 * std::sin(static_cast<float>(x) * 0.05f);
        for (int y = static_cast<int>(top); y < kH; ++y) {
            const int shade = 4 + static_cast<int>(smooth_noise(x, y, 8, 72, 320) * 5);
            c.put(x, y, y < top + 3 ? hue_shade(kHueGreen, 10 + (x % 3 == 0) * 6) : hue_shade(kHueAmber, shade));
        }
    }
    c.fill_ellipse({292, 154}, 42, 34, 0, Paint::flat(kHueAmber, 10));
    c.fill_ellipse({292, 156}, 35, 28, 0, Paint::radial(kHueViolet, 1, {292, 168}, 0.12f));
    // Pellets ahead of the beetle, the ghosts out of the burrow behind it.
    for (int k = 0; k < 3; ++k) stamp_scaled(c, pellet_picture(), 8 + 15 * k, 154, 1);
    stamp_scaled(c, ghost_picture(2, MazeView::Side), 252, 104, 2);
    stamp_scaled(c, ghost_picture(1, MazeView::Side), 190, 98, 2);
    stamp_scaled(c, ghost_picture(0, MazeView::Side), 128, 106, 2);
    stamp_scaled(c, player_picture(MazeView::Side), 50, 102, 2);
    return c;
}

// The game's name as it stands on the still picture, undrawn elsewhere. The
// menu writes its lines from row 23 down, across the middle: the name keeps
// to one line in the band above them, between the demo badge and the moon,
// two words of 6 and 7 letters, one letter's room apart, 12 pixels each.
Canvas8 title_lettering() {
    constexpr int kTitleTop = 2;
    Canvas8 c(kTitleWidth, kTitleHeight);
    headline(c, "BEETLE", kTitleWidth / 2 - 48, kTitleTop, 2);
    headline(c, "BURROWS", kTitleWidth / 2 + 42, kTitleTop, 2);
    return c;
}

}  // namespace

Canvas8 maze_sky(MazeSky sky) {
    switch (sky) {
        case MazeSky::Dusk: return dusk();
        case MazeSky::Cavern: return cavern();
        case MazeSky::Night: return night();
        case MazeSky::Plaza: return plaza();
    }
    return night();
}

Canvas8 maze_title_canvas() {
    Canvas8 c = title_scene();
    c.stamp(title_lettering(), 0, 0);
    return c;
}

Canvas8 maze_title_scene() { return title_scene(); }

Canvas8 maze_title_name(int& x, int& y) {
    const Canvas8 lettering = title_lettering();
    int x1 = 0, y1 = 0;
    lettering.drawn_bounds(x, y, x1, y1);
    return lettering.cropped(x, y, x1, y1);
}
