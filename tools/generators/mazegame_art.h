// The maze game's sprites, drawn in its palette (mazegame_palette.h): the
// bitmaps of pellets, player, ghosts, fruit, keys, scores, status-bar words,
// the demo badge and the sprite font, with the drawing helpers the worlds'
// textures and panoramas (mazegame_theme.h) share. Every picture is drawn in
// code, the same on every run.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class Canvas8;

// A picture saved as DATA\<name>.PCX; colour 0 is transparent in sprites.
struct MazePicture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// The drawn pixels of `canvas` moved into the game's colours, the rest 0.
MazePicture maze_picture(const std::string& name, const Canvas8& canvas);
// `picture` as a canvas again, its pixels 0 undrawn.
Canvas8 canvas_of(const MazePicture& picture);
// A fixed pseudo-random value in 0..1 for a pixel and a salt.
float art_noise(int x, int y, int salt);
// Value noise in 0..1 over cells of `cell` pixels, repeating every
// `period` pixels so that pictures join without a seam.
float smooth_noise(float x, float y, int cell, int salt, int period = 32);
// Colours from `from` to `to` shade of `hue`, one per shade.
std::vector<uint8_t> shade_ramp(int hue, int from, int to);
// Ramps one after the other.
std::vector<uint8_t> joined(std::initializer_list<std::vector<uint8_t>> parts);
// The colour `t` (0..1) along `colours`, dithered between neighbours by pixel.
uint8_t dithered(const std::vector<uint8_t>& colours, float t, int x, int y);

constexpr int kMazeFloorSize = 32;   // floor and ceiling bitmaps
constexpr int kMazeWallWidth = 32;   // wall bitmaps
constexpr int kMazeWallHeight = 256;

// The player seen from the side (facing left), from behind, from the front,
// and dead; each ghost body k (0..3) the same three ways; the frightened
// ghost; the fruit.
enum class MazeView { Side, Away, Near };
MazePicture player_picture(MazeView view);
MazePicture dead_player_picture();
MazePicture ghost_picture(int body, MazeView view);
MazePicture frightened_ghost_picture(MazeView view);
MazePicture fruit_picture(MazeView view);
MazePicture pellet_picture();
MazePicture power_pellet_picture();
MazePicture life_picture();

// The hue of door kind 0..4, its keys and the doors they open.
int door_hue(int kind);
// The hue of world 0..2 on its portals and the hub's gates.
int world_hue(int world);
// The key of door kind 0..4 (sprites 20..24), KEY0..KEY4.
MazePicture key_picture(int kind);
// DEMO_LOGO: the badge drawn flat over a demo (sprite 159).
MazePicture demo_logo_picture();

// What a status-bar plate shows at its left end: a star for the score, a
// pellet for the pellets left, nothing before the lives' beetles.
enum class StatusSign { Score, Pellets, Lives };
// A dark plate `width` x `height` pixels with a light rim and its sign: the
// status bar's counters are drawn over it.
MazePicture status_plate_picture(const std::string& name, StatusSign sign, int width, int height);

// `text` in the 5 x 7 letters, one pixel apart, in gold (or `hue`) with a
// dark rim: score values, fruit values and lettered pictures.
// `scale` times the letters' size.
MazePicture text_picture(const std::string& name, const std::string& text, int hue, int scale = 1);
// One character of the sprite font: twice the 5 x 7 letter with a rim, in
// the left two thirds of its picture.
MazePicture glyph_picture(const std::string& name, unsigned char character);

// The frames of the three sprite series: the player dying (8), the player
// winning (6) and the fruit appearing (6), named <base>00, <base>01, ...
std::vector<MazePicture> series_pictures(const std::string& base);
constexpr const char* kDieSeries = "DIE";
constexpr const char* kWinSeries = "WIN";
constexpr const char* kFruitSeries = "FRUITGO";
