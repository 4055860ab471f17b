#include <gtest/gtest.h>

#include "engine/input_fixture.h"

namespace {

// The game's record as the maze game keeps it: its own fields, then the
// eight action bytes.
struct GameRecord {
    s32 score;
    ZQ_PLAYER_ACTIONS_BLOCK actions;
};

class PlayerTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        ASSERT_EQ(start_input(), 1);
        ASSERT_EQ(zq_player_init(&player_config_), 1);
    }
    void TearDown() override {
        zq_player_deinit();
        InputTest::TearDown();
    }

    // Every byte of the three devices cleared, then one frame's bytes set.
    static void frame(std::initializer_list<std::pair<ZQ_CONTROL_ID, u8>> bytes) {
        zq_input_wndproc(nullptr, ZQ_INPUT_CLEAR_MESSAGE, 0, 0);
        for (const auto& [id, value] : bytes) *zq_player_control_state(id) = value;
        zq_player_update();
    }

    ZQ_CONFIG player_config_{0};
    GameRecord first_{};
    GameRecord second_{};
};

TEST_F(PlayerTest, FirstPlayerOrsItsDefaultBindings) {
    ASSERT_EQ(zq_player_add(&first_.actions), 1);
    struct Case {
        std::initializer_list<std::pair<ZQ_CONTROL_ID, u8>> bytes;
        s32 action;
        u8 value;
    };
    const Case cases[] = {
        {{{0xCB, 0x80}}, 2, 0x80},              // left arrow
        {{{402, 40}}, 2, 40},                   // mouse left by 40
        {{{0xCB, 0x80}, {402, 40}}, 2, 0xA8},   // both, ORed
        {{{502, 3}, {402, 40}}, 2, 43},         // joystick and mouse
        {{{0xC8, 0x80}}, 0, 0x80},              // up arrow
        {{{501, 128}}, 1, 128},                 // joystick down
        {{{0xCD, 0x80}}, 3, 0x80},
        {{{0x17, 0x80}}, 4, 0x80},              // I
        {{{0x18, 0x80}}, 5, 0x80},              // O
        {{{406, 0x80}}, 6, 0x80},               // mouse button 1
        {{{0x39, 0x80}}, 6, 0x80},              // space
        {{{507, 0x80}}, 7, 0x80},               // joystick button 2
        {{{0x1C, 0x80}}, 7, 0x80},              // return
    };
    for (const Case& c : cases) {
        frame(c.bytes);
        for (s32 a = 0; a < ZQ_PLAYER_ACTIONS; ++a)
            EXPECT_EQ(first_.actions.action[a], a == c.action ? c.value : 0)
                << "action " << a << " for the case of action " << c.action;
    }
    EXPECT_EQ(first_.score, 0);
}

TEST_F(PlayerTest, LaterPlayersStartUnboundAndSetKeysReplacesOnlyFirstBindings) {
    ASSERT_EQ(zq_player_add(&first_.actions), 1);
    ASSERT_EQ(zq_player_add(&second_.actions), 1);
    frame({{0xC8, 0x80}, {401, 50}, {502, 60}, {0x39, 0x80}, {406, 0x80}});
    for (s32 a = 0; a < ZQ_PLAYER_ACTIONS; ++a) EXPECT_EQ(second_.actions.action[a], 0) << a;

    // Invalid ids leave an empty binding with code 2; the last valid id of
    // each range names a byte.
    const ZQ_CONTROL_ID ids[ZQ_PLAYER_ACTIONS] = {256, 438, 538, 255, 437, 537, 0x1E, 0x30};
    ASSERT_EQ(zq_player_set_keys(&first_.actions, ids), 1);
    EXPECT_EQ(zq_error_current_code(), 2);
    ASSERT_EQ(zq_player_set_keys(&second_.actions, ids), 1);
    frame({{0xC8, 0x80}, {0xD0, 0x80}, {0xCB, 0x80}, {255, 1}, {437, 2}, {537, 4}, {0x1E, 8}, {0x30, 16}});
    const u8 want[ZQ_PLAYER_ACTIONS] = {0, 0, 0, 1, 2, 4, 8, 16};
    for (s32 a = 0; a < ZQ_PLAYER_ACTIONS; ++a) {
        EXPECT_EQ(first_.actions.action[a], want[a]) << a;
        EXPECT_EQ(second_.actions.action[a], want[a]) << a;
    }
    // The first player keeps its mouse and joystick bindings.
    frame({{400, 20}, {501, 30}, {406, 0x80}});
    EXPECT_EQ(first_.actions.action[0], 20);
    EXPECT_EQ(first_.actions.action[1], 30);
    EXPECT_EQ(first_.actions.action[6], 0x80);
    EXPECT_EQ(second_.actions.action[0], 0);
}

