/*
 * Draws the monsters and bonus-stage enemies pose by pose and saves them as one pack. Each draw
 * function paints a single pose on a canvas it is given, layering from back to front, and takes
 * the step, heading or bank as a plain index that must lie in its range. The writer at the end
 * calls them in a fixed order, and that order alone numbers the frames. Gaps in the numbering are
 * filled with unused frames, so that each later group starts at its set number.
 */
#include "shooter_art_monsters.h"

#include <cmath>
#include <vector>

#include "shooter_art_shapes.h"
#include "shooter_noise.h"
#include "shooter_pack.h"

namespace {

// The highest frame is the horde gunner's 276, and counting starts at 0.
constexpr size_t kMonsterFrames = 277;
constexpr float kDown = kPi / 2;  // monsters face down the screen, toward the player

// Only ever adds: if the pack already holds that many frames nothing happens, so the groups before
// a gap must end at or before the given frame or all later numbers shift.
void add_unused_up_to(SpritePackBuilder& pack, size_t frame) {
    while (pack.size() < frame) pack.add_unused();
}

// The white and pupil arguments are palette indices of 32 shades per hue. Paint wants the two
// apart, hence the division and remainder: index 156 is hue 4, shade 28.
void eye_pair(Canvas8& canvas, const Heading& h, float forward, float apart, float radius, uint8_t white,
              uint8_t pupil) {
    for (float side : {-1.0f, 1.0f}) {
        canvas.fill_circle(h.at(forward, side * apart), radius,
                           Paint::flat(white / 32, static_cast<float>(white % 32)));
        // The pupil sits 0.4 of the radius ahead of the eye's middle, so the monster looks where
        // it is heading.
        const CanvasPoint p = h.at(forward + radius * 0.4f, side * apart);
        canvas.put(static_cast<int>(p.x), static_cast<int>(p.y), pupil);
    }
}

// A spider seen from above, walking: four legs a side, each a knee and a
// foot, swinging in turn over the twelve steps of its walk.
void draw_spider(Canvas8& canvas, int step, int body_hue, int mark_hue) {
    const Heading h{{16, 14}, kDown};
    const float phase = 2 * kPi * static_cast<float>(step) / 12;
    for (int leg = 0; leg < 4; ++leg)
        for (float side : {-1.0f, 1.0f}) {
            // Neighbouring legs are a quarter cycle apart and the two sides half a cycle, so
            // opposite legs move against each other. At step 0, leg 1 swings 2.2 forward on side
            // -1 and 2.2 back on side 1. Twelve steps make one full cycle, so step 11 leads back
            // into step 0.
            const float swing = 2.2f * std::sin(phase + static_cast<float>(leg) * kPi / 2 + (side > 0 ? kPi : 0));
            // Spaces the legs from front to back at 3.5, 1.2, -1.1 and -3.4.
            const float base = 3.5f - 2.3f * static_cast<float>(leg);
            const CanvasPoint hip = h.at(base * 0.5f, side * 3);
            // Knee and foot take the swing but the hip does not, so the leg pivots at the body.
            const CanvasPoint knee = h.at(base + swing + 1.5f, side * 9);
            const CanvasPoint foot = h.at(base * 1.35f + swing, side * 13.5f);
            canvas.line(hip, knee, 1.6f, Paint::flat(body_hue, 5));
            canvas.line(knee, foot, 1.2f, Paint::flat(body_hue, 8));
        }
    // The body is painted after the legs to hide the hips; the rear part comes first and the front
    // part overlaps it.
    canvas.dome(h.at(-4, 0), 6, 5.5f, h.angle, body_hue, 4, 20);
    canvas.dome(h.at(2.5f, 0), 4, 4, h.angle, body_hue, 5, 22);
    canvas.fill_ellipse(h.at(-4.5f, 0), 2.5f, 1.2f, 0, Paint::flat(mark_hue, 22));
    eye_pair(canvas, h, 4.5f, 1.6f, 1.1f, hue_shade(4, 28), hue_shade(4, 8));
}

// A snowman waddling down: three balls of snow, a carrot nose, stick arms.
void draw_snowman(Canvas8& canvas, int step) {
    // Both tables hold six entries, so step must be 0 to 5.
    const float sway[6] = {0, 0.8f, 1.2f, 0, -0.8f, -1.2f};
    const float wave[6] = {0, 1.5f, 3, 1.5f, 0, -1.5f};
    const float x = 11 + sway[step];
    // The sign of side raises one hand as the other drops: at step 2 the hands are at y 4.9 and
    // 9.1.
    for (float side : {-1.0f, 1.0f})
        canvas.line({x + side * 4, 11}, {x + side * 10, 7 - wave[step] * side * 0.7f}, 1.3f, Paint::flat(7, 9));
    // Stacked from the bottom up, so each ball overlaps the one beneath it.
    canvas.dome({x, 17.5f}, 6.5f, 6, 0, 0, 14, 31);
    canvas.dome({x, 10.5f}, 4.8f, 4.5f, 0, 0, 15, 31);
    canvas.dome({x, 4.5f}, 3.6f, 3.4f, 0, 0, 16, 31);
    // Single pixels need whole coordinates, so the face moves in full-pixel jumps: x 11.8 still
    // gives 11, with the eyes at 9 and 12.
    canvas.put(static_cast<int>(x) - 2, 3, 1);
    canvas.put(static_cast<int>(x) + 1, 3, 1);
    canvas.line({x, 5}, {x + 0.5f, 8}, 1.4f, Paint::flat(6, 22));
    for (float y : {9.5f, 12.0f, 16.0f}) canvas.put(static_cast<int>(x), static_cast<int>(y), hue_shade(0, 3));
    canvas.outline(hue_shade(2, 4));
}

// A fly hovering: wings up, level, down.
void draw_fly(Canvas8& canvas, int wing) {
    const CanvasPoint c{11, 9};
    // Negative lifts the wing, as y grows downward: the wing's middle is at y 5.9, 8 and 10.1 over
    // the three frames. The tilt is mirrored by side, so both wings beat together.
    const float lift[3] = {-0.7f, 0, 0.7f};
    for (float side : {-1.0f, 1.0f})
        canvas.fill_ellipse({c.x + side * 6, c.y - 1 + lift[wing] * 3}, 5.5f, 2.6f, side * lift[wing] * 0.8f,
                            Paint::flat(0, 24));
    canvas.dome({c.x, c.y + 2}, 3, 4.5f, 0, 1, 4, 20);
    canvas.dome({c.x, c.y - 2.5f}, 3, 2.5f, 0, 0, 4, 14);
    for (float side : {-1.0f, 1.0f}) canvas.fill_circle({c.x + side * 2, c.y - 3}, 1.3f, Paint::flat(4, 22));
}

// A water strider: a slim body on six long legs; the middle pair rows.
void draw_strider(Canvas8& canvas, int octant, int step) {
    const Heading h{{16, 16}, facing_angle(octant)};
    // Runs -1.2, -0.4, 0.4, 1.2 over the four steps, centred on the leg's resting place.
    const float stroke = 0.8f * static_cast<float>(step) - 1.2f;
    for (float side : {-1.0f, 1.0f}) {
        canvas.line(h.at(2, side * 1.5f), h.at(7, side * 5), 1, Paint::flat(7, 8));
        canvas.line(h.at(7, side * 5), h.at(9, side * 6), 1, Paint::flat(7, 8));
        // The foot moves twice as far as the knee, from -7.4 to -2.6 along the body, which gives
        // the rowing sweep; front and hind legs have fixed points.
        canvas.line(h.at(0, side * 1.5f), h.at(-1 + stroke, side * 8), 1, Paint::flat(7, 10));
        canvas.line(h.at(-1 + stroke, side * 8), h.at(-5 + 2 * stroke, side * 12), 1, Paint::flat(7, 10));
        canvas.line(h.at(-2, side * 1.5f), h.at(-7, side * 7), 1, Paint::flat(7, 8));
        canvas.line(h.at(-7, side * 7), h.at(-12, side * 8), 1, Paint::flat(7, 8));
    }
    canvas.dome(h.at(-1.5f, 0), 5.5f, 2.2f, h.angle, 7, 6, 24);
    canvas.dome(h.at(4, 0), 2, 1.8f, h.angle, 7, 8, 26);
    for (float side : {-1.0f, 1.0f}) {
        const CanvasPoint eye = h.at(5, side * 1.2f);
        canvas.put(static_cast<int>(eye.x), static_cast<int>(eye.y), hue_shade(4, 26));
    }
}

// A frog over one hop: crouched, kicking off, stretched out, tucking in to land.
void draw_frog(Canvas8& canvas, int step) {
    const CanvasPoint c{12, 14};
    // Nine steps, with the full stretch of 7 at step 4; the last entry is 1, so the frog lands not
    // quite folded.
    const float stretch[9] = {0, 2, 4, 6, 7, 6, 4, 2, 1};
    const float s = stretch[step];
    for (float side : {-1.0f, 1.0f}) {
        // Hind legs reach back (up the screen) as the frog stretches.
        const CanvasPoint hip{c.x + side * 4, c.y - 3};
        // As s grows the knee draws in and moves back, straightening the leg: from 8 out and 2
        // back when crouched to 4.5 out and 9 back at full stretch.
        const CanvasPoint knee{c.x + side * (8 - s * 0.5f), c.y - 2 - s};
        const CanvasPoint foot{c.x + side * (5 - s * 0.2f), c.y - 4 - s * 1.6f};
        canvas.line(hip, knee, 2.2f, Paint::flat(1, 12));
        canvas.line(knee, foot, 1.6f, Paint::flat(1, 14));
        canvas.line({c.x + side * 3, c.y + 3}, {c.x + side * 6, c.y + 6 + s * 0.3f}, 1.5f, Paint::flat(1, 12));
    }
    canvas.dome(c, 5.5f, 6.5f, 0, 1, 6, 26);
    for (float side : {-1.0f, 1.0f}) {
        canvas.dome({c.x + side * 3.2f, c.y + 4.5f}, 2, 2, 0, 1, 12, 29);
        canvas.put(static_cast<int>(c.x + side * 3.2f), static_cast<int>(c.y + 5), 1);
    }
    canvas.fill_ellipse({c.x, c.y - 1}, 2, 3, 0, Paint::flat(5, 20));
    canvas.outline(hue_shade(1, 2));
}

// A tumbling rock: a lumpy outline (the same for every frame of a size)
// turned a sixteenth further each frame, with craters that turn along.
void draw_asteroid(Canvas8& canvas, float radius, int frame, uint32_t seed) {
    // Seeding afresh on each call yields the same numbers for every frame of a size, which keeps
    // the rock's shape while it turns. The order and number of draws matter: one more before the
    // craters would change them all.
    ArtRandom random(seed);
    constexpr int kCorners = 14;
    float bumps[kCorners];
    for (float& bump : bumps) bump = random.range(0.78f, 1.0f);
    struct Crater {
        float angle, distance, size;
    } craters[4];
    // Values in braces are evaluated left to right, so angle, distance and size are always drawn
    // in that order.
    for (Crater& crater : craters)
        crater = {random.range(0, 2 * kPi), random.range(0.1f, 0.55f), random.range(0.14f, 0.24f)};
    // Added to the corner and crater angles alike; frame 4 is a quarter turn, and frame 16 would
    // be frame 0 again.
    const float turn = 2 * kPi * static_cast<float>(frame) / 16;
    const CanvasPoint c{static_cast<float>(canvas.width()) / 2, static_cast<float>(canvas.height()) / 2};
    std::vector<CanvasPoint> outline;
    for (int i = 0; i < kCorners; ++i) {
        const float angle = turn + 2 * kPi * static_cast<float>(i) / kCorners;
        outline.push_back({c.x + radius * bumps[i] * std::cos(angle), c.y + radius * bumps[i] * std::sin(angle)});
    }
    // The paint does not depend on turn, so the light stays put while the rock tumbles beneath it.
    canvas.fill_polygon(outline, Paint{7, 15, -6.0f / radius, -7.0f / radius, 0, c});
    for (const Crater& crater : craters) {
        const CanvasPoint at{c.x + radius * crater.distance * std::cos(crater.angle + turn),
                             c.y + radius * crater.distance * std::sin(crater.angle + turn)};
        // Keeps craters visible on the small rock, where 6 * 0.14 would be only 0.84 of a pixel.
        const float r = std::max(1.0f, radius * crater.size);
        // The lighter disc lies a little down and to the right, and the dark one then covers most
        // of it, leaving a lit rim on that side.
        canvas.fill_circle({at.x + r * 0.25f, at.y + r * 0.25f}, r, Paint::flat(7, 19));
        canvas.fill_circle(at, r * 0.85f, Paint::flat(7, 7));
    }
    canvas.outline(hue_shade(7, 2));
}

// A swooper, bat-winged, spun round by a sixteenth each frame (frame 0 diving straight down).
void draw_swooper(Canvas8& canvas, int frame) {
    // With y pointing down, a growing angle turns clockwise on the screen: frame 4 faces left and
    // frame 8 straight up.
    const Heading h{{14, 14}, kDown + 2 * kPi * static_cast<float>(frame) / 16};
    for (float side : {-1.0f, 1.0f}) {
        const CanvasPoint wing[] = {h.at(2, side * 2),  h.at(-2, side * 12), h.at(-5, side * 9),
                                    h.at(-3, side * 6), h.at(-6, side * 4),  h.at(-3, side * 1.5f)};
        canvas.fill_polygon(wing, Paint::radial(3, 22, h.origin, -1.1f));
    }
    canvas.dome(h.origin, 4.5f, 3.5f, h.angle, 4, 6, 24);
    // Pupil and eye share one colour, so the eyes show as plain bright spots.
    eye_pair(canvas, h, 2.5f, 1.6f, 1, hue_shade(5, 30), hue_shade(5, 30));
}

// The armoured gunship from closed (0) to fully open (4): its front plates
// part to bare the glowing laser core.
void draw_gunship(Canvas8& canvas, int opening) {
    const CanvasPoint c{22, 20};
    // Half the space between the plates: 0 when closed, up to 6.4 when open.
    const float gap = 1.6f * static_cast<float>(opening);
    for (float side : {-1.0f, 1.0f}) {
        const CanvasPoint fin[] = {{c.x + side * 9, c.y - 10},
                                   {c.x + side * 21, c.y - 2},
                                   {c.x + side * 21, c.y + 6},
                                   {c.x + side * 9, c.y + 4}};
        canvas.fill_polygon(fin, Paint{0, 14, side * -0.3f, -0.5f, 0, c});
    }
    canvas.dome({c.x, c.y - 3}, 10, 13, 0, 0, 6, 24);
    // The core is painted before the plates, which hide it while closed. Fully open, its half
    // width of 4 + 4 * 0.6 = 6.4 equals the gap, so it lies bare across its whole width; its
    // shades climb as well, from 8-18 to 24-30.
    canvas.dome({c.x, c.y + 8}, 4 + static_cast<float>(opening) * 0.6f, 3 + static_cast<float>(opening) * 0.5f, 0, 4,
                8 + 4 * opening, 18 + 3 * opening);
    for (float side : {-1.0f, 1.0f}) {
        const CanvasPoint plate[] = {{c.x + side * gap, c.y + 1},
                                     {c.x + side * (gap + 7), c.y + 2},
                                     {c.x + side * (gap + 6), c.y + 13},
                                     {c.x + side * gap, c.y + 15}};
        canvas.fill_polygon(plate, Paint{0, 19, side * -0.4f, -0.6f, 0, {c.x, c.y + 5}});
        canvas.line({c.x + side * 13, c.y - 14}, {c.x + side * 13, c.y - 4}, 2, Paint::flat(0, 9));
    }
    canvas.outline(hue_shade(0, 3));
}

// The zigzagger: an orange dart, banked by its sideways speed (frame 3 level).
void draw_zigzagger(Canvas8& canvas, int bank) {
    // Maps bank 0 to 6 onto a roll of -1 to 1.
    const float roll = (static_cast<float>(bank) - 3) / 3;
    const CanvasPoint c{13 + roll, 11};
    // Only the wing on the side of the roll is foreshortened: at roll -1 the left one shrinks from
    // 10 to 6.5 while the right keeps 10.
    const float left = 10 * (1 - 0.35f * std::max(-roll, 0.0f)), right = 10 * (1 - 0.35f * std::max(roll, 0.0f));
    const CanvasPoint body[] = {{c.x, c.y + 9}, {c.x + right, c.y - 6}, {c.x, c.y - 2}, {c.x - left, c.y - 6}};
    canvas.fill_polygon(body, Paint{6, 18 + 4 * roll, 0.5f * roll, -0.6f, 0, c});
    canvas.dome({c.x, c.y + 1}, 2.5f, 5, 0, 6, 10, 28);
    canvas.fill_circle({c.x, c.y + 3}, 1.3f, Paint::flat(4, 28));
    canvas.outline(hue_shade(6, 2));
}

// A horde alien, its tentacles flexing through five poses.
void draw_horde_alien(Canvas8& canvas, int pose) {
    const CanvasPoint c{14, 9};
    const float flex = static_cast<float>(pose) - 2;
    for (int leg = 0; leg < 4; ++leg) {
        const float x = c.x - 7.5f + 5 * static_cast<float>(leg);
        // Odd and even tentacles curl in opposite directions, up to 1.8 pixels; the middle pose,
        // 2, has them straight.
        const float curl = (leg % 2 == 0 ? flex : -flex) * 0.9f;
        canvas.line({x, c.y + 3}, {x + curl, c.y + 8}, 2, Paint::flat(1, 12));
        // The tip swings twice as far as the joint, plus 1.5 pixels outward, away from the alien's
        // middle.
        canvas.line({x + curl, c.y + 8}, {x + curl * 2 - (x < c.x ? 1.5f : -1.5f), c.y + 11}, 1.5f, Paint::flat(1, 14));
    }
    canvas.dome(c, 10, 6.5f, 0, 1, 6, 26);
    for (float side : {-1.0f, 1.0f})
        canvas.line({c.x + side * 4, c.y - 5}, {c.x + side * (7 + flex * 0.5f), c.y - 9}, 1.2f, Paint::flat(1, 18));
    eye_pair(canvas, Heading{c, kDown}, 0.5f, 3.5f, 1.8f, hue_shade(0, 30), hue_shade(4, 6));
    canvas.outline(hue_shade(1, 2));
}

// The horde's gunner: a heavier alien carrying two cannons.
void draw_horde_gunner(Canvas8& canvas) {
    const CanvasPoint c{16, 11};
    for (float side : {-1.0f, 1.0f}) {
        // Drawn before the body, which hides the upper part so that just the lower barrels and
        // their muzzles stick out.
        canvas.line({c.x + side * 8, c.y}, {c.x + side * 8, c.y + 10}, 3, Paint::vertical(0, 22, c.y, -1.2f));
        canvas.fill_circle({c.x + side * 8, c.y + 10.5f}, 1.3f, Paint::flat(6, 26));
    }
    canvas.dome(c, 12, 8, 0, 4, 6, 25);
    canvas.dome({c.x, c.y - 2}, 5, 3.5f, 0, 5, 10, 29);
    eye_pair(canvas, Heading{{c.x, c.y + 2}, kDown}, 0, 4, 1.8f, hue_shade(5, 30), hue_shade(4, 4));
    canvas.outline(hue_shade(4, 2));
}

// The bonus flier: a saucer whose rim lights chase round.
void draw_bonus_flier(Canvas8& canvas, int step) {
    const CanvasPoint c{19, 9};
    canvas.dome({c.x, c.y + 1}, 17, 5, 0, 0, 8, 26);
    canvas.dome({c.x, c.y - 2}, 7, 5, 0, 2, 10, 30);
    for (int light = 0; light < 8; ++light) {
        const float x = c.x - 14 + 4 * static_cast<float>(light);
        // Lights four apart are lit together: step 1 lights 1 and 5. After step 3 comes 0 again,
        // lighting 0 and 4, so the chase runs on without a jump.
        const bool lit = light % 4 == step;
        canvas.fill_circle({x, c.y + 2.5f}, 1.2f, Paint::flat(lit ? 5 : 4, lit ? 31 : 14));
    }
    canvas.outline(hue_shade(0, 3));
}

}  // namespace

