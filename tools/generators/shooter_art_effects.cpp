#include "shooter_art_effects.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "shooter_art_shapes.h"
#include "shooter_pack.h"

namespace {

constexpr size_t kEffectFrames = 100;

// Glow frames hold amounts of light (0-31) that the glow blitter adds to
// the screen; tinted frames hold low shades that the tint blitter adds to
// the screen's own shade in the frame's hue.
constexpr int kLight = 0;

// A soft disc of light (or tint) falling off from `peak` at the centre;
// pixels that would add nothing are left out.
void soft_disc(Canvas8& canvas, CanvasPoint centre, float rx, float ry, int hue, float peak, float power = 2) {
    radial_fill(canvas, centre, rx, ry, hue, [&](float t) {
        const float shade = peak * std::pow(1 - t, power);
        return shade >= 0.5f ? shade : -1.0f;
    });
}

// A ring of light (or tint) around the radius fraction `at`, `width` wide.
void soft_ring(Canvas8& canvas, CanvasPoint centre, float radius, float at, float width, int hue, float peak) {
    radial_fill(canvas, centre, radius, radius, hue, [&](float t) {
        const float shade = peak * (1 - std::fabs(t - at) / width);
        return shade >= 0.5f ? shade : -1.0f;
    });
}

// Soft discs merged into one cloud: each pixel takes the strongest of them.
struct Puff {
    CanvasPoint centre;
    float radius;
};
void soft_cloud(Canvas8& canvas, std::span<const Puff> puffs, int hue, float peak, float power) {
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            float strongest = 0;
            for (const Puff& puff : puffs) {
                const float d = std::hypot(static_cast<float>(x) + 0.5f - puff.centre.x,
                                           static_cast<float>(y) + 0.5f - puff.centre.y) /
                                puff.radius;
                if (d < 1) strongest = std::max(strongest, std::pow(1 - d, power));
            }
            const float shade = peak * strongest;
            if (shade >= 0.5f) canvas.put(x, y, hue_shade(hue, static_cast<int>(std::lround(shade))));
        }
}

Canvas8 centred_canvas(int size) { return Canvas8(size, size); }
CanvasPoint middle(const Canvas8& canvas) {
    return {static_cast<float>(canvas.width()) / 2, static_cast<float>(canvas.height()) / 2};
}

void add_bolt(SpritePackBuilder& pack, int hue, float length, float width, int core_hue) {
    Canvas8 canvas(12, 20);
    const CanvasPoint c = middle(canvas);
    canvas.fill_ellipse(c, width / 2 + 0.6f, length / 2, 0, Paint::vertical(hue, 26, c.y - length / 2, -8.0f / length));
    canvas.fill_ellipse(c, std::max(0.6f, width / 2 - 0.6f), length / 2 - 1, 0, Paint::flat(core_hue, 30));
    pack.add_centred(canvas);
}

void add_missile(SpritePackBuilder& pack) {
    Canvas8 canvas(9, 15);
    const CanvasPoint c = middle(canvas);
    const CanvasPoint fins[] = {{c.x - 3.5f, c.y + 5}, {c.x, c.y + 1}, {c.x + 3.5f, c.y + 5}, {c.x, c.y + 4}};
    canvas.fill_polygon(fins, Paint::flat(4, 14));
    canvas.dome(c, 1.8f, 5.5f, 0, 0, 8, 28);
    canvas.dome({c.x, c.y - 4.5f}, 1.5f, 1.8f, 0, 4, 12, 28);
    pack.add_centred(canvas);
}

void add_missile_flame(SpritePackBuilder& pack) {
    // Drawn at the missile's own position: the flame sits under its tail.
    Canvas8 canvas(9, 15);
    soft_disc(canvas, {4.5f, 10.5f}, 2.5f, 4.5f, 6, 20, 1.2f);
    pack.add(canvas, 4, 7);
}

// Smoke of the guided missiles: fresh puffs small and bright, old ones wide and faint.
void add_smoke(SpritePackBuilder& pack, int age) {
    Canvas8 canvas = centred_canvas(14);
    soft_disc(canvas, middle(canvas), 2.5f + 1.3f * static_cast<float>(age), 2.5f + 1.3f * static_cast<float>(age),
              kLight, 9.0f - 2.0f * static_cast<float>(age), 1.5f);
    pack.add_centred(canvas);
}

