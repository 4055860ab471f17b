// The graphics layer on a live display over the headless host: loading the
// set table and fonts, drawing through it, the dots, the text wrappers and
// the picture screen's fades and hold on the virtual clock.
#include "graphics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bfn_writer.h"
#include "bmp_writer.h"
#include "controls.h"
#include "display_context.h"
#include "host_headless.h"
#include "messages.h"
#include "platform/scratch_dir.h"
#include "spk_writer.h"
#include "wav_writer.h"

namespace {

constexpr int kW = 640;
constexpr int kH = 480;

void SaveBmp(const std::string& path, int width, int height, uint8_t pixel, RgbColor colour) {
    std::vector<uint8_t> pixels(width * height, pixel);
    std::vector<RgbColor> palette(256, RgbColor{0, 0, 0});
    palette[pixel] = colour;
    palette[255] = RgbColor{255, 128, 9};
    ASSERT_TRUE(save_bmp8(path, Bmp8Image{width, height, pixels, palette}));
}

// One 4x6 opaque frame of value 99 with its hot spot at (2, 3).
void SavePack(const std::string& path) {
    std::vector<uint8_t> pixels(4 * 6, 99);
    SpriteFrame frame;
    frame.width = 4;
    frame.height = 6;
    frame.hotspot_x = 2;
    frame.hotspot_y = 3;
    frame.pixels = pixels;
    ASSERT_TRUE(save_spk(path, std::span<const SpriteFrame>(&frame, 1)));
}

// Printable ASCII, every glyph 3x4 of `pixel`.
void SaveFont(const std::string& path, uint8_t pixel) {
    std::vector<uint8_t> ink(3 * 4, pixel);
    std::vector<FontGlyph> glyphs(95, FontGlyph{3, ink});
    BitmapFont font;
    font.height = 4;
    font.gap = 1;
    font.glyphs = glyphs;
    ASSERT_TRUE(save_bfn(path, font));
}

// Records, for each present after `base` presents, the virtual time at
// which the host's clock first moves after it.
struct PresentClock {
    host::HeadlessHost* host;
    size_t base = 0;
    std::vector<uint64_t> times;  // times[k]: after present base + k + 1
    // Input to push once a number of presents has been made.
    struct Push {
        size_t afterPresents;
        host::Event event;
        bool done;
    };
    std::vector<Push> pushes;

    static void Listen(uint64_t now_us, void* user) {
        PresentClock& clock = *static_cast<PresentClock*>(user);
        const size_t presents = clock.host->presents();
        while (clock.base + clock.times.size() < presents) clock.times.push_back(now_us);
        for (Push& push : clock.pushes)
            if (!push.done && presents >= push.afterPresents) {
                clock.host->push_event(push.event);
                push.done = true;
            }
    }
    // Gaps between presents of about 33 ms: the held frames.
    int HeldFrames() const {
        int held = 0;
        for (size_t k = 1; k < times.size(); ++k) held += times[k] - times[k - 1] >= 30000;
        return held;
    }
    // Presents before the first held one.
    int FadeInFrames() const {
        for (size_t k = 1; k < times.size(); ++k)
            if (times[k] - times[k - 1] >= 30000) return static_cast<int>(k) - 1;
        return -1;
    }
};

// A typed character, or a click: the button down at one present and up
// at the next (a press is seen by polling the button between pumps).
enum class Press { Key, Left, Right };

void AddPress(std::vector<PresentClock::Push>& pushes, Press press, size_t afterPresents) {
    host::Event e;
    if (press == Press::Key) {
        e.type = host::EventType::Text;
        e.ch = 'x';
        pushes.push_back({afterPresents, e, false});
        return;
    }
    e.type = host::EventType::MouseDown;
    e.mouse.button = press == Press::Left ? host::ButtonLeft : host::ButtonRight;
    pushes.push_back({afterPresents, e, false});
    e.type = host::EventType::MouseUp;
    pushes.push_back({afterPresents + 1, e, false});
}

class Gfx : public ::testing::Test {
protected:
    void SetUp() override {
        host::set_for_tests(&host_);
        ResetMessagesForTests();
        ControlsResetForTests();
        std::filesystem::create_directories(dir_.file("graphics"));
        std::filesystem::create_directories(dir_.file("sound"));
        oldDir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        display_ = new DisplayContext("t", kW, kH, 8, true, nullptr);
    }
    void TearDown() override {
        GfxFreeAll();
        delete display_;
        std::filesystem::current_path(oldDir_);
        ResetMessagesForTests();
        ControlsResetForTests();
        host::set_for_tests(nullptr);
    }

