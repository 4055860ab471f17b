// Display modes: the probe and the start mode, the resolution popup, mode
// changes with their fall-back, the toggle, the low-res and high-res
// commands, and presenting through lost surfaces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_fixture.h"
#include "display_game_fixture.h"

namespace {

using display_adapter::Call;
using display_adapter::Mode;

std::vector<Mode> modes_of(std::initializer_list<Mode> list) { return std::vector<Mode>(list); }

class DisplayModes : public DisplayGameTest {
protected:
    // A known picture in the frame with its palette, drawn and presented.
    void show_pattern() {
        fill_picture(zq_display_state.frame);
        palette_ = test_palette(3);
        zq_dsp_set_palette(palette_.data());
        zq_dsp_redraw();
        zq_dsp_present();
    }

    // The window shows the frame with its top-left corner at x, y.
    void expect_frame_at(int x, int y) {
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        ASSERT_TRUE(desktop_.read_back(HostWindowOf(config_.main_window), pixels, width, height));
        const ZQ_IMAGE& f = zq_display_state.frame;
        for (const auto& [fx, fy] : {std::pair{0, 0}, {f.width - 1, 0}, {5, 7}, {f.width - 1, f.height - 1}}) {
            ASSERT_LT(x + fx, width);
            ASSERT_LT(y + fy, height);
            EXPECT_EQ(pixels[static_cast<size_t>(y + fy) * width + x + fx],
                      colour_of(palette_, f.pixels[fy * f.width + fx]))
                << "frame pixel " << fx << "," << fy;
        }
    }

    const ZQ_VIDEO_MODE& current() { return *zq_display_current_mode(); }

