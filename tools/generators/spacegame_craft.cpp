// The ship, the mothership and the swarmers.
#include <algorithm>
#include <cmath>

#include "shooter_art_shapes.h"
#include "spacegame_art.h"
#include "spacegame_palette.h"

namespace {

// The look of one swarmer letter: a body plan, its hue, the hue of its eyes
// and trim, and whether it is one of the elite (K..Z, worth more), which
// wear a bright rim.
enum class Plan { Beetle, Eye, Squid, Crab, Crystal, Manta, Star, Mask };
// Whether a letter is elite isn't stored here: swarmer_picture works it out from the index. trim
// also colours an elite's rim.
struct SwarmerLook {
    Plan plan;
    int hue;
    int trim;
};

// Indexed by letter - 'A', so the rows must stay in alphabetical order. No two rows share both
// plan and hue, which keeps the letters apart. falling_swarmer_picture uses row 0.
constexpr SwarmerLook kSwarmers[26] = {
    {Plan::Beetle, kSpaceGreen, kSpaceLight},    // A: the faller
    {Plan::Eye, kSpaceCyan, kSpaceRed},          // B
    {Plan::Squid, kSpaceViolet, kSpaceGreen},    // C
    {Plan::Crab, kSpaceRed, kSpaceLight},        // D
    {Plan::Crystal, kSpaceCyan, kSpaceGrey},     // E
    {Plan::Manta, kSpaceOrange, kSpaceCyan},     // F
    {Plan::Star, kSpaceLight, kSpaceRed},        // G
    {Plan::Mask, kSpaceGrey, kSpaceRed},         // H
    {Plan::Beetle, kSpaceOrange, kSpaceCyan},    // I
    {Plan::Eye, kSpaceRed, kSpaceLight},         // J
    {Plan::Crab, kSpaceViolet, kSpaceLight},     // K
    {Plan::Manta, kSpaceGreen, kSpaceRed},       // L
    {Plan::Squid, kSpaceRed, kSpaceLight},       // M
    {Plan::Crystal, kSpaceViolet, kSpaceCyan},   // N
    {Plan::Beetle, kSpaceCyan, kSpaceOrange},    // O
    {Plan::Mask, kSpaceRed, kSpaceLight},        // P
    {Plan::Star, kSpaceViolet, kSpaceLight},     // Q
    {Plan::Eye, kSpaceGreen, kSpaceViolet},      // R
    {Plan::Crab, kSpaceOrange, kSpaceCyan},      // S
    {Plan::Manta, kSpaceCyan, kSpaceLight},      // T
    {Plan::Squid, kSpaceLight, kSpaceViolet},    // U
    {Plan::Crystal, kSpaceGreen, kSpaceLight},   // V
    {Plan::Beetle, kSpaceRed, kSpaceGreen},      // W
    {Plan::Star, kSpaceOrange, kSpaceCyan},      // X
    {Plan::Mask, kSpaceViolet, kSpaceGreen},     // Y
    {Plan::Eye, kSpaceLight, kSpaceViolet},      // Z
};

// The body plans below use plain coordinates for a 32 by 32 canvas, mirrored about x = 16, so
// changing this size alone wouldn't rescale them.
constexpr int kSwarmerSize = 32;
constexpr CanvasPoint kMiddle{16, 16};

// Drawn from the largest disc to the single glint so that no layer hides the next. For r = 2.2 at
// (20, 12) the inner disc has radius 1.43 and the glint lands at (19, 11), up and left of the
// centre.
void glowing_eye(Canvas8& c, CanvasPoint at, float r, int hue) {
    c.fill_circle(at, r, Paint::flat(hue, 12));
    c.fill_circle(at, r * 0.65f, Paint::flat(hue, 27));
    c.put(static_cast<int>(at.x - r * 0.3f), static_cast<int>(at.y - r * 0.3f), hue_shade(kSpaceGrey, 31));
}

// side is -1, then 1, and mirrors x about 16: the wings centre on 7.5 and 24.5. Wings, feelers and
// legs come first so the body and head domes cover their inner ends.
void beetle(Canvas8& c, const SwarmerLook& l) {
    for (float side : {-1.0f, 1.0f}) {
        c.fill_ellipse({16 + side * 8.5f, 15}, 7.5f, 4.2f, side * 0.5f, Paint::radial(l.hue, 20, {16 + side * 8, 13}, -1.4f));
        c.line({16 + side * 3, 7}, {16 + side * 7, 2}, 1.2f, Paint::flat(l.trim, 22));
        for (float k : {0.0f, 1.0f, 2.0f})
            c.line({16 + side * 4, 18 + 3 * k}, {16 + side * 10, 21 + 4 * k}, 1.0f, Paint::flat(l.hue, 8));
    }
    c.dome({16, 18}, 6.5f, 9, 0, l.hue, 6, 28);
    c.line({16, 11}, {16, 26}, 1.0f, Paint::flat(l.hue, 5));
    c.dome({16, 8.5f}, 4.5f, 3.5f, 0, l.hue, 4, 22);
    glowing_eye(c, {14, 8.5f}, 1.5f, l.trim);
    glowing_eye(c, {18, 8.5f}, 1.5f, l.trim);
}

// The fins go under the ball; white, iris and pupil then shrink from radius 6 to 3.6 to 1.6, so
// another order would hide the smaller ones.
void eye(Canvas8& c, const SwarmerLook& l) {
    for (float side : {-1.0f, 1.0f}) {
        const CanvasPoint fin[] = {{16 + side * 8, 10}, {16 + side * 15.5f, 4}, {16 + side * 13, 18}, {16 + side * 8, 20}};
        c.fill_polygon(fin, Paint::vertical(l.hue, 22, 4, -0.8f));
    }
    c.dome(kMiddle, 10, 10, 0, l.hue, 5, 26);
    c.fill_circle({16, 17}, 6, Paint::flat(kSpaceGrey, 29));
    c.fill_circle({16, 17.5f}, 3.6f, Paint::radial(l.trim, 28, {16, 17}, -2.5f));
    c.fill_circle({16, 17.5f}, 1.6f, Paint::flat(kSpaceGrey, 1 + 9));
    c.put(14, 15, hue_shade(kSpaceGrey, 31));
}

void squid(Canvas8& c, const SwarmerLook& l) {
    for (int k = 0; k < 5; ++k) {
        const float x = 8 + 4 * static_cast<float>(k);
        CanvasPoint from{x, 14};
        for (int s = 1; s <= 4; ++s) {
            // The sway's phase moves with both segment and tentacle, so neighbours bend
            // differently. For k = 0, s = 1 it is sin(1.3) * 2.2, about 2.1, which puts the joint
            // at (10.1, 18.2).
            const CanvasPoint to{x + std::sin(static_cast<float>(s + k) * 1.3f) * 2.2f, 14 + 4.2f * static_cast<float>(s)};
            c.line(from, to, 2.4f - 0.4f * static_cast<float>(s), Paint::flat(l.hue, 20 - 3 * s));
            from = to;
        }
    }
    // Covers the tentacles' roots at y = 14, so it must follow the loop.
    c.dome({16, 11}, 10, 8.5f, 0, l.hue, 6, 28);
    for (float side : {-1.0f, 1.0f}) glowing_eye(c, {16 + side * 4, 12}, 2.2f, l.trim);
    c.fill_circle({16, 5}, 1.5f, Paint::flat(l.trim, 26));
}

void crab(Canvas8& c, const SwarmerLook& l) {
    for (float side : {-1.0f, 1.0f}) {
        c.line({16 + side * 6, 16}, {16 + side * 11, 9}, 2.2f, Paint::flat(l.hue, 14));
        c.fill_circle({16 + side * 12, 7}, 3.6f, Paint::radial(l.hue, 24, {16 + side * 11, 6}, -2));
        // Two pixels taken back out of the claw's top, once its disc is drawn, leave a notch
        // between the pincers.
        c.erase(16 + static_cast<int>(side * 12), 4);
        c.erase(16 + static_cast<int>(side * 12), 5);
        for (float k : {0.0f, 1.0f, 2.0f})
            c.line({16 + side * 6, 20 + 2.5f * k}, {16 + side * (11 + k), 25 + 2 * k}, 1.3f, Paint::flat(l.hue, 10));
    }
    c.dome({16, 19}, 9, 6.5f, 0, l.hue, 6, 27);
    for (float side : {-1.0f, 1.0f}) {
        // The body's top is at y = 12.5, so the stalks run from inside it at 14 up to the eyes at
        // 10.
        c.line({16 + side * 2, 14}, {16 + side * 3, 10}, 1.0f, Paint::flat(l.hue, 18));
        glowing_eye(c, {16 + side * 3, 10}, 1.6f, l.trim);
    }
}

void crystal(Canvas8& c, const SwarmerLook& l) {
    const CanvasPoint left[] = {{16, 1}, {4, 14}, {16, 31}};
    const CanvasPoint right[] = {{16, 1}, {28, 14}, {16, 31}};
    // The halves meet along x = 16; giving the left shade 28 and the right 16 makes the crystal
    // look faceted.
    c.fill_polygon(left, Paint::vertical(l.hue, 28, 1, -0.5f));
    c.fill_polygon(right, Paint::vertical(l.hue, 16, 1, -0.35f));
    const CanvasPoint core[] = {{16, 7}, {10, 14}, {16, 24}, {22, 14}};
    c.fill_polygon(core, Paint::radial(l.trim, 30, {16, 14}, -1.6f));
    c.line({4, 14}, {28, 14}, 1.0f, Paint::flat(l.hue, 10));
    // This eye is red whatever the row says; here trim colours the core instead.
    glowing_eye(c, {16, 14}, 2.5f, kSpaceRed);
}

void manta(Canvas8& c, const SwarmerLook& l) {
    const CanvasPoint wings[] = {{16, 6}, {31, 16}, {27, 20}, {16, 17}, {5, 20}, {1, 16}};
    c.fill_polygon(wings, Paint::vertical(l.hue, 24, 6, -0.9f));
    c.line({16, 17}, {16, 30}, 1.6f, Paint::vertical(l.hue, 18, 17, -1));
    c.dome({16, 12}, 4.5f, 6, 0, l.hue, 8, 30);
    for (float side : {-1.0f, 1.0f}) {
        glowing_eye(c, {16 + side * 2.5f, 10}, 1.4f, l.trim);
        c.line({16 + side * 8, 12}, {16 + side * 26, 17}, 1.0f, Paint::flat(l.trim, 20));
    }
}

void star(Canvas8& c, const SwarmerLook& l) {
    CanvasPoint points[16];
    for (int k = 0; k < 16; ++k) {
        // Sixteen corners, 22.5 degrees apart, alternate between radius 15 and 6.5, giving eight
        // spikes. Starting at -pi/2 puts corner 0 at (16, 1), the top, since y grows downward;
        // corner 4 is at (31, 16).
        const float a = static_cast<float>(k) * kPi / 8 - kPi / 2;
        const float r = k % 2 ? 6.5f : 15.0f;
        points[k] = {16 + r * std::cos(a), 16 + r * std::sin(a)};
    }
    c.fill_polygon(points, Paint::radial(l.hue, 28, {13, 12}, -1.1f));
    // Radius 7 just covers the inner corners at 6.5, so only the spikes show around it.
    c.dome(kMiddle, 7, 7, 0, l.hue, 4, 22);
    glowing_eye(c, kMiddle, 3.2f, l.trim);
}

void mask(Canvas8& c, const SwarmerLook& l) {
    for (float side : {-1.0f, 1.0f}) {
        const CanvasPoint horn[] = {{16 + side * 6, 8}, {16 + side * 15, 1}, {16 + side * 10, 11}};
        c.fill_polygon(horn, Paint::flat(l.trim, 20));
    }
    c.dome({16, 14}, 10, 11, 0, l.hue, 6, 28);
    for (float side : {-1.0f, 1.0f}) {
        c.fill_ellipse({16 + side * 4.5f, 13}, 3.2f, 2.2f, side * 0.4f, Paint::flat(kSpaceGrey, 10));
        glowing_eye(c, {16 + side * 4.5f, 13}, 1.3f, l.trim);
    }
    for (int k = 0; k < 4; ++k)
        c.line({11.5f + 3 * static_cast<float>(k), 20}, {11.5f + 3 * static_cast<float>(k), 24}, 1.4f,
               Paint::flat(kSpaceGrey, 27));
    c.line({10, 19.5f}, {22, 19.5f}, 1.0f, Paint::flat(kSpaceGrey, 10));
}

Canvas8 swarmer_canvas(const SwarmerLook& look, bool elite) {
    Canvas8 c(kSwarmerSize, kSwarmerSize);
    // A new Plan needs a case here; without one its body would stay undrawn.
    switch (look.plan) {
        case Plan::Beetle: beetle(c, look); break;
        case Plan::Eye: eye(c, look); break;
        case Plan::Squid: squid(c, look); break;
        case Plan::Crab: crab(c, look); break;
        case Plan::Crystal: crystal(c, look); break;
        case Plan::Manta: manta(c, look); break;
        case Plan::Star: star(c, look); break;
        case Plan::Mask: mask(c, look); break;
    }
    // Comes last so the rim follows the finished body. Elites get shade 24 of their trim, the
    // others a dark shade 3 of their own hue.
    c.outline(hue_shade(elite ? look.trim : look.hue, elite ? 24 : 3));
    return c;
}

}  // namespace

