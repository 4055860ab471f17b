// Sprite packs and the six blitters. The blitters are checked against a
// naive reference (decode the whole image, then a bounds-checked rule per
// pixel) on many random images and places, which catches clipping slips at
// every edge; the pixel rules and loader checks have their own cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "byte_writer.h"
#include "platform/scratch_dir.h"
#include "spk_writer.h"
#include "sprites.h"

namespace {

// Encodes small images by hand or at random, draws them through the sprite calls onto a 640x480
// byte screen and compares the bytes that result. Draw and ReferenceDraw take the same Rule, so
// each drawing call is paired with the pixel rule it has to obey. The later tests put images into
// pack bytes, save those in a scratch directory and load them through SpriteSet, expecting either
// the same images back or an empty set. The images and screens are owned by the tests, and the
// views handed to the sprite code only point into them.
constexpr int kW = 640;
constexpr int kH = 480;

enum class Rule { Plain, Brightened, Recoloured, Glow, Tint, Shadow };
// The loops over the rules go through this array, so a new Rule needs an entry here as well as a
// case in both Apply and Draw.
constexpr Rule kAllRules[] = {Rule::Plain, Rule::Brightened, Rule::Recoloured, Rule::Glow, Rule::Tint, Rule::Shadow};

// In rle, a control byte holds a run length in its low seven bits, and its top bit marks the run
// as transparent. An opaque run is followed by its pixels, a transparent one by nothing. Rows have
// no marker: a row ends when its run lengths add up to width. So {0x82, 1, 9} is one 3-wide row of
// two holes and a 9.
struct RleImage {
    uint16_t width = 0;
    uint16_t height = 0;
    int16_t hotspotX = 0;
    int16_t hotspotY = 0;
    std::vector<uint8_t> rle;

