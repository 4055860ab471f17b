#include "spacegame_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "colour_tables_writer.h"
#include "editor_font_writer.h"
#include "level_def_writer.h"
#include "level_map_writer.h"
#include "pcx_writer.h"
#include "spacegame_art.h"
#include "spacegame_palette.h"

namespace {

// The sprite font's characters from sprite 200 on, in the engine's order:
// letters, digits, blank, dash, code 255, then the signs.
constexpr std::string_view kFontCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -\xFF!#$%&'()@*\\:,=.+?\";/";

// World units per pixel of each kind of sprite. Swarmers are hit within
// 1.5 units of their middle and stand 6 apart in a grid; the ship is hit
// by bombs within 1.8; shots and bombs meet within 0.7.
constexpr float kCraftScale = 0.1f;
constexpr float kSwarmScale = 0.125f;
constexpr float kShotScale = 0.1f;
constexpr float kBombScale = 0.1f;
constexpr int kSwarmerHeight = 3;
constexpr int kSwarmerWidth = 4;

// A picture and the sprite that shows it.
struct SpriteArt {
    int sprite;
    std::string name;  // DATA\<name>.PCX
    Canvas8 picture;
    int height, width;  // world units, or HUD units for the HUD's sprites
    std::array<int, 8> params{};
};

// The canvas padded to an even width, as the picture files need.
Canvas8 even(const Canvas8& c) {
    if (c.width() % 2 == 0) return c;
    Canvas8 padded(c.width() + 1, c.height());
    padded.stamp(c, 0, 0);
    return padded;
}

SpriteArt scaled(int sprite, std::string name, Canvas8 picture, float scale) {
    const int height = std::max(1, static_cast<int>(std::lround(static_cast<float>(picture.height()) * scale)));
    const int width = std::max(1, static_cast<int>(std::lround(static_cast<float>(picture.width()) * scale)));
    return {sprite, std::move(name), even(picture), height, width, {}};
}

// A HUD sprite `height` units high, as wide as its picture's shape says.
SpriteArt hud(int sprite, std::string name, Canvas8 picture, int height, std::array<int, 8> params = {}) {
    const int width = std::max(1, static_cast<int>(std::lround(static_cast<float>(height * picture.width()) /
                                                               static_cast<float>(picture.height()))));
    return {sprite, std::move(name), even(picture), height, width, params};
}

std::string numbered(const std::string& base, int k) {
    return base + static_cast<char>('0' + k / 10) + static_cast<char>('0' + k % 10);
}

void add_craft(std::vector<SpriteArt>& list) {
    list.push_back(scaled(kShipSprite, "SHIP00", ship_picture(0), kCraftScale));
    for (int k = 1; k <= 6; ++k) {
        const float roll = static_cast<float>(k) / 6;
        list.push_back(scaled(kShipSprite + k, numbered("SHIPL", k), ship_picture(-roll), kCraftScale));
        list.push_back(scaled(kShipSprite + 6 + k, numbered("SHIPR", k), ship_picture(roll), kCraftScale));
    }
    for (int v = 0; v < 5; ++v)
        list.push_back(scaled(kMothershipSprite + v, numbered("MOTHER", v), mothership_picture(v), kSwarmScale));
    // Swarmers are a little lower than wide, as the camera sees them from
    // above; a row then hides little of the one behind it.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        list.push_back({kSwarmerSprite + letter - 'A', std::string("SWARM_") + letter, swarmer_picture(letter),
                        kSwarmerHeight, kSwarmerWidth, {}});
    list.push_back({kFallingSprite, "FALLING", falling_swarmer_picture(), kSwarmerHeight, kSwarmerWidth, {}});
}