    void LoadAll() {
        GfxLoadAll(display_);
        JoystickInit(display_);
    }
    uint8_t& at(int x, int y) { return display_->Surface()[y * display_->Pitch() + x]; }
    void Fill(uint8_t value) {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) at(x, y) = value;
    }
    int Written(uint8_t background) {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) n += at(x, y) != background;
        return n;
    }

    host::HeadlessHost host_{""};
    ScratchDir dir_;
    std::filesystem::path oldDir_;
    DisplayContext* display_ = nullptr;
};

TEST_F(Gfx, LoadAllFillsTheTableAndTheFonts) {
    SaveBmp(dir_.file("graphics/status.bmp"), 160, 480, 7, RgbColor{10, 20, 30});
    SavePack(dir_.file("graphics/rocket.spk"));
    SavePack(dir_.file("graphics/Title.SPK"));
    SaveFont(dir_.file("graphics/silicon.bfn"), 64 + 5);
    LogoFrame = 5;
    LoadAll();

    EXPECT_EQ(LogoFrame, 0);
    for (int slot = 0; slot < kSpriteSetSlots; ++slot) {
        const bool none = (slot >= 4 && slot <= 9) || slot == 17;
        EXPECT_EQ(SpriteSetTable[slot] == nullptr, none) << slot;
    }
    EXPECT_EQ(SpriteSetTable[0]->Count(), 1);
    EXPECT_EQ(SpriteSetTable[16]->Count(), 1);
    EXPECT_EQ(SpriteSetTable[1]->Count(), 0);  // missing: an empty set

    // The play palette is applied and the panel picture is on the screen.
    EXPECT_EQ(display_->Palette()[7].red, 10);
    EXPECT_EQ(display_->Palette()[7].blue, 30);
    EXPECT_EQ(at(0, 0), 7);
    EXPECT_EQ(at(159, 479), 7);
    EXPECT_EQ(at(160, 0), 0);

    EXPECT_EQ(GfxTextWidth("ab", 1), 8);
    EXPECT_EQ(GfxTextWidth("ab", 0), 0);  // not there: empty
    EXPECT_EQ(GfxTextWidth("ab", 3), 0);  // no such font

    GfxFreeAll();
    for (SpriteSet* set : SpriteSetTable) EXPECT_EQ(set, nullptr);
    EXPECT_EQ(GfxTextWidth("ab", 1), 0);
}

TEST_F(Gfx, SpritesThroughTheTableAndTheQueue) {
    SavePack(dir_.file("graphics/bullets.spk"));
    LoadAll();
    Fill(96 + 20);

    GfxDrawSprite(11, 0, 100, 100);
    EXPECT_EQ(at(98, 97), 99);
    EXPECT_EQ(at(101, 102), 99);
    EXPECT_EQ(Written(96 + 20), 24);
    GfxDrawSprite(11, 1, 200, 200);   // no such frame
    GfxDrawSprite(12, 0, 200, 200);   // an empty set
    GfxDrawSprite(17, 0, 200, 200);   // no set
    GfxDrawSprite(-1, 0, 200, 200);
    GfxDrawSprite(18, 0, 200, 200);
    EXPECT_EQ(Written(96 + 20), 24);

    int32_t box[4];
    GfxSpriteBounds(11, 0, 100, 100, &box[0], &box[1], &box[2], &box[3]);
    EXPECT_EQ(std::vector<int32_t>(box, box + 4), (std::vector<int32_t>{98, 97, 102, 103}));
    GfxSpriteBounds(12, 3, 50, 60, &box[0], &box[1], &box[2], &box[3]);
    EXPECT_EQ(std::vector<int32_t>(box, box + 4), (std::vector<int32_t>{46, 56, 54, 64}));

    Fill(96 + 20);
    EXPECT_TRUE(GfxQueueSprite(300, 300, 0, 255, 0, 11, 0, 1 | 2));  // shadow
    EXPECT_TRUE(GfxQueueSprite(300, 300, 0, 128, 0, 11, 0, 1));      // recoloured: 128 + shade 3
    GfxRenderQueue();
    EXPECT_EQ(at(298, 297), 128 + 3);
    EXPECT_EQ(at(295, 299), 96 + 16);  // shadow, left of the sprite
    // Rendering emptied the queue.
    Fill(96 + 20);
    GfxRenderQueue();
    EXPECT_EQ(Written(96 + 20), 0);

    // Glow and tint at once, not queued.
    GfxDrawSpriteTint(11, 0, 100, 100, 1);
    EXPECT_EQ(at(100, 100), 96 + 24);  // hue 3, 20 + 3 + 1
    GfxDrawSpriteGlow(11, 0, 100, 200, -1);
    EXPECT_EQ(at(100, 200), 96 + 2);   // 99 is above 31: brightened by -1
}

