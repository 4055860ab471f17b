// The kept 3D view: while the steps are held it is laid down again instead
// of drawn, for as long as every input it was drawn from is unchanged; a
// change of any kind, a step, a new level or running steps draws afresh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "shell/game_variant.h"
#include "shell/kept_view.h"
#include "tile3d/renderer.h"
#include "tile3d/viewport.h"
#include "tile3d/world.h"

namespace {

s32 draws = 0;
u8 drawn_colour = 1;
s32 game_value = 0;
bool game_settled = true;

// Fills the frame with one colour, which each draw then changes.
void draw() {
    ++draws;
    std::memset(frame_buffer, drawn_colour, static_cast<size_t>(viewport.max_x + 1) * (viewport.max_y + 1));
}

// Leaves the frame's last pixel as it finds it, as a view without a
// panorama leaves the sky.
void draw_all_but_the_last_pixel() {
    ++draws;
    std::memset(frame_buffer, drawn_colour, static_cast<size_t>(viewport.max_x + 1) * (viewport.max_y + 1) - 1);
}

bool game_inputs(ViewInputs& inputs) {
    inputs.add(game_value);
    return game_settled;
}

class KeptView : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("ARCADE_CHECK_KEPT_VIEW");  // the draws counted here are the view's own
        variant_.view_inputs = game_inputs;
        saved_variant_ = game_variant;
        game_variant = &variant_;
        viewport = ViewportState{};
        viewport.max_x = 7;
        viewport.max_y = 3;
        frame_buffer = pixels_.data();
        draws = 0;
        drawn_colour = 1;
        game_value = 0;
        game_settled = true;
        Forget_Kept_View();
    }
    void TearDown() override {
        Forget_Kept_View();
        frame_buffer = nullptr;
        game_variant = saved_variant_;
    }

    // A held frame: the view, then an overlay drawn over it.
    void held_frame() {
        Draw_View_Kept(draw, true);
        std::memset(frame_buffer, 99, 4);
    }

    GameVariant variant_{};
    const GameVariant* saved_variant_ = nullptr;
    std::vector<u8> pixels_ = std::vector<u8>(64, 0);
};

TEST_F(KeptView, WhileTheStepsAreHeldTheViewIsDrawnOnceAndLaidDownAgain) {
    held_frame();
    drawn_colour = 2;  // a draw now would show
    for (int i = 0; i < 3; ++i) {
        held_frame();
        EXPECT_TRUE(Kept_View_Used());
    }
    EXPECT_EQ(draws, 1);
    Draw_View_Kept(draw, true);
    EXPECT_EQ(std::vector<u8>(pixels_.begin(), pixels_.begin() + 32), std::vector<u8>(32, 1))
        << "the overlay's pixels are gone and the view is as it was drawn";
}

TEST_F(KeptView, AnyChangeOfWhatTheViewIsDrawnFromDrawsItAfresh) {
    WorldObject object_table[2] = {};
    const struct Case {
        const char* change;
        void (*apply)(WorldObject*);
    } cases[] = {
        {"the game's state", [](WorldObject*) { ++game_value; }},
        {"a logic step", [](WorldObject*) { Count_Logic_Step(); }},
        {"a new level", [](WorldObject*) { ++engine_starts; }},
        {"an object", [](WorldObject* o) { o[1].height = static_cast<s16>(o[1].height + 1); }},
        {"the shading", [](WorldObject*) { shading.shade_cells ^= 1; }},
        {"the viewport", [](WorldObject*) { viewport.horizon_shift += 1; }},
    };
    WorldObject* saved_objects = objects;
    const s32 saved_last = last_object;
    objects = object_table;
    last_object = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        held_frame();
        held_frame();
        const s32 before = draws;
        c.apply(object_table);
        held_frame();
        EXPECT_FALSE(Kept_View_Used());
        EXPECT_EQ(draws, before + 1);
        held_frame();
        EXPECT_TRUE(Kept_View_Used()) << "the new view is kept in turn";
    }
    objects = saved_objects;
    last_object = saved_last;
}

TEST_F(KeptView, RunningStepsOrAGameThatCannotKeepItsViewDrawEveryFrame) {
    for (int i = 0; i < 3; ++i) Draw_View_Kept(draw, false);
    EXPECT_EQ(draws, 3);
    game_settled = false;  // drawing would change the game's state
    for (int i = 0; i < 3; ++i) held_frame();
    EXPECT_EQ(draws, 6);
    EXPECT_FALSE(Kept_View_Used());
    variant_.view_inputs = nullptr;
    game_settled = true;
    for (int i = 0; i < 2; ++i) held_frame();
    EXPECT_EQ(draws, 8);
}

// With the check on, each kept view is drawn afresh and compared: one that
// covers the frame passes; one that leaves a pixel alone is found, as that
// pixel would show what the frame held last.
TEST_F(KeptView, TheCheckFindsAViewThatLeavesAPixelAlone) {
    setenv("ARCADE_CHECK_KEPT_VIEW", "1", 1);
    held_frame();
    held_frame();
    EXPECT_TRUE(Kept_View_Used());
    EXPECT_EQ(draws, 2) << "drawn afresh for the check";
    Forget_Kept_View();
    const auto held_partial_frames = [] {
        for (int i = 0; i < 2; ++i) Draw_View_Kept(draw_all_but_the_last_pixel, true);
    };
    EXPECT_DEATH(held_partial_frames(), "differs from one drawn afresh");
    unsetenv("ARCADE_CHECK_KEPT_VIEW");
}

}  // namespace
