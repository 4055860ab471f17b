// The panorama behind the scene, the planets that drift past, the splash
// picture and the attract mode's logo.
#include <algorithm>
#include <cmath>
#include <vector>

#include "shooter_art_shapes.h"
#include "shooter_noise.h"
#include "spacegame_art.h"
#include "spacegame_palette.h"

namespace {

constexpr int kPlanetSize = 64;
// Half of kPlanetSize on both axes, so the two change together.
constexpr CanvasPoint kPlanetCentre{32, 32};

// Deep space: navy darkening upwards, veils of violet and cyan nebula, a
// field of stars. The panorama repeats across, so its noise does too.
void draw_deep_space(Canvas8& c, uint32_t seed, int period) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            // One noise cell spans 40 pixels, the same 40 the callers divide the width by to get
            // `period`; if the two differ, the picture's left and right edges no longer meet.
            const float fx = static_cast<float>(x) / 40, fy = static_cast<float>(y) / 40;
            const float cloud = tiled_fractal(fx, fy, period, 64, 4, seed);
            const float veil = tiled_fractal(fx + 3, fy, period, 64, 3, seed + 1);
            const float depth = static_cast<float>(y) / static_cast<float>(c.height());
            int hue = kSpaceNavy;
            // Cloud brightens only above 0.5: halfway down, a cloud of 0.7 gives 1 + 2 + 2.8 =
            // 5.8, drawn as shade 5.
            float shade = 1 + 4 * depth + 7 * std::max(0.0f, cloud - 0.5f) * 2;
            if (veil > 0.62f) {
                // The veil's rim, from 0.62 to 0.7, stays navy and only brightens, so violet
                // begins already lit, about 3 shades up.
                hue = veil > 0.7f ? kSpaceViolet : kSpaceNavy;
                shade += (veil - 0.62f) * 40;
            }
            c.put(x, y, hue_shade(hue, static_cast<int>(std::min(shade, 14.0f))));
        }
    // Stars come last because the loop above overwrites every pixel; seed + 2 keeps them apart
    // from the two noise layers' seeds.
    draw_star_field(c, c.width() * c.height() / 140, seed + 2, 0, c.height() - 1);
}

// A gas giant: bands across a lit sphere.
void gas_giant(Canvas8& c, float radius, int hue, int band_hue, uint32_t seed) {
    c.dome(kPlanetCentre, radius, radius, 0, hue, 3, 28);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            // Runs from -1 at the disc's top to 1 at its bottom, so the sine below passes through
            // 18 radians, nearly three dark and light cycles, with noise bending their edges.
            const float v = (static_cast<float>(y) + 0.5f - kPlanetCentre.y) / radius;
            if (!c.drawn(x, y)) continue;
            const float band = std::sin(v * 9 + 3 * tiled_noise(static_cast<float>(x) / 8, v * 4, 8, 8, seed));
            // The remainder by 32 recovers the shade the dome left here, so a band keeps the
            // sphere's lighting: shade 20 becomes shade 18 of the band's hue. A shade below 2
            // would turn negative.
            if (band > 0.45f) c.put(x, y, hue_shade(band_hue, c.at(x, y) % 32 - 2));
        }
}

// A cratered moon.
void moon(Canvas8& c, float radius, int hue, uint32_t seed) {
    c.dome(kPlanetCentre, radius, radius, 0, hue, 4, 26);
    ArtRandom random(seed);
    for (int k = 0; k < 9; ++k) {
        // A crater's distance and radius add up to at most 0.97 of the moon's radius, which keeps
        // it on the disc.
        const float a = random.range(0, 2 * kPi), d = random.range(0, radius * 0.75f);
        const CanvasPoint at{kPlanetCentre.x + d * std::cos(a), kPlanetCentre.y + d * std::sin(a)};
        const float r = random.range(1.5f, radius * 0.22f);
        c.ring(at, r, 1, Paint::flat(hue, 6 + 4 * (k % 3)));
    }
}

}  // namespace

Canvas8 space_panorama() {
    Canvas8 c(kSpacePanoramaWidth, kSpacePanoramaHeight);
    draw_deep_space(c, 71, kSpacePanoramaWidth / 40);
    // A far galaxy, a slanted smear of light.
    add_glow(c, {330, 90}, 46, 12, kSpaceViolet, 14, 1.6f);
    add_glow(c, {330, 90}, 16, 5, kSpaceLight, 22, 1.4f);
    return c;
}