// The dots' shapes, row by row around the centre: c the colour, a the arms
// (one darker), d two darker, e four darker, '.' untouched.
struct DotCase {
    bool light;
    int size;
    std::vector<const char*> rows;
};

TEST_F(Gfx, DotShapes) {
    LoadAll();
    const DotCase cases[] = {
        {false, 0, {"c"}},
        {false, 1, {".a.", "aca", ".a."}},
        {false, 2, {"..e..", ".dcd.", "edcde", ".dcd.", "..e.."}},
        {true, 0, {"c"}},
        {true, 1, {".a.", "aca", ".a."}},
        {true, 2, {"..e..", ".dcd.", "edcde", ".dcd.", "..e.."}},
        {true, 3, {"..eee..", ".eddde.", "eddcdde", "edcccde", "eddcdde", ".eddde.", "..eee.."}},
    };
    // Small values: light of them stays below the cap.
    const uint8_t colour = 10;
    const uint8_t background = 96 + 5;
    for (const DotCase& c : cases) {
        Fill(background);
        if (c.light) GfxLightPixel(100, 100, colour, c.size);
        else GfxPutPixel(100, 100, colour, c.size);
        const int half = static_cast<int>(c.rows.size()) / 2;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                const bool inside = dy >= -half && dy <= half && dx >= -half && dx <= half;
                const char mark = inside ? c.rows[dy + half][dx + half] : '.';
                uint8_t value = background;
                if (mark != '.') {
                    value = mark == 'c' ? colour : mark == 'a' ? colour - 1 : mark == 'd' ? colour - 2 : colour - 4;
                    // Light: the shade beneath plus the value, less 96, as a byte.
                    if (c.light) value = static_cast<uint8_t>(5 + value - 96);
                }
                ASSERT_EQ(at(100 + dx, 100 + dy), value)
                    << (c.light ? "light" : "put") << " size " << c.size << " at " << dx << "," << dy;
            }
    }
}

TEST_F(Gfx, DotValuesStayInTheirHueAndLightIsCapped) {
    LoadAll();
    Fill(0);
    GfxPutPixel(100, 100, 64, 1);  // shade 0: the arms keep the colour
    EXPECT_EQ(at(101, 100), 64);
    GfxPutPixel(200, 100, 65, 2);  // shade 1: every ring keeps it
    EXPECT_EQ(at(201, 100), 65);
    EXPECT_EQ(at(202, 100), 65);
    GfxPutPixel(300, 100, 67, 2);  // shade 3: d is 65, e stays 65
    EXPECT_EQ(at(301, 100), 65);
    EXPECT_EQ(at(302, 100), 65);

    struct Case {
        uint8_t beneath, colour, lit;
    };
    const Case cases[] = {
        {5, 20, 185},        // hue 5, shade 25
        {96 + 10, 30, 191},  // 200 is capped
        {0, 100, 4},         // byte arithmetic: 0 + 100 - 96
        {31, 64, 191},       // 255 is capped
    };
    for (const Case& c : cases) {
        at(400, 300) = c.beneath;
        GfxLightPixel(400, 300, c.colour, 0);
        EXPECT_EQ(at(400, 300), c.lit) << +c.beneath << " " << +c.colour;
    }
}

