/*
 * Paints eight 480 by 480 pictures in memory and saves each as an 8-bit BMP with the play palette.
 * The grounds and space fields start from noise that repeats over the picture's size, one colour
 * per pixel, and then get random details on top; draw_wrapped repeats a detail one height up or
 * down when it lies near an edge. The briefing and ending pictures reuse space_field as their sky
 * and paint a world over it. Fixed seeds select each pattern, so changing a seed or the order of
 * random calls changes the art.
 */
#include "shooter_backdrops.h"

#include <cmath>
#include <functional>

#include "bmp_writer.h"
#include "shooter_art_shapes.h"
#include "shooter_noise.h"

namespace {

constexpr int kSide = 480;

float fx(int x) { return static_cast<float>(x); }

// Tiled noise over the backdrop, `cell` pixels per lattice cell (a divisor of 480).
float ground_noise(int x, int y, int cell, int octaves, uint32_t seed) {
    // The last two sizes are the lattice's period. A cell of 60 gives 8 cells, so x = 480 lands on
    // cell 8, which is cell 0 again; a cell that does not divide 480 would leave a seam.
    return tiled_fractal(fx(x) / static_cast<float>(cell), fx(y) / static_cast<float>(cell), kSide / cell, kSide / cell,
                         octaves, seed);
}

void paint_every_pixel(Canvas8& canvas, const std::function<uint8_t(int, int)>& colour) {
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) canvas.put(x, y, colour(x, y));
}

// Draws a small detail at (x, y) and again one backdrop height above and
// below, so details crossing the bottom edge continue at the top.
void draw_wrapped(int y, const std::function<void(float)>& draw_at) {
    // The margin of 40 limits how far a detail may reach from y. A tuft at y = 2 is also drawn at
    // 482, so its tip shows at the bottom; one at 240 is drawn once.
    for (int shift : {-kSide, 0, kSide})
        if (y + shift > -40 && y + shift < kSide + 40) draw_at(static_cast<float>(y + shift));
}

// Earth: dark grass with patches of bare earth, tufts, pebbles and flowers.
Canvas8 earth_ground() {
    Canvas8 canvas(kSide, kSide);
    paint_every_pixel(canvas, [](int x, int y) {
        const float patches = ground_noise(x, y, 60, 4, 101);
        const float dirt = ground_noise(x, y, 40, 3, 102);
        const float grain = tiled_noise(fx(x) / 3, fx(y) / 3, 160, 160, 103);
        // Bare earth replaces grass above the threshold and brightens with the excess: dirt 0.72
        // and grain 0.5 give 4 + 1.4 + 1.5, shade 6.
        if (dirt > 0.62f) return hue_shade(7, static_cast<int>(4 + (dirt - 0.62f) * 14 + grain * 3));
        return hue_shade(1, static_cast<int>(2 + patches * 5 + grain * 2.5f));
    });
    ArtRandom random(104);
    for (int tuft = 0; tuft < 1400; ++tuft) {
        const int x = random.below(kSide), y = random.below(kSide);
        // Random values are taken before draw_wrapped, because its callback may run twice and both
        // copies must match.
        const float lean = random.range(-1.5f, 1.5f);
        const int shade = 6 + random.below(3);
        draw_wrapped(y, [&](float at) {
            canvas.line({fx(x), at}, {fx(x) + lean, at - 3}, 1, Paint::flat(1, static_cast<float>(shade)));
        });
    }
    for (int pebble = 0; pebble < 70; ++pebble) {
        const int x = random.below(kSide), y = random.below(kSide);
        const float size = random.range(1.2f, 2.6f);
        draw_wrapped(y, [&](float at) { canvas.dome({fx(x), at}, size * 1.3f, size, 0.3f, 0, 5, 14); });
    }
    for (int flower = 0; flower < 50; ++flower) {
        const int x = random.below(kSide), y = random.below(kSide);
        const int hue = random.below(2) == 0 ? 5 : 3;
        draw_wrapped(y, [&](float at) {
            canvas.put(x, static_cast<int>(at), hue_shade(hue, 18));
            canvas.put(x + 1, static_cast<int>(at), hue_shade(hue, 14));
        });
    }
    return canvas;
}

