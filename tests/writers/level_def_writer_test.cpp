/*
 * Turns a level definition into text lines and checks their exact wording, order and line ends.
 * One filled-in definition is the base for two tests: the first shows it is accepted, and the
 * refusal test then spoils one thing at a time in a copy. That makes the base's own validity
 * matter, since a fault in it would make the refusals pass for the wrong reason.
 */
#include "level_def_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Has at least one entry in each section the expected lines cover. Later entries use names defined
// earlier, such as FLOOR and WALL in the tile and PELLET in the sprite, so renaming one means
// changing its users and the expected text.
LevelDefinition one_of_each() {
    LevelDefinition d;
    d.comments = {"test level"};
    // The height of 31 gives rows 0 to 30, which is why the refusal case that moves a cell to row
    // 31 is just outside.
    d.settings = {28, 31, 32, 32, 32, 256, 10, 10, 100};
    d.background = DefBackground{"DATA\\SKY.PCX", 150, 120};
    d.floors = {{"FLOOR", "DATA\\FLOOR.PCX", 0, false}};
    // Blend 2 and the true flag become the suffix %2#, while the floor's blend 0 and false add
    // nothing.
    d.walls = {{"WALL", "DATA\\WALL.PCX", 2, true}};
    // The true flag puts a star before the name; BLINK below has false and gets none.
    d.bitmap_animations = {{"WATER", true, {{"FLOOR", 5}, {"WALL", 7}}}};
    d.sprite_bitmaps = {{"PELLET", "DATA\\PELLET.PCX", 1, true}};
    d.sprite_series = {{"FIRE", true, "DATA\\FLAME", 3, 10}};
    d.sprite_animations = {{"BLINK", false, {{"PELLET", 4}}}};
    // Each flag here becomes a trailing '!', so WALL appears once with it and once without. That
    // is also why a name may not contain the character itself.
    d.tiles = {{1, "FLOOR", "NULL", {"WALL", true}, {"WALL", false}, {"NULL", false}, {"WATER", true}}};
    d.sprites = {{100, "PELLET", -50, 20, 1, {1, 2, 3, 4, 5, 6, 7, -8}}};
    d.moving_cells = {{5, 7, 1, 0, -50, 1, {{24, 10, 30}, {0, 5, 20}}}};
    // Numbers within a way point are parted by blanks and the points by commas, unlike the moving
    // cell's frames, which run on in one comma list.
    d.animated_objects = {{100, {{10, 0, 20, 5, 0}, {30, -4, 20, 6, 9}}}};
    return d;
}

TEST(LevelDefWriter, LinesInReadingOrder) {
    std::vector<std::string> lines;
    ASSERT_TRUE(build_def_lines(one_of_each(), lines));
    const std::vector<std::string> expected = {
        "; test level",
        "@a 28", "@b 31", "@c 32", "@d 32", "@e 32", "@f 256", "@g 10", "@h 10", "@i 100",
        "@j DATA\\SKY.PCX, 150, 120",
        "#FLOOR=DATA\\FLOOR.PCX",
        "$WALL=DATA\\WALL.PCX%2#",
        ">*WATER=FLOOR,5,WALL,7",
        "^PELLET=DATA\\PELLET.PCX%1",  // sprite bitmaps take no hash flag
        "]*FIRE=DATA\\FLAME,3,10",
        "<BLINK=PELLET,4",
        "%1=FLOOR,NULL,WALL!,WALL,NULL,WATER!",
        "&100=PELLET,-50,20,1,1,2,3,4,5,6,7,-8",
        "*5 7=1,0,-50,1,24,10,30,0,5,20",
        "+100=10 0 20 5 0,30 -4 20 6 9",
    };
    // Comparing the whole list also catches an extra, missing or reordered line.
    EXPECT_EQ(lines, expected);
}

