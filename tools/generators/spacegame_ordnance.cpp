// Shots, bombs, pickups, the HUD's weapon icons, debris and the pointer.
#include <algorithm>
#include <cmath>

#include "shooter_art_shapes.h"
#include "shooter_noise.h"
#include "spacegame_art.h"
#include "spacegame_palette.h"

namespace {

// Each weapon's colour: its shots, pickup and icon share it.
constexpr int kWeaponHues[5] = {kSpaceCyan, kSpaceGreen, kSpaceOrange, kSpaceViolet, kSpaceRed};

// A bolt of light along the canvas's height: a glow round a white core.
void bolt(Canvas8& c, CanvasPoint centre, float rx, float ry, int hue) {
    // The shade falls from 30 at t = 0 to 12 at t = 1.
    radial_fill(c, centre, rx, ry, hue, [](float t) { return 30 - 18 * t; });
    // The core has a least half-width of 0.8, or it would thin away at small scales: the twin
    // bolts in a pickup have rx 2.5 * 0.55 = 1.375, and 0.35 of that is only 0.48.
    c.fill_ellipse(centre, std::max(0.8f, rx * 0.35f), ry * 0.7f, 0, Paint::flat(kSpaceGrey, 31));
}

// A crescent: a disc less a smaller one shifted up and to the right, thickest at the lower left.
// The blade is cut on a canvas of its own, so the bite takes nothing from what `c` already holds,
// such as a pickup's ball.
void boomerang(Canvas8& c, CanvasPoint centre, float r, int hue) {
    Canvas8 bite(c.width(), c.height());
    bite.fill_circle({centre.x + r * 0.35f, centre.y - r * 0.35f}, r * 0.8f, Paint::flat(0, 1));
    Canvas8 blade(c.width(), c.height());
    blade.fill_circle(centre, r, Paint::radial(hue, 30, {centre.x - r * 0.5f, centre.y + r * 0.5f}, -14 / r));
    blade.cut_out(bite);
    c.stamp(blade, 0, 0);
}

// Two triangles share the upright middle edge; the ten shades between them make the left half look
// lit.
void diamond(Canvas8& c, CanvasPoint centre, float rx, float ry, int hue) {
    const CanvasPoint left[] = {{centre.x, centre.y - ry}, {centre.x - rx, centre.y}, {centre.x, centre.y + ry}};
    const CanvasPoint right[] = {{centre.x, centre.y - ry}, {centre.x + rx, centre.y}, {centre.x, centre.y + ry}};
    c.fill_polygon(left, Paint::flat(hue, 30));
    c.fill_polygon(right, Paint::flat(hue, 20));
}

// The shot of `weapon` drawn round `centre` at `scale` (1 for the shot itself).
void shot_shape(Canvas8& c, int weapon, CanvasPoint centre, float scale) {
    // `weapon` indexes the table unchecked, so callers clamp it to 0..4 first. The sizes below are
    // for scale 1; pickups pass 0.55 and the HUD icon 0.8 to fit the same shapes into their
    // frames.
    const int hue = kWeaponHues[weapon];
    switch (weapon) {
        case 0: bolt(c, centre, 3 * scale, 9 * scale, hue); break;
        case 1:
            bolt(c, {centre.x - 3 * scale, centre.y}, 2.5f * scale, 8 * scale, hue);
            bolt(c, {centre.x + 3 * scale, centre.y}, 2.5f * scale, 8 * scale, hue);
            break;
        case 2: boomerang(c, centre, 7 * scale, hue); break;
        case 3: diamond(c, centre, 4 * scale, 6.5f * scale, hue); break;
        default:
            bolt(c, centre, 4.5f * scale, 13 * scale, hue);
            c.fill_ellipse({centre.x, centre.y - 7 * scale}, 2 * scale, 4 * scale, 0, Paint::flat(kSpaceLight, 31));
            break;
    }
}

Canvas8 sphere(int size, int hue, float dark, float bright) {
    Canvas8 c(size, size);
    // One pixel stays free on every side, room for an outline: size 16 gives a radius of 7.
    const float r = static_cast<float>(size) / 2 - 1;
    c.dome({static_cast<float>(size) / 2, static_cast<float>(size) / 2}, r, r, 0, hue, dark, bright);
    return c;
}

Canvas8 plain_bomb() {
    Canvas8 c = sphere(16, kSpaceGrey, 6, 22);
    c.fill_rect(2, 7, 13, 8, Paint::flat(kSpaceRed, 26));
    c.fill_circle({8, 8}, 2, Paint::flat(kSpaceLight, 31));
    c.outline(hue_shade(kSpaceRed, 8));
    return c;
}

Canvas8 wavy_bomb() {
    Canvas8 c(16, 16);
    // The bubbles shrink and brighten from left to right: radii 1.6, 1.3 and 1.0, shades 14, 18
    // and 22. The dome comes after them and overlaps the middle one.
    for (int k = 0; k < 3; ++k) c.fill_circle({4 + 4 * static_cast<float>(k), 3 + 2 * static_cast<float>(k % 2)}, 1.6f - 0.3f * k, Paint::flat(kSpaceViolet, 14 + 4 * k));
    c.dome({8, 10}, 5.5f, 5.5f, 0, kSpaceViolet, 8, 30);
    c.ring({8, 10}, 3.2f, 1.0f, Paint::flat(kSpaceLight, 26));
    return c;
}

Canvas8 mine_bomb(int hue) {
    Canvas8 c(16, 16);
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * kPi / 4;
        // The spikes start at the centre and the dome of radius 5 then hides their inner part,
        // leaving about 2.3 pixels showing. A reach of 7.3 from the middle stays inside the 16
        // pixels.
        c.line({8, 8}, {8 + 7.3f * std::cos(a), 8 + 7.3f * std::sin(a)}, 1.3f, Paint::flat(hue, 18));
    }
    c.dome({8, 8}, 5, 5, 0, hue, 8, 28);
    c.fill_circle({8, 8}, 2.2f, Paint::flat(kSpaceLight, 31));
    c.fill_circle({8, 8}, 1.0f, Paint::flat(kSpaceRed, 12));
    return c;
}

