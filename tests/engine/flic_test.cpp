/*
 * Plays FLI and FLC animations from files the tests build themselves, either chunk by chunk as raw
 * bytes or through the animation writer. A test writes the bytes as a loose file, loads it, steps
 * through it with zq_flic_next_frame and compares the frame buffer, palette and counters after
 * each step. FlicTest replaces the clock with one the test sets and the draw routine with one that
 * records its calls, so waiting and drawing can be checked exactly. The last two tests leave that
 * closed circle: one compares the player with ffmpeg, the other draws to the real back surface.
 */
#include "engine/flic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "engine/display_fixture.h"
#include "engine/io_fixture.h"
#include "flic_writer.h"
#include "writers/flic_animations.h"
#include "writers/run_tool.h"

namespace {

// A tick count the test sets to any value, the wrap included.
class SetClockHost : public host::HeadlessHost {
public:
    // Time stands still until a test changes the field, so a call that has to wait is told apart
    // from one that is due without sleeping.
    uint32_t ticks_ms() override { return ticks; }
    uint32_t ticks = 0;
};

// What zq_flic_draw handed to the display, one entry per call.
struct Drawn {
    s16 x, y, width, height;
    u32 flags;
    // The address shows whose pixels were drawn, the animation's own frame buffer or the target
    // image's. The pixels are copied as well, since those buffers change with later calls.
    const u8* source;
    std::vector<u8> pixels;
};

// The draw routine is a plain function with no argument for a test object, so its calls are kept
// in a function-local static. It outlives each test, hence the clear in FlicTest's SetUp.
std::vector<Drawn>& drawn() {
    static std::vector<Drawn> calls;
    return calls;
}

void record_draw(ZQ_IMAGE* image, u32 flags) {
    const u8* begin = image->pixels;
    // Takes the image as tightly packed, width times height bytes with no padding between lines.
    const u8* end = begin + static_cast<size_t>(image->width) * image->height;
    drawn().push_back({image->x, image->y, image->width, image->height, flags, image->pixels,
                       std::vector<u8>(begin, end)});
}

// A file of frames given chunk by chunk, as raw bytes the cases may change.
std::vector<uint8_t> frame_bytes(const std::vector<FlicChunk>& chunks) {
    ByteWriter out;
    append_flic_frame(out, chunks);
    return out.data();
}

std::vector<uint8_t> flic_file(FlicFormat format, int width, int height, uint32_t speed,
                               const std::vector<std::vector<uint8_t>>& frames) {
    ByteWriter out;
    // The header counts the frames exactly as given, and no ring frame is added. A test that wants
    // its last frame to be the ring frame lowers frame_count after loading.
    append_flic_header(out, format, width, height, static_cast<uint16_t>(frames.size()), speed);
    for (const std::vector<uint8_t>& frame : frames) out.bytes(frame.data(), frame.size());
    // The file starts with its own total size, which is known only once the frames are written.
    out.patch_u32(0, static_cast<uint32_t>(out.size()));
    return out.data();
}

// Pixels 50, 51, ... so every position is told apart.
std::vector<uint8_t> counting_pixels(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    // Values would wrap after 255. The largest picture made here is 10 by 6, ending at 109, so no
    // value occurs twice.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(50 + i);
    return pixels;
}

FlicChunk copy_chunk(const std::vector<uint8_t>& pixels) { return {FLIC_FLI_COPY, pixels}; }

// The mask drops the bits a file cannot carry: 0xFC clears the low two of each component for
// six-bit palettes, and 0xFF keeps all eight.
std::vector<uint8_t> palette_bytes(const std::array<RgbColor, 256>& palette, uint8_t mask) {
    std::vector<uint8_t> bytes;
    for (const RgbColor& c : palette)
        bytes.insert(bytes.end(), {static_cast<uint8_t>(c.r & mask), static_cast<uint8_t>(c.g & mask),
                                   static_cast<uint8_t>(c.b & mask)});
    return bytes;
}

class FlicTest : public IoTest {
protected:
    void SetUp() override {
        IoTest::SetUp();
        // Comes after the base SetUp so that this clock stays the one in use, whichever host the
        // base installed.
        host::set_for_tests(&clock_);
        start_io();  // no resource file: loose files only
        drawn().clear();
        zq_flic_set_draw_routine(record_draw);
    }
    void TearDown() override {
        // Must also work when nothing was loaded or the test has freed the animation itself. It
        // comes before the base teardown, while the memory module is still running.
        zq_flic_free(&flic_);
        // Without this the recording routine would stay installed, and the DisplayTest at the end
        // would see no frame reach its back surface.
        zq_flic_set_draw_routine(nullptr);
        IoTest::TearDown();
    }

    s32 load_bytes(const std::vector<uint8_t>& bytes, s32 mode = ZQ_FLIC_SCALED) {
        // Releases the animation of the previous case, so loops can call this again and again on
        // the same flic_.
        zq_flic_free(&flic_);
        write_raw("ANIM.FLC", bytes);
        // The file is written in upper case and opened in lower case, so loading also depends on
        // names matching whatever their case.
        return zq_flic_load(&flic_, "anim.flc", mode);
    }
    s32 load_animation(FlicFormat format, const TestAnimation& animation, uint32_t speed = 5) {
        const std::vector<FlicFrame> frames = animation.frames();
        ByteWriter out;
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(build_flic({format, animation.width, animation.height, speed, frames}, out));
        return load_bytes(out.data());
    }
    // Copies size bytes, one palette index per pixel, so an animation must be loaded. The palette
    // below is 256 entries of three bytes, 768 in all.
    std::vector<u8> frame() const { return {flic_.frame_buffer, flic_.frame_buffer + flic_.size}; }
    std::vector<u8> palette() const { return {flic_.palette, flic_.palette + 768}; }

