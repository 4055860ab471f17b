/*
 * Turns a LevelDefinition into the lines of a text file, one item a line, each opened by a
 * character that tells its kind. build_def_lines runs definition_ok over the whole definition
 * first, so a failed check leaves the caller's lines untouched. The line helpers then format
 * without checks of their own and rely on names and file names being free of the separators.
 * build_def_file hands the lines to build_text_file, and save_def_file saves only when that
 * succeeds.
 */
#include "level_def_writer.h"

#include <string_view>

#include "text_file_writer.h"

namespace {

constexpr size_t kNameMax = 39;
constexpr size_t kSeriesNameMax = kNameMax - 2;  // room for the two-digit suffix
constexpr size_t kFileMax = 200;
constexpr int kMaxWorldSide = 1024;
constexpr int kMaxCell = 4096;
constexpr int kMaxBlend = 4;
constexpr int kMaxAnimationFrames = 40;
constexpr int kMaxMovingFrames = 30;
constexpr int kMaxWayPoints = 30;
constexpr int kFirstTile = 1, kLastTile = 200;
constexpr int kLastSprite = 298;

bool is_token(const std::string& text, size_t max, const char* forbidden) {
    if (text.empty() || text.size() > max) return false;
    for (char c : text) {
        // Refuses spaces and control characters. The cast matters where char is signed: bytes from
        // 0x80 up would be negative and be refused too.
        if (static_cast<unsigned char>(c) <= 0x20) return false;
        for (const char* f = forbidden; *f; ++f)
            if (c == *f) return false;
    }
    return true;
}

// These characters have jobs in the lines below: = ends a name, a comma parts items, % and #
// follow a file name and ! marks a wall. A file name comes after the =, so is_file lets = through.
bool is_name(const std::string& name, size_t max = kNameMax) { return is_token(name, max, "=,%#!"); }
bool is_file(const std::string& file) { return is_token(file, kFileMax, ",%#"); }
bool in_range(int value, int low, int high) { return value >= low && value <= high; }
// value & (value - 1) clears the lowest set bit: 64 gives 0, but 96 gives 64. The range test comes
// first because 0 would pass the bit test.
bool is_power_of_two_side(int value) { return in_range(value, 1, 256) && (value & (value - 1)) == 0; }

bool settings_ok(const DefSettings& s) {
    return in_range(s.width, 1, kMaxWorldSide) && in_range(s.height, 1, kMaxWorldSide) &&
           in_range(s.cell, 1, kMaxCell) && is_power_of_two_side(s.floor_size) &&
           is_power_of_two_side(s.wall_width) && in_range(s.wall_height, 1, 256);
}

bool bitmap_ok(const DefBitmap& b) { return is_name(b.name) && is_file(b.file) && in_range(b.blend, 0, kMaxBlend); }

bool animation_ok(const DefAnimation& a) {
    if (!is_name(a.name) || !in_range(static_cast<int>(a.frames.size()), 1, kMaxAnimationFrames)) return false;
    for (const DefFrame& frame : a.frames)
        if (!is_name(frame.name)) return false;
    return true;
}

bool series_ok(const DefSpriteSeries& s) {
    return is_name(s.name, kSeriesNameMax) && is_token(s.file_base, kFileMax - 6, ",%#") &&
           in_range(s.count, 1, kMaxAnimationFrames);
}

bool tile_ok(const DefTile& t) {
    return in_range(t.number, kFirstTile, kLastTile) && is_name(t.lower) && is_name(t.upper) &&
           is_name(t.left.bitmap) && is_name(t.front.bitmap) && is_name(t.right.bitmap) && is_name(t.back.bitmap);
}

bool sprite_ok(const DefSprite& s) {
    // A sprite whose bitmap is NULL may not have a negative height or width; with other bitmaps
    // negative values pass.
    return in_range(s.number, 0, kLastSprite) && is_name(s.bitmap) && in_range(s.flag, 0, kMaxBlend) &&
           !(s.bitmap == "NULL" && (s.height < 0 || s.width < 0));
}

bool moving_cell_ok(const DefMovingCell& m, const DefSettings& s) {
    // Rows run along the world's height and columns along its width, both counted from 0.
    return in_range(m.row, 0, s.height - 1) && in_range(m.column, 0, s.width - 1) &&
           in_range(m.tile, kFirstTile, kLastTile) && in_range(m.type, 0, 2) &&
           in_range(static_cast<int>(m.frames.size()), 1, kMaxMovingFrames);
}

bool animated_object_ok(const DefAnimatedObject& a) {
    return in_range(a.sprite, 0, kLastSprite) && in_range(static_cast<int>(a.points.size()), 1, kMaxWayPoints);
}

// An empty list passes, so these sections of a definition may be left out.
template <typename T, typename Check>
bool all_of(const std::vector<T>& items, Check check) {
    for (const T& item : items)
        if (!check(item)) return false;
    return true;
}

bool definition_ok(const LevelDefinition& d) {
    if (!settings_ok(d.settings)) return false;
    if (d.background && (!is_file(d.background->file) || d.background->across < 100 || d.background->up < 100))
        return false;
    for (const std::string& comment : d.comments)
        if (comment.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) return false;
    // all_of passes one item to its check, so the lambda carries the settings that moving_cell_ok
    // needs for its bounds.
    const auto moving_ok = [&](const DefMovingCell& m) { return moving_cell_ok(m, d.settings); };
    return all_of(d.floors, bitmap_ok) && all_of(d.walls, bitmap_ok) && all_of(d.sprite_bitmaps, bitmap_ok) &&
           all_of(d.bitmap_animations, animation_ok) && all_of(d.sprite_animations, animation_ok) &&
           all_of(d.sprite_series, series_ok) && all_of(d.tiles, tile_ok) && all_of(d.sprites, sprite_ok) &&
           all_of(d.moving_cells, moving_ok) && all_of(d.animated_objects, animated_object_ok);
}

// Lines are built by appending, piece by piece.
class Line {
public:
    explicit Line(char kind) { text_ += kind; }
    Line& operator<<(std::string_view piece) {
        text_ += piece;
        return *this;
    }
    // Without this overload a char would convert to int, and '=' would be written as 61.
    Line& operator<<(char c) {
        text_ += c;
        return *this;
    }
    Line& operator<<(int value) {
        text_ += std::to_string(value);
        return *this;
    }
    std::string text() const { return text_; }

private:
    std::string text_;
};

std::string bitmap_line(char kind, const DefBitmap& b) {
    Line line(kind);
    line << b.name << '=' << b.file;
    // Blend 0 is expressed by leaving the suffix out. A wall named w with file w.bmp, blend 2 and
    // hash set gives $w=w.bmp%2#.
    if (b.blend != 0) line << '%' << b.blend;
    // A hash set on a sprite bitmap is left out of its line.
    if (b.hash && kind != '^') line << '#';
    return line.text();
}

std::string animation_line(char kind, const DefAnimation& a) {
    Line line(kind);
    line << (a.ping_pong ? "*" : "") << a.name << '=';
    // Name and delay alternate in one flat comma list: frames f1 and f2 with delay 5 give
    // f1,5,f2,5.
    for (size_t i = 0; i < a.frames.size(); ++i) line << (i ? "," : "") << a.frames[i].name << ',' << a.frames[i].delay;
    return line.text();
}

std::string series_line(const DefSpriteSeries& s) {
    Line line(']');
    line << (s.ping_pong ? "*" : "") << s.name << '=' << s.file_base << ',' << s.count << ',' << s.delay;
    return line.text();
}

// The mark follows the name directly, which is why is_name refuses a ! inside it.
void add_wall(Line& line, const DefWall& w) { line << ',' << w.bitmap << (w.property ? "!" : ""); }

std::string tile_line(const DefTile& t) {
    Line line('%');
    line << t.number << '=' << t.lower << ',' << t.upper;
    // The walls are told apart by position alone, so this order is part of the format.
    for (const DefWall* wall : {&t.left, &t.front, &t.right, &t.back}) add_wall(line, *wall);
    return line.text();
}

std::string sprite_line(const DefSprite& s) {
    Line line('&');
    line << s.number << '=' << s.bitmap << ',' << s.height << ',' << s.width << ',' << s.flag;
    // The parameters have no count of their own; they simply run to the end of the line.
    for (int p : s.params) line << ',' << p;
    return line.text();
}

std::string moving_cell_line(const DefMovingCell& m) {
    Line line('*');
    // A space parts row and column; commas start after the =.
    line << m.row << ' ' << m.column << '=' << m.tile << ',' << m.height_a << ',' << m.height_b << ',' << m.type;
    for (const DefMovingFrame& f : m.frames) line << ',' << f.height << ',' << f.speed << ',' << f.delay;
    return line.text();
}

std::string animated_object_line(const DefAnimatedObject& a) {
    Line line('+');
    line << a.sprite << '=';
    for (size_t i = 0; i < a.points.size(); ++i) {
        const DefWayPoint& p = a.points[i];
        // Spaces part the five numbers of a point and commas part the points: two points give 1 2
        // 3 4 5,6 7 8 9 10.
        line << (i ? "," : "") << p.x << ' ' << p.y << ' ' << p.z << ' ' << p.speed << ' ' << p.pause;
    }
    return line.text();
}

void add_settings(const DefSettings& s, std::vector<std::string>& lines) {
    // The position in this array decides the letter, from a for width to i for perspective, so an
    // entry that is moved or inserted changes what the later letters mean.
    const int values[] = {s.width,      s.height,      s.cell,     s.floor_size, s.wall_width,
                          s.wall_height, s.unused_g, s.unused_h, s.perspective};
    char letter = 'a';
    for (int value : values) {
        Line line('@');
        line << letter++ << ' ' << value;
        lines.push_back(line.text());
    }
}

}  // namespace

