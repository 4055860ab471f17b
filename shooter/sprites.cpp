/*
 * Decodes run-length coded 8-bit sprites straight onto a SurfaceView and loads packs of them from
 * disk. The drawing methods other than the shadow pass a pixel rule to BlitImage, which clips the
 * image and feeds its visible rows to DrawRow; DrawShadow walks the rows itself. These decoders do
 * not check the source bounds, so they depend on ReadPack having passed each image through
 * SpriteRleValid. A SpriteSet owns one block of pixel data that its images point into, so an image
 * from Get dies with the next Load or Free.
 */
#include "sprites.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include "display_context.h"
#include "file_names.h"

SurfaceView SurfaceOf(const DisplayContext* display) {
    return {display->Surface(), display->Pitch(), static_cast<int32_t>(display->Height())};
}

namespace {

// A control byte with the top bit set skips that many columns and carries no data; otherwise it
// counts the literal pixels that follow. 0x85 skips five columns, 0x03 is followed by three pixel
// bytes.
constexpr uint8_t kTransparentRun = 0x80;
constexpr uint8_t kRunLength = 0x7F;
// A pixel holds its hue in the top three bits and its shade in the low five: 0x6A is hue 0x60,
// shade 10.
constexpr uint8_t kHueMask = 0xE0;
constexpr uint8_t kShadeMask = 31;

// Keeps a sum within five bits, so that adding it to a hue cannot carry into the hue bits.
inline int32_t ClampShade(int32_t shade) { return shade < 0 ? 0 : (shade > 31 ? 31 : shade); }

// Moves past one row of RLE without drawing it.
const uint8_t* SkipRow(const uint8_t* src, int32_t width) {
    // Rows have no stored offsets, so the start of the next one is found only by walking this
    // one's runs.
    int32_t done = 0;
    while (done < width) {
        const uint8_t c = *src++;
        if (c & kTransparentRun) {
            done += c & kRunLength;
        } else {
            src += c;
            done += c;
        }
    }
    return src;
}

// Decodes one row whose first pixel lands at column x0 of `row`. Each
// literal run is cut to the row's columns [0, pitch) before the rule sees
// it, so the rules themselves never test bounds.
template <class SpanRule>
inline const uint8_t* DrawRow(const uint8_t* src, int32_t width, uint8_t* row, int32_t pitch, int32_t x0,
                              const SpanRule& rule) {
    int32_t column = x0;
    const int32_t end = x0 + width;
    while (column < end) {
        const uint8_t c = *src++;
        if (c & kTransparentRun) {
            column += c & kRunLength;
            continue;
        }
        // With column -3 and a run of 5, first is 3 and last 5, so two pixels land at columns 0
        // and 1. A run wholly outside gives first >= last and draws nothing.
        const int32_t first = column < 0 ? -column : 0;
        const int32_t last = column + c > pitch ? pitch - column : c;
        if (first < last) rule(row + column + first, src + first, last - first);
        // The whole run is consumed even when clipped, or the next control byte would be read from
        // pixel data.
        src += c;
        column += c;
    }
    return src;
}

inline uint8_t* RowAt(const SurfaceView& view, int32_t y) {
    return view.pixels + static_cast<std::ptrdiff_t>(y) * view.pitch;
}

// The frame all blitters but the shadow share: origin at the hot spot,
// rows above the target decoded and dropped, rows below it never reached.
template <class SpanRule>
void BlitImage(const SpriteImage& image, int32_t x, int32_t y, const SurfaceView& view, const SpanRule& rule) {
    const int32_t x0 = x - image.hotspotX;
    const int32_t y0 = y - image.hotspotY;
    if (!view.pixels || x0 >= view.pitch || y0 >= view.height) return;
    if (x0 + image.width <= 0 || y0 + image.height <= 0) return;
    // With y0 470, height 20 and a view 480 high, 10 rows remain. An image of width 0 may have
    // null data, but the row loops then read nothing.
    const int32_t rows = y0 + image.height > view.height ? view.height - y0 : image.height;
    const uint8_t* src = image.data;
    int32_t r = 0;
    for (; r < rows && y0 + r < 0; ++r) src = SkipRow(src, image.width);
    for (; r < rows; ++r) src = DrawRow(src, image.width, RowAt(view, y0 + r), view.pitch, x0, rule);
}

// Per-pixel rules over a visible span; `Pixel` maps (source, destination)
// to the value written.
template <class Pixel>
struct PerPixel {
    Pixel pixel;
    void operator()(uint8_t* dst, const uint8_t* src, int32_t n) const {
        for (int32_t i = 0; i < n; ++i) dst[i] = pixel(src[i], dst[i]);
    }
};
template <class Pixel>
PerPixel<Pixel> MakePerPixel(Pixel pixel) {
    return PerPixel<Pixel>{pixel};
}

struct CopySpan {
    void operator()(uint8_t* dst, const uint8_t* src, int32_t n) const { std::memcpy(dst, src, static_cast<size_t>(n)); }
};

// 0x7E with delta 4 gives shade 34, held at 31, so the result is 0x7F and the hue stays.
inline uint8_t Brightened(uint8_t s, int32_t delta) {
    return static_cast<uint8_t>((s & kHueMask) + ClampShade((s & kShadeMask) + delta));
}

// The source pixels' values are ignored; their presence alone darkens the background by four
// shades, stopping at 0. Shadows that overlap darken it again.
struct ShadowSpan {
    void operator()(uint8_t* dst, const uint8_t*, int32_t n) const {
        for (int32_t i = 0; i < n; ++i) {
            const int32_t shade = (dst[i] & kShadeMask) - 4;
            dst[i] = static_cast<uint8_t>((dst[i] & kHueMask) + (shade < 0 ? 0 : shade));
        }
    }
};

}  // namespace

