/*
 * Collects drawn images as cropped frames in call order, then hands them to the pack writer in one
 * go. A frame's number is its place in that order, so blank images still take a slot.
 */
#include "shooter_pack.h"

#include "spk_writer.h"

void SpritePackBuilder::add(const Canvas8& image, int hotspot_x, int hotspot_y) {
    int x0, y0, x1, y1;
    if (!image.drawn_bounds(x0, y0, x1, y1)) {
        add_unused();
        return;
    }
    // The crop moves the origin, so the hot spot moves with it: x = 16 with five empty columns on
    // the left becomes 11.
    frames_.push_back({image.cropped(x0, y0, x1, y1), hotspot_x - x0, hotspot_y - y0});
}

void SpritePackBuilder::add_centred(const Canvas8& image) { add(image, image.width() / 2, image.height() / 2); }

void SpritePackBuilder::add_unused() { frames_.push_back({Canvas8(1, 1), 0, 0}); }

bool SpritePackBuilder::save(const std::string& path, size_t expected_frames, std::string& error) const {
    // A count mismatch would shift frame numbers, so nothing is written.
    if (frames_.size() != expected_frames) {
        error = path + ": " + std::to_string(frames_.size()) + " frames drawn, " + std::to_string(expected_frames) +
                " expected";
        return false;
    }
    std::vector<SpriteFrame> frames;
    for (const Frame& frame : frames_)
        frames.push_back({frame.image.width(), frame.image.height(), frame.hotspot_x, frame.hotspot_y,
                          frame.image.pixels(), frame.image.opaque()});
    if (!save_spk(path, frames)) {
        error = path + ": cannot write the pack";
        return false;
    }
    return true;
}
