/*
 * Paints the shapes that the art generators share, by testing pixel centres or by combining canvas
 * primitives such as dome, line and fill_polygon. Each function draws over what the canvas already
 * holds, so the order of calls decides what ends up in front. draw_world builds its halo on
 * radial_fill, both text functions stamp the result of render_text, and draw_player_ship and
 * draw_engine_flames agree on where the engines are only through repeated constants. Star and
 * world patterns depend on the caller's seed.
 */
#include "shooter_art_shapes.h"

#include <algorithm>
#include <cmath>

#include "shooter_noise.h"

// Rotates the local offset by the heading and adds the origin. As y grows downward, positive
// `side` is to the right of travel: at angle 0, at(10, 5) is 10 right and 5 down; at pi/2 it is 10
// down and 5 left.
CanvasPoint Heading::at(float forward, float side) const {
    const float c = std::cos(angle), s = std::sin(angle);
    return {origin.x + forward * c - side * s, origin.y + forward * s + side * c};
}

// The mask wraps into 0..7, so 8 gives 0 and -1 gives 7; facing 3 becomes 3 * pi / 4, down-left.
float facing_angle(int facing) { return static_cast<float>(facing & 7) * kPi / 4; }

void radial_fill(Canvas8& canvas, CanvasPoint centre, float rx, float ry, int hue,
                 const std::function<float(float)>& profile) {
    if (rx <= 0 || ry <= 0) return;
    // The casts truncate toward zero, so the box gets a spare pixel on each side and the t > 1
    // test trims it.
    for (int y = static_cast<int>(centre.y - ry) - 1; y <= static_cast<int>(centre.y + ry) + 1; ++y)
        for (int x = static_cast<int>(centre.x - rx) - 1; x <= static_cast<int>(centre.x + rx) + 1; ++x) {
            const float u = (static_cast<float>(x) + 0.5f - centre.x) / rx;
            const float v = (static_cast<float>(y) + 0.5f - centre.y) / ry;
            const float t = std::sqrt(u * u + v * v);
            if (t > 1) continue;
            const float shade = profile(t);
            // The sign is tested before rounding, so -0.2 leaves the pixel alone while 0 paints
            // shade 0.
            if (shade >= 0) canvas.put(x, y, hue_shade(hue, static_cast<int>(std::lround(shade))));
        }
}

void draw_star_field(Canvas8& canvas, int count, uint32_t seed, int top, int bottom) {
    ArtRandom random(seed);
    const int rows = std::max(1, bottom - top + 1);
    for (int star = 0; star < count; ++star) {
        const int x = random.below(canvas.width());
        const int y = top + random.below(rows);
        const int kind = random.below(20);
        const int hue = kind == 0 ? 2 : kind == 1 ? 5 : 0;
        const int shade = 8 + random.below(20) + (random.below(6) == 0 ? 4 : 0);
        auto put_wrapped = [&](int px, int py, int s) {
            // Adding rows before the second remainder handles negative offsets: with 480 rows, a
            // spike above the top row has offset -1, which becomes 479, the bottom row. Columns
            // are not wrapped.
            canvas.put(px, top + ((py - top) % rows + rows) % rows, hue_shade(hue, s));
        };
        put_wrapped(x, y, shade);
        if (shade >= 26) {
            for (int d : {-1, 1}) {
                put_wrapped(x + d, y, shade - 10);
                put_wrapped(x, y + d, shade - 10);
            }
        }
    }
}

