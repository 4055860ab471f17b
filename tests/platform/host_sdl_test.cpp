// The SDL host for real: windows under Xvfb (see the sdl_host_under_xvfb
// test), plus the clock and the audio device, which need no display.
#include "host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/x_screen.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

constexpr uint64_t kHangGuardUs = 5000000;

uint32_t xrgb(int r, int g, int b) { return ((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b; }

void expect_same_pixels(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want, int width) {
    ASSERT_EQ(got.size(), want.size());
    size_t wrong = 0, first = 0;
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i] && wrong++ == 0) first = i;
    EXPECT_EQ(wrong, 0u) << "first wrong pixel at x=" << first % width << " y=" << first / width << ": got 0x"
                         << std::hex << got[first] << ", want 0x" << want[first];
}

// An 8-bit frame with padded rows (they catch a pitch taken as the width),
// a band of pure colours on top and a palette of distinct colours.
struct IndexedFrame {
    IndexedFrame(int w, int h) : width(w), height(h), pitch(w + 16), pixels((size_t)pitch * h, 0xEE) {
        for (int i = 0; i < 256; ++i) palette[i] = {(uint8_t)i, (uint8_t)(255 - i), (uint8_t)(i * 7)};
        palette[0] = {0, 0, 0};
        palette[1] = {255, 255, 255};
        palette[2] = {255, 0, 0};
        palette[3] = {0, 255, 0};
        palette[4] = {0, 0, 255};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) at(x, y) = (uint8_t)(y < 8 ? (x * 5 / w) : (x + y));
    }

    uint8_t& at(int x, int y) { return pixels[(size_t)y * pitch + x]; }

    host::Frame frame() const {
        host::Frame f;
        f.width = width;
        f.height = height;
        f.format = host::PixelFormat::Indexed8;
        f.pixels = pixels.data();
        f.pitch = pitch;
        f.palette = palette;
        return f;
    }

    // What the frame should show, row by row.
    std::vector<uint32_t> expected() const {
        std::vector<uint32_t> out((size_t)width * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const host::Rgb& c = palette[pixels[(size_t)y * pitch + x]];
                out[(size_t)y * width + x] = xrgb(c.r, c.g, c.b);
            }
        return out;
    }

    int width, height, pitch;
    std::vector<uint8_t> pixels;
    host::Rgb palette[256];
};

// Each window test runs with the renderer the host chooses and with each
// of SDL's renderers asked for by name (the host takes a named one as is).
class SdlHostWindow : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display; these run under xvfb-run as sdl_host_under_xvfb";
        if (*GetParam())
            setenv("SDL_RENDER_DRIVER", GetParam(), 1);
        else
            unsetenv("SDL_RENDER_DRIVER");
        host_.reset(host::make_sdl_host());
    }
    void TearDown() override {
        host_.reset();
        unsetenv("SDL_RENDER_DRIVER");
    }

    // Opens a shown window and waits (hang guard only) until it is mapped.
    host::WindowId open_window(int width, int height) {
        host::WindowDesc desc;
        desc.title = "host test";
        desc.width = width;
        desc.height = height;
        const host::WindowId id = host_->create_window(desc);
        if (id == 0) return 0;
        host_->show_window(id, true);
        const uint64_t start = host_->ticks_us();
        bool exposed = false;
        while (!exposed && host_->ticks_us() - start < kHangGuardUs) {
            host::Event e;
            while (host_->poll_event(e)) exposed |= e.type == host::EventType::Exposed && e.window == id;
            if (!exposed) host_->sleep_us(5000);
        }
        EXPECT_TRUE(exposed) << "the window never reported being exposed";
        return id;
    }

    // Presents, pumps the events it causes, presents again, reads back.
    std::vector<uint32_t> show_and_read(host::WindowId id, const host::Frame& frame, int& width, int& height) {
        std::vector<uint32_t> pixels;
        host_->present(id, frame);
        pump();
        host_->present(id, frame);
        EXPECT_TRUE(host_->read_back(id, pixels, width, height));
        return pixels;
    }

    void pump() {
        host::Event e;
        while (host_->poll_event(e)) {
        }
    }

    // Presents `frame` until the server shows `want` in the w x h pixels at
    // the top left of X window `xwindow` (hang guard only), then compares.
    void expect_server_shows(host::WindowId id, const host::Frame& frame, XScreen& x, uint32_t xwindow, int w, int h,
                             const std::vector<uint32_t>& want) {
        std::vector<uint32_t> shown;
        const uint64_t start = host_->ticks_us();
        do {
            host_->present(id, frame);
            pump();
            host_->sleep_us(5000);
            shown = x.pixels(xwindow, w, h);
        } while (shown != want && host_->ticks_us() - start < kHangGuardUs);
        expect_same_pixels(shown, want, w);
    }

    // A window of `frame`'s size showing it on the server: its host id and
    // its X window.
    void open_on_server(XScreen& x, IndexedFrame& frame, host::WindowId& id, uint32_t& xwindow) {
        ASSERT_TRUE(x.connected());
        id = open_window(frame.width, frame.height);
        ASSERT_NE(id, 0);
        xwindow = x.find_window("host test");
        ASSERT_NE(xwindow, 0u);
        expect_server_shows(id, frame.frame(), x, xwindow, frame.width, frame.height, frame.expected());
    }

    std::unique_ptr<host::Host> host_;
};

