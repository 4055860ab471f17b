/*
 * Drives a HeadlessHost, a host that needs no display, and checks what a program would see through
 * it. Input comes from script text passed to the constructor or from push_event, and leaves
 * through poll_event once a window exists to receive it. Script lines fall due by the number of
 * presents so far or by a virtual clock that sleep_us moves, so the tests step both by hand and
 * never wait for real time. Pictures are judged by their hash, by reading them back and by dump
 * files, and sound by counting the samples the callback made. Tests whose script ends the process
 * run the host in a child process.
 */
#include "host_headless.h"

#include "frame_convert.h"
#include "image_check.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace host;

namespace {

// The size given here is also the size a presented frame is stretched to, until set_logical_size
// changes it.
WindowDesc desc(int w, int h) {
    WindowDesc d;
    d.title = "test";
    d.width = w;
    d.height = h;
    return d;
}

// A 4x3 8-bit frame kept in rows of 8 bytes, so the pitch has padding.
struct Indexed8Frame {
    // Three rows of 8 bytes, of which only the first 4 in each row are shown.
    uint8_t pixels[3 * 8];
    Rgb palette[256];

    Indexed8Frame() {
        // The padding keeps 0xEE, while the shown pixels hold 0 to 11, so a reader that ignores
        // the pitch picks up an index that no shown pixel has.
        std::memset(pixels, 0xEE, sizeof pixels);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) pixels[y * 8 + x] = (uint8_t)(y * 4 + x);
        // Red alone makes each entry a different colour, so a wrong index gives a wrong picture.
        // Blue wraps at 256: entry 37 gives 259, stored as 3.
        for (int i = 0; i < 256; ++i) palette[i] = {(uint8_t)i, (uint8_t)(255 - i), (uint8_t)(i * 7)};
    }
    // The frame points into this object and copies nothing, so the object must outlive each use of
    // it. A copied Indexed8Frame has its own arrays, and its frame() points at those.
    Frame frame() const {
        Frame f;
        f.width = 4;
        f.height = 3;
        f.format = PixelFormat::Indexed8;
        f.pixels = pixels;
        f.pitch = 8;
        f.palette = palette;
        return f;
    }
};

// Takes what is due at this moment. It neither presents nor sleeps, so the tests decide exactly
// when the next script line can fall due.
std::vector<Event> drain(HeadlessHost& h) {
    std::vector<Event> events;
    Event e;
    while (h.poll_event(e)) events.push_back(e);
    return events;
}

// Used mostly to move the present count on, which is what the "frame N" script lines wait for. The
// pixels die with the call, so the host cannot rely on them afterwards.
void present_black(HeadlessHost& h, WindowId id, int w, int h_) {
    std::vector<uint32_t> px((size_t)w * (size_t)h_, 0);
    const Frame f = xrgb32_frame(px.data(), w, h_);
    h.present(id, f);
}

// The script is deliberately out of time order. Lines are released by their frame or time, and
// only lines due together keep the order they were written in.
TEST(HeadlessHost, ScriptedEventsArriveAtTheirFrameAndTimeInScriptOrder) {
    HeadlessHost h(
        "frame 2 key A\n"
        "at 5 text hi\n"
        "frame 1 keydown B\n"
        "frame 2 mousemove 3 4\n"
        "frame 0 focus in\n");
    Event e;
    EXPECT_FALSE(h.poll_event(e)) << "no window yet: events wait";
    const WindowId w = h.create_window(desc(64, 48));

    // A "frame 0" line is due before the first present, so it arrives as soon as there is a window
    // to take it.
    auto events = drain(h);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, EventType::FocusGained);
    EXPECT_EQ(events[0].window, w);

    present_black(h, w, 64, 48);
    events = drain(h);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, EventType::KeyDown);
    EXPECT_EQ(events[0].key.vk, 'B');

    // Two lines are due at the second present but give three events, because "key" is a press and
    // a release. The mouse move, written later, follows both.
    present_black(h, w, 64, 48);
    events = drain(h);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, EventType::KeyDown);
    EXPECT_EQ(events[0].key.vk, 'A');
    EXPECT_EQ(events[1].type, EventType::KeyUp);
    EXPECT_EQ(events[2].type, EventType::MouseMotion);

    // "at 5" means 5 milliseconds. At 4,999 microseconds the line is still held, and one more
    // microsecond releases it, with one event for each character of the text.
    h.sleep_us(4999);
    EXPECT_TRUE(drain(h).empty());
    h.sleep_us(1);
    events = drain(h);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].ch, (uint32_t)'h');
    EXPECT_EQ(events[1].ch, (uint32_t)'i');
}