Canvas8 dart_bomb() {
    Canvas8 c(12, 20);
    // A kite with its long point at the bottom; its corners stop short of the canvas edges so that
    // the outline, drawn last, has room.
    const CanvasPoint body[] = {{6, 19}, {1.5f, 7}, {6, 1}, {10.5f, 7}};
    c.fill_polygon(body, Paint::vertical(kSpaceRed, 14, 1, 0.8f));
    add_glow(c, {6, 4}, 3, 5, kSpaceOrange, 30, 1.4f);
    c.line({6, 3}, {6, 15}, 1, Paint::flat(kSpaceLight, 28));
    c.outline(hue_shade(kSpaceRed, 6));
    return c;
}

Canvas8 seeker_bomb() {
    Canvas8 c(16, 18);
    // The sign mirrors one fin to the other side, with outer tips at x 0.5 and 15.5. The body is
    // drawn afterwards and covers the fins' lower inner corners.
    for (float side : {-1.0f, 1.0f}) {
        const CanvasPoint fin[] = {{8 + side * 3, 2}, {8 + side * 7.5f, 1}, {8 + side * 4, 8}};
        c.fill_polygon(fin, Paint::flat(kSpaceGreen, 16));
    }
    c.dome({8, 9}, 4.5f, 7.5f, 0, kSpaceGreen, 8, 29);
    add_glow(c, {8, 15}, 3.5f, 3.5f, kSpaceLight, 31, 1.2f);
    return c;
}

Canvas8 cluster_bomb() {
    Canvas8 c(18, 18);
    const CanvasPoint at[3] = {{5.5f, 7}, {12.5f, 7}, {9, 12.5f}};
    // The balls overlap, their centres 7 apart at the top with radii of 4.6, so the order counts:
    // the lower one lies over the upper two.
    for (const CanvasPoint& p : at) c.dome(p, 4.6f, 4.6f, 0, kSpaceLight, 8, 30);
    c.fill_circle({9, 8.5f}, 1.6f, Paint::flat(kSpaceRed, 28));
    c.outline(hue_shade(kSpaceOrange, 6));
    return c;
}

