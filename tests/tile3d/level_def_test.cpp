/*
 * Feeds short level definitions to Load_Level and checks what they leave behind: settings, the
 * texture pool, animation, tile, sprite and moving object tables, or the text of the fatal box.
 * The fixture writes a few one-colour pictures, then a test passes its lines through load(), which
 * saves them as T.DEF and loads that file. load_ok() demands a load with no new box, while
 * expect_fatal_loads() runs a table of broken definitions on top of a common base. Settings
 * outlive a load, so tests that depend on unset ones clear level_settings first, and
 * free_level_data() parts one level from the next.
 */
#include "tile3d/level_def.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "text_file_writer.h"
#include "tile3d/background.h"
#include "tile3d/level_fixture.h"
#include "tile3d/named_alloc.h"
#include "tile3d/pcx_texture.h"

namespace {

using Lines = std::vector<std::string>;

// World of 5 columns and 20 rows, cells of 32, floor slots of 32 x 32 and wall slots of 32 x 256.
// Later expectations lean on these numbers, such as row 20 and column 5 being the first ones
// outside the world.
const Lines kSizes = {"@a 5", "@b 20", "@c 32", "@d 32", "@e 32", "@f 256"};
// The order fixes the indices the tests expect: FLOOR 0, HOLE 1 and WALL 2 among the bitmaps, SPR
// 0 and SPR2 1 in the separate table of sprite bitmaps.
const Lines kBitmaps = {"#FLOOR=FLOOR.PCX", "#HOLE=HOLE.PCX", "$WALL=WALL.PCX", "^SPR=SPR.PCX", "^SPR2=SPR2.PCX"};

// Takes the left side by value, so chains such as kSizes + kBitmaps + Lines{...} build a new list
// and leave the shared constants as they were.
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// `count` copies of `line`, with {} replaced by the copy's number.
Lines numbered(int count, const std::string& line) {
    Lines lines;
    // Replaces the first {} of a line and no later one. A line without {} is repeated unchanged,
    // which is how the tests for 201 moving cells and 201 animated objects get their copies.
    for (int i = 0; i < count; ++i) {
        std::string copy = line;
        const size_t at = copy.find("{}");
        if (at != std::string::npos) copy.replace(at, 2, std::to_string(i));
        lines.push_back(copy);
    }
    return lines;
}

// `head` followed by `count` times `item`, comma-separated.
std::string repeated(const std::string& head, int count, const std::string& item) {
    std::string line = head;
    // The comma goes before every item but the first, so `head` must bring its own ending:
    // repeated(">A=", 2, "F,1") gives ">A=F,1,F,1".
    for (int i = 0; i < count; ++i) line += (i ? "," : "") + item;
    return line;
}

// Serves every picture from memory: 2 x 2 of colour 7.
void small_picture(const char*, PcxPicture* picture) {
    // The path is ignored, so the definitions may name an X.PCX that is not on disk. The 4 bytes
    // allocated below must match this 2 x 2 size.
    picture->width = picture->height = 2;
    picture->pixels = static_cast<u8*>(zq_mem_alooc(4, "pcx data in load pcx file"));
    std::memset(picture->pixels, 7, 4);
}

// One broken definition: `what` labels the failure trace, and `lines` are appended to the base the
// test hands over.
struct FatalCase {
    const char* what;
    Lines lines;
    std::string message;  // after "Error: "
};

// Loads definitions against a fixed set of pictures whose sizes and colours the tests count on.
// The ASSERT macros in its helpers leave the helper and not the test that called it.
class LevelDefTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        write_picture("FLOOR.PCX", 32, 32, {kFloorColour});
        // Pixel 33 of a picture 32 wide is row 1, column 1. This one pixel of colour 0 is what
        // makes HOLE differ from FLOOR in has_colour0.
        std::vector<uint8_t> hole(32 * 32, kTopColour);
        hole[33] = 0;
        write_picture("HOLE.PCX", 32, 32, hole);
        write_picture("WALL.PCX", 32, 256, {kLeftColour});
        write_picture("SPR.PCX", 16, 64, {kSpriteColour});
        // 8 x 6 and a colour one up from SPR, so that a mix-up of the two sprite bitmaps shows in
        // size as well as in pixels.
        write_picture("SPR2.PCX", 8, 6, {kSpriteColour + 1});
        write_picture("SKY.PCX", 64, 20, {kBackColour});
    }
    void TearDown() override {
        // The hook is set for the whole program, so it has to go here or later tests would get
        // small_picture instead of their files.
        set_pcx_load_hook(nullptr);
        LevelTest::TearDown();
    }

    // Returns Load_Level's result for the caller to judge. The save is checked with EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    u8 load(const Lines& lines) {
        EXPECT_TRUE(save_text_file("T.DEF", lines));
        return Load_Level("T.DEF", "T.MAP", 1);
    }

    // Compares the number of boxes before and after, so boxes from earlier loads in the same test
    // do not count against this one. A result of 0 is not enough: a load that showed a box fails
    // here too.
    void load_ok(const Lines& lines) {
        const size_t shown = boxes().size();
        ASSERT_EQ(load(lines), 0);
        ASSERT_EQ(boxes().size(), shown) << last_box();
    }

    // Runs each case as a level of its own, `base` first and the case's lines after it. The
    // expected text gets its "Error: " here.
    void expect_fatal_loads(const std::vector<FatalCase>& cases, const Lines& base) {
        for (const FatalCase& c : cases) {
            SCOPED_TRACE(c.what);
            // Settings stay from one load to the next. Without this, a case about missing sizes
            // would find those of the case before it and load without a fault.
            level_settings = LevelSettings{};
            expect_fatal([&] { load(base + c.lines); }, "Error: " + c.message);
            // A fatal fault stops the load part way. Dropping what it had stored keeps names,
            // numbers and counts from clashing with the next case.
            free_level_data();
        }
    }
};