bool SpriteRleValid(uint16_t width, uint16_t height, const uint8_t* data, uint32_t size) {
    uint32_t at = 0;
    for (uint32_t row = 0; row < height; ++row) {
        uint32_t done = 0;
        while (done < width) {
            if (at >= size) return false;
            const uint8_t c = data[at++];
            const uint32_t n = c & kRunLength;
            // A run may not cross the end of a row, because the decoders start each row at a fresh
            // control byte.
            if (done + n > width) return false;
            if (!(c & kTransparentRun)) {
                // Written as a subtraction because at never exceeds size here, whereas at + n
                // could wrap.
                if (n > size - at) return false;
                at += n;
            }
            done += n;
        }
    }
    return at == size;
}

void SpriteImage::Draw(int32_t x, int32_t y, const SurfaceView& view) const { BlitImage(*this, x, y, view, CopySpan{}); }

void SpriteImage::DrawBrightened(int32_t x, int32_t y, const SurfaceView& view, int8_t delta) const {
    // A zero delta changes no pixel, so the plain copy gives the same picture with less work.
    if (delta == 0) {
        Draw(x, y, view);
        return;
    }
    const int32_t d = delta;
    BlitImage(*this, x, y, view, MakePerPixel([d](uint8_t s, uint8_t) { return Brightened(s, d); }));
}

// The group is added as it stands, so its low five bits must be clear: 0x40 with shade 7 gives
// 0x47.
void SpriteImage::DrawRecoloured(int32_t x, int32_t y, const SurfaceView& view, uint8_t colourGroup,
                                 int8_t delta) const {
    const int32_t d = delta;
    BlitImage(*this, x, y, view, MakePerPixel([colourGroup, d](uint8_t s, uint8_t) {
                  return static_cast<uint8_t>(colourGroup + ClampShade((s & kShadeMask) + d));
              }));
}

// Source values below 32 are amounts of light added to the background, unaffected by delta; the
// others are brightened as usual. A 6 over 0x5C reaches shade 34, held at 31, and gives 0x5F.
void SpriteImage::DrawGlow(int32_t x, int32_t y, const SurfaceView& view, int8_t delta) const {
    const int32_t d = delta;
    BlitImage(*this, x, y, view, MakePerPixel([d](uint8_t s, uint8_t dst) {
                  if (s >= 32) return Brightened(s, d);
                  const int32_t shade = (dst & kShadeMask) + s;
                  return static_cast<uint8_t>((dst & kHueMask) + (shade > 31 ? 31 : shade));
              }));
}

// Takes the hue from the sprite and sums both shades: 0x65 over 0x2A with delta 0 gives 0x6F.
void SpriteImage::DrawWithTint(int32_t x, int32_t y, const SurfaceView& view, int8_t delta) const {
    const int32_t d = delta;
    BlitImage(*this, x, y, view, MakePerPixel([d](uint8_t s, uint8_t dst) {
                  return static_cast<uint8_t>((s & kHueMask) + ClampShade((dst & kShadeMask) + (s & kShadeMask) + d));
              }));
}

void SpriteImage::DrawShadow(int32_t x, int32_t y, const SurfaceView& view) const {
    // Even source rows only, each one row lower and one column further
    // right than the last, so the shadow leans left as it rises.
    const int32_t half = height / 2;
    // For height 20, the top shadow row starts 10 columns left of the image's own left edge and
    // the last one 1 column left of it.
    const int32_t x0 = x - hotspotX - half;
    const int32_t y0 = y - hotspotY / 2;
    if (!view.pixels || half == 0 || x0 >= view.pitch || y0 >= view.height) return;
    // The last row lies furthest right, so it decides whether the whole shadow is off the left
    // side.
    if (x0 + half - 1 + width <= 0 || y0 + half <= 0) return;
    const int32_t rows = y0 + half > view.height ? view.height - y0 : half;
    const uint8_t* src = data;
    int32_t i = 0;
    // Each shadow row uses up two source rows, so a row clipped at the top must skip both.
    for (; i < rows && y0 + i < 0; ++i) src = SkipRow(SkipRow(src, width), width);
    for (; i < rows; ++i) {
        src = DrawRow(src, width, RowAt(view, y0 + i), view.pitch, x0 + i, ShadowSpan{});
        src = SkipRow(src, width);
    }
}

