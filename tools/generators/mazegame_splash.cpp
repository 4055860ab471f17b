#include "mazegame_splash.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "canvas8.h"
#include "mazegame_palette.h"
#include "pcx_writer.h"

namespace {

constexpr int kHorizon = 96;  // the row where the maze floor meets the sky
constexpr float kVanishX = kSplashWidth / 2.0f;
constexpr int kTitleGap = 4;  // between the title's words, in letter pixels

// A fixed pseudo-random value in 0..1 for a pixel and a salt.
float hash01(int x, int y, int salt) {
    uint32_t h = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 2246822519u ^
                 static_cast<uint32_t>(salt) * 3266489917u;
    h = (h ^ (h >> 15)) * 2246822519u;
    return static_cast<float>((h ^ (h >> 13)) & 0xFFFF) / 65535.0f;
}

// The sprite's drawn pixels, each `scale` x `scale`, its top left at (x, y).
void stamp(Canvas8& canvas, const MazePicture& picture, int x, int y, int scale) {
    for (int py = 0; py < picture.height; ++py)
        for (int px = 0; px < picture.width; ++px) {
            const uint8_t colour = picture.pixels[static_cast<size_t>(py) * picture.width + px];
            if (colour == 0) continue;
            canvas.fill_rect(x + px * scale, y + py * scale, x + px * scale + scale - 1, y + py * scale + scale - 1,
                             Paint::flat(colour / 32, static_cast<float>(colour % 32)));
        }
}

// Sky darkening upwards with scattered stars.
void draw_sky(Canvas8& c) {
    for (int y = 0; y < kHorizon; ++y)
        for (int x = 0; x < kSplashWidth; ++x) {
            const float depth = 3 + static_cast<float>(y) * 7 / kHorizon;
            const int shade = static_cast<int>(depth) + (hash01(x, y, 1) < depth - std::floor(depth));
            uint8_t colour = hue_shade(kHueBlue, shade);
            if (hash01(x, y, 2) > 0.994f) colour = hue_shade(kHueGrey, 18 + static_cast<int>(hash01(y, x, 3) * 13));
            c.put(x, y, colour);
        }
}

// The maze floor in perspective: rows of slabs toward the horizon, walls
// along the sides, pellets down the middle lane.
void draw_floor(Canvas8& c) {
    const int bottom = kSplashHeight - kSplashTextBand;
    for (int y = kHorizon; y < bottom; ++y) {
        const float near = static_cast<float>(y - kHorizon + 1) / (bottom - kHorizon);  // 0 far, 1 near
        const float depth = 1 / near;                                                      // distance in slabs
        for (int x = 0; x < kSplashWidth; ++x) {
            const float across = (static_cast<float>(x) - kVanishX) / (near * 60);  // slabs from the middle
            const bool wall = std::fabs(across) > 2.5f;
            const bool seam = std::fabs(across - std::round(across)) < 0.04f / near + 0.02f ||
                              std::fabs(depth * 2 - std::round(depth * 2)) < 0.05f * depth;
            int shade = 6 + static_cast<int>(near * 12);
            if (seam) shade -= 4;
            c.put(x, y, wall ? hue_shade(kHueViolet, 4 + static_cast<int>(near * 12) + (seam ? -3 : 0))
                             : hue_shade(kHueBlue, shade));
        }
    }
    c.fill_rect(0, bottom, kSplashWidth - 1, kSplashHeight - 1, Paint::flat(kHueBlue, 2));
    const float edge = static_cast<float>(bottom);
    c.line({0, edge}, {kSplashWidth, edge}, 1.5f, Paint::flat(kHueGold, 20));
    // Pellets shrinking toward the horizon, then a power pellet.
    for (int k = 1; k <= 7; ++k) {
        const float depth = 1.15f + 0.55f * static_cast<float>(k);
        const float y = kHorizon + (bottom - kHorizon) / depth;
        const float r = 5.5f / depth;
        c.dome({kVanishX - 30 / depth, y - r - 1}, r, r, 0, kHueGold, 16, 31);
    }
}

// The title's words in the sprite lettering, blown up and centred, over a
// soft glow that lifts them off the sky; the moon rises behind.
void draw_title(Canvas8& c, const std::string& title) {
    std::vector<MazePicture> words;
    int width = 0;
    for (size_t start = 0; start < title.size();) {
        const size_t end = std::min(title.find(' ', start), title.size());
        std::string word;
        for (size_t i = start; i < end; ++i)
            word.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(title[i]))));
        if (!word.empty()) {
            words.push_back(text_picture("TITLE", word, kHueGold));
            width += words.back().width + kTitleGap;
        }
        start = end + 1;
    }
    width -= kTitleGap;
    const int scale = std::clamp((kSplashWidth - 24) / std::max(width, 1), 1, 4);
    const CanvasPoint centre{kSplashWidth / 2.0f, 46};
    c.fill_ellipse(centre, static_cast<float>(width * scale) / 2 + 10, 30, 0,
                   Paint::radial(kHueViolet, 9, centre, -0.04f));
    c.dome({372, 16}, 11, 11, 0, kHueGold, 20, 31);
    int x = (kSplashWidth - width * scale) / 2;
    for (const MazePicture& word : words) {
        stamp(c, word, x, static_cast<int>(centre.y) - word.height * scale / 2, scale);
        x += (word.width + kTitleGap) * scale;
    }
}

}  // namespace

MazePicture maze_splash_picture(const std::string& title) {
    Canvas8 c(kSplashWidth, kSplashHeight);
    draw_sky(c);
    draw_floor(c);
    draw_title(c, title);
    // The beetle runs toward the viewer's left, three ghosts close behind.
    const int ground = kSplashHeight - kSplashTextBand - 6;
    stamp(c, ghost_picture(2, MazeView::Side), 318, ground - 64, 2);
    stamp(c, ghost_picture(1, MazeView::Side), 262, ground - 70, 2);
    stamp(c, ghost_picture(0, MazeView::Side), 200, ground - 78, 2);
    stamp(c, player_picture(MazeView::Side), 64, ground - 96, 3);
    for (int k = 0; k < 3; ++k) stamp(c, pellet_picture(), 36 - 14 * k, ground - 30, 1);
    MazePicture picture{"SPLASH", kSplashWidth, kSplashHeight, {}};
    picture.pixels.resize(c.pixels().size());
    std::transform(c.pixels().begin(), c.pixels().end(), picture.pixels.begin(), game_colour);
    return picture;
}

bool write_mazegame_splash(const char* program, const GeneratorFolders& folders, const std::string& title,
                           const std::string& bitmap) {
    std::string relative = bitmap;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const std::filesystem::path path = folders.output + "/" + relative;
    const MazePicture picture = maze_splash_picture(title);
    const auto palette = mazegame_palette();
    std::error_code made;
    std::filesystem::create_directories(path.parent_path(), made);
    if (made || !save_pcx8(path.string(), {picture.width, picture.height, picture.pixels, palette})) {
        std::fprintf(stderr, "%s: cannot write %s\n", program, path.string().c_str());
        return false;
    }
    return true;
}
