#include "mazegame_levels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "colour_tables_writer.h"
#include "editor_font_writer.h"
#include "mazegame_art.h"
#include "mazegame_level_plans.h"
#include "mazegame_maze_builder.h"
#include "mazegame_palette.h"
#include "mazegame_panoramas.h"
#include "mazegame_texts.h"
#include "mazegame_theme.h"
#include "palette_writer.h"
#include "pcx_writer.h"

namespace {

// Sprite numbers the maze game gives meaning to.
enum MazeSprite : int {
    kPelletSprite = 1,
    kPowerSprite = 10,
    kKeySprite = 20,         // + door kind
    kPlayerSprite = 100,     // sideways, away, toward, dead
    kGhostSprite = 120,      // body 0: sideways, away, toward
    kFrightSprite = 123,     // sideways, away, toward
    kGhostScoreSprite = 126,  // 200, 400, 800, 1600
    kFruitSprite = 140,      // sideways, away, toward
    kFruitScoreSprite = 144,  // 100 .. 1000
    kDemoLogoSprite = 159,
    kTitleNameSprite = 160,  // the game's name over the attract mode's still picture
    kFallbackGlyphSprite = 170,
    kLifeSprite = 295,
    kLivesWordSprite = 296,
    kPelletsWordSprite = 297,
    kScoreWordSprite = 298,
};
constexpr int kGhostBodySprites[4] = {120, 130, 133, 136};
constexpr int kDoorKinds = 5;

constexpr double kPelletHeight = 5;  // pellets float above the floor
constexpr double kPowerHeight = 3;
constexpr double kKeyHeight = 4;
constexpr int kDimBrightness = 6;  // the cells of a dark level other than its lamps and light tiles

// The menu draws its choices through blend table 1: three quarters of the
// letters over a quarter of the view, so the gold and its dark rim stay
// plain over the brightest floor and sky.
constexpr BlendKinds kMazeBlendKinds = {BlendKind::Half, BlendKind::StrongGlass, BlendKind::StrongGlass,
                                        BlendKind::Glow};

// The hand-drawn levels: their layout in the content folder, their stem
// and their theme.
struct DrawnLevel {
    const char* layout;
    std::string stem;
    int theme;
};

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
    int height, width;  // world units (HUD units for the status bar and the demo logo)
};

// The status bar lies along the bottom edge, under the view's nearest
// floor, clear of the panoramas' skies, the hub's gates, the banners and
// the menu's pages but for the save page's last slot. Each counter has its
// plate (the word sprite): the score at the left, the lives in the middle,
// the pellets at the right. In HUD units:
constexpr int kStatusTop = 114, kStatusHeight = 7, kPlateWidth = 44;
constexpr int kScorePlate = 1, kLivesPlate = 58, kPelletsPlate = 115;
constexpr int kDigitHeight = 6, kDigitWidth = 5, kDigitAdvance = 4, kLifeAdvance = 7;
// The demo badge keeps to the top left corner, beside the centred titles
// of the high-score and saved-game pages and above the menu's first line.
constexpr int kDemoLogoHeight = 11, kDemoLogoWidth = 20;

// The game's name as the title picture had it, a HUD sprite of its own so
// that the game leaves it out behind the pages that fill the screen. HUD
// units are the frame's pixels over 1.98 across and 1.64 down at 320 x 200
// (the view's focal lengths over 100): the name keeps its pixels and place.
struct TitleName {
    MazePicture picture;
    int x, y, height, width;  // HUD units
};

const TitleName& title_name() {
    static const TitleName name = [] {
        int x = 0, y = 0;
        const Canvas8 letters = maze_title_name(x, y);
        auto across = [](int pixels) { return static_cast<int>(std::lround(pixels / 1.98)); };
        auto down = [](int pixels) { return static_cast<int>(std::lround(pixels / 1.64)); };
        return TitleName{maze_picture("TITLE_NAME", letters), across(x), down(y), down(letters.height()),
                         across(letters.width())};
    }();
    return name;
}

