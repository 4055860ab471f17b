// A game played on the generated first level, recorded as a demo records it
// (the inputs of each step and the random values drawn), then replayed:
// every step of the replay equals the game's, whatever the generator's state
// at the replay, and the replay draws exactly the values the game drew.
#include <gtest/gtest.h>

#include <vector>

#include "maze_play_fixture.h"
#include "platform/crt_random.h"

namespace {

constexpr unsigned kSeed = 12345;
constexpr int kSteps = 3000;

// What one step leaves behind: the player and every enemy.
std::vector<double> snapshot() {
    std::vector<double> s = {maze_player.x,     maze_player.z,     maze_player.height, double(maze_player.direction),
                             double(game_progress.score), double(game_progress.pellets_left), frightened_timer};
    for (s32 i = 0; i < ghost_count + fruit_count; ++i) {
        const Enemy& e = EnemyTable[i];
        s.insert(s.end(), {e.x, e.z, e.height, double(e.direction), double(e.in_house), double(e.waiting)});
    }
    return s;
}

// The keys a player holds at step n: a turn every 40 steps, a jump every 150.
void hold_keys(std::array<u8, KEY_TABLE_SIZE>& keys, int n) {
    static constexpr u8 kTurns[] = {SCAN_UP, SCAN_LEFT, SCAN_DOWN, SCAN_RIGHT, SCAN_UP, SCAN_RIGHT};
    keys.fill(0);
    keys[kTurns[(n / 40) % 6]] = 1;
    if (n % 150 == 75) keys[SCAN_JUMP] = 1;
}

class DemoReplayTest : public FirstLevelTest {
protected:
    // A new game on the level, as a demo's head starts it.
    void start_game() {
        game_progress = {.lives = 3, .level = {1, 1, 1}, .lap = {1, 1, 1}};
        maze_player = {};
        ghost_value = FIRST_GHOST_VALUE;
        Setup_Level(319, 199);
    }
};

TEST_F(DemoReplayTest, AReplayRepeatsTheRecordedGameStepForStepAndDrawsTheSameValues) {
    const uint32_t saved_state = crt_rand_state();
    no_death = 1;  // as in a demo: the ghosts pass through the player
    crt_srand(kSeed);
    start_game();
    std::vector<std::vector<double>> played;
    std::vector<u8> inputs;
    for (int n = 0; n < kSteps; ++n) {
        hold_keys(keys_, n);
        Maze_Step();
        if (level_start_timer > 0.0f) continue;  // a demo starts where the countdown ends
        inputs.push_back(step_byte);
        played.push_back(snapshot());
    }
    ASSERT_EQ(level_complete, 0);
    const uint32_t state_after = crt_rand_state();
    crt_srand(kSeed);
    s32 drawn = 0;
    for (u32& value : randoms_) {
        if (crt_rand_state() == state_after) break;
        value = static_cast<u32>(crt_rand());
        ++drawn;
    }
    ASSERT_GT(drawn, 100);  // the ghosts decided along the way
    ASSERT_LT(drawn, RAND_TABLE_SIZE);

    Unload_Level();
    crt_srand(999);  // the replay must not depend on the generator
    std::copy(inputs.begin(), inputs.end(), movements_.begin());
    start_game();
    keys_.fill(0);
    demo_playback = 1;
    demo_step_count = static_cast<s32>(inputs.size());
    rand_count = drawn;
    size_t compared = 0;
    for (int n = 0; n < kSteps && !demo_over; ++n) {
        Maze_Step();
        if (level_start_timer > 0.0f) continue;
        ASSERT_LT(compared, played.size());
        ASSERT_EQ(snapshot(), played[compared]) << "step " << compared << " after the countdown";
        ++compared;
    }
    EXPECT_EQ(compared, played.size());
    EXPECT_EQ(rand_index, drawn);
    crt_set_rand_state(saved_state);
}

}  // namespace
