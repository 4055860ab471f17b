#include "tile3d/surface_filler.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "tile3d/depth_correct_step.h"
#include "tile3d/pixel_rules.h"
#include "tile3d/viewport.h"
#include "tile3d/world.h"

// The polygon buffer; init_3d_engine allocates it, the renderer fills it.
u8* cua = nullptr;

namespace {

// Screen positions are stepped in 64 bits: near surfaces at 1024x768 reach
// rows and columns beyond 32767, which 16.16 in 32 bits cannot hold.
s64 fixed(s64 value) { return value * 65536; }

// Across a level surface's row, u runs from 0 to this short of the floor
// bitmap's width.
constexpr s64 kSurfaceUMargin = 75000;

// Nearest and farthest x met on one screen row, with the texture position
// there (16.16).
struct EdgeEntry {
    s64 x;
    s64 u, v;
};
struct EdgeRow {
    EdgeEntry left, right;
};
// The polygon filler's edge tables, one row per screen row; grown by the
// polygon filler when it first meets a taller viewport, never shrunk.
std::vector<EdgeRow> edge_rows;

// The rows the edge tables can hold: the frame's, as far as they reach.
s64 edge_table_rows() { return std::min<s64>(static_cast<s64>(edge_rows.size()), viewport.max_y + 1); }

// The texels of one texture row from `screen` up to `end`, u in 8.24 (its
// top byte is the texel's column, so no mask is needed), four at a time.
template <class Rule>
void draw_texel_row(u8* screen, u8* const end, const u8* texels, u32 u, const u32 step, Rule rule) {
    for (; end - screen >= 4; screen += 4) {
        const u32 u1 = u + step;
        const u32 u2 = u1 + step;
        const u32 u3 = u2 + step;
        rule.put(screen, texels[u >> 24]);
        rule.put(screen + 1, texels[u1 >> 24]);
        rule.put(screen + 2, texels[u2 >> 24]);
        rule.put(screen + 3, texels[u3 >> 24]);
        u = u3 + step;
    }
    for (; screen != end; ++screen, u += step) rule.put(screen, texels[u >> 24]);
}

// One row of a surface from screen column `left` to `right` (unclipped),
// the texture position stepped linearly from (u0, v0) to (u1, v1), 16.16;
// v stays v0 unless VSteps (a level surface's row is one texture row).
// Texture rows and columns wrap at 256, so a texel never lies outside the
// bitmap's page.
template <bool VSteps, class Rule>
void draw_span(u8* row, s64 left, s64 right, const u8* pixels, s64 u0, s64 v0, s64 u1, s64 v1, Rule rule) {
    const s64 first = std::max<s64>(left, 0);
    const s64 last = std::min<s64>(right, viewport.max_x);
    if (first > last) return;
    const s64 width = right - left;
    const s64 u_step = width > 0 ? (u1 - u0) / width : 0;
    const s64 v_step = VSteps && width > 0 ? (v1 - v0) / width : 0;
    // Only bits 16..23 pick the texel (the page wraps at 256), so u and v
    // step in 32 bits, wrapping; u moves up to 8.24, which keeps those bits
    // on top.
    u32 u = static_cast<u32>(u0 + (first - left) * u_step) << 8;
    u32 v = static_cast<u32>(v0 + (first - left) * v_step);
    const u32 u_add = static_cast<u32>(u_step) << 8;
    u8* screen = row + first;
    u8* const end = row + last + 1;
    if constexpr (VSteps) {
        const u32 v_add = static_cast<u32>(v_step);
        for (; screen != end; ++screen, u += u_add, v += v_add)
            rule.put(screen, pixels[((v >> 8) & 0xFF00) | (u >> 24)]);
    } else {
        draw_texel_row(screen, end, pixels + ((v >> 8) & 0xFF00), u, u_add, rule);
    }
}

// The values a level surface steps from row to row, one add per row each.
struct SurfaceStepper {
    s64 left, left_step;    // 16.16 screen columns
    s64 right, right_step;
    s64 v, v_step;          // 16.16 texture row (linear mode)
    DepthCorrectStep depth_v;  // the same in depth-correct mode
    bool depth_correct;