// A ball of fire or light fraying at its rim.
Canvas8 burst(int hue, int core_hue, uint32_t seed) {
    Canvas8 c(32, 32);
    radial_fill(c, {16, 16}, 15, 15, hue, [seed](float t) {
        return t > 0.55f + 0.45f * tiled_noise(t * 9, static_cast<float>(seed % 7), 16, 16, seed) ? -1.0f
                                                                                                  : 29 - 16 * t;
    });
    // The core goes on after the ball, so its own hue lies over the middle.
    add_glow(c, {16, 16}, 7, 7, core_hue, 31, 1.3f);
    return c;
}

Canvas8 puff(int shade, uint32_t seed) {
    Canvas8 c(32, 32);
    ArtRandom random(seed);
    for (int k = 0; k < 7; ++k) {
        // Braces, unlike a call's parentheses, evaluate from left to right, so x is always drawn
        // before y. Centres of 9 to 23 and radii up to 8 keep each dome between 1 and 31 on the
        // canvas.
        const CanvasPoint at{random.range(9, 23), random.range(9, 23)};
        // One draw per statement: the order of a call's arguments is the
        // compiler's to choose, and the picture must not depend on it.
        const float across = random.range(5, 8);
        const float up = random.range(5, 8);
        c.dome(at, across, up, 0, kSpaceGrey, static_cast<float>(shade - 8), static_cast<float>(shade + 4));
    }
    return c;
}

Canvas8 rubble(int hue, uint32_t seed) {
    Canvas8 c(24, 24);
    ArtRandom random(seed);
    for (int k = 0; k < 6; ++k) {
        const CanvasPoint at{random.range(5, 19), random.range(5, 19)};
        const float r = random.range(2, 4.5f);
        const float turn = random.range(0, kPi);
        // The corners sit at uneven angles, 0, 2.2 and 4.1 radians past `turn`, so the chips are
        // irregular triangles. With centres from 5 and radii up to 4.5 they stay on the canvas.
        const CanvasPoint chip[] = {{at.x + r * std::cos(turn), at.y + r * std::sin(turn)},
                                    {at.x + r * std::cos(turn + 2.2f), at.y + r * std::sin(turn + 2.2f)},
                                    {at.x + r * std::cos(turn + 4.1f), at.y + r * std::sin(turn + 4.1f)}};
        c.fill_polygon(chip, Paint::flat(k % 2 ? hue : kSpaceGrey, random.range(10, 26)));
    }
    c.outline(hue_shade(kSpaceGrey, 4));
    return c;
}

Canvas8 spark(int hue) {
    Canvas8 c(16, 16);
    radial_fill(c, {8, 8}, 7, 7, hue, [](float t) { return 31 - 20 * t; });
    c.line({8, 1}, {8, 15}, 1, Paint::flat(kSpaceGrey, 30));
    c.line({1, 8}, {15, 8}, 1, Paint::flat(kSpaceGrey, 30));
    return c;
}

}  // namespace

Canvas8 shot_picture(int weapon) {
    // Clamped before it indexes the sizes and, in shot_shape, the hues: -3 draws weapon 0 and 9
    // draws weapon 4. Each size leaves a small margin round its shape; weapon 0 is 6 by 18 on 8 by
    // 20.
    weapon = std::clamp(weapon, 0, 4);
    static constexpr int kSizes[5][2] = {{8, 20}, {14, 18}, {16, 16}, {10, 14}, {12, 28}};
    Canvas8 c(kSizes[weapon][0], kSizes[weapon][1]);
    shot_shape(c, weapon, {static_cast<float>(c.width()) / 2, static_cast<float>(c.height()) / 2}, 1);
    return c;
}

