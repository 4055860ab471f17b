#include "mazegame_levels.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "colour_tables_writer.h"
#include "editor_font_writer.h"
#include "mazegame_art.h"
#include "mazegame_palette.h"
#include "palette_writer.h"
#include "pcx_writer.h"

namespace {

constexpr const char* kCellCharacters = "%#.o -HgGP";

enum MazeTile : int {
    kFloorTile = 1,
    kBlockTile = 2,
    kHouseTile = 3,
    kDoorTile = 4,
    kRimTile = 5,
    kPlayerStartTile = 198,
    kEnemyStartTile = 199,
};

// Sprite numbers the maze game gives meaning to.
enum MazeSprite : int {
    kPelletSprite = 1,
    kPowerSprite = 10,
    kPlayerSprite = 100,     // sideways, away, toward, dead
    kGhostSprite = 120,      // body 0: sideways, away, toward
    kFrightSprite = 123,     // sideways, away, toward
    kGhostScoreSprite = 126,  // 200, 400, 800, 1600
    kFruitSprite = 140,      // sideways, away, toward
    kFruitScoreSprite = 144,  // 100 .. 1000
    kFallbackGlyphSprite = 170,
    kLifeSprite = 295,
    kLivesWordSprite = 296,
    kPelletsWordSprite = 297,
    kScoreWordSprite = 298,
};
constexpr int kGhostBodySprites[4] = {120, 130, 133, 136};

constexpr double kPelletHeight = 5;  // pellets float above the floor
constexpr double kPowerHeight = 3;

std::string picture_path(const std::string& name) { return "DATA\\" + name + ".PCX"; }

// The sprite font's characters from sprite 200 on, in sprite order.
const std::string& font_characters() {
    static const std::string characters = [] {
        std::string s = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -";
        s += static_cast<char>(255);
        s += "!#$%&'()@*\\:,=.+?\";/";
        return s;
    }();
    return characters;
}

std::string glyph_name(unsigned char c) { return "CH_" + std::to_string(c); }

struct SpritePicture {
    int sprite;
    MazePicture picture;
    int height, width;  // world units
};

std::vector<SpritePicture> sprite_pictures() {
    std::vector<SpritePicture> list = {
        {kPelletSprite, pellet_picture(), 6, 6},
        {kPowerSprite, power_pellet_picture(), 12, 12},
        {kPlayerSprite + 3, dead_player_picture(), 20, 20},
        {kFallbackGlyphSprite, glyph_picture("CH_ANY", 0), 10, 8},
        {kLifeSprite, life_picture(), 7, 7},
        {kLivesWordSprite, text_picture("W_LIVES", "LIVES", kHueGold), 5, 18},
        {kPelletsWordSprite, text_picture("W_PELLETS", "PELLETS", kHueGold), 5, 24},
        {kScoreWordSprite, text_picture("W_SCORE", "SCORE", kHueGold), 5, 18},
    };
    const MazeView views[] = {MazeView::Side, MazeView::Away, MazeView::Near};
    for (int v = 0; v < 3; ++v) {
        list.push_back({kPlayerSprite + v, player_picture(views[v]), 20, 20});
        list.push_back({kFrightSprite + v, frightened_ghost_picture(views[v]), 20, 20});
        list.push_back({kFruitSprite + v, fruit_picture(views[v]), 16, 16});
        for (int body = 0; body < 4; ++body)
            list.push_back({kGhostBodySprites[body] + v, ghost_picture(body, views[v]), 20, 20});
    }
    for (int k = 0; k < 4; ++k) {
        const std::string value = std::to_string(200 << k);
        list.push_back({kGhostScoreSprite + k, text_picture("S" + value, value, kHueTeal), 7, 4 * static_cast<int>(value.size())});
    }
    for (int k = 1; k <= 10; ++k) {
        const std::string value = std::to_string(100 * k);
        list.push_back({kFruitScoreSprite + k - 1, text_picture("F" + value, value, kHueGold), 7,
                        4 * static_cast<int>(value.size())});
    }
    const std::string& font = font_characters();
    for (size_t i = 0; i < font.size(); ++i) {
        const auto c = static_cast<unsigned char>(font[i]);
        if (c != ' ') list.push_back({200 + static_cast<int>(i), glyph_picture(glyph_name(c), c), 10, 8});
    }
    return list;
}

// The status bar's layout in the words' parameters: p4, p5 the word, p6 the
// number's centre (or the first life), p7 its top, p8 high, p9 wide, p10 apart.
std::array<int, 8> status_parameters(int sprite) {
    switch (sprite) {
        case kScoreWordSprite: return {2, 2, 40, 2, 6, 5, 5, 0};
        case kPelletsWordSprite: return {100, 2, 140, 2, 6, 5, 5, 0};
        case kLivesWordSprite: return {2, 111, 24, 110, 7, 5, 9, 0};
        default: return {};
    }
}

struct SeriesSpec {
    const char* name;
    const char* base;
    int delay;
    bool ping_pong;
};
constexpr SeriesSpec kSeries[] = {
    {"SPR_ANIMATED_PLAYER_DIE", kDieSeries, 6, false},
    {"SPR_ANIMATED_PLAYER_WIN", kWinSeries, 5, true},
    {"SPR_ANIMATED_FRUIT_START", kFruitSeries, 4, false},
};

void add_definition(LevelDefinition& d) {
    d.comments = {"The typical maze level: 28 x 39 cells of 25 (the rim's last 8 rows in front), low walls, 240 pellets."};
    d.settings = {28, 31, kMazeCell, kMazeFloorSize, kMazeWallWidth, kMazeWallHeight, 10, 10, 100};
    d.background = DefBackground{picture_path("SKY"), 150, 150};
    for (const MazePicture& p : maze_floor_pictures()) d.floors.push_back({p.name, picture_path(p.name)});
    for (const MazePicture& p : maze_wall_pictures()) d.walls.push_back({p.name, picture_path(p.name)});
    // Walls far lower than their bitmaps are tall: each face shows its whole
    // bitmap ('!'), capping, stone and footing, instead of its first rows.
    d.tiles = {
        {kFloorTile, "FLOOR", "NULL", {}, {}, {}, {}},
        {kBlockTile, "TOP", "UNDER", {"WALL", true}, {"WALL", true}, {"WALL", true}, {"WALL", true}},
        {kHouseTile, "HOUSE", "NULL", {}, {}, {}, {}},
        {kDoorTile, "DOOR", "NULL", {}, {}, {}, {}},
        {kRimTile, "RIMTOP", "UNDER", {"RIMWALL", true}, {"RIMWALL", true}, {"RIMWALL", true}, {"RIMWALL", true}},
        {kPlayerStartTile, "FLOOR", "NULL", {}, {}, {}, {}},
        {kEnemyStartTile, "HOUSE", "NULL", {}, {}, {}, {}},
    };
    for (const SpritePicture& s : sprite_pictures()) {
        d.sprite_bitmaps.push_back({s.picture.name, picture_path(s.picture.name)});
        d.sprites.push_back({s.sprite, s.picture.name, s.height, s.width, 0, status_parameters(s.sprite)});
    }
    d.sprites.push_back({200 + static_cast<int>(font_characters().find(' ')), "NULL", 10, 8, 0, {}});
    for (const SeriesSpec& s : kSeries)
        d.sprite_series.push_back({s.name, s.ping_pong, std::string("DATA\\") + s.base,
                                   static_cast<int>(series_pictures(s.base).size()), s.delay});
}

MapCell cell_for(char c) {
    MapCell cell;
    const auto level = [&cell](int16_t lower, int16_t upper) {
        cell.lower = {lower, lower, lower, lower};
        cell.upper = {upper, upper, upper, upper};
    };
    switch (c) {
        case '%': cell.tile = kRimTile; level(kMazeRimHeight, 0); break;
        case '#': cell.tile = kBlockTile; level(kMazeBlockHeight, 0); break;
        case '-': cell.tile = kDoorTile; level(0, kMazeCeiling); break;
        case 'H': case 'g': cell.tile = kHouseTile; level(0, kMazeCeiling); break;
        case 'G': cell.tile = kEnemyStartTile; level(0, kMazeCeiling); break;
        case 'P': cell.tile = kPlayerStartTile; level(0, kMazeCeiling); break;
        default: cell.tile = kFloorTile; level(0, kMazeCeiling); break;
    }
    return cell;
}

bool write_picture(const std::string& output, const MazePicture& p, const std::array<RgbColor, 256>& palette) {
    return save_pcx8(output + "/DATA/" + p.name + ".PCX", {p.width, p.height, p.pixels, palette});
}

}  // namespace

