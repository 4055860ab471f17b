/*
 * Exercises the shared shell with the space game's settings and controls. The first tests read
 * space_variant and its sound table directly. The others go through a fixture that registers
 * PlayerControls with the player module and points the shell's globals at its own key table. Key
 * state then passes through Set_Player_Keys and zq_player_update into action bytes, or through the
 * window procedure into the table.
 */
#include <string>

#include "engine/engine_fixture.h"
#include "shell/app_shell.h"
#include "shell/game_data.h"
#include "shell/window_proc.h"
#include "spacegame/space_shell.h"
#include "spacegame/space_state.h"

namespace {

TEST(SpaceVariant, TwentyThreeEffectsNumberedFromOne) {
    EXPECT_EQ(space_variant.effect_count, 23);
    EXPECT_EQ(space_variant.effect_names, SoundEffectTable);
    struct Case {
        int n;
        const char* file;
    };
    for (const Case& c : {Case{1, "snd\\weapon1.wav"}, Case{5, "snd\\weapon5.wav"}, Case{6, "snd\\gamestar.wav"},
                          Case{7, "snd\\winlevel.wav"}, Case{16, "snd\\basexplo.wav"}, Case{22, "snd\\jump.wav"},
                          Case{23, "snd\\mothersh.wav"}})
        EXPECT_STREQ(SoundEffectTable[c.n - 1], c.file) << c.n;
    // Effect n sits at index n - 1, so index 23 is the slot after the last effect and holds the
    // null end mark.
    EXPECT_EQ(SoundEffectTable[23], nullptr);
}

// The settings that set this game's start-up apart from the maze game's.
TEST(SpaceVariant, ShortFileNamesAndTheTimerBeforeTheGameData) {
    EXPECT_EQ(space_variant.file_name_size, 15);
    // Strictly below 15, so that at most 14 characters and the closing zero fit the name size
    // checked above.
    EXPECT_LT(std::string(SPACE_RESOURCE_FILE).size(), 15u);
    EXPECT_EQ(space_variant.seed_rand, 0);
    EXPECT_EQ(space_variant.game_data_before_timer, 0);
    EXPECT_EQ(space_variant.cycle_palette, 0);
    EXPECT_EQ(space_variant.toggle_no_death, nullptr);
    EXPECT_STREQ(space_variant.resource_name, "ZQSPACE");
}

// The controls through the real player module: which key drives the jump.
class SpaceControls : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        zq_player_init(&quiet_);
        zq_player_add(&PlayerControls);
        game_variant = &space_variant;
        MAPA_TECLADO = keys_;
        menu_open = name_entry = attract_mode = 0;
    }
    void TearDown() override {
        zq_player_remove(&PlayerControls);
        zq_player_deinit();
        game_variant = nullptr;
        MAPA_TECLADO = nullptr;
        menu_open = name_entry = attract_mode = 0;
        EngineTest::TearDown();
    }
    // The action bytes while only `scan` is down (nonzero: held).
    ZQ_PLAYER_ACTIONS_BLOCK with_key(u8 scan) {
        u8* keys = zq_input_key_bytes();
        std::fill(keys, keys + 256, 0);
        keys[scan] = 0x80;
        // The update writes the actions into the registered PlayerControls; they are copied out
        // before the key is released, so a later call can't change an earlier result.
        zq_player_update();
        ZQ_PLAYER_ACTIONS_BLOCK actions = PlayerControls;
        keys[scan] = 0;
        return actions;
    }
    ZQ_CONFIG quiet_{0};
    u8 keys_[KEY_TABLE_SIZE] = {};
};

// In play Up both moves and jumps; the menu and the name entry take the
// jump on Return.
TEST_F(SpaceControls, TheJumpIsOnUpInPlayAndOnReturnInTheMenuAndTheNameEntry) {
    constexpr u8 kUp = 200, kReturn = 0x1C, kSpace = 0x39;
    struct Case {
        u8 menu, names;
        u8 jump_key, other_key;
    };
    for (const Case& c : {Case{0, 0, kUp, kReturn}, Case{1, 0, kReturn, kUp}, Case{0, 1, kReturn, kUp}}) {
        SCOPED_TRACE(::testing::Message() << "menu " << int(c.menu) << " names " << int(c.names));
        menu_open = c.menu;
        name_entry = c.names;
        // The keys are bound from the two flags, so this call must follow their assignment.
        Set_Player_Keys();
        EXPECT_NE(with_key(c.jump_key).action[ACTION_RETURN], 0);
        EXPECT_EQ(with_key(c.other_key).action[ACTION_RETURN], 0);
        EXPECT_NE(with_key(kUp).action[ACTION_UP], 0);
        EXPECT_NE(with_key(kSpace).action[ACTION_SPACE], 0);
    }
}

TEST_F(SpaceControls, ReturnReachesTheKeyTableThroughTheWindowOnlyInTheAttractMode) {
    for (u8 attract : {0, 1}) {
        for (u8 menu : {0, 1}) {
            // Cleared on each pass, or a 1 left by the pass before could satisfy the check.
            keys_[0x1C] = 0;
            attract_mode = attract;
            menu_open = menu;
            Main_Window_Proc(nullptr, WM_KEYDOWN, VK_RETURN, 0);
            // The loop value doubles as the expected byte: 1 in the attract mode, 0 outside it,
            // whatever the menu flag says.
            EXPECT_EQ(keys_[0x1C], attract) << int(attract) << int(menu);
        }
    }
}

}  // namespace