void add_ordnance(std::vector<SpriteArt>& list) {
    for (int w = 0; w < 5; ++w) {
        list.push_back(scaled(kShotSprite + w, numbered("SHOT", w), shot_picture(w), kShotScale));
        list.push_back(hud(kWeaponIconSprite + 2 * w, numbered("WICON", w), weapon_icon_picture(w), 12));
        if (w > 0) list.push_back(scaled(kPickupSprite + 2 * (w - 1), numbered("PICKUP", w), pickup_picture(w), kBombScale));
    }
    for (int k = 0; k < 6; ++k) list.push_back(scaled(kBombSprite + k, numbered("BOMB", k), bomb_picture(k), kBombScale));
    for (int k = 0; k < 3; ++k)
        list.push_back(scaled(kFragmentSprite + k, numbered("FRAG", k), fragment_picture(k), kBombScale));
    // Debris is sized by the game as it grows; its definition only names the picture.
    for (int k = 0; k < 20; ++k) list.push_back({kDebrisSprite + k, numbered("DEBRIS", k), debris_picture(k), 8, 8, {}});
}

void add_screen_art(std::vector<SpriteArt>& list, const GlyphSet& glyphs, const std::string& title) {
    list.push_back(hud(kPointerSprite, "POINTER", pointer_picture(), 14));
    // Planets are drawn at 10 / depth of their size: 24 units at depth 10.
    for (int g = 0; g < 4; ++g)
        for (int k = 0; k < 10; ++k) list.push_back(hud(kPlanetSprite + 10 * g + k, numbered("PLANET", 10 * g + k), planet_picture(g, k), 24));
    // The logo stands in the bottom left corner, under the window the
    // credits scroll through (down to 104) and left of the attract mode's
    // texts at the right.
    SpriteArt logo = hud(kLogoSprite, "LOGO", logo_picture(glyphs, title), 15);
    logo.params = {2, 105};
    list.push_back(std::move(logo));
    list.push_back({kFallbackGlyphSprite, "CH_ANY", even(font_glyph_picture(glyphs, '\x7F')), 10, 8, {}});
    for (size_t i = 0; i < kFontCharacters.size(); ++i) {
        const char c = kFontCharacters[i];
        if (c == ' ') continue;  // the blank draws nothing
        list.push_back({kFontSprite + static_cast<int>(i), "CH_" + std::to_string(static_cast<unsigned char>(c)),
                        even(font_glyph_picture(glyphs, c)), 10, 8, {}});
    }
    // The status bar, in HUD units of a 160-wide screen: the words' own
    // place (p4, p5), the number's centre or the first life (p6, p7), the
    // characters' or icons' height (p8) and width (p9), and their advance (p10).
    list.push_back(hud(kScoreWordSprite, "W_SCORE", hud_word_picture(glyphs, "SCORE"), 6, {3, 3, 44, 3, 7, 6, 6}));
    list.push_back(hud(kJumpsWordSprite, "W_JUMPS", hud_word_picture(glyphs, "JUMPS"), 6, {110, 3, 148, 3, 7, 6, 6}));
    list.push_back(hud(kLivesWordSprite, "W_LIVES", hud_word_picture(glyphs, "LIVES"), 6, {92, 110, 115, 109, 7, 6, 7}));
    list.push_back(hud(kLifeSprite, "LIFE", life_icon_picture(), 7));
}

std::vector<SpriteArt> scene_sprites(const GlyphSet& glyphs, const std::string& title) {
    std::vector<SpriteArt> list;
    add_craft(list);
    add_ordnance(list);
    add_screen_art(list, glyphs, title);
    std::sort(list.begin(), list.end(), [](const SpriteArt& a, const SpriteArt& b) { return a.sprite < b.sprite; });
    return list;
}

constexpr const char* kPanorama = "STARSKY";

// What shows through sprite flags 1, 2 and 3: three quarters, half and a
// quarter of the sprite, so the credits and the debris fade out through
// them in order; the half keeps its light, so the menu's dimmed lines
// (flag 2) still read over the bases, their emblems and the swarm.
constexpr BlendKinds kSpaceBlendKinds = {BlendKind::StrongGlass, BlendKind::GlassWithRim, BlendKind::FaintGlass,
                                         BlendKind::Glow};

using NamedPictures = std::vector<std::pair<std::string, Canvas8>>;