    SetClockHost clock_;
    ZQ_FLIC flic_{};
};

TEST_F(FlicTest, LoadReadsTheHeader) {
    struct Case {
        FlicFormat format;
        int width, height;
        uint32_t speed;
        u16 type;
        s32 delay;
    };
    // An FLI speed counts 70ths of a second: 5 * 1000 / 70 is 71.4, kept as 71, and 1 * 1000 / 70
    // is 14.2, kept as 14. An FLC speed is already in milliseconds and used as read, except that 0
    // becomes 1. A side of 4096 is the largest that loads; the refusal test has 4097.
    const Case cases[] = {
        {FlicFormat::Fli, 320, 200, 5, ZQ_FLIC_FLI, 71},  // 1/70 s units, truncated
        {FlicFormat::Fli, 7, 3, 0, ZQ_FLIC_FLI, 14},      // speed 0 counts as 1
        {FlicFormat::Flc, 4096, 1, 0, ZQ_FLIC_FLC, 1},
        {FlicFormat::Flc, 1, 4096, 40, ZQ_FLIC_FLC, 40},
        {FlicFormat::Flc, 2, 2, 0x12345, ZQ_FLIC_FLC, 0x2345},  // only the low half is read
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> pixels(static_cast<size_t>(c.width) * c.height, 1);
        ASSERT_EQ(load_bytes(flic_file(c.format, c.width, c.height, c.speed, {frame_bytes({copy_chunk(pixels)})}), 1),
                  1);
        EXPECT_EQ(flic_.type, c.type);
        EXPECT_EQ(flic_.width, c.width);
        EXPECT_EQ(flic_.height, c.height);
        EXPECT_EQ(flic_.size, c.width * c.height);
        EXPECT_EQ(flic_.frame_count, 1);
        EXPECT_EQ(flic_.delay, c.delay) << c.width << "x" << c.height;
        EXPECT_EQ(flic_.current_frame, 0);
        EXPECT_EQ(flic_.x, 0);
        // The buffer begins at the first frame: the header is read separately and not kept in it.
        // Nothing is decoded by loading, so the next frame is still the first.
        EXPECT_EQ(flic_.first_frame, flic_.file_buffer);
        EXPECT_EQ(flic_.next_frame, flic_.file_buffer);
        EXPECT_STREQ(flic_.name, "anim.flc");
    }
}

TEST_F(FlicTest, LoadRefusesLeavingNothing) {
    const std::vector<uint8_t> pixels(6 * 4, 1);
    const std::vector<uint8_t> good = flic_file(FlicFormat::Flc, 6, 4, 10, {frame_bytes({copy_chunk(pixels)})});
    // Puts a 16-bit value, low byte first, into a copy of the good file. The cases use offset 4
    // for the magic, 8 for the width and 10 for the height.
    auto with = [&](size_t at, uint16_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = static_cast<uint8_t>(value);
        bytes[at + 1] = static_cast<uint8_t>(value >> 8);
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        s32 mode;
    };
    // Each case spoils one thing in a file that would otherwise load. Height 40000 would turn
    // negative if read as a signed 16-bit number, so it checks the range from the other side than
    // 4097.
    const Case cases[] = {
        {"mode 0", good, 0},
        {"mode 3", good, 3},
        {"another magic", with(4, 0xAF13), 2},
        {"width 0", with(8, 0), 2},
        {"height 0", with(10, 0), 1},
        {"width 4097", with(8, 4097), 2},
        {"height 40000", with(10, 40000), 2},
        {"shorter than the header", std::vector<uint8_t>(good.begin(), good.begin() + 100), 2},
    };
    // The running modules hold memory of their own, so a refused load is compared with this level
    // and not with zero.
    const s32 held = zq_mem_total();
    for (const Case& c : cases) {
        // Stands for a struct with values from earlier use. After a refusal the width must read 0,
        // so that a caller cannot take the old size for a loaded animation.
        flic_ = ZQ_FLIC{};
        flic_.width = 5;
        flic_.delay = 9;
        EXPECT_EQ(load_bytes(c.bytes, c.mode), 0) << c.name;
        EXPECT_EQ(flic_.width, 0) << c.name;
        EXPECT_EQ(flic_.frame_buffer, nullptr) << c.name;
        EXPECT_EQ(zq_mem_total(), held) << c.name;
    }
    EXPECT_EQ(zq_flic_load(&flic_, "missing.flc", ZQ_FLIC_SCALED), 0);
    EXPECT_EQ(zq_mem_total(), held);
}

TEST_F(FlicTest, FailedAllocationsLeaveNothing) {
    const std::vector<uint8_t> pixels(6 * 4, 1);
    write_raw("ANIM.FLC", flic_file(FlicFormat::Flc, 6, 4, 10, {frame_bytes({copy_chunk(pixels)})}));
    const s32 held = zq_mem_total();
    int call = 1;
    // Fails the first allocation, then the second, and so on, until a load gets all it needs. That
    // visits each place where loading can run out of memory, and after each one the total must be
    // back at its old level. The bound of 100 just keeps a load that cannot succeed from looping
    // for ever.
    for (; call < 100; ++call) {
        FailingAllocator::fail_from_call(call);
        const s32 loaded = zq_flic_load(&flic_, "anim.flc", ZQ_FLIC_SCALED);
        FailingAllocator::restore();
        if (loaded) break;
        EXPECT_EQ(flic_.file_buffer, nullptr) << "failing from call " << call;
        EXPECT_EQ(zq_mem_total(), held) << "failing from call " << call;
    }
    // The loop stops at the first call number that loading does not reach. With exactly four
    // allocations, calls 1 to 4 fail the load and it succeeds at 5.
    EXPECT_GT(call, 4) << "the frame buffer, palette, file buffer and name are each allocated";
    // The successful load follows several failed ones on the same struct, so this also shows that
    // those left nothing behind to disturb playback.
    EXPECT_EQ(zq_flic_next_frame(&flic_, 1), 1);
    EXPECT_EQ(frame(), pixels);
}

TEST_F(FlicTest, WrittenAnimationsPlayBackFrameForFrame) {
    struct Case {
        const char* name;
        FlicFormat format;
        TestAnimation animation;
        uint8_t palette_mask;  // COLOR_64 keeps six bits
    };
    // Both formats carry the same kinds of pictures. The FLI cases compare palettes with the low
    // two bits cleared, since those bits are lost when the file is written.
    const Case cases[] = {
        {"FLC", FlicFormat::Flc, moving_block(20, 12, 6, 1), 0xFF},
        {"FLI", FlicFormat::Fli, moving_block(21, 11, 6, 2), 0xFC},
        {"FLC, noisy lines", FlicFormat::Flc, noisy_lines(), 0xFF},
        {"FLI, noisy lines", FlicFormat::Fli, noisy_lines(), 0xFC},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(load_animation(c.format, c.animation), 1) << c.name;
        const size_t count = c.animation.pixels.size();
        for (size_t i = 0; i < count; ++i) {
            ASSERT_EQ(zq_flic_next_frame(&flic_, 1), 1) << c.name << " frame " << i;
            // The counter gives the number of the frame now shown, starting at 1; 0 means that
            // none has been decoded yet.
            EXPECT_EQ(flic_.current_frame, i + 1);
            EXPECT_EQ(frame(), c.animation.pixels[i]) << c.name << " frame " << i;
            EXPECT_EQ(palette(), palette_bytes(c.animation.palettes[i], c.palette_mask)) << c.name << " frame " << i;
            // A palette is expected in the first frame and then only where the colours changed.
            // The masked colours are compared, because a change in the two lost bits alone makes
            // no difference in an FLI file.
            const bool palette_sent = i == 0 || palette_bytes(c.animation.palettes[i], c.palette_mask) !=
                                                           palette_bytes(c.animation.palettes[i - 1], c.palette_mask);
            EXPECT_EQ(flic_.palette_changed, palette_sent ? 1 : 0) << c.name << " frame " << i;
            // Cleared by hand, so that a 1 after the next step can come only from that next frame.
            flic_.palette_changed = 0;
        }
        // After the last frame the first comes back.
        ASSERT_EQ(zq_flic_next_frame(&flic_, 1), 1) << c.name;
        EXPECT_EQ(flic_.current_frame, 1);
        EXPECT_EQ(frame(), c.animation.pixels[0]) << c.name;
    }
}

// The ring frame is never decoded, however it differs from the first: the
// third call of a two-frame animation shows the first frame again.
TEST_F(FlicTest, LoopsToTheFirstFrameAndRewinds) {
    const std::vector<uint8_t> first = counting_pixels(4, 2);
    const std::vector<uint8_t> second(8, 9);
    ASSERT_EQ(load_bytes(flic_file(FlicFormat::Flc, 4, 2, 10,
                                   {frame_bytes({copy_chunk(first)}), frame_bytes({copy_chunk(second)}),
                                    frame_bytes({{FLIC_BLACK, {}}})})),
              1);
    flic_.frame_count = 2;  // the third frame is the ring frame
    const std::vector<uint8_t> want[] = {first, second, first, second};
    for (int call = 0; call < 4; ++call) {
        ASSERT_EQ(zq_flic_next_frame(&flic_, 1), 1) << "call " << call;
        // The counter runs 1, 2, 1, 2: it starts again with the first frame and does not count the
        // ring frame.
        EXPECT_EQ(flic_.current_frame, call % 2 + 1) << "call " << call;
        EXPECT_EQ(frame(), want[call]) << "call " << call;
    }
    zq_flic_rewind(&flic_);
    EXPECT_EQ(flic_.current_frame, 0);
    EXPECT_EQ(flic_.next_frame, flic_.first_frame);
    // The clock has not moved since the last frame and force is 0, so only the rule for first
    // frames can let this call through.
    EXPECT_EQ(zq_flic_next_frame(&flic_, 0), 1) << "the first frame after a rewind does not wait";
    EXPECT_EQ(frame(), first);
}

// Each file has two frames: a full copy of counting pixels, then the one chunk under test. Pixels
// a chunk leaves alone must keep their counting value, so a wrong skip or a write outside a line
// shows up at its position.
TEST_F(FlicTest, EachChunkKindDecodes) {
    struct Case {
        const char* name;
        int width, height;
        uint16_t type;
        std::vector<uint8_t> data;
        std::vector<uint8_t> want;
    };
    auto base = [](int width, int height, std::vector<std::pair<int, uint8_t>> changes) {
        std::vector<uint8_t> pixels = counting_pixels(width, height);
        for (const auto& [at, value] : changes) pixels[at] = value;
        return pixels;
    };
    const std::vector<uint8_t> fifteen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // DELTA_FLC works in words and pixel pairs. The word 0xFFFF is -1 and skips one line without
    // counting as a coded line; 0x8077 stores 0x77 in the last column, which pairs cannot reach on
    // an odd line; 0xEC78 is -5000, far below the frame. A packet count of 0xFE repeats its pair
    // twice, while 2 copies two pairs: 5, 6, 7, 8 after a skip of 2 on a 5-wide line keeps 5, 6, 7
    // and loses the 8. In BYTE_RUN the signs work the other way round, and a run of 8 likewise
    // stops at the fifth pixel.
    const Case cases[] = {
        {"BLACK", 5, 3, FLIC_BLACK, {}, std::vector<uint8_t>(15, 0)},
        {"FLI_COPY", 5, 3, FLIC_FLI_COPY, fifteen, fifteen},
        {"BYTE_RUN: positive repeats, negative copies, runs cut at the line",
         5, 3,
         FLIC_BYTE_RUN, {2, 3, 7, 0xFE, 1, 2, /**/ 1, 5, 9, /**/ 2, 8, 4, 0xFF, 6},
         {7, 7, 7, 1, 2, 9, 9, 9, 9, 9, 4, 4, 4, 4, 4}},
        {"DELTA_FLI: first line and skips, positive copies, negative repeats",
         5, 3,
         FLIC_DELTA_FLI, {1, 0, 2, 0, /**/ 2, 1, 2, 8, 9, 0, 0xFE, 3, /**/ 1, 3, 0xFC, 6},
         base(5, 3, {{6, 8}, {7, 9}, {8, 3}, {9, 3}, {13, 6}, {14, 6}})},
        {"DELTA_FLI: lines above and below the frame are dropped",
         5, 3,
         FLIC_DELTA_FLI, {0xFF, 0xFF, 5, 0, /**/ 1, 0, 2, 1, 1, /**/ 1, 0, 1, 7, /**/ 0, /**/ 0, /**/ 1, 0, 1, 9},
         base(5, 3, {{0, 7}})},
        {"DELTA_FLC: skip words, then pairs copied and repeated",
         6, 3,
         FLIC_DELTA_FLC, {1, 0, 0xFF, 0xFF, 2, 0, /**/ 2, 1, 8, 9, /**/ 0, 0xFF, 3, 4},
         base(6, 3, {{8, 8}, {9, 9}, {10, 3}, {11, 4}})},
        {"DELTA_FLC: top bits 10 give the last pixel of an odd line",
         5, 3,
         FLIC_DELTA_FLC, {2, 0, 0x77, 0x80, 1, 0, 0, 0xFE, 1, 2, /**/ 1, 0, 2, 2, 5, 6, 7, 8},
         base(5, 3, {{0, 1}, {1, 2}, {2, 1}, {3, 2}, {4, 0x77}, {7, 5}, {8, 6}, {9, 7}})},
        {"DELTA_FLC: a skip past the bottom drops the lines after it",
         6, 3,
         FLIC_DELTA_FLC, {2, 0, 0x78, 0xEC, 1, 0, 0, 1, 1, 1, /**/ 0, 0},
         counting_pixels(6, 3)},
        {"other chunk types are skipped", 5, 3, 18, {1, 2, 3, 4}, counting_pixels(5, 3)},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(load_bytes(flic_file(FlicFormat::Flc, c.width, c.height, 10,
                                       {frame_bytes({copy_chunk(counting_pixels(c.width, c.height))}),
                                        frame_bytes({{c.type, c.data}})})),
                  1)
            << c.name;
        // The first frame paints the known background. The result that matters for the chunk is
        // that of the second call.
        ASSERT_EQ(zq_flic_next_frame(&flic_, 1), 1) << c.name;
        EXPECT_EQ(zq_flic_next_frame(&flic_, 1), 1) << c.name;
        EXPECT_EQ(frame(), c.want) << c.name;
    }
}

TEST_F(FlicTest, ColourChunksSetEntries) {
    // One packet with skip 0 and count 0. A count byte cannot hold 256, so 0 stands for it.
    std::vector<uint8_t> all = {1, 0, 0, 0};
    std::vector<uint8_t> all_want;
    for (int i = 0; i < 256; ++i) {
        // The three components differ in how they run, so swapped or shifted components cannot
        // give the wanted palette by chance.
        all.insert(all.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i ^ 0x55)});
        all_want.insert(all_want.end(), all.end() - 3, all.end());
    }
    // Ten colours from entry 250 would reach 259. Only the six up to 255 are stored; the last 12
    // bytes must not be written past the palette.
    std::vector<uint8_t> capped = {1, 0, 250, 10};
    for (int i = 0; i < 30; ++i) capped.push_back(static_cast<uint8_t>(i + 1));
    // Entries not named are expected as zero. Each case has a single frame after a fresh load, so
    // this also requires that a palette starts out black.
    auto entries = [](std::vector<std::pair<int, RgbColor>> set) {
        std::vector<uint8_t> bytes(768, 0);
        for (const auto& [index, c] : set) {
            bytes[3 * index] = c.r;
            bytes[3 * index + 1] = c.g;
            bytes[3 * index + 2] = c.b;
        }
        return bytes;
    };
    struct Case {
        const char* name;
        uint16_t type;
        std::vector<uint8_t> data;
        std::vector<uint8_t> want;
    };
    // The first packet skips 2 and sets entry 2, which leaves the index at 3. The second skips 3
    // more from there and sets entries 6 and 7, so skips do not count from the start of the
    // palette.
    const std::vector<uint8_t> skipped = entries({{2, {10, 20, 30}}, {6, {1, 2, 3}}, {7, {4, 5, 6}}});
    // Six-bit components become eight-bit ones by a factor of 4: 63 gives 252 and not 255, 1 gives
    // 4, and 32 gives 128.
    const std::vector<uint8_t> six_bits = entries({{0, {252, 4, 0}}, {1, {128, 64, 32}}});
    const std::vector<uint8_t> last_six = entries({{250, {1, 2, 3}},
                                                   {251, {4, 5, 6}},
                                                   {252, {7, 8, 9}},
                                                   {253, {10, 11, 12}},
                                                   {254, {13, 14, 15}},
                                                   {255, {16, 17, 18}}});
    const Case cases[] = {
        {"COLOR_256 with count 0 sets all 256", FLIC_COLOR_256, all, all_want},
        {"skips add to the running index", FLIC_COLOR_256, {2, 0, 2, 1, 10, 20, 30, 3, 2, 1, 2, 3, 4, 5, 6}, skipped},
        {"COLOR_64 components times 4", FLIC_COLOR_64, {1, 0, 0, 2, 63, 1, 0, 32, 16, 8}, six_bits},
        {"entries past 255 are dropped", FLIC_COLOR_256, capped, last_six},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(load_bytes(flic_file(FlicFormat::Flc, 2, 2, 10, {frame_bytes({{c.type, c.data}})})), 1) << c.name;
        EXPECT_EQ(zq_flic_next_frame(&flic_, 1), 1) << c.name;
        EXPECT_EQ(flic_.palette_changed, 1) << c.name;
        EXPECT_EQ(palette(), c.want) << c.name;
    }
}