// A definition that is not there is an ordinary result for the caller, not a fatal fault: the
// return value is 1, no box is shown and the world and tile tables stay null.
TEST_F(LevelDefTest, DefinitionThatDoesNotOpenGivesOneAndLoadsNothing) {
    EXPECT_EQ(Load_Level("NOPE.DEF", "T.MAP", 1), 1);
    EXPECT_EQ(world, nullptr);
    EXPECT_EQ(tiles, nullptr);
    EXPECT_TRUE(boxes().empty());
}

// Beside the box, one line on stderr names the definition as found on disk,
// where the fault is and, where the box does not say it, what is missing.
TEST_F(LevelDefTest, AFaultNamesTheFileAndItsLineBesideTheBox) {
    const Lines defined = kSizes + kBitmaps;  // 11 lines
    const struct {
        const char* what;
        Lines lines;
        std::string box;   // after "Error: "
        std::string said;  // the line on stderr
    } cases[] = {
        {"a bitmap before the pool's sizes", {"@a 5", "#FLOOR=FLOOR.PCX"}, "ERROR FATAL!!!",
         "Lower.Def: line 2 places a bitmap before @d, @e and @f have given the texture pool's sizes\n"},
        {"a tile cut short", defined + Lines{"%7=FLOOR,NULL,WALL"}, "Very Few parameters in tile number 7",
         "Lower.Def: line 12 has 3 of the 6 names a tile needs\n"},
        {"a sprite cut short", defined + Lines{"&5=SPR,10"}, "Very Few parameters in sprite number 5",
         "Lower.Def: line 12 has 2 of the 12 values a sprite needs\n"},
        {"a sprite without its bitmap", defined + Lines{"&5"}, "Very Few parameters in sprite number 5",
         "Lower.Def: line 12 has 0 of the 12 values a sprite needs\n"},
        {"a moving cell with its row alone", defined + Lines{"%1=FLOOR,NULL,WALL,WALL,WALL,WALL", "*3"},
         "Parameters missing in moving cell -> z:3 x:0", "Lower.Def: line 13 has 1 of the 6 numbers a moving cell needs\n"},
        {"a moving cell without its type", defined + Lines{"%1=FLOOR,NULL,WALL,WALL,WALL,WALL", "*3 4=1,0,-50"},
         "Parameters missing in moving cell -> z:3 x:4", "Lower.Def: line 13 has 5 of the 6 numbers a moving cell needs\n"},
        {"a picture series without its count", defined + Lines{"]S=SPR"}, "Parameters missing in super animated bitmap S",
         "Lower.Def: line 12 has 1 of the 3 values a picture series needs\n"},
        {"a fault the box names", defined + Lines{"; a comment", "%0=FLOOR,NULL,WALL,WALL,WALL,WALL"},
         "Wrong tile number : 0", "Lower.Def: the box's fault is on line 13\n"},
        {"a world size found at the end", defined + Lines{"@a 0"},
         "The world should have 1 to 1024 rows and columns -> 0 x 20",
         "Lower.Def: its @a and @b lines give no world of 1 to 1024 cells a side\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        level_settings = LevelSettings{};
        // Saved as Lower.Def but loaded as LOWER.DEF, so the message can show the right name only
        // by taking it from the disk and not from the argument.
        ASSERT_TRUE(save_text_file("Lower.Def", c.lines));
        // Capturing starts after the file is saved and ends before the checks, so that the text
        // holds what the load itself wrote.
        testing::internal::CaptureStderr();
        expect_fatal([] { Load_Level("LOWER.DEF", "T.MAP", 1); }, "Error: " + c.box);
        const std::string said = testing::internal::GetCapturedStderr();
        // Keeps the first line with its newline. If there is no newline, find gives npos, npos + 1
        // wraps to 0 and the result is empty, so the comparison fails instead of reading past the
        // end.
        EXPECT_EQ(said.substr(0, said.find('\n') + 1), c.said);
        free_level_data();
    }
    // A missing definition is reported on stderr as well, with the backslash of its path turned
    // into a slash, though it ends in a return value of 1 and not in a box.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Load_Level("LEVEL\\NOPE.DEF", "T.MAP", 1), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "LEVEL/NOPE.DEF: the file does not exist\n");
}

// Each case names its field by a member pointer, so one loop can check them all. The values also
// cover how numbers are read: a minus sign, several spaces before the number, and 7x, which gives
// 7.
TEST_F(LevelDefTest, SettingsLinesSetTheirFieldAndStayForTheNextLevel) {
    const struct {
        const char* line;
        s32 LevelSettings::*field;
        s32 value;
    } cases[] = {
        {"@a 28", &LevelSettings::world_width, 28},   {"@b 31", &LevelSettings::world_height, 31},
        {"@c 24", &LevelSettings::cell_size, 24},     {"@d 64", &LevelSettings::floor_size, 64},
        {"@e 16", &LevelSettings::wall_width, 16},    {"@f 100", &LevelSettings::wall_height, 100},
        {"@g -3", &LevelSettings::setting_g, -3},     {"@h 7x", &LevelSettings::setting_h, 7},
        {"@i   40", &LevelSettings::perspective_distance, 40},
    };
    for (const auto& c : cases) {
        level_settings = LevelSettings{};
        // An unknown letter, a lone @ and a comment are passed over without a box, and do not
        // disturb the setting above them.
        load_ok({c.line, "@z 9", "@", "; a comment"});
        EXPECT_EQ(level_settings.*c.field, c.value) << c.line;
        // The second definition sets nothing, so the value checked after it can only come from the
        // first load.
        load_ok({"; nothing set"});
        EXPECT_EQ(level_settings.*c.field, c.value) << c.line << " on the next level";
    }
}

// Floor sizes must be powers of two, wall widths and heights lie in 1 to 256, and a wall height
// need not be a power of two, as @f 100 loads in the test above. A later line overrides an earlier
// one, so the added @a 0 replaces the base's @a 5 and the world is refused as 0 x 20.
TEST_F(LevelDefTest, SettingsRefusedWhenTheyWouldBreakTheTables) {
    expect_fatal_loads({
        {"floor size not a power of two", {"@d 48"}, "Wrong bitmap size -> @d 48"},
        {"wall width 0", {"@e 0"}, "Wrong bitmap size -> @e 0"},
        {"wall width past 256", {"@e 512"}, "Wrong bitmap size -> @e 512"},
        {"wall height past 256", {"@f 257"}, "Wrong bitmap size -> @f 257"},
        {"wall height 0", {"@f 0"}, "Wrong bitmap size -> @f 0"},
        {"size changed once the pool exists", kSizes + Lines{"#FLOOR=FLOOR.PCX", "@d 64"},
         "Bitmap sizes cant change once the bitmaps are loaded -> @d 64"},
        {"no columns", kSizes + Lines{"@a 0"}, "The world should have 1 to 1024 rows and columns -> 0 x 20"},
        {"too many rows", kSizes + Lines{"@b 1025"}, "The world should have 1 to 1024 rows and columns -> 5 x 1025"},
        {"cell size 0", kSizes + Lines{"@c 0"}, "Cell size should be at least 1 -> 0"},
    }, {});
}

// Once a bitmap has laid out the pool, a size line is a fault only if it changes the value: @d 64
// is refused in the test above, while @d 32 repeats what is set.
TEST_F(LevelDefTest, SameSizeAgainOnceThePoolExistsIsNoChange) {
    load_ok(kSizes + Lines{"#FLOOR=FLOOR.PCX", "@d 32"});
}

TEST_F(LevelDefTest, FirstBackgroundLineLoadsThePictureEveryOneSetsTheScales) {
    write_picture("SKY2.PCX", 10, 10, {1});
    // The two pictures differ in size and colour, so the checks can tell that SKY.PCX was kept
    // while the scales 200 and 300 came from the second line.
    load_ok({"@j SKY.PCX, 150, 120", "@j SKY2.PCX,200,300"});
    ASSERT_TRUE(panorama.loaded);
    EXPECT_EQ(panorama.picture.width, 64);
    EXPECT_EQ(panorama.picture.height, 20);
    EXPECT_EQ(panorama.picture.pixels[0], kBackColour);
    EXPECT_EQ(level_settings.background_scale_across, 200);
    EXPECT_EQ(level_settings.background_scale_up, 300);

    // Freeing the level clears the loaded mark. If it stayed set, the next level's first @j line
    // would count as a repeat and keep the old picture.
    free_level_data();
    EXPECT_FALSE(panorama.loaded);
    load_ok({"@j SKY2.PCX, 100, 100"});
    EXPECT_EQ(panorama.picture.width, 10) << "the next level loads its own";
}

// The lowest scale allowed is 100, so 99 is refused, and the test above loads 100. Values may be
// parted by spaces alone, as in the case with 50. A path that climbs out of the data folder gets
// the same message as a missing file, though SKY.PCX itself exists.
TEST_F(LevelDefTest, BackgroundFaults) {
    expect_fatal_loads({
        {"no across", {"@j SKY.PCX"}, "Parameter missing in Background (hor)"},
        {"across below 100", {"@j SKY.PCX, 99, 150"}, "*Scale for background should be at least 100 -> 99"},
        {"no up", {"@j SKY.PCX, 150"}, "Parameter missing in Background (ver)\n"},
        {"up below 100", {"@j SKY.PCX 150 50"}, "Scale for background should be at least 100 -> 50"},
        {"missing picture", {"@j NOPE.PCX, 150, 150"}, "Cant open the file : NOPE.PCX"},
        {"outside the data folder", {"@j ../T/SKY.PCX, 150, 150"}, "Cant open the file : ../T/SKY.PCX"},
    }, {});
}

TEST_F(LevelDefTest, PoolBitmapsLieInTheirOwnBandsWhateverTheLineOrder) {
    // Nine floors take two bands of eight; the walls follow both bands.
    Lines lines = kSizes + Lines{"$W0=WALL.PCX"} + numbered(8, "#F{}=FLOOR.PCX") + Lines{"$W1=WALL.PCX%2#"} +
                  Lines{"#HOLE=HOLE.PCX%1", "#SMALL=SMALL.PCX#", "#BIG=BIG.PCX"};
    // 16 x 8 in a slot of 32 x 32: rows 8 to 31 and columns 16 to 31 of the slot are left over,
    // and must not give the bitmap has_colour0, which the table below expects to be 0.
    write_picture("SMALL.PCX", 16, 8, {kUnderColour});
    // 40 x 40, larger than its slot, so 8 columns and 8 rows have to be cut off or they would run
    // into the neighbouring slots.
    write_picture("BIG.PCX", 40, 40, {kRightColour});
    load_ok(lines);
    const struct {
        const char* name;
        u32 offset;
        u8 colour0, blend, hash;
    } cases[] = {
        {"W0", 2 * 32 * 256, 0, 0, 0},  {"F0", 0, 0, 0, 0},       {"F1", 32, 0, 0, 0},
        {"F7", 224, 0, 0, 0},           {"W1", 2 * 32 * 256 + 32, 0, 2, 1},
        {"HOLE", 32 * 256, 1, 1, 0},    {"SMALL", 32 * 256 + 32, 0, 0, 1},
        {"BIG", 32 * 256 + 64, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Stops the test on a missing name, since a negative result would then be used as an
        // index.
        const s32 i = find_bitmap(c.name);
        ASSERT_GE(i, 0) << c.name;
        EXPECT_EQ(bitmap_index[i].offset, c.offset) << c.name;
        EXPECT_EQ(bitmap_index[i].has_colour0, c.colour0) << c.name;
        EXPECT_EQ(bitmap_index[i].blend, c.blend) << c.name;
        EXPECT_EQ(bitmap_index[i].hash, c.hash) << c.name;
    }
    // 11 floors: two bands of 32 rows; two walls: one band of 256 rows.
    EXPECT_EQ(tile_buffer_size, 2u * 32 * 256 + 256 * 256);
    // The pool is 256 bytes wide, so an offset is row x 256 + column. The second floor band starts
    // at 32 x 256 = 8192 and the walls at 16384, and the whole pool is 81920 bytes.
    const u8* pool = tile_buffer;
    EXPECT_EQ(pool[0], kFloorColour);
    // Row 1, column 1 of the HOLE slot, the first of the second band, where the fixture put its
    // single pixel of colour 0.
    EXPECT_EQ(pool[32 * 256 + 256 + 1], 0) << "the hole";
    EXPECT_EQ(pool[32 * 256 + 32 + 7 * 256 + 15], kUnderColour) << "a small picture at its slot's top left";
    EXPECT_EQ(pool[32 * 256 + 32 + 8 * 256], 0) << "the rest of its slot stays blank";
    EXPECT_EQ(pool[32 * 256 + 64 + 31 * 256 + 31], kRightColour) << "a large picture cut to its slot";
    // Column 96 is the first slot without a bitmap. BIG ends at column 95, so a value here would
    // mean its cut-off columns had spilled over.
    EXPECT_EQ(pool[32 * 256 + 96], 0);
    EXPECT_EQ(pool[2 * 32 * 256 + 32 + 255 * 256 + 31], kLeftColour) << "the last wall row";
}

TEST_F(LevelDefTest, PoolSizeWithoutFloorsAndWithLowWalls) {
    // With walls 128 wide, two fit side by side and the third opens a second band. The picture is
    // 256 rows high and is cut to the 64 of its slot.
    load_ok({"@d 64", "@e 128", "@f 64", "$W0=WALL.PCX", "$W1=WALL.PCX", "$W2=WALL.PCX"});
    // One floor band though no floor is defined, two wall bands of 64 rows,
    // then blank rows up to 256 past the last band.
    EXPECT_EQ(tile_buffer_size, 64u * 256 + 2 * 64 * 256 + (256 - 64) * 256);
    // W2 starts at 16384 + 16384 = 32768. Adding 256 rows of 256 bytes gives 98304, exactly the
    // size checked above, so 256 rows can be read from any wall's start without leaving the pool.
    EXPECT_EQ(bitmap_index[2].offset, 64u * 256 + 64 * 256);
    EXPECT_EQ(tile_buffer[tile_buffer_size - 1], 0);
}

// The first two cases bring their own sizes, so the base is empty and the other cases add kSizes.
// Names are compared without regard to case and are shared by floors and walls. They may have 39
// characters, so 40 is one too many.
TEST_F(LevelDefTest, PoolBitmapFaults) {
    expect_fatal_loads({
        {"before the sizes", {"@a 5", "@d 32", "@e 32", "#FLOOR=FLOOR.PCX"}, "ERROR FATAL!!!"},
        {"sprite bitmap before the sizes", {"^SPR=SPR.PCX", "@d 32", "@e 32", "@f 256"}, "ERROR FATAL!!!"},
        {"names differing in case", kSizes + Lines{"#FLOOR=FLOOR.PCX", "#floor=FLOOR.PCX"},
         "Bitmap name already exist : FLOOR"},
        {"a wall named as a floor", kSizes + Lines{"#FLOOR=FLOOR.PCX", "$Floor=WALL.PCX"},
         "Bitmap name already exist : FLOOR"},
        {"blend 5", kSizes + Lines{"$WALL=WALL.PCX%5"}, "Wrong blend value ( 0 to 4 ) : 5 in WALL"},
        {"negative blend", kSizes + Lines{"#F=FLOOR.PCX%-1#"}, "Wrong blend value ( 0 to 4 ) : -1 in F"},
        {"name of 40", kSizes + Lines{"#" + std::string(40, 'N') + "=FLOOR.PCX"},
         "Name too long ( maximun 39 ) : " + std::string(40, 'N')},
        {"missing picture", kSizes + Lines{"#F=NOPE.PCX"}, "Cant open the file : NOPE.PCX"},
        {"absolute path", kSizes + Lines{"$W=/etc/passwd"}, "Cant open the file : /etc/passwd"},
    }, {});
}

TEST_F(LevelDefTest, TableLimits) {
    // With pictures served from memory, a thousand bitmap lines need no files.
    set_pcx_load_hook(small_picture);
    const Lines sizes = {"@d 2", "@e 2", "@f 2"};
    // An animation adds an entry to the bitmap table, so it fails when 999 floors have filled it,
    // although it loads no picture. In the last case 300 animations and one floor need 301
    // entries, well below that limit, so the animation table fills first.
    expect_fatal_loads({
        {"1000th floor", sizes + numbered(1000, "#F{}=X.PCX"), "Too many bitmaps"},
        {"bitmap animation with the table full", sizes + numbered(999, "#F{}=X.PCX") + Lines{">A=F0,1"},
         "Too many bitmaps"},
        {"1000th sprite bitmap", sizes + numbered(1000, "^S{}=X.PCX"), "Too many Sprite Bitmaps!"},
        {"300th animation", sizes + Lines{"#F=X.PCX"} + numbered(300, ">A{}=F,1"), "Too many animated Bitmaps!"},
    }, {});
    level_settings = LevelSettings{};
    // The largest number that fits, which pins the limit from below as the 1000th floor does from
    // above.
    load_ok(sizes + numbered(999, "#F{}=X.PCX"));
    EXPECT_EQ(bitmap_count, 999);
}

// Sprite bitmaps keep the size of their picture, here 16 x 64, instead of being fitted to a slot
// of the pool. The name is found in lower case too.
TEST_F(LevelDefTest, SpriteBitmapsOwnTheirPixels) {
    load_ok(kSizes + Lines{"^SPR=SPR.PCX%3#"});
    const s32 i = find_sprite_bitmap("spr");
    ASSERT_EQ(i, 0);
    const SpriteBitmapEntry& e = sprite_bitmap_index[i];
    EXPECT_EQ(e.height, 64);
    EXPECT_EQ(e.width, 16);
    EXPECT_EQ(e.blend, 3);
    EXPECT_EQ(e.animation, -1);
    EXPECT_EQ(e.owns_pixels, 1);
    EXPECT_EQ(e.pixels[16 * 64 - 1], kSpriteColour);
    expect_fatal_loads({
        {"twice", {"^SPR=SPR.PCX", "^spr=SPR2.PCX"}, "Sprite Bitmap name already exist : SPR"},
        {"blend 7", {"^S=SPR.PCX%7"}, "Wrong blend value ( 0 to 4 ) : 7 in S"},
    }, kSizes);
}

TEST_F(LevelDefTest, AnimationsAddTheirTargetEntry) {
    // After > or <, a * asks for ping-pong. The list is pairs of frame and delay, parted by commas
    // or spaces, and frame names may be in either case.
    load_ok(kSizes + kBitmaps + Lines{">*WATER=FLOOR,5,hole,7", "<BLINK = SPR2 4 , SPR 6"});
    ASSERT_EQ(animated_bitmap_count, 2);
    const AnimatedBitmap& water = animated_bitmap_index[0];
    EXPECT_EQ(water.kind, ANIMATION_OF_BITMAPS);
    EXPECT_EQ(water.ping_pong, 1);
    EXPECT_EQ(water.frame_count, 2);
    EXPECT_EQ(water.frames[0], find_bitmap("FLOOR"));
    EXPECT_EQ(water.frames[1], find_bitmap("HOLE"));
    EXPECT_EQ(water.delays[0], 5);
    EXPECT_EQ(water.delays[1], 7);
    // The timer starts at the first frame's own delay, 5 here, and not at 0.
    EXPECT_EQ(water.timer, 5.0);
    // The target is an entry under the animation's name that starts as a copy of its first frame,
    // so tiles can name WATER like any other bitmap.
    EXPECT_EQ(water.target, find_bitmap("WATER"));
    EXPECT_EQ(bitmap_index[water.target].offset, bitmap_index[water.frames[0]].offset);
    EXPECT_EQ(water.current_frame, 0);
    EXPECT_EQ(water.direction, 0);
    EXPECT_EQ(water.active, 1);
    EXPECT_EQ(water.loops, -1);
    EXPECT_EQ(water.owner, -1);

    const AnimatedBitmap& blink = animated_bitmap_index[1];
    EXPECT_EQ(blink.kind, ANIMATION_OF_SPRITE_BITMAPS);
    EXPECT_EQ(blink.ping_pong, 0);
    EXPECT_EQ(blink.target, find_sprite_bitmap("BLINK"));
    const SpriteBitmapEntry& target = sprite_bitmap_index[blink.target];
    EXPECT_EQ(target.pixels, sprite_bitmap_index[find_sprite_bitmap("SPR2")].pixels);
    EXPECT_EQ(target.width, 8);
    EXPECT_EQ(target.height, 6);
    // The target points at SPR2's pixels without owning them. Two owners would free the same
    // memory twice.
    EXPECT_EQ(target.owns_pixels, 0);
    EXPECT_EQ(target.animation, 1);
    EXPECT_EQ(find_sprite_animation("blink"), 1);
}

// NULL is accepted as a tile's surface but not as a frame. A name from the other table does not
// count either: FLOOR exists, yet not as a sprite bitmap.
TEST_F(LevelDefTest, AnimationFaults) {
    expect_fatal_loads({
        {"unknown bitmap", {">A=NOPE,5"}, "Bitmap doesn't exist NOPE"},
        {"NULL is no frame", {">A=FLOOR,5,NULL,5"}, "Bitmap doesn't exist NULL"},
        {"unknown sprite bitmap", {"<A=NOPE,5"}, "Sprite Bitmap doesn't exist NOPE"},
        {"unknown frame typed in lower case", {"<A=nope,5"}, "Sprite Bitmap doesn't exist NOPE"},
        {"a floor is no sprite bitmap", {"<A=FLOOR,5"}, "Sprite Bitmap doesn't exist FLOOR"},
        {"no delay", {">A=FLOOR"}, "Delay Parameter missing in animated bitmap A"},
        {"no frame", {">A="}, "An animated bitmap should have at least 1 frame! -> A"},
        {"no frame, ping-pong", {"<*B"}, "An animated bitmap should have at least 1 frame! -> B"},
        {"bitmap name taken", {">FLOOR=WALL,5"}, "Bitmap name already exist : FLOOR"},
        {"sprite bitmap name taken", {"<spr=SPR2,5"}, "Sprite Bitmap name already exist : SPR"},
    }, kSizes + kBitmaps);
}

TEST_F(LevelDefTest, FortyFirstFrameEndsTheLoadWithTheFirstFortyStored) {
    // Forty frames are the most allowed. The last one is HOLE with delay 4, unlike the rest, so it
    // could not pass for one of the first forty.
    expect_fatal([&] { load(kSizes + kBitmaps + Lines{repeated(">A=", 40, "FLOOR,3") + ",HOLE,4"}); },
                 "Error: You cant have more than 40 frames in animated bitmap : A");
    // The count had not yet gone up when the load ended, so it is the index of the unfinished
    // entry. The entry is read before the level is freed.
    const AnimatedBitmap& a = animated_bitmap_index[animated_bitmap_count];
    EXPECT_EQ(a.frame_count, 40);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(a.frames[i], find_bitmap("FLOOR")) << i;
        EXPECT_EQ(a.delays[i], 3) << i;
    }
}

TEST_F(LevelDefTest, SeriesLineExpandsIntoNumberedSpriteBitmapsAndAnAnimation) {
    for (int k = 0; k < 12; ++k) {
        const char digits[3] = {static_cast<char>('0' + k / 10), static_cast<char>('0' + k % 10), 0};
        // Every picture has its own height, 1 to 12, and its own colour, 60 to 71, so frames that
        // were swapped or loaded twice are noticed.
        write_picture(std::string("FLAME") + digits + ".PCX", 2, 1 + k, {static_cast<uint8_t>(60 + k)});
    }
    // The values are the start of the picture names, the number of pictures and one delay for them
    // all. Both the files and the new entries get two digits, from 00 on.
    load_ok(kSizes + Lines{"]*fire = FLAME, 12, 10"});
    // Twelve pictures and the animation's own target. The pictures are found at 0 to 11 below, so
    // the target comes last.
    ASSERT_EQ(sprite_bitmap_count, 13);
    for (int k = 0; k < 12; ++k) {
        const std::string name = "FIRE" + std::string(1, '0' + k / 10) + std::string(1, '0' + k % 10);
        const s32 i = find_sprite_bitmap(name.c_str());
        ASSERT_EQ(i, k) << name;
        EXPECT_EQ(sprite_bitmap_index[i].height, 1 + k) << name;
        EXPECT_EQ(sprite_bitmap_index[i].pixels[0], 60 + k) << name;
    }
    const s32 animation = find_sprite_animation("FIRE");
    ASSERT_EQ(animation, 0);
    const AnimatedBitmap& a = animated_bitmap_index[animation];
    EXPECT_EQ(a.ping_pong, 1);
    EXPECT_EQ(a.frame_count, 12);
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(a.frames[k], k);
        EXPECT_EQ(a.delays[k], 10);
    }
}