// The floor pictures of the shields' row, by name.
NamedPictures floor_surfaces() {
    NamedPictures list;
    for (int half = 0; half < 2; ++half) {
        const std::string side = half ? "R" : "L";
        list.emplace_back("GAP_" + side, gap_floor_picture(half));
        list.emplace_back("RUBBLE_" + side, shield_top_picture(3, half));
        for (int stage = 0; stage < 3; ++stage)
            list.emplace_back("SHIELD" + std::to_string(stage) + "_" + side, shield_top_picture(stage, half));
    }
    return list;
}

// The shields' sides at each stage.
NamedPictures wall_surfaces() {
    NamedPictures list;
    for (int stage = 0; stage < 3; ++stage)
        list.emplace_back("SHWALL" + std::to_string(stage), shield_wall_picture(stage));
    return list;
}

std::string picture_path(const std::string& name) { return "DATA\\" + name + ".PCX"; }

DefTile shield_tile(int number, const std::string& top, const std::string& wall) {
    const DefWall side{wall, true};  // each side shows its whole bitmap, however low
    return {number, top, "NULL", side, side, side, side};
}

void add_tiles(LevelDefinition& d) {
    for (int half = 0; half < 2; ++half) {
        const std::string side = half ? "R" : "L";
        const int second = half * kSecondCellTiles;
        d.tiles.push_back({kGapTile + second, "GAP_" + side, "NULL", {}, {}, {}, {}});
        d.tiles.push_back({kRubbleTile + second, "RUBBLE_" + side, "NULL", {}, {}, {}, {}});
        for (int stage = 0; stage < 3; ++stage)
            d.tiles.push_back(shield_tile(kShieldTile + stage + second, "SHIELD" + std::to_string(stage) + "_" + side,
                                          "SHWALL" + std::to_string(stage)));
    }
    std::sort(d.tiles.begin(), d.tiles.end(), [](const DefTile& a, const DefTile& b) { return a.number < b.number; });
}

// The scene's geometry, which a still scene keeps too.
constexpr DefSettings kSceneSettings = {kSpaceSceneColumns, kSpaceSceneRows, kSpaceCell, kSpaceFloorSize,
                                        kSpaceWallWidth, kSpaceWallHeight, 10, 10, 100};

void add_sprite(LevelDefinition& d, const SpriteArt& s) {
    d.sprite_bitmaps.push_back({s.name, picture_path(s.name)});
    d.sprites.push_back({s.sprite, s.name, s.height, s.width, 0, s.params});
}

void add_blank_glyph(LevelDefinition& d) {
    d.sprites.push_back({kFontSprite + static_cast<int>(kFontCharacters.find(' ')), "NULL", 10, 8, 0, {}});
}

LevelDefinition scene_definition(const std::vector<SpriteArt>& sprites, const NamedPictures& floors,
                                 const NamedPictures& walls) {
    LevelDefinition d;
    d.comments = {"The space game's scene: 64 x 31 cells of 4, the four shields in row 26, the swarm's sprites."};
    d.settings = kSceneSettings;
    d.background = DefBackground{picture_path(kPanorama), 150, 150};
    for (const auto& floor : floors) d.floors.push_back({floor.first, picture_path(floor.first)});
    for (const auto& wall : walls) d.walls.push_back({wall.first, picture_path(wall.first)});
    add_tiles(d);
    for (const SpriteArt& s : sprites) add_sprite(d, s);
    add_blank_glyph(d);
    return d;
}

// The sprites a still scene cannot load without: the object pools' first
// sprites (ship, shot, bomb, debris), the menu's pointer and the font.
bool still_scene_needs(int sprite) {
    return sprite == kShipSprite || sprite == kShotSprite || sprite == kBombSprite || sprite == kDebrisSprite ||
           sprite == kPointerSprite || sprite == kFallbackGlyphSprite || (sprite >= kFontSprite && sprite < kLifeSprite);
}

