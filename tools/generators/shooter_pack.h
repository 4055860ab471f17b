// The frames of one sprite pack as the art code draws them, in frame order,
// each with its hot spot; saved through the pack writer.
#pragma once

#include <string>
#include <vector>

#include "canvas8.h"

class SpritePackBuilder {
public:
    // Adds the drawn part of `image` (cropped to its drawn pixels) with the
    // hot spot given in the image's own coordinates. An image with nothing
    // drawn becomes a one-pixel hole.
    void add(const Canvas8& image, int hotspot_x, int hotspot_y);
    // As add(), with the hot spot at the image's centre.
    void add_centred(const Canvas8& image);
    // A frame no screen draws, kept so the numbering holds.
    void add_unused();
    size_t size() const { return frames_.size(); }

    // Saves the pack; false with a message when it does not hold exactly
    // `expected_frames` or cannot be written.
    bool save(const std::string& path, size_t expected_frames, std::string& error) const;

private:
    struct Frame {
        Canvas8 image;
        int hotspot_x, hotspot_y;
    };
    std::vector<Frame> frames_;
};
