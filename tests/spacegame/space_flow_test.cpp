// The space game's flow between frames: a lost life, the game over with
// its countdown and name entry, Esc and the attract mode's any key.
#include "spacegame/space_flow.h"

#include <gtest/gtest.h>

#include "space_flow_fixture.h"
#include "spacegame/space_overlay.h"

namespace {

// A lost life must reset what belongs to the ship (jumps, weapon, flags) and leave what belongs to
// the wave. Each of these values is therefore first set to something a fresh level start would not
// give.
TEST_F(SpaceFlowTest, ALostLifeFliesInAgainAndKeepsTheWave) {
    in_a_game();
    progress.lives = 2;
    progress.jumps_left = 0;
    progress.weapon = 3;
    park_object(enemy(0));
    // Read after the enemy is parked, so the later comparison shows only what the flow itself does
    // to the count.
    const s32 alive = formation.alive;
    bases[1] = {5, 2};
    bomb_state.interval = 12.5f;
    ship.dying = ship.life_lost = 1;
    frame_with(0, 1.0f);
    EXPECT_EQ(progress.lives, 1);
    EXPECT_EQ(camera.fly_in, 1) << "a new fly-in";
    EXPECT_EQ(progress.jumps_left, 3);
    EXPECT_EQ(progress.weapon, 0);
    EXPECT_EQ(ship.life_lost + ship.dying, 0);
    EXPECT_EQ(formation.alive, alive);
    EXPECT_TRUE(is_parked(enemy(0))) << "the formation as it was";
    EXPECT_EQ(bases[1].stage, 2);
    EXPECT_EQ(bomb_state.interval, 12.5f);
    EXPECT_EQ(game_over_timer, 0.0f);

    // One life is left by now, so the same loss takes the other branch: no new fly-in, but the
    // countdown.
    ship.dying = ship.life_lost = 1;
    frame_with(0, 1.0f);
    EXPECT_EQ(progress.lives, 0);
    EXPECT_EQ(game_over_timer, GAME_OVER_TIME - 1.0f) << "the overlay ran the first tick of the countdown";
    EXPECT_EQ(paused, 1);
    // The list spans both frames, so the first loss played nothing through the hook.
    EXPECT_EQ(effects_played, (std::vector<s32>{11}));
}

// The countdown of 150 ticks, then the rank against the five shown rows.
TEST_F(SpaceFlowTest, TheGameOverRanksTheScoreAtItsEnd) {
    write_ten_rows();
    const struct {
        // A row of -1 means no entry. The five shown rows run from 900 down to 500, so 500 only
        // ties the fifth and stays out, while 501 takes its place at row 4.
        s32 score, row;
    } cases[] = {{500, -1}, {501, 4}, {901, 0}, {100000, 0}};
    for (const auto& c : cases) {
        in_a_game();
        progress.score = c.score;
        progress.lives = 1;
        ship.life_lost = 1;
        frame_with(0, 1.0f);
        // Together with the tick before, this makes 149 of the 150 ticks. One is left, and the
        // score must not be ranked yet.
        frame_with(0, GAME_OVER_TIME - 2.0f);
        EXPECT_EQ(game_over_timer, 1.0f) << c.score;
        EXPECT_EQ(name_entry, 0);
        frame_with(0, 1.0f);
        if (c.row < 0) {
            EXPECT_EQ(name_entry, 0) << c.score;
            EXPECT_EQ(game_over_timer, 0.0f);
            EXPECT_EQ(menu_open, 1) << "the attract mode behind the open menu";
            EXPECT_EQ(attract_mode, 1);
            EXPECT_FALSE(high_scores.loaded) << "the table freed";
        } else {
            EXPECT_EQ(name_entry, 1) << c.score;
            EXPECT_EQ(edited_high_score, c.row);
            EXPECT_EQ(high_scores.score[c.row], c.score);
            EXPECT_STREQ(high_scores.name[c.row], "AAA");
            EXPECT_EQ(game_over_timer, 1.0f) << "held during the entry";
        }
        // An entry left open would fail the next case's check that none has begun before the
        // countdown ends.
        End_Name_Entry();
        menu_open = 0;
    }
}

TEST_F(SpaceFlowTest, TheNameIsSpelledAndSavedOnTheFourthConfirmation) {
    write_ten_rows();
    in_a_game();
    progress.score = 950;
    progress.lives = 1;
    ship.life_lost = 1;
    frame_with(0, 1.0f);
    // The two frames add up to one tick more than the countdown, so it ends here, and 950 beats
    // the top row's 900.
    frame_with(0, GAME_OVER_TIME);
    ASSERT_EQ(name_entry, 1);
    effects_played.clear();
    frame_with(kEsc);
    EXPECT_EQ(menu_open, 0) << "Esc does nothing during the entry";
    // Up twice makes "C"; Down from the blank wraps to '='; fire confirms,
    // Return too; Left and Right move along the name.
    for (u8 code : {kUp, kUp, kFire, kDown, kDown, kReturn, kDown, kRight, kLeft, kFire}) frame_with(code);
    // From AAA, two Ups give C. On the second letter, Down goes from A to the blank, then to '='.
    // The third goes to the blank. Right and Left move the index from 2 to 3 and back, and the
    // last fire brings it to 3, past the name, without saving.
    EXPECT_STREQ(high_scores.name[0], "C= ");
    EXPECT_EQ(name_letter_index, 3);
    // Effect 12 goes with a changed letter, 13 with a move or a confirmation.
    EXPECT_EQ(effects_played, (std::vector<s32>{12, 12, 13, 12, 12, 13, 12, 13, 13, 13}));
    frame_with(kReturn);
    EXPECT_EQ(name_entry, 0);
    EXPECT_EQ(menu_open, 1);
    EXPECT_EQ(attract_mode, 1);
    std::ifstream in("data/hi_score.dat", std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Ten rows of eight bytes, a four-byte score with its low byte first and then three letters
    // and a zero: the new row does not lengthen the file.
    ASSERT_EQ(bytes.size(), 80u);
    EXPECT_EQ(std::string(bytes.data() + 4, 4), std::string("C= \0", 4));
    EXPECT_EQ(static_cast<u8>(bytes[0]) | static_cast<u8>(bytes[1]) << 8, 950);
    EXPECT_EQ(std::string(bytes.data() + 12, 3), "RAX") << "the former first row moved down";
}

TEST_F(SpaceFlowTest, EscOpensTheMenuAndPausesTheGame) {
    in_a_game();
    frame_with(kEsc);
    EXPECT_EQ(menu_open, 1);
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(key_repeat_guard, 0.0f) << "the open menu ran the guard of 24 down in the same frame";
    EXPECT_EQ(effects_played, (std::vector<s32>{8}));
    effects_played.clear();
    // Only the flow is called here, first without the key and then with it, so the press is a new
    // one to it.
    Game_Flow(1.0f);
    keys_[kEsc] = 1;
    Game_Flow(1.0f);
    EXPECT_EQ(effects_played, (std::vector<s32>{})) << "the menu is already open";
    keys_[kEsc] = 0;
}

// The step pauses; the overlay, which still runs, resumes on the same key
// once the guard has run out.
TEST_F(SpaceFlowTest, ThePauseKeyResumesOncePerGuard) {
    in_a_game();
    paused = 1;
    key_repeat_guard = MENU_ESC_GUARD;
    // The key stays down through both overlay calls, so only the guard decides which of them
    // resumes the game.
    keys_[kPause] = 1;
    Game_Overlay(1.0f);
    EXPECT_EQ(paused, 1) << "the guard of the pause still runs";
    key_repeat_guard = 0.0f;
    Game_Overlay(1.0f);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(key_repeat_guard, MENU_ESC_GUARD);
    keys_[kPause] = 0;
}

TEST_F(SpaceFlowTest, AKeyInTheAttractModeOpensTheMenuWithoutPausingTheDemo) {
    in_a_game();
    // Set after the game has started, because in_a_game clears the mode.
    attract_mode = 1;
    frame_with(0x1E);  // A
    EXPECT_EQ(menu_open, 1);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(menu_idle_timer, MENU_IDLE_TIME) << "the key held restarts the idle time";
    // Left alone, the menu closes after 1000 ticks.
    for (int i = 0; i < 41; ++i) frame_with(0);
    EXPECT_EQ(menu_open, 1) << "984 ticks";
    // The 42nd frame brings the idle ticks to 42 * 24 = 1008, past the limit.
    frame_with(0);
    EXPECT_EQ(menu_open, 0);
    EXPECT_EQ(attract_mode, 1);
}

}  // namespace