TEST(HeadlessHost, EventsGoToTheFirstLiveWindow) {
    HeadlessHost h;
    Event pushed;
    pushed.type = EventType::Exposed;
    // Pushed before a window exists, the event waits. It gets its window when it is handed out, so
    // it goes to the first one created afterwards.
    h.push_event(pushed);
    Event e;
    EXPECT_FALSE(h.poll_event(e));
    const WindowId first = h.create_window(desc(10, 10));
    const WindowId second = h.create_window(desc(10, 10));
    ASSERT_TRUE(h.poll_event(e));
    EXPECT_EQ(e.window, first);
    h.destroy_window(first);
    h.push_event(pushed);
    ASSERT_TRUE(h.poll_event(e));
    EXPECT_EQ(e.window, second);
    pushed.window = 77;  // an explicit target is kept
    h.push_event(pushed);
    ASSERT_TRUE(h.poll_event(e));
    EXPECT_EQ(e.window, 77);
}

// A close without a window closes the program's main window while it
// lives, as a close signal does on the SDL host, not the first one made.
TEST(HeadlessHost, ACloseGoesToTheMainWindow) {
    HeadlessHost h;
    // The dialog is made first on purpose: if a close followed the rule for other events, it would
    // go here instead of to the main window.
    const WindowId dialog = h.create_window(desc(10, 10));
    WindowDesc main_desc = desc(10, 10);
    main_desc.main = true;
    const WindowId main = h.create_window(main_desc);
    Event close;
    close.type = EventType::Close;
    Event e;
    h.push_event(close);
    ASSERT_TRUE(h.poll_event(e));
    EXPECT_EQ(e.window, main);
    // With the main window gone, a close falls back to the first window still alive.
    h.destroy_window(main);
    h.push_event(close);
    ASSERT_TRUE(h.poll_event(e));
    EXPECT_EQ(e.window, dialog);
}

TEST(HeadlessHost, PointerMovesClampedAndButtonsUseIt) {
    HeadlessHost h(
        "frame 0 mousemove 10 20\n"
        "frame 0 mouserel 200 -100\n"
        "frame 0 click left\n"
        "frame 0 mousemove -5 30\n"
        "frame 0 wheel -1\n");
    const WindowId w = h.create_window(desc(640, 480));
    // The pointer is limited by the logical size, 100 by 50, and not by the 640 by 480 the window
    // was made with.
    h.set_logical_size(w, 100, 50);
    const auto events = drain(h);
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].mouse.x, 10);
    EXPECT_EQ(events[0].mouse.y, 20);
    // The pointer starts at 0,0, so the first move's deltas equal its position.
    EXPECT_EQ(events[0].mouse.dx, 10);
    EXPECT_EQ(events[0].mouse.dy, 20);
    // From 10,20 the relative move asks for 210,-80, which is held to 99,0. The deltas still
    // report the full 200,-100 as scripted, since a program reading relative motion must not lose
    // movement at the edge.
    EXPECT_EQ(events[1].mouse.x, 99);
    EXPECT_EQ(events[1].mouse.y, 0);
    EXPECT_EQ(events[1].mouse.dx, 200);
    EXPECT_EQ(events[1].mouse.dy, -100);
    EXPECT_EQ(events[2].type, EventType::MouseDown);
    EXPECT_EQ(events[2].mouse.button, ButtonLeft);
    EXPECT_EQ(events[2].mouse.x, 99);
    EXPECT_EQ(events[3].type, EventType::MouseUp);
    // An absolute move to -5,30 is clamped first and its deltas are taken from the clamped
    // positions: 0 - 99 = -99, not -104.
    EXPECT_EQ(events[4].mouse.x, 0);
    EXPECT_EQ(events[4].mouse.y, 30);
    EXPECT_EQ(events[4].mouse.dx, -99);
    EXPECT_EQ(events[4].mouse.dy, 30);
    EXPECT_EQ(events[5].type, EventType::MouseWheel);
    EXPECT_EQ(events[5].mouse.wheel, -1);
    EXPECT_EQ(events[5].mouse.x, 0);
}