TEST_P(SdlHostWindow, IndexedFrameShowsThroughItsPalette) {
    IndexedFrame indexed(320, 200);
    const host::WindowId id = open_window(indexed.width, indexed.height);
    ASSERT_NE(id, 0);
    int width = 0, height = 0;
    const std::vector<uint32_t> shown = show_and_read(id, indexed.frame(), width, height);
    ASSERT_EQ(width, indexed.width);
    ASSERT_EQ(height, indexed.height);
    expect_same_pixels(shown, indexed.expected(), indexed.width);
}

// Keeps the top `bits` of each channel: renderers widen 5- and 6-bit
// channels in different ways (SDL's own 565 table is not bit replication),
// but every way keeps the original bits on top.
uint32_t top_bits(uint32_t c, int red_bits, int green_bits, int blue_bits) {
    const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return xrgb(r >> (8 - red_bits), g >> (8 - green_bits), b >> (8 - blue_bits));
}

// Direct-colour frames in every depth, each with its own padded pitch.
TEST_P(SdlHostWindow, DirectColourFramesShowInEveryDepth) {
    constexpr int kW = 320, kH = 200;
    const host::WindowId id = open_window(kW, kH);
    ASSERT_NE(id, 0);

    struct Depth {
        host::PixelFormat format;
        int bytes;
        int green_bits;  // 8: compared exactly
    };
    const Depth depths[] = {{host::PixelFormat::Rgb565, 2, 6},
                            {host::PixelFormat::Rgb555, 2, 5},
                            {host::PixelFormat::Bgr24, 3, 8},
                            {host::PixelFormat::Xrgb32, 4, 8}};
    for (const Depth& depth : depths) {
        SCOPED_TRACE((int)depth.format);
        const int bits = depth.green_bits == 8 ? 8 : 5;
        const int pitch = kW * depth.bytes + 6;  // padded, and not a multiple of 4 for 24 bits
        std::vector<uint8_t> bytes(pitch * kH, 0xEE);
        std::vector<uint32_t> want(kW * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const int r = x & 0xFF, g = (y * 5) & 0xFF, b = (x ^ y) & 0xFF;
                want[y * kW + x] = top_bits(xrgb(r, g, b), bits, depth.green_bits, bits);
                uint32_t v = 0;
                switch (depth.format) {
                case host::PixelFormat::Rgb565: v = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3); break;
                case host::PixelFormat::Rgb555: v = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3); break;
                case host::PixelFormat::Bgr24: v = xrgb(r, g, b); break;  // little-endian: bytes B, G, R
                default: v = 0xAB000000u | xrgb(r, g, b); break;           // the X byte is ignored
                }
                for (int i = 0; i < depth.bytes; ++i) bytes[y * pitch + x * depth.bytes + i] = (uint8_t)(v >> (8 * i));
            }
        host::Frame frame;
        frame.width = kW;
        frame.height = kH;
        frame.format = depth.format;
        frame.pixels = bytes.data();
        frame.pitch = pitch;
        int width = 0, height = 0;
        std::vector<uint32_t> shown = show_and_read(id, frame, width, height);
        ASSERT_EQ(width, kW);
        ASSERT_EQ(height, kH);
        for (uint32_t& c : shown) c = top_bits(c, bits, depth.green_bits, bits);
        expect_same_pixels(shown, want, kW);
    }
}