    // The result points into rle, so this object must outlive it and rle must not change while it
    // is in use.
    SpriteImage View() const {
        SpriteImage image;
        image.width = width;
        image.height = height;
        image.hotspotX = hotspotX;
        image.hotspotY = hotspotY;
        image.dataSize = static_cast<uint32_t>(rle.size());
        image.data = rle.empty() ? nullptr : rle.data();
        return image;
    }
};

// Random runs of every kind, empty ones included, never crossing a row's end.
RleImage RandomImage(std::mt19937& rng) {
    auto pick = [&rng](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    RleImage image;
    // Zero is allowed for both sizes; an image of zero width or height gets no runs at all.
    image.width = static_cast<uint16_t>(pick(0, 70));
    image.height = static_cast<uint16_t>(pick(0, 70));
    // The hot spot may lie up to 20 pixels outside the image on either side.
    image.hotspotX = static_cast<int16_t>(pick(-20, image.width + 20));
    image.hotspotY = static_cast<int16_t>(pick(-20, image.height + 20));
    for (int row = 0; row < image.height; ++row) {
        int left = image.width;
        while (left > 0) {
            // Capping at left keeps a run inside its row. A draw of 0 gives an empty run and
            // leaves left as it was, so the loop just tries again.
            const int n = pick(0, std::min(left, pick(0, 1) ? 127 : 12));
            if (pick(0, 2) == 0) {
                image.rle.push_back(static_cast<uint8_t>(0x80 | n));
            } else {
                image.rle.push_back(static_cast<uint8_t>(n));
                for (int i = 0; i < n; ++i) image.rle.push_back(static_cast<uint8_t>(pick(0, 255)));
            }
            left -= n;
        }
    }
    return image;
}

// Row-major pixels, -1 where transparent.
std::vector<int> Decode(const RleImage& image) {
    std::vector<int> pixels;
    size_t at = 0;
    for (int row = 0; row < image.height; ++row) {
        int done = 0;
        while (done < image.width) {
            // at() throws if the runs end too early, so a malformed image fails the test instead
            // of reading past the vector.
            const uint8_t c = image.rle.at(at++);
            const int n = c & 127;
            for (int i = 0; i < n; ++i) pixels.push_back(c & 0x80 ? -1 : image.rle.at(at++));
            done += n;
        }
    }
    return pixels;
}

int Clamp31(int v) { return v < 0 ? 0 : (v > 31 ? 31 : v); }

// A pixel is a hue in the top three bits and a shade from 0 to 31 in the low five. Clamping the
// shade alone keeps a sum from spilling into the next hue: 94 is hue 64, shade 30, and brightening
// it by 5 gives 95, not 99. For the same reason colour must be a multiple of 32.
uint8_t Apply(Rule rule, uint8_t s, uint8_t d, int delta, uint8_t colour) {
    switch (rule) {
    case Rule::Plain: return s;
    case Rule::Brightened: return static_cast<uint8_t>((s & 0xE0) + Clamp31((s & 31) + delta));
    case Rule::Recoloured: return static_cast<uint8_t>(colour + Clamp31((s & 31) + delta));
    case Rule::Glow:
        // Sources below 32 are added to the shade beneath and ignore delta. Neither term is
        // negative, so only the upper limit needs a check.
        if (s < 32) return static_cast<uint8_t>((d & 0xE0) + std::min((d & 31) + s, 31));
        return static_cast<uint8_t>((s & 0xE0) + Clamp31((s & 31) + delta));
    // The clamp comes after all three terms are summed: 20 + 5 - 30 gives 0, whereas clamping 20 +
    // 5 - 30 in another order could leave a different shade.
    case Rule::Tint: return static_cast<uint8_t>((s & 0xE0) + Clamp31((d & 31) + (s & 31) + delta));
    // The source value is ignored; it only matters that the pixel is opaque.
    case Rule::Shadow: return static_cast<uint8_t>((d & 0xE0) + std::max((d & 31) - 4, 0));
    }
    return 0;
}

void ReferenceDraw(Rule rule, const RleImage& image, int x, int y, int delta, uint8_t colour,
                   std::vector<uint8_t>& screen) {
    const std::vector<int> pixels = Decode(image);
    auto put = [&](int sx, int sy, int value) {
        // The bounds test must come before the reference is formed, because a negative sx would
        // otherwise index the end of the row above.
        if (value < 0 || sx < 0 || sx >= kW || sy < 0 || sy >= kH) return;
        uint8_t& d = screen[sy * kW + sx];
        d = Apply(rule, static_cast<uint8_t>(value), d, delta, colour);
    };
    // The shadow uses every second source row and moves each one a pixel further right, starting
    // half the height left of the origin. An odd last row is dropped: height 5 gives two rows,
    // taken from source rows 0 and 2.
    if (rule == Rule::Shadow) {
        const int x0 = x - image.hotspotX - image.height / 2;
        // Division rounds towards zero, so a hot spot of -3 gives -1, where an arithmetic shift
        // would give -2. Random hot spots go down to -20 and exercise this.
        const int y0 = y - image.hotspotY / 2;
        for (int i = 0; i < image.height / 2; ++i)
            for (int k = 0; k < image.width; ++k) put(x0 + i + k, y0 + i, pixels[2 * i * image.width + k]);
        return;
    }
    const int x0 = x - image.hotspotX;
    const int y0 = y - image.hotspotY;
    for (int r = 0; r < image.height; ++r)
        for (int k = 0; k < image.width; ++k) put(x0 + k, y0 + r, pixels[r * image.width + k]);
}

void Draw(Rule rule, const SpriteImage& image, int x, int y, int8_t delta, uint8_t colour, const SurfaceView& view) {
    switch (rule) {
    case Rule::Plain: image.Draw(x, y, view); break;
    case Rule::Brightened: image.DrawBrightened(x, y, view, delta); break;
    case Rule::Recoloured: image.DrawRecoloured(x, y, view, colour, delta); break;
    case Rule::Glow: image.DrawGlow(x, y, view, delta); break;
    case Rule::Tint: image.DrawWithTint(x, y, view, delta); break;
    case Rule::Shadow: image.DrawShadow(x, y, view); break;
    }
}

// A position near one of the edges, inside, or far off the screen.
int Place(std::mt19937& rng, int side, int size) {
    auto pick = [&rng](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    switch (pick(0, 3)) {
    case 0: return pick(-size - 30, 30);
    case 1: return pick(side - 30 - size, side + 30);
    case 2: return pick(0, side);
    default: return pick(-1000, side + 1000);
    }
}

TEST(SpriteBlitters, MatchTheReferenceOnRandomImagesAndPlaces) {
    // The fixed seed makes a failing round repeatable with the same standard library; the
    // distributions may give other numbers with a different one.
    std::mt19937 rng(20240611);
    std::vector<uint8_t> background(kW * kH);
    for (uint8_t& p : background) p = static_cast<uint8_t>(rng());
    std::vector<uint8_t> actual, expected;
    for (int round = 0; round < 1000; ++round) {
        const RleImage image = RandomImage(rng);
        const SpriteImage sprite = image.View();
        // Checked first, so that a badly generated image is not mistaken for a drawing error.
        ASSERT_TRUE(SpriteRleValid(sprite.width, sprite.height, sprite.data, sprite.dataSize));
        // The shadow leans sideways by half the height, so that is added to the width used for
        // placing.
        const int x = Place(rng, kW, image.width + image.height / 2);
        const int y = Place(rng, kH, image.height);
        // Deltas beyond 31 in both directions can push any shade into either clamp.
        const int8_t delta = static_cast<int8_t>(std::uniform_int_distribution<int>(-40, 40)(rng));
        const uint8_t colour = static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 7)(rng) * 32);
        for (Rule rule : kAllRules) {
            // Both copies start from the same noise and are compared whole, so a stray write
            // outside the image shows up too.
            actual = background;
            expected = background;
            Draw(rule, sprite, x, y, delta, colour, SurfaceView{actual.data(), kW, kH});
            ReferenceDraw(rule, image, x, y, delta, colour, expected);
            ASSERT_TRUE(actual == expected) << "round " << round << " rule " << static_cast<int>(rule) << " image "
                                            << image.width << "x" << image.height << " hot spot " << image.hotspotX
                                            << "," << image.hotspotY << " at " << x << "," << y;
        }
    }
}

// An opaque image of distinct pixel values, row by row.
RleImage Opaque(int width, int height, int hotspotX, int hotspotY, uint8_t first = 1) {
    RleImage image;
    image.width = static_cast<uint16_t>(width);
    image.height = static_cast<uint16_t>(height);
    image.hotspotX = static_cast<int16_t>(hotspotX);
    image.hotspotY = static_cast<int16_t>(hotspotY);
    for (int r = 0; r < height; ++r) {
        image.rle.push_back(static_cast<uint8_t>(width));
        for (int k = 0; k < width; ++k) image.rle.push_back(static_cast<uint8_t>(first + r * width + k));
    }
    return image;
}

// view() points into pixels, so the vector must not be resized while a view is in use; at() does
// no bounds check.
struct Screen {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(kW * kH, 0);
    SurfaceView view() { return SurfaceView{pixels.data(), kW, kH}; }
    uint8_t at(int x, int y) const { return pixels[y * kW + x]; }
};

TEST(SpriteBlitters, HotSpotNearTheCornerLosesTheRowsAndColumnsAbove) {
    const RleImage image = Opaque(12, 12, 8, 8);
    Screen screen;
    image.View().Draw(3, 3, screen.view());
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // The image starts at 3 - 8 = -5, so screen columns 0 to 6 show image columns 5 to 11,
            // and rows likewise. The corner pixel is 1 + 5 * 12 + 5 = 66.
            const uint8_t want = (x < 7 && y < 7) ? static_cast<uint8_t>(1 + (y + 5) * 12 + (x + 5)) : 0;
            ASSERT_EQ(screen.at(x, y), want) << x << "," << y;
        }
}