TEST_F(Gfx, DotsReachingPastTheEdgeAreNotDrawn) {
    LoadAll();
    struct Case {
        bool light;
        int size, x, y;
        bool drawn;
    };
    const Case cases[] = {
        {false, 0, 0, 0, true},     {false, 0, 639, 479, true},  {false, 0, 640, 5, false},
        {false, 0, -1, 5, false},   {false, 0, 5, 480, false},   {false, 1, 0, 5, false},
        {false, 1, 1, 1, true},     {false, 1, 638, 478, true},  {false, 1, 639, 5, false},
        {false, 2, 1, 5, false},    {false, 2, 2, 2, true},      {false, 2, 637, 477, true},
        {false, 2, 638, 100, false}, {false, 2, 100, 478, false}, {false, 3, 100, 100, false},
        {true, 1, 638, 478, true},  {true, 1, 0, 100, false},    {true, 2, 1, 100, false},
        {true, 2, 637, 477, true},  {true, 3, 3, 3, true},       {true, 3, 636, 476, true},
        {true, 3, 2, 100, false},   {true, 3, 637, 100, false},  {true, 3, 100, 477, false},
        {true, 4, 100, 100, false},
    };
    for (const Case& c : cases) {
        Fill(0);
        if (c.light) GfxLightPixel(c.x, c.y, 70, c.size);
        else GfxPutPixel(c.x, c.y, 70, c.size);
        EXPECT_EQ(Written(0) > 0, c.drawn) << (c.light ? "light" : "put") << " size " << c.size << " at " << c.x
                                          << "," << c.y;
    }
}

TEST_F(Gfx, TextWrappers) {
    SaveFont(dir_.file("graphics/verdana.bfn"), 64 + 5);
    SaveFont(dir_.file("graphics/silicon.bfn"), 128 + 9);
    SaveFont(dir_.file("graphics/siliconbig.bfn"), 96 + 9);
    LoadAll();
    Fill(0);

    GfxPrint(10, 10, "A", 0);
    EXPECT_EQ(at(10, 10), 64 + 5);
    GfxPrintBright(20, 10, "A", -3, 2);
    EXPECT_EQ(at(20, 10), 96 + 6);
    GfxPrintColour(30, 10, "A");  // hue 4 of font 1 into hue 0
    EXPECT_EQ(at(30, 10), 9);
    GfxTyping(40, 10, "AB", 0, true, 4, 1);
    EXPECT_EQ(at(40, 10), 128 + 13);
    EXPECT_EQ(at(44, 10), 128 + 9);  // the cursor
    EXPECT_EQ(at(48, 10), 0);

    // "abc" is 12 wide: centred on 240 it starts at 234.
    Fill(0);
    GfxDrawCentredText(100, "abc", 1, 0);
    EXPECT_EQ(at(233, 100), 0);
    EXPECT_EQ(at(234, 100), 128 + 9);
    EXPECT_EQ(at(244, 100), 128 + 9);

    Fill(0);
    GfxDrawCentredShadow(100, "abc", 1, 3);
    EXPECT_EQ(at(234, 100), 128 + 9);
    EXPECT_EQ(at(246, 102), 3);  // the shadow of "c" right of its glyph

    // Trimmed: the same start, one character fewer, the text untouched.
    Fill(0);
    const char name[] = "abc";
    GfxDrawCentredTrimmed(100, name, 1, 0);
    EXPECT_EQ(at(234, 100), 128 + 9);
    EXPECT_EQ(at(240, 100), 128 + 9);
    EXPECT_EQ(at(242, 100), 0);
    EXPECT_STREQ(name, "abc");
    GfxDrawCentredTrimmed(100, "", 1, 0);
    GfxDrawCentredTrimmed(200, "a", 1, 0);
    EXPECT_EQ(Written(0), 2 * 3 * 4);
}

// ---------------------------------------------------------------- pictures