// Canvas sizes and hot spots here must agree with the centres fixed inside the draw functions, as
// for the spider's 16, 14. A hot spot that does not follow a moving body, as with the snowman's
// sway, lets the movement show.
bool write_monster_pack(ArtContext& art, std::string& error) {
    SpritePackBuilder pack;
    for (int step = 0; step < 12; ++step) {  // 0-11 spider of planet 1
        Canvas8 canvas(32, 28);
        draw_spider(canvas, step, 3, 5);
        pack.add(canvas, 16, 14);
    }
    for (int step = 0; step < 12; ++step) {  // 12-23 spider of planet 2
        Canvas8 canvas(32, 28);
        draw_spider(canvas, step, 4, 0);
        pack.add(canvas, 16, 14);
    }
    for (int step = 0; step < 6; ++step) {  // 24-29 snowman
        Canvas8 canvas(24, 26);
        draw_snowman(canvas, step);
        pack.add(canvas, 11, 12);
    }
    for (int wing = 0; wing < 3; ++wing) {  // 30-32 fly
        Canvas8 canvas(24, 18);
        draw_fly(canvas, wing);
        pack.add(canvas, 11, 9);
    }
    // The frame is 33 + octant * 4 + step, so octant 2 at step 3 is frame 44.
    for (int octant = 0; octant < 8; ++octant)  // 33-64 strider, 4 steps per heading
        for (int step = 0; step < 4; ++step) {
            Canvas8 canvas(32, 32);
            draw_strider(canvas, octant, step);
            pack.add(canvas, 16, 16);
        }
    for (int step = 0; step < 9; ++step) {  // 65-73 frog
        Canvas8 canvas(24, 26);
        draw_frog(canvas, step);
        pack.add(canvas, 12, 14);
    }
    // The frog ends at 73, so 74 to 165 become unused frames.
    add_unused_up_to(pack, 166);
    // Each canvas is twice the radius plus four, leaving two pixels on every side for the outline.
    // The order of the rows sets the frame numbers.
    const struct {
        int size;
        float radius;
        uint32_t seed;
    } rocks[] = {{28, 12, 37}, {16, 6, 38}, {44, 20, 36}};  // 166 medium, 182 small, 198 large
    for (const auto& rock : rocks)
        for (int frame = 0; frame < 16; ++frame) {
            Canvas8 canvas(rock.size, rock.size);
            draw_asteroid(canvas, rock.radius, frame, rock.seed);
            // draw_asteroid turns the rock about the middle of the canvas, so a centred hot spot
            // keeps it from wobbling.
            pack.add_centred(canvas);
        }
    // Three rocks of 16 frames end at 213; 214 to 228 are filled as unused.
    add_unused_up_to(pack, 229);
    for (int frame = 0; frame < 16; ++frame) {  // 229-244 swooper
        Canvas8 canvas(28, 28);
        draw_swooper(canvas, frame);
        pack.add(canvas, 14, 14);
    }
    for (int opening = 0; opening < 5; ++opening) {  // 245-249 gunship
        Canvas8 canvas(44, 40);
        draw_gunship(canvas, opening);
        pack.add(canvas, 22, 20);
    }
    for (int bank = 0; bank < 7; ++bank) {  // 250-256 zigzagger
        Canvas8 canvas(28, 24);
        draw_zigzagger(canvas, bank);
        pack.add(canvas, 13, 11);
    }
    for (int pose = 0; pose < 5; ++pose) {  // 257-261 horde alien
        Canvas8 canvas(28, 24);
        draw_horde_alien(canvas, pose);
        pack.add(canvas, 14, 10);
    }
    for (int step = 0; step < 4; ++step) {  // 262-265 bonus flier
        Canvas8 canvas(38, 18);
        draw_bonus_flier(canvas, step);
        pack.add(canvas, 19, 9);
    }
    // Fills 266 to 275, so the gunner lands on 276 and completes the count passed to save.
    add_unused_up_to(pack, 276);
    {  // 276 horde gunner
        Canvas8 canvas(32, 26);
        draw_horde_gunner(canvas);
        pack.add(canvas, 16, 12);
    }
    return pack.save(art.graphics_file("monster.spk"), kMonsterFrames, error);
}
