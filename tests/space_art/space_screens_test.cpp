// What a player reads over the space game's scene, drawn from the game's
// own data folder by the game's own overlay, menu and credits: every menu
// page in every language, the status bar as the ship crosses the scene,
// and the attract mode's credits passing its texts and logo. The pictures
// are kept beside the test programs for a person to look at:
//   space_menus_<language>.png     every page, 320 x 200 and 640 x 480
//   space_hud.png                  the status bar, the ship left, middle, right
//   space_attract_<language>.png   the credits' pass, a frame every two lines
//   space_attract_640.png          the same in English at 640 x 480, every four lines
// Beside them the check that the credits never run over the attract
// mode's DEMO, its prompt or its logo.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "shell/high_scores.h"
#include "shell/menu_lines.h"
#include "shell/screen_sheets.h"
#include "space_view_fixture.h"
#include "spacegame/credits.h"
#include "spacegame/space_menu.h"
#include "spacegame/space_overlay.h"
#include "spacegame/space_step.h"
#include "tile3d/frame_sheet.h"

namespace {

using Page = ShownPage;
const Page kPages[] = {
    {"main, attract mode", true, MENU_MAIN, 0}, {"main, in a game", false, MENU_MAIN, 1},
    {"quit", true, MENU_QUIT, 5},               {"abandon", false, MENU_ABANDON, 5},
    {"high scores", true, MENU_HIGH_SCORES, 0}, {"game options", false, MENU_GAME_OPTIONS, 1},
    {"sound and video", false, MENU_SOUND_VIDEO, 2},
};
constexpr int kPageCount = static_cast<int>(std::size(kPages));

constexpr FrameSize kSizes[] = {kSmallFrame, kLargeFrame};

class SpaceScreensTest : public SpaceViewTest {
protected:
    void TearDown() override {
        Free_Credits();
        Free_Game_Messages();
        Free_Hi_Scores();
        menu_open = 0;
        paused = 0;
        attract_mode = 0;
        SpaceViewTest::TearDown();
    }

    void language(const char* code) {
        Free_Game_Messages();
        Load_Game_Messages(("DATA\\MSG_" + std::string(code) + ".TXT").c_str());
        Free_Credits();
        Load_Credits(("DATA\\CRD_" + std::string(code) + ".TXT").c_str());
    }

    // The first wave set up in a `size` frame, its fly-in over.
    void start(FrameSize size) {
        Unload_Level();
        SpaceViewTest::start(size.width, size.height);
        while (camera.fly_in) Space_Step();
        progress.score = 12340;
    }

    // The attract mode or a game paused under the open menu.
    void mode(bool attract, const Page* page) {
        attract_mode = attract;
        menu_open = page != nullptr;
        paused = !attract && page;
        demo_ended = 0;
        key_repeat_guard = 0.0f;
        menu_idle_timer = MENU_IDLE_TIME;
        if (!page) return;
        menu_page = page->page;
        menu_selection = page->selection;
        if (page->page == MENU_HIGH_SCORES) Load_Hi_Scores();
    }

    // One frame as the game draws it: the scene (with the credits in the
    // attract mode), then the overlay.
    const std::vector<u8>& draw(bool attract, const Page* page) {
        mode(attract, page);
        std::fill(frame_.begin(), frame_.end(), 0);
        Draw_Scene();
        Game_Overlay(1.0f);
        Free_Hi_Scores();
        return frame_;
    }

    template <class Paint>
    std::vector<bool> drawn_by(Paint&& paint) {
        return drawn_pixels(frame_, paint);
    }
};

TEST_F(SpaceScreensTest, EveryMenuPageInEveryLanguage) {
    for (const char* code : kSheetLanguages) {
        language(code);
        for (const FrameSize size : kSizes) {
            start(size);
            FrameSheet sheet(4, (kPageCount + 3) / 4, size.width, size.height);
            for (int p = 0; p < kPageCount; ++p) sheet.place(p, draw(kPages[p].attract, &kPages[p]));
            EXPECT_TRUE(sheet.save("space_menus_" + std::string(code) + (size.width == 320 ? "" : "_640") + ".png",
                                   palette_));
        }
    }
}

TEST_F(SpaceScreensTest, TheStatusBarAsTheShipCrossesTheScene) {
    language("ENG");
    for (const FrameSize size : kSizes) {
        start(size);
        FrameSheet sheet(3, 1, size.width, size.height);
        const float middle = (ship.x_min + ship.x_max) / 2, reach = (ship.x_max - ship.x_min) / 2;
        for (int k = 0; k < 3; ++k) {
            camera.x += middle + static_cast<float>(k - 1) * reach - ship.x;
            ship.x = middle + static_cast<float>(k - 1) * reach;
            sheet.place(k, draw(false, nullptr));
        }
        EXPECT_TRUE(sheet.save(size.width == 320 ? "space_hud.png" : "space_hud_640.png", palette_));
    }
}

// Over a whole pass of the credits, in every language, no credits line
// writes where the DEMO, the prompt or the logo do.
TEST_F(SpaceScreensTest, TheCreditsPassClearOfTheAttractModesTextsAndLogo) {
    start(kSizes[0]);
    for (const char* code : kSheetLanguages) {
        language(code);
        mode(true, nullptr);
        const std::vector<bool> texts = drawn_by([] { Game_Overlay(1.0f); });
        const double lines = game_credits_count + 8;
        FrameSheet sheet(4, static_cast<int>(lines / 8) + 1, kSizes[0].width, kSizes[0].height);
        int k = 0;
        for (double line = -8; line < game_credits_count; line += 0.25) {
            credits_position = static_cast<float>(12 * line);
            const std::vector<bool> credits = drawn_by([] { Draw_Credits(); });
            EXPECT_EQ(pixels_in_both(credits, texts), 0) << code << ", the credits at line " << line;
            if (static_cast<int>(line * 4) % 8 == 0) sheet.place(k++, draw(true, nullptr));
        }
        EXPECT_TRUE(sheet.save("space_attract_" + std::string(code) + ".png", palette_));
    }
}

TEST_F(SpaceScreensTest, TheCreditsPassAt640x480) {
    language("ENG");
    start(kLargeFrame);
    FrameSheet sheet(3, game_credits_count / 12 + 1, kLargeFrame.width, kLargeFrame.height);
    int k = 0;
    for (int line = -8; line < game_credits_count; line += 4) {
        credits_position = static_cast<float>(12 * line);
        sheet.place(k++, draw(true, nullptr));
    }
    EXPECT_TRUE(sheet.save("space_attract_640.png", palette_));
}

}  // namespace
