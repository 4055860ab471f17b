// Sprite packs (".spk") and the six RLE blitters.
//
// An image is stored run-length encoded, row after row with no row marker;
// each row is a sequence of runs adding up to exactly its width. A control
// byte c with bit 7 set is (c & 127) transparent pixels; otherwise c literal
// pixel bytes follow (c = 0 is an empty run). Pixels are hue * 32 + shade.
//
// Every image is checked when its pack is loaded, so the blitters trust the
// data they decode. They clip against the target's rows [0, pitch) and
// rows [0, height).
#pragma once

#include <cstdint>
#include <cstdio>

class DisplayContext;

// A plain 8-bit drawing target: `height` rows of `pitch` bytes.
struct SurfaceView {
    uint8_t* pixels;
    int32_t pitch;
    int32_t height;
};

// The display's current back buffer (read afresh: the kit may move it).
SurfaceView SurfaceOf(const DisplayContext* display);

// Sides larger than this make a pack unusable.
constexpr uint16_t kSpriteMaxSide = 1024;

// True when `size` bytes of RLE make exactly `height` rows of `width`
// pixels, with no run crossing a row's end and no byte left over.
bool SpriteRleValid(uint16_t width, uint16_t height, const uint8_t* data, uint32_t size);

struct SpriteImage {
    uint16_t width = 0;
    uint16_t height = 0;
    int16_t hotspotX = 0;   // drawn with this column at the given x
    int16_t hotspotY = 0;   // and this row at the given y
    uint32_t dataSize = 0;
    const uint8_t* data = nullptr;  // null when dataSize is 0

    // The source pixel as it is.
    void Draw(int32_t x, int32_t y, DisplayContext* display) const;
    // The shade moved by delta within the pixel's own hue (delta 0 is Draw).
    void DrawBrightened(int32_t x, int32_t y, DisplayContext* display, int8_t delta) const;
    // The shade moved by delta, put into colourGroup (a hue base 0, 32, ... 224).
    void DrawRecoloured(int32_t x, int32_t y, DisplayContext* display, uint8_t colourGroup, int8_t delta) const;
    // Source pixels below 32 add their value as light to the shade beneath;
    // the others are drawn brightened.
    void DrawGlow(int32_t x, int32_t y, DisplayContext* display, int8_t delta) const;
    // The shade beneath plus the source's shade plus delta, in the source's hue.
    void DrawWithTint(int32_t x, int32_t y, DisplayContext* display, int8_t delta) const;
    // The image's shape darkening what is beneath by 4 shades, squashed to
    // half height (even rows only) and leaning left upwards by one pixel a row.
    void DrawShadow(int32_t x, int32_t y, DisplayContext* display) const;

    // The same six onto a plain surface.
    void Draw(int32_t x, int32_t y, const SurfaceView& view) const;
    void DrawBrightened(int32_t x, int32_t y, const SurfaceView& view, int8_t delta) const;
    void DrawRecoloured(int32_t x, int32_t y, const SurfaceView& view, uint8_t colourGroup, int8_t delta) const;
    void DrawGlow(int32_t x, int32_t y, const SurfaceView& view, int8_t delta) const;
    void DrawWithTint(int32_t x, int32_t y, const SurfaceView& view, int8_t delta) const;
    void DrawShadow(int32_t x, int32_t y, const SurfaceView& view) const;
};

// A pack of images, owner of their headers and data.
class SpriteSet {
public:
    SpriteSet() = default;
    // An empty set, then Load.
    explicit SpriteSet(const char* path);
    ~SpriteSet();
    SpriteSet(const SpriteSet&) = delete;
    SpriteSet& operator=(const SpriteSet&) = delete;

    // Replaces the content with the pack's images. Any fault (missing file,
    // a count or size beyond the file, a side above kSpriteMaxSide, RLE
    // that does not fit its image) leaves the set empty and returns false.
    bool Load(const char* path);
    void Free();
    // Null outside 0..Count()-1.
    SpriteImage* Get(int32_t index) const;
    uint16_t Count() const { return count; }

private:
    bool ReadPack(FILE* file);

    uint16_t count = 0;
    SpriteImage* images = nullptr;
    uint8_t* imageData = nullptr;  // every image's RLE, one after the other
};
