// The window procedure against the fake game: the key table (Return only
// while the game allows it), the hidden no-death combination, the game
// menu's commands, WM_CLOSE's shut-down; the redraw after a resize; and the
// about box's formats taken from data.
#include "shell/about_box.h"
#include "shell/window_proc.h"
#include "shell_fake_game.h"

#include <algorithm>
#include <filesystem>

#include "engine/engine.h"
#include "messages.h"
#include "platform/scratch_dir.h"
#include "tile3d/viewport.h"

namespace {

using shell_fake::behaviour;
using shell_fake::log;

class WindowProc : public shell_fake::ShellTest {
protected:
    void key(WPARAM vk, UINT msg = WM_KEYDOWN) { Main_Window_Proc(nullptr, msg, vk, 0); }

    std::vector<int> set_keys() const {
        std::vector<int> set;
        for (int k = 0; k < KEY_TABLE_SIZE; ++k)
            if (keys_[k]) set.push_back(k);
        return set;
    }
};

TEST_F(WindowProc, KeysReachTheGameThroughTheTable) {
    struct Case {
        WPARAM vk;
        bool menu_open;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {VK_TAB, false, {0x0F}},   {VK_ESCAPE, false, {0x01}}, {'P', false, {0x19}},   {VK_F5, false, {0x3F}},
        {VK_F6, false, {0x40}},    {VK_F7, false, {0x4A}},     {VK_F8, false, {0x4E}}, {VK_RETURN, true, {0x1C}},
        {VK_RETURN, false, {}},    {'A', false, {}},           {VK_LEFT, false, {}},   {VK_SPACE, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "key " << c.vk << (c.menu_open ? " with the menu open" : ""));
        std::fill(std::begin(keys_), std::end(keys_), 0);
        behaviour().menu_open = c.menu_open;
        key(c.vk);
        EXPECT_EQ(set_keys(), c.keys);
    }
}

// Ctrl+Shift+N, in either order of the modifiers; neither alone, nor N
// after they were let go.
TEST_F(WindowProc, CtrlShiftNTogglesNoDeath) {
    key('N');
    key(VK_CONTROL);
    key('N');
    EXPECT_EQ(behaviour().no_death_toggles, 0);
    key(VK_SHIFT);
    key('N');
    EXPECT_EQ(behaviour().no_death_toggles, 1);
    key(VK_CONTROL, WM_KEYUP);
    key('N');
    EXPECT_EQ(behaviour().no_death_toggles, 1);
    key(VK_CONTROL);
    key('N');
    EXPECT_EQ(behaviour().no_death_toggles, 2);
    Main_Window_Proc(nullptr, WM_KILLFOCUS, 0, 0);
    key('N');
    EXPECT_EQ(behaviour().no_death_toggles, 2);
}

// Before the game's tables exist a key reaches nothing.
TEST_F(WindowProc, KeysBeforeTheTablesAreIgnored) {
    MAPA_TECLADO = nullptr;
    key(VK_ESCAPE);
    key(VK_RETURN);
    EXPECT_EQ(set_keys(), std::vector<int>{});
}

// "Back to Game" posts the resuming click, "Exit" the close.
TEST_F(WindowProc, GameMenuCommandsPostTheirMessages) {
    for (const auto& [command, posted] : {std::pair{CMD_BACK_TO_GAME, UINT{WM_LBUTTONDOWN}}, {CMD_EXIT, WM_CLOSE}}) {
        Main_Window_Proc(nullptr, WM_COMMAND, command, 0);
        MSG message{};
        bool found = false;
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
            if (message.message == posted) found = true;
        EXPECT_TRUE(found) << command;
    }
}

// WM_CLOSE shuts the whole program down before the engine sees it.
TEST_F(WindowProc, CloseRunsTheShutDown) {
    Main_Window_Proc(nullptr, WM_CLOSE, 0, 0);
    EXPECT_EQ(game_running, 0);
    EXPECT_EQ(log().front(), "heap_intact");
    EXPECT_NE(std::find(log().begin(), log().end(), "free_all"), log().end());
    EXPECT_EQ(log().back(), "heap_intact");
}

// Before the game is ready, or during an animation, a resize only marks the
// redraw; otherwise the view is drawn into the new frame at once.
TEST_F(WindowProc, ARedrawWaitsForTheGameAndTheAnimation) {
    static u8 frame[320 * 200];
    screen_image.pixels = frame;
    screen_image.width = 320;
    screen_image.height = 200;
    struct Case {
        s32 initialised, animation;
        bool drawn;
    };
    for (const Case& c : {Case{0, 0, false}, Case{1, 1, false}, Case{1, 0, true}}) {
        log().clear();
        game_initialised = c.initialised;
        animation_state = c.animation;
        redraw_pending = 0;
        Redraw_After_Mode_Change();
        EXPECT_EQ(frame_buffer, frame);
        EXPECT_EQ(!log().empty(), c.drawn);
        EXPECT_EQ(redraw_pending, c.drawn ? 0 : 1);
    }
    EXPECT_EQ(viewport.max_x, 319);
    EXPECT_EQ(viewport.max_y, 199);
    screen_image = {};
    frame_buffer = nullptr;
}

// The messages follow the language; a language without its messages key
// keeps the texts already loaded.
TEST_F(WindowProc, ALanguageChangeLoadsItsMessagesOrKeepsTheOldOnes) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.file("DATA"));
    write_text(dir.file("DATA/TEXTS.TXT"), "[Messages]\r\nMessages_eng=DATA\\M_ENG.TXT\r\n");
    write_text(dir.file("DATA/M_ENG.TXT"), "#NEW GAME\r\n#ABANDON GAME\r\n");
    const std::filesystem::path old_dir = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    char ini[] = "TEST.INI";
    ZQ_IO_CONFIG io{0, nullptr, ini};
    zq_io_init(&io);
    display_config.language = &language_id;
    display_config.languages = shell_fake::languages();

    language_id = 1;
    Language_Changed();
    ASSERT_EQ(game_message_count, 2);
    EXPECT_STREQ(game_messages[1], "ABANDON GAME");
    language_id = 2;
    Language_Changed();
    ASSERT_EQ(game_message_count, 2);
    EXPECT_STREQ(game_messages[0], "NEW GAME");

    Free_Game_Messages();
    zq_io_deinit();
    display_config = {};
    language_id = 0;
    std::filesystem::current_path(old_dir);
}

// A format from the data takes exactly one value, whatever it asks for.
TEST(AboutBoxFormat, OneSubstitutionAtMost) {
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"About %s", "About Game"},
        {"Memory in use: %d bytes", "Memory in use: Game bytes"},
        {"%ld", "Game"},
        {"%s and %s", "Game and %s"},
        {"%n%s", "Game%s"},
        {"100%% %s", "100% Game"},
        {"ends with %", "ends with %"},
        {"no conversion", "no conversion"},
        {"%-20s|", "Game|"},
        {"", ""},
    };
    for (const Case& c : cases) {
        char out[64];
        Format_One(c.format, "Game", out, sizeof out);
        EXPECT_STREQ(out, c.expected) << c.format;
    }
    char small[5];
    Format_One("About %s", "Game", small, sizeof small);
    EXPECT_STREQ(small, "Abou");
}

}  // namespace