// A malformed frame gives 0. With a size that fits the file, playback goes
// on with the frame after it; without, it stays where it is.
TEST_F(FlicTest, MalformedFramesGiveZeroAndMoveOnlyBySoundSizes) {
    // Overwrites bytes of the finished frame at an offset from its start. It is left empty where
    // the chunk data is already wrong by itself.
    struct Patch {
        size_t at;
        std::vector<uint8_t> bytes;
    };
    struct Case {
        const char* name;
        uint16_t type;
        std::vector<uint8_t> data;
        Patch patch;
        s32 after;  // what the frame after it gives
    };
    const std::vector<uint8_t> short_copy(16, 1);  // even: no padding byte to make it 18
    // The patches hit the frame size at offset 0, the magic at 4, the chunk count at 6 and the
    // first chunk's size at 16. The sizes written are 1000 for a chunk and 100000 for a frame,
    // both far too large. In the cases without a patch a count asks for more than is there: in
    // BYTE_RUN 0xF0 is -16, a copy of 16 bytes with two left, and in DELTA_FLC three pairs need
    // six bytes and find two.
    const Case cases[] = {
        {"another magic", FLIC_BLACK, {}, {4, {0x00, 0xF1}}, 1},
        {"a chunk size under its header", FLIC_BLACK, {}, {16, {4, 0, 0, 0}}, 1},
        {"a chunk past the frame's end", FLIC_BLACK, {}, {16, {0xE8, 3, 0, 0}}, 1},
        {"more chunks than the frame holds", FLIC_BLACK, {}, {6, {2, 0}}, 1},
        {"BYTE_RUN data ending early", FLIC_BYTE_RUN, {1, 0xF0, 1, 2}, {}, 1},
        {"DELTA_FLI data ending early", FLIC_DELTA_FLI, {0, 0, 1, 0, 1, 0, 5, 1, 2}, {}, 1},
        {"DELTA_FLC data ending early", FLIC_DELTA_FLC, {1, 0, 1, 0, 0, 3, 1, 2}, {}, 1},
        {"DELTA_FLC line count past the data", FLIC_DELTA_FLC, {9, 0, 0, 0}, {}, 1},
        {"FLI_COPY shorter than the frame", FLIC_FLI_COPY, short_copy, {}, 1},
        {"a colour packet past the chunk", FLIC_COLOR_256, {1, 0, 0, 5, 1, 2, 3}, {}, 1},
        {"a frame size under its header", FLIC_BLACK, {}, {0, {8, 0, 0, 0}}, 0},
        {"a frame size past the file", FLIC_BLACK, {}, {0, {0xA0, 0x86, 1, 0}}, 0},
    };
    const std::vector<uint8_t> first = counting_pixels(6, 3);
    // One value throughout, unlike the first frame, so the check at the end proves that the frame
    // after the bad one was really decoded.
    const std::vector<uint8_t> last(18, 44);
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = frame_bytes({{c.type, c.data}});
        std::copy(c.patch.bytes.begin(), c.patch.bytes.end(), bad.begin() + c.patch.at);
        ASSERT_EQ(load_bytes(flic_file(FlicFormat::Flc, 6, 3, 10,
                                       {frame_bytes({copy_chunk(first)}), bad, frame_bytes({copy_chunk(last)})})),
                  1)
            << c.name;
        EXPECT_EQ(zq_flic_next_frame(&flic_, 1), 1) << c.name;
        EXPECT_EQ(zq_flic_next_frame(&flic_, 1), 0) << c.name;
        // With a believable frame size the player has stepped over the bad frame and shows the
        // last one. With a bad size it cannot tell where the next frame begins, so it meets the
        // same bytes again and gives 0 once more.
        EXPECT_EQ(zq_flic_next_frame(&flic_, 1), c.after) << c.name;
        if (c.after) {
            EXPECT_EQ(frame(), last) << c.name;
        }
    }
    // A file ending inside a frame header.
    std::vector<uint8_t> cut = flic_file(FlicFormat::Flc, 6, 3, 10, {frame_bytes({copy_chunk(first)})});
    // A second frame that claims 40 bytes but stops after its size and magic, six bytes in.
    cut.insert(cut.end(), {40, 0, 0, 0, 0xFA, 0xF1});
    ASSERT_EQ(load_bytes(cut), 1);
    // The header says one frame, so without this the second call would go back to the start and
    // not reach the cut one.
    flic_.frame_count = 2;
    EXPECT_EQ(zq_flic_next_frame(&flic_, 1), 1);
    EXPECT_EQ(zq_flic_next_frame(&flic_, 1), 0);
    // The failed call still moves the counter to 2, the last frame. That is why the next call
    // starts over and playback does not hang on the broken end.
    EXPECT_EQ(flic_.current_frame, 2);
    EXPECT_EQ(zq_flic_next_frame(&flic_, 1), 1) << "back to the first frame";
}

