#include "engine/display.h"

#include <gtest/gtest.h>

#include "display_fixture.h"

namespace {

// A lost surface is restored and locked again; anything else, or a surface
// that stays lost, gives 0 after a bounded number of tries, and the caller
// skips its drawing.
TEST_F(DisplayTest, LockRecoversALostSurfaceAndGivesUpOnOthers) {
    using display_adapter::Call;
    set_mode(64, 48, 16, true);
    ZQ_DISPLAY_STATE& d = zq_display_state;
    ZQ_SURFACE_DESC desc{};

    display_adapter::fail_next(Call::Lock, DDERR_SURFACELOST);
    ASSERT_EQ(zq_display_lock(d.back, &desc), 1);
    EXPECT_EQ(desc.width, 64);
    EXPECT_EQ(desc.height, 48);
    EXPECT_EQ(desc.bit_count, 16u);
    EXPECT_EQ(desc.red_mask, 0xF800u);
    EXPECT_GT(desc.pitch, 64 * 2);
    zq_display_unlock(d.back);

    display_adapter::fail_next(Call::Lock, DDERR_SURFACELOST, 1000);
    EXPECT_EQ(zq_display_lock(d.back, &desc), 0);
    display_adapter::fail_next(Call::Lock, DD_OK, 0);
    d.primary->Restore();

    display_adapter::fail_next(Call::Lock, DDERR_SURFACEBUSY);
    EXPECT_EQ(zq_display_lock(d.back, &desc), 0);
    EXPECT_EQ(zq_display_lock(nullptr, &desc), 0);

    // Drawing over a surface that cannot be locked draws nothing and goes on.
    display_adapter::fail_next(Call::Lock, DDERR_INVALIDOBJECT);
    zq_dsp_draw_image(&d.frame, 0);
    ASSERT_EQ(zq_display_lock(d.back, &desc), 1);
    zq_display_unlock(d.back);
}

}  // namespace