// A logical frame smaller than the window is scaled up and letterboxed;
// reading back gives the logical frame again.
TEST_P(SdlHostWindow, ScaledLetterboxedFrameReadsBackAtLogicalSize) {
    constexpr int kSide = 100;
    const host::WindowId id = open_window(320, 200);  // the frame shows at 200x200 between bars
    ASSERT_NE(id, 0);
    host_->set_logical_size(id, kSide, kSide);

    std::vector<uint32_t> words(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) words[y * kSide + x] = xrgb(x * 2, y * 2, (x + y) % 2 ? 255 : 0);
    const host::Frame frame = host::xrgb32_frame(words.data(), kSide, kSide);
    int width = 0, height = 0;
    const std::vector<uint32_t> shown = show_and_read(id, frame, width, height);
    ASSERT_EQ(width, kSide);
    ASSERT_EQ(height, kSide);
    expect_same_pixels(shown, words, kSide);
}

TEST_P(SdlHostWindow, NothingToReadBeforeTheFirstPresent) {
    const host::WindowId id = open_window(64, 48);
    ASSERT_NE(id, 0);
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    EXPECT_FALSE(host_->read_back(id, pixels, width, height));
    EXPECT_FALSE(host_->read_back(id + 1, pixels, width, height));
    host_->destroy_window(id);
    EXPECT_FALSE(host_->read_back(id, pixels, width, height));
}

// An unchanged frame is not drawn again, so every kind of change must be
// seen: each case changes the frame after it was shown once.
TEST_P(SdlHostWindow, EveryChangeOfAShownFrameReachesTheWindow) {
    struct Change {
        const char* what;
        std::function<void(IndexedFrame&)> apply;
    };
    const Change changes[] = {
        {"the last pixel of the last row", [](IndexedFrame& f) { f.at(f.width - 1, f.height - 1) ^= 1; }},
        {"the first pixel", [](IndexedFrame& f) { f.at(0, 0) = 3; }},
        {"a colour of the palette in use", [](IndexedFrame& f) { f.palette[f.at(10, 20)] = {1, 2, 3}; }},
        {"only the padding past the rows", [](IndexedFrame& f) { f.pixels[(size_t)f.pitch - 1] = 0x11; }},
        {"nothing at all", [](IndexedFrame&) {}},
    };
    IndexedFrame indexed(320, 200);
    const host::WindowId id = open_window(indexed.width, indexed.height);
    ASSERT_NE(id, 0);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        IndexedFrame frame(320, 200);
        host_->present(id, frame.frame());
        change.apply(frame);
        int width = 0, height = 0;
        const std::vector<uint32_t> shown = show_and_read(id, frame.frame(), width, height);
        ASSERT_EQ(width, frame.width);
        expect_same_pixels(shown, frame.expected(), frame.width);
    }
}

// A window that was hidden has lost what it showed: the same frame
// presented again must reach the server, not be skipped as unchanged.
// A caller that says whether its frame changed is believed: a frame it
// calls unchanged is not drawn, one it calls changed is; a frame from a
// caller that does not say is compared afresh afterwards, so the window
// never keeps showing an old picture.
TEST_P(SdlHostWindow, ACallerThatKnowsItsChangesIsBelievedAndOneThatDoesNotIsCompared) {
    IndexedFrame first(64, 48), second(64, 48);
    second.at(10, 20) = 4;
    const host::WindowId id = open_window(first.width, first.height);
    ASSERT_NE(id, 0);
    int width = 0, height = 0;
    expect_same_pixels(show_and_read(id, second.frame(), width, height), second.expected(), second.width);
    host::Frame known = first.frame();
    known.changes_known = true;
    expect_same_pixels(show_and_read(id, known, width, height), first.expected(), first.width);

    host::Frame said_unchanged = second.frame();
    said_unchanged.changes_known = true;
    said_unchanged.unchanged = true;
    std::vector<uint32_t> shown;
    host_->present(id, said_unchanged);
    ASSERT_TRUE(host_->read_back(id, shown, width, height));
    expect_same_pixels(shown, first.expected(), first.width);

    expect_same_pixels(show_and_read(id, second.frame(), width, height), second.expected(), second.width);
}

// Only the rows that changed are drawn again (pixel for pixel, the software
// renderer keeps the rest in the window's image); the window shows every
// picture whole, whether the caller names the changed rows or the host
// finds them.
TEST_P(SdlHostWindow, TheChangedRowsOfAPictureReachTheServerAndTheRestStays) {
    XScreen x;
    IndexedFrame frame(96, 64);
    host::WindowId id = 0;
    uint32_t xwindow = 0;
    ASSERT_NO_FATAL_FAILURE(open_on_server(x, frame, id, xwindow));
    for (const int row : {0, 17, 63}) {
        SCOPED_TRACE(row);
        for (int i = 0; i < frame.width; i += 7) frame.at(i, row) ^= 5;
        host::Frame named = frame.frame();
        named.changes_known = true;
        named.changed = host::RowSpan{row, row + 1};
        expect_server_shows(id, named, x, xwindow, frame.width, frame.height, frame.expected());
        frame.at(3, 63 - row) ^= 2;
        expect_server_shows(id, frame.frame(), x, xwindow, frame.width, frame.height, frame.expected());
    }
}

