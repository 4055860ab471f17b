// Drawing pieces several of the shooter's packs and pictures share: the
// player's ship in its two builds, placing text, and turning local
// coordinates of a creature into canvas coordinates.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "canvas8.h"
#include "shooter_glyphs.h"

constexpr float kPi = 3.14159265f;

// A frame of reference: an origin and a heading (radians, 0 = right,
// pi/2 = down the screen). `forward` runs along the heading, `side` to its
// right.
struct Heading {
    CanvasPoint origin;
    float angle = 0;
    CanvasPoint at(float forward, float side) const;
};

// Heading of the eight facings crawlers and striders use: 0 right, 1
// down-right, 2 down, ... 7 up-right.
float facing_angle(int facing);

// Fills an ellipse (radii rx, ry) with shades of one hue by the normalised
// distance from its centre: `profile(t)`, t 0 at the centre and 1 at the rim,
// gives the shade; a negative shade leaves the pixel alone. Glows (shades as
// amounts of light) and tinted flashes are drawn this way.
void radial_fill(Canvas8& canvas, CanvasPoint centre, float rx, float ry, int hue,
                 const std::function<float(float)>& profile);

// `count` stars scattered over rows top..bottom (wrapping rows past the
// bottom round to the top, so a field that repeats stays seamless): mostly
// grey, a few cyan and golden, the brightest with small spikes.
void draw_star_field(Canvas8& canvas, int count, uint32_t seed, int top, int bottom);

struct WorldLook {
    int sea_hue;
    float sea_dark, sea_bright;
    int land_hue;  // -1: no land
    int cloud_hue;
    float cloud_amount;  // share of the surface under cloud
    float land_level;    // noise above which there is land
    uint32_t seed;
};

// A world seen from space: shaded sea, land and clouds, and a glowing rim
// of atmosphere.
void draw_world(Canvas8& canvas, CanvasPoint centre, float radius, const WorldLook& look);

// Light of `hue` falling off from `peak` at the centre (by the power curve),
// drawn only where it is brighter than what is there already, so it fades
// into the picture without an edge.
void add_glow(Canvas8& canvas, CanvasPoint centre, float rx, float ry, int hue, float peak, float power);

// A rectangle with corners rounded by `radius` (inclusive pixel corners).
void fill_round_rect(Canvas8& canvas, int x0, int y0, int x1, int y1, float radius, const Paint& paint);

enum class ShipBuild {
    Rover,    // the ground craft of the planets' missions, gun on its right
    Fighter,  // the space fighter of the bonus stages
};

// The player's ship, nose up, centred on `centre`, about `length` pixels from
// nose to tail; `roll` from -1 (banked fully left) to 1 (fully right).
void draw_player_ship(Canvas8& canvas, ShipBuild build, CanvasPoint centre, float length, float roll);

// A shaded planet of `radius` with a tilted ring; the ring passes behind it
// at the top and in front of it at the bottom.
void draw_ringed_planet(Canvas8& canvas, CanvasPoint centre, float radius, int planet_hue, int ring_hue);

// Flames `flame` pixels long under the fighter's two engines (drawn before
// the ship of the same centre and length).
void draw_engine_flames(Canvas8& canvas, CanvasPoint centre, float length, float flame);

// The gold lettering of the big titles and headings: bevelled, outlined,
// with a shadowed depth of `depth` pixels.
TextLook gold_heading_look(int scale, int depth);

// Text drawn with its top left at (x, y); returns its width.
int draw_text(Canvas8& canvas, const GlyphSet& glyphs, int x, int y, std::string_view text, const TextLook& look);
// Text centred on column `centre_x`, top at y.
void draw_text_centred(Canvas8& canvas, const GlyphSet& glyphs, int centre_x, int y, std::string_view text,
                       const TextLook& look);
