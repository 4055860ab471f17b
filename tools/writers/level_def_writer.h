// The 3D tile engine's level definition (.DEF): CR LF text, one directive per
// line chosen by the line's first character. The writer lays a definition out
// in the order the reader needs: the '@' settings (every one, since settings
// carry over from one level to the next), the background, all floor bitmaps,
// all wall bitmaps, bitmap animations, sprite bitmaps, numbered sprite series,
// sprite animations, then tiles, sprites, moving cells and animated objects.
//
// Names are 1..39 characters without blanks, '=', ',', '%', '#' or '!'
// (a series name at most 37, for its two-digit suffix); "NULL" names no
// bitmap. File names are 1..200 characters without blanks, ',', '%' or '#',
// backslashes as the games write them. Comments go first, each line after a
// ';', which no directive uses.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "byte_writer.h"

// The '@a'..'@i' values.
struct DefSettings {
    int width = 100;        // cells per row
    int height = 100;       // rows
    int cell = 12;          // world units per cell side
    int floor_size = 32;    // floor bitmaps are floor_size squared (a power of two up to 256)
    int wall_width = 32;    // a power of two up to 256
    int wall_height = 256;  // 1..256
    int unused_g = 10;
    int unused_h = 10;
    int perspective = 100;  // rows nearer than this are textured perspective-correct
};

// '@j': the panorama and its scales in percent of the screen (at least 100).
struct DefBackground {
    std::string file;
    int across = 150;
    int up = 150;
};

// '#', '$' and '^': a bitmap from a PCX file.
struct DefBitmap {
    std::string name;
    std::string file;
    int blend = 0;      // 0 opaque, 1..4 a blend table
    bool hash = false;  // '#' after the file name (floors and walls only)
};

struct DefFrame {
    std::string name;
    int delay = 0;
};

// '>' over floor and wall bitmaps, '<' over sprite bitmaps.
struct DefAnimation {
    std::string name;
    bool ping_pong = false;
    std::vector<DefFrame> frames;  // 1..40
};

// ']': sprite bitmaps NAME00.. from FILEBASE00.PCX.. and one animation over them.
struct DefSpriteSeries {
    std::string name;
    bool ping_pong = false;
    std::string file_base;
    int count = 1;  // 1..40
    int delay = 0;
};

struct DefWall {
    std::string bitmap = "NULL";
    bool property = false;  // the '!' suffix
};

// '%': tile 1..200.
struct DefTile {
    int number = 1;
    std::string lower = "NULL";
    std::string upper = "NULL";
    DefWall left, front, right, back;
};

// '&': sprite 0..298. A negative height or width -P means P percent of the bitmap's.
struct DefSprite {
    int number = 0;
    std::string bitmap = "NULL";
    int height = 0;
    int width = 0;
    int flag = 0;  // 0 opaque, 1..4 a blend table
    std::array<int, 8> params{};  // p4..p11
};

struct DefMovingFrame {
    int height = 0;
    int speed = 0;
    int delay = 0;
};

// '*': a moving cell at (row, column).
struct DefMovingCell {
    int row = 0;
    int column = 0;
    int tile = 1;
    int height_a = 0;
    int height_b = 0;
    int type = 0;  // 0 both surfaces, 1 lower, 2 upper
    std::vector<DefMovingFrame> frames;  // 1..30
};

struct DefWayPoint {
    int x = 0, y = 0, z = 0;
    int speed = 1;
    int pause = 0;
};

// '+': an object of a sprite travelling round its way points.
struct DefAnimatedObject {
    int sprite = 0;
    std::vector<DefWayPoint> points;  // 1..30
};

struct LevelDefinition {
    std::vector<std::string> comments;
    DefSettings settings;
    std::optional<DefBackground> background;
    std::vector<DefBitmap> floors;
    std::vector<DefBitmap> walls;
    std::vector<DefAnimation> bitmap_animations;
    std::vector<DefBitmap> sprite_bitmaps;
    std::vector<DefSpriteSeries> sprite_series;
    std::vector<DefAnimation> sprite_animations;
    std::vector<DefTile> tiles;
    std::vector<DefSprite> sprites;
    std::vector<DefMovingCell> moving_cells;
    std::vector<DefAnimatedObject> animated_objects;
};

// The lines of the file, in reading order. False (nothing added) when a
// name, file name, number or count is outside what is described above.
bool build_def_lines(const LevelDefinition& definition, std::vector<std::string>& lines);
bool build_def_file(const LevelDefinition& definition, ByteWriter& out);
bool save_def_file(const std::string& path, const LevelDefinition& definition);