// Rigel IV: blue ice, drifts of snow and white-edged cracks.
Canvas8 ice_ground() {
    Canvas8 canvas(kSide, kSide);
    paint_every_pixel(canvas, [](int x, int y) {
        const float sheet = ground_noise(x, y, 80, 4, 201);
        const float grain = tiled_noise(fx(x) / 4, fx(y) / 4, 120, 120, 202);
        const float snow = ground_noise(x, y, 48, 3, 203);
        if (snow > 0.64f) return hue_shade(0, static_cast<int>(11 + (snow - 0.64f) * 20 + grain * 2));
        return hue_shade(2, static_cast<int>(5 + sheet * 6 + grain * 2));
    });
    ArtRandom random(204);
    for (int crack = 0; crack < 45; ++crack) {
        float x = fx(random.below(kSide)), y = fx(random.below(kSide));
        float angle = random.range(0, 2 * kPi);
        const int segments = 4 + random.below(5);
        for (int segment = 0; segment < segments; ++segment) {
            const float length = random.range(6, 18);
            const float nx = x + length * std::cos(angle), ny = y + length * std::sin(angle);
            // A crack's y runs on past the edges, so this finds the multiple of 480 at or below
            // it; subtracting it brings the segment's start back onto the canvas. floor matters
            // for negatives: -5 gives -480 and so row 475, where truncation would give 0.
            const int base_y = static_cast<int>(std::floor(y / kSide)) * kSide;
            draw_wrapped(0, [&](float shift) {
                const float dy = shift - static_cast<float>(base_y);
                // The light edge goes first, one pixel down and right, so the dark crack stays on
                // top.
                canvas.line({x + 1, y + dy + 1}, {nx + 1, ny + dy + 1}, 1, Paint::flat(2, 13));
                canvas.line({x, y + dy}, {nx, ny + dy}, 1, Paint::flat(2, 2));
            });
            x = nx;
            y = ny;
            angle += random.range(-0.8f, 0.8f);
        }
    }
    return canvas;
}

// Aguaworld: deep water with waves running across and glints of light.
Canvas8 water_ground() {
    Canvas8 canvas(kSide, kSide);
    paint_every_pixel(canvas, [](int x, int y) {
        const float depth = ground_noise(x, y, 60, 4, 301);
        // Six wave crests per backdrop height, so the pattern repeats down the field.
        const float wave = std::sin(2 * kPi * fx(y) * 6 / kSide + fx(x) * 0.012f + depth * 7);
        // Depth both bends the waves and sets the base shade: at depth 0.5 open water gets 6, a
        // crest 9 and a trough 5.
        float shade = 4 + depth * 5;
        if (wave > 0.86f) shade += 3;
        if (wave < -0.93f) shade -= 1;
        return hue_shade(2, static_cast<int>(shade));
    });
    ArtRandom random(302);
    for (int glint = 0; glint < 160; ++glint) {
        const int x = random.below(kSide), y = random.below(kSide);
        canvas.put(x, y, hue_shade(0, 18 + random.below(8)));
    }
    return canvas;
}

// Deep space: black, faint violet and blue nebulae, stars.
Canvas8 space_field(uint32_t seed, int stars) {
    Canvas8 canvas(kSide, kSide);
    paint_every_pixel(canvas, [seed](int x, int y) {
        const float violet = ground_noise(x, y, 80, 4, seed);
        const float blue = ground_noise(x, y, 96, 3, seed + 1);
        // Violet is tested first and wins where both nebulae overlap. Shades start at 0 on the
        // threshold, so the edges fade in; 0.76 gives shade 4.
        if (violet > 0.56f) return hue_shade(3, static_cast<int>((violet - 0.56f) * 22));
        if (blue > 0.6f) return hue_shade(2, static_cast<int>((blue - 0.6f) * 14));
        return uint8_t{0};
    });
    draw_star_field(canvas, stars, seed + 2, 0, kSide - 1);
    return canvas;
}