// The status bar's layout in the plates' parameters: p4, p5 the plate, p6
// the number's centre (or the first life), p7 its top, p8 high, p9 wide,
// p10 apart; the demo badge's p4, p5 its place.
std::array<int, 8> hud_parameters(const SpritePicture& s) {
    constexpr int kDigitTop = kStatusTop + 1;
    switch (s.sprite) {
        case kScoreWordSprite:
            return {kScorePlate, kStatusTop, kScorePlate + 25, kDigitTop, kDigitHeight, kDigitWidth, kDigitAdvance, 0};
        case kPelletsWordSprite:
            return {kPelletsPlate, kStatusTop, kPelletsPlate + 26, kDigitTop, kDigitHeight, kDigitWidth, kDigitAdvance, 0};
        case kLivesWordSprite:
            return {kLivesPlate, kStatusTop, kLivesPlate + 2, kDigitTop, kDigitHeight, kDigitWidth, kLifeAdvance, 0};
        case kDemoLogoSprite: return {1, 1, 0, 0, 0, 0, 0, 0};
        case kTitleNameSprite: return {title_name().x, title_name().y, 0, 0, 0, 0, 0, 0};
        default: return {};
    }
}

// A plate's picture: two pixels a HUD unit each way.
SpritePicture status_plate(int sprite, const std::string& name, StatusSign sign) {
    return {sprite, status_plate_picture(name, sign, 2 * kPlateWidth, 2 * kStatusHeight), kStatusHeight, kPlateWidth};
}

void add_views(std::vector<SpritePicture>& list) {
    const MazeView views[] = {MazeView::Side, MazeView::Away, MazeView::Near};
    for (int v = 0; v < 3; ++v) {
        list.push_back({kPlayerSprite + v, player_picture(views[v]), 20, 20});
        list.push_back({kFrightSprite + v, frightened_ghost_picture(views[v]), 20, 20});
        list.push_back({kFruitSprite + v, fruit_picture(views[v]), 16, 16});
        for (int body = 0; body < 4; ++body)
            list.push_back({kGhostBodySprites[body] + v, ghost_picture(body, views[v]), 20, 20});
    }
}

void add_texts(std::vector<SpritePicture>& list) {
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
}

