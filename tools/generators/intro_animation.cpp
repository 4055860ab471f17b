/*
 * Turns drawn canvases into the frames of an intro and saves them as a FLC file. Canvases are
 * composed first, with curtain_frame for the closing title, and intro_pixels then converts each to
 * the palette entries that write_intro_animation expects.
 */
#include "intro_animation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "flic_writer.h"
#include "palette_ramps.h"

std::vector<uint8_t> intro_pixels(const Canvas8& canvas) {
    std::vector<uint8_t> pixels(canvas.pixels().size());
    std::transform(canvas.pixels().begin(), canvas.pixels().end(), pixels.begin(), game_colour);
    return pixels;
}

Canvas8 curtain_frame(const Canvas8& under, const Canvas8& title, int k, int frames) {
    Canvas8 c = under;
    // Counting from k + 1 makes t exactly 1 in the last frame. The max avoids a division by zero.
    const float t = static_cast<float>(k + 1) / static_cast<float>(std::max(frames, 1));
    const int height = std::min(under.height(), title.height());
    const int width = std::min(under.width(), title.width());
    // Eases out: halfway, at t = 0.5, a 200-row title already covers 200 * (1 - 0.25) = 150 rows.
    const int bottom = static_cast<int>(std::lround(static_cast<float>(height) * (1 - (1 - t) * (1 - t))));
    for (int y = 0; y < bottom; ++y)
        for (int x = 0; x < width; ++x) c.put(x, y, title.at(x, y + height - bottom));
    return c;
}

bool write_intro_animation(const char* program, const GeneratorFolders& folders,
                           const std::vector<std::vector<uint8_t>>& pictures,
                           const std::array<RgbColor, 256>& palette) {
    std::vector<FlicFrame> frames;
    // Every frame carries the same palette.
    for (const std::vector<uint8_t>& p : pictures) frames.push_back({p, palette});
    const FlicAnimation animation{FlicFormat::Flc, kIntroWidth, kIntroHeight, kIntroFrameMilliseconds, frames};
    const std::filesystem::path path = folders.output + "/DATA/INTRO.FLC";
    std::error_code made;
    std::filesystem::create_directories(path.parent_path(), made);
    if (made || !save_flic(path.string(), animation)) {
        std::fprintf(stderr, "%s: cannot write %s\n", program, path.string().c_str());
        return false;
    }
    return true;
}
