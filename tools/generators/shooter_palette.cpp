/*
 * Reads colour rows grouped under section headings and expands them into 256-entry palettes. Rows
 * are first gathered per section and hue; only when the whole text has parsed are the sections
 * checked for missing hues and blended. An entry's index is hue * 32 + shade, the layout the
 * drawing code relies on.
 */
#include "shooter_palette.h"

#include <cmath>
#include <map>
#include <vector>

#include "shooter_content.h"

namespace {

constexpr int kHues = 8;
constexpr int kShades = 32;
constexpr int kMidShade = 16;

struct HueStops {
    // Set once a row has supplied all three colours; it tells a missing hue from one that is
    // really black.
    bool given = false;
    int rgb[3][3] = {};  // shade 0, 16, 31
};

uint8_t blend(int from, int to, float t) {
    return static_cast<uint8_t>(std::lround(static_cast<float>(from) + (static_cast<float>(to - from)) * t));
}

void fill_palette(const HueStops (&hues)[kHues], Palette256& palette) {
    for (int hue = 0; hue < kHues; ++hue)
        for (int shade = 0; shade < kShades; ++shade) {
            // Shade 16 belongs to the lower half with t = 1, so it hits the middle colour exactly.
            // Shade 8 lies halfway between the first two colours, shade 20 is 4/15 of the way from
            // the middle to the last, and shade 31 reaches the last.
            const bool upper = shade > kMidShade;
            const int* from = hues[hue].rgb[upper ? 1 : 0];
            const int* to = hues[hue].rgb[upper ? 2 : 1];
            const float t = upper ? static_cast<float>(shade - kMidShade) / (kShades - 1 - kMidShade)
                                  : static_cast<float>(shade) / kMidShade;
            palette[hue * kShades + shade] = {blend(from[0], to[0], t), blend(from[1], to[1], t),
                                              blend(from[2], to[2], t)};
        }
}

}  // namespace

bool load_shooter_palettes(const std::string& path, ShooterPalettes& palettes, std::string& error) {
    std::vector<ContentLine> lines;
    if (!read_content_lines(path, lines, error)) return false;
    std::map<std::string, Palette256*> sections = {{"[play]", &palettes.play},
                                                   {"[intro]", &palettes.intro},
                                                   {"[trail1]", &palettes.trail1},
                                                   {"[trail2]", &palettes.trail2}};
    std::map<std::string, HueStops[kHues]> read;
    std::string current;
    for (const ContentLine& line : lines) {
        const std::vector<std::string> words = split_words(line.text);
        if (words.size() == 1 && sections.count(words[0])) {
            // A section may be opened again later; its rows add to those already read.
            current = words[0];
            continue;
        }
        // hue, name, then three colours of three components.
        if (current.empty() || words.size() != 11) {
            error = content_error(path, line.number, "expected a [section] or: hue name r g b r g b r g b");
            return false;
        }
        const int hue = std::atoi(words[0].c_str());
        // atoi gives 0 for text that is no number, so the value is turned back into text and
        // compared. This rejects "x" as well as "07".
        if (hue < 0 || hue >= kHues || words[0] != std::to_string(hue)) {
            error = content_error(path, line.number, "hue must be 0-7");
            return false;
        }
        // A second row for the same hue in the same section replaces the first.
        HueStops& stops = read[current][hue];
        for (int i = 0; i < 9; ++i) {
            const std::string& word = words[2 + i];
            const int value = std::atoi(word.c_str());
            if (word != std::to_string(value) || value < 0 || value > 255) {
                error = content_error(path, line.number, "colour components must be 0-255");
                return false;
            }
            // Nine numbers fill three colours in turn: i = 5 is the blue of the middle colour.
            stops.rgb[i / 3][i % 3] = value;
        }
        stops.given = true;
    }
    // Palettes are filled as their sections pass, so a failure here can leave earlier ones already
    // written.
    for (const auto& [name, palette] : sections) {
        auto found = read.find(name);
        for (int hue = 0; hue < kHues; ++hue)
            if (found == read.end() || !found->second[hue].given) {
                error = path + ": section " + name + " lacks hue " + std::to_string(hue);
                return false;
            }
        fill_palette(found->second, *palette);
    }
    // Must follow the blending, which would otherwise overwrite it. Entry 0 of the play palette is
    // black whatever hue 0 says.
    palettes.play[0] = {0, 0, 0};
    return true;
}