TEST(SpriteBlitters, RunStraddlingTheRightEdgeDoesNotWrap) {
    // Values 100 to 119 have shades 4 to 23, so even recolouring into hue 0 writes non-zero pixels
    // that can be counted.
    const RleImage image = Opaque(10, 2, 0, 0, 100);
    for (Rule rule : kAllRules) {
        Screen screen;
        // From x 636 only four of the ten columns fit, which over two rows makes the 8 pixels
        // expected below.
        Draw(rule, image.View(), 636, 50, 0, 0, screen.view());
        int written = 0;
        for (uint8_t p : screen.pixels) written += p != 0;
        // The shadow darkens black, which leaves it black.
        EXPECT_EQ(written, rule == Rule::Shadow ? 0 : 8) << static_cast<int>(rule);
        // A run that wrapped would continue at the left of the next row: row 50 into 51, and row
        // 51 into 52.
        for (int x = 0; x < 10; ++x) {
            EXPECT_EQ(screen.at(x, 51), 0);
            EXPECT_EQ(screen.at(x, 52), 0);
        }
    }
}

TEST(SpriteBlitters, PixelRules) {
    struct Case {
        Rule rule;
        uint8_t source, beneath;
        int8_t delta;
        uint8_t colour;
        uint8_t written;
    };
    const Case cases[] = {
        {Rule::Plain, 0, 77, 0, 0, 0},                  // a literal 0 is black, not a hole
        {Rule::Brightened, 64 + 30, 0, 5, 0, 64 + 31},  // stays in its hue
        {Rule::Brightened, 64 + 2, 0, -5, 0, 64},       // never wraps
        {Rule::Brightened, 64 + 10, 0, 0, 0, 64 + 10},
        {Rule::Recoloured, 64 + 10, 0, 3, 160, 160 + 13},
        {Rule::Recoloured, 64 + 30, 0, 5, 160, 160 + 31},
        {Rule::Glow, 5, 96 + 20, 0, 0, 96 + 25},        // light on what is beneath
        {Rule::Glow, 20, 96 + 20, 0, 0, 96 + 31},
        {Rule::Glow, 40, 96 + 20, 3, 0, 32 + 11},       // 32 and above: brightened
        {Rule::Tint, 128 + 5, 96 + 20, 2, 0, 128 + 27}, // beneath's shade, source's hue
        {Rule::Tint, 128 + 5, 96 + 20, -30, 0, 128},
        {Rule::Shadow, 200, 96 + 20, 0, 0, 96 + 16},
        {Rule::Shadow, 200, 96 + 3, 0, 0, 96},
    };
    for (const Case& c : cases) {
        RleImage image;
        image.width = 1;
        // A shadow has half as many rows as its image, so one row would draw nothing.
        image.height = c.rule == Rule::Shadow ? 2 : 1;
        image.rle = {1, c.source};
        if (c.rule == Rule::Shadow) image.rle.insert(image.rle.end(), {1, c.source});
        Screen screen;
        screen.pixels[10 * kW + 10] = c.beneath;
        // The shadow of a 2-row image lands one column left of its origin.
        const int x = c.rule == Rule::Shadow ? 11 : 10;
        Draw(c.rule, image.View(), x, 10, c.delta, c.colour, screen.view());
        EXPECT_EQ(screen.at(10, 10), c.written) << "rule " << static_cast<int>(c.rule) << " source " << +c.source;
    }
}