void SpriteImage::Draw(int32_t x, int32_t y, DisplayContext* display) const { Draw(x, y, SurfaceOf(display)); }
void SpriteImage::DrawBrightened(int32_t x, int32_t y, DisplayContext* display, int8_t delta) const {
    DrawBrightened(x, y, SurfaceOf(display), delta);
}
void SpriteImage::DrawRecoloured(int32_t x, int32_t y, DisplayContext* display, uint8_t colourGroup,
                                 int8_t delta) const {
    DrawRecoloured(x, y, SurfaceOf(display), colourGroup, delta);
}
void SpriteImage::DrawGlow(int32_t x, int32_t y, DisplayContext* display, int8_t delta) const {
    DrawGlow(x, y, SurfaceOf(display), delta);
}
void SpriteImage::DrawWithTint(int32_t x, int32_t y, DisplayContext* display, int8_t delta) const {
    DrawWithTint(x, y, SurfaceOf(display), delta);
}
void SpriteImage::DrawShadow(int32_t x, int32_t y, DisplayContext* display) const { DrawShadow(x, y, SurfaceOf(display)); }

// ---------------------------------------------------------------- packs

namespace {

constexpr long kHeaderSize = 16;

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Leaves the file at its start, where ReadPack begins reading.
long FileSize(FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(file);
    if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
    return size;
}

}  // namespace

// The result of Load is dropped; after a failure count is 0 and Get returns null.
SpriteSet::SpriteSet(const char* path) { Load(path); }

SpriteSet::~SpriteSet() { Free(); }

void SpriteSet::Free() {
    delete[] images;
    delete[] imageData;
    images = nullptr;
    imageData = nullptr;
    count = 0;
}

SpriteImage* SpriteSet::Get(int32_t index) const {
    return index >= 0 && index < count ? &images[index] : nullptr;
}

bool SpriteSet::Load(const char* path) {
    // The old pack goes before the new file is opened, so a failed load leaves the set empty.
    Free();
    FILE* file = open_game_file(path, "rb");
    if (!file) return false;
    const bool ok = ReadPack(file);
    std::fclose(file);
    // ReadPack can fail with its arrays already allocated; they are released here.
    if (!ok) Free();
    return ok;
}

// Every size is checked against the file before anything is allocated for
// it, and every image's RLE against its size, so a bad pack can neither make
// us allocate wildly nor make a blitter read past its data.
bool SpriteSet::ReadPack(FILE* file) {
    const long fileSize = FileSize(file);
    uint8_t countBytes[2];
    if (fileSize < 2 || std::fread(countBytes, 1, 2, file) != 2) return false;
    const uint16_t announced = ReadU16(countBytes);
    // Three images put the end of the headers at 2 + 48 = 50.
    const long headersEnd = 2 + kHeaderSize * announced;
    if (headersEnd > fileSize) return false;
    if (announced == 0) return true;

    images = new (std::nothrow) SpriteImage[announced];
    if (!images) return false;
    // Summed in 64 bits, so large announced sizes cannot wrap past the check against the file
    // size.
    uint64_t total = 0;
    for (uint16_t i = 0; i < announced; ++i) {
        uint8_t header[kHeaderSize];
        if (std::fread(header, 1, kHeaderSize, file) != static_cast<size_t>(kHeaderSize)) return false;
        SpriteImage& image = images[i];
        image.width = ReadU16(header);
        image.height = ReadU16(header + 2);
        image.hotspotX = static_cast<int16_t>(ReadU16(header + 4));
        image.hotspotY = static_cast<int16_t>(ReadU16(header + 6));
        image.dataSize = ReadU32(header + 8);
        total += image.dataSize;
        if (image.width > kSpriteMaxSide || image.height > kSpriteMaxSide) return false;
        if (total > static_cast<uint64_t>(fileSize - headersEnd)) return false;
    }
    if (total > 0) {
        imageData = new (std::nothrow) uint8_t[total];
        if (!imageData || std::fread(imageData, 1, total, file) != total) return false;
    }
    uint64_t at = 0;
    for (uint16_t i = 0; i < announced; ++i) {
        SpriteImage& image = images[i];
        image.data = image.dataSize > 0 ? imageData + at : nullptr;
        at += image.dataSize;
        if (!SpriteRleValid(image.width, image.height, image.data, image.dataSize)) return false;
    }
    // Set last, so Get yields no image until all have passed validation.
    count = announced;
    return true;
}