void draw_world(Canvas8& canvas, CanvasPoint centre, float radius, const WorldLook& look) {
    // The halo goes down first and the disc is painted after it. The profile turns t back into
    // pixels: shade 16 at the rim, 8 four pixels out, 0 at eight, and -1 inside the rim to skip
    // those pixels.
    radial_fill(canvas, centre, radius + 8, radius + 8, look.sea_hue, [radius](float t) {
        const float d = t * (radius + 8);
        return d > radius ? 16 * (1 - (d - radius) / 8) : -1.0f;
    });
    const Light light{-0.6f, -0.55f, 0.58f};
    for (int y = static_cast<int>(centre.y - radius); y <= static_cast<int>(centre.y + radius); ++y)
        for (int x = static_cast<int>(centre.x - radius); x <= static_cast<int>(centre.x + radius); ++x) {
            const float u = (static_cast<float>(x) + 0.5f - centre.x) / radius,
                        v = (static_cast<float>(y) + 0.5f - centre.y) / radius;
            if (u * u + v * v > 1) continue;
            const float w = std::sqrt(1 - u * u - v * v);
            const float lit = std::max(0.0f, u * light.x + v * light.y + w * light.z) / 1.0f;
            // Surface features are looked up on the sphere, so they bend round it.
            const float sx = u / (w + 0.35f), sy = v / (w + 0.35f);
            // The 0.35 added to w avoids dividing by zero at the rim, where sx reaches about 2.86.
            // The offsets 10 and 20 keep the lookups positive, as 2.86 * 3 is under 10 and 2.86 *
            // 5 under 20, and within the 64-cell tile, so the pattern does not repeat across the
            // disc.
            const float land = tiled_fractal(sx * 3 + 10, sy * 3 + 10, 64, 64, 4, look.seed);
            const float cloud = tiled_fractal(sx * 5 + 20, sy * 2 + 20, 64, 64, 4, look.seed + 7);
            int hue = look.sea_hue;
            float shade = look.sea_dark + (look.sea_bright - look.sea_dark) * lit;
            if (look.land_hue >= 0 && land > look.land_level) {
                hue = look.land_hue;
                shade = 3 + 17 * lit;
            }
            // Checked last, so cloud hides both land and sea; a cloud_amount of 0.3 needs noise
            // above 0.7.
            if (cloud > 1 - look.cloud_amount) {
                hue = look.cloud_hue;
                shade = 6 + 24 * lit;
            }
            canvas.put(x, y, hue_shade(hue, static_cast<int>(shade)));
        }
}

void add_glow(Canvas8& canvas, CanvasPoint centre, float rx, float ry, int hue, float peak, float power) {
    for (int y = static_cast<int>(centre.y - ry); y <= static_cast<int>(centre.y + ry); ++y)
        for (int x = static_cast<int>(centre.x - rx); x <= static_cast<int>(centre.x + rx); ++x) {
            const float u = (static_cast<float>(x) + 0.5f - centre.x) / rx;
            const float v = (static_cast<float>(y) + 0.5f - centre.y) / ry;
            const float t = std::sqrt(u * u + v * v);
            if (t >= 1 || !canvas.inside(x, y)) continue;
            const int shade = static_cast<int>(peak * std::pow(1 - t, power));
            // The remainder by 32 serves as the existing pixel's shade, whatever its hue, so a
            // brighter glow replaces the hue too. With peak 31 and power 1.8, halfway out gives
            // shade 8, which shows only over shades 0 to 7.
            if (shade > canvas.at(x, y) % 32) canvas.put(x, y, hue_shade(hue, shade));
        }
}

void fill_round_rect(Canvas8& canvas, int x0, int y0, int x1, int y1, float radius, const Paint& paint) {
    const float left = static_cast<float>(x0) + radius, right = static_cast<float>(x1) + 1 - radius;
    const float top = static_cast<float>(y0) + radius, bottom = static_cast<float>(y1) + 1 - radius;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
            // Distance outside the inner rectangle, zero within it. With radius 4 the corner pixel
            // has 3.5 both ways, 24.5 against 16, and stays empty; two pixels along, 1.5 and 3.5
            // give 14.5 and it is drawn.
            const float dx = cx < left ? left - cx : cx > right ? cx - right : 0;
            const float dy = cy < top ? top - cy : cy > bottom ? cy - bottom : 0;
            if (dx * dx + dy * dy <= radius * radius) canvas.put(x, y, paint.colour_at(cx, cy));
        }
}