// The cells as the game's reset leaves them: empty space, and in the
// shields' row each shield's two cells and each gap's two.
LevelMapFile scene_map() {
    LevelMapFile map = space_empty_map();
    for (int column = 31; column <= 42; ++column) {
        const int place = (column - 31) % 4;  // 0 and 1 a shield's cells, 2 and 3 a gap's
        MapCell& cell = map.cells[static_cast<size_t>(kSpaceShieldRow * map.columns + column)];
        const auto height = static_cast<int16_t>(place < 2 ? kShieldHeight : kGapHeight);
        cell.lower = {height, height, height, height};
        cell.tile = static_cast<int16_t>((place < 2 ? kShieldTile : kGapTile) + (place % 2) * kSecondCellTiles);
    }
    return map;
}

// Saves the canvas as the game path `name` names ("DATA\X.PCX"), its
// colours moved into the game's entries and its holes colour 0.
bool write_picture(const std::string& output, std::string name, const Canvas8& canvas,
                   const std::array<RgbColor, 256>& palette) {
    std::replace(name.begin(), name.end(), '\\', '/');
    std::vector<uint8_t> pixels(canvas.pixels().size());
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = canvas.opaque()[i] ? game_colour(canvas.pixels()[i]) : 0;
    return save_pcx8(output + "/" + name, {canvas.width(), canvas.height(), pixels, palette});
}

}  // namespace

LevelMapFile space_empty_map() {
    LevelMapFile map;
    map.cell_size = kSpaceCell;
    map.rows = kSpaceSceneRows;
    map.columns = kSpaceSceneColumns;
    MapCell empty;
    empty.lower = {kEmptyHeight, kEmptyHeight, kEmptyHeight, kEmptyHeight};
    empty.upper = empty.lower;
    map.cells.assign(static_cast<size_t>(map.rows * map.columns), empty);
    return map;
}

bool load_space_glyphs(const char* program, const GeneratorFolders& folders, GlyphSet& glyphs) {
    std::string error;
    if (load_glyphs(folders.content + "/../shooter/glyphs_base.txt", glyphs, error)) return true;
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return false;
}

LevelDefinition space_still_scene_definition(const GlyphSet& glyphs, const std::string& title,
                                             const std::string& panorama) {
    LevelDefinition d;
    d.settings = kSceneSettings;
    d.background = DefBackground{panorama, 100, 100};
    for (const SpriteArt& s : scene_sprites(glyphs, title))
        if (still_scene_needs(s.sprite)) add_sprite(d, s);
    add_blank_glyph(d);
    return d;
}

bool write_spacegame_scene(const char* program, const GeneratorFolders& folders, const GlyphSet& glyphs,
                           const std::string& title, const std::string& splash_bitmap) {
    const std::string& out = folders.output;
    std::error_code made;
    std::filesystem::create_directories(out + "/DATA", made);
    if (!made) std::filesystem::create_directories(out + "/LEVEL", made);
    const auto palette = spacegame_palette();
    const std::vector<SpriteArt> sprites = scene_sprites(glyphs, title);
    const NamedPictures floors = floor_surfaces(), walls = wall_surfaces();
    bool ok = !made && save_editor_font(out + "/DATA/FONT.DAT", editor_font_glyphs()) &&
              save_colour_tables(out + "/DATA/TRANSP.TAB",
                                 make_colour_tables(palette, kFirstGameColour, kLastGameColour, kSpaceBlendKinds)) &&
              write_picture(out, picture_path(kPanorama), space_panorama(), palette) &&
              write_picture(out, splash_bitmap, splash_picture(glyphs, title), palette);
    for (const auto& [name, picture] : floors) ok = ok && write_picture(out, picture_path(name), picture, palette);
    for (const auto& [name, picture] : walls) ok = ok && write_picture(out, picture_path(name), picture, palette);
    for (const SpriteArt& s : sprites) ok = ok && write_picture(out, picture_path(s.name), s.picture, palette);
    ok = ok && save_def_file(out + "/LEVEL/SWARMERS.DEF", scene_definition(sprites, floors, walls)) &&
         save_map_file(out + "/LEVEL/SWARMERS.MAP", scene_map());
    if (!ok) std::fprintf(stderr, "%s: cannot write the scene into %s\n", program, out.c_str());
    return ok;
}