TEST(SpriteBlitters, ShadowOfTwentyRowsCoversTenShiftedRows) {
    const RleImage image = Opaque(4, 20, 0, 0);
    Screen screen;
    // The shadow only shows on a background with some shade to lose.
    for (uint8_t& p : screen.pixels) p = 96 + 20;
    image.View().DrawShadow(100, 100, screen.view());
    for (int y = 95; y < 115; ++y)
        for (int x = 80; x < 120; ++x) {
            const int i = y - 100;
            // Row i covers x from 90 + i to 93 + i, so the last one, at y 109, spans 99 to 102.
            // The window checked is wider on all sides to catch extra pixels.
            const bool covered = i >= 0 && i < 10 && x >= 90 + i && x < 94 + i;
            ASSERT_EQ(screen.at(x, y), covered ? 96 + 16 : 96 + 20) << x << "," << y;
        }
}

TEST(SpriteBlitters, ImagesTooShortDrawNothing) {
    const RleImage oneRow = Opaque(5, 1, 0, 0);
    Screen screen;
    for (uint8_t& p : screen.pixels) p = 50;
    // 1 / 2 is 0 shadow rows.
    oneRow.View().DrawShadow(20, 20, screen.view());
    RleImage empty;
    // Height stays 0 and the data pointer is null, so drawing must stop before it reads a run.
    empty.width = 5;
    empty.View().Draw(20, 20, screen.view());
    for (uint8_t p : screen.pixels) ASSERT_EQ(p, 50);
}

// ---------------------------------------------------------------- packs

std::vector<uint8_t> Pack(const std::vector<RleImage>& images) {
    ByteWriter out;
    out.u16(static_cast<uint16_t>(images.size()));
    for (const RleImage& image : images) {
        out.u16(image.width);
        out.u16(image.height);
        out.i16(image.hotspotX);
        out.i16(image.hotspotY);
        out.u32(static_cast<uint32_t>(image.rle.size()));
        out.zeros(4);
    }
    for (const RleImage& image : images) out.bytes(image.rle.data(), image.rle.size());
    return out.data();
}

// A failed ASSERT returns only from this helper: the test is marked as failed, but the caller
// carries on.
void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
    ByteWriter out;
    out.bytes(bytes.data(), bytes.size());
    ASSERT_TRUE(out.save(path));
}