    void advance(s64 rows) {
        left += left_step * rows;
        right += right_step * rows;
        if (depth_correct) {
            depth_v.advance(rows);
        } else {
            v += v_step * rows;
        }
    }
    s64 row_v() const { return depth_correct ? depth_v.value() : v; }
};

// One edge of a level surface.
struct SurfaceEdge {
    s32 left, right, row, distance, v;
};

SurfaceStepper start_stepping(const SurfaceEdge& upper, const SurfaceEdge& lower, bool depth_correct) {
    const s64 rows = static_cast<s64>(lower.row) - upper.row;
    SurfaceStepper s{};
    s.left = fixed(upper.left);
    s.right = fixed(upper.right);
    s.depth_correct = depth_correct;
    if (depth_correct) {
        s.depth_v.start(upper.v, upper.distance, lower.v, lower.distance, rows);
    } else {
        s.v = upper.v;
    }
    if (rows > 0) {
        s.left_step = fixed(static_cast<s64>(lower.left) - upper.left) / rows;
        s.right_step = fixed(static_cast<s64>(lower.right) - upper.right) / rows;
        s.v_step = (static_cast<s64>(lower.v) - upper.v) / rows;
    }
    return s;
}

template <class Rule>
void draw_level_rows(const SurfaceEdge& upper, const SurfaceEdge& lower, const LevelSurface& surface, Rule rule) {
    const s64 first = std::max<s64>(upper.row, 0);
    const s64 last = std::min<s64>(lower.row, viewport.max_y);
    const s64 pitch = static_cast<s64>(viewport.max_x) + 1;
    const s64 u_end = fixed(level_settings.floor_size) - kSurfaceUMargin;
    SurfaceStepper s = start_stepping(upper, lower, surface.perspective);
    s.advance(first - upper.row);
    for (s64 y = first; y <= last; ++y, s.advance(1)) {
        const s64 v = s.row_v();
        draw_span<false>(frame_buffer + y * pitch, s.left >> 16, s.right >> 16, surface.pixels, 0, v, u_end, v, rule);
    }
}

// Makes the edge tables hold every row of the viewport.
void fit_edge_tables() {
    const size_t rows = static_cast<size_t>(std::max(viewport.max_y, 0)) + 1;
    if (edge_rows.size() < rows) edge_rows.resize(rows);
}

void record_edge_point(s64 row, s64 x, s64 u, s64 v) {
    EdgeRow& entry = edge_rows[static_cast<size_t>(row)];
    if (x < entry.left.x) entry.left = {x, u, v};
    if (x > entry.right.x) entry.right = {x, u, v};
}

// Polygons come only from the renderer, in the buffer of POLYGON_BUFFER_SIZE
// bytes: a count that would read past it draws nothing.
constexpr s32 kMaxPolygonVertices =
    (POLYGON_BUFFER_SIZE - POLYGON_VERTICES_OFFSET) / static_cast<s32>(sizeof(PolygonVertex));

}  // namespace

void draw_level_surface(const LevelSurface& surface) {
    if (!frame_buffer || !surface.pixels) return;
    SurfaceEdge upper{surface.far_left, surface.far_right, surface.far_row, surface.far_distance, surface.far_v};
    SurfaceEdge lower{surface.near_left, surface.near_right, surface.near_row, surface.near_distance,
                      surface.near_v};
    if (upper.row > lower.row) std::swap(upper, lower);
    if (lower.row < 0 || upper.row > viewport.max_y) return;
    with_surface_rule(surface.shade, [&](auto rule) { draw_level_rows(upper, lower, surface, rule); });
}

void walk_polygon_edge(const PolygonVertex& a, const PolygonVertex& b) {
    fit_edge_tables();
    const PolygonVertex& upper = a.y <= b.y ? a : b;
    const PolygonVertex& lower = a.y <= b.y ? b : a;
    const s64 rows = static_cast<s64>(lower.y) - upper.y;
    const s64 first = std::max<s64>(upper.y, 0);
    const s64 last = std::min<s64>(lower.y, edge_table_rows() - 1);
    if (first > last) return;
    if (rows == 0) {  // a level edge: both ends on the one row
        record_edge_point(first, upper.x, static_cast<s64>(upper.u) * 256, static_cast<s64>(upper.v) * 256);
        record_edge_point(first, lower.x, static_cast<s64>(lower.u) * 256, static_cast<s64>(lower.v) * 256);
        return;
    }
    // u and v come in 8.8 and are stepped in 16.16.
    const s64 x_step = fixed(static_cast<s64>(lower.x) - upper.x) / rows;
    const s64 u_step = (static_cast<s64>(lower.u) - upper.u) * 256 / rows;
    const s64 v_step = (static_cast<s64>(lower.v) - upper.v) * 256 / rows;
    const s64 skipped = first - upper.y;
    s64 x = fixed(upper.x) + skipped * x_step;
    s64 u = static_cast<s64>(upper.u) * 256 + skipped * u_step;
    s64 v = static_cast<s64>(upper.v) * 256 + skipped * v_step;
    for (s64 y = first; y <= last; ++y, x += x_step, u += u_step, v += v_step) record_edge_point(y, x >> 16, u, v);
}

void draw_surface_polygon(const u8* polygon, const u8* pixels, const u8* shade) {
    if (!frame_buffer || !polygon || !pixels) return;
    s32 count;
    std::memcpy(&count, polygon, sizeof count);
    if (count < 1 || count > kMaxPolygonVertices) return;
    PolygonVertex vertices[kMaxPolygonVertices];
    std::memcpy(vertices, polygon + POLYGON_VERTICES_OFFSET, sizeof(PolygonVertex) * static_cast<size_t>(count));
    s64 top = vertices[0].y;
    s64 bottom = vertices[0].y;
    for (s32 i = 1; i < count; ++i) {
        top = std::min<s64>(top, vertices[i].y);
        bottom = std::max<s64>(bottom, vertices[i].y);
    }
    top = std::max<s64>(top, 0);
    bottom = std::min<s64>(bottom, viewport.max_y);
    if (top > bottom) return;  // wholly above or below the frame
    fit_edge_tables();
    for (s64 y = top; y <= bottom; ++y) {
        edge_rows[static_cast<size_t>(y)] = {{10000, 0, 0}, {-10000, 0, 0}};
    }
    for (s32 i = 0; i < count; ++i) walk_polygon_edge(vertices[i], vertices[(i + 1) % count]);
    const s64 pitch = static_cast<s64>(viewport.max_x) + 1;
    with_surface_rule(shade, [&](auto rule) {
        for (s64 y = top; y <= bottom; ++y) {
            const EdgeRow& row = edge_rows[static_cast<size_t>(y)];
            if (row.left.x > row.right.x) continue;
            draw_span<true>(frame_buffer + y * pitch, row.left.x, row.right.x, pixels, row.left.u, row.left.v,
                            row.right.u, row.right.v, rule);
        }
    });
}