// A record linked twice is rebound and removed as a whole.
TEST_F(PlayerTest, SetKeysAndRemoveReachEveryPlayerLinkedToTheRecord) {
    ASSERT_EQ(zq_player_add(&first_.actions), 1);
    ASSERT_EQ(zq_player_add(&second_.actions), 1);
    ASSERT_EQ(zq_player_add(&second_.actions), 1);
    const ZQ_CONTROL_ID ids[ZQ_PLAYER_ACTIONS] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x19};
    ASSERT_EQ(zq_player_set_keys(&second_.actions, ids), 1);
    frame({{0x10, 0x80}});
    EXPECT_EQ(second_.actions.action[0], 0x80);  // the later of the two wrote last, and was bound too
    EXPECT_EQ(first_.actions.action[0], 0);

    ASSERT_EQ(zq_player_remove(&second_.actions), 1);
    second_.actions = {};
    frame({{0x10, 0x80}});
    EXPECT_EQ(second_.actions.action[0], 0);
    EXPECT_EQ(zq_player_remove(&second_.actions), 0);
    EXPECT_EQ(zq_error_current_code(), 1);
    EXPECT_EQ(zq_player_set_keys(&second_.actions, ids), 0);
    EXPECT_EQ(zq_error_current_code(), 1);
}

TEST_F(PlayerTest, NullRecordsAndConfigurationAreRefused) {
    const ZQ_CONTROL_ID ids[ZQ_PLAYER_ACTIONS] = {};
    EXPECT_EQ(zq_player_add(nullptr), 0);
    EXPECT_EQ(zq_error_current_code(), 0);
    EXPECT_EQ(zq_player_remove(nullptr), 0);
    EXPECT_EQ(zq_player_set_keys(nullptr, ids), 0);
    EXPECT_STREQ(zq_error_module_name(zq_error_current_module()), "Player");
    EXPECT_EQ(zq_player_init(nullptr), 0);
}

TEST_F(PlayerTest, WithoutAListNothingIsKept) {
    // The list's node cannot be allocated: the player is not kept, and the
    // default bindings wait for the next player.
    // The record takes the first three calls, the list's node the fourth.
    FailingAllocator::fail_from_call(4);
    EXPECT_EQ(zq_player_add(&first_.actions), 0);
    FailingAllocator::restore();
    ASSERT_EQ(zq_player_add(&first_.actions), 1);
    frame({{0xCB, 0x80}});
    EXPECT_EQ(first_.actions.action[2], 0x80);

    // Before init (or after deinit) there is no list at all.
    zq_player_deinit();
    const ZQ_CONTROL_ID ids[ZQ_PLAYER_ACTIONS] = {};
    EXPECT_EQ(zq_player_add(&second_.actions), 0);
    EXPECT_EQ(zq_player_remove(&second_.actions), 0);
    EXPECT_EQ(zq_player_set_keys(&second_.actions, ids), 0);
}

// A player scripted on the headless host, through the devices, the input
// module and the bindings to the action bytes.
class ScriptedPlayerTest : public PlayerTest {
protected:
    const char* script() const override {
        return "frame 0 joyadd 3\n"
               "at 10 keydown Left\n"
               "at 10 mouserel -40 0\n"
               "at 10 joybutton 3 0 down\n"
               "at 10 joyaxis 3 1 -32768\n";
    }
};

TEST_F(ScriptedPlayerTest, ScriptLinesReachTheActionBytes) {
    ASSERT_EQ(zq_player_add(&first_.actions), 1);
    zq_input_update();  // takes the joystick
    Sleep(20);
    pump();
    EXPECT_EQ(zq_input_update(), 1);
    zq_player_update();
    const u8 want[ZQ_PLAYER_ACTIONS] = {128, 0, 0xA8, 0, 0, 0, 0x80, 0};
    for (s32 a = 0; a < ZQ_PLAYER_ACTIONS; ++a) EXPECT_EQ(first_.actions.action[a], want[a]) << a;
}

}  // namespace