// The fiery cloud of a destroyed ship or large rock, age 0 (fresh) to 4.
void add_explosion(SpritePackBuilder& pack, int age) {
    Canvas8 canvas = centred_canvas(40);
    const float radius = 8 + 3.0f * static_cast<float>(age);
    const float peak = 22 - 3.5f * static_cast<float>(age);
    std::vector<Puff> puffs = {{middle(canvas), radius}};
    for (int lobe = 0; lobe < 5; ++lobe) {
        const float angle = static_cast<float>(lobe) * 1.3f + static_cast<float>(age) * 0.4f;
        puffs.push_back({{20 + radius * 0.55f * std::cos(angle), 20 + radius * 0.5f * std::sin(angle)}, radius * 0.5f});
    }
    soft_cloud(canvas, puffs, 6, peak, 0.8f);
    pack.add_centred(canvas);
}

// A small bright pop, age 0 (fresh) to 4.
void add_pop(SpritePackBuilder& pack, int age) {
    Canvas8 canvas = centred_canvas(20);
    const float radius = 3 + 1.6f * static_cast<float>(age);
    soft_ring(canvas, middle(canvas), radius, 0.75f, 0.45f, 5, 20 - 3.5f * static_cast<float>(age));
    if (age < 2)
        soft_disc(canvas, middle(canvas), radius * 0.6f, radius * 0.6f, 5, 22 - 6.0f * static_cast<float>(age));
    pack.add_centred(canvas);
}

// The mission capsule, its light blinking between the two frames.
void add_capsule(SpritePackBuilder& pack, bool light_on) {
    Canvas8 canvas(14, 18);
    const CanvasPoint c = middle(canvas);
    canvas.dome({c.x, c.y - 2}, 5, 5, 0, 5, 8, 28);
    canvas.dome({c.x, c.y + 2}, 5, 5, 0, 4, 6, 24);
    canvas.fill_rect(static_cast<int>(c.x) - 5, static_cast<int>(c.y) - 2, static_cast<int>(c.x) + 4,
                     static_cast<int>(c.y) + 1, Paint::vertical(5, 24, c.y - 2, -3));
    canvas.line({c.x - 5, c.y}, {c.x + 4, c.y}, 1, Paint::flat(0, 10));
    canvas.fill_circle({c.x, c.y - 4}, 1.4f, Paint::flat(light_on ? 0 : 4, light_on ? 31 : 10));
    canvas.outline(hue_shade(7, 2));
    pack.add_centred(canvas);
}

// One climbing segment of the neutron beam: forming, full, fading.
void add_beam(SpritePackBuilder& pack, int stage) {
    Canvas8 canvas(14, 34);
    const float widths[3] = {3, 5.5f, 4};
    const float peaks[3] = {14, 22, 10};
    soft_disc(canvas, middle(canvas), widths[stage], 16.5f, 3, peaks[stage], 0.6f);
    pack.add_centred(canvas);
}

void add_warhead(SpritePackBuilder& pack) {
    Canvas8 canvas(11, 18);
    const CanvasPoint c = middle(canvas);
    const CanvasPoint fins[] = {{c.x - 4.5f, c.y + 7}, {c.x, c.y + 2}, {c.x + 4.5f, c.y + 7}};
    canvas.fill_polygon(fins, Paint::flat(0, 10));
    canvas.dome(c, 3, 7, 0, 0, 6, 24);
    canvas.fill_rect(static_cast<int>(c.x) - 2, static_cast<int>(c.y) - 1, static_cast<int>(c.x) + 2,
                     static_cast<int>(c.y) + 1, Paint::flat(5, 26));
    canvas.dome({c.x, c.y - 5.5f}, 2.2f, 2.2f, 0, 4, 10, 28);
    pack.add_centred(canvas);
}

