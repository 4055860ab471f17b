// The maze game's layouts: the walk that tells whether a layout can be
// finished, and the maze generator's levels, each within the game's limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "mazegame_layout.h"
#include "mazegame_level_plans.h"
#include "mazegame_maze_builder.h"

namespace {

// One layout, one string per row, with the verdict expected from the walk. The name appears in the
// failure message.
struct WalkCase {
    const char* name;
    std::vector<std::string> rows;
    bool completable;
};

TEST(MazeLayoutWalk, TellsWhetherEveryPickupCanBeReachedAndLeft) {
    // P is the player's start, G the enemies', a dot a pellet, and a key letter opens the door of
    // the matching digit, a for 0 and b for 1. Several cases come in pairs that differ only by a
    // way back: a pellet behind a deadly floor or a hard arrow fails in a dead end and passes once
    // a loop leads round to the start.
    const WalkCase cases[] = {
        {"a plain loop", {"#####", "#.P.#", "#.#.#", "#.G.#", "#####"}, true},
        {"a pellet walled off", {"#######", "#P.G#.#", "#######"}, false},
        {"a key opens its door", {"#######", "#aP.0.#", "#G#####", "#######"}, true},
        {"a key behind its own door", {"#######", "#GP.0a#", "#######"}, false},
        {"keys in a chain", {"#########", "#aP0b1..#", "#G#######", "#########"}, true},
        {"a pellet past a deadly floor", {"#######", "#GP.!.#", "#######"}, false},
        {"a deadly floor on a loop", {"#######", "#GP.!.#", "#.###.#", "#.....#", "#######"}, true},
        {"a hard arrow into a dead end", {"#######", "#GP.E.#", "#######"}, false},
        {"a hard arrow round a loop", {"#######", "#GP.E.#", "#.###.#", "#.....#", "#######"}, true},
        {"soft arrows both ways", {"#######", "#GP.>.#", "#######"}, true},
        {"water is no path", {"#######", "#GP~..#", "#######"}, false},
        {"nor is shallow water", {"#######", "#GP=..#", "#######"}, false},
    };
    for (const WalkCase& c : cases) EXPECT_EQ(layout_completable(c.rows), c.completable) << c.name;
}

TEST(MazeLayoutParse, RejectsUnknownCharactersRaggedRowsMissingStartsAndLevelsPastTheLimits) {
    // Each text and whether it parses. Comment lines and CR LF line ends are accepted. A door
    // without its key and a second key of the same kind are refused. The last text has six doors
    // of kind 0 in one row and a seventh in the next, one past the limit.
    const std::pair<const char*, bool> cases[] = {
        {"; a comment\n#####\n#P.G#\n#####\n", true},
        {"#####\r\n#P.G#\r\n#####\r\n", true},
        {"#####\n#P?G#\n#####\n", false},
        {"#####\n#P.G#\n####\n", false},
        {"#####\n#..G#\n#####\n", false},
        {"#####\n#PPG#\n#####\n", false},
        {"", false},
        {"#######\n#P.Ga0#\n#######\n", true},
        {"#######\n#P.G.0#\n#######\n", false},
        {"#######\n#PaGa0#\n#######\n", false},
        {"###########\n#P.G000000#\n#a.0.....##\n###########\n", false},
    };
    for (const auto& [text, ok] : cases) {
        // Fresh for each case, so nothing left by an earlier parse can affect the result or the
        // message.
        MazeLayout layout;
        std::string error;
        EXPECT_EQ(parse_maze_layout(text, layout, error), ok) << text << error;
    }
    // 199 water cells, then 200.
    std::string pool = "############\n#P.G.......#\n";
    // Nineteen rows of ten water cells make 190, and the nine in the last row bring the pool to
    // 199.
    for (int row = 0; row < 19; ++row) pool += "#~~~~~~~~~~#\n";
    pool += "#~~~~~~~~~.#\n";
    MazeLayout layout;
    std::string error;
    EXPECT_TRUE(parse_maze_layout(pool, layout, error)) << error;
    // The last dot is the one in the bottom row, so this turns exactly that cell into the 200th
    // water cell and changes nothing else.
    pool.replace(pool.rfind('.'), 1, "~");
    EXPECT_FALSE(parse_maze_layout(pool, layout, error));
}

// Every generated level: a rectangle of known characters, mirrored left to
// right apart from its keys, within the game's limits and completable.
TEST(MazeGenerator, EveryLevelOfEveryWorldIsAMirroredCompletableMazeWithinTheLimits) {
    for (int world = 1; world <= 3; ++world)
        for (int level = 2; level <= 24; ++level) {
            const std::string name = "world " + std::to_string(world) + " level " + std::to_string(level);
            const std::vector<std::string> rows = build_maze_rows(maze_level_plan(world, level));
            // Fatal, because the width is taken from the first row.
            ASSERT_FALSE(rows.empty()) << name;
            const size_t width = rows[0].size();
            EXPECT_LE(width * rows.size(), 32767u) << name;
            std::array<int, 5> doors{}, keys{};
            int water = 0, players = 0, enemies = 0;
            for (const std::string& row : rows) {
                // Also fatal: the mirrored index below is only valid when the row has the common
                // width.
                ASSERT_EQ(row.size(), width) << name;
                for (size_t x = 0; x < width; ++x) {
                    // Column 2 of an 11 wide row is compared with column 8, and a middle column
                    // with itself.
                    const char c = row[x], mirrored = row[width - 1 - x];
                    ASSERT_NE(maze_cell_kind(c), nullptr) << name << ": '" << c << "'";
                    // A key has no twin on the other side. Both cells are looked at, so the pair
                    // is excused whether the scan is on the key or on the cell facing it.
                    const bool keyish = (c >= 'a' && c <= 'e') || (mirrored >= 'a' && mirrored <= 'e');
                    // A mirrored arrow may point the other way, so arrows are not compared. Only
                    // this side is tested, so an arrow facing something else, keys aside, still
                    // fails when the scan reaches the other cell.
                    const bool arrows = std::string("<>WE").find(c) != std::string::npos;
                    if (!keyish && !arrows) {
                        EXPECT_EQ(c, mirrored) << name << ": " << row;
                    }
                    if (c >= '0' && c <= '4') ++doors[c - '0'];
                    if (c >= 'a' && c <= 'e') ++keys[c - 'a'];
                    // Both kinds of water count towards the one limit. The comparisons add 1 or 0.
                    water += c == '~' || c == '=';
                    players += c == 'P';
                    enemies += c == 'G';
                }
            }
            EXPECT_EQ(players, 1) << name;
            EXPECT_EQ(enemies, 1) << name;
            EXPECT_LE(water, 199) << name;
            for (int k = 0; k < 5; ++k) {
                EXPECT_LE(doors[k], 6) << name << ": doors of kind " << k;
                // A kind of door in use needs exactly one key, and a kind without doors must have
                // none.
                EXPECT_EQ(keys[k], doors[k] > 0 ? 1 : 0) << name << ": keys of kind " << k;
            }
            EXPECT_TRUE(layout_completable(rows)) << name;
            // Builds the level again from a newly made plan, so any randomness must come out the
            // same on each call.
            EXPECT_EQ(build_maze_rows(maze_level_plan(world, level)), rows) << name << ": the same plan, the same maze";
        }
}

}  // namespace