std::vector<SpritePicture> sprite_pictures() {
    std::vector<SpritePicture> list = {
        {kPelletSprite, pellet_picture(), 6, 6},
        {kPowerSprite, power_pellet_picture(), 12, 12},
        {kPlayerSprite + 3, dead_player_picture(), 20, 20},
        {kDemoLogoSprite, demo_logo_picture(), kDemoLogoHeight, kDemoLogoWidth},
        {kTitleNameSprite, title_name().picture, title_name().height, title_name().width},
        {kFallbackGlyphSprite, glyph_picture("CH_ANY", 0), 10, 8},
        {kLifeSprite, life_picture(), 7, 7},
        status_plate(kLivesWordSprite, "HUD_LIVES", StatusSign::Lives),
        status_plate(kPelletsWordSprite, "HUD_PELLETS", StatusSign::Pellets),
        status_plate(kScoreWordSprite, "HUD_SCORE", StatusSign::Score),
    };
    for (int k = 0; k < kDoorKinds; ++k) list.push_back({kKeySprite + k, key_picture(k), 10, 10});
    add_views(list);
    add_texts(list);
    return list;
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

// Every sprite picture, drawn once on first use.
const std::vector<SpritePicture>& all_sprites() {
    static const std::vector<SpritePicture> list = sprite_pictures();
    return list;
}

// Every theme, drawn once on first use.
const MazeTheme& theme_of(int theme) {
    static const std::vector<MazeTheme> themes = [] {
        std::vector<MazeTheme> all;
        for (int t = 0; t <= kTitleTheme; ++t) all.push_back(maze_theme(t));
        return all;
    }();
    return themes[std::clamp(theme, 0, kTitleTheme)];
}

void add_bitmaps(std::vector<DefBitmap>& to, const std::vector<MazePicture>& pictures) {
    for (const MazePicture& p : pictures) to.push_back({p.name, picture_path(p.name)});
}

LevelDefinition level_definition(const MazeLayout& layout, int theme_number) {
    const MazeTheme& theme = theme_of(theme_number);
    LevelDefinition d;
    const int width = static_cast<int>(layout.rows[0].size()), height = static_cast<int>(layout.rows.size());
    d.comments = {"A maze of " + std::to_string(width) + " x " + std::to_string(height) + " cells of " +
                  std::to_string(kMazeCell) + ", the rim's last rows in front."};
    d.settings = {width, height, kMazeCell, kMazeFloorSize, kMazeWallWidth, kMazeWallHeight, 10, 10, 100};
    d.background = DefBackground{picture_path(theme.panorama.name), theme.panorama_scale, theme.panorama_scale};
    add_bitmaps(d.floors, theme.floors);
    add_bitmaps(d.walls, theme.walls);
    d.bitmap_animations = theme.bitmap_animations;
    d.tiles = theme.tiles;
    for (const SpritePicture& s : all_sprites()) {
        d.sprite_bitmaps.push_back({s.picture.name, picture_path(s.picture.name)});
        d.sprites.push_back({s.sprite, s.picture.name, s.height, s.width, 0, hud_parameters(s)});
    }
    d.sprites.push_back({200 + static_cast<int>(font_characters().find(' ')), "NULL", 10, 8, 0, {}});
    for (const SeriesSpec& s : kSeries)
        d.sprite_series.push_back({s.name, s.ping_pong, std::string("DATA\\") + s.base,
                                   static_cast<int>(series_pictures(s.base).size()), s.delay});
    return d;
}

MapCell cell_for(const MazeCellKind& kind, bool dark) {
    MapCell cell;
    cell.tile = static_cast<int16_t>(kind.tile);
    const auto level = [&cell](int lower, int upper) {
        cell.lower.fill(static_cast<int16_t>(lower));
        cell.upper.fill(static_cast<int16_t>(upper));
    };
    switch (kind.surface) {
        case MazeSurface::Rim: level(kMazeRimHeight, 0); break;
        case MazeSurface::Block: level(kMazeBlockHeight, 0); break;
        case MazeSurface::Water: level(-kMazeWaterDepth, kMazeCeiling); break;
        case MazeSurface::ShallowWater: level(0, kMazeCeiling); break;
        case MazeSurface::RaisedDoor: level(kMazeDoorStep, kMazeCeiling + kMazeDoorStep); break;
        case MazeSurface::SunkenDoor: level(-kMazeDoorStep, kMazeCeiling - kMazeDoorStep); break;
        case MazeSurface::Floor: level(0, kMazeCeiling); break;
    }
    // Lamps and light tiles start dark in the game itself.
    if (dark) cell.brightness = kDimBrightness;
    return cell;
}

bool is_dark(const MazeLayout& layout) {
    for (const std::string& row : layout.rows)
        if (row.find_first_of(",_") != std::string::npos) return true;
    return false;
}

bool write_picture(const std::string& output, const MazePicture& p, const std::array<RgbColor, 256>& palette) {
    return save_pcx8(output + "/DATA/" + p.name + ".PCX", {p.width, p.height, p.pixels, palette});
}

bool read_layout(const std::string& path, MazeLayout& layout, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) return error = "cannot be read", false;
    if (!parse_maze_layout(text.str(), layout, error)) return false;
    if (!layout_completable(layout.rows)) return error = "some pellet or key cannot be reached", false;
    return true;
}

bool save_level(const std::string& output, const std::string& stem, const MazeLayout& layout, int theme) {
    const MazeLevel level = build_maze_level(layout, theme);
    return save_def_file(output + "/LEVEL/" + stem + ".DEF", level.definition) &&
           save_map_file(output + "/LEVEL/" + stem + ".MAP", level.map);
}

}  // namespace

std::string maze_level_stem(int world, int level) {
    char stem[16];
    std::snprintf(stem, sizeof stem, "W%02dL%02d", world, level);
    return stem;
}