    std::vector<u8> palette_;
};

// The start mode is the first mode equal to the INI's Resolution, kind 2
// included; the desktop's is the last equal to the desktop; without an INI
// match the first desktop-equal mode starts. A long list keeps 50 modes
// and still finds the desktop's.
TEST_F(DisplayModes, ProbeFindsTheStartAndDesktopModes) {
    std::vector<Mode> sixty;
    for (int i = 0; i < 59; ++i) sixty.push_back({400 + 8 * i, 300, 16, 60, 0});
    sixty.push_back({1024, 768, 32, 60, 0});
    struct Case {
        const char* name;
        std::vector<Mode> modes;
        const char* ini;
        s16 want_count, want_current, want_desktop;
        s32 want_colour256;
    };
    const Case cases[] = {
        {"the INI's mode", modes_of({{320, 200, 8, 60, 0}, {640, 480, 8, 60, 0}, {1024, 768, 32, 60, 0}}),
         "Resolution=640x480x8\r\n", 3, 1, 2, 1},
        {"an INI mode not in the list: the desktop's",
         modes_of({{320, 200, 8, 60, 0}, {640, 480, 8, 60, 0}, {1024, 768, 32, 60, 0}}), "Resolution=800x600x8\r\n",
         3, 2, 2, 0},
        {"the last desktop-equal mode is the desktop's, the first starts",
         modes_of({{1024, 768, 32, 60, 0}, {640, 480, 8, 60, 0}, {1024, 768, 32, 75, 0}}), "", 3, 0, 2, 0},
        {"a standard VGA mode starts when the INI names it",
         modes_of({{320, 200, 8, 70, 2}, {320, 200, 8, 60, 0}, {1024, 768, 32, 60, 0}}), "Resolution=320x200x8\r\n",
         3, 0, 2, 1},
        {"60 modes: 50 kept, the desktop's among them", sixty, "", 50, 49, 49, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        display_adapter::set_modes(c.modes);
        write_ini(std::string("[Display]\r\n") + c.ini);
        ASSERT_EQ(zq_display_init(&config_), 1);
        const ZQ_DISPLAY_STATE& d = zq_display_state;
        EXPECT_EQ(d.mode_count, c.want_count);
        EXPECT_EQ(d.current_mode, c.want_current);
        EXPECT_EQ(d.fullscreen_mode, c.want_current);
        EXPECT_EQ(d.desktop_mode, c.want_desktop);
        EXPECT_EQ(d.windowed_mode, c.want_desktop);
        EXPECT_EQ(d.colour256, c.want_colour256);
        EXPECT_TRUE(boxes().empty());
        zq_display_deinit();
        zq_display_state = {};
        ResetMessagesForTests();
    }
}

// Each failing step of the probe has its box, titled with the game, and
// asks to close; init tries the probe once more and fails only when that
// fails too.
TEST_F(DisplayModes, ProbeFailuresShowTheirBoxAndInitTriesTwice) {
    struct Case {
        Call call;
        const char* text;
    };
    const Case cases[] = {
        {Call::Create, "DirectDraw Init FAILED 01"},           {Call::QueryInterface, "DirectDraw Init FAILED 02"},
        {Call::SetCooperativeLevel, "DirectDraw Init FAILED 03"}, {Call::GetCaps, "DirectDraw Init FAILED 03A"},
        {Call::EnumDisplayModes, "DirectDraw Init FAILED 03B"},  {Call::GetDisplayMode, "DirectDraw Init FAILED 03C"},
    };
    for (const Case& c : cases) {
        for (const int failures : {1, 2}) {
            SCOPED_TRACE(std::string(c.text) + (failures == 1 ? ", once" : ", twice"));
            const size_t before = boxes().size();
            display_adapter::fail_next(c.call, DDERR_GENERIC, failures);
            EXPECT_EQ(zq_display_init(&config_), failures == 1 ? 1 : 0);
            ASSERT_EQ(boxes().size(), before + failures);
            EXPECT_EQ(boxes().back().text, c.text);
            EXPECT_EQ(boxes().back().title, "Test Game");
            const std::vector<SeenMessage> posted = take_posted();
            ASSERT_FALSE(posted.empty());
            EXPECT_EQ(posted.front().msg, static_cast<UINT>(WM_CLOSE));
            display_adapter::fail_next(c.call, DD_OK, 0);
            zq_display_deinit();
            zq_display_state = {};
            ResetMessagesForTests();
        }
    }
}

// The resolution popup: "%dx%d" items, enabled when the mode exists at 8
// bits (256 colours) or the current bits and the size is 640x480 or more
// or the display full screen; the size in use checked (the mode's in full
// screen, the frame's in a window), else a checked "(Default)" item with
// the mode's size after a separator.
TEST_F(DisplayModes, ResolutionPopupTable) {
    struct Item {
        std::string text;
        UINT id;
        bool greyed, checked;
    };
    const std::vector<Mode> all = display_adapter::default_modes();
    struct Case {
        const char* name;
        std::vector<Mode> modes;
        int desktop_w, desktop_h;
        const char* ini;
        std::vector<Item> want;
    };
    const Case cases[] = {
        {"windowed on the desktop: small sizes greyed, the window's checked", all, 1024, 768, "",
         {{"320x200", 50100, true, true}, {"640x480", 50101, false, false}, {"800x600", 50102, false, false},
          {"1024x768", 50103, false, false}}},
        {"a window of 640x480", all, 1024, 768, "WindowPosition=0,0,640,480\r\n",
         {{"320x200", 50100, true, false}, {"640x480", 50101, false, true}, {"800x600", 50102, false, false},
          {"1024x768", 50103, false, false}}},
        {"full screen in 256 colours: every 8-bit size", all, 1024, 768, "Resolution=320x200x8\r\nFullscreen=1\r\n",
         {{"320x200", 50100, false, true}, {"640x480", 50101, false, false}, {"800x600", 50102, false, false},
          {"1024x768", 50103, false, false}}},
        {"a size without its mode is greyed",
         modes_of({{640, 480, 32, 60, 0}, {1024, 768, 32, 60, 0}}), 1024, 768, "",
         {{"320x200", 50100, true, true}, {"640x480", 50101, false, false}, {"800x600", 50102, true, false},
          {"1024x768", 50103, false, false}}},
        {"a window of no entry's size gets the Default item", all, 1280, 1024, "WindowPosition=0,0,700,500\r\n",
         {{"320x200", 50100, true, false}, {"640x480", 50101, false, false}, {"800x600", 50102, false, false},
          {"1024x768", 50103, false, false}, {"", 0, false, false}, {"1280x1024 (Default)", 50006, false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        display_adapter::set_modes(c.modes);
        desktop_.width = c.desktop_w, desktop_.height = c.desktop_h;
        write_ini(std::string("[Display]\r\n") + c.ini);
        start_game();
        HMENU popup = resolution_popup();
        ASSERT_EQ(GetMenuItemCount(popup), static_cast<int>(c.want.size()));
        for (size_t i = 0; i < c.want.size(); ++i) {
            const UINT state = GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION);
            EXPECT_EQ(menu_text(popup, static_cast<UINT>(i), MF_BYPOSITION), c.want[i].text) << i;
            if (c.want[i].text.empty()) {
                EXPECT_TRUE(state & MF_SEPARATOR) << i;
                continue;
            }
            EXPECT_EQ(GetMenuItemID(popup, static_cast<int>(i)), c.want[i].id) << i;
            EXPECT_EQ((state & MF_GRAYED) != 0, c.want[i].greyed) << i;
            EXPECT_EQ((state & MF_CHECKED) != 0, c.want[i].checked) << i;
        }
        zq_display_deinit();
        zq_display_state = {};
        ResetMessagesForTests();
    }
}

// A standard VGA mode is not found until the first menu build marks it as
// Mode X.
TEST_F(DisplayModes, StandardVgaModesAreFoundOnceTheMenuIsBuilt) {
    display_adapter::set_modes(modes_of({{320, 200, 8, 70, 2}, {1024, 768, 32, 60, 0}}));
    zq_display_state.config = &config_;
    ASSERT_EQ(zq_display_reset_state(), 1);
    ASSERT_EQ(zq_display_create_window(&config_), 1);
    ASSERT_EQ(zq_display_probe_modes(), 1);
    EXPECT_EQ(zq_display_find_mode(320, 200, 8), -1);
    zq_display_load_menu(&config_);
    EXPECT_EQ(zq_display_find_mode(320, 200, 8), 0);
    EXPECT_EQ(zq_display_state.modes[0].kind, 1);
}

// A failed change goes back to the desktop's mode in a window with a notice;
// when that fails too, the program is told to end.
TEST_F(DisplayModes, AFailedChangeFallsBackToTheDesktopThenEnds) {
    for (const Call call : {Call::SetDisplayMode, Call::CreateSurface}) {
        for (const int failures : {1, 2}) {
            SCOPED_TRACE(failures == 1 ? "the desktop works" : "the desktop fails too");
            write_ini("[Display]\r\n");
            start_game();
            take_posted();
            const size_t before = boxes().size();
            zq_display_state.fullscreen = 1;
            display_adapter::fail_next(call, DDERR_GENERIC, failures);
            zq_display_change_mode(zq_display_find_mode(640, 480, 8));
            ASSERT_EQ(boxes().size(), before + 1);
            EXPECT_EQ(zq_display_state.fullscreen, 0);
            EXPECT_EQ(zq_display_state.current_mode, zq_display_state.desktop_mode);
            std::vector<SeenMessage> posted = take_posted();
            std::erase_if(posted, [](const SeenMessage& m) { return m.msg == WM_PAINT; });
            if (failures == 1) {
                EXPECT_EQ(boxes().back().text,
                          "An error occured while switching video mode. Using default video mode.");
                EXPECT_EQ(boxes().back().title, "Error");
                EXPECT_EQ(display_ready_, 1);
                EXPECT_TRUE(posted.empty());
            } else {
                EXPECT_EQ(boxes().back().text, "Error switching mode, Quitting!");
                EXPECT_EQ(boxes().back().title, "Fatal Error");
                EXPECT_EQ(display_ready_, 0);
                ASSERT_EQ(posted.size(), 1u);
                EXPECT_EQ(posted[0].msg, static_cast<UINT>(WM_CLOSE));
            }
            zq_display_deinit();
            zq_display_state = {};
            ResetMessagesForTests();
        }
    }
}

// F4 from a 640x480 window on a 640x480 desktop: full screen at 640x480 with
// the frame centred; F4 again: the desktop's mode in the window, where it
// was.
TEST_F(DisplayModes, F4GoesFullScreenAndBack) {
    desktop_.width = 640, desktop_.height = 480;
    desktop_.work = RECT{0, 0, 640, 450};
    write_ini("[Display]\r\nWindowPosition=30,20,320,200\r\n");
    start_game();
    const host::WindowId window = HostWindowOf(config_.main_window);
    ASSERT_EQ(current().width, 640);
    show_pattern();
    expect_frame_at(0, kMenuBarHeight);

    SendMessage(config_.main_window, WM_KEYDOWN, VK_F4, 0);
    pump();
    EXPECT_EQ(fullscreen_flag_, 1);
    EXPECT_TRUE(desktop_.window(window)->fullscreen);
    EXPECT_EQ(current().width, 640);
    EXPECT_EQ(current().height, 480);
    EXPECT_EQ(zq_display_state.frame.x, 160);
    EXPECT_EQ(zq_display_state.frame.y, 140);
    EXPECT_EQ(game_image_.x, 160);
    EXPECT_EQ(app_active_, 1) << "the posted click resumes";
    show_pattern();
    expect_frame_at(160, 140);
    EXPECT_EQ(menu_text(GetMenu(config_.main_window), 50003), "&Window\tF4");

    SendMessage(config_.main_window, WM_KEYDOWN, VK_F4, 0);
    pump();
    EXPECT_EQ(fullscreen_flag_, 0);
    EXPECT_FALSE(desktop_.window(window)->fullscreen);
    EXPECT_EQ(zq_display_state.current_mode, zq_display_state.desktop_mode);
    RECT r;
    GetWindowRect(config_.main_window, &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 20);
    show_pattern();
    expect_frame_at(0, kMenuBarHeight);
    EXPECT_EQ(menu_text(GetMenu(config_.main_window), 50003), "&Fullscreen\tF4");
    EXPECT_TRUE(boxes().empty());
}

// Full screen centres a frame of the stored view's size, held between the
// minimum and the mode, whatever the window's client size.
TEST_F(DisplayModes, FullScreenCentresAFrameOfTheStoredViewsSize) {
    struct Case {
        const char* full_position;
        RECT want;  // the frame's place
    };
    const Case cases[] = {
        {"0,0,400,300", {120, 90, 520, 390}},
        {"-50,-50,2000,2000", {0, 0, 640, 480}},
        {"10,10,100,50", {160, 140, 480, 340}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.full_position);
        write_ini(std::string("[Display]\r\nResolution=640x480x8\r\nFullscreen=1\r\nWindowPosition=0,0,500,400\r\n"
                              "FullPosition=") + c.full_position + "\r\n");
        start_game();
        const ZQ_IMAGE& f = zq_display_state.frame;
        EXPECT_EQ(f.x, c.want.left);
        EXPECT_EQ(f.y, c.want.top);
        EXPECT_EQ(f.x + f.width, c.want.right);
        EXPECT_EQ(f.y + f.height, c.want.bottom);
        const RECT& v = zq_display_state.view;
        EXPECT_TRUE(v.left == f.x && v.top == f.y && v.right == f.x + f.width && v.bottom == f.y + f.height);
        zq_display_deinit();
        zq_display_state = {};
        ResetMessagesForTests();
    }
}

// The low-res and high-res commands go full screen in their entry's 8-bit
// mode with the frame over the whole mode, and set the game's flags; without
// such a mode they do nothing.
TEST_F(DisplayModes, LowAndHighResCommands) {
    struct Case {
        const char* name;
        std::vector<Mode> modes;
        WPARAM id;
        s32 want_fullscreen, want_w, want_lowres, want_highres;
    };
    const std::vector<Mode> all = display_adapter::default_modes();
    const Case cases[] = {
        {"low res", all, 50001, 1, 320, 1, 0},
        {"high res", all, 50002, 1, 640, 0, 1},
        {"low res without a 320x200x8 mode", modes_of({{640, 480, 8, 60, 0}, {1024, 768, 32, 60, 0}}), 50001, 0,
         1024, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        display_adapter::set_modes(c.modes);
        write_ini("[Display]\r\n");
        start_game();
        SendMessage(config_.main_window, WM_COMMAND, c.id, 0);
        pump();
        EXPECT_EQ(fullscreen_flag_, c.want_fullscreen);
        EXPECT_EQ(zq_display_state.fullscreen, c.want_fullscreen);
        EXPECT_EQ(current().width, c.want_w);
        EXPECT_EQ(lowres_flag_, c.want_lowres);
        EXPECT_EQ(highres_flag_, c.want_highres);
        if (c.want_fullscreen) {
            EXPECT_EQ(zq_display_state.frame.width, c.want_w);
            EXPECT_EQ(zq_display_state.frame.x, 0);
        } else {
            EXPECT_EQ(zq_display_state.frame.width, 320);
        }
        zq_display_deinit();
        zq_display_state = {};
        ResetMessagesForTests();
    }
}

// A surface lost under a present is restored and the frame drawn again.
TEST_F(DisplayModes, ALostSurfaceIsRestoredAndRedrawnByThePresent) {
    for (const bool fullscreen : {true, false}) {
        SCOPED_TRACE(fullscreen ? "full screen" : "windowed");
        write_ini(fullscreen ? "[Display]\r\nResolution=640x480x8\r\nFullscreen=1\r\n" : "[Display]\r\n");
        start_game();
        show_pattern();
        display_adapter::lose_all_surfaces();
        EXPECT_EQ(zq_dsp_present(), 1);
        zq_dsp_present();  // windowed, the restored frame shows with the next present
        expect_frame_at(fullscreen ? 160 : 0, fullscreen ? 140 : kMenuBarHeight);
        zq_display_deinit();
        zq_display_state = {};
        ResetMessagesForTests();
    }
}

}  // namespace