TEST_F(FlicTest, FramesWaitForTheirDelayAcrossTheTickWrap) {
    struct Case {
        const char* name;
        FlicFormat format;
        uint32_t speed;
        uint32_t first_tick, second_tick;
        s32 force, want;
    };
    // The elapsed time must be an unsigned difference. From 0xFFFFFFF0 there are 16 ticks to the
    // wrap, so 0x17 is 39 ms later and still too early, while 0x18 is 40 ms and due. Comparing the
    // tick values directly would go wrong here.
    const Case cases[] = {
        {"FLI speed 5: 71 ms, one short", FlicFormat::Fli, 5, 1000, 1070, 0, 0},
        {"FLI speed 5: 71 ms, due", FlicFormat::Fli, 5, 1000, 1071, 0, 1},
        {"FLC 40 ms across the wrap, one short", FlicFormat::Flc, 40, 0xFFFFFFF0u, 0x17, 0, 0},
        {"FLC 40 ms across the wrap, due", FlicFormat::Flc, 40, 0xFFFFFFF0u, 0x18, 0, 1},
        {"FLC speed 0: 1 ms, same tick", FlicFormat::Flc, 0, 500, 500, 0, 0},
        {"FLC speed 0: 1 ms, next tick", FlicFormat::Flc, 0, 500, 501, 0, 1},
        {"forced at the same tick", FlicFormat::Flc, 40, 7, 7, 1, 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(load_animation(c.format, moving_block(8, 4, 3, 5), c.speed), 1) << c.name;
        clock_.ticks = c.first_tick;
        EXPECT_EQ(zq_flic_next_frame(&flic_, 0), 1) << c.name << ": the first frame does not wait";
        // The frame's own tick is stored when it is shown, and the next wait is measured from it.
        EXPECT_EQ(flic_.last_tick, c.first_tick) << c.name;
        clock_.ticks = c.second_tick;
        EXPECT_EQ(zq_flic_next_frame(&flic_, c.force), c.want) << c.name;
        // A call that comes too early gives 0 and leaves the counter at 1, so the caller can
        // simply ask again.
        EXPECT_EQ(flic_.current_frame, 1 + c.want) << c.name;
    }
}

TEST_F(FlicTest, ScaledDrawDoublesEveryPixel) {
    ASSERT_EQ(load_animation(FlicFormat::Flc, moving_block(320, 200, 1, 3)), 1);
    ASSERT_EQ(zq_flic_next_frame(&flic_, 1), 1);
    std::vector<u8> screen(640 * 400, 0);
    ZQ_IMAGE target{0, 0, 640, 400, 640, 400, nullptr, screen.data()};
    zq_flic_draw(&flic_, &target, ZQ_FLIC_SCALED);
    ASSERT_EQ(drawn().size(), 1u);
    // A scaled draw goes through the target: the enlarged picture is written into its pixels, and
    // the target image is then handed to the draw routine.
    EXPECT_EQ(drawn()[0].source, screen.data());
    EXPECT_EQ(drawn()[0].flags, 0);
    // Counts the wrong pixels and checks once, as a failure would otherwise print up to 256000
    // messages. Halving x and y gives the source pixel, so each one covers a 2 by 2 block.
    int wrong = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) wrong += screen[y * 640 + x] != flic_.frame_buffer[(y / 2) * 320 + x / 2];
    EXPECT_EQ(wrong, 0);
}

