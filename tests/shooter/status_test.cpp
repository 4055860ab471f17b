// The status panel: the message box's slide, the score's count-up, the pause
// menu's keys, pointer, hit rectangles, activation and hidden gesture, the
// message lines, and where the panel draws its pieces.
#include "status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game.h"
#include "panel_display.h"

namespace {

class Status : public PanelDisplay {
protected:
    void SetUp() override {
        PanelDisplay::SetUp();
        SaveDotPack("status.spk", 26, 100);
        SaveFont("silicon.bfn", kInk);
        LoadAll();
        StatusReset();
        MissionState = MISSION_PLAYING;
        GameOutcome = 0;
    }

    // As the game does on Esc in play.
    void Pause() {
        MissionState = MISSION_PAUSED;
        PauseOpen();
    }
    void Step() { StatusUpdate(); }
    // A key pressed for one step after a step with it up.
    void Press(uint32_t vk) {
        Step();
        ControlsKeyDown(vk);
        Step();
        ControlsKeyUp(vk);
    }
    void Move(int32_t dx, int32_t dy) {
        g_player.mouseDx = dx;
        g_player.mouseDy = dy;
        Step();
        g_player.mouseDx = 0;
        g_player.mouseDy = 0;
    }
    void Click() {
        display_->SetLeftDown(1);
        Step();
        display_->SetLeftDown(0);
        Step();
    }
    void PointAt(int32_t x, int32_t y) {
        g_status.pointerX = x;
        g_status.pointerY = y;
    }

    static constexpr uint8_t kInk = 64 + 5;
};

TEST_F(Status, BoxSlidesInAndOutInElevenSteps) {
    StatusShowMessageBox(true);
    std::vector<int32_t> xs;
    for (int i = 0; i < 12; ++i) {
        Step();
        xs.push_back(g_status.boxX);
    }
    EXPECT_EQ(xs, (std::vector<int32_t>{624, 608, 592, 576, 560, 544, 528, 512, 496, 480, 474, 474}));

    StatusShowMessageBox(false);
    xs.clear();
    for (int i = 0; i < 12; ++i) {
        Step();
        xs.push_back(g_status.boxX);
    }
    EXPECT_EQ(xs, (std::vector<int32_t>{490, 506, 522, 538, 554, 570, 586, 602, 618, 634, 640, 640}));
}

TEST_F(Status, PausingKeepsTheBoxAndRestoresItsVisibilityOnClose) {
    StatusShowMessageBox(true);
    for (int i = 0; i < 3; ++i) Step();
    Pause();
    for (int i = 0; i < 8; ++i) Step();
    EXPECT_EQ(g_status.boxX, kStatusBoxShownX);  // kept sliding in
    PauseClose();
    EXPECT_EQ(g_status.boxVisible, 1);

    // Hidden before the pause, and a request to show it while paused: it
    // shows after the menu closes.
    StatusReset();
    Pause();
    EXPECT_EQ(g_status.boxVisible, 1);
    StatusShowMessageBox(true);
    StatusShowMessageBox(false);
    EXPECT_EQ(g_status.boxVisible, 1);
    PauseClose();
    EXPECT_EQ(g_status.boxVisible, 0);
    EXPECT_EQ(g_status.pointerVisible, 0);
}

TEST_F(Status, DisplayedScoreCountsUpByAtMost111AStep) {
    struct Case {
        int32_t score;
        std::vector<int32_t> shown;
    };
    const Case cases[] = {
        {1000, {111, 222, 333, 444, 555, 666, 777, 888, 999, 1000, 1000}},
        {150, {111, 122, 133, 144, 145, 146, 147, 148, 149, 150, 150}},
        {3, {1, 2, 3, 3}},
    };
    for (const Case& c : cases) {
        StatusReset();
        g_player.score = c.score;
        std::vector<int32_t> shown;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            Step();
            shown.push_back(g_status.displayedScore);
        }
        EXPECT_EQ(shown, c.shown) << c.score;
    }
}

