/*
 * Drives the display engine's frame, drawing, palette, fade and activation calls and checks what
 * they leave behind. The tests share the global zq_display_state: they write its fields to set up
 * a case, make an engine call, then compare the fields, a surface's contents or the pixels the
 * window shows with values worked out here. Pictures hold one-byte palette indexes, so the deeper
 * modes are checked against the palette's colours. Failures are seen through the recorded message
 * boxes and the WM_CLOSE left in the queue. Only the fade test runs without the display fixture.
 */
#include "engine/frame_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_fixture.h"
#include "palette_writer.h"
#include "process_priority.h"

namespace {

int g_resize_calls = 0;
void count_resize() { ++g_resize_calls; }

bool same_rect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Each dimension is judged on its own against the minimum (320x200) and the
// mode less its margin; in full screen the frame moves by half the change
// the other way, stays on the surface, and the view follows it.
TEST_F(DisplayTest, ResizeTakesEachDimensionWithinTheMinimumAndTheModeLessItsMargin) {
    struct Case {
        const char* name;
        bool fullscreen;
        int mode_w, mode_h;  // 0: no mode set yet
        s16 margin_x, margin_y;
        s16 w, h, x, y;
        s16 dw, dh;
        s16 want_w, want_h, want_x, want_y;
    };
    // Worked through for width: 608 + 12 = 620 is exactly 640 - 20, so it is taken and x goes from
    // 16 to 16 - 6 = 10; the same step from 620 gives 632, which changes neither size nor place.
    // In the last row x = 0 - 6 is held at 0, and y = 280 - 6 = 274 would put the bottom at 486,
    // so it is held at 480 - 212 = 268.
    const Case cases[] = {
        {"a width under the minimum is refused, the height taken", false, 640, 480, 0, 0,
         320, 200, 5, 5, -12, 12, 320, 212, 0, 0},
        {"windowed, even no change puts the frame at 0,0", false, 640, 480, 0, 0,
         320, 200, 7, 9, 0, 0, 320, 200, 0, 0},
        {"full screen: 12 narrower and lower moves it 6 right and down", true, 640, 480, 0, 0,
         344, 224, 148, 128, -12, -12, 332, 212, 154, 134},
        {"full screen: 12 wider and higher moves it 6 left and up", true, 640, 480, 0, 0,
         320, 200, 160, 140, 12, 12, 332, 212, 154, 134},
        {"the mode less the margin is the largest size taken", true, 640, 480, 20, 10,
         608, 458, 16, 11, 12, 12, 620, 470, 10, 5},
        {"one step beyond it is refused", true, 640, 480, 20, 10,
         620, 470, 10, 5, 12, 12, 620, 470, 10, 5},
        {"before any mode the screen bounds it", false, 0, 0, 0, 0,
         320, 200, 0, 0, 700, 500, 1020, 700, 0, 0},
        {"an off-centre frame is kept on the surface", true, 640, 480, 0, 0,
         320, 200, 0, 280, 12, 12, 332, 212, 0, 268},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        config_.margin_x = c.margin_x;
        config_.margin_y = c.margin_y;
        if (c.mode_w) set_mode(c.mode_w, c.mode_h, 8, c.fullscreen, false);
        // The row without a mode skips set_mode, so this -1 is what says that no mode is set,
        // although earlier rows have set one.
        zq_display_state.current_mode = c.mode_w ? 0 : -1;
        zq_display_state.fullscreen = c.fullscreen;
        ZQ_IMAGE& frame = zq_display_state.frame;
        zq_mem_free(frame.pixels);
        frame.pixels = static_cast<u8*>(zq_mem_calloc(static_cast<u32>(c.w) * c.h, 1));
        frame.width = c.w, frame.height = c.h, frame.x = c.x, frame.y = c.y;
        // In full screen the view starts on the frame and must move with it. Windowed it holds
        // 1,2,3,4, which match no frame here, so any write to it would show.
        RECT view = c.fullscreen ? RECT{c.x, c.y, c.x + c.w, c.y + c.h} : RECT{1, 2, 3, 4};

        zq_dsp_resize(&frame, c.dw, c.dh, &view);
        EXPECT_EQ(frame.width, c.want_w);
        EXPECT_EQ(frame.height, c.want_h);
        EXPECT_EQ(frame.x, c.want_x);
        EXPECT_EQ(frame.y, c.want_y);
        const RECT want_view = c.fullscreen ? RECT{c.want_x, c.want_y, c.want_x + c.want_w, c.want_y + c.want_h}
                                            : RECT{1, 2, 3, 4};
        EXPECT_TRUE(same_rect(view, want_view));
    }
    EXPECT_TRUE(boxes().empty());
}

// An accepted resize copies the whole record to game_image, pixel pointer included, so engine and
// game share one buffer; a stale copy could point at memory the resize has replaced. The copy is
// made even before started is set, the callback only after.
TEST_F(DisplayTest, ResizeClearsThePixelsGivesTheGameTheRecordAndCallsBackOnceStarted) {
    ZQ_IMAGE game_copy{};
    zq_display_state.game_image = &game_copy;
    zq_display_state.resize_callback = count_resize;
    g_resize_calls = 0;
    ZQ_IMAGE& frame = zq_display_state.frame;

    zq_dsp_resize(&frame, 12, 0, nullptr);
    EXPECT_EQ(g_resize_calls, 0) << "not started yet";
    EXPECT_EQ(game_copy.width, 332);
    EXPECT_EQ(game_copy.pixels, frame.pixels);

    zq_display_state.started = 1;
    // The 9s make the clearing visible: the frame grows from 332x200 to 332x212 and the whole of
    // it must read 0, not just the 12 new rows.
    std::memset(frame.pixels, 9, 332 * 200);
    zq_dsp_resize(&frame, 0, 12, nullptr);
    EXPECT_EQ(g_resize_calls, 1);
    EXPECT_EQ(game_copy.height, 212);
    EXPECT_EQ(game_copy.pixels, frame.pixels);
    EXPECT_EQ(std::vector<u8>(frame.pixels, frame.pixels + 332 * 212), std::vector<u8>(332 * 212, 0));

    zq_dsp_resize(&frame, -100, 0, nullptr);  // refused: no call, no copy
    EXPECT_EQ(g_resize_calls, 1);
}

TEST_F(DisplayTest, ResizeWithoutMemoryKeepsTheFrameAndAsksToClose) {
    ZQ_IMAGE& frame = zq_display_state.frame;
    // This copies the record, not the pixels. An equal pointer afterwards shows the frame still
    // has its old buffer, so the new one must be obtained before the old one is given up.
    const ZQ_IMAGE before = frame;
    FailingAllocator::fail_from_call(1);
    zq_dsp_resize(&frame, 12, 12, nullptr);
    FailingAllocator::restore();
    EXPECT_EQ(frame.width, before.width);
    EXPECT_EQ(frame.height, before.height);
    EXPECT_EQ(frame.pixels, before.pixels);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, "Test Game");
    EXPECT_EQ(boxes()[0].text, "Sorry, I can't allocate enough memory! Please close other applications");
    MSG msg;
    // PeekMessage returns posted messages, not sent ones, so the request to close has to be
    // waiting in the queue for the message loop.
    ASSERT_TRUE(PeekMessage(&msg, hwnd_, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

// Full screen: the frame ends centred on the mode at the size it has, the
// new one or, when its pixels cannot be had, the old one.
TEST_F(DisplayTest, FitFrameCentresWhateverSizeTheFrameEndsWith) {
    config_.margin_x = config_.margin_y = 0;
    set_mode(640, 480, 8, true, false);
    ZQ_IMAGE& frame = zq_display_state.frame;
    // The place is half of what the mode leaves over: (640 - 400) / 2 = 120 and (480 - 300) / 2 =
    // 90.
    zq_display_fit_frame(400, 300);
    ASSERT_EQ(frame.width, 400);
    EXPECT_EQ(frame.x, 120);
    EXPECT_EQ(frame.y, 90);

    FailingAllocator::fail_from_call(1);
    // Centring on the size asked for would give x = 69 and y = 89. Staying at 120, 90 shows that
    // the place is worked out from the size the frame really has after the failed allocation.
    zq_display_fit_frame(501, 301);
    FailingAllocator::restore();
    EXPECT_EQ(frame.width, 400);
    EXPECT_EQ(frame.height, 300);
    EXPECT_EQ(frame.x, 120);
    EXPECT_EQ(frame.y, 90);
    EXPECT_TRUE(same_rect(zq_display_state.view, RECT{120, 90, 520, 390}));
}

// Both pages hold the frame on a black surround, whatever was on them.
TEST_F(DisplayTest, FullScreenRedrawPutsTheFrameOnBothPages) {
    for (const int bits : {8, 32}) {
        SCOPED_TRACE(bits);
        set_mode(640, 480, bits, true);
        ZQ_DISPLAY_STATE& d = zq_display_state;
        const std::vector<u8> palette = test_palette(1);
        zq_dsp_set_palette(palette.data());
        // Fill the back page, flip, then fill the other, so that neither starts out black or
        // already holding the frame. A redraw that reached only one page would leave 0x5A on the
        // other.
        for (int page = 0; page < 2; ++page) {
            DDBLTFX fx{};
            fx.dwSize = sizeof(fx);
            fx.dwFillColor = 0x5A5A5A5A;
            ASSERT_EQ(d.back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
            ASSERT_EQ(d.primary->Flip(nullptr, 0), DD_OK);
        }
        fill_picture(d.frame);
        d.frame.x = 160, d.frame.y = 140;

        EXPECT_EQ(zq_dsp_redraw(), 1);
        for (IDirectDrawSurface2* page : {d.primary, d.back}) {
            int width = 0, height = 0;
            const std::vector<uint32_t> pixels = pixels_of(page, width, height);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const bool on_frame = x >= 160 && x < 480 && y >= 140 && y < 340;
                    // Off the frame the expected index is 0. On it, the frame's corner is
                    // subtracted first, so page pixel 161,141 is frame byte 1 * 320 + 1 = 321.
                    const int index = on_frame ? d.frame.pixels[(y - 140) * 320 + (x - 160)] : 0;
                    const uint32_t want = bits == 8 ? index : colour_of(palette, index);
                    ASSERT_EQ(pixels[y * width + x] & 0xFFFFFF, want) << x << "," << y;
                }
        }
        release_mode();
    }
}

// Windowed, the redraw re-applies the engine palette, but only once the
// game has set one.
TEST_F(DisplayTest, WindowedRedrawAppliesThePaletteOnlyOnceOneWasSet) {
    set_mode(640, 480, 32, false);
    ZQ_DISPLAY_STATE& d = zq_display_state;
    const std::vector<u8> first = test_palette(1), second = test_palette(2);
    zq_dsp_set_palette(first.data());
    fill_picture(d.frame);
    // Writing the second palette straight into the state bypasses zq_dsp_set_palette, so its
    // colours can show only if the redraw applies it.
    std::memcpy(d.palette, second.data(), 768);
    // The pass with 0 has to come first: after the pass with 1 the second palette is in force, and
    // the first could no longer be expected.
    for (const s32 palette_set : {0, 1}) {
        d.palette_set = palette_set;
        zq_dsp_redraw();
        int width = 0, height = 0;
        const std::vector<uint32_t> pixels = pixels_of(d.back, width, height);
        EXPECT_EQ(pixels[0] & 0xFFFFFF, colour_of(palette_set ? second : first, d.frame.pixels[0]));
    }
}

// Pictures placed partly or wholly off the surface draw only what lies on
// it; the rest of the surface and each row's padding stay as they were.
TEST_F(DisplayTest, DrawImageIsCutToTheSurface) {
    constexpr int kW = 64, kH = 48;
    struct Case {
        s16 x, y, w, h;
    };
    // On the 64x48 surface, x = -7 leaves the picture's columns 7 to 19 on surface columns 0 to
    // 12, x = 50 leaves its first 14 columns, y = -6 its last 4 rows and y = 44 its first 4. The
    // 100x80 picture covers the whole surface; x = 70 and x = -25 put the picture wholly off it,
    // to the right and to the left.
    const Case cases[] = {{5, 5, 20, 10},   {-7, 3, 20, 10}, {50, 3, 20, 10}, {4, -6, 20, 10},
                          {4, 44, 20, 10},  {-10, -5, 100, 80}, {70, 3, 20, 10}, {-25, 0, 20, 10}};
    set_mode(kW, kH, 8, true);
    ZQ_DISPLAY_STATE& d = zq_display_state;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        DDBLTFX fx{};
        fx.dwSize = sizeof(fx);
        fx.dwFillColor = 0xEE;
        ASSERT_EQ(d.back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
        std::vector<u8> pixels(static_cast<size_t>(c.w) * c.h);
        ZQ_IMAGE picture{c.x, c.y, c.w, c.h, c.w, c.h, nullptr, pixels.data()};
        fill_picture(picture);

        zq_dsp_draw_image(&picture, 0);
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof(desc);
        ASSERT_EQ(d.back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < desc.lPitch; ++x) {
                const int px = x - c.x, py = y - c.y;
                u8 want = x < kW ? 0xEE : 0;  // padding was never written
                if (x < kW && px >= 0 && px < c.w && py >= 0 && py < c.h) want = pixels[py * c.w + px];
                ASSERT_EQ(static_cast<const u8*>(desc.lpSurface)[y * desc.lPitch + x], want) << x << "," << y;
            }
        // The lock must be given up before the next round's Blt, which DirectDraw refuses on a
        // locked surface.
        d.back->Unlock(nullptr);
    }
}

// The draw writes the centred place back into the picture. Full screen it is taken from the mode,
// (640 - 100) / 2 = 270; windowed from the 320x200 client area, (320 - 100) / 2 = 110. A picture
// larger than the client area gets a negative place, (320 - 400) / 2 = -40, and is not pinned at
// 0.
TEST_F(DisplayTest, CentredPicturesSitMidModeOrMidClientArea) {
    struct Case {
        bool fullscreen;
        s16 w, h;
        s16 want_x, want_y;
    };
    const Case cases[] = {{true, 100, 50, 270, 215}, {false, 100, 50, 110, 75}, {false, 400, 300, -40, -50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.fullscreen ? "full screen " : "windowed ") << c.w << "x" << c.h);
        set_mode(640, 480, 8, c.fullscreen);
        std::vector<u8> pixels(static_cast<size_t>(c.w) * c.h, 1);
        ZQ_IMAGE picture{0, 0, c.w, c.h, c.w, c.h, nullptr, pixels.data()};
        zq_dsp_draw_image(&picture, ZQ_DRAW_CENTRE);
        EXPECT_EQ(picture.x, c.want_x);
        EXPECT_EQ(picture.y, c.want_y);
        release_mode();
    }
}

// Windowed, the front is the desktop: the frame lands under the client area
// and the window shows it at once.
TEST_F(DisplayTest, DrawFrontWindowedLandsOnTheClientArea) {
    set_mode(640, 480, 32, false);
    const std::vector<u8> palette = test_palette(3);
    zq_dsp_set_palette(palette.data());
    ZQ_IMAGE& frame = zq_display_state.frame;
    fill_picture(frame);
    EXPECT_EQ(zq_dsp_draw_front(), 1);
    int width = 0, height = 0;
    const std::vector<uint32_t> shown = window_shows(width, height);
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 200);
    for (int i = 0; i < 320 * 200; ++i) ASSERT_EQ(shown[i], colour_of(palette, frame.pixels[i])) << i;
}

// The games change entry 245 every frame: the new colour shows with the next
// frame drawn and presented, not before.
TEST_F(DisplayTest, OneEntryChangesAtTheNextDraw) {
    for (const int bits : {8, 16, 32}) {
        SCOPED_TRACE(bits);
        set_mode(320, 200, bits, true);
        ZQ_DISPLAY_STATE& d = zq_display_state;
        std::vector<u8> palette = test_palette(1);
        // Entry 245 is bytes 735 to 737. Components of 0x00 and 0xFF stay exact in 16 bits, where
        // others may be rounded; that is why entry 7 is later compared with what was shown before,
        // not with the palette.
        palette[3 * 245] = 0xFF, palette[3 * 245 + 1] = 0x00, palette[3 * 245 + 2] = 0x00;
        zq_dsp_set_palette(palette.data());
        std::memset(d.frame.pixels, 245, 320 * 200);
        d.frame.pixels[1] = 7;
        auto draw = [&] {
            zq_dsp_draw_image(&d.frame, 0);
            ASSERT_EQ(zq_dsp_present(), 1);
        };
        draw();
        int width = 0, height = 0;
        const std::vector<uint32_t> before = window_shows(width, height);
        EXPECT_EQ(before[0], 0xFF0000u);

        zq_dsp_set_color(245, 0x00, 0xFF, 0x00);
        zq_dsp_set_color(256, 1, 2, 3);  // ignored, as is any index outside 0..255
        zq_dsp_set_color(-1, 1, 2, 3);
        // Nothing has been drawn since the change, so the window must still be red, even in 8
        // bits, where changing the palette attached to a surface can recolour its pixels without a
        // draw.
        EXPECT_EQ(window_shows(width, height)[0], 0xFF0000u);
        draw();
        const std::vector<uint32_t> shown = window_shows(width, height);
        EXPECT_EQ(shown[0], 0x00FF00u);
        EXPECT_EQ(shown[1], before[1]) << "the other entries are untouched";
        EXPECT_EQ(d.palette[3 * 245 + 1], 0xFF);
        palette[3 * 245] = 0x00, palette[3 * 245 + 1] = 0xFF;
        EXPECT_EQ(std::vector<u8>(d.palette, d.palette + 768), palette);
        EXPECT_LE(display_adapter::live_objects().palettes, 1) << "one palette object, reused";
        release_mode();
    }
}

// A frame drawn again unchanged is neither drawn onto the page that holds it
// nor converted and compared again: the host is told the picture did not
// change. Whatever changes what the frame looks like shows at the next draw.
TEST_F(DisplayTest, AStillFrameIsNotDrawnAgainAndEveryChangeShows) {
    struct Change {
        const char* what;
        void (*apply)(ZQ_DISPLAY_STATE&);
        bool shows;  // the picture changes
    };
    // The rows run in order on one frame and their changes stay. The first turns pixel 2 from 7 to
    // 9, but pixel 5 is 5 + 5 % 3 = 7, as are many others, so the second row's colour still shows.
    // No pixel uses entry 200. The frame fills the 320x200 mode, so the redraw has no surround to
    // add.
    const Change changes[] = {
        {"a pixel", [](ZQ_DISPLAY_STATE& d) { d.frame.pixels[2] = 9; }, true},
        {"a colour it shows", [](ZQ_DISPLAY_STATE&) { zq_dsp_set_color(7, 1, 2, 3); }, true},
        {"a colour it does not show", [](ZQ_DISPLAY_STATE&) { zq_dsp_set_color(200, 1, 2, 3); }, false},
        {"the surfaces lost and restored", [](ZQ_DISPLAY_STATE&) { display_adapter::lose_all_surfaces(); }, false},
        {"the frame drawn again on a black surround", [](ZQ_DISPLAY_STATE&) { zq_dsp_redraw(); }, false},
    };
    for (const bool fullscreen : {false, true})
        for (const int bits : {8, 32}) {
            SCOPED_TRACE(::testing::Message() << bits << (fullscreen ? " bits, full screen" : " bits, window"));
            set_mode(320, 200, bits, fullscreen);
            ZQ_DISPLAY_STATE& d = zq_display_state;
            const std::vector<u8> palette = test_palette(3);
            zq_dsp_set_palette(palette.data());
            for (int i = 0; i < 320 * 200; ++i) d.frame.pixels[i] = static_cast<u8>(5 + i % 3);
            const auto frame = [&] {
                zq_dsp_draw_image(&d.frame, 0);
                zq_dsp_present();
            };
            for (const Change& c : changes) {
                SCOPED_TRACE(c.what);
                // Three frames let the previous change reach both pages and the host, so the
                // fourth has nothing new to show and must raise the count by exactly 1.
                for (int i = 0; i < 3; ++i) frame();
                const uint64_t unchanged = host_.unchanged_presents();
                frame();
                EXPECT_EQ(host_.unchanged_presents(), unchanged + 1) << "a still frame";
                int width = 0, height = 0;
                const std::vector<uint32_t> before = window_shows(width, height);
                c.apply(d);
                frame();
                frame();  // both pages
                const std::vector<uint32_t> after = window_shows(width, height);
                for (int i : {0, 1, 2, 3}) {
                    const u8* entry = d.palette + 3 * d.frame.pixels[i];
                    EXPECT_EQ(after[i], (u32{entry[0]} << 16) | (u32{entry[1]} << 8) | entry[2]) << i;
                }
                // The whole window is compared here because the first four pixels, by then 5, 6, 9
                // and 5, no longer include entry 7 and would miss its change of colour.
                EXPECT_EQ(after != before, c.shows);
            }
            release_mode();
        }
}

// A palette file is the last 768 bytes of any file; one too short to hold
// them ends start-up with a box saying why, never with a palette unread.
TEST_F(DisplayTest, PaletteFilesGiveTheirLast768Bytes) {
    std::vector<RgbColor> colours(256);
    for (int i = 0; i < 256; ++i) colours[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i / 3), 200};
    ByteWriter exact;
    ASSERT_TRUE(build_palette(colours, exact));
    ByteWriter longer;  // a picture's worth of other bytes first, as a PCX file has
    const std::vector<uint8_t> other(100, 0x33);
    // With 100 bytes of 0x33 in front, the 768 palette bytes start at offset 100 of 868. A loader
    // that read from the front would return 0x33s.
    longer.bytes(other.data(), other.size());
    ASSERT_TRUE(build_palette(colours, longer));
    write_raw("EXACT.PAL", exact.data());
    write_raw("SPLASH.PCX", longer.data());
    write_raw("SHORT.PAL", std::vector<uint8_t>(700, 0x44));

