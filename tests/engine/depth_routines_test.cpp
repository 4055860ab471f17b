/*
 * Checks the pixel routines that draw palette pictures onto surfaces of 8, 16, 24 and 32 bits.
 * Most tests build a surface in plain memory, select the routines for it, set colours, draw, and
 * compare raw bytes with values worked out here. Selection comes first because it fills the global
 * table zq_depth_routines, through which the later calls go. The fixture at the end instead sets
 * up a full-screen DirectDraw display on a headless host, since at 8 bits colours belong to a
 * palette object and not to the pixels. Both kinds share global state, so settings are put back
 * afterwards.
 */
#include "engine/depth_routines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/display.h"
#include "engine/display_modes.h"
#include "host_headless.h"
#include "messages.h"

namespace {

// Marks bytes no routine has written. Tests also use it as the background inside the rows, so a
// skipped pixel reads back as this value.
constexpr u8 kGuard = 0xA5;
constexpr s32 kGuardBytes = 64;

// A surface with a pitch wider than its rows and guard bytes before and
// after, so a routine that assumes pitch = width x bytes or strays outside
// shows it.
struct TestSurface {
    // Owns the bytes that desc.surface points into. A copy of the struct would still point into
    // the first one's memory, so build it in place or return it directly, as surface_for does.
    std::vector<u8> memory;
    ZQ_SURFACE_DESC desc{};

    // The masks matter for 16 bits only; the other depths leave them at 0.
    TestSurface(s32 width, s32 height, u32 bits, u32 red = 0, u32 green = 0, u32 blue = 0) {
        const s32 bytes = static_cast<s32>(bits / 8);
        desc.pitch = width * bytes + 12 + bytes;  // padded, and not a multiple of 4 for 16 and 24 bits
        // Guards lie before the first row and after the last. At 8 bits, 5 x 3 pixels give a pitch
        // of 5 + 12 + 1 = 18, so 54 bytes of surface and 128 of guard.
        memory.assign(static_cast<size_t>(desc.pitch) * height + 2 * kGuardBytes, kGuard);
        desc.surface = memory.data() + kGuardBytes;
        desc.width = width;
        desc.height = height;
        desc.bit_count = bits;
        desc.red_mask = red;
        desc.green_mask = green;
        desc.blue_mask = blue;
    }
    // Steps rows by the pitch, not by the width, and does no range check, so x and y must lie on
    // the surface.
    u8* at(s32 x, s32 y) { return desc.surface + y * desc.pitch + x * static_cast<s32>(desc.bit_count / 8); }
};

struct Depth {
    const char* name;
    u32 bits, red, green, blue;
};

// A 16-bit row needs three non-zero masks, because expected_pixel counts the zeros below each one
// and that count is undefined for 0.
const Depth kDepths[] = {
    {"8", 8, 0, 0, 0},
    {"565", 16, 0xF800, 0x07E0, 0x001F},
    {"555", 16, 0x7C00, 0x03E0, 0x001F},
    {"24", 24, 0, 0, 0},
    {"32", 32, 0, 0, 0},
};

TestSurface surface_for(const Depth& d, s32 width, s32 height) {
    return TestSurface(width, height, d.bits, d.red, d.green, d.blue);
}

// Returns a recognisable number, so the selection test can tell that the table holds this very
// function.
s32 present_stub() { return 7; }

// Runs `check` with the vector rows allowed (where the processor has them)
// and with the pair tables every processor can use.
template <class Check>
void with_each_row_kind(Check check) {
    // A failed ASSERT inside `check` leaves only that call, so the second pass and the restore
    // below still happen.
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "vector rows allowed" : "pair tables");
        zq_depth_allow_wide_rows(wide);
        check();
    }
    // The switch is global; without this, later tests would run with the pair tables only.
    zq_depth_allow_wide_rows(1);
}

// ASSERT_EQ needs a function returning void, and on failure it leaves this helper only: the
// calling test is marked failed but goes on.
void select(const TestSurface& s) { ASSERT_EQ(zq_depth_select(&s.desc, present_stub), 1); }