TEST_P(SdlHostWindow, TheSameFrameIsDrawnAgainAfterTheWindowWasHidden) {
    XScreen x;
    IndexedFrame indexed(320, 200);
    host::WindowId id = 0;
    uint32_t xwindow = 0;
    ASSERT_NO_FATAL_FAILURE(open_on_server(x, indexed, id, xwindow));

    host_->show_window(id, false);
    host_->show_window(id, true);
    expect_server_shows(id, indexed.frame(), x, xwindow, indexed.width, indexed.height, indexed.expected());
}

// On a server without a window manager (xvfb-run's) nobody sizes a
// full-screen window: the host covers the screen itself, with the next
// frame, shows the frame scaled over all of it, and puts the window back
// when it leaves.
TEST_P(SdlHostWindow, FullScreenCoversTheScreenWithoutAWindowManager) {
    XScreen x;
    ASSERT_TRUE(x.connected());
    IndexedFrame indexed(320, 240);  // the shape of the 4:3 test screen: no bars
    const host::WindowId id = open_window(indexed.width, indexed.height);
    ASSERT_NE(id, 0);
    const uint32_t xwindow = x.find_window("host test");
    ASSERT_NE(xwindow, 0u);

    host_->present(id, indexed.frame());
    pump();
    int left = 0, top = 0, w = 0, h = 0;
    host_->set_fullscreen(id, true);
    pump();
    // The switch waits for the picture that goes with it: until then the
    // window stays as it was.
    ASSERT_TRUE(x.geometry(xwindow, left, top, w, h));
    EXPECT_EQ(w, indexed.width);
    EXPECT_EQ(h, indexed.height);
    // Each frame pixel, sampled at the middle of the screen pixels it covers.
    std::vector<uint32_t> want = indexed.expected();
    std::vector<uint32_t> shown;
    const uint64_t start = host_->ticks_us();
    do {
        host_->present(id, indexed.frame());
        pump();
        host_->sleep_us(5000);
        const std::vector<uint32_t> screen = x.pixels(x.root, x.width, x.height);
        shown.assign(want.size(), 0);
        for (int fy = 0; fy < indexed.height && !screen.empty(); ++fy)
            for (int fx = 0; fx < indexed.width; ++fx) {
                const int sx = (2 * fx + 1) * x.width / (2 * indexed.width);
                const int sy = (2 * fy + 1) * x.height / (2 * indexed.height);
                shown[(size_t)fy * indexed.width + fx] = screen[(size_t)sy * x.width + sx];
            }
    } while (shown != want && host_->ticks_us() - start < kHangGuardUs);
    ASSERT_TRUE(x.geometry(xwindow, left, top, w, h));
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(w, x.width);
    EXPECT_EQ(h, x.height);
    expect_same_pixels(shown, want, indexed.width);

    host_->set_fullscreen(id, false);
    pump();
    ASSERT_TRUE(x.geometry(xwindow, left, top, w, h));
    EXPECT_EQ(w, indexed.width);
    EXPECT_EQ(h, indexed.height);
}

INSTANTIATE_TEST_SUITE_P(SdlHost, SdlHostWindow, ::testing::Values("", "opengl", "software"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(*info.param ? info.param : "chosen");
                         });