MazeLevel build_maze_level(const MazeLayout& layout, int theme) {
    MazeLevel level;
    level.definition = level_definition(layout, theme);
    const bool dark = is_dark(layout);
    LevelMapFile& map = level.map;
    map.cell_size = kMazeCell;
    map.rows = static_cast<int>(layout.rows.size());
    map.columns = static_cast<int>(layout.rows[0].size());
    for (int r = 0; r < map.rows; ++r)
        for (int c = 0; c < map.columns; ++c) {
            const MazeCellKind& kind = *maze_cell_kind(layout.rows[r][c]);
            map.cells.push_back(cell_for(kind, dark));
            if (kind.sprite == 0) continue;
            MapObject o;
            o.sprite = static_cast<int16_t>(kind.sprite);
            o.x = c * kMazeCell + kMazeCell / 2;
            o.y = kind.sprite == kPelletSprite ? kPelletHeight : kind.sprite == kPowerSprite ? kPowerHeight : kKeyHeight;
            o.z = r * kMazeCell + kMazeCell / 2;
            map.objects.push_back(o);
        }
    return level;
}

bool write_maze_art(const std::string& output) {
    std::error_code error;
    std::filesystem::create_directories(output + "/DATA", error);
    const auto palette = mazegame_palette();
    bool ok = !error && save_palette(output + "/DATA/GAME.PAL", palette) &&
              save_editor_font(output + "/DATA/FONT.DAT", editor_font_glyphs()) &&
              save_colour_tables(output + "/DATA/TRANSP.TAB",
                                 make_colour_tables(palette, kFirstGameColour, kLastGameColour, kMazeBlendKinds));
    for (int t = 0; t <= kTitleTheme; ++t) {
        const MazeTheme& theme = theme_of(t);
        ok = ok && write_picture(output, theme.panorama, palette);
        for (const MazePicture& p : theme.floors) ok = ok && write_picture(output, p, palette);
        for (const MazePicture& p : theme.walls) ok = ok && write_picture(output, p, palette);
    }
    for (const SpritePicture& s : all_sprites()) ok = ok && write_picture(output, s.picture, palette);
    for (const SeriesSpec& s : kSeries)
        for (const MazePicture& p : series_pictures(s.base)) ok = ok && write_picture(output, p, palette);
    return ok;
}

bool write_mazegame_levels(const char* program, const GeneratorFolders& folders) {
    std::error_code made;
    std::filesystem::create_directories(folders.output + "/LEVEL", made);
    if (made || !write_maze_art(folders.output)) {
        std::fprintf(stderr, "%s: cannot write the levels' pictures into %s\n", program, folders.output.c_str());
        return false;
    }
    const DrawnLevel drawn[] = {
        {"levels/world1.txt", maze_level_stem(1, 1), 0}, {"levels/world2.txt", maze_level_stem(2, 1), 1},
        {"levels/world3.txt", maze_level_stem(3, 1), 2}, {"levels/hub.txt", "WMENU", kHubTheme},
        {"levels/title.txt", "TITLE", kTitleTheme},
    };
    for (const DrawnLevel& level : drawn) {
        const std::string path = folders.content + "/" + level.layout;
        MazeLayout layout;
        std::string error;
        if (!read_layout(path, layout, error)) {
            std::fprintf(stderr, "%s: %s: %s\n", program, path.c_str(), error.c_str());
            return false;
        }
        if (!save_level(folders.output, level.stem, layout, level.theme)) {
            std::fprintf(stderr, "%s: cannot write level %s into %s\n", program, level.stem.c_str(), folders.output.c_str());
            return false;
        }
    }
    for (int world = 1; world <= kMazeWorlds; ++world)
        for (int l = 2; l <= kMazeLevelsPerWorld; ++l) {
            const MazeLayout layout{build_maze_rows(maze_level_plan(world, l))};
            const std::string stem = maze_level_stem(world, l);
            std::string error = "some pellet or key cannot be reached";
            if (!check_maze_layout(layout.rows, error) || !layout_completable(layout.rows)) {
                std::fprintf(stderr, "%s: level %s: %s\n", program, stem.c_str(), error.c_str());
                return false;
            }
            if (!save_level(folders.output, stem, layout, world - 1)) {
                std::fprintf(stderr, "%s: cannot write level %s into %s\n", program, stem.c_str(), folders.output.c_str());
                return false;
            }
        }
    return true;
}