namespace {

// Points of a wing from the hull outwards, mirrored by `side` (-1 left, 1 right).
void draw_wing(Canvas8& canvas, CanvasPoint centre, float u, float side, float span, float sweep, int hue,
               float shade) {
    // Offsets are fractions of the ship's length. The root sits 0.10 from the centre line, inside
    // the hull's half width of 0.13, so the hull drawn later hides the joint.
    const CanvasPoint wing[] = {{centre.x + side * 0.10f * u, centre.y - 0.10f * u},
                                {centre.x + side * span * u, centre.y + sweep * u},
                                {centre.x + side * span * u, centre.y + (sweep + 0.10f) * u},
                                {centre.x + side * 0.10f * u, centre.y + 0.26f * u}};
    canvas.fill_polygon(wing, Paint{hue, shade, 0, 10.0f / u, 0, centre});
}

}  // namespace

void draw_player_ship(Canvas8& canvas, ShipBuild build, CanvasPoint centre, float length, float roll) {
    const float u = length;  // one unit is the ship's length
    roll = std::clamp(roll, -1.0f, 1.0f);
    // Banking foreshortens the wing that dips and shifts the light across the hull.
    const float left_span = 0.44f * (1 - 0.30f * std::max(-roll, 0.0f)) * (1 - 0.12f * std::max(roll, 0.0f));
    // At roll 1 the right span shrinks to 0.308 and the left to about 0.387. The Rover's gun is
    // centred at 0.30, so much stronger foreshortening would leave it beyond the wing tip.
    const float right_span = 0.44f * (1 - 0.30f * std::max(roll, 0.0f)) * (1 - 0.12f * std::max(-roll, 0.0f));
    const Light light{-0.45f - 0.4f * roll, -0.6f, 0.66f};
    const CanvasPoint body{centre.x + 0.03f * roll * u, centre.y};
    if (build == ShipBuild::Rover) {
        // Missile pod on the left, the gun on the right: it fires right of the nose.
        canvas.dome({body.x - 0.30f * u, body.y + 0.05f * u}, 0.06f * u, 0.17f * u, 0, 0, 6, 20, light);
        // Drawn after the pod so that the wing overlaps it. At roll 1 the left wing gets shade 9
        // and the right 17.
        draw_wing(canvas, body, u, -1, left_span, 0.10f, 4, 13 - 4 * roll);
        draw_wing(canvas, body, u, 1, right_span, 0.10f, 4, 13 + 4 * roll);
        canvas.line({body.x + 0.30f * u, body.y + 0.18f * u}, {body.x + 0.30f * u, body.y - 0.30f * u},
                    std::max(2.0f, 0.07f * u), Paint::vertical(0, 24, body.y - 0.30f * u, -20.0f / u));
        canvas.dome({body.x + 0.30f * u, body.y + 0.10f * u}, 0.06f * u, 0.12f * u, 0, 0, 6, 22, light);
    } else {
        // Swept delta wings and twin engines.
        const CanvasPoint left[] = {{body.x - 0.08f * u, body.y - 0.22f * u},
                                    {body.x - (left_span + 0.08f) * u, body.y + 0.30f * u},
                                    {body.x - 0.08f * u, body.y + 0.36f * u}};
        const CanvasPoint right[] = {{body.x + 0.08f * u, body.y - 0.22f * u},
                                     {body.x + (right_span + 0.08f) * u, body.y + 0.30f * u},
                                     {body.x + 0.08f * u, body.y + 0.36f * u}};
        canvas.fill_polygon(left, Paint{2, 12 - 4 * roll, 0.0f, 14.0f / u, 0, body});
        canvas.fill_polygon(right, Paint{2, 12 + 4 * roll, 0.0f, 14.0f / u, 0, body});
        for (float side : {-1.0f, 1.0f}) {
            const float span = side < 0 ? left_span : right_span;
            canvas.line({body.x + side * (span + 0.06f) * u, body.y + 0.20f * u},
                        {body.x + side * (span + 0.06f) * u, body.y + 0.34f * u}, std::max(1.0f, 0.05f * u),
                        Paint::flat(4, 20));
            // draw_engine_flames repeats this 0.12 offset, so moving the engines means changing
            // both.
            canvas.dome({body.x + side * 0.12f * u, body.y + 0.36f * u}, 0.06f * u, 0.10f * u, 0, 0, 5, 16, light);
            canvas.fill_circle({body.x + side * 0.12f * u, body.y + 0.45f * u}, 0.04f * u, Paint::flat(6, 26));
        }
    }
    // Hull, nose cone and canopy.
    canvas.dome(body, 0.13f * u, 0.46f * u, 0, 0, 7, 29, light);
    canvas.dome({body.x, body.y - 0.36f * u}, 0.07f * u, 0.11f * u, 0, 4, 10, 27, light);
    canvas.dome({body.x, body.y - 0.10f * u}, 0.07f * u, 0.13f * u, 0, 2, 8, 30, light);
    if (build == ShipBuild::Rover) {
        for (float side : {-1.0f, 1.0f})
            canvas.fill_circle({body.x + side * 0.07f * u, body.y + 0.44f * u}, 0.045f * u, Paint::flat(6, 24));
    }
}

