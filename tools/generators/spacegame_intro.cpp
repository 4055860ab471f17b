#include "spacegame_intro.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "pcx_writer.h"
#include "shooter_art_shapes.h"
#include "spacegame_art.h"
#include "spacegame_palette.h"
#include "spacegame_scene.h"

namespace {

constexpr int kRiseFrames = 16;     // the ship rising over the bases
constexpr int kDescentFrames = 22;  // the swarm coming down, from the ship's 6th frame
constexpr int kDescentStart = 6;
constexpr int kShotFrames = 6;      // the shot on its way up
constexpr int kBurstFrames = 8;     // the swarmer bursting
constexpr int kCurtainFrames = 12;  // the title coming down
constexpr int kHoldFrames = 24;     // the title alone
constexpr int kBaseRow = 176;       // the bases' top
constexpr int kShipRestY = 112;     // the ship's top once risen
constexpr int kSwarmColumns = 6, kSwarmRows = 3;
constexpr int kTitleMargin = 2;     // blank rows and columns around the title's lettering
constexpr int kTitleFaceRows = 14;  // the lettering's face, rim and depth not counted
constexpr int kTitleDepth = 2;      // rows of extrusion under the face
constexpr const char* kTitleSkyPicture = "DATA\\TITLESKY.PCX";
constexpr int kSwarmerSide = 26;    // pixels a swarmer is drawn
constexpr int kSwarmPitch = 36;     // pixels between swarmers
constexpr int kTargetColumn = 2;    // the swarmer the shot bursts, in the front row
constexpr char kSwarmLetters[kSwarmRows][kSwarmColumns + 1] = {"KLMKLM", "BCDBCD", "AAAAAA"};

// Deep space: the middle of the game's panorama, its galaxy near the top right.
Canvas8 space_backdrop() {
    const Canvas8 sky = space_panorama();
    const int x0 = 100, y0 = 30;
    return sky.cropped(x0, y0, x0 + kIntroWidth - 1, y0 + kIntroHeight - 1);
}

// The four bases along the bottom, seen from the front and a little above:
// the top of a shield over its striped side.
void draw_bases(Canvas8& c) {
    Canvas8 top(2 * kSpaceFloorSize, kSpaceFloorSize);
    top.stamp(shield_top_picture(0, 0), 0, 0);
    top.stamp(shield_top_picture(0, 1), kSpaceFloorSize, 0);
    const Canvas8 lid = top.scaled(44, 8);
    const Canvas8 side = shield_wall_picture(0).scaled(44, 16);
    for (int b = 0; b < 4; ++b) {
        const int x = 22 + 78 * b;
        c.stamp(lid, x, kBaseRow);
        c.stamp(side, x, kBaseRow + 8);
    }
}

Canvas8 ship_sprite(float roll) { return ship_picture(roll).scaled(48, 48); }

// The ship's top in rise frame t: from below the screen to kShipRestY, slowing.
int ship_y(int t) {
    const float u = std::min(1.0f, static_cast<float>(t + 1) / kRiseFrames);
    return kIntroHeight + 8 - static_cast<int>(std::lround((kIntroHeight + 8 - kShipRestY) * (1 - (1 - u) * (1 - u))));
}

// Where the swarm's top left is in frame f of the whole animation: it
// comes down from above the screen and sways as it goes.
CanvasPoint swarm_corner(int f) {
    const float u = std::clamp(static_cast<float>(f - kDescentStart) / kDescentFrames, 0.0f, 1.0f);
    const float sway = 14 * std::sin(0.35f * static_cast<float>(f));
    const float top = -3.0f * kSwarmPitch + (3.0f * kSwarmPitch + 8) * u;
    return {(kIntroWidth - (kSwarmColumns - 1) * kSwarmPitch - kSwarmerSide) / 2.0f + sway, top};
}

CanvasPoint target_centre(int f) {
    const CanvasPoint corner = swarm_corner(f);
    return {corner.x + kTargetColumn * kSwarmPitch + kSwarmerSide / 2.0f,
            corner.y + (kSwarmRows - 1) * kSwarmPitch + kSwarmerSide / 2.0f};
}

void draw_swarm(Canvas8& c, int f, bool target_alive) {
    const CanvasPoint corner = swarm_corner(f);
    for (int row = 0; row < kSwarmRows; ++row)
        for (int column = 0; column < kSwarmColumns; ++column) {
            if (!target_alive && row == kSwarmRows - 1 && column == kTargetColumn) continue;
            const Canvas8 swarmer = swarmer_picture(kSwarmLetters[row][column]).scaled(kSwarmerSide, kSwarmerSide);
            // Each row flaps a step behind the one in front.
            const int bob = (f / 2 + row) % 2;
            c.stamp(swarmer, static_cast<int>(corner.x) + column * kSwarmPitch,
                    static_cast<int>(corner.y) + row * kSwarmPitch + bob);
        }
}

// The battle in frame f: the bases, the rising ship, the swarm; from the
// shot's first frame the ship has fired at the target.
Canvas8 battle_frame(const Canvas8& backdrop, int f) {
    Canvas8 c = backdrop;
    const int shot_start = kDescentStart + kDescentFrames;
    const int burst_start = shot_start + kShotFrames;
    draw_swarm(c, f, f < burst_start);
    draw_bases(c);
    const int rise = std::min(f, kRiseFrames - 1);
    // The ship banks into its climb and levels out at the top.
    const float roll = f < kRiseFrames ? 0.5f * std::sin(0.4f * static_cast<float>(f)) : 0.0f;
    const Canvas8 ship = ship_sprite(roll);
    const int ship_x = kIntroWidth / 2 - ship.width() / 2;
    c.stamp(ship, ship_x, ship_y(rise));
    const CanvasPoint target = target_centre(f);
    if (f >= shot_start && f < burst_start) {
        const Canvas8 shot = shot_picture(0).scaled(10, 24);
        const float u = static_cast<float>(f - shot_start + 1) / kShotFrames;
        const CanvasPoint nose{kIntroWidth / 2.0f, static_cast<float>(kShipRestY)};
        const CanvasPoint at{nose.x + (target.x - nose.x) * u, nose.y + (target.y - nose.y) * u};
        c.stamp(shot, static_cast<int>(at.x) - shot.width() / 2, static_cast<int>(at.y) - shot.height() / 2);
    }
    if (f >= burst_start) {
        const int k = f - burst_start;
        const float grow = static_cast<float>(std::min(k, kBurstFrames));
        if (k < kBurstFrames) add_glow(c, target, 6 + 3 * grow, 6 + 3 * grow, kSpaceOrange, 30 - 2 * grow, 1.5f);
        for (int d = 0; d < 6; ++d) {
            const float a = static_cast<float>(d) * kPi / 3 + 0.4f;
            const Canvas8 bit = debris_picture(d).scaled(12, 12);
            c.stamp(bit, static_cast<int>(target.x + 4 * grow * std::cos(a)) - 6,
                    static_cast<int>(target.y + 4 * grow * std::sin(a)) - 6);
        }
    }
    return c;
}

// The drawn pixels of `shape`, all in `colour`.
Canvas8 silhouette(const Canvas8& shape, uint8_t colour) {
    Canvas8 c(shape.width(), shape.height());
    for (int y = 0; y < shape.height(); ++y)
        for (int x = 0; x < shape.width(); ++x)
            if (shape.drawn(x, y)) c.put(x, y, colour);
    return c;
}

std::string upper(std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

// The sky covers the whole screen from its top left: 122 units down and
// 162 across reach past its bottom and right edges at either size.
void add_title_sky(LevelDefinition& d) {
    d.sprite_bitmaps.push_back({"TITLESKY", kTitleSkyPicture});
    d.sprites.push_back({kTitleSkySprite, "TITLESKY", 122, 162, 0, {0, 0}});
}

}  // namespace

Canvas8 space_title_lettering(const GlyphSet& glyphs, const std::string& title) {
    Canvas8 c(kIntroWidth, kIntroHeight);
    const std::string name = upper(title);
    if (name.empty()) return c;
    // One wide line: drawn large with smoothed diagonals, then brought down
    // to the band's height, its rim and depth added at that size.
    TextLook look = gold_heading_look(4, 0);
    look.outline = -1;
    const Canvas8 drawn = render_text(glyphs, name, look);
    const int width = std::min(kIntroWidth - 2 * kTitleMargin - kTitleDepth - 2, drawn.width() * 3 / 4);
    const Canvas8 face = drawn.scaled(width, kTitleFaceRows);
    Canvas8 depth(width + kTitleDepth, kTitleFaceRows + kTitleDepth);
    for (int d = kTitleDepth; d > 0; --d) depth.stamp(silhouette(face, hue_shade(kSpaceRed, 7)), d, d);
    Canvas8 line(width + kTitleDepth + 2, kTitleFaceRows + kTitleDepth + 2);
    line.stamp(depth, 1, 1);
    line.stamp(face, 1, 1);
    line.outline(hue_shade(kSpaceRed, 2));
    c.stamp(line, (kIntroWidth - line.width()) / 2, (kSpaceTitleBandRows - line.height()) / 2);
    return c;
}

Canvas8 space_title_sky() { return space_backdrop(); }

Canvas8 space_title_picture(const GlyphSet& glyphs, const std::string& title) {
    Canvas8 c = space_backdrop();
    c.stamp(space_title_lettering(glyphs, title), 0, 0);
    // The menu's lines fill the middle, so the picture keeps to its sides:
    // three swarmers come down the right edge, the ship at the bottom left
    // fires up at them past a small planet. The bottom right stays clear for
    // the attract mode's text.
    draw_ringed_planet(c, {20, 92}, 10, kSpaceOrange, kSpaceLight);
    const char swarm[] = "KAB";
    for (int k = 0; k < 3; ++k) c.stamp(swarmer_picture(swarm[k]).scaled(32, 32), 284 - 4 * (k % 2), 30 + 42 * k);
    c.stamp(shot_picture(0).scaled(6, 16), 21, 128);
    c.stamp(ship_sprite(-0.35f).scaled(40, 40), 4, 152);
    return c;
}

std::vector<std::vector<uint8_t>> space_intro_frames(const GlyphSet& glyphs, const std::string& title) {
    const Canvas8 backdrop = space_backdrop();
    const Canvas8 picture = space_title_picture(glyphs, title);
    const int battle = kDescentStart + kDescentFrames + kShotFrames + kBurstFrames;
    std::vector<std::vector<uint8_t>> frames;
    for (int f = 0; f < battle; ++f) frames.push_back(intro_pixels(battle_frame(backdrop, f)));
    const Canvas8 battle_end = battle_frame(backdrop, battle - 1);
    for (int k = 0; k < kCurtainFrames; ++k)
        frames.push_back(intro_pixels(curtain_frame(battle_end, picture, k, kCurtainFrames)));
    for (int k = 0; k < kHoldFrames; ++k) frames.push_back(intro_pixels(picture));
    return frames;
}

bool write_spacegame_intro(const char* program, const GeneratorFolders& folders, const GlyphSet& glyphs,
                           const std::string& title) {
    return write_intro_animation(program, folders, space_intro_frames(glyphs, title), spacegame_palette());
}

bool write_spacegame_title_scene(const char* program, const GeneratorFolders& folders, const GlyphSet& glyphs,
                                 const std::string& title) {
    const std::string& out = folders.output;
    const std::vector<uint8_t> pixels = intro_pixels(space_title_picture(glyphs, title));
    const Canvas8 sky = space_title_sky();
    const auto palette = spacegame_palette();
    LevelDefinition definition = space_still_scene_definition(glyphs, title, kSpaceTitlePicture);
    add_title_sky(definition);
    std::error_code made;
    std::filesystem::create_directories(out + "/LEVEL", made);
    const bool ok = !made && save_pcx8(out + "/DATA/TITLE.PCX", {kIntroWidth, kIntroHeight, pixels, palette}) &&
                    save_pcx8(out + "/DATA/TITLESKY.PCX", {sky.width(), sky.height(), intro_pixels(sky), palette}) &&
                    save_def_file(out + "/LEVEL/TITLE.DEF", definition) &&
                    save_map_file(out + "/LEVEL/TITLE.MAP", space_empty_map());
    if (!ok) std::fprintf(stderr, "%s: cannot write the title scene into %s\n", program, out.c_str());
    return ok;
}