// The warhead's blast: a fireball that swells to the blast's reach (100
// pixels each way) and burns out, with a shock ring running ahead.
void add_blast(SpritePackBuilder& pack, int step) {
    Canvas8 canvas = centred_canvas(200);
    const float t = static_cast<float>(step) / 13;
    const float radius = 24 + 74 * std::min(1.0f, t * 2.2f);
    const float heat = 24 * (1 - t * 0.85f);
    soft_disc(canvas, middle(canvas), radius * 0.8f, radius * 0.8f, 6, heat, 0.7f);
    soft_ring(canvas, middle(canvas), radius, 0.92f, 0.12f, 5, 14 * (1 - t));
    pack.add_centred(canvas);
}

// The ground lit by the blast, fading over its six steps.
void add_blast_glow(SpritePackBuilder& pack, int age) {
    Canvas8 canvas = centred_canvas(150);
    const float radius = 72 - 4.0f * static_cast<float>(age);
    soft_disc(canvas, middle(canvas), radius, radius * 0.7f, kLight, 12 - 2.0f * static_cast<float>(age), 1.3f);
    pack.add_centred(canvas);
}

void add_shield(SpritePackBuilder& pack, float rx, float ry) {
    Canvas8 canvas(static_cast<int>(2 * rx) + 4, static_cast<int>(2 * ry) + 4);
    const CanvasPoint c = middle(canvas);
    radial_fill(canvas, c, rx, ry, 2, [](float t) { return t > 0.7f ? 4 + 14 * (t - 0.7f) / 0.3f : 2.0f; });
    soft_disc(canvas, {c.x - rx * 0.4f, c.y - ry * 0.45f}, rx * 0.25f, ry * 0.18f, 2, 10);
    pack.add_centred(canvas);
}

void add_wingman(SpritePackBuilder& pack) {
    Canvas8 canvas(20, 20);
    draw_player_ship(canvas, ShipBuild::Fighter, {10, 10}, 15, 0);
    pack.add(canvas, 10, 10);
}

// A golden gem to pick up in a scavenger hunt.
void add_scavenger_item(SpritePackBuilder& pack) {
    Canvas8 canvas(14, 14);
    const CanvasPoint gem[] = {{7, 1.5f}, {12.5f, 6}, {7, 12.5f}, {1.5f, 6}};
    canvas.fill_polygon(gem, Paint{5, 24, -1.2f, -1.0f, 0, {7, 7}});
    const CanvasPoint facet[] = {{7, 1.5f}, {12.5f, 6}, {7, 6}, {1.5f, 6}};
    canvas.fill_polygon(facet, Paint{5, 29, -0.8f, 0, 0, {7, 4}});
    canvas.put(5, 4, hue_shade(0, 31));
    canvas.outline(hue_shade(7, 3));
    pack.add_centred(canvas);
}

// Where a frog lands or a strider steps: a small splash of light spreading.
void add_ripple(SpritePackBuilder& pack, int age) {
    Canvas8 canvas = centred_canvas(20);
    const float radius = 3 + 2.0f * static_cast<float>(age);
    soft_ring(canvas, middle(canvas), radius, 0.8f, 0.35f, kLight, 7 - 1.3f * static_cast<float>(age));
    pack.add_centred(canvas);
}

// The gunship's laser: the emitter at its top (intensity 0 full to 3 faint)
// and the column's 37-pixel segments, narrowing as they fade.
void add_laser_head(SpritePackBuilder& pack, int fade) {
    Canvas8 canvas(18, 20);
    const float f = static_cast<float>(fade);
    soft_disc(canvas, middle(canvas), 7 - f, 8 - f, 4, 24 - 5 * f, 0.8f);
    pack.add_centred(canvas);
}

void add_laser_segment(SpritePackBuilder& pack, int fade) {
    Canvas8 canvas(14, 37);
    const float half_widths[4] = {5, 4, 2.5f, 1.5f};
    const float x0 = 7 - half_widths[fade], x1 = 7 + half_widths[fade];
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = static_cast<int>(x0); x < static_cast<int>(std::ceil(x1)); ++x) {
            const float t = std::fabs(static_cast<float>(x) + 0.5f - 7) / half_widths[fade];
            canvas.put(x, y, hue_shade(4, static_cast<int>(std::lround((22 - 4 * fade) * (1 - 0.6f * t)))));
        }
    pack.add(canvas, 7, 18);
}