TEST(SpriteSets, LoadTheWritersPack) {
    ScratchDir dir;
    const uint8_t pixels[6] = {0, 9, 9, 9, 9, 0};
    // A mask parallel to pixels, with 0 for a hole. As 3x2 the rows are hole, 9, 9 and 9, 9, hole.
    const uint8_t opaque[6] = {0, 1, 1, 1, 1, 0};
    SpriteFrame frames[2];
    frames[0].width = 3;
    frames[0].height = 2;
    frames[0].hotspot_x = -1;
    frames[0].hotspot_y = 7;
    frames[0].pixels = pixels;
    frames[0].opaque = opaque;
    // The copy shares the same six bytes, which also fill a 2x3 image.
    frames[1] = frames[0];
    frames[1].width = 2;
    frames[1].height = 3;
    ASSERT_TRUE(save_spk(dir.file("a.spk"), frames));

    // Names as the game writes them: backslashes and any case.
    SpriteSet set((dir.path() + "\\A.SPK").c_str());
    ASSERT_EQ(set.Count(), 2);
    const SpriteImage* first = set.Get(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, 3);
    EXPECT_EQ(first->height, 2);
    EXPECT_EQ(first->hotspotX, -1);
    EXPECT_EQ(first->hotspotY, 7);
    EXPECT_EQ(set.Get(1)->height, 3);
    EXPECT_EQ(set.Get(2), nullptr);
    EXPECT_EQ(set.Get(-1), nullptr);

    // Origin (2, 7): the hot spot lies outside the image.
    Screen screen;
    // Subtracting the hot spot gives 1 - (-1) = 2 and 14 - 7 = 7. The first row's hole falls on x
    // 2 and its 9s on x 3 and 4.
    first->Draw(1, 14, screen.view());
    const uint8_t want[2][5] = {{0, 0, 0, 9, 9}, {0, 0, 9, 9, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(screen.at(x, y + 7), want[y][x]) << x << "," << y;
}

TEST(SpriteSets, EveryFaultLeavesTheSetEmpty) {
    ScratchDir dir;
    const RleImage good = Opaque(3, 2, 1, 1);
    RleImage shortRow = good;
    shortRow.rle = {2, 1, 2};  // the data ends two pixels into the first row
    RleImage crossing = good;
    crossing.rle = {0x84, 3, 1, 2, 3};  // 4 transparent in a 3-wide row
    RleImage leftover = good;
    leftover.rle.push_back(0x80);  // an empty run after the last row
    RleImage wide = good;
    wide.width = 1025;
    wide.height = 1;
    wide.rle.clear();
    // Eight runs of 127 and one of 9 add up to exactly 1025, so the width is the only thing wrong
    // with this image.
    for (int left = 1025; left > 0; left -= 127) wide.rle.push_back(static_cast<uint8_t>(0x80 | std::min(left, 127)));

    const std::vector<uint8_t> valid = Pack({good, good});
    std::vector<uint8_t> countBeyondFile = valid;
    // 200 headers of 16 bytes need far more than the 50 bytes of this pack.
    countBeyondFile[0] = 200;
    std::vector<uint8_t> sizeBeyondFile = valid;
    // Skips the 2-byte count, then 8 bytes into the first header to reach its data size.
    sizeBeyondFile[2 + 8] = 200;

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"runs short of the rows", Pack({good, shortRow})},
        {"run crossing the row's end", Pack({crossing})},
        {"bytes left over", Pack({good, leftover})},
        {"wider than 1024", Pack({wide})},
        {"count beyond the file", countBeyondFile},
        {"data size beyond the file", sizeBeyondFile},
        {"one byte", {1}},
    };
    // Cuts at every length from 0 to one byte short, so the file ends inside the count, the
    // headers and the run data in turn.
    for (size_t cut = 0; cut < valid.size(); ++cut)
        cases.push_back({"truncated", std::vector<uint8_t>(valid.begin(), valid.begin() + cut)});

    Save(dir.file("good.spk"), valid);
    for (const Case& c : cases) {
        Save(dir.file("bad.spk"), c.bytes);
        // The set is filled first, so the checks show that a failed Load also drops the images
        // held before it.
        SpriteSet set(dir.file("good.spk").c_str());
        ASSERT_EQ(set.Count(), 2);
        EXPECT_FALSE(set.Load(dir.file("bad.spk").c_str())) << c.name << " (" << c.bytes.size() << " bytes)";
        EXPECT_EQ(set.Count(), 0) << c.name;
        EXPECT_EQ(set.Get(0), nullptr) << c.name;
    }
    SpriteSet missing(dir.file("missing.spk").c_str());
    EXPECT_EQ(missing.Count(), 0);

    // The largest image allowed still loads.
    wide.width = 1024;
    wide.rle.clear();
    for (int left = 1024; left > 0; left -= 127) wide.rle.push_back(static_cast<uint8_t>(0x80 | std::min(left, 127)));
    Save(dir.file("wide.spk"), Pack({wide}));
    EXPECT_TRUE(SpriteSet().Load(dir.file("wide.spk").c_str()));
}

}  // namespace