// A ringed planet; the ring passes behind the planet at the top.
void draw_ringed_planet(Canvas8& canvas, CanvasPoint centre, float radius, int planet_hue, int ring_hue) {
    const float tilt = -0.25f;
    canvas.fill_ellipse(centre, radius * 2.1f, radius * 0.55f, tilt, Paint::flat(ring_hue, 20));
    // This inner ellipse dims the gap in the ring rather than clearing it; the planet then covers
    // the middle.
    canvas.fill_ellipse(centre, radius * 1.55f, radius * 0.33f, tilt, Paint::flat(ring_hue, 9));
    canvas.dome(centre, radius, radius, 0, planet_hue, 3, 28);
    // The near half of the ring crosses in front of the planet.
    Canvas8 ring(canvas.width(), canvas.height());
    // Built on its own canvas so that cutting the hole leaves the planet untouched.
    ring.fill_ellipse(centre, radius * 2.1f, radius * 0.55f, tilt, Paint::flat(ring_hue, 24));
    Canvas8 inner(canvas.width(), canvas.height());
    inner.fill_ellipse(centre, radius * 1.55f, radius * 0.33f, tilt, Paint::flat(0, 1));
    ring.cut_out(inner);
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const float dy = static_cast<float>(y) + 0.5f - centre.y, dx = static_cast<float>(x) + 0.5f - centre.x;
            // Keeps the part below the ring's long axis. tan(-0.25) is about -0.255, so 100 pixels
            // right of centre the near half starts about 25 pixels above the centre row.
            if (ring.drawn(x, y) && dy > dx * std::tan(tilt)) canvas.put(x, y, ring.at(x, y));
        }
}

void draw_engine_flames(Canvas8& canvas, CanvasPoint centre, float length, float flame) {
    for (float side : {-1.0f, 1.0f}) {
        const CanvasPoint at{centre.x + side * 0.12f * length, centre.y + 0.46f * length + flame / 2};
        // The added 1 keeps the radii and the gradient's divisor above zero when flame is 0.
        canvas.fill_ellipse(at, 0.06f * length + 1, flame / 2 + 1, 0,
                            Paint::vertical(6, 31, at.y - flame / 2, -18 / (flame + 1)));
        canvas.fill_ellipse({at.x, at.y - flame * 0.15f}, 0.03f * length + 0.5f, flame * 0.3f, 0, Paint::flat(5, 31));
    }
}

int draw_text(Canvas8& canvas, const GlyphSet& glyphs, int x, int y, std::string_view text, const TextLook& look) {
    const Canvas8 rendered = render_text(glyphs, text, look);
    canvas.stamp(rendered, x, y);
    return rendered.width();
}

void draw_text_centred(Canvas8& canvas, const GlyphSet& glyphs, int centre_x, int y, std::string_view text,
                       const TextLook& look) {
    const Canvas8 rendered = render_text(glyphs, text, look);
    // The width is known only after rendering. Integer division leaves an odd pixel on the right:
    // text 15 wide starts 7 left of centre_x.
    canvas.stamp(rendered, centre_x - rendered.width() / 2, y);
}

TextLook gold_heading_look(int scale, int depth) {
    TextLook look;
    look.scale = scale;
    look.hue = 6;
    look.top_shade = 31;
    look.bottom_shade = 13;
    look.bevel = true;
    look.outline = hue_shade(4, 2);
    look.depth = depth;
    look.depth_colour = hue_shade(4, 7);
    return look;
}