Canvas8 bomb_picture(int kind) {
    // Out of range kinds take the nearest end, so `default` stands for kind 5 alone.
    switch (std::clamp(kind, 0, 5)) {
        case 0: return plain_bomb();
        case 1: return wavy_bomb();
        case 2: return mine_bomb(kSpaceOrange);
        case 3: return dart_bomb();
        case 4: return seeker_bomb();
        default: return cluster_bomb();
    }
}

Canvas8 fragment_picture(int part) {
    Canvas8 c(12, 16);
    // Parts 0, 1 and 2 lean by -2.5, 0 and 2.5. The trail starts on the side opposite the lean:
    // for part 0 it runs from x 8.5 to 6, and the ball sits at 5.5.
    const float lean = static_cast<float>(std::clamp(part, 0, 2) - 1) * 2.5f;
    c.line({6 - lean, 2}, {6, 10}, 2, Paint::vertical(kSpaceOrange, 12, 2, 1.6f));
    c.dome({6 + lean * 0.2f, 11}, 4, 4, 0, kSpaceLight, 8, 30);
    return c;
}

Canvas8 pickup_picture(int weapon) {
    // The range starts at 1 here, so weapon 0 gets the pickup of weapon 1.
    weapon = std::clamp(weapon, 1, 4);
    Canvas8 c(22, 22);
    c.fill_circle({11, 11}, 10, Paint::radial(kWeaponHues[weapon], 10, {11, 11}, 1.2f));
    c.ring({11, 11}, 9.5f, 1.6f, Paint::flat(kWeaponHues[weapon], 28));
    shot_shape(c, weapon, {11, 11}, 0.55f);
    // The highlight comes last, so it lies over the shot as well and makes the ball look like
    // glass round it.
    c.fill_ellipse({7.5f, 6}, 3, 1.6f, -0.6f, Paint::flat(kSpaceGrey, 31));
    return c;
}

Canvas8 weapon_icon_picture(int weapon) {
    weapon = std::clamp(weapon, 0, 4);
    Canvas8 c(24, 24);
    fill_round_rect(c, 0, 0, 23, 23, 4, Paint::vertical(kSpaceNavy, 12, 0, -0.3f));
    // The inner panel is two pixels smaller on each side, which leaves the outer one showing as a
    // frame.
    fill_round_rect(c, 2, 2, 21, 21, 3, Paint::flat(kSpaceNavy, 3));
    shot_shape(c, weapon, {12, 12}, 0.8f);
    return c;
}

Canvas8 debris_picture(int kind) {
    kind = std::clamp(kind, 0, 19);
    // The seed depends on the kind alone, so a kind gives the same picture on every run.
    const auto seed = static_cast<uint32_t>(300 + kind);
    static constexpr int kFire[5][2] = {{kSpaceOrange, kSpaceLight}, {kSpaceRed, kSpaceOrange}, {kSpaceLight, kSpaceGrey},
                                        {kSpaceGreen, kSpaceLight},  {kSpaceViolet, kSpaceCyan}};
    static constexpr int kSparks[5] = {kSpaceRed, kSpaceOrange, kSpaceLight, kSpaceViolet, kSpaceCyan};
    // Four families of five kinds, each test relying on the ones before it. Kind 7 is a puff of
    // shade 12 + 3 * 2 = 18, kind 11 is cyan rubble and kind 17 takes kSparks[2].
    if (kind < 5) return burst(kFire[kind][0], kFire[kind][1], seed);
    if (kind < 10) return puff(12 + 3 * (kind - 5), seed);
    if (kind < 15) return rubble(kind % 2 ? kSpaceCyan : kSpaceGreen, seed);
    return spark(kSparks[kind - 15]);
}

Canvas8 pointer_picture() {
    Canvas8 c(16, 16);
    // The tip is at the left, and the third point notches the back of the head, where the shaft
    // begins.
    const CanvasPoint arrow[] = {{1, 8}, {12, 1}, {9, 8}, {12, 15}};
    c.fill_polygon(arrow, Paint::vertical(kSpaceLight, 31, 1, -1.1f));
    c.line({9, 8}, {15, 8}, 2, Paint::flat(kSpaceOrange, 24));
    c.outline(hue_shade(kSpaceRed, 6));
    return c;
}