TEST_F(Status, DirectionKeysWalkTheMenuGrid) {
    struct Case {
        bool cheats;
        std::vector<uint32_t> keys;
        uint8_t selected;
    };
    const uint32_t U = VK_UP, D = VK_DOWN, L = VK_LEFT, R = VK_RIGHT;
    const Case cases[] = {
        {false, {D}, PAUSE_CONTINUE},
        {false, {R}, PAUSE_CONTINUE},
        {false, {U}, PAUSE_CONTINUE},
        {false, {D, D, D, D}, PAUSE_SOUND},  // down stops at the sound switch
        {false, {D, R}, PAUSE_EXIT_GAME},
        {false, {D, R, R}, PAUSE_EXIT_GAME},
        {false, {D, L}, PAUSE_CONTINUE},
        {false, {D, R, D}, PAUSE_MUSIC},
        {false, {D, R, D, L}, PAUSE_SOUND},
        {false, {D, R, D, U}, PAUSE_EXIT_GAME},
        {true, {D, D, D, D}, PAUSE_POWER_UP},
        {true, {D, R, D, D}, PAUSE_SKIP_LEVEL},
        {true, {D, D, D, U, U}, PAUSE_CONTINUE},
    };
    for (const Case& c : cases) {
        StatusReset();
        OptionsSetCheats(c.cheats ? 1 : 0);
        Pause();
        for (uint32_t key : c.keys) Press(key);
        std::string keys;
        for (uint32_t key : c.keys) keys += key == U ? 'U' : key == D ? 'D' : key == L ? 'L' : 'R';
        EXPECT_EQ(g_status.selected, c.selected) << keys << " cheats " << c.cheats;
        // The pointer sits on the selected item, so the pointer agrees.
        EXPECT_EQ(g_status.pointerX, c.selected % 2 == 1 ? 30 : 120) << keys;
        EXPECT_EQ(g_status.pointerY, c.selected <= 2 ? 30 : c.selected <= 4 ? 70 : 90) << keys;
        PauseClose();
    }
}

TEST_F(Status, MenuOpensWithNothingSelectedWhateverHappenedInPlay) {
    Press(VK_DOWN);
    Press(VK_RIGHT);
    Move(-60, 30);
    Pause();
    EXPECT_EQ(g_status.selected, PAUSE_NONE);
    EXPECT_EQ(g_status.pointerX, 75);
    EXPECT_EQ(g_status.pointerY, 53);
    EXPECT_EQ(g_status.pointerVisible, 1);
    Step();
    EXPECT_EQ(g_status.selected, PAUSE_NONE);

    // A click outside every item does nothing.
    Click();
    EXPECT_EQ(MissionState, MISSION_PAUSED);
    EXPECT_EQ(g_status.paused, 1);
}

TEST_F(Status, PointerSelectsByStrictRectangles) {
    struct Case {
        int32_t x, y;
        uint8_t plain, cheats;
    };
    const Case cases[] = {
        {30, 30, PAUSE_CONTINUE, PAUSE_CONTINUE},   {5, 21, PAUSE_CONTINUE, PAUSE_CONTINUE},
        {59, 39, PAUSE_CONTINUE, PAUSE_CONTINUE},   {60, 30, PAUSE_NONE, PAUSE_NONE},
        {30, 20, PAUSE_NONE, PAUSE_NONE},           {30, 40, PAUSE_NONE, PAUSE_NONE},
        {90, 30, PAUSE_NONE, PAUSE_NONE},           {91, 30, PAUSE_EXIT_GAME, PAUSE_EXIT_GAME},
        {147, 39, PAUSE_EXIT_GAME, PAUSE_EXIT_GAME}, {75, 53, PAUSE_NONE, PAUSE_NONE},
        {30, 61, PAUSE_SOUND, PAUSE_SOUND},         {120, 79, PAUSE_MUSIC, PAUSE_MUSIC},
        {30, 80, PAUSE_NONE, PAUSE_NONE},           {30, 90, PAUSE_NONE, PAUSE_POWER_UP},
        {120, 99, PAUSE_NONE, PAUSE_SKIP_LEVEL},    {120, 100, PAUSE_NONE, PAUSE_NONE},
    };
    Pause();
    for (const Case& c : cases)
        for (bool cheats : {false, true}) {
            OptionsSetCheats(cheats ? 1 : 0);
            PointAt(c.x, c.y);
            Step();
            EXPECT_EQ(g_status.selected, cheats ? c.cheats : c.plain) << c.x << "," << c.y << " cheats " << cheats;
        }
}