// The flames are drawn first so the ship lies over them. They don't take roll, so they stay the
// same while the ship banks.
Canvas8 ship_picture(float roll) {
    Canvas8 c(40, 40);
    const CanvasPoint centre{20, 18};
    draw_engine_flames(c, centre, 30, 6);
    draw_player_ship(c, ShipBuild::Fighter, centre, 30, roll);
    return c;
}

Canvas8 mothership_picture(int variant) {
    static constexpr int kHues[5] = {kSpaceRed, kSpaceViolet, kSpaceGreen, kSpaceOrange, kSpaceCyan};
    // Only this lookup clamps variant; the lamps and the underside use it as given, so callers
    // should keep to 0..4.
    const int hue = kHues[std::clamp(variant, 0, 4)];
    Canvas8 c(64, 28);
    c.fill_ellipse({32, 19}, 30, 6.5f, 0, Paint::vertical(kSpaceGrey, 24, 13, -1.5f));
    c.fill_ellipse({32, 17}, 30, 3.2f, 0, Paint::flat(kSpaceGrey, 27));
    c.dome({32, 13}, 13, 9, 0, hue, 5, 28);
    c.dome({32, 9}, 6, 5, 0, kSpaceCyan, 12, 31);
    for (int k = 0; k < 7; ++k) {
        const float x = 8 + 8 * static_cast<float>(k);
        // The parity of variant shifts the pattern by one lamp: variant 0 lights lamps 0, 2, 4 and
        // 6, variant 1 lights 1, 3 and 5.
        const bool bright = (k + variant) % 2 == 0;
        c.fill_circle({x, 20}, 1.8f, Paint::flat(bright ? kSpaceLight : hue, bright ? 31 : 24));
    }
    c.fill_ellipse({32, 25}, 9, 2, 0, Paint::flat(hue, 20 + variant));
    c.outline(hue_shade(kSpaceGrey, 4));
    return c;
}

Canvas8 swarmer_picture(char letter) {
    // A character outside the range takes the nearest end: '@' gives A, while 'a' gives 97 - 65 =
    // 32, cut to 25, so Z. Rows from 10 ('K') on are elite.
    const int index = std::clamp(letter - 'A', 0, 25);
    return swarmer_canvas(kSwarmers[index], index >= 'K' - 'A');
}

Canvas8 falling_swarmer_picture() {
    Canvas8 c = swarmer_canvas(kSwarmers[0], false);
    // Darkened before the fires are added; afterwards the same call would dim them as well.
    c.shift_shades(-10);
    for (int k = 0; k < 5; ++k) {
        // x goes from 6 to 26 in steps of 5 while (k * 7) % 5 runs 0, 2, 4, 1, 3, so the fires sit
        // at y = 6, 8, 10, 7 and 9: uneven, yet the same on each run.
        const CanvasPoint at{6 + 5 * static_cast<float>(k), 6 + static_cast<float>((k * 7) % 5)};
        add_glow(c, at, 4.5f, 6, kSpaceOrange, 31, 1.2f);
        c.fill_circle({at.x, at.y - 1}, 1.2f, Paint::flat(kSpaceLight, 31));
    }
    return c;
}