TEST_F(FlicTest, DrawModes) {
    const std::vector<uint8_t> source = counting_pixels(10, 6);
    ASSERT_EQ(load_bytes(flic_file(FlicFormat::Flc, 10, 6, 10, {frame_bytes({copy_chunk(source)})})), 1);
    ASSERT_EQ(zq_flic_next_frame(&flic_, 1), 1);
    // A place with a negative part, so that a lost sign or an offset left out changes the recorded
    // position.
    flic_.x = 3;
    flic_.y = -2;

    // Shrinking: steps of 2.5 across and 2 down.
    std::vector<u8> small(4 * 3, 0);
    ZQ_IMAGE shrunk{0, 0, 4, 3, 4, 3, nullptr, small.data()};
    zq_flic_draw(&flic_, &shrunk, ZQ_FLIC_SCALED);
    // Source columns are 0, 2.5, 5 and 7.5 with the fraction dropped, giving 0, 2, 5 and 7; the
    // rows are 0, 2 and 4.
    std::vector<u8> want;
    for (int y : {0, 2, 4})
        for (int x : {0, 2, 5, 7}) want.push_back(source[y * 10 + x]);
    EXPECT_EQ(small, want);

    // At the animation's size: its own frame at the target's place plus its offset.
    std::vector<u8> same_size(60, 0);
    ZQ_IMAGE same{20, 30, 10, 6, 10, 6, nullptr, same_size.data()};
    // Equal sizes need no scaling, so the frame buffer is drawn directly at 20 + 3 and 30 - 2,
    // that is 23, 28.
    zq_flic_draw(&flic_, &same, ZQ_FLIC_SCALED);
    // Centred drawing does not use the target's place or size. The animation's offset of 3, -2 is
    // passed on with flag 1.
    zq_flic_draw(&flic_, &shrunk, ZQ_FLIC_CENTRED);
    // Loading refuses mode 3, but drawing with it to a target of equal size gives the same call as
    // the scaled mode.
    zq_flic_draw(&flic_, &same, 3);
    EXPECT_EQ(same_size, std::vector<u8>(60, 0)) << "the target's pixels stay as they were";

    // Zero-sized targets cannot be scaled into.
    ZQ_IMAGE empty{0, 0, 0, 400, 0, 400, nullptr, small.data()};
    zq_flic_draw(&flic_, &empty, ZQ_FLIC_SCALED);

    struct Want {
        s16 x, y, width, height;
        u32 flags;
        const u8* source;
    };
    // Five draws were asked for and four are listed: the empty target must not reach the draw
    // routine at all.
    const Want calls[] = {
        {0, 0, 4, 3, 0, small.data()},
        {23, 28, 10, 6, 0, flic_.frame_buffer},
        {3, -2, 10, 6, 1, flic_.frame_buffer},
        {23, 28, 10, 6, 0, flic_.frame_buffer},
    };
    ASSERT_EQ(drawn().size(), std::size(calls));
    for (size_t i = 0; i < std::size(calls); ++i) {
        const Drawn& d = drawn()[i];
        // Both sides are widened into one list, so a mismatch prints all five values of the call
        // together.
        EXPECT_EQ((std::vector<int64_t>{d.x, d.y, d.width, d.height, d.flags}),
                  (std::vector<int64_t>{calls[i].x, calls[i].y, calls[i].width, calls[i].height, calls[i].flags}))
            << "call " << i;
        EXPECT_EQ(d.source, calls[i].source) << "call " << i;
    }
    EXPECT_EQ(drawn()[2].pixels, source);
}

