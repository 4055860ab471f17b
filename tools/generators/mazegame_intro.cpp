#include "mazegame_intro.h"

#include <algorithm>
#include <cmath>

#include "canvas8.h"
#include "mazegame_art.h"
#include "mazegame_palette.h"
#include "mazegame_theme.h"

namespace {

constexpr int kChaseFrames = 44;   // the run along the burrow
constexpr int kRevealFrames = 12;  // the title coming down
constexpr int kHoldFrames = 24;    // the title alone
constexpr int kFloor = 152;        // the burrow's floor row
constexpr int kPelletRow = 128;
constexpr int kSpriteScale = 2;

// The burrow seen from the side: earth above and below, a row of stones
// along its roof and floor, two lanterns on its back wall.
Canvas8 burrow() {
    Canvas8 c(kIntroWidth, kIntroHeight);
    for (int y = 0; y < kIntroHeight; ++y)
        for (int x = 0; x < kIntroWidth; ++x) {
            const bool inside = y >= 48 && y < kFloor;
            const float grain = art_noise(x / 3, y / 3, 80);
            const int shade = inside ? 3 + static_cast<int>(grain * 2.5f) : 6 + static_cast<int>(grain * 4);
            c.put(x, y, hue_shade(kHueAmber, shade));
        }
    for (int k = 0; k < 8; ++k) {
        const float x = art_noise(k, 0, 81) * kIntroWidth;
        c.line({x, 0}, {x + 12 * (art_noise(k, 1, 81) - 0.5f), 44}, 1.2f, Paint::flat(kHueAmber, 3));
    }
    for (int x = -6; x < kIntroWidth + 12; x += 14) {
        c.dome({static_cast<float>(x) + 4 * art_noise(x, 0, 82), 47}, 8, 5, 0, kHueGrey, 8, 20);
        c.dome({static_cast<float>(x) + 7, kFloor + 3}, 8, 5, 0, kHueGrey, 9, 22);
    }
    for (float x : {80.0f, 240.0f}) {
        c.fill_circle({x, 70}, 16, Paint::radial(kHueAmber, 10, {x, 70}, -0.35f));
        c.line({x, 52}, {x, 62}, 1, Paint::flat(kHueGrey, 10));
        c.dome({x, 68}, 4, 6, 0, kHueGold, 22, 31);
    }
    return c;
}

// `picture` (which faces left) blown up, turned to face right and placed
// with its feet on `floor`.
void place_facing_right(Canvas8& c, const MazePicture& picture, int x, int floor) {
    const Canvas8 sprite = canvas_of(picture).scaled(picture.width * kSpriteScale, picture.height * kSpriteScale);
    Canvas8 flipped(sprite.width(), sprite.height());
    for (int y = 0; y < sprite.height(); ++y)
        for (int px = 0; px < sprite.width(); ++px)
            if (sprite.drawn(px, y)) flipped.put(sprite.width() - 1 - px, y, sprite.at(px, y));
    c.stamp(flipped, x, floor - flipped.height());
}

// The beetle's left edge in chase frame t; it runs right, eating as it goes.
int beetle_x(int t) { return -60 + 10 * t; }

Canvas8 chase_frame(const Canvas8& background, int t) {
    Canvas8 c = background;
    const int bx = beetle_x(t);
    for (int x = 24; x < kIntroWidth; x += 24)
        if (x > bx + 52) {
            const MazePicture pellet = x == 288 ? power_pellet_picture() : pellet_picture();
            c.stamp(canvas_of(pellet), x - pellet.width / 2, kPelletRow - pellet.height / 2);
        }
    for (int g = 0; g < 3; ++g) {
        const int bob = static_cast<int>(std::lround(3 * std::sin(0.8f * static_cast<float>(t) + static_cast<float>(g))));
        place_facing_right(c, ghost_picture(g, MazeView::Side), bx - 64 - 52 * g, kFloor - 6 + bob);
    }
    place_facing_right(c, player_picture(MazeView::Side), bx, kFloor + 2 - 2 * (t % 2));
    return c;
}

}  // namespace

std::vector<std::vector<uint8_t>> maze_intro_frames() {
    const Canvas8 background = burrow();
    const Canvas8 title = canvas_of(maze_title_picture());
    std::vector<std::vector<uint8_t>> frames;
    for (int t = 0; t < kChaseFrames; ++t) frames.push_back(intro_pixels(chase_frame(background, t)));
    const Canvas8 chase_end = chase_frame(background, kChaseFrames - 1);
    for (int k = 0; k < kRevealFrames; ++k)
        frames.push_back(intro_pixels(curtain_frame(chase_end, title, k, kRevealFrames)));
    for (int k = 0; k < kHoldFrames; ++k) frames.push_back(intro_pixels(title));
    return frames;
}

bool write_mazegame_intro(const char* program, const GeneratorFolders& folders) {
    return write_intro_animation(program, folders, maze_intro_frames(), mazegame_palette());
}
