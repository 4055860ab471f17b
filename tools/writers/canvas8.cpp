/*
 * Draws shapes into two arrays of equal size, palette indices and a drawn mask, both indexed by y
 * * width + x. The curved, slanted and polygon shapes each give a bounding box, a coverage test
 * and a paint step to one shared pixel scan, and the paint step ends in `put`, which clips and
 * marks the pixel drawn. Copying, cropping and scaling carry the mask along, so holes stay holes.
 * Undrawn pixels hold index 0, but so may drawn ones, so only the mask tells them apart.
 */
#include "canvas8.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kShades = 32;
constexpr int kHues = 8;

// Calls paint(x, y) for every pixel of the canvas whose centre lies in the
// box and passes `covers`.
template <typename Covers, typename Paint>
void for_pixels_in(const Canvas8& canvas, float x0, float y0, float x1, float y1, Covers covers, Paint paint) {
    // The box is rounded outwards and then clipped to the canvas, so it may take in a pixel too
    // many; `covers` makes the decision. On an empty canvas `right` or `bottom` is -1 and nothing
    // is visited.
    const int left = std::max(0, static_cast<int>(std::floor(x0)));
    const int top = std::max(0, static_cast<int>(std::floor(y0)));
    const int right = std::min(canvas.width() - 1, static_cast<int>(std::ceil(x1)));
    const int bottom = std::min(canvas.height() - 1, static_cast<int>(std::ceil(y1)));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const float cx = static_cast<float>(x) + 0.5f;
            const float cy = static_cast<float>(y) + 0.5f;
            if (covers(cx, cy)) paint(x, y, cx, cy);
        }
}

