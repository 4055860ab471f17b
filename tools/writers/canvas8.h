// A small 8-bit drawing canvas for procedural art in a palette of 8 hues x
// 32 shades (index = hue x 32 + shade, shade 0 darkest). Besides its palette
// indices the canvas keeps a mask of the pixels drawn, so a sprite's holes
// are simply the pixels nothing was drawn on.
//
// Shapes take float coordinates (pixel centres at +0.5) so art can be laid
// out in any rotation; every shape is painted through a `Paint`, a hue with a
// shade that may change linearly and with the distance from a point.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Palette index of a hue (0-7, wrapped) and a shade (clamped to 0-31).
uint8_t hue_shade(int hue, int shade);

struct CanvasPoint {
    float x = 0, y = 0;
};

struct Paint {
    int hue = 0;
    float shade = 0;         // at the origin
    float per_x = 0;         // shade change per pixel to the right
    float per_y = 0;         // shade change per pixel downwards
    float per_distance = 0;  // shade change per pixel of distance from the origin
    CanvasPoint origin;

    static Paint flat(int hue, float shade) { return {hue, shade, 0, 0, 0, {}}; }
    static Paint vertical(int hue, float top_shade, float top_y, float per_y) {
        return {hue, top_shade, 0, per_y, 0, {0, top_y}};
    }
    static Paint radial(int hue, float centre_shade, CanvasPoint centre, float per_distance) {
        return {hue, centre_shade, 0, 0, per_distance, centre};
    }
    // The palette index at a pixel centre.
    uint8_t colour_at(float x, float y) const;
};

// Direction of the light for dome shading: from the upper left, toward the viewer.
struct Light {
    float x = -0.45f, y = -0.6f, z = 0.66f;
};

class Canvas8 {
public:
    Canvas8(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    const std::vector<uint8_t>& opaque() const { return opaque_; }

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    uint8_t at(int x, int y) const;          // 0 outside
    bool drawn(int x, int y) const;          // false outside
    void put(int x, int y, uint8_t colour);  // ignored outside
    void erase(int x, int y);
    void fill(uint8_t colour);

    // Rectangles with inclusive pixel corners.
    void fill_rect(int x0, int y0, int x1, int y1, const Paint& paint);

    // Every pixel whose centre lies within `thickness / 2` of the segment.
    void line(CanvasPoint a, CanvasPoint b, float thickness, const Paint& paint);
    void fill_circle(CanvasPoint centre, float radius, const Paint& paint);
    void ring(CanvasPoint centre, float radius, float thickness, const Paint& paint);
    // An ellipse with radii rx, ry turned by `angle` radians.
    void fill_ellipse(CanvasPoint centre, float rx, float ry, float angle, const Paint& paint);
    // Even-odd filling of a closed polygon.
    void fill_polygon(std::span<const CanvasPoint> points, const Paint& paint);

    // An ellipse shaded as a lit dome in one hue, from `dark` at the rim
    // facing away from the light to `bright` where it faces the light.
    void dome(CanvasPoint centre, float rx, float ry, float angle, int hue, float dark, float bright, Light light = {});

    // Undrawn pixels with a drawn 4-neighbour become `colour`.
    void outline(uint8_t colour);
    // Changes the shade of every drawn pixel by `delta`, keeping its hue.
    void shift_shades(int delta);
    // The drawn pixels of `source` placed with its top left at (x, y).
    void stamp(const Canvas8& source, int x, int y);
    // Undraws every pixel that is drawn on `shape` (placed at the top left).
    void cut_out(const Canvas8& shape);

    // Nearest-pixel resampling to a new size.
    Canvas8 scaled(int width, int height) const;
    // The smallest rectangle holding every drawn pixel; false when none is.
    bool drawn_bounds(int& x0, int& y0, int& x1, int& y1) const;
    Canvas8 cropped(int x0, int y0, int x1, int y1) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    std::vector<uint8_t> opaque_;
};