// The bytes one pixel of `index` should have, worked out independently of
// the routines: each channel's top bits placed at its mask.
std::vector<u8> expected_pixel(const Depth& d, const u8* palette, u8 index) {
    const u8 r = palette[3 * index], g = palette[3 * index + 1], b = palette[3 * index + 2];
    switch (d.bits) {
        // At 8 bits the pixel is the index itself; the palette plays no part in the surface bytes.
        case 8: return {index};
        case 24: return {b, g, r};
        case 32: return {b, g, r, 0};
        default: break;
    }
    u32 v = 0;
    // Drops the low bits the channel has no room for, then moves the rest to the mask's lowest
    // bit. In 5-6-5, red 8 gives 8 >> 3 = 1, placed at bit 11 as 0x0800; green 4 gives 1 at bit 5,
    // 0x0020; blue 8 gives 0x0001. Together they make 0x0821.
    for (auto [mask, c] : {std::pair{d.red, r}, std::pair{d.green, g}, std::pair{d.blue, b}}) {
        const int low = __builtin_ctz(mask);
        const int width = __builtin_popcount(mask);
        v |= static_cast<u32>(c >> (8 - width)) << low;
    }
    // Low byte first, as a little-endian processor stores a 16-bit pixel.
    return {static_cast<u8>(v), static_cast<u8>(v >> 8)};
}

// The image borrows the vector's storage: the vector must outlive it and must not be resized
// meanwhile. Rows are packed, `width` bytes each.
ZQ_IMAGE picture(s16 x, s16 y, s16 width, s16 height, std::vector<u8>& pixels) {
    return ZQ_IMAGE{x, y, width, height, width, height, nullptr, pixels.data()};
}

// The shift is the mask's highest bit position minus 7, the distance from a byte's top bit to the
// channel's top bit. For 0xF800 that is 15 - 7 = 8; for 0x001F it is 4 - 7 = -3, a move to the
// right.
TEST(DepthRoutines, MaskShiftAndBitCount) {
    struct Case {
        u16 mask;
        s16 shift;
        u8 bits;
    } cases[] = {
        {0xF800, 8, 5}, {0x07E0, 3, 6}, {0x001F, -3, 5},  // 5-6-5
        {0x7C00, 7, 5}, {0x03E0, 2, 5},                   // 5-5-5
        {0x00FF, 0, 8}, {0x0001, -7, 1},
    };
    for (const Case& c : cases) {
        s16 shift = 0;
        u8 bits = 0;
        zq_display_mask_shift(c.mask, &shift, &bits);
        EXPECT_EQ(shift, c.shift) << std::hex << c.mask;
        EXPECT_EQ(bits, c.bits) << std::hex << c.mask;
        EXPECT_EQ(zq_display_count_bits(c.mask), c.bits);
    }
    // An empty mask has no highest bit to measure a shift from, so it goes to the bit count alone.
    EXPECT_EQ(zq_display_count_bits(0), 0);
    EXPECT_EQ(zq_display_count_bits(0xFFFF), 16);
}

