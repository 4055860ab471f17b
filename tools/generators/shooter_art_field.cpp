/*
 * Draws the play field's sprites with shape calls and saves them as five packs. Each writer draws
 * one pose per small canvas, adds it to a SpritePackBuilder with its hot spot, then saves the pack
 * along with the frame count it must hold. A frame's number is its place in the order of the add
 * calls, so the nesting of the loops fixes the numbering. Crawlers and the serpent are drawn
 * through a Heading, letting one set of offsets serve eight facings. Obstacles use fixed canvas
 * points and cut damage out with a second canvas as mask.
 */
#include "shooter_art_field.h"

#include <cmath>

#include "shooter_art_shapes.h"
#include "shooter_pack.h"

namespace {

// Frames each pack must hold (the numbering the game draws by).
constexpr size_t kRocketFrames = 17;
// Eight heads, then eight facings of the walk cycle: 8 + 8 * 5 = 48 here and 8 + 8 * 8 = 72 for
// the next pack.
constexpr size_t kPede1Frames = 48;
constexpr size_t kPede2Frames = 72;
// Three parts in eight facings and four wave phases: 3 * 8 * 4 = 96.
constexpr size_t kPede3Frames = 96;
// Mushrooms take 4 * 7 = 28 frames, icebergs and lilypads four each.
constexpr size_t kObstacleFrames = 36;

bool write_rocket(ArtContext& art, std::string& error) {
    SpritePackBuilder pack;
    // Frames 0-8, the fighter of the bonus stages: 0 level, 1-3 banked right,
    // 4 level (never chosen), 5-8 banked left.
    const float fighter_rolls[] = {0, 0.33f, 0.66f, 1, 0, -0.25f, -0.5f, -0.75f, -1};
    for (float roll : fighter_rolls) {
        Canvas8 canvas(40, 40);
        draw_player_ship(canvas, ShipBuild::Fighter, {20, 20}, 28, roll);
        // The hot spot is the point the ship is drawn round, so the ship holds its place when the
        // roll changes the frame.
        pack.add(canvas, 20, 20);
    }
    // Frames 9-16, the rover of the planets by tilt: 9 fully left, 13 level, 16 fully right.
    const float rover_rolls[] = {-1, -0.75f, -0.5f, -0.25f, 0, 0.33f, 0.66f, 1};
    for (float roll : rover_rolls) {
        Canvas8 canvas(32, 32);
        draw_player_ship(canvas, ShipBuild::Rover, {16, 16}, 24, roll);
        pack.add(canvas, 16, 16);
    }
    return pack.save(art.graphics_file("rocket.spk"), kRocketFrames, error);
}

struct CrawlerLook {
    int body_hue;
    int head_hue;
    int band_hue;  // the stripe across each segment; -1 none
    int leg_hue;
    bool antennae;
    bool frost_spikes;
};

constexpr CrawlerLook kCaterpillar = {6, 4, 5, 7, true, false};
// The band hue of -1 makes draw_crawler_body leave out the stripe.
constexpr CrawlerLook kFrostWorm = {1, 1, -1, 0, false, true};

// The centre is half the canvas, and the crawler writer repeats it as the literal hot spot 11, 11.
// A new size has to reach those literals and the serpent's 13, 13 as well.
constexpr int kSegmentCanvas = 22;
constexpr CanvasPoint kSegmentCentre = {11, 11};

void draw_crawler_head(Canvas8& canvas, const CrawlerLook& look, int facing) {
    // Points are given as distance forward and distance sideways, so mirrored details need only a
    // change of sign in the second value.
    const Heading h{kSegmentCentre, facing_angle(facing)};
    if (look.antennae) {
        for (float side : {-1.0f, 1.0f}) canvas.line(h.at(4, side * 2), h.at(9, side * 5), 1, Paint::flat(7, 5));
    }
    for (float side : {-1.0f, 1.0f}) canvas.line(h.at(5, side * 2.5f), h.at(8, side * 1.2f), 1.6f, Paint::flat(7, 8));
    // Covers the inner ends of the lines drawn so far, leaving the tips that reach past its rim.
    // Spikes and eyes come later because they lie on top.
    canvas.dome(kSegmentCentre, 7, 6.5f, h.angle, look.head_hue, 6, 27);
    if (look.frost_spikes) {
        for (float side : {-1.0f, 1.0f})
            canvas.line(h.at(-2, side * 5), h.at(-4, side * 8.5f), 1.4f, Paint::flat(0, 28));
    }
    for (float side : {-1.0f, 1.0f}) {
        canvas.fill_circle(h.at(3, side * 3), 1.8f, Paint::flat(0, 30));
        const CanvasPoint pupil = h.at(3.8f, side * 3);
        canvas.put(static_cast<int>(pupil.x), static_cast<int>(pupil.y), look.frost_spikes ? hue_shade(4, 20) : 1);
    }
}

// leg_swing moves the front pair forward and the back pair back (negative: the other way).
void draw_crawler_body(Canvas8& canvas, const CrawlerLook& look, int facing, float leg_swing) {
    const Heading h{kSegmentCentre, facing_angle(facing)};
    for (float pair : {-1.0f, 1.0f})
        for (float side : {-1.0f, 1.0f}) {
            // The product of the two signs pairs diagonal legs: with leg_swing 2.6, the front leg
            // of side 1 and the back leg of side -1 go 2.6 forward, the other two 2.6 back.
            const float swing = leg_swing * pair * side;
            canvas.line(h.at(pair * 3, side * 4), h.at(pair * 3 + swing, side * 8.5f), 1.5f,
                        Paint::flat(look.leg_hue, 7));
        }
    canvas.dome(kSegmentCentre, 6.5f, 6.5f, 0, look.body_hue, 5, 25);
    // Narrow along the heading and wide across it, so unlike the round body this dome has to turn
    // with the facing.
    if (look.band_hue >= 0) canvas.dome(kSegmentCentre, 1.7f, 6.3f, h.angle, look.band_hue, 8, 27);
    if (look.frost_spikes) {
        for (float side : {-1.0f, 1.0f})
            canvas.line(h.at(0, side * 5), h.at(-1.5f, side * 8), 1.4f, Paint::flat(0, 27));
    }
}

// Saves eight heads, then the bodies: a body's frame is 8 + facing * phases + phase, so facing 2,
// phase 3 of a five-phase walk is frame 21. The expected count must equal 8 + 8 * phases.
bool write_crawler_pack(ArtContext& art, const char* file, const CrawlerLook& look, int phases, size_t expected,
                        std::string& error) {
    SpritePackBuilder pack;
    for (int facing = 0; facing < 8; ++facing) {
        Canvas8 canvas(kSegmentCanvas, kSegmentCanvas);
        draw_crawler_head(canvas, look, facing);
        pack.add(canvas, 11, 11);
    }
    for (int facing = 0; facing < 8; ++facing)
        for (int phase = 0; phase < phases; ++phase) {
            float swing;
            if (phases == 5) {
                // Planet 1 walks 0,1,2,1,0,3,4,3: frames 1-2 swing one way, 3-4 the other.
                const float swings[5] = {0, 1.3f, 2.6f, -1.3f, -2.6f};
                swing = swings[phase];
            } else {
                // One full sine cycle over the phases, so the last leads back into the first. With
                // eight phases the swing peaks at 2.4 in phase 2 and at -2.4 in phase 6.
                swing = 2.4f * std::sin(2 * kPi * static_cast<float>(phase) / static_cast<float>(phases));
            }
            Canvas8 canvas(kSegmentCanvas, kSegmentCanvas);
            draw_crawler_body(canvas, look, facing, swing);
            pack.add(canvas, 11, 11);
        }
    return pack.save(art.graphics_file(file), expected, error);
}

enum class SerpentPart { Head, Body, Tail };

// The sea serpent swims with a four-step wave: the piece sways and its fins flap.
void draw_serpent(Canvas8& canvas, SerpentPart part, int facing, int phase) {
    const float sway[4] = {0, 1, 0, -1};
    const float flap[4] = {0, 1.2f, 2.2f, 1.2f};
    const Heading base{kSegmentCentre, facing_angle(facing)};
    // Shifts the whole piece sideways by the sway, across its own heading; everything below is
    // placed from h, so fins and eyes move with the body.
    const Heading h{base.at(0, sway[phase]), base.angle};
    const int hue = 3;
    if (part == SerpentPart::Tail) {
        const CanvasPoint fin[] = {h.at(-3, 0), h.at(-10, -4 - flap[phase]), h.at(-8, 0), h.at(-10, 4 + flap[phase])};
        canvas.fill_polygon(fin, Paint::flat(5, 16));
        // Drawn over the fin's root, so the fin seems to grow out of the tail.
        canvas.dome(h.at(-1, 0), 6, 4, h.angle, hue, 5, 24);
        return;
    }
    for (float side : {-1.0f, 1.0f}) {
        const CanvasPoint fin[] = {h.at(1, side * 4), h.at(-3, side * (8 + flap[phase])), h.at(-4, side * 4)};
        // The cast drops the fraction before doubling, so flaps of 0, 1.2 and 2.2 give shades 14,
        // 16 and 18.
        canvas.fill_polygon(fin, Paint::flat(5, 14 + static_cast<int>(flap[phase]) * 2));
    }
    if (part == SerpentPart::Body) {
        canvas.dome(h.origin, 7, 5.5f, h.angle, hue, 5, 25);
        canvas.fill_circle(h.at(0, 0), 1.6f, Paint::flat(5, 24));
        return;
    }
    canvas.dome(h.at(1, 0), 8, 6, h.angle, hue, 6, 27);
    if (phase == 1 || phase == 2) {
        // The jaw opens on the middle steps of the wave.
        const CanvasPoint mouth[] = {h.at(4, 0), h.at(9.5f, -2.5f), h.at(9.5f, 2.5f)};
        canvas.fill_polygon(mouth, Paint::flat(4, 8));
    }
    for (float side : {-1.0f, 1.0f}) {
        canvas.fill_circle(h.at(3, side * 3.2f), 1.7f, Paint::flat(5, 29));
        const CanvasPoint pupil = h.at(3.6f, side * 3.2f);
        canvas.put(static_cast<int>(pupil.x), static_cast<int>(pupil.y), 1);
    }
}

bool write_serpent_pack(ArtContext& art, std::string& error) {
    SpritePackBuilder pack;
    // The frame number is part * 32 + facing * 4 + phase; the tail's first frame is 64.
    for (SerpentPart part : {SerpentPart::Head, SerpentPart::Body, SerpentPart::Tail})
        for (int facing = 0; facing < 8; ++facing)
            for (int phase = 0; phase < 4; ++phase) {
                Canvas8 canvas(kSegmentCanvas + 4, kSegmentCanvas + 4);
                Canvas8 piece(kSegmentCanvas, kSegmentCanvas);
                draw_serpent(piece, part, facing, phase);
                // draw_serpent works round the 22-pixel canvas's centre, 11; the offset of 2 moves
                // that to 13, the hot spot below.
                canvas.stamp(piece, 2, 2);
                pack.add(canvas, 13, 13);
            }
    return pack.save(art.graphics_file("pede3.spk"), kPede3Frames, error);
}

// Mushrooms of planet 1: four damage levels of seven shimmer steps each (1-3
// a glint crossing the cap, 4-6 its spots lighting up).
void draw_mushroom(Canvas8& canvas, int hits_left, int shimmer) {
    const CanvasPoint cap{9, 7};
    canvas.dome({9, 12.5f}, 3, 4, 0, 7, 12, 26);
    canvas.dome(cap, 7.5f, 5.5f, 0, 4, 6, 25);
    const CanvasPoint spots[] = {{6, 5}, {11, 4}, {9, 8}, {13, 7.5f}, {4.5f, 8}};
    // Steps 4, 5 and 6 give shades 26, 28 and 30; the other steps keep 26.
    const int spot_shade = shimmer >= 4 ? 24 + 2 * (shimmer - 3) : 26;
    for (const CanvasPoint& spot : spots) canvas.fill_circle(spot, 1.1f, Paint::flat(0, spot_shade));
    if (shimmer >= 1 && shimmer <= 3) {
        // t runs 0.25, 0.5, 0.75, putting the glint at x 6.25, 9 and 11.75; y is 2.8 in the middle
        // and 3.55 at either side, a shallow arc along the cap.
        const float t = static_cast<float>(shimmer) / 4;
        const CanvasPoint glint{cap.x - 5.5f + 11 * t, cap.y - 4.2f + 1.5f * std::fabs(t - 0.5f) * 2};
        canvas.fill_circle(glint, 1.2f, Paint::flat(0, 31));
    }
    // Bites taken out of the cap by the hits.
    const CanvasPoint bites[3] = {{16.5f, 3.5f}, {1.5f, 4}, {9, -0.5f}};
    Canvas8 bitten(canvas.width(), canvas.height());
    // Four hits left means no bite, one means all three. hits_left must stay within 1 to 4, since
    // 0 would read past the end of bites.
    for (int bite = 0; bite < 4 - hits_left; ++bite)
        bitten.fill_circle(bites[bite], bite == 2 ? 5.5f : 4.8f, Paint::flat(0, 1));
    // Clears the mask from row 11 down, so bites can only take from the cap and never from the
    // lower stem.
    for (int y = 11; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) bitten.erase(x, y);
    canvas.cut_out(bitten);
    // Comes after the cut so that the dark edge follows the bites too.
    canvas.outline(hue_shade(7, 2));
}

// Icebergs of planet 2, cracking as they are hit.
void draw_iceberg(Canvas8& canvas, int hits_left) {
    const CanvasPoint berg[] = {{2, 13}, {3, 7}, {6, 3}, {10, 1.5f}, {13, 4}, {16, 9}, {16, 14}, {9, 16}};
    canvas.fill_polygon(berg, Paint{2, 24, -0.6f, -0.7f, 0, {9, 9}});
    const CanvasPoint top[] = {{5, 6}, {10, 2.5f}, {13, 5}, {9, 8}};
    canvas.fill_polygon(top, Paint::flat(0, 29));
    // Each crack starts at a corner of the bright top facet and runs down in two strokes.
    const CanvasPoint cracks[3][3] = {
        {{9, 8}, {8, 12}, {10, 15}}, {{13, 5}, {12, 9}, {15, 12}}, {{5, 6}, {6, 10}, {3, 12}}};
    for (int crack = 0; crack < 4 - hits_left && crack < 3; ++crack) {
        canvas.line(cracks[crack][0], cracks[crack][1], 1, Paint::flat(2, 6));
        canvas.line(cracks[crack][1], cracks[crack][2], 1, Paint::flat(2, 6));
    }
    // On the last hit the upper right corner breaks off as well; the outline then traces the new
    // edge.
    if (hits_left == 1) {
        Canvas8 broken(canvas.width(), canvas.height());
        broken.fill_rect(10, 0, 17, 7, Paint::flat(0, 1));
        canvas.cut_out(broken);
    }
    canvas.outline(hue_shade(2, 3));
}

// Lilypads of planet 3: a flower while untouched, then torn smaller.
void draw_lilypad(Canvas8& canvas, int hits_left) {
    const CanvasPoint centre{9, 9};
    canvas.dome(centre, 7.5f, 6.5f, 0, 1, 7, 22);
    // The wedge is cut at every damage level; the tears below add up, one at two hits left and
    // both at one.
    const CanvasPoint notch[] = {centre, {18, 5}, {18, 11}};
    Canvas8 torn(canvas.width(), canvas.height());
    torn.fill_polygon(notch, Paint::flat(0, 1));
    if (hits_left <= 2) torn.fill_circle({3, 4}, 4, Paint::flat(0, 1));
    if (hits_left <= 1) torn.fill_circle({6, 15}, 4.5f, Paint::flat(0, 1));
    canvas.cut_out(torn);
    // The veins are drawn after the cut, so their angles must miss the wedge, which spans about
    // -24 to 13 degrees; the nearest vein, 0.6 radians, lies at about 34.
    for (float angle : {0.6f, 2.2f, 3.6f, 5.0f})
        canvas.line(centre, {centre.x + 6 * std::cos(angle), centre.y + 5 * std::sin(angle)}, 1, Paint::flat(1, 12));
    if (hits_left == 4) {
        for (int petal = 0; petal < 5; ++petal) {
            const float angle = static_cast<float>(petal) * 2 * kPi / 5;
            canvas.fill_ellipse({centre.x + 2.2f * std::cos(angle), centre.y - 1 + 2.2f * std::sin(angle)}, 2, 1.2f,
                                angle, Paint::flat(3, 27));
        }
        canvas.fill_circle({centre.x, centre.y - 1}, 1.2f, Paint::flat(5, 28));
    }
    canvas.outline(hue_shade(1, 2));
}

bool write_obstacles(ArtContext& art, std::string& error) {
    SpritePackBuilder pack;
    // Counts down so that damage rises with the frame number: (4 - hits_left) * 7 + shimmer,
    // making two hits left at shimmer 3 frame 17. Icebergs follow from 28 and lilypads from 32.
    for (int hits_left = 4; hits_left >= 1; --hits_left)
        for (int shimmer = 0; shimmer < 7; ++shimmer) {
            Canvas8 canvas(18, 18);
            draw_mushroom(canvas, hits_left, shimmer);
            pack.add(canvas, 9, 9);
        }
    for (int hits_left = 4; hits_left >= 1; --hits_left) {
        Canvas8 canvas(18, 18);
        draw_iceberg(canvas, hits_left);
        pack.add(canvas, 9, 9);
    }
    for (int hits_left = 4; hits_left >= 1; --hits_left) {
        Canvas8 canvas(18, 18);
        draw_lilypad(canvas, hits_left);
        pack.add(canvas, 9, 9);
    }
    return pack.save(art.graphics_file("shrooms.spk"), kObstacleFrames, error);
}

}  // namespace

bool write_field_packs(ArtContext& art, std::string& error) {
    // The first pack that fails ends the chain, and the ones after it are not attempted.
    return write_rocket(art, error) && write_crawler_pack(art, "pede1.spk", kCaterpillar, 5, kPede1Frames, error) &&
           write_crawler_pack(art, "pede2.spk", kFrostWorm, 8, kPede2Frames, error) && write_serpent_pack(art, error) &&
           write_obstacles(art, error);
}