TEST_F(Status, ClickOrFireActivatesTheItemUnderThePointer) {
    // Continue, by a click.
    Pause();
    PointAt(30, 30);
    Click();
    EXPECT_EQ(MissionState, MISSION_PLAYING);
    EXPECT_EQ(g_status.paused, 0);
    EXPECT_EQ(g_status.pointerVisible, 0);

    // The switches, by fire; the menu stays open.
    StatusReset();
    Pause();
    PointAt(30, 70);
    Press(VK_CONTROL);
    EXPECT_EQ(g_options.soundOn, 0);
    PointAt(120, 70);
    Press(VK_CONTROL);
    EXPECT_EQ(g_options.musicOn, 0);
    EXPECT_EQ(MissionState, MISSION_PAUSED);

    // Exit Game.
    PointAt(120, 30);
    Press(VK_CONTROL);
    EXPECT_EQ(GameOutcome, OUTCOME_QUIT);
    EXPECT_EQ(MissionState, MISSION_LEAVE);

    // Skip Level, only in cheat mode: the menu closes first.
    StatusReset();
    MissionState = MISSION_PLAYING;
    Pause();
    PointAt(120, 90);
    Click();
    EXPECT_EQ(MissionState, MISSION_PAUSED);
    OptionsSetCheats(1);
    Click();
    EXPECT_EQ(MissionState, MISSION_COMPLETE);
    EXPECT_EQ(g_status.paused, 0);
}

TEST_F(Status, ControlsHeldAtOpeningActOnlyOnceReleased) {
    ControlsKeyDown(VK_CONTROL);
    ControlsKeyDown(VK_DOWN);
    Step();
    Pause();
    PointAt(120, 30);
    Step();
    Step();
    EXPECT_EQ(MissionState, MISSION_PAUSED);
    EXPECT_EQ(g_status.selected, PAUSE_EXIT_GAME);  // the held down key moved nothing
    ControlsKeyUp(VK_CONTROL);
    ControlsKeyUp(VK_DOWN);
    Press(VK_CONTROL);
    EXPECT_EQ(MissionState, MISSION_LEAVE);
}

TEST_F(Status, PointerRoundTheCornersTurnsTheCheatsOn) {
    // Move with the mouse: it moves the pointer by half its motion.
    const auto Corner = [this](int corner) {
        Move(corner == 1 || corner == 2 ? 400 : -400, corner >= 2 ? 400 : -400);
    };
    struct Case {
        bool paused;
        std::vector<int> corners;
        bool cheats;
    };
    const Case cases[] = {
        {true, {0, 1, 2, 3}, true},
        {true, {2, 0, 0, 1, 1, 2, 3}, true},  // lingering in a corner is fine
        {true, {0, 1, 0, 1, 2, 3}, true},     // a fresh start at the top left
        {true, {0, 2, 1, 3}, false},
        {true, {0, 1, 3, 2}, false},
        {true, {1, 2, 3, 0}, false},
        {false, {0, 1, 2, 3}, false},  // only the pause menu listens
    };
    for (const Case& c : cases) {
        StatusReset();
        OptionsSetCheats(0);
        if (c.paused) Pause();
        for (int corner : c.corners) Corner(corner);
        EXPECT_EQ(OptionsCheatsOn(), c.cheats ? 1 : 0) << ::testing::PrintToString(c.corners) << c.paused;
        if (c.paused) PauseClose();
    }
}