bool build_def_lines(const LevelDefinition& d, std::vector<std::string>& lines) {
    if (!definition_ok(d)) return false;
    for (const std::string& comment : d.comments) {
        Line line(';');
        line << ' ' << comment;
        lines.push_back(line.text());
    }
    add_settings(d.settings, lines);
    // The background takes the letter j, which follows the nine settings; without a background the
    // line is absent.
    if (d.background) {
        Line line('@');
        line << "j " << d.background->file << ", " << d.background->across << ", " << d.background->up;
        lines.push_back(line.text());
    }
    // Bitmaps are written ahead of the animations of their group, and tiles and sprites after
    // both, so lines that define names come before the lines that use them.
    for (const DefBitmap& b : d.floors) lines.push_back(bitmap_line('#', b));
    for (const DefBitmap& b : d.walls) lines.push_back(bitmap_line('$', b));
    for (const DefAnimation& a : d.bitmap_animations) lines.push_back(animation_line('>', a));
    for (const DefBitmap& b : d.sprite_bitmaps) lines.push_back(bitmap_line('^', b));
    for (const DefSpriteSeries& s : d.sprite_series) lines.push_back(series_line(s));
    for (const DefAnimation& a : d.sprite_animations) lines.push_back(animation_line('<', a));
    for (const DefTile& t : d.tiles) lines.push_back(tile_line(t));
    for (const DefSprite& s : d.sprites) lines.push_back(sprite_line(s));
    for (const DefMovingCell& m : d.moving_cells) lines.push_back(moving_cell_line(m));
    for (const DefAnimatedObject& a : d.animated_objects) lines.push_back(animated_object_line(a));
    return true;
}

bool build_def_file(const LevelDefinition& definition, ByteWriter& out) {
    std::vector<std::string> lines;
    // A definition that fails the checks never reaches build_text_file, so `out` stays as it was.
    return build_def_lines(definition, lines) && build_text_file(lines, out);
}

bool save_def_file(const std::string& path, const LevelDefinition& definition) {
    ByteWriter out;
    return build_def_file(definition, out) && out.save(path);
}
