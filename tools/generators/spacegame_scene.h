// The space game's one scene, LEVEL\SWARMERS.DEF and LEVEL\SWARMERS.MAP,
// with every picture it names (DATA\<name>.PCX), the editor font and the
// colour tables, and the splash picture.
//
// The scene is a strip of 64 x 31 cells of 4 units seen from its near end,
// sized by where the game puts things: the camera at depth 123, the ship's
// row 4 from the end (its depth 109.5, so the camera is 13.5 behind it), the
// swarm's grid 10 rows from the end, the ship sweeping columns 30 to 46 and
// the rings 24 units either side of column 38. The four shields stand in
// row H - 5, shield b on columns 31 + 4b and 32 + 4b with two cells of
// grating between them; every other cell is empty space. The game rewrites
// the cells of the shields' row as the shields erode, through the tiles
// below, and the map holds the cells as the game's reset leaves them, so
// the first picture is already the level's.
#pragma once

#include <string>

#include "generator_main.h"
#include "level_def_writer.h"
#include "level_map_writer.h"
#include "shooter_glyphs.h"

constexpr int kSpaceSceneColumns = 64;
constexpr int kSpaceSceneRows = 31;
constexpr int kSpaceCell = 4;
constexpr int kSpaceShieldRow = kSpaceSceneRows - 5;

// The tiles the game writes into row H - 5: a gap (its two cells), a
// destroyed shield, and a shield at damage stage 0, 1 and 2; the second
// cell of each is the first's tile + 5.
enum SpaceTile : int {
    kGapTile = 1,
    kRubbleTile = 2,
    kShieldTile = 3,  // + stage
    kSecondCellTiles = 5,
};
constexpr int kEmptyHeight = -11;   // every cell but the shields' row
constexpr int kGapHeight = -10;     // gaps and destroyed shields
constexpr int kShieldHeight = -6;   // a standing shield at stage 0 (one lower each stage)

// Sprite numbers the game gives meaning to.
enum SpaceSprite : int {
    kShipSprite = 1,           // 1 level, 2..7 banking toward smaller x, 8..13 toward larger x
    kMothershipSprite = 15,    // 15..19
    kShotSprite = 20,          // + weapon 0..4
    kBombSprite = 30,          // + kind 0..5
    kFragmentSprite = 36,      // 36..38
    kFallingSprite = 39,
    kSwarmerSprite = 40,       // + letter - 'A'
    kWeaponIconSprite = 70,    // + 2 x weapon 0..4
    kPickupSprite = 73,        // + 2 x (weapon - 1), weapons 1..4
    kDebrisSprite = 80,        // + kind 0..19
    kPointerSprite = 100,
    kPlanetSprite = 110,       // + 10 x group + k
    kTitleSkySprite = 158,     // the title scene's sky without its lettering and craft
    kLogoSprite = 159,
    kFallbackGlyphSprite = 170,
    kFontSprite = 200,         // 200..258
    kLifeSprite = 295,
    kLivesWordSprite = 296,
    kJumpsWordSprite = 297,
    kScoreWordSprite = 298,
};

// Writes the scene with its pictures, font and tables, and the splash
// picture the texts name as `splash_bitmap`. The font's glyphs are
// `glyphs`, as load_space_glyphs reads them. Failures are reported on
// stderr, naming `program`.
bool write_spacegame_scene(const char* program, const GeneratorFolders& folders, const GlyphSet& glyphs,
                           const std::string& title, const std::string& splash_bitmap);

// The scene's cells all empty space, as a still scene's map holds them.
LevelMapFile space_empty_map();

// The sprite font's glyphs (the shooter's, from its content folder beside
// this game's); false, reported on stderr naming `program`, when unreadable.
bool load_space_glyphs(const char* program, const GeneratorFolders& folders, GlyphSet& glyphs);

// A still scene of the scene's geometry: only the sprites it cannot be
// loaded without (the object pools', the menu's pointer and the font, in
// the pictures write_spacegame_scene writes) and `panorama` (a game path,
// "DATA\X.PCX") shown whole at the screen's size. No tiles: nothing of the
// scene is drawn under a still picture.
LevelDefinition space_still_scene_definition(const GlyphSet& glyphs, const std::string& title,
                                             const std::string& panorama);