    for (const char* name : {"exact.pal", "splash.pcx"}) {
        SCOPED_TRACE(name);
        u8* palette = zq_dsp_load_palette(name);
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(std::vector<u8>(palette, palette + 768), exact.data());
        zq_dsp_free_palette(palette);
    }
    EXPECT_TRUE(boxes().empty());

    // The game cannot start without its palette: both faults are fatal boxes
    // that name the file.
    EXPECT_EQ(zq_dsp_load_palette("MISSING.PAL"), nullptr);
    // At 700 bytes the file is 68 short. The result is null, as for a missing file, so only the
    // text of the box tells the two faults apart.
    EXPECT_EQ(zq_dsp_load_palette("SHORT.PAL"), nullptr);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].title, "Test Game");
    EXPECT_EQ(boxes()[0].text, "The palette file MISSING.PAL cannot be opened: the file does not exist");
    EXPECT_EQ(boxes()[1].text, "The palette file SHORT.PAL is shorter than 768 bytes");
    EXPECT_TRUE(zq_display_failed());
    MSG msg;
    // Each fault leaves its own WM_CLOSE: PM_REMOVE takes the first out of the queue, so the
    // second look has to find another.
    EXPECT_TRUE(PeekMessage(&msg, hwnd_, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    EXPECT_TRUE(PeekMessage(&msg, hwnd_, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

// The result counts components that were not yet at the target, so 0 means the entries have
// arrived.
TEST(FadeStep, MovesEachComponentByTheStepUntilItArrives) {
    struct Case {
        const char* name;
        u8 start[3];
        s32 first, count, step;
        s32 want_changed;
        u8 want[3];  // entry `first` afterwards
    };
    const u8 target[3] = {100, 50, 0};
    // From {96, 57, 3} the distances 4, 7 and 3 are all within 8, so each component lands on the
    // target without passing it; {0, 250, 200} moves to 0 + 8, 250 - 8 and 200 - 8. With first 255
    // and count 2, entry 255 gives 2 changes, its third component being 0 already, and entry 256
    // is passed over.
    const Case cases[] = {
        {"already there", {100, 50, 0}, 10, 1, 8, 0, {100, 50, 0}},
        {"within the step: lands on the target", {96, 57, 3}, 10, 1, 8, 3, {100, 50, 0}},
        {"beyond the step: moves by it either way", {0, 250, 200}, 10, 1, 8, 3, {8, 242, 192}},
        {"one component off", {100, 50, 1}, 10, 1, 8, 1, {100, 50, 0}},
        {"index 256 is not in the palette", {0, 0, 0}, 255, 2, 8, 2, {8, 8, 0}},
        {"a step of 0 counts but moves nothing", {0, 0, 0}, 10, 1, 0, 2, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Entry 256 would be bytes 768 to 770. Having them in the vector lets a stray write be
        // seen by the comparison below.
        std::vector<u8> palette(768 + 3, 7);  // one entry's worth past the end, which must stay
        std::memcpy(&palette[3 * c.first], c.start, 3);
        const std::vector<u8> before = palette;
        EXPECT_EQ(zq_dsp_fade_step(palette.data(), c.first, c.count, target, c.step), c.want_changed);
        EXPECT_EQ(std::vector<u8>(&palette[3 * c.first], &palette[3 * c.first] + 3), std::vector<u8>(c.want, c.want + 3));
        for (size_t i = 0; i < palette.size(); ++i) {
            // Dividing by 3 gives the entry a byte belongs to. The entry under test was checked
            // above; the others, the extra one included, must keep their bytes.
            if (i / 3 == static_cast<size_t>(c.first)) continue;
            ASSERT_EQ(palette[i], before[i]) << "byte " << i;
        }
    }
}

// The argument is not a plain truth value: 2 gives normal priority and both flags 0. The fixture's
// flag and the engine's must change together. Priority belongs to the whole process, so ending
// with 2 also leaves it normal for tests that run later.
TEST_F(DisplayTest, ActivationSetsPriorityAndBothActiveFlags) {
    zq_dsp_activate(1);
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(HIGH_PRIORITY_CLASS));
    EXPECT_EQ(app_active_, 1);
    EXPECT_EQ(zq_display_state.active, 1);
    zq_dsp_activate(2);
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
    EXPECT_EQ(app_active_, 0);
    EXPECT_EQ(zq_display_state.active, 0);
}

}  // namespace