// An untouched definition still writes its nine settings with their defaults, while empty sections
// leave no line behind. The last line ends in CR LF too.
TEST(LevelDefWriter, FileEndsEveryLineInCrLf) {
    LevelDefinition d;
    ByteWriter out;
    ASSERT_TRUE(build_def_file(d, out));
    const std::string text(out.data().begin(), out.data().end());
    EXPECT_EQ(text, "@a 100\r\n@b 100\r\n@c 12\r\n@d 32\r\n@e 32\r\n@f 256\r\n@g 10\r\n@h 10\r\n@i 100\r\n");
}

TEST(LevelDefWriter, RefusesWhatTheReaderWouldNot) {
    using Change = std::function<void(LevelDefinition&)>;
    // The numeric cases mostly sit just outside a limit: 1025 rows, 41 animation frames, 31 moving
    // cell frames, tile 201. When a limit changes, its case has to move with it.
    const struct {
        const char* what;
        Change change;
    } cases[] = {
        {"width 0", [](LevelDefinition& d) { d.settings.width = 0; }},
        {"height past 1024", [](LevelDefinition& d) { d.settings.height = 1025; }},
        {"cell 0", [](LevelDefinition& d) { d.settings.cell = 0; }},
        {"floor size not a power of two", [](LevelDefinition& d) { d.settings.floor_size = 48; }},
        {"wall width past 256", [](LevelDefinition& d) { d.settings.wall_width = 512; }},
        {"wall height 0", [](LevelDefinition& d) { d.settings.wall_height = 0; }},
        {"background scale below 100", [](LevelDefinition& d) { d.background->up = 99; }},
        {"name of 40 characters", [](LevelDefinition& d) { d.floors[0].name = std::string(40, 'A'); }},
        {"name with a blank", [](LevelDefinition& d) { d.walls[0].name = "A B"; }},
        {"name with '!'", [](LevelDefinition& d) { d.tiles[0].lower = "FLOOR!"; }},
        {"file with '%'", [](LevelDefinition& d) { d.walls[0].file = "A%1.PCX"; }},
        {"file with ','", [](LevelDefinition& d) { d.background->file = "A,B.PCX"; }},
        {"blend 5", [](LevelDefinition& d) { d.walls[0].blend = 5; }},
        {"animation without frames", [](LevelDefinition& d) { d.bitmap_animations[0].frames.clear(); }},
        {"41 frames", [](LevelDefinition& d) { d.sprite_animations[0].frames.resize(41, {"PELLET", 1}); }},
        {"series of 0", [](LevelDefinition& d) { d.sprite_series[0].count = 0; }},
        {"series of 41", [](LevelDefinition& d) { d.sprite_series[0].count = 41; }},
        {"series name of 38", [](LevelDefinition& d) { d.sprite_series[0].name = std::string(38, 'S'); }},
        {"tile 0", [](LevelDefinition& d) { d.tiles[0].number = 0; }},
        {"tile 201", [](LevelDefinition& d) { d.tiles[0].number = 201; }},
        {"sprite 299", [](LevelDefinition& d) { d.sprites[0].number = 299; }},
        {"sprite flag 5", [](LevelDefinition& d) { d.sprites[0].flag = 5; }},
        {"percent size of no bitmap", [](LevelDefinition& d) { d.sprites[0].bitmap = "NULL"; }},
        {"moving cell outside the rows", [](LevelDefinition& d) { d.moving_cells[0].row = 31; }},
        {"moving cell type 3", [](LevelDefinition& d) { d.moving_cells[0].type = 3; }},
        {"moving cell of 31 frames", [](LevelDefinition& d) { d.moving_cells[0].frames.resize(31); }},
        {"animated object without way points", [](LevelDefinition& d) { d.animated_objects[0].points.clear(); }},
        {"comment with a line end", [](LevelDefinition& d) { d.comments[0] = "a\nb"; }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps one change from causing the next refusal.
        LevelDefinition d = one_of_each();
        c.change(d);
        std::vector<std::string> lines;
        EXPECT_FALSE(build_def_lines(d, lines)) << c.what;
        // Even a fault in the animated objects, the last section written, must leave none of the
        // earlier lines behind.
        EXPECT_TRUE(lines.empty()) << c.what;
    }
}

}  // namespace