// Only FLAME00.PCX is written, so a count of 2 fails on the second picture. The name limit applies
// after the digits are added: 38 letters and 00 make 40, one over the 39 allowed.
TEST_F(LevelDefTest, SeriesFaults) {
    write_picture("FLAME00.PCX", 2, 2, {1});
    expect_fatal_loads({
        {"no delay", {"]FIRE=FLAME,3"}, "Parameters missing in super animated bitmap FIRE"},
        {"no count", {"]FIRE=FLAME"}, "Parameters missing in super animated bitmap FIRE"},
        {"nothing", {"]*FIRE="}, "Parameters missing in super animated bitmap FIRE"},
        {"typed in lower case", {"]fire=FLAME"}, "Parameters missing in super animated bitmap FIRE"},
        {"count 0", {"]FIRE=FLAME,0,5"}, "An animated bitmap should have at least 1 frame! -> FIRE"},
        {"count 41", {"]FIRE=FLAME,41,5"}, "You cant have more than 40 frames in animated bitmap : FIRE"},
        {"missing picture", {"]FIRE=FLAME,2,5"}, "Cant open the file : FLAME01.PCX"},
        {"name of 38", {"]" + std::string(38, 'N') + "=FLAME,1,5"},
         "Name too long ( maximun 39 ) : " + std::string(38, 'N') + "00"},
    }, kSizes);
}