class PictureScreen : public Gfx {
protected:
    void SetUp() override {
        Gfx::SetUp();
        // Index 255 reaches full red: the fades take their whole length.
        SaveBmp(dir_.file("graphics/pic.bmp"), kW, kH, 3, RgbColor{40, 80, 120});
        std::vector<uint8_t> tone(2000);
        for (size_t i = 0; i < tone.size(); ++i) tone[i] = i % 20 < 10 ? 40 : 216;
        ASSERT_TRUE(save_wav(dir_.file("sound/snd108.wav"), WavSound{1, 8, 22050, tone}));
        LoadAll();
        clock_.host = &host_;
        clock_.base = host_.presents();
        host::add_time_listener(PresentClock::Listen, &clock_);
    }
    void TearDown() override {
        host::remove_time_listener(PresentClock::Listen, &clock_);
        Gfx::TearDown();
    }
    void ExpectBlackEnd() {
        for (int i = 0; i < 256; ++i) {
            const KitPaletteEntry& e = display_->Palette()[i];
            ASSERT_EQ(e.red | e.green | e.blue, 0) << i;
        }
        EXPECT_EQ(Written(0), 0);
    }

    PresentClock clock_;
};

TEST_F(PictureScreen, FadesInHoldsAndFadesOut) {
    const size_t before = host_.presents();
    const uint64_t captureStart = host_.ticks_us();
    host_.set_audio_capture(true);
    GfxPictureScreen("graphics\\PIC.bmp", 10, 108, false);

    // 33 frames in, 11 held, 32 to fade 255 out and one that finds it done,
    // then the cleared screen.
    EXPECT_EQ(host_.presents() - before, 33u + 11 + 33 + 1);
    EXPECT_EQ(clock_.FadeInFrames(), 33);
    EXPECT_EQ(clock_.HeldFrames(), 11);
    ExpectBlackEnd();

    // The sound starts in the 32nd frame's pass: after the 32nd present has
    // shown, no later than the 33rd.
    const std::vector<int16_t>& audio = host_.captured_audio();
    size_t first = 0;
    while (first < audio.size() && audio[first] == 0) ++first;
    ASSERT_LT(first, audio.size());
    const uint64_t startedUs = captureStart + first / 2 * 1000000ull / 44100;
    ASSERT_GE(clock_.times.size(), 33u);
    EXPECT_GE(startedUs, clock_.times[31]);
    EXPECT_LT(startedUs, clock_.times[32]);
}

TEST_F(PictureScreen, WithMustWaitKeysCountOnlyAfterTheHold) {
    for (Press press : {Press::Key, Press::Left, Press::Right}) {
        const size_t before = host_.presents();
        clock_.base = before;
        clock_.times.clear();
        clock_.pushes.clear();
        // One press during the hold's third frame (used up and ignored), one
        // during its 15th (taken: the hold lasts 10 frames). A last one ends
        // a screen that kept waiting wrongly.
        AddPress(clock_.pushes, press, before + 36);
        AddPress(clock_.pushes, press, before + 48);
        AddPress(clock_.pushes, press, before + 200);
        GfxPictureScreen("graphics\\pic.bmp", 10, 108, true);
        EXPECT_EQ(clock_.FadeInFrames(), 33) << static_cast<int>(press);
        EXPECT_EQ(clock_.HeldFrames(), 15) << static_cast<int>(press);
        ExpectBlackEnd();
    }
}

TEST_F(PictureScreen, WithoutMustWaitAKeyEndsTheFadeIn) {
    const size_t before = host_.presents();
    AddPress(clock_.pushes, Press::Key, before + 5);
    GfxPictureScreen("graphics\\pic.bmp", 10, 108, false);
    EXPECT_EQ(clock_.HeldFrames(), 0);
    // Four frames fade in (to 32 at most); the fifth takes the key and
    // starts fading out: four frames to 0, one finding it done, then the
    // cleared screen.
    EXPECT_EQ(host_.presents() - before, 4u + 4 + 1 + 1);
    ExpectBlackEnd();
}

TEST_F(PictureScreen, AMissingPictureReturnsAtOnce) {
    KitPaletteEntry grey[256];
    for (KitPaletteEntry& e : grey) e = KitPaletteEntry{50, 50, 50, 0};
    display_->SetPalette(grey);
    display_->ApplyPalette();
    const size_t before = host_.presents();
    host_.set_audio_capture(true);
    GfxPictureScreen("graphics\\none.bmp", 10, 108, false);
    EXPECT_EQ(host_.presents(), before);
    for (int16_t s : host_.captured_audio()) ASSERT_EQ(s, 0);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(display_->Palette()[i].red, 0);
}

}  // namespace