bool parse_maze_layout(const std::string& text, MazeLayout& layout, std::string& error) {
    layout.rows.clear();
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == ';') continue;
        if (line.empty()) continue;
        layout.rows.push_back(line);
    }
    if (layout.rows.empty()) return error = "no rows", false;
    int players = 0, enemies = 0;
    for (size_t r = 0; r < layout.rows.size(); ++r) {
        const std::string& row = layout.rows[r];
        if (row.size() != layout.rows[0].size()) return error = "row " + std::to_string(r + 1) + " is not as wide as the first", false;
        for (char c : row) {
            if (std::string(kCellCharacters).find(c) == std::string::npos)
                return error = "row " + std::to_string(r + 1) + " has an unknown character '" + c + "'", false;
            players += c == 'P';
            enemies += c == 'G';
        }
    }
    if (players != 1 || enemies != 1) return error = "a layout needs one player start and one enemy start", false;
    return true;
}

MazeLevel build_maze_level(const MazeLayout& layout) {
    MazeLevel level;
    add_definition(level.definition);
    level.definition.settings.width = static_cast<int>(layout.rows[0].size());
    level.definition.settings.height = static_cast<int>(layout.rows.size());
    LevelMapFile& map = level.map;
    map.cell_size = kMazeCell;
    map.rows = static_cast<int>(layout.rows.size());
    map.columns = static_cast<int>(layout.rows[0].size());
    for (int r = 0; r < map.rows; ++r)
        for (int c = 0; c < map.columns; ++c) {
            const char ch = layout.rows[r][c];
            map.cells.push_back(cell_for(ch));
            if (ch != '.' && ch != 'o') continue;
            MapObject o;
            o.sprite = static_cast<int16_t>(ch == '.' ? kPelletSprite : kPowerSprite);
            o.x = c * kMazeCell + kMazeCell / 2;
            o.y = ch == '.' ? kPelletHeight : kPowerHeight;
            o.z = r * kMazeCell + kMazeCell / 2;
            map.objects.push_back(o);
        }
    return level;
}