TEST_F(LevelDefTest, TilesTakeTheirBitmapsAndWallProperties) {
    // The names stand for lower, upper, left, front, right and back. A trailing ! on a wall sets
    // that wall's property, and NULL gives -1. Tile 200 is the last valid number and is written
    // with spaces and lower case throughout.
    load_ok(kSizes + kBitmaps + Lines{"%1=FLOOR,NULL,WALL!,WALL,NULL,wall!", "% 200 = hole hole null null wall wall!"});
    const struct {
        int number;
        s16 lower, upper, left, front, right, back;
        s16 property[4];
    } cases[] = {
        {1, 0, -1, 2, 2, -1, 2, {1, 0, 0, 1}},
        {200, 1, 1, -1, -1, 2, 2, {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        const TileDef& t = tiles[c.number];
        EXPECT_EQ(t.defined, 1) << c.number;
        EXPECT_EQ(t.lower, c.lower) << c.number;
        EXPECT_EQ(t.upper, c.upper) << c.number;
        EXPECT_EQ(t.left_wall, c.left) << c.number;
        EXPECT_EQ(t.front_wall, c.front) << c.number;
        EXPECT_EQ(t.right_wall, c.right) << c.number;
        EXPECT_EQ(t.back_wall, c.back) << c.number;
        for (int w = 0; w < 4; ++w) EXPECT_EQ(t.wall_property[w], c.property[w]) << c.number << " wall " << w;
    }
    EXPECT_EQ(tiles[2].defined, 0);
}

// Valid numbers run from 1 to 200, and a line without a number reads as 0. The ! is taken off
// before the lookup, so the message names NOPE without it.
TEST_F(LevelDefTest, TileFaults) {
    const std::string walls = ",WALL,WALL,WALL,WALL";
    expect_fatal_loads({
        {"tile 0", {"%0=FLOOR,NULL" + walls}, "Wrong tile number : 0"},
        {"tile 201", {"%201=FLOOR,NULL" + walls}, "Wrong tile number : 201"},
        {"no number", {"%=FLOOR,NULL" + walls}, "Wrong tile number : 0"},
        {"twice", {"%7=FLOOR,NULL" + walls, "%7=HOLE,NULL" + walls}, "Tile number already defined : 7"},
        {"five names", {"%7=FLOOR,NULL,WALL,WALL,WALL"}, "Very Few parameters in tile number 7"},
        {"'!' on the lower surface", {"%7=FLOOR!,NULL" + walls},
         "ERROR: You couldn't use the property '!' for floors - Tile 7"},
        {"'!' on the upper surface", {"%7=FLOOR,HOLE!" + walls},
         "ERROR: You couldn't use the property '!' for floors - Tile 7"},
        {"unknown bitmap", {"%7=FLOOR,NULL,WALL,NOPE,WALL,WALL"}, "Bitmap name don't exist : NOPE"},
        {"unknown bitmap with '!'", {"%7=FLOOR,NULL,WALL,WALL,WALL,NOPE!"}, "Bitmap name don't exist : NOPE"},
    }, kSizes + kBitmaps);
}

TEST_F(LevelDefTest, SpritesTakeSizesInUnitsOrPercent) {
    // Height comes before width, and a negative size is a percentage of the bitmap's own: -300 of
    // SPR2's width of 8 gives 24. The eight values after the flag go to parameters[0] to [7].
    // Sprite numbers start at 0, unlike tile numbers, and 298 is the last.
    load_ok(kSizes + kBitmaps +
            Lines{"&3=SPR,-50,-25,2,1,2,3,4,5,6,7,-8", "&298=null,10,12,0,0,0,0,0,0,0,0,0", "&0=SPR2,20,-300,4,0,0,0,0,0,0,0,0"});
    const struct {
        int number;
        s16 bitmap, height, width;
        u8 flag;
        s16 p4, p11;
    } cases[] = {
        {3, 0, 32, 4, 2, 1, -8},     // 50% of 64 high, 25% of 16 wide
        {298, -1, 10, 12, 0, 0, 0},  // drawn with nothing
        {0, 1, 20, 24, 4, 0, 0},     // 300% of 8 wide
    };
    for (const auto& c : cases) {
        const SpriteDef& s = sprites[c.number];
        EXPECT_EQ(s.defined, 1) << c.number;
        EXPECT_EQ(s.bitmap, c.bitmap) << c.number;
        EXPECT_EQ(s.height, c.height) << c.number;
        EXPECT_EQ(s.width, c.width) << c.number;
        EXPECT_EQ(s.flag, c.flag) << c.number;
        EXPECT_EQ(s.parameters[0], c.p4) << c.number;
        EXPECT_EQ(s.parameters[7], c.p11) << c.number;
    }
}

TEST_F(LevelDefTest, SpriteFaults) {
    // Height, width, flag and eight parameters, the 11 values that follow the bitmap. The last
    // case drops the first two characters, the height, to put -50 in its place.
    const std::string rest = ",1,1,0,0,0,0,0,0,0,0,0";
    // Flag 256 must be refused before it is stored: the field is a u8, where 256 would turn into a
    // valid 0.
    expect_fatal_loads({
        {"sprite -1", {"&-1=SPR" + rest}, "Wrong sprite number : -1"},
        {"sprite 299", {"&299=SPR" + rest}, "Wrong sprite number : 299"},
        {"twice", {"&3=SPR" + rest, "&3=SPR2" + rest}, "Sprite number already defined : 3"},
        {"eleven values", {"&3=SPR,1,1,0,0,0,0,0,0,0,0"}, "Very Few parameters in sprite number 3"},
        {"unknown bitmap", {"&3=NOPE" + rest}, "Sprite Bitmap name don't exist : NOPE"},
        {"unknown bitmap typed in lower case", {"&3=nope" + rest}, "Sprite Bitmap name don't exist : NOPE"},
        {"a floor is no sprite bitmap", {"&3=FLOOR" + rest}, "Sprite Bitmap name don't exist : FLOOR"},
        {"flag 5", {"&3=SPR,1,1,5,0,0,0,0,0,0,0,0"}, "Wrong sprite flag ( 0 to 4 ) : 5 in sprite number 3"},
        {"flag 256", {"&3=SPR,1,1,256,0,0,0,0,0,0,0,0"}, "Wrong sprite flag ( 0 to 4 ) : 256 in sprite number 3"},
        {"percent of nothing", {"&3=NULL,-50" + rest.substr(2)},
         "A size in percent needs a sprite bitmap -> sprite number 3"},
    }, kSizes + kBitmaps);
}

TEST_F(LevelDefTest, MovingCellsStartUnstarted) {
    // The row comes first, then the column, and after the = the tile, two heights and the type.
    // What follows is groups of height, speed and delay: 24,10,30 and 0,5,20 make two frames. Row
    // 19 is the last of the 20.
    load_ok(kSizes + kBitmaps + Lines{"%1=FLOOR,NULL,WALL,WALL,WALL,WALL", "*3 4=1,0,-50,1,24,10,30,0,5,20", "* 19,0 =1 5 6 2 7 8 9"});
    ASSERT_EQ(mov_cell_count, 2);
    const MovingCell& m = mov_cell_index[0];
    EXPECT_EQ(m.row, 3);
    EXPECT_EQ(m.column, 4);
    EXPECT_EQ(m.tile, 1);
    EXPECT_EQ(m.height_a, 0);
    EXPECT_EQ(m.height_b, -50);
    EXPECT_EQ(m.type, 1);
    EXPECT_EQ(m.frame_count, 2);
    EXPECT_EQ(m.heights[1], 0);
    EXPECT_EQ(m.speeds[1], 5);
    EXPECT_EQ(m.delays[1], 20);
    EXPECT_EQ(m.current_frame, 0);
    EXPECT_EQ(m.current_height, NOT_STARTED);
    EXPECT_EQ(m.delay_timer, NOT_STARTED);
    const MovingCell& n = mov_cell_index[1];
    EXPECT_EQ(n.row, 19);
    EXPECT_EQ(n.column, 0);
    EXPECT_EQ(n.height_a, 5);
    EXPECT_EQ(n.type, 2);
    EXPECT_EQ(n.delays[0], 9);
}

TEST_F(LevelDefTest, MovingCellFaults) {
    const Lines tile = kSizes + kBitmaps + Lines{"%1=FLOOR,NULL,WALL,WALL,WALL,WALL"};
    // The position is checked against the final world size: column 4 is inside a world 5 wide when
    // its line is read, and the later @a 4 puts it outside. In the last case 201 lines name the
    // same cell, so it is the count that is refused and not the repetition.
    expect_fatal_loads({
        {"no column", {"*3"}, "Parameters missing in moving cell -> z:3 x:0"},
        {"no type", {"*3 4=1,0,-50"}, "Parameters missing in moving cell -> z:3 x:4"},
        {"undefined tile", {"*3 4=9,0,-50,1,24,10,30"}, "A tile number used by an animated cell, is NOT defined! ->9"},
        {"tile 300", {"*3 4=300,0,-50,1,24,10,30"}, "A tile number used by an animated cell, is NOT defined! ->300"},
        {"no speed", {"*3 4=1,0,-50,1,24"}, "Speed parameter missing in moving cell -> 3 x:4"},
        {"no delay", {"*3 4=1,0,-50,1,24,10"}, "Delay parameter missing in moving cell -> 3 x:4"},
        {"no frame", {"*3 4=1,0,-50,1"}, "A moving cell should have at least 1 frame! -> 3 x:4"},
        {"31 frames", {repeated("*3 4=1,0,-50,1,", 31, "24,10,30")},
         "You cant have more than 30 frames per moving cell"},
        {"below the last row", {"*20 4=1,0,0,0,1,1,1"}, "A moving cell is outside the world -> z:20 x:4"},
        {"left of the first column", {"*3 -1=1,0,0,0,1,1,1"}, "A moving cell is outside the world -> z:3 x:-1"},
        {"outside once the world shrinks", {"*3 4=1,0,0,0,1,1,1", "@a 4"},
         "A moving cell is outside the world -> z:3 x:4"},
        {"201st", numbered(201, "*1 1=1,0,0,0,1,1,1"), "Too many moving cells!"},
    }, tile);
}

TEST_F(LevelDefTest, AnimatedObjectsGetTheirLegsAndAnObject) {
    // Every way point is x, y, z, speed and pause. From (0, 0, 0) to (30, 0, 40) is 50 units, so
    // at speed 2 the leg lasts 25 and moves 30 / 25 = 1.2 across and 40 / 25 = 1.6 along z. The
    // last leg leads back to the first point at that point's own speed.
    load_ok(kSizes + kBitmaps +
            Lines{"&3=SPR,10,10,0,0,0,0,0,0,0,0,0", "+3=0 0 0 2 5,30 0 40 5 0", "+ 3 = 7 8 9 0 0 , 7 8 9 0 0"});
    ASSERT_EQ(ani_objects_count, 2);
    const AnimatedObject& a = Ani_Objects_Index[0];
    EXPECT_EQ(a.sprite, 3);
    EXPECT_EQ(a.point_count, 2);
    EXPECT_EQ(a.pauses[0], 5);
    EXPECT_DOUBLE_EQ(a.leg_duration[0], 25.0);  // 50 units at speed 2
    EXPECT_DOUBLE_EQ(a.velocity_x[0], 1.2);
    EXPECT_DOUBLE_EQ(a.velocity_z[0], 1.6);
    EXPECT_DOUBLE_EQ(a.leg_duration[1], 10.0);  // back at speed 5
    EXPECT_DOUBLE_EQ(a.velocity_x[1], -3.0);
    EXPECT_DOUBLE_EQ(a.velocity_z[1], -4.0);
    EXPECT_EQ(a.pause_timer, NOT_STARTED);
    EXPECT_EQ(a.leg_time_left, 25.0);
    EXPECT_EQ(a.current_point, 0);
    // Legs of no length at speed 0 stay finite.
    const AnimatedObject& still = Ani_Objects_Index[1];
    // Both points are the same and the speed is 0, so a plain distance / speed would be 0 / 0.
    // Duration and velocity must come out as 0 instead.
    EXPECT_EQ(still.leg_duration[0], 0.0);
    EXPECT_EQ(still.velocity_x[0], 0.0);

    // Without a map, the created objects are the only ones.
    EXPECT_EQ(last_object, 2);
    // Objects are numbered from 1 in the order of their lines, and each starts at its first way
    // point.
    EXPECT_EQ(a.object, 1);
    EXPECT_EQ(still.object, 2);
    EXPECT_EQ(objects[2].x, 7.0);
    EXPECT_EQ(objects[2].y, 8.0);
    EXPECT_EQ(objects[2].z, 9.0);
    EXPECT_EQ(objects[1].width, 10) << "with its sprite's definition";
}

TEST_F(LevelDefTest, AnimatedObjectFaults) {
    const Lines sprite = kSizes + kBitmaps + Lines{"&3=SPR,10,10,0,0,0,0,0,0,0,0,0"};
    // Sprite 299 lies one past the highest number and must be refused like an undefined one,
    // without a look outside the table. The missing pause is in the second way point, so the
    // values are checked for every point and not just the first.
    expect_fatal_loads({
        {"undefined sprite", {"+9=0 0 0 1 0"}, "An Sprite number used by an animated objetc, is NOT defined! -> 9"},
        {"sprite 299", {"+299=0 0 0 1 0"}, "An Sprite number used by an animated objetc, is NOT defined! -> 299"},
        {"no y", {"+3=0"}, "'Y' parameter missing in animated object -> 3"},
        {"no z", {"+3=0 0"}, "'Z' parameter missing in animated object -> 3"},
        {"no speed", {"+3=0 0 0"}, "Speed parameter missing in animated object -> 3"},
        {"no pause", {"+3=1 2 3 4 5,0 0 0 1"}, "Delay parameter missing in animated object -> 3"},
        {"no way point", {"+3="}, "An animated objectl should have at least 1 frame! -> 3"},
        {"31 way points", {repeated("+3=", 31, "1 2 3 4 5")}, "You cant have more than 30 frames per animated object"},
        {"201st", numbered(201, "+3=1 2 3 4 5"), "Too many animated objects!"},
    }, sprite);
}

}  // namespace