// Projects the point onto the segment and clamps the position to its ends, which gives lines round
// caps. A segment of no length keeps t at 0, so the distance is to `a` and the line becomes a dot.
float distance_to_segment(float px, float py, CanvasPoint a, CanvasPoint b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length_squared = dx * dx + dy * dy;
    float t = length_squared > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / length_squared : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = a.x + t * dx - px, ey = a.y + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

uint8_t hue_shade(int hue, int shade) {
    // Hue 9 wraps to 1 while shade 40 stops at 31, giving 1 * 32 + 31 = 63; a shade too large
    // can't spill into the next hue.
    return static_cast<uint8_t>((hue & (kHues - 1)) * kShades + std::clamp(shade, 0, kShades - 1));
}

uint8_t Paint::colour_at(float x, float y) const {
    const float dx = x - origin.x, dy = y - origin.y;
    float result = shade + per_x * dx + per_y * dy;
    if (per_distance != 0) result += per_distance * std::sqrt(dx * dx + dy * dy);
    // Rounded here and clamped in `hue_shade`, so a gradient may run past either end and simply
    // goes flat there.
    return hue_shade(hue, static_cast<int>(std::lround(result)));
}

// The members are initialised in the order the class declares them: both arrays take their size
// from values set before them, so that order must stay. Negative sizes become 0.
Canvas8::Canvas8(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * height_, 0),
      opaque_(pixels_.size(), 0) {}

uint8_t Canvas8::at(int x, int y) const { return inside(x, y) ? pixels_[static_cast<size_t>(y) * width_ + x] : 0; }

bool Canvas8::drawn(int x, int y) const { return inside(x, y) && opaque_[static_cast<size_t>(y) * width_ + x] != 0; }

void Canvas8::put(int x, int y, uint8_t colour) {
    if (!inside(x, y)) return;
    const size_t index = static_cast<size_t>(y) * width_ + x;
    pixels_[index] = colour;
    opaque_[index] = 1;
}

void Canvas8::erase(int x, int y) {
    if (!inside(x, y)) return;
    const size_t index = static_cast<size_t>(y) * width_ + x;
    pixels_[index] = 0;
    opaque_[index] = 0;
}

void Canvas8::fill(uint8_t colour) {
    std::fill(pixels_.begin(), pixels_.end(), colour);
    std::fill(opaque_.begin(), opaque_.end(), 1);
}

void Canvas8::fill_rect(int x0, int y0, int x1, int y1, const Paint& paint) {
    for (int y = std::max(0, y0); y <= std::min(height_ - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(width_ - 1, x1); ++x)
            put(x, y, paint.colour_at(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
}

void Canvas8::line(CanvasPoint a, CanvasPoint b, float thickness, const Paint& paint) {
    // The minimum reach of 0.71 is just over half a pixel's diagonal (0.7071), so each pixel the
    // segment passes through has its centre in reach. Thicknesses up to 1.42 therefore draw alike.
    const float half = std::max(thickness, 1.0f) / 2;
    // A hair line still covers one pixel per step along it.
    const float reach = std::max(half, 0.71f);
    for_pixels_in(
        *this, std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach, std::max(a.x, b.x) + reach,
        std::max(a.y, b.y) + reach, [&](float x, float y) { return distance_to_segment(x, y, a, b) <= reach; },
        [&](int x, int y, float cx, float cy) { put(x, y, paint.colour_at(cx, cy)); });
}

void Canvas8::fill_circle(CanvasPoint centre, float radius, const Paint& paint) {
    fill_ellipse(centre, radius, radius, 0, paint);
}

void Canvas8::ring(CanvasPoint centre, float radius, float thickness, const Paint& paint) {
    // Radius 8 with thickness 1.2 covers distances 7.4 to 8.6. A thickness above twice the radius
    // makes `inner` negative, which fills the disc.
    const float outer = radius + thickness / 2, inner = radius - thickness / 2;
    for_pixels_in(
        *this, centre.x - outer, centre.y - outer, centre.x + outer, centre.y + outer,
        [&](float x, float y) {
            const float d = std::hypot(x - centre.x, y - centre.y);
            return d <= outer && d >= inner;
        },
        [&](int x, int y, float cx, float cy) { put(x, y, paint.colour_at(cx, cy)); });
}

void Canvas8::fill_ellipse(CanvasPoint centre, float rx, float ry, float angle, const Paint& paint) {
    if (rx <= 0 || ry <= 0) return;
    // Coverage turns the offset back by `angle` and divides by the radii, which reduces the
    // ellipse to a unit circle. The box uses the larger radius both ways, so it holds the shape at
    // any angle.
    const float c = std::cos(angle), s = std::sin(angle);
    const float reach = std::max(rx, ry);
    for_pixels_in(
        *this, centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach,
        [&](float x, float y) {
            const float dx = x - centre.x, dy = y - centre.y;
            const float u = (dx * c + dy * s) / rx, v = (-dx * s + dy * c) / ry;
            return u * u + v * v <= 1.0f;
        },
        [&](int x, int y, float cx, float cy) { put(x, y, paint.colour_at(cx, cy)); });
}

void Canvas8::fill_polygon(std::span<const CanvasPoint> points, const Paint& paint) {
    if (points.size() < 3) return;
    float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (const CanvasPoint& p : points) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    for_pixels_in(
        *this, x0, y0, x1, y1,
        [&](float x, float y) {
            bool in = false;
            for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const CanvasPoint& a = points[i];
                const CanvasPoint& b = points[j];
                // Toggles for each edge crossed to the right of the point. Comparing with > on
                // both ends counts a shared corner once and skips level edges, so the division
                // never has a zero divisor. `j` starts at the last point, which closes the
                // polygon.
                if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
            }
            return in;
        },
        [&](int x, int y, float cx, float cy) { put(x, y, paint.colour_at(cx, cy)); });
}

void Canvas8::dome(CanvasPoint centre, float rx, float ry, float angle, int hue, float dark, float bright,
                   Light light) {
    if (rx <= 0 || ry <= 0) return;
    // The light is scaled to length 1 so that `lit` is a plain cosine; its direction must not be
    // all zeros.
    const float length = std::sqrt(light.x * light.x + light.y * light.y + light.z * light.z);
    const float lx = light.x / length, ly = light.y / length, lz = light.z / length;
    const float c = std::cos(angle), s = std::sin(angle);
    const float reach = std::max(rx, ry);
    for_pixels_in(
        *this, centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach,
        [&](float x, float y) {
            const float dx = x - centre.x, dy = y - centre.y;
            const float u = (dx * c + dy * s) / rx, v = (-dx * s + dy * c) / ry;
            return u * u + v * v <= 1.0f;
        },
        [&](int x, int y, float cx, float cy) {
            const float dx = cx - centre.x, dy = cy - centre.y;
            const float u = (dx * c + dy * s) / rx, v = (-dx * s + dy * c) / ry;
            // The point is treated as lying on a unit sphere, so u, v and nz form a normal of
            // length 1. At the centre nz is 1 and the default light gives about 0.66: dark 4 and
            // bright 24 yield shade 17.
            const float nz = std::sqrt(std::max(0.0f, 1.0f - u * u - v * v));
            // The surface normal back in screen directions.
            const float nx = u * c - v * s, ny = u * s + v * c;
            const float lit = std::clamp(nx * lx + ny * ly + nz * lz, 0.0f, 1.0f);
            put(x, y, hue_shade(hue, static_cast<int>(std::lround(dark + (bright - dark) * lit))));
        });
}

void Canvas8::outline(uint8_t colour) {
    // Neighbours are tested against a copy of the mask; with the live one, pixels just added would
    // count as drawn and the outline would spread. A single pixel gains four neighbours, no
    // diagonals.
    const std::vector<uint8_t> before = opaque_;
    auto was_drawn = [&](int x, int y) { return inside(x, y) && before[static_cast<size_t>(y) * width_ + x] != 0; };
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (!was_drawn(x, y) &&
                (was_drawn(x - 1, y) || was_drawn(x + 1, y) || was_drawn(x, y - 1) || was_drawn(x, y + 1)))
                put(x, y, colour);
}

// Clamping loses information: shade 3 shifted by -5 and then by 5 ends at 5.
void Canvas8::shift_shades(int delta) {
    for (size_t i = 0; i < pixels_.size(); ++i)
        if (opaque_[i]) pixels_[i] = hue_shade(pixels_[i] / kShades, pixels_[i] % kShades + delta);
}

void Canvas8::stamp(const Canvas8& source, int x, int y) {
    for (int sy = 0; sy < source.height_; ++sy)
        for (int sx = 0; sx < source.width_; ++sx)
            if (source.drawn(sx, sy)) put(x + sx, y + sy, source.at(sx, sy));
}

void Canvas8::cut_out(const Canvas8& shape) {
    for (int y = 0; y < std::min(height_, shape.height_); ++y)
        for (int x = 0; x < std::min(width_, shape.width_); ++x)
            if (shape.drawn(x, y)) erase(x, y);
}

Canvas8 Canvas8::scaled(int width, int height) const {
    // Each index is (2x + 1) * old / (2 * new), done in 64 bits so large sizes don't overflow.
    // From 4 pixels to 2 it picks 1 and 3; from 2 to 4 it picks 0, 0, 1, 1. The result stays below
    // the old size.
    Canvas8 result(width, height);
    if (width_ == 0 || height_ == 0) return result;
    for (int y = 0; y < result.height_; ++y)
        for (int x = 0; x < result.width_; ++x) {
            // The source pixel under the centre of the new one.
            const int sx = static_cast<int>((2 * static_cast<int64_t>(x) + 1) * width_ / (2 * int64_t{width}));
            const int sy = static_cast<int>((2 * static_cast<int64_t>(y) + 1) * height_ / (2 * int64_t{height}));
            if (drawn(sx, sy)) result.put(x, y, at(sx, sy));
        }
    return result;
}

bool Canvas8::drawn_bounds(int& x0, int& y0, int& x1, int& y1) const {
    // The bounds start inside out, so the first drawn pixel replaces all four. With nothing drawn
    // x1 stays -1, which is the failure result, and cropping to these values gives an empty
    // canvas.
    x0 = width_;
    y0 = height_;
    x1 = -1;
    y1 = -1;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (drawn(x, y)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    return x1 >= 0;
}

Canvas8 Canvas8::cropped(int x0, int y0, int x1, int y1) const {
    // Both corners are inclusive, hence the + 1: columns 32 to 63 make a width of 32. Parts of the
    // rectangle beyond the canvas stay undrawn.
    Canvas8 result(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = 0; y < result.height_; ++y)
        for (int x = 0; x < result.width_; ++x)
            if (drawn(x0 + x, y0 + y)) result.put(x, y, at(x0 + x, y0 + y));
    return result;
}