TEST_F(FlicTest, ClearAndFree) {
    ASSERT_EQ(load_animation(FlicFormat::Flc, moving_block(8, 4, 2, 5)), 1);
    ASSERT_EQ(zq_flic_next_frame(&flic_, 1), 1);
    // Clearing blanks the 8 by 4 pixels but keeps the animation loaded.
    zq_flic_clear(&flic_);
    EXPECT_EQ(frame(), std::vector<u8>(32, 0));
    zq_flic_free(&flic_);
    EXPECT_EQ(flic_.name, nullptr);
    EXPECT_EQ(flic_.frame_buffer, nullptr);
    EXPECT_EQ(flic_.palette, nullptr);
    EXPECT_EQ(flic_.file_buffer, nullptr);
    EXPECT_EQ(flic_.next_frame, nullptr);
    // From here on the struct is empty. A second free, a step, a clear and a draw must each cope
    // with null buffers, the step by giving 0 and the draw by not calling the routine.
    zq_flic_free(&flic_);
    EXPECT_EQ(zq_flic_next_frame(&flic_, 1), 0);
    zq_flic_clear(&flic_);
    std::vector<u8> screen(4, 0);
    ZQ_IMAGE target{0, 0, 2, 2, 2, 2, nullptr, screen.data()};
    zq_flic_draw(&flic_, &target, ZQ_FLIC_SCALED);
    EXPECT_TRUE(drawn().empty());
}

}  // namespace

