#include "engine/drawn_picture.h"

#include <bitset>
#include <cstring>
#include <vector>

#include "engine/display.h"

namespace {

constexpr size_t kPaletteBytes = 768;

struct DrawnPicture {
    const IDirectDrawSurface2* surface = nullptr;  // the back surface it was drawn onto
    u32 bit_count = 0;
    s16 x = 0, y = 0, width = 0, height = 0;
    std::vector<u8> pixels;      // a copy of the picture's indices
    u8 palette[kPaletteBytes];   // the engine palette it was drawn through (above 8 bits)
    std::bitset<256> used;       // the indices it holds, once `used_known`
    bool used_known = false;
    bool back_holds = false;     // the back page holds it
    bool front_holds = false;    // the front page (a flip chain's) holds it
};

DrawnPicture drawn;

size_t picture_bytes(const ZQ_IMAGE* image) {
    return image->width > 0 && image->height > 0 ? static_cast<size_t>(image->width) * image->height : 0;
}

// Above 8 bits the palette is drawn into the pixels; a change of colours
// the picture does not use changes nothing.
bool colours_as_drawn() {
    const u8* now = zq_display_state.palette;
    if (drawn.bit_count <= 8 || std::memcmp(now, drawn.palette, kPaletteBytes) == 0) return true;
    if (!drawn.used_known) {
        drawn.used.reset();
        for (const u8 index : drawn.pixels) drawn.used.set(index);
        drawn.used_known = true;
    }
    for (size_t i = 0; i < 256; ++i)
        if (drawn.used.test(i) && std::memcmp(now + 3 * i, drawn.palette + 3 * i, 3) != 0) return false;
    return true;
}

// `image` onto `surface` now would draw what was drawn last.
bool same_picture(const ZQ_IMAGE* image, const IDirectDrawSurface2* surface) {
    const size_t bytes = picture_bytes(image);
    return surface == drawn.surface && image->pixels && bytes == drawn.pixels.size() && image->x == drawn.x &&
           image->y == drawn.y && image->width == drawn.width && image->height == drawn.height &&
           std::memcmp(image->pixels, drawn.pixels.data(), bytes) == 0 && colours_as_drawn();
}

}  // namespace

bool zq_drawn_picture_held(const ZQ_IMAGE* image, const IDirectDrawSurface2* surface) {
    return drawn.back_holds && same_picture(image, surface);
}

void zq_drawn_picture_note(const ZQ_IMAGE* image, const IDirectDrawSurface2* surface, u32 bit_count) {
    const size_t bytes = picture_bytes(image);
    if (!image->pixels || bytes == 0) {
        zq_drawn_picture_forget();
        return;
    }
    const bool known = (drawn.back_holds || drawn.front_holds) && bit_count == drawn.bit_count;
    if (!known || !same_picture(image, surface)) {
        drawn.surface = surface;
        drawn.bit_count = bit_count;
        drawn.x = image->x, drawn.y = image->y, drawn.width = image->width, drawn.height = image->height;
        drawn.pixels.assign(image->pixels, image->pixels + bytes);
        std::memcpy(drawn.palette, zq_display_state.palette, kPaletteBytes);
        drawn.used_known = false;
        drawn.front_holds = false;
    }
    drawn.back_holds = true;
}

void zq_drawn_picture_flipped() { std::swap(drawn.back_holds, drawn.front_holds); }

void zq_drawn_picture_forget() { drawn.back_holds = drawn.front_holds = false; }
