// The demo bot's choice of a step on small levels: it never walks onto what
// would end a demo (a deadly tile, a portal, water, an arrow pushing onto a
// deadly tile), even with pellets beyond, turns from a ghost coming down its
// corridor and goes after a frightened one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maze_demo_bot.h"
#include "maze_play_fixture.h"

namespace {

// What lies right of the player is the case's ('?'); the one pellet lies
// beyond it, and the way round is long.
std::vector<std::string> corridor(char beside) {
    std::vector<std::string> layout = {
        "########",
        "#..P?o.#",
        "#.####.#",
        "#E.....#",
        "########",
    };
    layout[1][4] = beside;
    return layout;
}

constexpr int kPlayerColumn = 3, kPlayerRow = 1;
constexpr int16_t kArrowUp = 115;  // pushes toward smaller z

class DemoBotTest : public MazePlayTest {
protected:
    // Every enemy parked in the house: none roams.
    void park_enemies() {
        for (s32 i = 0; i < ghost_count + fruit_count; ++i) EnemyTable[i].in_house = EnemyTable[i].waiting = 1;
    }
    // Ghost 0 roaming at the centre of (column, row).
    void roaming_ghost(int column, int row, bool frightened) {
        Enemy& ghost = EnemyTable[0];
        ghost.in_house = ghost.waiting = 0;
        ghost.x = column * kMazeCell + kMazeCell / 2.0;
        ghost.z = row * kMazeCell + kMazeCell / 2.0;
        ghost.frightened = frightened;
        frightened_timer = frightened ? 200.0 : 0.0;
    }
    uint8_t bot_step() {
        MazeDemoBot bot(1);
        return bot.next_step();
    }
};

TEST_F(DemoBotTest, NeverWalksOntoWhatWouldEndTheDemo) {
    const struct {
        const char* what;
        char beside;
    } cases[] = {{"a deadly tile", 'X'}, {"a portal", 'a'}, {"water", 'W'}};
    for (const auto& c : cases) {
        play(corridor(c.beside));
        park_enemies();
        put_player(kPlayerColumn, kPlayerRow, DIRECTION_RIGHT);
        const uint8_t step = bot_step();
        EXPECT_FALSE(step & STEP_RIGHT) << c.what;
        EXPECT_TRUE(step & (STEP_UP | STEP_DOWN | STEP_LEFT)) << c.what;
    }
}

TEST_F(DemoBotTest, NeverStepsOnAnArrowThatPushesOntoADeadlyTile) {
    // The arrow right of the player pushes up onto a deadly tile; the way
    // round it, down and along the bottom row, is open.
    std::vector<std::string> layout = {
        "########",
        "#..X...#",
        "#.P..o.#",
        "#E.....#",
        "########",
    };
    FixtureLevel level = maze_level(layout);
    level.map.cells[2 * layout[0].size() + 3].tile = kArrowUp;
    save_maze(level);
    write_play_definition(layout);
    Setup_Level(319, 199);
    park_enemies();
    put_player(2, 2, DIRECTION_RIGHT);
    const uint8_t step = bot_step();
    EXPECT_FALSE(step & STEP_RIGHT);
    EXPECT_TRUE(step & STEP_DOWN);
}

TEST_F(DemoBotTest, TurnsFromAGhostAheadAndHuntsAFrightenedOne) {
    // The nearer pellet lies right, past where the ghost comes from.
    const std::vector<std::string> layout = {
        "##########",
        "#o..P...o#",
        "#E########",
        "##########",
    };
    for (const bool frightened : {false, true}) {
        play(layout);
        park_enemies();
        roaming_ghost(7, 1, frightened);
        put_player(5, 1, DIRECTION_RIGHT);
        const uint8_t step = bot_step();
        EXPECT_TRUE(step & (frightened ? STEP_RIGHT : STEP_LEFT)) << (frightened ? "frightened" : "dangerous");
    }
}

}  // namespace
