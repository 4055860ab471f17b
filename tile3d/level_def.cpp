/*
 * Reads a level definition into the global level tables in two passes over the file. The first
 * counts the '#' and '$' lines, which size the texture pool; the second gives line after line to
 * interpret, which picks a reader by the first character. Readers look up what earlier lines
 * defined: animations and tiles need their bitmaps, sprites their sprite bitmaps, moving cells
 * their tiles and animated objects their sprites, so the order of the lines matters. A fault found
 * by a reader ends the process, while a file that cannot be opened makes read_level_definition
 * return 1. The world's size is checked after the last line, since its settings may stand
 * anywhere.
 */
#include "tile3d/level_def.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/io.h"
#include "tile3d/background.h"
#include "tile3d/error_box.h"
#include "tile3d/named_alloc.h"
#include "tile3d/pcx_texture.h"
#include "tile3d/pool_columns.h"
#include "tile3d/text_line.h"
#include "tile3d/world.h"

namespace {

constexpr u32 kLineBufferSize = 11000;
constexpr s32 kMaxWorldSide = 1024;
constexpr s32 kMaxBlend = 4;
// The largest side of a pool bitmap, and the texels across a band that floor_offset and
// wall_offset divide by.
constexpr s32 kMaxPoolSide = 256;
// Pictures keep the 236 colours of the game palette from entry 10 on.
constexpr s32 kPictureColours = 236;
constexpr s32 kPictureFirstEntry = 10;

// The definition being read and its line buffer; set by read_level_definition
// while it runs, released at its end or by release_definition_reader.
ZQ_FILE* definition_file = nullptr;
char* line_buffer = nullptr;

// Lines of the file that begin with '#' and '$' (first pass), at most the
// bitmap table's limit; the pool holds this many of each.
s32 floor_lines = 0;
s32 wall_lines = 0;
// Floor and wall bitmaps placed in the pool so far; each has its own bands.
s32 floors_placed = 0;
// Kept apart from bitmap_count, which also counts the entries that animations add; those reuse a
// frame's pixels and take no place in the pool.
s32 walls_placed = 0;
// Which of @d, @e and @f this definition has set; once all three are, the
// pool is allocated before the next line is interpreted.
bool floor_size_set = false;
bool wall_width_set = false;
bool wall_height_set = false;

// The definition as found on disk, its lines read in the second pass and
// the number of the line being interpreted (0 once the file is read); set by
// read_level_definition, for the line beside a fatal box.
std::string found_name;
s32 lines_read = 0;
s32 current_line = 0;

// The line on stderr beside a fault of the definition: the file and where
// the fault is, with `reason` after the line number when it is given. A
// fault outside any line (no memory for the tables) has no line of its own.
void tell_definition_fault(const char* reason) {
    if (current_line == 0) {
        if (reason) file_problem_line(found_name, "%s", reason);
    } else if (reason) {
        file_problem_line(found_name, "line %d %s", current_line, reason);
    } else {
        // Reached from definition_fatal, whose box text already tells the fault, so this adds just
        // the place.
        file_problem_line(found_name, "the box's fault is on line %d", current_line);
    }
}

// The line on stderr comes first because fatal_error does not return. The file is closed and its
// pointer cleared, so a release_definition_reader that runs after a hook has unwound does not
// close it twice; the line buffer is left for that call to free.
[[noreturn]] void end_definition(const char* reason, const char* text) {
    tell_definition_fault(reason);
    if (definition_file) zq_io_file_close(definition_file);
    definition_file = nullptr;
    // The text is already formatted and can hold names from the file, so it is passed as an
    // argument: a '%' in a name must not be read as a format.
    fatal_error("%s", text);
}

// Ends the process with the message, closing the definition first.
[[noreturn]] void definition_fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
void definition_fatal(const char* format, ...) {
    char text[ERROR_BOX_TEXT_SIZE];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    end_definition(nullptr, text);
}

// The same with what is wrong with the line, for a box that does not say it.
[[noreturn]] void definition_fatal_because(const std::string& reason, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void definition_fatal_because(const std::string& reason, const char* format, ...) {
    char text[ERROR_BOX_TEXT_SIZE];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    end_definition(reason.c_str(), text);
}

// "has 3 of the 6 names a tile needs", for a line cut short.
std::string has_few(s32 found, s32 needed, const char* what) {
    return "has " + std::to_string(found) + " of the " + std::to_string(needed) + " " + what;
}

constexpr const char* kBitmapBeforePool = "places a bitmap before @d, @e and @f have given the texture pool's sizes";

// ------------------------------------------------------------ tokens

// A line taken apart token by token.
class Tokens {
public:
    // start steps over what marks the kind of line: 1 for a single character such as '#', 2 for
    // '@j'. Blanks and control bytes after it are skipped.
    Tokens(const std::string& line, size_t start) : line_(line), at_(start) {
        while (at_ < line_.size() && static_cast<unsigned char>(line_[at_]) <= 0x20) ++at_;
    }

    // A leading '*' (ping-pong), taken when present.
    bool star() {
        // The name has to follow the star directly, because name() skips no blanks in front and
        // would return an empty string.
        if (at_ < line_.size() && line_[at_] == '*') return ++at_, true;
        return false;
    }
    // Up to a blank, '=' or the end; then blanks and '=' are skipped.
    std::string name() {
        // From "ROCK = ROCK.PCX" this takes ROCK and leaves the position on the R of the file
        // name.
        std::string token = until(" =");
        skip(" =");
        return token;
    }
    // Up to a blank or the end ('#', '$', '^' file names).
    std::string rest_word() { return until(" "); }
    // Blanks (and every byte up to 0x20) and ',' skipped, then up to a blank,
    // ',' or the end. False at the end of the line.
    bool list(std::string& token, const char* stops = " ,") {
        while (at_ < line_.size() && (static_cast<unsigned char>(line_[at_]) <= 0x20 || line_[at_] == ',')) ++at_;
        // At the end of the line token keeps what it held; read_background relies on its file name
        // then staying empty.
        if (at_ >= line_.size()) return false;
        // A run of separators counts as one, so "A,,B" gives A and B with no empty item between. A
        // tab is skipped in front of a token but does not end one.
        token = until(stops);
        return true;
    }
    // value changes only when a token was there, so a caller's starting value survives a false
    // return.
    bool list_number(s32& value) {
        std::string token;
        if (!list(token)) return false;
        value = saturating_number(token);
        return true;
    }
    // The moving cell's column: up to a blank, ',', '=' or the end, then
    // blanks, ',' and '=' skipped.
    bool column(s32& value) {
        std::string token;
        if (!list(token, " ,=")) return false;
        value = saturating_number(token);
        // In "3,4=12" list_number has taken 3 and this takes 4. The '=' must go here, since list()
        // does not skip it and would give "=12" as the next token.
        skip(" ,=");
        return true;
    }

private:
    // May return an empty string when the position already stands on a stop. strchr also finds a
    // NUL byte, the end of stops, but lines come from C strings and hold none.
    std::string until(const char* stops) {
        const size_t start = at_;
        while (at_ < line_.size() && !std::strchr(stops, line_[at_])) ++at_;
        return line_.substr(start, at_ - start);
    }
    void skip(const char* what) {
        while (at_ < line_.size() && std::strchr(what, line_[at_])) ++at_;
    }

    // A reference, so the line must outlive its Tokens; the readers build theirs on their own
    // parameter, which lasts for the call.
    const std::string& line_;
    size_t at_;
};

// Takes a copy, as upcase_string rewrites the bytes in place and the caller's string has to stay
// as it is.
std::string upper_case(std::string name) {
    upcase_string(name.data());
    return name;
}

// `name` upper-cased, refused when no table could hold it.
std::string table_name(const std::string& name) {
    // A name must be shorter than NAME_SIZE, because store_name copies it over zeroes without a
    // check of its own and needs a byte left for the NUL.
    if (name.size() >= static_cast<size_t>(NAME_SIZE)) definition_fatal("Name too long ( maximun 39 ) : %s", name.c_str());
    return upper_case(name);
}

void store_name(char (&out)[NAME_SIZE], const std::string& name) {
    std::memset(out, 0, sizeof out);
    std::memcpy(out, name.c_str(), name.size());
}

// Keeps the low 16 bits and does not clamp: 40000 becomes -25536.
s16 to_s16(s32 value) { return static_cast<s16>(value); }

// ------------------------------------------------------------ settings

bool is_pool_side(s32 value) { return value >= 1 && value <= kMaxPoolSide && (value & (value - 1)) == 0; }

// Stores one of the pool's three sizes and marks it as given. The marker is set after the checks,
// so interpret allocates the pool from accepted sizes alone.
void set_pool_size(s32& field, bool& marker, char letter, s32 value, bool power_of_two) {
    // The bitmaps' offsets follow from these sizes, so after the pool exists a line may repeat a
    // size but not change it.
    if (tile_buffer && value != field)
        definition_fatal("Bitmap sizes cant change once the bitmaps are loaded -> @%c %d", letter, value);
    // Floor sides and wall widths are powers of two, so that whole bitmaps fill the 256 texels of
    // a band: 64 fits four times, while 96 is refused because 96 & 95 is 64. A wall's height may
    // be any number from 1 to 256, as bands are stacked by it.
    if (power_of_two ? !is_pool_side(value) : (value < 1 || value > kMaxPoolSide))
        definition_fatal("Wrong bitmap size -> @%c %d", letter, value);
    field = value;
    marker = true;
}

void read_setting(const std::string& line) {
    // The number starts right after the letter. A line without one gives 0, which set_pool_size
    // refuses at once and check_world_size refuses for @a, @b and @c unless a later line replaces
    // it.
    const s32 value = line.size() > 2 ? saturating_number(line.substr(2)) : 0;
    LevelSettings& s = level_settings;
    switch (line.size() > 1 ? line[1] : '\0') {
        case 'a': s.world_width = value; break;
        case 'b': s.world_height = value; break;
        case 'c': s.cell_size = value; break;
        case 'd': set_pool_size(s.floor_size, floor_size_set, 'd', value, true); break;
        case 'e': set_pool_size(s.wall_width, wall_width_set, 'e', value, true); break;
        case 'f': set_pool_size(s.wall_height, wall_height_set, 'f', value, false); break;
        case 'g': s.setting_g = value; break;
        case 'h': s.setting_h = value; break;
        case 'i': s.perspective_distance = value; break;
        default: break;
    }
}

void load_level_picture(const char* path, PcxPicture* picture) {
    cargar_pcx(path, kPictureColours, kPictureFirstEntry, kPictureFirstEntry, picture);
}

void read_background(const std::string& line) {
    Tokens t(line, 2);
    std::string file;
    t.list(file);
    // A further '@j' line still needs a file name in its place, but the picture already loaded
    // stays and just the scales change.
    if (!panorama.loaded) {
        load_level_picture(file.c_str(), &panorama.picture);
        // Set after the load, because free_background_picture takes this flag to mean that the
        // picture's pixels are there to free.
        panorama.loaded = 1;
    }
    s32 across = 0, up = 0;
    if (!t.list_number(across)) definition_fatal("Parameter missing in Background (hor)");
    // The scales are percentages of the screen's size; from 100 up the copy is no smaller than the
    // screen, which background_covers_frame asks for.
    if (across < 100) definition_fatal("*Scale for background should be at least 100 -> %d", across);
    if (!t.list_number(up)) definition_fatal("Parameter missing in Background (ver)\n");
    if (up < 100) definition_fatal("Scale for background should be at least 100 -> %d", up);
    level_settings.background_scale_across = across;
    level_settings.background_scale_up = up;
}

// ------------------------------------------------------------ the pool

s32 bands(s32 count, s32 per_band) { return (count - 1) / per_band + 1; }

// Bytes the floors take, which is also where the walls start. Five floors of side 64 stand four to
// a band, so (5 - 1) / 4 + 1 = 2 bands of 64 rows. Without any '#' line a side below 256 still
// takes one band, since -1 / 4 is 0; a side of 256 takes none.
u32 floor_bands_size() {
    const s32 d = level_settings.floor_size;
    return static_cast<u32>(bands(floor_lines, kMaxPoolSide / d) * d * TEXTURE_POOL_WIDTH);
}

// Wall rows are read modulo 256, so a pool of walls lower than 256 keeps
// 256 - f blank rows after its last band.
void allocate_pool() {
    const s32 e = level_settings.wall_width, f = level_settings.wall_height;
    // Nine walls 64 wide and 128 high stand four to a band: (9 - 1) / 4 + 1 = 3 bands, 384 rows.
    const u32 walls = static_cast<u32>(bands(wall_lines, kMaxPoolSide / e) * f * TEXTURE_POOL_WIDTH);
    // The floors, the walls and the blank rows: with f = 128 the last band has 128 rows after it,
    // so its row 255 is still inside the block.
    const u32 size = floor_bands_size() + walls + static_cast<u32>((kMaxPoolSide - f) * TEXTURE_POOL_WIDTH);
    tile_buffer = static_cast<u8*>(zq_mem_alooc(size, "tile buffer in load level"));
    if (!tile_buffer) definition_fatal("Sorry, Not enough memory for tiles");
    // copy_bitmap_to_page leaves the rest of a slot alone when a picture is smaller, so that rest
    // shows colour 0.
    std::memset(tile_buffer, 0, size);
    tile_buffer_size = size;
}

// Where floor k begins in the pool. With d = 64, floor 5 has k x d = 320: band 320 / 256 = 1, so
// 64 rows down, and 320 % 256 = 64 texels across.
u32 floor_offset(s32 k) {
    const s32 d = level_settings.floor_size;
    return static_cast<u32>((k * d / kMaxPoolSide) * (d * TEXTURE_POOL_WIDTH) + (k * d) % kMaxPoolSide);
}

// The same for walls, counted from the end of the floors, with bands f rows high. With e = 128,
// wall 5 has k x e = 640: two bands down and 128 texels across.
u32 wall_offset(s32 k) {
    const s32 e = level_settings.wall_width, f = level_settings.wall_height;
    return floor_bands_size() + static_cast<u32>((k * e / kMaxPoolSide) * (f * TEXTURE_POOL_WIDTH) + (k * e) % kMaxPoolSide);
}

// ------------------------------------------------------------ bitmaps

struct FileToken {
    std::string path;
    s32 blend = 0;
    // 1 when the token holds a '#'. Pool bitmaps keep it in their entry; sprite bitmaps ignore it.
    u8 hash = 0;
};

// FILE[%n][#]: '%' and '#' end the name; '%' gives the blend value.
FileToken file_token(const std::string& token, const std::string& name) {
    FileToken file;
    // Whichever mark comes first ends the path, so WALL.PCX%2# and WALL.PCX#%2 both name WALL.PCX.
    // With neither mark the whole token is the path.
    file.path = token.substr(0, token.find_first_of("%#"));
    const size_t percent = token.find('%');
    if (percent != std::string::npos) file.blend = saturating_number(token.substr(percent + 1));
    file.hash = token.find('#') != std::string::npos;
    // 1 to 4 are the numbers BlendTable accepts; 0, also the value without a '%', names no table.
    if (file.blend < 0 || file.blend > kMaxBlend)
        definition_fatal("Wrong blend value ( 0 to 4 ) : %d in %s", file.blend, name.c_str());
    return file;
}

// Places one '#' or '$' picture in the next slot of the pool and adds its entry to the bitmap
// table. Floors and walls share that table and its names, but count their slots separately.
void read_pool_bitmap(const std::string& line, bool wall) {
    if (!tile_buffer) definition_fatal_because(kBitmapBeforePool, "ERROR FATAL!!!");
    Tokens t(line, 1);
    const std::string name = table_name(t.name());
    const FileToken file = file_token(t.rest_word(), name);
    if (find_bitmap(name.c_str()) != NAME_NOT_FOUND) definition_fatal("Bitmap name already exist : %s", name.c_str());
    // The table's last entry stays unused; count_pool_lines stops at the same limit.
    if (bitmap_count >= MAX_BITMAPS - 1) definition_fatal("Too many bitmaps");
    s32& placed = wall ? walls_placed : floors_placed;
    // The pool has slots for the lines counted in the first pass and no more; a bitmap beyond them
    // would be written outside its bands.
    if (placed >= (wall ? wall_lines : floor_lines)) definition_fatal("Too many bitmaps");
    const u32 offset = wall ? wall_offset(placed) : floor_offset(placed);
    const s32 width = wall ? level_settings.wall_width : level_settings.floor_size;
    const s32 height = wall ? level_settings.wall_height : level_settings.floor_size;
    PcxPicture picture{};
    // The picture is a temporary: its pixels belong to this function until they are in the pool
    // and freed below.
    load_level_picture(file.path.c_str(), &picture);
    BitmapEntry& entry = bitmap_index[bitmap_count];
    entry = {};
    store_name(entry.name, name);
    entry.offset = offset;
    entry.has_colour0 = static_cast<u8>(
        copy_bitmap_to_page(picture.height, picture.width, picture.pixels, tile_buffer, offset, width, height));
    entry.blend = static_cast<u8>(file.blend);
    entry.hash = file.hash;
    zq_mem_alooc_free(picture.pixels);
    // Both counts rise once the entry is whole: placed picks the next slot, bitmap_count the next
    // entry.
    ++placed;
    ++bitmap_count;
}

// Called for pictures and for animations, since both add an entry to the sprite bitmap table. Its
// last entry stays unused.
void check_sprite_bitmap_room() {
    if (sprite_bitmap_count >= MAX_SPRITE_BITMAPS - 1) definition_fatal("Too many Sprite Bitmaps!");
}

void read_sprite_bitmap(const std::string& line) {
    // Sprite bitmaps get blocks of their own outside the pool, yet their lines too have to come
    // after @d, @e and @f.
    if (!tile_buffer) definition_fatal_because(kBitmapBeforePool, "ERROR FATAL!!!");
    Tokens t(line, 1);
    const std::string name = table_name(t.name());
    const FileToken file = file_token(t.rest_word(), name);
    if (find_sprite_bitmap(name.c_str()) != NAME_NOT_FOUND)
        definition_fatal("Sprite Bitmap name already exist : %s", name.c_str());
    check_sprite_bitmap_room();
    PcxPicture picture{};
    load_level_picture(file.path.c_str(), &picture);
    // The picture is kept whole at its own size, without the cropping that a pool bitmap gets.
    const u32 size = static_cast<u32>(picture.width * picture.height);
    auto* pixels = static_cast<u8*>(zq_mem_alooc(size, "1 sprite bitmap index DATA in load level"));
    if (!pixels) {
        zq_mem_alooc_free(picture.pixels);
        definition_fatal("Not enough memory for Sprite Bitmap%s", name.c_str());
    }
    std::memcpy(pixels, picture.pixels, size);
    zq_mem_alooc_free(picture.pixels);
    SpriteBitmapEntry& entry = sprite_bitmap_index[sprite_bitmap_count++];
    entry = {};
    store_name(entry.name, name);
    entry.blend = static_cast<u8>(file.blend);
    entry.height = to_s16(picture.height);
    entry.width = to_s16(picture.width);
    entry.pixels = pixels;
    // No animation; read_animation stores its index here in the entry it adds.
    entry.animation = -1;
    // This entry owns the block. An animation's entry points to the same pixels without setting
    // the mark, so that the block has one owner.
    entry.owns_pixels = 1;
}

// ------------------------------------------------------------ animations

void read_animation(const std::string& line, u8 kind) {
    // Reads the name and then pairs of frame and delay, as in "<*FIRE=FIRE00,5,FIRE01,5", and adds
    // a bitmap entry of the same kind under the animation's name. Tiles and sprites can then name
    // an animation just as they name a picture.
    const bool of_bitmaps = kind == ANIMATION_OF_BITMAPS;
    if (animated_bitmap_count >= MAX_ANIMATED_BITMAPS - 1) definition_fatal("Too many animated Bitmaps!");
    Tokens t(line, 1);
    const bool ping_pong = t.star();
    const std::string name = table_name(t.name());
    // The name has to be new in the table that receives the entry; the other kind's table is not
    // searched.
    if (of_bitmaps && find_bitmap(name.c_str()) != NAME_NOT_FOUND)
        definition_fatal("Bitmap name already exist : %s", name.c_str());
    if (!of_bitmaps && find_sprite_bitmap(name.c_str()) != NAME_NOT_FOUND)
        definition_fatal("Sprite Bitmap name already exist : %s", name.c_str());

    // Filled in place, so that what was read stands in the table.
    AnimatedBitmap& a = animated_bitmap_index[animated_bitmap_count];
    a = {};
    a.kind = kind;
    a.ping_pong = ping_pong;
    std::string frame;
    while (t.list(frame)) {
        const s32 entry = of_bitmaps ? find_bitmap(frame.c_str()) : find_sprite_bitmap(frame.c_str());
        // Frames must stand on earlier lines. Every negative answer is refused here, since the
        // entry is used as an index below.
        if (entry < 0)
            definition_fatal("%s%s", of_bitmaps ? "Bitmap doesn't exist " : "Sprite Bitmap doesn't exist ",
                             upper_case(frame).c_str());
        s32 delay = 0;
        if (!t.list_number(delay)) definition_fatal("Delay Parameter missing in animated bitmap %s", name.c_str());
        // Checked before the store: a line may fill the arrays completely, and one frame more ends
        // the process instead of being written past them.
        if (a.frame_count == ANIMATION_MAX_FRAMES)
            definition_fatal("You cant have more than %i frames in animated bitmap : %s", ANIMATION_MAX_FRAMES,
                             name.c_str());
        a.frames[a.frame_count] = to_s16(entry);
        a.delays[a.frame_count] = to_s16(delay);
        ++a.frame_count;
    }
    if (a.frame_count == 0) definition_fatal("An animated bitmap should have at least 1 frame! -> %s", name.c_str());
    a.timer = a.delays[0];
    a.owner = -1;
    a.loops = -1;
    a.active = 1;

    if (of_bitmaps) {
        if (bitmap_count >= MAX_BITMAPS - 1) definition_fatal("Too many bitmaps");
        BitmapEntry& entry = bitmap_index[bitmap_count];
        // Starts as a copy of the first frame's entry, pool offset and blend included, so no slot
        // of the pool is used; then the name is replaced.
        entry = bitmap_index[a.frames[0]];
        store_name(entry.name, name);
        // The index of the entry just added; the count rises in the same step.
        a.target = to_s16(bitmap_count++);
    } else {
        check_sprite_bitmap_room();
        const SpriteBitmapEntry& first = sprite_bitmap_index[a.frames[0]];
        SpriteBitmapEntry& entry = sprite_bitmap_index[sprite_bitmap_count];
        entry = {};
        store_name(entry.name, name);
        entry.blend = first.blend;
        entry.height = first.height;
        entry.width = first.width;
        // Shared with the first frame, not copied: the frame's entry remains the owner.
        entry.pixels = first.pixels;
        // Still this animation's own index, because the count does not rise until the end.
        entry.animation = to_s16(animated_bitmap_count);
        a.target = to_s16(sprite_bitmap_count++);
    }
    ++animated_bitmap_count;
}

// Declared ahead because read_sprite_series calls it with the lines it makes, while interpret
// itself calls that reader.
void interpret(const std::string& line);

// ']': N sprite bitmaps and the animation over them, as generated lines.
void read_sprite_series(const std::string& line) {
    // "]FIRE=FLAME,2,5" becomes the lines "^FIRE00=FLAME00.PCX", "^FIRE01=FLAME01.PCX" and
    // "<FIRE=FIRE00,5,FIRE01,5". The usual readers take them, with their checks.
    Tokens t(line, 1);
    const bool ping_pong = t.star();
    // Its length is checked when the generated lines are read. The two digits count there, so the
    // name must be two characters shorter than a table allows.
    const std::string name = upper_case(t.name());
    std::string file_base;
    s32 count = 0, delay = 0;
    // Reads in order and stops at the first value missing, so found is the number of values
    // present.
    const s32 found = !t.list(file_base) ? 0 : !t.list_number(count) ? 1 : !t.list_number(delay) ? 2 : 3;
    if (found < 3)
        definition_fatal_because(has_few(found, 3, "values a picture series needs"),
                                 "Parameters missing in super animated bitmap %s", name.c_str());
    if (count > ANIMATION_MAX_FRAMES)
        definition_fatal("You cant have more than %i frames in animated bitmap : %s", ANIMATION_MAX_FRAMES,
                         name.c_str());
    std::string animation = std::string("<") + (ping_pong ? "*" : "") + name + "=";
    // A count of 0 or less makes no pictures; the animation line then has no frames, which
    // read_animation refuses.
    for (s32 k = 0; k < count; ++k) {
        // Two digits with a leading zero: 7 gives "07" and 12 gives "12".
        const char digits[3] = {static_cast<char>('0' + k / 10), static_cast<char>('0' + k % 10), '\0'};
        // current_line stays on the ']' line, so a fault in a generated line is reported there.
        interpret("^" + name + digits + "=" + file_base + digits + ".PCX");
        animation += (k ? "," : "") + name + digits + "," + std::to_string(delay);
    }
    // Comes last, because read_animation looks the frames up by name.
    interpret(animation);
}

// ------------------------------------------------------------ tiles and sprites

s16 tile_bitmap(const std::string& name) {
    const s32 entry = find_bitmap(name.c_str());
    // Only NAME_NOT_FOUND is refused; another negative answer would go into the tile as it is.
    if (entry == NAME_NOT_FOUND) definition_fatal("Bitmap name don't exist : %s", name.c_str());
    return to_s16(entry);
}

void read_tile(const std::string& line) {
    Tokens t(line, 1);
    const s32 number = saturating_number(t.name());
    // Tile numbers start at 1, while read_sprite accepts 0 as well.
    if (number < 1 || number > MAX_TILE_NUMBER) definition_fatal("Wrong tile number : %d", number);
    TileDef& tile = tiles[number];
    if (tile.defined) definition_fatal("Tile number already defined : %d", number);
    std::string names[6];  // lower, upper, left, front, right, back
    for (s32 i = 0; i < 6; ++i)
        if (!t.list(names[i]))
            definition_fatal_because(has_few(i, 6, "names a tile needs"), "Very Few parameters in tile number %d",
                                     number);
    for (std::string& name : names) upcase_string(name.data());
    for (int i = 0; i < 2; ++i)
        if (!names[i].empty() && names[i].back() == '!')
            definition_fatal("ERROR: You couldn't use the property '!' for floors - Tile %d", number);
    // names[2 + wall] relies on the wall constants running from 0 to 3 in the order of the names:
    // left, front, right, back.
    for (int wall = WALL_LEFT; wall <= WALL_BACK; ++wall) {
        std::string& name = names[2 + wall];
        tile.wall_property[wall] = !name.empty() && name.back() == '!';
        // The mark is not part of the bitmap's name: "BRICK!" sets the property and must be looked
        // up as BRICK.
        if (tile.wall_property[wall]) name.pop_back();
    }
    tile.lower = tile_bitmap(names[0]);
    tile.upper = tile_bitmap(names[1]);
    s16 walls[4];
    for (int wall = WALL_LEFT; wall <= WALL_BACK; ++wall) walls[wall] = tile_bitmap(names[2 + wall]);
    tile.left_wall = walls[WALL_LEFT];
    tile.front_wall = walls[WALL_FRONT];
    tile.right_wall = walls[WALL_RIGHT];
    tile.back_wall = walls[WALL_BACK];
    // Set once the whole line has been accepted; read_moving_cell tests it before using a tile.
    tile.defined = 1;
}

// A size from the file: -P is P percent of the bitmap's, in single precision.
s16 sprite_size(s32 value, s16 bitmap_size) {
    // Sizes of 0 and up are taken as given: -50 for a bitmap 64 high gives 64 x 50 x 0.01 = 32.
    if (value >= 0) return to_s16(value);
    // Widened before the sign changes, because the lowest s32 has no positive counterpart in 32
    // bits.
    const float scaled = static_cast<float>(bitmap_size) * static_cast<float>(-static_cast<long long>(value)) * 0.01f;
    const s32 size = saturating_trunc(scaled);
    // Without the cap a large percentage would wrap to a negative size.
    return static_cast<s16>(size > 32767 ? 32767 : size);
}

// Reads a bitmap name and eleven numbers. Sizes in percent are worked out here from the bitmap's
// own, so its line has to come first.
void read_sprite(const std::string& line) {
    Tokens t(line, 1);
    const s32 number = saturating_number(t.name());
    if (number < 0 || number > MAX_SPRITE_NUMBER) definition_fatal("Wrong sprite number : %d", number);
    SpriteDef& sprite = sprites[number];
    if (sprite.defined) definition_fatal("Sprite number already defined : %d", number);
    std::string bitmap_name;
    s32 values[11];  // height, width, flag, p4..p11
    const auto few = [number](s32 found) {
        // The name counts as the first of the 12 values: a line with the name and two numbers
        // fails at i = 2 and "has 3 of the 12".
        definition_fatal_because(has_few(found, 12, "values a sprite needs"), "Very Few parameters in sprite number %d",
                                 number);
    };
    if (!t.list(bitmap_name)) few(0);
    for (s32 i = 0; i < 11; ++i)
        if (!t.list_number(values[i])) few(1 + i);
    const s32 bitmap = find_sprite_bitmap(bitmap_name.c_str());
    if (bitmap == NAME_NOT_FOUND)
        definition_fatal("Sprite Bitmap name don't exist : %s", upper_case(bitmap_name).c_str());
    const s32 height = values[0], width = values[1], flag = values[2];
    // The null name gives a sprite without a bitmap, so there is no size to take a percentage of.
    // This also means that the 0 passed to sprite_size below is not used.
    if (bitmap == NAME_IS_NULL && (height < 0 || width < 0))
        definition_fatal("A size in percent needs a sprite bitmap -> sprite number %d", number);
    if (flag < 0 || flag > kMaxBlend) definition_fatal("Wrong sprite flag ( 0 to 4 ) : %d in sprite number %d", flag, number);
    sprite.bitmap = to_s16(bitmap);
    sprite.height = sprite_size(height, bitmap >= 0 ? sprite_bitmap_index[bitmap].height : 0);
    sprite.width = sprite_size(width, bitmap >= 0 ? sprite_bitmap_index[bitmap].width : 0);
    sprite.flag = static_cast<u8>(flag);
    // The first three values are height, width and flag, so parameters[0] is the line's p4.
    for (s32 p = 0; p < SPRITE_PARAMETERS; ++p) sprite.parameters[p] = to_s16(values[3 + p]);
    sprite.defined = 1;
}

// ------------------------------------------------------------ moving cells and animated objects

void read_moving_cell(const std::string& line) {
    Tokens t(line, 1);
    // The zeroes matter: the message for a short line prints z and x even when they were not read.
    s32 z = 0, x = 0, tile = 0, a = 0, b = 0, type = 0;
    // Tokens are taken strictly in order: "*3,4=12,0,64,1" gives row 3, column 4, tile 12, heights
    // 0 and 64 and type 1. Groups of height, speed and delay follow.
    const s32 found = !t.list_number(z)      ? 0
                      : !t.column(x)         ? 1
                      : !t.list_number(tile) ? 2
                      : !t.list_number(a)    ? 3
                      : !t.list_number(b)    ? 4
                      : !t.list_number(type) ? 5
                                             : 6;
    if (found < 6)
        definition_fatal_because(has_few(found, 6, "numbers a moving cell needs"),
                                 "Parameters missing in moving cell -> z:%d x:%d", z, x);
    if (tile < 1 || tile > MAX_TILE_NUMBER || !tiles[tile].defined)
        definition_fatal("A tile number used by an animated cell, is NOT defined! ->%d", tile);
    if (mov_cell_count >= MAX_MOVING_CELLS) definition_fatal("Too many moving cells!");
    MovingCell& m = mov_cell_index[mov_cell_count];
    m = {};
    // Row and column are not compared with the world here, because @a and @b may still follow;
    // check_world_size does it after the last line.
    m.row = to_s16(z);
    m.column = to_s16(x);
    m.tile = to_s16(tile);
    m.height_a = to_s16(a);
    m.height_b = to_s16(b);
    m.type = static_cast<u8>(type);
    s32 height = 0, speed = 0, delay = 0;
    // A missing height ends the list, but a height without its speed and delay is a fault.
    while (t.list_number(height)) {
        if (!t.list_number(speed)) definition_fatal("Speed parameter missing in moving cell -> %d x:%d", z, x);
        if (!t.list_number(delay)) definition_fatal("Delay parameter missing in moving cell -> %d x:%d", z, x);
        if (m.frame_count == MOVING_CELL_MAX_FRAMES)
            definition_fatal("You cant have more than %i frames per moving cell", MOVING_CELL_MAX_FRAMES);
        m.heights[m.frame_count] = to_s16(height);
        m.speeds[m.frame_count] = to_s16(speed);
        m.delays[m.frame_count] = to_s16(delay);
        ++m.frame_count;
    }
    if (m.frame_count == 0) definition_fatal("A moving cell should have at least 1 frame! -> %d x:%d", z, x);
    m.current_height = NOT_STARTED;
    m.delay_timer = NOT_STARTED;
    ++mov_cell_count;
}

// Leg i runs from point i to point i + 1, the last one back to point 0.
void compute_legs(AnimatedObject& a) {
    // From (0, 0, 0) to (30, 40, 0) at speed 5 the length is 50, the duration 10 and the velocity
    // (3, 4, 0). A single point gives j = 0, a leg to itself with length 0.
    for (s32 i = 0; i < a.point_count; ++i) {
        const s32 j = (i + 1) % a.point_count;
        const double dx = a.x[j] - a.x[i], dy = a.y[j] - a.y[i], dz = a.z[j] - a.z[i];
        const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Speed 0 over a real distance gives an infinite duration; step then comes out as 0 and
        // the object has no velocity on that leg.
        double duration = length / a.speeds[i];
        // A leg of no length ends at once, whatever its speed.
        if (std::isnan(duration) || length == 0) duration = 0;
        // A duration of 0 must not be divided by, so such a leg gets zero velocity.
        const double step = duration != 0 ? 1 / duration : 0;
        a.leg_duration[i] = duration;
        a.velocity_x[i] = dx * step;
        a.velocity_y[i] = dy * step;
        a.velocity_z[i] = dz * step;
    }
}

void read_animated_object(const std::string& line) {
    Tokens t(line, 1);
    const s32 number = saturating_number(t.name());
    if (number < 0 || number > MAX_SPRITE_NUMBER || !sprites[number].defined)
        definition_fatal("An Sprite number used by an animated objetc, is NOT defined! -> %d", number);
    if (ani_objects_count >= MAX_ANIMATED_OBJECTS) definition_fatal("Too many animated objects!");
    AnimatedObject& a = Ani_Objects_Index[ani_objects_count];
    a = {};
    a.sprite = to_s16(number);
    a.object = -1;
    static const char* const kMissing[] = {"'Y' parameter missing in animated object -> ",
                                           "'Z' parameter missing in animated object -> ",
                                           "Speed parameter missing in animated object -> ",
                                           "Delay parameter missing in animated object -> "};
    s32 point[5];
    // No value ends the list of points. Once X is there, Y, Z, speed and pause must follow, and
    // kMissing[i - 1] names the one that does not.
    while (t.list_number(point[0])) {
        for (int i = 1; i < 5; ++i)
            if (!t.list_number(point[i])) definition_fatal("%s%d", kMissing[i - 1], number);
        if (a.point_count == ANIMATED_OBJECT_MAX_POINTS)
            definition_fatal("You cant have more than %i frames per animated object", ANIMATED_OBJECT_MAX_POINTS);
        const s32 p = a.point_count++;
        a.x[p] = to_s16(point[0]);
        a.y[p] = to_s16(point[1]);
        a.z[p] = to_s16(point[2]);
        a.speeds[p] = to_s16(point[3]);
        a.pauses[p] = to_s16(point[4]);
    }
    if (a.point_count == 0) definition_fatal("An animated objectl should have at least 1 frame! -> %d", number);
    // Needs the complete list, because the last leg leads back to point 0.
    compute_legs(a);
    a.pause_timer = NOT_STARTED;
    a.leg_time_left = a.leg_duration[0];
    ++ani_objects_count;
}

// ------------------------------------------------------------ the file

void interpret(const std::string& line) {
    // Stands before the test for an empty line, so whatever line follows the third size allocates
    // the pool. It happens once, while tile_buffer is null.
    if (floor_size_set && wall_width_set && wall_height_set && !tile_buffer) allocate_pool();
    if (line.empty()) return;
    // The kind must be the very first character: a line that starts with a blank counts as a
    // comment.
    switch (line[0]) {
        // Letters are matched in lower case; read_setting ignores those it does not know.
        case '@': line.size() > 1 && line[1] == 'j' ? read_background(line) : read_setting(line); break;
        case '#': read_pool_bitmap(line, false); break;
        case '$': read_pool_bitmap(line, true); break;
        case '^': read_sprite_bitmap(line); break;
        case '>': read_animation(line, ANIMATION_OF_BITMAPS); break;
        case '<': read_animation(line, ANIMATION_OF_SPRITE_BITMAPS); break;
        case ']': read_sprite_series(line); break;
        case '%': read_tile(line); break;
        case '&': read_sprite(line); break;
        case '*': read_moving_cell(line); break;
        case '+': read_animated_object(line); break;
        default: break;  // a comment
    }
}

template <typename T>
T* allocate_table(s32 count, const char* tag, const char* failure) {
    auto* table = static_cast<T*>(zq_mem_alooc(static_cast<u32>(sizeof(T) * count), tag));
    if (!table) definition_fatal("%s", failure);
    // The zeroes are the empty state the readers depend on: a defined of 0 marks a tile or sprite
    // number as free.
    std::memset(static_cast<void*>(table), 0, sizeof(T) * count);
    return table;
}

// Overwrites the table pointers without freeing what they held, so an earlier level's tables have
// to be released before this runs.
void allocate_tables() {
    // One more than the highest tile number, since tiles are indexed by number directly.
    tiles = allocate_table<TileDef>(MAX_TILE_NUMBER + 1, "tiles in load level", "Not enough memory for 'tiles'");
    sprites = allocate_table<SpriteDef>(MAX_SPRITES, "sprites in load level", "Not enoght memory for 'sprites'");
    objects = allocate_table<WorldObject>(MAX_OBJECTS, "objects in load level", "Not enoght memory for 'objects'");
    Object_EStuff = allocate_table<ObjectExtra>(MAX_OBJECTS, "objects e_stuff in load level",
                                                "Not enoght memory for 'Object_EStuff'");
    bitmap_index = allocate_table<BitmapEntry>(MAX_BITMAPS, "bitmap index in load level",
                                               "Not enoght memory for 'bitmap index'");
    sprite_bitmap_index = allocate_table<SpriteBitmapEntry>(MAX_SPRITE_BITMAPS, "sprite bitmap index in load level",
                                                            "Not enoght memory for 'sprite bitmap index'");
    animated_bitmap_index = allocate_table<AnimatedBitmap>(MAX_ANIMATED_BITMAPS,
                                                           "animated sprite bitmap index in load level",
                                                           "Not enoght memory for 'animated bitmap index'");
    mov_cell_index = allocate_table<MovingCell>(MAX_MOVING_CELLS, "mov cell index in load level",
                                                "Not enoght memory for 'mov_cell_index'");
    Ani_Objects_Index = allocate_table<AnimatedObject>(MAX_ANIMATED_OBJECTS, "ani objects index in load level",
                                                       "Not enoght memory for 'Ani_Objects_Index'\n");
    bitmap_count = sprite_bitmap_count = animated_bitmap_count = mov_cell_count = ani_objects_count = 0;
}

// First pass: the '#' and '$' lines, which the pool is sized for.
void count_pool_lines() {
    floor_lines = wall_lines = 0;
    while (read_text_line(definition_file, line_buffer, kLineBufferSize) == 0) {
        // Stops at the number of bitmaps the table accepts, so a file with more lines does not
        // enlarge the pool for bitmaps that read_pool_bitmap would refuse.
        if (line_buffer[0] == '#' && floor_lines < MAX_BITMAPS - 1) ++floor_lines;
        if (line_buffer[0] == '$' && wall_lines < MAX_BITMAPS - 1) ++wall_lines;
    }
}

void check_world_size() {
    // Runs with current_line at 0, so the line on stderr gives the reason without a line number.
    const LevelSettings& s = level_settings;
    if (s.world_width < 1 || s.world_width > kMaxWorldSide || s.world_height < 1 || s.world_height > kMaxWorldSide)
        definition_fatal_because("its @a and @b lines give no world of 1 to 1024 cells a side", "The world should have 1 to 1024 rows and columns -> %d x %d", s.world_width,
                         s.world_height);
    if (s.cell_size < 1) definition_fatal_because("its @c line gives a cell size below 1", "Cell size should be at least 1 -> %d", s.cell_size);
    // The cells could not be checked while they were read, as the world's size was not settled
    // then.
    for (s32 i = 0; i < mov_cell_count; ++i) {
        const MovingCell& m = mov_cell_index[i];
        if (!cell_in_grid(m.row, m.column))
            definition_fatal_because("a moving cell lies outside the world its @a and @b lines give",
                                     "A moving cell is outside the world -> z:%d x:%d", m.row, m.column);
    }
}

void close_definition() {
    // The pointer is cleared, so a second call does nothing.
    if (definition_file) zq_io_file_close(definition_file);
    definition_file = nullptr;
}

}  // namespace

// Copies the top-left part of a picture that fits the slot: a larger picture is cropped, and a
// smaller one leaves the rest of the slot as it was.
s32 copy_bitmap_to_page(s32 picture_height, s32 picture_width, const u8* pixels, u8* pool, u32 offset,
                        s32 bitmap_width, s32 bitmap_height) {
    const s32 rows = picture_height < bitmap_height ? picture_height : bitmap_height;
    const s32 columns = picture_width < bitmap_width ? picture_width : bitmap_width;
    s32 has_zero = 0;
    for (s32 y = 0; y < rows; ++y) {
        // Picture rows follow each other directly, while rows of a slot lie TEXTURE_POOL_WIDTH
        // bytes apart, with the band's other bitmaps between them.
        const u8* from = pixels + static_cast<size_t>(y) * picture_width;
        u8* to = pool + offset + static_cast<size_t>(y) * TEXTURE_POOL_WIDTH;
        for (s32 x = 0; x < columns; ++x) {
            to[x] = from[x];
            // Looks at copied texels alone: a colour 0 in the cropped part does not count, nor
            // does the blank rest of the slot.
            has_zero |= from[x] == 0;
        }
    }
    return has_zero;
}

// Returns 0 when the level is read and 1 when the file cannot be opened. After 0 the line buffer
// is still allocated, until release_definition_reader.
s32 read_level_definition(const char* path) {
    line_buffer = static_cast<char*>(zq_mem_alooc(kLineBufferSize, "buffer in load level"));
    // Goes to fatal_error directly, because found_name does not yet belong to this file.
    if (!line_buffer) fatal_error("Not enough memory for 'buffer' in Load_Level()");
    found_name = zq_io_found_name(path);
    lines_read = current_line = 0;
    definition_file = zq_io_file_open(path, "rb");
    if (!definition_file) {
        file_problem_line(found_name, "%s", zq_io_open_failure(path));
        release_definition_reader();
        return 1;
    }
    // Done after the file has opened, so a missing file leaves the level tables untouched.
    allocate_tables();
    count_pool_lines();
    close_definition();
    // Opened anew so that the second pass starts at the first line.
    definition_file = zq_io_file_open(path, "rb");
    if (!definition_file) {
        file_problem_line(found_name, "%s", zq_io_open_failure(path));
        release_definition_reader();
        return 1;
    }
    floors_placed = walls_placed = 0;
    // Cleared for this definition; markers left from an earlier one would allocate the pool before
    // its own sizes are read.
    floor_size_set = wall_width_set = wall_height_set = false;
    while (read_text_line(definition_file, line_buffer, kLineBufferSize) == 0) {
        // Counted before the line is interpreted, so a fault names its own line, starting from 1.
        current_line = ++lines_read;
        interpret(line_buffer);
    }
    // What fails from here on belongs to the file as a whole, not to its last line.
    current_line = 0;
    close_definition();
    check_world_size();
    make_pool_columns();  // the pool is filled: its copy for the wall filler
    return 0;
}

// Refers to the reader's own string, which the next read_level_definition changes.
const std::string& definition_found_name() { return found_name; }

// Includes empty lines and comments; the lines that a picture series generates are not counted.
s32 definition_line_count() { return lines_read; }

// Can be called at any point, also twice or after end_definition has closed the file, since both
// pointers are tested and then cleared.
void release_definition_reader() {
    close_definition();
    if (line_buffer) zq_mem_alooc_free(line_buffer);
    line_buffer = nullptr;
}