Canvas8 planet_picture(int group, int k) {
    // Clamping keeps the kHues lookup in bounds; an index out of range gets the nearest planet.
    group = std::clamp(group, 0, 3);
    k = std::clamp(k, 0, 9);
    Canvas8 c(kPlanetSize, kPlanetSize);
    // A different seed for each group and k, the same on every run, so the pictures can be
    // regenerated unchanged.
    const auto seed = static_cast<uint32_t>(500 + group * 10 + k);
    static constexpr int kHues[10] = {kSpaceCyan,   kSpaceGreen, kSpaceOrange, kSpaceViolet, kSpaceRed,
                                      kSpaceLight,  kSpaceNavy,  kSpaceGrey,   kSpaceCyan,   kSpaceOrange};
    const int hue = kHues[k], other = kHues[(k + 3) % 10];
    // Scatters the radii over 15 to 23 instead of growing with k: 15, 22, 20, 18 for the first
    // four.
    const float radius = 15 + static_cast<float>((k * 7) % 9);
    switch (group) {
        case 0: {  // worlds with seas, land and cloud
            const WorldLook look = {hue, 4, 22, k % 3 == 2 ? -1 : other, kSpaceGrey, 0.25f + 0.04f * static_cast<float>(k % 4),
                                    0.5f + 0.03f * static_cast<float>(k % 5), seed};
            // The cap only touches k = 5, whose radius is 23.
            draw_world(c, kPlanetCentre, std::min(radius, 22.0f), look);
            break;
        }
        case 1: gas_giant(c, radius + 4 > 30 ? 30 : radius + 4, hue, other, seed); break;
        case 2: draw_ringed_planet(c, kPlanetCentre, 10 + static_cast<float>(k % 4), hue, other); break;
        default: moon(c, radius, k % 2 ? kSpaceGrey : hue, seed); break;
    }
    return c;
}

Canvas8 splash_picture(const GlyphSet& glyphs, const std::string& title) {
    Canvas8 c(kSpaceSplashWidth, kSpaceSplashHeight);
    // The sky fills the whole canvas, so it has to precede everything else.
    draw_deep_space(c, 91, kSpaceSplashWidth / 40);
    draw_ringed_planet(c, {318, 150}, 34, kSpaceOrange, kSpaceLight);
    const CanvasPoint ship{110, 150};
    draw_engine_flames(c, ship, 60, 16);
    draw_player_ship(c, ShipBuild::Fighter, ship, 60, -0.35f);
    const char swarm[] = "ABKFQZ";
    // Two rows of three, 34 apart; the second starts 17 further left, half a step, so the rows are
    // staggered.
    for (int k = 0; k < 6; ++k)
        c.stamp(swarmer_picture(swarm[k]), 178 + 34 * (k % 3) - (k / 3) * 17, 84 + (k / 3) * 30);
    draw_text_centred(c, glyphs, kSpaceSplashWidth / 2, 18, title, gold_heading_look(4, 3));
    c.fill_rect(0, kSpaceSplashHeight - kSpaceSplashTextBand, kSpaceSplashWidth - 1, kSpaceSplashHeight - 1,
                Paint::flat(kSpaceNavy, 2));
    return c;
}

Canvas8 logo_picture(const GlyphSet& glyphs, const std::string& title) {
    // One word a line, centred: a small block for a corner.
    std::vector<Canvas8> lines;
    // The last word finds no blank, so its end becomes the title's size and the next start passes
    // it, ending the loop. Repeated blanks give empty words, which are skipped.
    for (size_t start = 0; start < title.size();) {
        const size_t end = std::min(title.find(' ', start), title.size());
        if (end > start) lines.push_back(render_text(glyphs, title.substr(start, end - start), gold_heading_look(2, 2)));
        start = end + 1;
    }
    int width = 1, height = 0;
    for (const Canvas8& line : lines) {
        width = std::max(width, line.width());
        height += line.height();
    }
    // A title without words still yields a 1 x 1 canvas; hud() divides by the picture's height.
    Canvas8 c(width, std::max(1, height));
    int y = 0;
    for (const Canvas8& line : lines) {
        c.stamp(line, (width - line.width()) / 2, y);
        y += line.height();
    }
    return c;
}