namespace {

// ffmpeg's decoder as an independent reader: every frame of our FLI and FLC
// files, seen through its palette, equals the player's. It decodes the ring
// frame too, which must show the first frame again.
TEST_F(FlicTest, FfmpegSeesTheSameFrames) {
    if (!tool_on_path("ffmpeg")) GTEST_SKIP() << "needs ffmpeg (package ffmpeg)";
    struct Case {
        const char* name;
        FlicFormat format;
        uint32_t speed;
        // ffmpeg widens 6-bit components by repeating their top bits, the
        // player by shifting: only the six bits carried are compared.
        uint8_t mask;
        TestAnimation animation;
    };
    const Case cases[] = {
        {"FLC", FlicFormat::Flc, 40, 0xFF, moving_block(64, 48, 8, 11)},
        {"FLI", FlicFormat::Fli, 5, 0xFC, moving_block(64, 48, 8, 12)},
        {"FLC, noisy lines", FlicFormat::Flc, 40, 0xFF, noisy_lines()},
        {"FLI, noisy lines", FlicFormat::Fli, 5, 0xFC, noisy_lines()},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(load_animation(c.format, c.animation, c.speed), 1) << c.name;
        const size_t frame_bytes = static_cast<size_t>(flic_.size) * 3;
        std::vector<std::string> ours;
        for (int i = 0; i < flic_.frame_count; ++i) {
            ASSERT_EQ(zq_flic_next_frame(&flic_, 1), 1) << c.name;
            std::string rgb;
            // Colours are looked up right after each step, because a later frame may change the
            // palette. Comparing colours and not indices is needed as ffmpeg writes RGB.
            for (u8 index : frame()) rgb.append(reinterpret_cast<const char*>(flic_.palette + 3 * index), 3);
            ours.push_back(rgb);
        }
        // The passthrough option makes ffmpeg write one picture per decoded frame. Otherwise it
        // could repeat or drop some to keep a steady rate, and the frames would no longer line up.
        ASSERT_EQ(run_tool({"ffmpeg", "-v", "error", "-i", scratch_.file("ANIM.FLC"), "-f", "rawvideo", "-pix_fmt",
                            "rgb24", "-fps_mode", "passthrough", "-y", scratch_.file("frames.rgb")},
                           scratch_.file("out.txt"), scratch_.file("errors.txt")),
                  0)
            << c.name << ": " << read_text(scratch_.file("errors.txt"));
        const std::string theirs = read_text(scratch_.file("frames.rgb"));
        // At least our frames must be there. There may be more because of the ring frame, and the
        // size must divide evenly into whole pictures.
        ASSERT_GE(theirs.size(), ours.size() * frame_bytes) << c.name;
        ASSERT_EQ(theirs.size() % frame_bytes, 0u) << c.name;
        for (size_t i = 0; i < theirs.size() / frame_bytes; ++i) {
            // A picture beyond our count is the ring frame and is compared with our first one.
            const std::string& want = ours[i < ours.size() ? i : 0];
            int wrong = 0;
            // The XOR leaves the differing bits, and the mask then ignores those the format does
            // not carry.
            for (size_t k = 0; k < frame_bytes; ++k)
                wrong += ((theirs[i * frame_bytes + k] ^ want[k]) & c.mask) != 0;
            EXPECT_EQ(wrong, 0) << c.name << " frame " << i;
        }
    }
}

// Unless a test installs another routine, frames go to the display: centred
// on the back surface, or scaled into the frame buffer drawn at its place.
TEST_F(DisplayTest, AnimationFramesReachTheBackSurface) {
    set_mode(640, 480, 8, true);
    const std::vector<uint8_t> source = counting_pixels(10, 6);
    write_raw("ANIM.FLC", flic_file(FlicFormat::Flc, 10, 6, 10, {frame_bytes({copy_chunk(source)})}));
    // A local animation, as this fixture is not FlicTest; it has to be freed by hand at the end of
    // the test.
    ZQ_FLIC flic{};
    ASSERT_EQ(zq_flic_load(&flic, "anim.flc", ZQ_FLIC_SCALED), 1);
    ASSERT_EQ(zq_flic_next_frame(&flic, 1), 1);
    ZQ_IMAGE& frame = zq_display_state.frame;
    int width = 0, height = 0;

    zq_flic_draw(&flic, &frame, ZQ_FLIC_CENTRED);
    // The surface has 8 bits per pixel, so its values are palette indices and can be compared with
    // the source bytes directly.
    std::vector<uint32_t> back = pixels_of(zq_display_state.back, width, height);
    int wrong = 0;
    // Centring gives (640 - 10) / 2 = 315 across and (480 - 6) / 2 = 237 down, the corner used for
    // the lookup.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) wrong += back[(237 + y) * width + 315 + x] != source[y * 10 + x];
    EXPECT_EQ(wrong, 0);

    zq_flic_draw(&flic, &frame, ZQ_FLIC_SCALED);
    back = pixels_of(zq_display_state.back, width, height);
    EXPECT_EQ(back[0], source[0]);
    // Index 59 is the last of the 60 source pixels. It must land at column 319 of row 199, as the
    // first lands at the top left corner, so both ends of the scaling are checked.
    EXPECT_EQ(back[199 * width + 319], source[59]);
    zq_flic_free(&flic);
}

}  // namespace