// Light of the rover's exhaust, fresh (0) to spent (4).
void add_exhaust(SpritePackBuilder& pack, int age) {
    Canvas8 canvas = centred_canvas(12);
    const float a = static_cast<float>(age);
    soft_disc(canvas, middle(canvas), 3.2f - 0.4f * a, 4.5f - 0.5f * a, kLight, 14 - 2.5f * a, 1.2f);
    pack.add_centred(canvas);
}

// The power-up pod spinning (16 steps): a glowing orb whose band turns round.
void add_pod(SpritePackBuilder& pack, int step) {
    Canvas8 canvas = centred_canvas(18);
    const CanvasPoint c = middle(canvas);
    soft_disc(canvas, c, 7.5f, 7.5f, 5, 16, 0.6f);
    const float turn = 2 * kPi * static_cast<float>(step) / 16;
    const float band_x = 4.5f * std::sin(turn);
    const float band_width = 1.2f + 2.2f * std::fabs(std::cos(turn));
    canvas.fill_ellipse({c.x + band_x, c.y}, band_width, 6.5f, 0, Paint::flat(5, 22));
    canvas.ring(c, 7.5f, 1.2f, Paint::flat(5, 12));
    pack.add_centred(canvas);
}

}  // namespace

bool write_effects_pack(ArtContext& art, std::string& error) {
    SpritePackBuilder pack;
    add_bolt(pack, 6, 10, 3, 5);                                 // 0 the gun's shot
    add_missile(pack);                                           // 1
    for (int age = 0; age < 4; ++age) add_smoke(pack, age);      // 2-5
    add_missile_flame(pack);                                     // 6
    for (int age = 0; age < 5; ++age) add_explosion(pack, age);  // 7-11
    for (int age = 0; age < 5; ++age) add_pop(pack, age);        // 12-16
    add_capsule(pack, false);                                    // 17
    add_capsule(pack, true);                                     // 18
    {                                                            // 19 shotgun pellet
        Canvas8 canvas(6, 6);
        canvas.dome({3, 3}, 2.2f, 2.2f, 0, 6, 14, 30);
        pack.add_centred(canvas);
    }
    add_bolt(pack, 5, 7, 2, 0);                                     // 20 autocannon shot
    for (int stage = 0; stage < 3; ++stage) add_beam(pack, stage);  // 21-23
    add_warhead(pack);                                              // 24
    for (int step = 0; step < 14; ++step) add_blast(pack, step);    // 25-38
    pack.add_unused();                                              // 39
    for (int age = 0; age < 6; ++age) add_blast_glow(pack, age);    // 40-45
    add_shield(pack, 20, 17);                                       // 46 around the fighter
    add_wingman(pack);                                              // 47
    add_scavenger_item(pack);                                       // 48
    add_bolt(pack, 1, 6, 3, 1);                                     // 49 fly's shot
    for (int age = 0; age < 4; ++age) add_ripple(pack, age);        // 50-53
    for (int frame = 54; frame < 60; ++frame) pack.add_unused();
    for (int fade = 0; fade < 4; ++fade) add_laser_head(pack, fade);     // 60-63
    for (int fade = 0; fade < 4; ++fade) add_laser_segment(pack, fade);  // 64-67
    for (int age = 0; age < 5; ++age) add_exhaust(pack, age);            // 68-72
    for (int step = 0; step < 16; ++step) add_pod(pack, step);           // 73-88
    add_shield(pack, 15, 18);                                            // 89 around the rover
    add_bolt(pack, 4, 8, 3, 5);                                          // 90 horde shot
    for (int frame = 91; frame < 99; ++frame) pack.add_unused();
    {  // 99 zigzagger's shot, tinted
        Canvas8 canvas(8, 12);
        soft_disc(canvas, middle(canvas), 2.6f, 4.5f, 3, 24, 0.7f);
        pack.add_centred(canvas);
    }
    return pack.save(art.graphics_file("bullets.spk"), kEffectFrames, error);
}