std::vector<std::array<int, 2>> ghost_start_cells(const MazeLayout& layout) {
    std::vector<std::array<int, 2>> cells;
    for (char wanted : {'G', 'g'})
        for (size_t r = 0; r < layout.rows.size(); ++r)
            for (size_t c = 0; c < layout.rows[r].size(); ++c)
                if (layout.rows[r][c] == wanted) cells.push_back({static_cast<int>(c), static_cast<int>(r)});
    return cells;
}

bool write_maze_art(const std::string& output) {
    std::error_code error;
    std::filesystem::create_directories(output + "/DATA", error);
    const auto palette = mazegame_palette();
    bool ok = !error && save_palette(output + "/DATA/GAME.PAL", palette) &&
              save_editor_font(output + "/DATA/FONT.DAT", editor_font_glyphs()) &&
              save_colour_tables(output + "/DATA/TRANSP.TAB",
                                 make_colour_tables(palette, kFirstGameColour, kLastGameColour)) &&
              write_picture(output, maze_panorama(), palette);
    for (const MazePicture& p : maze_floor_pictures()) ok = ok && write_picture(output, p, palette);
    for (const MazePicture& p : maze_wall_pictures()) ok = ok && write_picture(output, p, palette);
    for (const SpritePicture& s : sprite_pictures()) ok = ok && write_picture(output, s.picture, palette);
    for (const SeriesSpec& s : kSeries)
        for (const MazePicture& p : series_pictures(s.base)) ok = ok && write_picture(output, p, palette);
    return ok;
}

bool write_mazegame_levels(const char* program, const GeneratorFolders& folders) {
    const std::string layout_path = folders.content + "/" + kTypicalLayout;
    std::ifstream in(layout_path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    MazeLayout layout;
    std::string error;
    if (!in || !parse_maze_layout(text.str(), layout, error)) {
        std::fprintf(stderr, "%s: %s: %s\n", program, layout_path.c_str(), in ? error.c_str() : "cannot be read");
        return false;
    }
    const MazeLevel level = build_maze_level(layout);
    std::error_code made;
    std::filesystem::create_directories(folders.output + "/LEVEL", made);
    if (made || !write_maze_art(folders.output) || !save_def_file(folders.output + "/LEVEL/W01L01.DEF", level.definition) ||
        !save_map_file(folders.output + "/LEVEL/W01L01.MAP", level.map)) {
        std::fprintf(stderr, "%s: cannot write the typical level into %s\n", program, folders.output.c_str());
        return false;
    }
    return true;
}