TEST(DepthRoutines, SixteenBitPacking) {
    struct Case {
        u32 red_mask, green_mask, blue_mask;
        u8 r, g, b;
        u16 pixel;
    } cases[] = {
        {0xF800, 0x07E0, 0x001F, 255, 255, 255, 0xFFFF},
        {0xF800, 0x07E0, 0x001F, 8, 4, 8, 0x0821},
        {0xF800, 0x07E0, 0x001F, 7, 3, 7, 0x0000},  // below each channel's kept bits
        {0xF800, 0x07E0, 0x001F, 255, 0, 0, 0xF800},
        {0x7C00, 0x03E0, 0x001F, 255, 255, 255, 0x7FFF},
        {0x7C00, 0x03E0, 0x001F, 8, 8, 8, 0x0421},
        {0x7C00, 0x03E0, 0x001F, 0, 255, 0, 0x03E0},
    };
    for (const Case& c : cases) {
        TestSurface s(1, 1, 16, c.red_mask, c.green_mask, c.blue_mask);
        select(s);
        // Entry 3 is the only one the one-pixel picture uses, so the pixel drawn shows this colour
        // alone.
        zq_depth_routines.set_entry(3, c.r, c.g, c.b);
        std::vector<u8> px{3};
        const ZQ_IMAGE image = picture(0, 0, 1, 1, px);
        zq_depth_routines.blit(&s.desc, &image);
        EXPECT_EQ(s.at(0, 0)[0] | s.at(0, 0)[1] << 8, c.pixel) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

// The blit writes 24-bit pixels blue first; put pixel writes them red first.
TEST(DepthRoutines, ByteOrderOfBlitAndPutPixel) {
    struct Case {
        u32 bits;
        std::vector<u8> blit, put;
    } cases[] = {
        {24, {0x33, 0x22, 0x11}, {0x11, 0x22, 0x33}},
        {32, {0x33, 0x22, 0x11, 0x00}, {0x33, 0x22, 0x11, 0x00}},
    };
    for (const Case& c : cases) {
        // Two pixels wide: the blit fills x = 0 and put_pixel x = 1, so neither result covers the
        // other.
        TestSurface s(2, 1, c.bits);
        select(s);
        zq_depth_routines.set_entry(9, 0x11, 0x22, 0x33);
        std::vector<u8> px{9};
        const ZQ_IMAGE image = picture(0, 0, 1, 1, px);
        zq_depth_routines.blit(&s.desc, &image);
        zq_depth_routines.put_pixel(&s.desc, 1, 0, 9);
        const size_t n = c.bits / 8;
        EXPECT_EQ(std::vector<u8>(s.at(0, 0), s.at(0, 0) + n), c.blit) << c.bits;
        EXPECT_EQ(std::vector<u8>(s.at(1, 0), s.at(1, 0) + n), c.put) << c.bits;
    }
}

// One entry's change touches only that entry, and shows at the next draw,
// wherever it stands in a pair of pixels.
TEST(DepthRoutines, SingleEntryChangeShowsAtTheNextDraw) {
    with_each_row_kind([] {
        for (const Depth& d : kDepths) {
            if (d.bits == 8) continue;  // the 8-bit palette lives in the display adapter
            SCOPED_TRACE(d.name);
            TestSurface s = surface_for(d, 5, 1);
            select(s);
            std::vector<u8> palette(768);
            for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<u8>(i * 7);
            zq_depth_routines.set_palette(palette.data());
            // Taken in twos from the left, entry 245 stands first in a pair, then second, then
            // alone as the odd last pixel, so a table that is updated for one position only would
            // show.
            std::vector<u8> px{245, 244, 244, 245, 245};
            const ZQ_IMAGE image = picture(0, 0, 5, 1, px);
            zq_depth_routines.blit(&s.desc, &image);
            const std::vector<u8> before(s.memory);

            // Changes entry 245 from (25, 32, 39) to white; the surface must stay byte for byte as
            // it was until the next blit.
            zq_depth_routines.set_entry(245, 255, 255, 255);
            EXPECT_EQ(s.memory, before) << "shown before the next draw";
            zq_depth_routines.blit(&s.desc, &image);
            // Brings the reference palette in line with the change; entry 244 keeps its old colour
            // and must still be drawn with it.
            palette[3 * 245] = palette[3 * 245 + 1] = palette[3 * 245 + 2] = 255;
            const size_t n = d.bits / 8;
            for (s32 x = 0; x < 5; ++x)
                EXPECT_EQ(std::vector<u8>(s.at(x, 0), s.at(x, 0) + n), expected_pixel(d, palette.data(), px[x])) << x;
        }
    });
}

// Random palettes and pictures, at random places (some partly or wholly off
// the surface), against a per-pixel reference: every covered pixel right,
// every other byte, padding and guards included, untouched.
TEST(DepthRoutines, BlitMatchesPerPixelReference) {
    with_each_row_kind([] {
        // Seeded inside the lambda, so both row kinds meet the same sequence of cases and a
        // failing round can be repeated.
        std::mt19937 rng(1234);
        auto draw = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        for (const Depth& d : kDepths) {
            SCOPED_TRACE(d.name);
            for (int round = 0; round < 40; ++round) {
                const s32 sw = draw(1, 70), sh = draw(1, 40);
                TestSurface s = surface_for(d, sw, sh);
                select(s);
                std::vector<u8> palette(768);
                for (u8& c : palette) c = static_cast<u8>(draw(0, 255));
                zq_depth_routines.set_palette(palette.data());
                // Zero width or height is included: such a picture must draw nothing.
                const s16 w = static_cast<s16>(draw(0, 80)), h = static_cast<s16>(draw(0, 50));
                // The upper bounds are inclusive, so x = sw or y = sh puts the picture just past
                // the edge; -20 with a width of 20 or less puts it wholly off the left.
                const s16 x = static_cast<s16>(draw(-20, sw)), y = static_cast<s16>(draw(-20, sh));
                // The extra byte keeps the vector from being empty when w or h is 0.
                std::vector<u8> px(static_cast<size_t>(w) * h + 1);
                for (u8& p : px) p = static_cast<u8>(draw(0, 255));
                const ZQ_IMAGE image = picture(x, y, w, h, px);

                // Taken before the blit, so guards and padding are part of what must match.
                std::vector<u8> want(s.memory);
                const s32 n = static_cast<s32>(d.bits / 8);
                for (s32 row = 0; row < h; ++row)
                    for (s32 col = 0; col < w; ++col) {
                        const s32 sx = x + col, sy = y + row;
                        // Clipping is decided pixel by pixel here, which keeps the reference free
                        // of the edge arithmetic a row routine needs.
                        if (sx < 0 || sy < 0 || sx >= sw || sy >= sh) continue;
                        const auto pixel = expected_pixel(d, palette.data(), px[row * w + col]);
                        std::memcpy(want.data() + kGuardBytes + sy * s.desc.pitch + sx * n, pixel.data(), pixel.size());
                    }
                zq_depth_routines.blit(&s.desc, &image);
                ASSERT_EQ(s.memory, want) << "round " << round << ": " << w << "x" << h << " at " << x << "," << y
                                          << " on " << sw << "x" << sh;
            }
        }
    });
}

TEST(DepthRoutines, ClearFillsPitchTimesHeightBytes) {
    for (const Depth& d : kDepths) {
        TestSurface s = surface_for(d, 5, 3);
        select(s);
        // The value is a raw byte, not a palette index to convert: a 16-bit pixel becomes 0x4242.
        // Row padding is overwritten too, unlike in a blit, and only the guards keep their value.
        zq_depth_routines.clear(&s.desc, 0x42);
        std::vector<u8> want(s.memory.size(), kGuard);
        std::fill(want.begin() + kGuardBytes, want.end() - kGuardBytes, 0x42);
        EXPECT_EQ(s.memory, want) << d.name;
    }
}

TEST(DepthRoutines, TransparentBlitSkipsIndexZeroAndClips) {
    TestSurface s(4, 3, 8);
    select(s);
    std::vector<u8> px{1, 0, 2, 3, 4, 5};  // 3 x 2
    const ZQ_IMAGE image = picture(-1, 1, 3, 2, px);
    const RECT clip{0, 0, 4, 2};  // the bottom row is cut
    zq_dsp_blit_transparent(&s.desc, &image, &clip);
    const u8 row1[] = {kGuard, 2, kGuard, kGuard};
    EXPECT_EQ(0, std::memcmp(s.at(0, 0), std::vector<u8>(4, kGuard).data(), 4));
    EXPECT_EQ(0, std::memcmp(s.at(0, 1), row1, 4));
    EXPECT_EQ(0, std::memcmp(s.at(0, 2), std::vector<u8>(4, kGuard).data(), 4));
}

TEST(DepthRoutines, SelectionKeepsThePresentAndRefusesOtherDepths) {
    TestSurface s(2, 2, 32);
    select(s);
    EXPECT_EQ(zq_depth_routines.present(), 7);
    // A refused selection must leave the table as it was, even though the calls below pass a null
    // present.
    const ZQ_DEPTH_ROUTINES before = zq_depth_routines;
    for (u32 bits : {0u, 4u, 15u, 48u}) {
        TestSurface odd(2, 2, 32);
        odd.desc.bit_count = bits;
        EXPECT_EQ(zq_depth_select(&odd.desc, nullptr), 0) << bits;
    }
    EXPECT_EQ(zq_depth_routines.blit, before.blit);
    EXPECT_EQ(zq_depth_routines.present, before.present);
}

}  // namespace

// 8 bits: the palette goes to the display's one DirectDraw palette object,
// made at the first set, reused afterwards and attached to the primary.
class EightBitPalette : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first, because the window and the DirectDraw objects made below rely on this host
        // and a freshly reset adapter.
        host::set_for_tests(&host_);
        display_adapter::reset_for_tests();
        display_adapter::set_modes({{16, 8, 8, 60, 0}});
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "palette test";
        ASSERT_NE(RegisterClass(&wc), 0);
        hwnd_ = CreateWindowEx(0, wc.lpszClassName, "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        ZQ_DISPLAY_STATE& d = zq_display_state;
        ASSERT_EQ(DirectDrawCreate(nullptr, &d.ddraw, nullptr), DD_OK);
        // Exclusive full-screen mode is taken before the mode change and the flipping surfaces,
        // which DirectDraw allows only in that mode.
        ASSERT_EQ(d.ddraw->SetCooperativeLevel(hwnd_, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
        ASSERT_EQ(d.ddraw->SetDisplayMode(16, 8, 8, 0, 0), DD_OK);
        DDSURFACEDESC desc{};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        desc.dwBackBufferCount = 1;
        ASSERT_EQ(d.ddraw->CreateSurface(&desc, &d.primary, nullptr), DD_OK);
        DDSCAPS caps{DDSCAPS_BACKBUFFER};
        ASSERT_EQ(d.primary->GetAttachedSurface(&caps, &d.back), DD_OK);
        // The lock serves only to get the back buffer's description for the selection; it is
        // released at once so that later drawing does not meet a locked surface.
        ZQ_SURFACE_DESC back{};
        ASSERT_EQ(zq_display_lock(d.back, &back), 1);
        zq_display_unlock(d.back);
        ASSERT_EQ(zq_depth_select(&back, present_stub), 1);
    }

    void TearDown() override {
        ZQ_DISPLAY_STATE& d = zq_display_state;
        // Palette and surfaces go before the DirectDraw object that made them. The pointers are
        // cleared because the state is global: the next test expects to start without a palette.
        for (IUnknown** o : {reinterpret_cast<IUnknown**>(&d.ddraw_palette), reinterpret_cast<IUnknown**>(&d.back),
                             reinterpret_cast<IUnknown**>(&d.primary), reinterpret_cast<IUnknown**>(&d.ddraw)}) {
            // A pointer may be null, as TearDown also runs after a SetUp that failed halfway.
            if (*o) (*o)->Release();
            *o = nullptr;
        }
        // Counted before the adapter is reset, so that a leaked reference is still there to be
        // seen.
        const display_adapter::LiveObjects live = display_adapter::live_objects();
        EXPECT_EQ(live.directdraws + live.surfaces + live.palettes + live.clippers, 0) << "objects left alive";
        DestroyWindow(hwnd_);
        ResetMessagesForTests();
        display_adapter::reset_for_tests();
        // The host is a member of this fixture and dies with it, so the global pointer must be
        // dropped after the last call that may need it.
        host::set_for_tests(nullptr);
    }

    // Needs a palette to have been set first, as it calls through the pointer unchecked. It uses
    // EXPECT because ASSERT cannot stand in a function that returns a value.
    std::vector<PALETTEENTRY> entries() {
        std::vector<PALETTEENTRY> e(256);
        EXPECT_EQ(zq_display_state.ddraw_palette->GetEntries(0, 0, 256, e.data()), DD_OK);
        return e;
    }

    host::HeadlessHost host_;
    HWND hwnd_ = nullptr;
};

TEST_F(EightBitPalette, OneObjectReusedAndSingleEntriesChanged) {
    zq_depth_routines.set_entry(245, 1, 2, 3);  // no palette yet: nothing to change
    EXPECT_EQ(zq_display_state.ddraw_palette, nullptr);

    std::vector<u8> palette(768);
    for (int round = 0; round < 3; ++round) {
        // Each round's colours differ, so the final comparison shows that the reused object took
        // the last palette and not just the first.
        for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<u8>(i * 5 + round);
        zq_depth_routines.set_palette(palette.data());
    }
    EXPECT_EQ(display_adapter::live_objects().palettes, 1);
    zq_depth_routines.set_entry(245, 255, 128, 0);
    // An index cut down to 8 bits would hit entry 0, whose expected colour (2, 7, 12) would then
    // fail below.
    zq_depth_routines.set_entry(256, 9, 9, 9);  // ignored

    palette[3 * 245] = 255, palette[3 * 245 + 1] = 128, palette[3 * 245 + 2] = 0;
    const std::vector<PALETTEENTRY> got = entries();
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(got[i].peRed, palette[3 * i]) << i;
        EXPECT_EQ(got[i].peGreen, palette[3 * i + 1]) << i;
        EXPECT_EQ(got[i].peBlue, palette[3 * i + 2]) << i;
        EXPECT_EQ(got[i].peFlags, PC_NOCOLLAPSE) << i;
    }

    // Attached to the primary: a filled page shows through it.
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = 245;
    ASSERT_EQ(zq_display_state.primary->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    std::vector<uint32_t> shown;
    int width = 0, height = 0;
    ASSERT_TRUE(host_.read_back(HostWindowOf(hwnd_), shown, width, height));
    // Pixels read back as 0xRRGGBB, so entry 245 (255, 128, 0) gives 0xFF8000.
    EXPECT_EQ(shown[0], 0xFF8000u);
}

// The static palette refers its first ten and last ten entries to the
// system's colours and takes the rest from the game's palette.
TEST_F(EightBitPalette, StaticPaletteLeavesTheSystemColoursAlone) {
    std::vector<u8> palette(768);
    // Entry i becomes the grey (i, i, i), so a colour read back names its own index.
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<u8>(i / 3);
    zq_dsp_set_palette_static(palette.data());
    // Setting it a second time must reuse the palette object, which the count below confirms.
    zq_dsp_set_palette_static(palette.data());
    EXPECT_EQ(display_adapter::live_objects().palettes, 1);
    const std::vector<PALETTEENTRY> got = entries();
    for (int i = 0; i < 256; ++i) {
        const bool system = i < 10 || i > 245;
        EXPECT_EQ(got[i].peFlags, system ? PC_EXPLICIT : PC_NOCOLLAPSE) << i;
        // Holds for both kinds: a PC_EXPLICIT entry carries a hardware palette index in its low
        // word, here its own number, while the others carry their grey level.
        EXPECT_EQ(got[i].peRed, i) << i;
        EXPECT_EQ(got[i].peGreen, system ? 0 : i) << i;
    }

    // Picks the entries on both sides of each border, 9 and 10, 245 and 246, besides the two ends.
    // Entries 10 and 245 show the game's greys, the others the system's colours.
    const struct {
        u8 index;
        uint32_t shown;
    } cases[] = {{0, 0x000000u}, {9, 0xA6CAF0u}, {10, 0x0A0A0Au}, {245, 0xF5F5F5u}, {246, 0xFFFBF0u}, {255, 0xFFFFFFu}};
    for (const auto& c : cases) {
        DDBLTFX fx{};
        fx.dwSize = sizeof(fx);
        fx.dwFillColor = c.index;
        ASSERT_EQ(zq_display_state.primary->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
        std::vector<uint32_t> shown;
        int width = 0, height = 0;
        ASSERT_TRUE(host_.read_back(HostWindowOf(hwnd_), shown, width, height));
        EXPECT_EQ(shown[0], c.shown) << int(c.index);
    }
}