// Xvfb offers no direct rendering, so OpenGL there could only be a
// rasteriser on the CPU: a window whose renderer is chosen (none named, or
// an empty name) or asked for software draws with SDL's software renderer,
// and no OpenGL library is ever loaded (it would leave its threads and tens
// of megabytes behind). Each case runs in a new process, since an earlier
// test may have loaded OpenGL into this one.
TEST(SdlHostRenderer, ADisplayWithoutDirectRenderingLoadsNoOpenGL) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display; these run under xvfb-run as sdl_host_under_xvfb";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* asked : {static_cast<const char*>(nullptr), "", "software"}) {
        SCOPED_TRACE(asked ? "asked for \"" + std::string(asked) + "\"" : "chosen");
        EXPECT_EXIT(
            {
                if (asked)
                    setenv("SDL_RENDER_DRIVER", asked, 1);
                else
                    unsetenv("SDL_RENDER_DRIVER");
                std::unique_ptr<host::Host> h(host::make_sdl_host());
                host::WindowDesc desc;
                const host::WindowId id = h->create_window(desc);
                if (id == 0) std::_Exit(2);
                h->show_window(id, true);
                const IndexedFrame frame(64, 48);
                h->present(id, frame.frame());
                std::ifstream maps("/proc/self/maps");
                std::string line;
                while (std::getline(maps, line))
                    if (line.find("libGL") != std::string::npos || line.find("_dri.so") != std::string::npos) {
                        std::fprintf(stderr, "loaded: %s\n", line.c_str());
                        std::_Exit(1);
                    }
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// Requests still on their way for a window the host destroys (SDL makes
// some as it destroys one) fail on the server: those errors are no loss of
// the display, and do not reach Xlib's default handler, which would end the
// process. In a process of its own, which a loss would leave without its
// display.
TEST(SdlHostDisplay, ErrorsOnADestroyedWindowAreNoLoss) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display; these run under xvfb-run as sdl_host_under_xvfb";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::unique_ptr<host::Host> h(host::make_sdl_host());
            host::WindowDesc desc;
            desc.main = true;
            if (h->create_window(desc) == 0) std::_Exit(2);
            desc.main = false;
            desc.title = "destroyed";
            const host::WindowId gone = h->create_window(desc);
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            SDL_Window* window = nullptr;
            for (Uint32 id = 1; id < 100 && !window; ++id)
                if (SDL_Window* w = SDL_GetWindowFromID(id); w && std::strcmp(SDL_GetWindowTitle(w), "destroyed") == 0)
                    window = w;
            if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) std::_Exit(2);
            h->destroy_window(gone);
            XMapWindow(info.info.x11.display, info.info.x11.window);  // late, as SDL's own may be
            XSync(info.info.x11.display, False);
            host::Event e;
            for (int i = 0; i < 10; ++i)
                while (h->poll_event(e))
                    if (e.type == host::EventType::Close) std::_Exit(1);  // the loss closes the main window
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SdlHostClock, SleepingMovesBothClocksForward) {
    std::unique_ptr<host::Host> h(host::make_sdl_host());
    EXPECT_FALSE(h->virtual_clock());
    const uint64_t us0 = h->ticks_us();
    const uint32_t ms0 = h->ticks_ms();
    h->sleep_us(20000);
    EXPECT_GE(h->ticks_us() - us0, 20000u);
    EXPECT_GE((uint32_t)(h->ticks_ms() - ms0), 19u);  // whole milliseconds, from a clock of its own
}

// Once the host takes input (as it does with its first window), a write to
// a window server that has ended fails instead of killing the program by
// SIGPIPE before it can save; a disposition the starter chose stays.
TEST(SdlHostSignals, BrokenPipesAreIgnoredUnlessTheStarterChoseOtherwise) {
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGPIPE, nullptr, &before), 0);
    signal(SIGPIPE, SIG_DFL);
    {
        std::unique_ptr<host::Host> h(host::make_sdl_host());
        h->has_service(host::Service::Events);
        struct sigaction now {};
        ASSERT_EQ(sigaction(SIGPIPE, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_IGN);
    }
    sigaction(SIGPIPE, &before, nullptr);
}

struct AudioCount {
    std::atomic<int64_t> frames{0};
    std::atomic<bool> bad_size{false};
};

void count_frames(int16_t* out, int frames, void* user) {
    auto* count = static_cast<AudioCount*>(user);
    if (frames <= 0) count->bad_size = true;
    std::memset(out, 0, (size_t)frames * host::kAudioChannels * sizeof(int16_t));
    count->frames += frames;
}

// A machine without sound still gets a device that consumes the stream.
TEST(SdlHostAudio, CallbackRunsUntilClosed) {
    std::unique_ptr<host::Host> h(host::make_sdl_host());
    AudioCount count;
    const host::AudioOpen opened = h->open_audio(count_frames, &count);
    ASSERT_NE(opened, host::AudioOpen::Failed);
    const uint64_t start = h->ticks_us();
    while (count.frames == 0 && h->ticks_us() - start < kHangGuardUs) h->sleep_us(1000);
    EXPECT_GT(count.frames.load(), 0) << "the audio callback was never called";
    h->close_audio();
    const int64_t after_close = count.frames;
    h->sleep_us(50000);
    EXPECT_EQ(count.frames.load(), after_close) << "the callback ran after close_audio returned";
    EXPECT_FALSE(count.bad_size);
}

}  // namespace