Canvas8 options_background() {
    Canvas8 canvas(kSide, kSide);
    paint_every_pixel(canvas, [](int x, int y) {
        const float haze = ground_noise(x, y, 120, 3, 501);
        return hue_shade(3, static_cast<int>(1 + haze * 3 + fx(y) / kSide * 1.5f));
    });
    for (int line = 0; line < kSide; line += 40) {
        canvas.line({fx(line) + 0.5f, 0}, {fx(line) + 0.5f, kSide}, 1, Paint::flat(3, 5));
        canvas.line({0, fx(line) + 0.5f}, {kSide, fx(line) + 0.5f}, 1, Paint::flat(3, 5));
    }
    // A separate canvas lets shift_shades darken the planet without touching the haze and grid.
    Canvas8 watermark(kSide, kSide);
    draw_ringed_planet(watermark, {400, 420}, 70, 3, 3);
    watermark.shift_shades(-18);
    canvas.stamp(watermark, 0, 0);
    return canvas;
}

Canvas8 briefing_picture(const WorldLook& world, uint32_t stars_seed) {
    // Low on the right, below the briefing's text.
    Canvas8 canvas = space_field(stars_seed, 260);
    // The disc's top is at row 340 and its left edge at column 235; the rest runs off the bottom
    // and right.
    draw_world(canvas, {400, 505}, 165, world);
    return canvas;
}

// The ending: home seen from orbit at sunrise; the game reveals it from the
// bottom up, with the closing text over its dark lower part.
Canvas8 ending_picture() {
    Canvas8 canvas = space_field(801, 240);
    // The centre lies far below the picture, so only a shallow arc shows: the rim is at row 320 in
    // the middle column and about row 365 at the left edge.
    const CanvasPoint centre{240, 980};
    const float radius = 660;
    radial_fill(canvas, centre, radius + 26, radius + 26, 2, [radius](float t) {
        const float d = t * (radius + 26);
        return d > radius ? 24 * std::pow(1 - (d - radius) / 26, 1.6f) : -1.0f;
    });
    for (int y = 300; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float dx = fx(x) + 0.5f - centre.x, dy = fx(y) + 0.5f - centre.y;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > radius) continue;
            const float depth = (radius - d) / 100;  // 0 at the rim, growing toward the night side
            const float land = ground_noise(x, y, 40, 4, 802);
            // Daylight fades out over 100 pixels inward from the rim: sea goes from shade 22 at
            // the rim through 12 at 50 pixels to 2.
            const float light = std::max(0.0f, 1 - depth);
            if (land > 0.6f)
                canvas.put(x, y, hue_shade(1, static_cast<int>(2 + 16 * light)));
            else
                canvas.put(x, y, hue_shade(2, static_cast<int>(2 + 20 * light)));
        }
    // The sun sits on the rim, which passes about row 323 at column 300. It is added last so that
    // its light spills over both sky and sea.
    add_glow(canvas, {300, 322}, 130, 50, 5, 31, 1.8f);
    canvas.fill_circle({300, 321}, 3, Paint::flat(5, 31));
    return canvas;
}

}  // namespace

bool write_shooter_backdrops(ArtContext& art, std::string& error) {
    // Values follow WorldLook's field order; cloud_amount and land_level are neighbouring floats,
    // so swapping them would still compile.
    constexpr WorldLook kIceWorld = {2, 9, 29, 0, 0, 0.18f, 0.52f, 901};
    constexpr WorldLook kOceanWorld = {2, 3, 21, 1, 0, 0.3f, 0.64f, 902};
    const struct {
        const char* file;
        Canvas8 picture;
    } backdrops[] = {
        {"earth1.bmp", earth_ground()},
        {"rigel1.bmp", ice_ground()},
        {"agua1.bmp", water_ground()},
        {"space.bmp", space_field(401, 340)},
        {"options.bmp", options_background()},
        {"rigel.bmp", briefing_picture(kIceWorld, 601)},
        {"agua.bmp", briefing_picture(kOceanWorld, 701)},
        {"final2.bmp", ending_picture()},
    };
    const Palette256& palette = art.content().palettes.play;
    for (const auto& backdrop : backdrops) {
        const std::string path = art.graphics_file(backdrop.file);
        // The first failure stops the loop; files saved before it stay on disk.
        if (!save_bmp8(path, {kSide, kSide, backdrop.picture.pixels(), palette})) {
            error = path + ": cannot write the backdrop";
            return false;
        }
    }
    return true;
}
