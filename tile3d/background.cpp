#include "tile3d/background.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "tile3d/error_box.h"
#include "tile3d/named_alloc.h"
#include "tile3d/viewport.h"
#include "tile3d/world.h"

PanoramaBackground panorama;

void free_background_picture() {
    if (!panorama.loaded) return;
    zq_mem_alooc_free(panorama.picture.pixels);
    panorama.picture = {};
    panorama.loaded = 0;
}

void free_background() {
    if (!panorama.scaled.exists) return;
    zq_mem_alooc_free(panorama.scaled.pixels);
    panorama.scaled = {};
}

// Nearest neighbour: copy row r shows picture row (r x step down) >> 16,
// column c picture column (c x step across) >> 16, both steps in 16.16.
void resize_background(s32 height, s32 width) {
    if (!panorama.loaded) return;
    free_background();
    if (height < 1 || width < 1) return;
    const int64_t size = static_cast<int64_t>(height) * width;
    u8* pixels = size <= UINT32_MAX ? static_cast<u8*>(zq_mem_alooc(static_cast<u32>(size),
                                                                    "background data in resize background"))
                                    : nullptr;
    if (!pixels) fatal_error("Not enough memory for background");
    const PcxPicture& picture = panorama.picture;
    const int64_t step_across = static_cast<int64_t>(picture.width) * 65536 / width;
    const int64_t step_down = static_cast<int64_t>(picture.height) * 65536 / height;
    int64_t down = 0;
    for (s32 r = 0; r < height; ++r, down += step_down) {
        const u8* from = picture.pixels + (down >> 16) * picture.width;
        u8* to = pixels + static_cast<int64_t>(r) * width;
        int64_t across = 0;
        for (s32 c = 0; c < width; ++c, across += step_across) to[c] = from[across >> 16];
    }
    panorama.scaled = {width, height, pixels, 1};
    ++panorama.scaled_builds;
}

bool background_covers_frame() {
    const ScaledBackground& b = panorama.scaled;
    return b.exists && frame_buffer && b.width > viewport.max_x && b.height > viewport.max_y;
}

// The window follows the camera across the world's width, from the copy's
// left edge at x = 0 to its right edge at the far side, and up and down
// with its height. A copy smaller than the screen (scales below 100) fills
// what it covers from the top-left corner.
void draw_background(double x, double height) {
    const ScaledBackground& b = panorama.scaled;
    if (!b.exists || !frame_buffer) return;
    const s32 sw = viewport.max_x + 1, sh = viewport.max_y + 1;
    const double ww = static_cast<double>(level_settings.world_width) * level_settings.cell_size;
    s32 column = saturating_trunc(x * (b.width - 1 - sw) / ww);
    s32 row = saturating_trunc((b.height - sh) / 2 - height * (b.height - sh) / ww);
    column = std::max(0, std::min(column, b.width - sw));
    row = std::max(0, std::min(row, b.height - sh));
    const s32 columns = std::min(sw, b.width), rows = std::min(sh, b.height);
    for (s32 y = 0; y < rows; ++y)
        std::memcpy(frame_buffer + static_cast<int64_t>(y) * sw, b.pixels + static_cast<int64_t>(row + y) * b.width + column,
                    static_cast<size_t>(columns));
}