TEST_F(Status, MessageLinesHoldThirtyTwoBytesAndDrawNoFurther) {
    const std::string longText(40, 'A');
    StatusSetMessage(0, longText.c_str());
    EXPECT_EQ(std::string(g_status.lines[0], kStatusLineLength), longText.substr(0, 32));
    StatusSetMessage(1, "next");
    StatusSetMessage(5, "nowhere");
    StatusSetMessage(-1, "nowhere");
    StatusShowMessageBox(true);
    for (int i = 0; i < 11; ++i) Step();

    Fill(0);
    StatusDrawPanel();
    const std::vector<uint8_t> drawn = Screen();
    EXPECT_EQ(at(kStatusBoxShownX + 15 + 1, 324 + 1), 5) << "hue 2 recoloured into hue 0";

    // The full line draws its 32 characters and nothing of line 1 after them.
    StatusSetMessage(0, "");
    Fill(0);
    StatusDrawPanel();
    GfxPrintColour(kStatusBoxShownX + 15, 324, longText.substr(0, 32).c_str());
    EXPECT_EQ(Screen(), drawn);
}

TEST_F(Status, PanelPiecesLandWhereTheyBelong) {
    g_player.firePower = 2;
    g_player.specialWeapon = 3;
    g_player.ammo = 47;
    g_player.spareLives = 10;
    g_status.displayedScore = 1234;
    Fill(0);
    StatusDrawPanel();
    EXPECT_EQ(at(571, 146), 100 + 2);
    EXPECT_EQ(at(497, 119), 100 + 17);
    EXPECT_EQ(at(531, 126), 100 + 5 + 4);
    EXPECT_EQ(at(547, 126), 100 + 5 + 7);
    const uint8_t digits[] = {4, 3, 2, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(at(621 - 16 * i, 58), 100 + 5 + digits[i]) << i;
    EXPECT_EQ(at(621 - 16 * 4, 58), 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(at(620 - 18 * i, 90), 100 + 3) << i;
    EXPECT_EQ(at(620 - 18 * 8, 90), 0);

    // High scores: the name from x 495, the score ending at x 635 (its
    // last glyph column at 633, the gap after it at 634).
    EXPECT_EQ(at(495, 182), kInk);
    EXPECT_EQ(at(633, 182), kInk);
    EXPECT_EQ(at(634, 182), 0);
    EXPECT_EQ(at(495, 182 + 24 * 4), kInk);

    // At most nine digits, at least one; no weapon, no ammunition.
    g_player.specialWeapon = 0;
    g_status.displayedScore = 1234567891;
    Fill(0);
    StatusDrawPanel();
    EXPECT_EQ(at(621, 58), 100 + 5 + 1);
    EXPECT_EQ(at(621 - 16 * 8, 58), 100 + 5 + 2);
    EXPECT_EQ(at(621 - 16 * 9, 58), 0);
    EXPECT_EQ(at(497, 119), 0);
    EXPECT_EQ(at(531, 126), 0);
    g_status.displayedScore = 0;
    Fill(0);
    StatusDrawPanel();
    EXPECT_EQ(at(621, 58), 100 + 5);
    EXPECT_EQ(at(605, 58), 0);

    // Paused: the box and the pointer inside it.
    Pause();
    for (int i = 0; i < 11; ++i) Step();
    Fill(0);
    StatusDrawPanel();
    EXPECT_EQ(at(474, 312), 100 + 4);
    EXPECT_EQ(at(474 + 75 + 11, 53 + 321), 100 + 20);

    // The other screens' version: panel and scores only.
    Fill(0);
    StatusDrawScores();
    EXPECT_EQ(at(571, 146), 0);
    EXPECT_EQ(at(474, 312), 0);
    EXPECT_EQ(at(495, 182), kInk);
}

}  // namespace