TEST(HeadlessHost, AltFlagFollowsTheAltKeys) {
    HeadlessHost h("frame 0 keydown LAlt\nframe 0 key X\nframe 0 keyup LAlt\nframe 0 key X\n");
    h.create_window(desc(10, 10));
    const auto events = drain(h);
    ASSERT_EQ(events.size(), 6u);
    // The flag is updated before the event is made: the press of Alt already carries it and the
    // release of Alt, event 3, no longer does.
    EXPECT_TRUE(events[0].key.alt);
    EXPECT_TRUE(events[1].key.alt);
    EXPECT_TRUE(events[2].key.alt);
    EXPECT_FALSE(events[3].key.alt);
    EXPECT_FALSE(events[4].key.alt);
}

// A listener is a plain function with a user pointer, so record is static and finds its log
// through that pointer.
struct ListenerLog {
    std::vector<uint64_t> times;
    static void record(uint64_t now_us, void* user) { static_cast<ListenerLog*>(user)->times.push_back(now_us); }
};

TEST(HeadlessHost, SleepNotifiesListenersAtEachMillisecond) {
    HeadlessHost h;
    ListenerLog log;
    add_time_listener(&ListenerLog::record, &log);
    h.sleep_us(50'000);
    ASSERT_EQ(log.times.size(), 50u);
    for (size_t i = 0; i < 50; ++i) EXPECT_EQ(log.times[i], (i + 1) * 1000);
    EXPECT_EQ(h.ticks_ms(), 50u);

    // Off the millisecond grid: steps end at each boundary and at the target.
    log.times.clear();
    // From 50,000 the first sleep ends at 50,500, off the grid, and is reported there. The second
    // passes 51,000 and 52,000 and ends at 52,500. The sleep of zero adds no call.
    h.sleep_us(500);
    h.sleep_us(2000);
    h.sleep_us(0);
    EXPECT_EQ(log.times, (std::vector<uint64_t>{50'500, 51'000, 52'000, 52'500}));
    EXPECT_EQ(h.ticks_us(), 52'500u);
    // Listeners are registered without naming a host, so destroying h is not what unregisters this
    // one. The same function and pointer must be removed while log still exists.
    remove_time_listener(&ListenerLog::record, &log);
}

// Writes a rising ramp, one step per sample with two samples per frame, so a lost, repeated or
// swapped sample shows up in the capture. It also keeps the largest request, to check how long
// sleeps are split.
struct AudioLog {
    uint64_t frames = 0;
    int largest_call = 0;
    int16_t next = 0;
    static void fill(int16_t* out, int frames, void* user) {
        auto* self = static_cast<AudioLog*>(user);
        self->frames += (uint64_t)frames;
        self->largest_call = std::max(self->largest_call, frames);
        for (int i = 0; i < frames * 2; ++i) out[i] = self->next++;
    }
};

TEST(HeadlessHost, AudioGetsExactly44100FramesPerVirtualSecond) {
    HeadlessHost h;
    AudioLog audio;
    h.set_audio_capture(true);
    ASSERT_EQ(h.open_audio(&AudioLog::fill, &audio), AudioOpen::Device);
    // Uneven sleeps, none a whole number of samples long.
    const uint64_t steps[] = {1, 7, 333, 16'667, 999, 250'000, 3};
    // One round of steps is 268,010 microseconds, so the fourth round is cut short: its sixth step
    // is trimmed to 177,963 and its last to 0, which lands on exactly one second.
    uint64_t slept = 0;
    while (slept < 1'000'000)
        for (uint64_t s : steps) {
            const uint64_t take = std::min(s, 1'000'000 - slept);
            h.sleep_us(take);
            slept += take;
        }
    // The exact total shows that fractions of a frame carry over between sleeps. One microsecond
    // is only 0.0441 of a frame, so rounding at each sleep would drift.
    EXPECT_EQ(audio.frames, 44'100u);
    h.sleep_us(2'000'000);  // long sleeps too, mixed in bounded chunks
    EXPECT_EQ(audio.frames, 3u * 44'100u);
    EXPECT_LE(audio.largest_call, 1024);

    // The capture holds every sample, in order.
    const auto& captured = h.captured_audio();
    ASSERT_EQ(captured.size(), 3u * 44'100u * 2u);
    bool in_order = true;
    // The cast wraps i just as the callback's 16-bit counter wraps, since the 264,600 samples run
    // past its range several times. Collecting the result in one flag gives a single failure
    // instead of thousands.
    for (size_t i = 0; i < captured.size(); ++i) in_order = in_order && captured[i] == (int16_t)i;
    EXPECT_TRUE(in_order);

    h.close_audio();
    // Time still passes after the close, but the callback must not be called again.
    h.sleep_us(1'000'000);
    EXPECT_EQ(audio.frames, 3u * 44'100u);
}

TEST(HeadlessHost, FrameHashCoversShownPixelsAndPaletteOnly) {
    HeadlessHost h;
    const WindowId w = h.create_window(desc(4, 3));
    Indexed8Frame base;
    Indexed8Frame padding = base;
    padding.pixels[5] = 0x11;  // beyond the 4 shown pixels of row 0
    Indexed8Frame pixel = base;
    pixel.pixels[8 + 2] = 200;
    Indexed8Frame colour = base;
    colour.palette[255].b ^= 1;  // an entry no pixel uses still counts

    std::vector<uint64_t> hashes;
    // Each hash is read straight after its present, because the host answers for the latest frame
    // only. The order of this list fixes which index the checks below use.
    for (const Indexed8Frame* f : {&base, &padding, &pixel, &colour}) {
        h.present(w, f->frame());
        hashes.push_back(h.frame_hash(w).value());
    }
    EXPECT_EQ(hashes[1], hashes[0]);
    EXPECT_NE(hashes[2], hashes[0]);
    EXPECT_NE(hashes[3], hashes[0]);
    EXPECT_NE(hashes[3], hashes[2]);
    // The documented hash, pinned: golden frames in scenario tests rely on it.
    EXPECT_EQ(hashes[0], 0x6a7a27b83d20aefaull);
}

TEST(HeadlessHost, SamePictureInAnyDirectFormatHashesTheSame) {
    // Full-on and full-off channels expand exactly from 5 and 6 bits.
    const uint16_t px565[2] = {0xF800, 0x07FF};
    const uint8_t px24[6] = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00};  // B,G,R memory order
    const uint32_t px32[2] = {0xFF0000, 0x00FFFF};
    // All three hold a red pixel and a cyan one. The pitches are two pixels of 2, 3 and 4 bytes.
    Frame a{2, 1, PixelFormat::Rgb565, px565, 4, nullptr};
    Frame b{2, 1, PixelFormat::Bgr24, px24, 6, nullptr};
    Frame c{2, 1, PixelFormat::Xrgb32, px32, 8, nullptr};
    HeadlessHost h;
    const WindowId w = h.create_window(desc(2, 1));
    std::vector<uint64_t> hashes;
    for (const Frame& f : {a, b, c}) {
        h.present(w, f);
        hashes.push_back(h.frame_hash(w).value());
    }
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_EQ(hashes[0], hashes[2]);
}

TEST(HeadlessHost, ReadBackShowsTheConvertedFrame) {
    struct Case {
        PixelFormat format;
        std::vector<uint8_t> bytes;  // one pixel in memory order
        uint32_t expected;
    };
    // The expected values repeat a channel's top bits below it: 16 of 5 bits becomes 128 + 4 =
    // 0x84, and 32 of 6 bits becomes 128 + 2 = 0x82. That is why green differs in the first case
    // but not in the 555 one.
    const Case cases[] = {
        {PixelFormat::Rgb565, {0x10, 0x84}, 0x848284},  // 0x8410: 16, 32, 16
        {PixelFormat::Rgb565, {0xE0, 0x07}, 0x00FF00},
        {PixelFormat::Rgb555, {0x1F, 0x7C}, 0xFF00FF},  // 0x7C1F
        {PixelFormat::Rgb555, {0x10, 0x42}, 0x848484},  // 0x4210: 16, 16, 16
        {PixelFormat::Bgr24, {0x01, 0x02, 0x03}, 0x030201},
        {PixelFormat::Xrgb32, {0x56, 0x34, 0x12, 0xAB}, 0x123456},  // the X byte is dropped
    };
    HeadlessHost h;
    const WindowId w = h.create_window(desc(1, 1));
    std::vector<uint32_t> px;
    int width = 0, height = 0;
    EXPECT_FALSE(h.read_back(w, px, width, height)) << "nothing presented yet";
    for (const Case& c : cases) {
        // With a single pixel in the row, the byte count serves as the pitch.
        Frame f{1, 1, c.format, c.bytes.data(), (int)c.bytes.size(), nullptr};
        h.present(w, f);
        ASSERT_TRUE(h.read_back(w, px, width, height));
        ASSERT_EQ(px.size(), 1u);
        EXPECT_EQ(px[0], c.expected) << std::hex << c.expected;
    }
}

TEST(HeadlessHost, FrameIsStretchedToTheLogicalSize) {
    HeadlessHost h;
    const WindowId w = h.create_window(desc(4, 2));
    const uint32_t src[2] = {0x111111, 0x222222};
    h.present(w, Frame{2, 1, PixelFormat::Xrgb32, src, 8, nullptr});
    std::vector<uint32_t> px;
    int width = 0, height = 0;
    ASSERT_TRUE(h.read_back(w, px, width, height));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
    // Each source pixel covers two columns and two rows unchanged; no blended colour appears
    // between them.
    EXPECT_EQ(px, (std::vector<uint32_t>{0x111111, 0x111111, 0x222222, 0x222222,  //
                                         0x111111, 0x111111, 0x222222, 0x222222}));
}

// The program draws its next frame into the same buffer and may change the
// logical size: what was shown stays as it was until the next present.
TEST(HeadlessHost, APresentIsKeptAsGivenUntilTheNext) {
    HeadlessHost h;
    const WindowId w = h.create_window(desc(4, 3));
    const Indexed8Frame given;
    // `given` stays untouched as the reference, while `drawn` plays the program's buffer, shown
    // once and then drawn over.
    Indexed8Frame drawn = given;
    h.present(w, drawn.frame());
    drawn.pixels[0] = 9;
    drawn.palette[0] = {1, 2, 3};
    // The new size applies from the next present on, so the read-back below is still 4 wide.
    h.set_logical_size(w, 8, 6);

    std::vector<uint32_t> expected(12);
    convert_frame_to_xrgb(given.frame(), expected.data());
    std::vector<uint32_t> px;
    int width = 0, height = 0;
    ASSERT_TRUE(h.read_back(w, px, width, height));
    EXPECT_EQ(px, expected);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(h.frame_hash(w), hash_frame(given.frame(), nullptr));
}

// A stretched frame hashes at its own size, whichever is asked for first.
TEST(HeadlessHost, AStretchedFrameHashesAtItsOwnSize) {
    const uint32_t src[2] = {0x111111, 0x222222};
    const Frame frame{2, 1, PixelFormat::Xrgb32, src, 8, nullptr};
    for (const bool image_first : {false, true}) {
        // A fresh host for each order, so that nothing worked out in the first round can help the
        // second.
        HeadlessHost h;
        const WindowId w = h.create_window(desc(4, 2));
        h.present(w, frame);
        std::vector<uint32_t> px;
        int width = 0, height = 0;
        if (image_first) {
            ASSERT_TRUE(h.read_back(w, px, width, height));
        }
        // The expected hash is made from the 2x1 source, so a host that hashed the stretched 4x2
        // image would fail here, above all when that image was asked for first.
        EXPECT_EQ(h.frame_hash(w), hash_frame(frame, src));
        ASSERT_TRUE(h.read_back(w, px, width, height));
        EXPECT_EQ(px.size(), 8u);
    }
}

TEST(HeadlessHost, HashLinesLogOnlyThePresentsTheyName) {
    ScratchDir dir;
    // Once a script has hash lines, the log holds just the presents they name. Without such lines
    // each present is logged, as DumpsAndFrameLogFollowThePresents expects.
    HeadlessHost h("frame 2 hash\nframe 3 hash\n");
    ASSERT_TRUE(h.set_frame_log(dir.file("frames.log")));
    const WindowId w = h.create_window(desc(4, 3));
    Indexed8Frame f;
    std::string expected;
    for (int present = 1; present <= 4; ++present) {
        // A different palette for each present gives each its own hash, so a line logged from the
        // wrong present would not match.
        f.palette[0].r = (uint8_t)present;
        h.present(w, f.frame());
        char line[64];
        std::snprintf(line, sizeof line, "%d %016llx\n", present, (unsigned long long)h.frame_hash(w).value());
        if (present == 2 || present == 3) expected += line;
    }
    EXPECT_EQ(read_text(dir.file("frames.log")), expected);
}

TEST(HeadlessHost, InvalidFramesAndUnknownWindowsAreNotCounted) {
    HeadlessHost h;
    const WindowId w = h.create_window(desc(4, 3));
    Indexed8Frame good;
    Frame no_palette = good.frame();
    no_palette.palette = nullptr;
    Frame short_pitch = good.frame();
    // A row of four 8-bit pixels needs at least 4 bytes, so a pitch of 3 makes the frame invalid.
    short_pitch.pitch = 3;
    h.present(w, no_palette);
    h.present(w, short_pitch);
    h.present(w + 1, good.frame());
    EXPECT_EQ(h.presents(), 0u);
    EXPECT_FALSE(h.frame_hash(w));
    std::vector<uint32_t> px;
    int width = 0, height = 0;
    EXPECT_FALSE(h.read_back(w, px, width, height));
}

TEST(HeadlessHost, DumpsAndFrameLogFollowThePresents) {
    ScratchDir dir;
    HeadlessHost h("frame 1 dump " + dir.file("one.ppm") + "\nframe 2 dump " + dir.file("two.png") + "\n");
    ASSERT_TRUE(h.set_frame_log(dir.file("frames.log")));
    const WindowId w = h.create_window(desc(4, 3));
    Indexed8Frame first;
    Indexed8Frame second;
    // Rotating the channels makes a second picture with the same pixels and other colours. The
    // braces build a whole new entry before it is assigned, so no channel is read after being
    // overwritten.
    for (auto& c : second.palette) c = {c.b, c.r, c.g};
    uint64_t hashes[2];
    h.present(w, first.frame());
    hashes[0] = h.frame_hash(w).value();
    h.present(w, second.frame());
    hashes[1] = h.frame_hash(w).value();

    for (const auto& [name, frame] : {std::pair{"one", first.frame()}, std::pair{"two", second.frame()}}) {
        std::vector<uint32_t> expected(12);
        convert_frame_to_xrgb(frame, expected.data());
        std::string ppm = dir.file(std::string(name) + ".ppm");
        // The PNG is turned back into a PPM by an outside tool, so that one reader can check both
        // dumps. A machine without such a tool skips the test instead of failing it.
        if (std::string(name) == "two") {
            const PngTool result = png_to_ppm(dir.file("two.png"), dir.file("two-back.ppm"));
            if (result == PngTool::Missing) GTEST_SKIP() << "no pngtopnm (netpbm) or convert (ImageMagick)";
            ASSERT_EQ(result, PngTool::Converted);
            ppm = dir.file("two-back.ppm");
        }
        std::vector<uint32_t> got;
        int width = 0, height = 0;
        ASSERT_TRUE(read_ppm(ppm, got, width, height)) << name;
        EXPECT_EQ(width, 4);
        EXPECT_EQ(height, 3);
        EXPECT_EQ(got, expected) << name;
    }

    char expected_log[64];
    std::snprintf(expected_log, sizeof expected_log, "1 %016llx\n2 %016llx\n",
                  (unsigned long long)hashes[0], (unsigned long long)hashes[1]);
    EXPECT_EQ(read_text(dir.file("frames.log")), expected_log);
}

TEST(HeadlessHost, ScriptedWaitAdvancesTheClockAfterItsPresent) {
    HeadlessHost h("frame 2 wait 40\n");
    const WindowId w = h.create_window(desc(1, 1));
    present_black(h, w, 1, 1);
    EXPECT_EQ(h.ticks_ms(), 0u);
    // The wait, in milliseconds, belongs to the second present: the first leaves the clock at 0,
    // and the second moves it without any sleep_us.
    present_black(h, w, 1, 1);
    EXPECT_EQ(h.ticks_ms(), 40u);
}

TEST(HeadlessHost, MessageBoxesAreRecorded) {
    HeadlessHost h;
    h.message_box("Title", "Something failed", BoxIcon::Error);
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].title, "Title");
    EXPECT_EQ(h.boxes()[0].text, "Something failed");
    EXPECT_EQ(h.boxes()[0].icon, BoxIcon::Error);
}

class HeadlessHostExit : public ::testing::Test {
protected:
    // In the "fast" style the child is forked from the running test and goes on with the same
    // `dir`, so the parent can read the files it wrote. The "threadsafe" style would start the
    // test again in the child, with a ScratchDir of its own.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
    ScratchDir dir;
};

TEST_F(HeadlessHostExit, EndAfterAPresentFlushesLogsAndExits) {
    const std::string log = dir.file("frames.log");
    const std::string wav = dir.file("audio.wav");
    auto run = [&] {
        HeadlessHost h("frame 2 end 7\n");
        h.set_frame_log(log);
        h.set_audio_capture_file(wav);
        AudioLog audio;
        h.open_audio(&AudioLog::fill, &audio);
        const WindowId w = h.create_window(desc(2, 2));
        h.sleep_us(1000);  // 44.1 frames: 44 are due
        present_black(h, w, 2, 2);
        // The process ends inside this present, so h never leaves its scope and its destructor
        // cannot be what completes the files. The line after it must not run, which the pattern
        // for an empty stderr checks.
        present_black(h, w, 2, 2);
        std::fprintf(stderr, "still running\n");
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(7), "^$");
    const std::string lines = read_text(log);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;

    const std::string bytes = read_text(wav);
    // A 44-byte header, then 44 frames of two 16-bit samples: 44 + 176 = 220 bytes.
    ASSERT_EQ(bytes.size(), 44u + 44u * 4u);
    EXPECT_EQ(bytes.compare(0, 4, "RIFF"), 0);
    EXPECT_EQ(bytes.compare(8, 8, "WAVEfmt "), 0);
    EXPECT_EQ(bytes.compare(36, 4, "data"), 0);
    // Reads n bytes as a little-endian number, starting from the last. The cast to uint8_t keeps a
    // byte of 0x80 or more from being sign-extended over the others.
    auto le = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = v << 8 | (uint8_t)bytes[at + (size_t)i];
        return v;
    };
    // The RIFF size leaves out its own first 8 bytes: 220 - 8 = 212.
    EXPECT_EQ(le(4, 4), 36u + 44u * 4u);
    EXPECT_EQ(le(20, 2), 1u);       // PCM
    EXPECT_EQ(le(22, 2), 2u);       // stereo
    EXPECT_EQ(le(24, 4), 44100u);
    EXPECT_EQ(le(34, 2), 16u);
    EXPECT_EQ(le(40, 4), 44u * 4u);
    EXPECT_EQ(le(44 + 2 * 5, 2), 5u);  // the sixth sample the callback made
}

TEST_F(HeadlessHostExit, EndAtATimeExitsWhenTheClockGetsThere) {
    auto run = [] {
        HeadlessHost h("at 30 end 3\n");
        // One microsecond short of the 30 milliseconds, so the host must still be running when
        // "before" is printed. The next sleep crosses that time and must end the process partway,
        // before "after".
        h.sleep_us(29'999);
        std::fprintf(stderr, "before\n");
        h.sleep_us(10'000);
        std::fprintf(stderr, "after\n");
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(3), "before\n$");
}

TEST_F(HeadlessHostExit, MissingOrBadScriptExitsWithTwo) {
    const std::string bad = dir.file("bad.txt");
    write_text(bad, "frame 1 key A\nframe 2 fly\n");
    // Runs in the child of EXPECT_EXIT, so the variable it sets does not reach the parent's
    // environment. Should the host be made after all, the exit with 0 fails the test.
    auto make = [](const std::string& path) {
        setenv("ARCADE_SCRIPT", path.c_str(), 1);
        delete make_headless_host_from_env();
        std::exit(0);
    };
    EXPECT_EXIT(make(dir.file("absent.txt")), ::testing::ExitedWithCode(2), "absent.txt");
    // The script's first line is valid, so the message must count lines from 1 and quote the one
    // that failed.
    EXPECT_EXIT(make(bad), ::testing::ExitedWithCode(2), "line 2: unknown action: frame 2 fly");
}

}  // namespace
