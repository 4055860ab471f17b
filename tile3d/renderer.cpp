/*
 * Draws the level from back to front, nearer faces painting over farther ones, with no depth
 * buffer here. render_3d_view walks the rows towards the camera and each row from both sides
 * inwards; for each cell visit_cell fills a CellView, project_cell turns it into screen
 * coordinates, and the draw functions pass its faces and objects to the fillers. Viewport,
 * shading, level settings and world are shared globals read throughout. init_3d_engine has to run
 * before a view is drawn, and after the viewport and cell size are set, since its row length table
 * is worked out from them.
 */
#include "tile3d/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "tile3d/background.h"
#include "tile3d/colour_tables.h"
#include "tile3d/editor_font.h"
#include "tile3d/error_box.h"
#include "tile3d/hud_sprites.h"
#include "tile3d/named_alloc.h"
#include "tile3d/pool_columns.h"
#include "tile3d/sprite_filler.h"
#include "tile3d/surface_filler.h"
#include "tile3d/viewport.h"
#include "tile3d/wall_filler.h"
#include "tile3d/world.h"

using s64 = int64_t;

ShadingSettings shading;          // the games set it after init_3d_engine
u8* RowLengthTable = nullptr;   // allocated and filled by init_3d_engine
u32 engine_starts = 0;

namespace {

constexpr double NEAR_LIMIT = 5.0;        // nothing nearer than this is drawn
// Texels held back at the near edge so the coordinate stays below the texture's size: a wall width
// of 64 ends at 62.85.
constexpr double TEXTURE_NEAR_MARGIN = 1.15;
constexpr double BACK_WALL_MARGIN = 1.05;
constexpr double FIXED_ONE = 65536.0;     // 16.16
constexpr s32 POLYGON_EDGE_MARGIN = 64;   // 8.8 texture margin of sloped surfaces
constexpr s64 SCREEN_LIMIT = s64{1} << 26;  // projected coordinates saturate here
// Heights relative to the camera that stand for no limit: draw_object replaces at most one of the
// two, and redraw_object passes both as they are.
constexpr double NO_CLIP_TOP = 999.0;
constexpr double NO_CLIP_BOTTOM = -999.0;
constexpr s32 EDITOR_ROWS_AHEAD = 4;      // the editor overlay's cell, rows in front of the camera

// The centre or horizon is added after projected has saturated, so the sum is clamped again before
// it is narrowed to 32 bits.
s64 clamp_screen(s64 value) { return std::clamp(value, -SCREEN_LIMIT, SCREEN_LIMIT); }

// trunc(offset x focal / distance), kept to a range every filler's 64-bit
// arithmetic holds (clamping before truncating gives the same integers).
// A zero focal length times an infinite offset is the one NaN: 0.
s64 projected(double offset, s32 focal, double distance) {
    const double value = offset * focal / distance;
    if (std::isnan(value)) return 0;
    constexpr double limit = static_cast<double>(SCREEN_LIMIT);
    return static_cast<s64>(std::clamp(value, -limit, limit));
}

s32 screen_x(double across, double distance) {
    return static_cast<s32>(clamp_screen(viewport.centre_x + projected(across, viewport.focal_x, distance)));
}

// Heights grow upwards and screen rows downwards, hence the minus: with a focal length of 200, a
// point 50 above the camera at distance 100 lands 100 rows above the horizon.
s32 screen_y(double height, double distance) {
    return static_cast<s32>(clamp_screen(viewport.horizon - projected(height, viewport.focal_y, distance)));
}

// The tile a cell shows, null for tile 0 or a number without a definition
// (the space game writes tile numbers into its bases as they wear).
const TileDef* tile_of(const WorldCell& cell) {
    if (cell.tile < 1 || cell.tile > MAX_TILE_NUMBER || !tiles[cell.tile].defined) return nullptr;
    return &tiles[cell.tile];
}

// A negative index means no bitmap. Callers take null as a face that is not drawn, which is how a
// tile leaves out a wall or a surface.
const BitmapEntry* bitmap_of(s16 index) {
    return index >= 0 && index < bitmap_count ? &bitmap_index[index] : nullptr;
}

const u8* pool_pixels(const BitmapEntry& bitmap) { return tile_buffer + bitmap.offset; }

// Takes 64-bit positions and checks them before indexing, so the walk in render_3d_view and the
// neighbour tests may step off the grid freely.
const WorldCell* cell_at(s64 row, s64 column) {
    if (row < 0 || row >= level_settings.world_height || column < 0 || column >= level_settings.world_width)
        return nullptr;
    return &world[row * level_settings.world_width + column];
}

// The shade row of a light and a brightness seen `rows_ahead` rows in front
// of the camera, darkened by the fog beyond its start.
const u8* fogged_shade(u8 light, u8 brightness, s64 rows_ahead) {
    s32 b = brightness;
    // With a start of 4 and a rate of 1.5, brightness 15 seen 6 rows ahead becomes 15 - 2 x 1.5 =
    // 12. Far rows can go below 0, which the clamp in the return turns into 0.
    if (rows_ahead > shading.fog_start)
        b = saturating_trunc(b - static_cast<double>(rows_ahead - shading.fog_start) * shading.fog_rate);
    return shade_row(std::min<s32>(light, 15), std::clamp(b, 0, 15));
}

// Everything about one cell the faces need, relative to the camera and
// projected. Corner arrays follow the CORNER_* order.
struct CellView {
    const WorldCell* cell;   // null outside the grid
    const TileDef* tile;     // null without a tile
    s64 row, column;
    // Distances in front of the camera of the cell's back edge (smaller z) and front edge; the
    // near one is negative when the front edge lies behind the camera, until project_cell pulls it
    // back.
    double far_distance, near_distance;
    bool near_clipped;
    double left, right;      // XL, XR
    double lower[4], upper[4];  // heights relative to the camera, front ones clipped
    double floor_near_v, wall_near_u;  // texture depth coordinates of the near edge
    s32 x_far_left, x_far_right, x_near_left, x_near_right;
    s32 lower_y[4], upper_y[4];
    // Height in pixels of a whole wall bitmap at each edge, whatever the heights of the cell
    // itself.
    s32 bitmap_height_far, bitmap_height_near;
    u8 perspective;
    const u8* shade;
};

struct Camera {
    double x, y, z;
    s64 row, column;
};

bool is_front(s32 corner) { return corner == CORNER_LEFT_FRONT || corner == CORNER_RIGHT_FRONT; }

// Needs cell, row, column and both distances already set. Clipping comes before projection,
// because a near distance of zero or less cannot be projected. The tile and the shade are left
// alone.
void project_cell(CellView& v, const Camera& camera) {
    const s32 cell = level_settings.cell_size;
    v.left = static_cast<double>(v.column) * cell - camera.x;
    v.right = static_cast<double>(v.column + 1) * cell - camera.x;
    for (s32 c = 0; c < 4; ++c) {
        // Outside the grid the heights are 0, level with the camera, so the editor overlay still
        // has an edge to draw.
        v.lower[c] = v.cell ? v.cell->lower[c] - camera.y : 0.0;
        v.upper[c] = v.cell ? v.cell->upper[c] - camera.y : 0.0;
    }
    v.floor_near_v = level_settings.floor_size - TEXTURE_NEAR_MARGIN;
    v.wall_near_u = level_settings.wall_width - TEXTURE_NEAR_MARGIN;
    v.near_clipped = v.near_distance < NEAR_LIMIT;
    if (v.near_clipped) {
        // Pull the front edge back to the near limit along the cell's slopes.
        const double t = (v.far_distance - NEAR_LIMIT) / (v.far_distance - v.near_distance);
        // Here t is the share of the cell's depth still in front of the limit. With the far edge
        // at 100 and the near one at -28, t is 95 / 128 = 0.74, and a slope from 0 at the back to
        // 64 at the front is cut at 47.5. The near texture coordinates shrink by the same t, or
        // the texture would be squeezed into the shorter face.
        const s32 pairs[2][2] = {{CORNER_LEFT_FRONT, CORNER_LEFT_BACK}, {CORNER_RIGHT_FRONT, CORNER_RIGHT_BACK}};
        for (const auto& [front, back] : pairs) {
            v.lower[front] = v.lower[back] + (v.lower[front] - v.lower[back]) * t;
            v.upper[front] = v.upper[back] + (v.upper[front] - v.upper[back]) * t;
        }
        v.floor_near_v *= t;
        v.wall_near_u *= t;
        v.near_distance = NEAR_LIMIT;
    }
    v.x_far_left = screen_x(v.left, v.far_distance);
    v.x_far_right = screen_x(v.right, v.far_distance);
    v.x_near_left = screen_x(v.left, v.near_distance);
    v.x_near_right = screen_x(v.right, v.near_distance);
    for (s32 c = 0; c < 4; ++c) {
        const double distance = is_front(c) ? v.near_distance : v.far_distance;
        v.lower_y[c] = screen_y(v.lower[c], distance);
        v.upper_y[c] = screen_y(v.upper[c], distance);
    }
    const s32 f = level_settings.wall_height;
    v.bitmap_height_far = static_cast<s32>(projected(f, viewport.focal_y, v.far_distance));
    v.bitmap_height_near = static_cast<s32>(projected(f, viewport.focal_y, v.near_distance));
    v.perspective = v.near_distance < level_settings.perspective_distance;
}

// One end of a wall face.
struct WallEnd {
    s32 x, top, bottom, depth, u, bitmap_height;
};

// The top of a wall comes from the cell's `lower` heights and the bottom from its `upper` ones;
// near_end does the same. The texture coordinate u becomes 16.16.
WallEnd far_end(const CellView& v, s32 x, s32 corner, double u) {
    return {x, v.lower_y[corner], v.upper_y[corner], saturating_trunc(v.far_distance), saturating_trunc(u * FIXED_ONE),
            v.bitmap_height_far};
}

WallEnd near_end(const CellView& v, s32 x, s32 corner, double u) {
    return {x, v.lower_y[corner], v.upper_y[corner], saturating_trunc(v.near_distance),
            saturating_trunc(u * FIXED_ONE), v.bitmap_height_near};
}

// Fills one face from its left end `a` and right end `b`. The cell must have a tile, since the
// wall's property is read from it.
void draw_wall(const CellView& v, s16 bitmap_number, s32 wall, const WallEnd& a, const WallEnd& b) {
    const BitmapEntry* bitmap = bitmap_of(bitmap_number);
    if (!bitmap) return;
    WallFace face;
    face.top_left = a.top;
    face.top_right = b.top;
    face.bottom_left = a.bottom;
    face.bottom_right = b.bottom;
    face.x_left = a.x;
    face.x_right = b.x;
    face.depth_left = a.depth;
    face.depth_right = b.depth;
    face.u_left = a.u;
    face.u_right = b.u;
    face.height_left = a.bitmap_height;
    face.height_right = b.bitmap_height;
    face.pixels = pool_pixels(*bitmap);
    face.perspective = v.perspective;
    face.has_colour0 = bitmap->has_colour0;
    face.blend = bitmap->blend;
    face.hash = bitmap->hash;
    face.shade = v.shade;
    face.property = static_cast<u8>(v.tile->wall_property[wall]);
    // The column copy may be null, so the face carries both the direct pixels and the bitmap's
    // offset in the pool, from which its place in the copy follows.
    face.columns = pool_columns;
    face.column_length = pool_column_length;
    face.pool_offset = bitmap->offset;
    draw_wall_face(face);
}

// Whether the neighbour closes our side between the corners a and b (ours)
// and na and nb (its corners on the shared edge).
bool neighbour_covers(const WorldCell& ours, const WorldCell* neighbour, s32 a, s32 b, s32 na, s32 nb) {
    if (!neighbour) return false;
    const TileDef* tile = tile_of(*neighbour);
    // A neighbour without a lower bitmap can be seen into, so it does not hide our wall.
    if (!tile || tile->lower < 0) return false;
    // The neighbour has to reach at least as far as we do at both shared corners. With ours at
    // lower 100 and upper 0, a neighbour at 120 and -10 covers the side, while one at 90 and 0
    // leaves part of it open.
    return neighbour->lower[na] >= ours.lower[a] && neighbour->lower[nb] >= ours.lower[b] &&
           neighbour->upper[na] <= ours.upper[a] && neighbour->upper[nb] <= ours.upper[b];
}

// Both ends lie at the far distance, so depth and bitmap height are equal along the face. Neither
// the neighbour nor the facing is tested; draw_cell paints this wall first and the rest of the
// cell goes over it.
void draw_back_wall(const CellView& v) {
    draw_wall(v, v.tile->back_wall, WALL_BACK, far_end(v, v.x_far_left, CORNER_LEFT_BACK, 0.0),
              far_end(v, v.x_far_right, CORNER_RIGHT_BACK, level_settings.wall_width - BACK_WALL_MARGIN));
}

void draw_front_wall(const CellView& v) {
    // Once the cell is clipped its real front edge is nearer than the limit, and the pulled-back
    // edge is no wall.
    if (v.near_clipped) return;
    // The next row is the nearer one, and its back corners touch our front corners.
    if (neighbour_covers(*v.cell, cell_at(v.row + 1, v.column), CORNER_LEFT_FRONT, CORNER_RIGHT_FRONT,
                         CORNER_LEFT_BACK, CORNER_RIGHT_BACK))
        return;
    draw_wall(v, v.tile->front_wall, WALL_FRONT, near_end(v, v.x_near_left, CORNER_LEFT_FRONT, 0.0),
              near_end(v, v.x_near_right, CORNER_RIGHT_FRONT, level_settings.wall_width - TEXTURE_NEAR_MARGIN));
}

// Through a missing surface the inside of the cell shows, so the side walls are then drawn even
// when they face away.
bool surface_missing(const TileDef& tile) { return tile.lower < 0 || tile.upper < 0; }

void draw_left_wall(const CellView& v) {
    // The outside of the left wall shows for cells right of the camera, where nearer points lie
    // farther from the centre. With a left edge 100 to the right and a focal length of 200,
    // distance 400 gives 50 columns and distance 200 gives 100, so the near end is right of the
    // far one.
    const bool facing = v.x_near_left > v.x_far_left;
    if (!facing && !surface_missing(*v.tile)) return;
    if (neighbour_covers(*v.cell, cell_at(v.row, v.column - 1), CORNER_LEFT_FRONT, CORNER_LEFT_BACK,
                         CORNER_RIGHT_FRONT, CORNER_RIGHT_BACK))
        return;
    draw_wall(v, v.tile->left_wall, WALL_LEFT, far_end(v, v.x_far_left, CORNER_LEFT_BACK, 0.0),
              near_end(v, v.x_near_left, CORNER_LEFT_FRONT, v.wall_near_u));
}

void draw_right_wall(const CellView& v) {
    // The mirror of the left wall: it faces the camera when the cell lies to the left, where the
    // near end projects left of the far one.
    const bool facing = v.x_near_right < v.x_far_right;
    if (!facing && !surface_missing(*v.tile)) return;
    if (neighbour_covers(*v.cell, cell_at(v.row, v.column + 1), CORNER_RIGHT_FRONT, CORNER_RIGHT_BACK,
                         CORNER_LEFT_FRONT, CORNER_LEFT_BACK))
        return;
    draw_wall(v, v.tile->right_wall, WALL_RIGHT, far_end(v, v.x_far_right, CORNER_RIGHT_BACK, 0.0),
              near_end(v, v.x_near_right, CORNER_RIGHT_FRONT, v.wall_near_u));
}

// The polygon buffer is plain bytes, so a vertex is copied in rather than written through a cast
// pointer. The vertex count sits at the start, the vertices from POLYGON_VERTICES_OFFSET on.
void put_vertex(s32 index, s32 x, s32 y, s32 u, s32 v) {
    const PolygonVertex vertex{x, y, u, v};
    std::memcpy(cua + POLYGON_VERTICES_OFFSET + index * sizeof(PolygonVertex), &vertex, sizeof vertex);
}

// One surface (the lower or the upper) of the cell; `from_above` is true for
// the lower one, which shows only when seen from above.
void draw_surface(const CellView& v, s16 bitmap_number, const s32 y[4], bool from_above) {
    const BitmapEntry* bitmap = bitmap_of(bitmap_number);
    if (!bitmap) return;
    const s32 near_y = y[CORNER_LEFT_FRONT], far_y = y[CORNER_LEFT_BACK];
    const s16* corners = from_above ? v.cell->lower : v.cell->upper;
    if (corners[CORNER_LEFT_FRONT] == corners[CORNER_RIGHT_FRONT]) {
        // A lower surface shows when its near edge is lower on the screen than its far edge. Seen
        // from 50 above with a focal length of 200, distances 200 and 400 give 50 and 25 rows
        // below the horizon, so it is drawn; equal rows would leave nothing to fill.
        if (from_above ? near_y <= far_y : near_y >= far_y) return;
        LevelSurface s;
        s.near_left = v.x_near_left;
        s.near_right = v.x_near_right;
        s.far_left = v.x_far_left;
        s.far_right = v.x_far_right;
        s.near_row = near_y;
        s.far_row = far_y;
        // Distances go to the filler with 8 fraction bits, the texture coordinates below with 16.
        s.near_distance = saturating_trunc(v.near_distance * 256.0);
        s.far_distance = saturating_trunc(v.far_distance * 256.0);
        s.near_v = saturating_trunc(v.floor_near_v * FIXED_ONE);
        s.far_v = 0;
        s.pixels = pool_pixels(*bitmap);
        s.perspective = v.perspective;
        s.shade = v.shade;
        draw_level_surface(s);
        return;
    }
    // Sloped across: shown when the near-left corner lies on the seen side of
    // the diagonal from far-left to near-right, a sign of their cross product.
    const s64 ax = v.x_far_left, ay = far_y;
    const s64 bx = v.x_near_right, by = y[CORNER_RIGHT_FRONT];
    const s64 px = v.x_near_left, py = near_y;
    // Projected coordinates stay within 2^26, so the products stay within 2^54 and need 64 bits.
    // With far-left (10, 10), near-right (30, 20) and near-left (0, 20) the result is 20 x 10 - 10
    // x -10 = 300, which shows a lower surface and hides an upper one.
    const s64 cross = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    if (from_above ? cross <= 0 : cross >= 0) return;
    // Polygon texture coordinates are 8.8: a floor size of 64 ends at 16384 - 64 = 16320, a
    // quarter texel short of the edge.
    const s32 u_right = level_settings.floor_size * 256 - POLYGON_EDGE_MARGIN;
    const s32 v_near = saturating_trunc(v.floor_near_v * 256.0 - POLYGON_EDGE_MARGIN);
    const s32 v_far = POLYGON_EDGE_MARGIN;
    const s32 count = 4;
    std::memcpy(cua, &count, sizeof count);
    // The corners go round the outline, near-left, far-left, far-right, near-right; another order
    // would cross the edges.
    put_vertex(0, v.x_near_left, near_y, POLYGON_EDGE_MARGIN, v_near);
    put_vertex(1, v.x_far_left, far_y, POLYGON_EDGE_MARGIN, v_far);
    put_vertex(2, v.x_far_right, y[CORNER_RIGHT_BACK], u_right, v_far);
    put_vertex(3, v.x_near_right, y[CORNER_RIGHT_FRONT], u_right, v_near);
    draw_surface_polygon(cua, pool_pixels(*bitmap), v.shade);
}

// A clip height at the object's depth: the surface's corner height, or where
// the surface is level across but sloped in depth, its height there.
double clip_height(const s16 corners[4], bool lowest, const WorldObject& object, double camera_y) {
    const s32 cell = level_settings.cell_size;
    const s16 front = corners[CORNER_LEFT_FRONT], back = corners[CORNER_LEFT_BACK];
    const bool level_across =
        corners[CORNER_LEFT_FRONT] == corners[CORNER_RIGHT_FRONT] && corners[CORNER_LEFT_BACK] == corners[CORNER_RIGHT_BACK];
    if (level_across && front != back) {
        // Depth into the cell counts from its back edge, the smaller z. With cells of 100, back 0
        // and front 50, an object at z 230 is 30 in, and the height is 30 x 50 / 100 = 15.
        const s64 into = saturating_trunc(object.z) % cell;
        return static_cast<double>(back + into * (front - back) / cell) - camera_y;
    }
    // On a flat cell all corners agree; on other slopes one corner stands for the whole cell, the
    // lowest or the highest as `lowest` asks.
    const auto [low, high] = std::minmax({corners[0], corners[1], corners[2], corners[3]});
    return (lowest ? low : high) - camera_y;
}

// Draws only the slice of the object between this cell's side edges, taken at the object's own
// depth. An object listed in several cells is thus put together from one slice per cell, each
// painted in its cell's turn.
void draw_object(const CellView& v, const Camera& camera, s32 index) {
    const WorldObject& object = objects[index];
    const double depth = camera.z - object.z;
    // Written as a negated test so that a depth that is not a number is turned away too.
    if (!(depth >= NEAR_LIMIT)) return;  // the sprite filler would not draw it either
    double left = viewport.centre_x + v.left * viewport.focal_x / depth;
    double right = viewport.centre_x + v.right * viewport.focal_x / depth;
    // Opaque slices are widened by a pixel on both sides so that neighbours overlap and rounding
    // leaves no gap between them.
    if (object.flag == 0) {
        left -= 1.0;
        right += 1.0;
    } else {
        right -= 1.0;  // a translucent column shared by two cells is blended once
    }
    double top = NO_CLIP_TOP, bottom = NO_CLIP_BOTTOM;
    if (v.tile && v.tile->right_wall >= 0) {
        const s16 lowest_lower = std::min({v.cell->lower[0], v.cell->lower[1], v.cell->lower[2], v.cell->lower[3]});
        // Only one limit is ever set: an object whose y plus height reaches the lowest `lower`
        // corner is limited from above by the `upper` heights, another from below by the `lower`
        // ones.
        if (object.y + object.height >= lowest_lower)
            top = clip_height(v.cell->upper, false, object, camera.y);
        else
            bottom = clip_height(v.cell->lower, true, object, camera.y);
    }
    const u8* shade = nullptr;
    // The fog counts rows to the object's own z, not to the cell being drawn, so the slices of one
    // object share one shade.
    if (shading.shade_objects)
        shade = fogged_shade(object.light, object.brightness,
                             camera.row - saturating_trunc(object.z / level_settings.cell_size));
    draw_object_sprite(index, camera.x, camera.y, camera.z, left, right, top, bottom, shade);
}

// The cell's objects, farthest (smallest z) first. The list is sorted in
// place, so the next frame finds it nearly in order; it holds at most 15
// indexes, all of objects, since only place_object fills it.
void draw_cell_objects(const CellView& v, const Camera& camera) {
    CellObjectList& list = tiles_obj[v.row * level_settings.world_width + v.column];
    const s32 count = std::min<s32>(list.count, CELL_MAX_OBJECTS);
    for (s32 i = 0; i + 1 < count;) {
        // After a swap the scan starts again: z values 30, 10, 20 become 10, 30, 20 and then 10,
        // 20, 30. The test must stay strict, or two objects at the same z would be swapped for
        // ever.
        if (objects[list.objects[i]].z > objects[list.objects[i + 1]].z) {
            std::swap(list.objects[i], list.objects[i + 1]);
            i = 0;
        } else {
            ++i;
        }
    }
    for (s32 i = 0; i < count; ++i) draw_object(v, camera, list.objects[i]);
}

// Works for a position outside the grid as well: the frame is drawn in the second editor colour,
// and the numbers are left out because there is no cell to read.
void draw_editor_overlay(const CellView& v) {
    const u8 frame_colour = viewport.editor_colours[v.tile ? 0 : 1];
    draw_vertical_line(v.x_near_left, frame_colour);
    draw_vertical_line(v.x_near_right, frame_colour);
    draw_horizontal_line(v.lower_y[CORNER_LEFT_FRONT], v.x_near_left, v.x_near_right, frame_colour);
    draw_horizontal_line(v.lower_y[CORNER_LEFT_BACK], v.x_far_left, v.x_far_right, frame_colour);
    if (viewport.hide_editor_numbers || !v.cell) return;
    // The back corners' lower/upper heights centred above the far edge, the
    // front corners' below the near edge.
    const struct {
        s32 left_corner, right_corner, x, y;
    } lines[] = {
        {CORNER_LEFT_BACK, CORNER_RIGHT_BACK, (v.x_far_left + v.x_far_right) / 2, v.lower_y[CORNER_LEFT_BACK] - 9},
        {CORNER_LEFT_FRONT, CORNER_RIGHT_FRONT, (v.x_near_left + v.x_near_right) / 2, v.lower_y[CORNER_LEFT_FRONT] + 2},
    };
    for (const auto& line : lines) {
        char text[32];
        // Four 16-bit numbers take at most 6 characters each, and with three separators that is
        // 27, so the text fits and `length` is its true length, used to centre it.
        const s32 length = std::snprintf(text, sizeof text, "%d/%d %d/%d", v.cell->lower[line.left_corner],
                                         v.cell->upper[line.left_corner], v.cell->lower[line.right_corner],
                                         v.cell->upper[line.right_corner]);
        draw_editor_text(text, line.x - length * EDITOR_CHAR_STEP / 2, line.y, viewport.editor_colours[2],
                         EDITOR_TARGET_FRAME);
    }
}

void draw_cell(CellView& v, const Camera& camera, u8 editor) {
    // The cell is tested first because the object lists are indexed by the same row and column,
    // which may lie outside the grid.
    const bool has_objects = v.cell && tiles_obj[v.row * level_settings.world_width + v.column].count > 0;
    if (!v.tile && !has_objects && !editor) return;
    v.shade = nullptr;
    if (shading.shade_cells && v.cell) v.shade = fogged_shade(v.cell->light, v.cell->brightness, camera.row - v.row);
    project_cell(v, camera);
    const bool walls = v.tile && viewport.draw_walls;
    const bool surfaces = v.tile && viewport.draw_surfaces;
    // The order is the painter's: back wall and surfaces first, then the objects standing in the
    // cell, then the side and front walls that may hide them. The overlay comes last to stay
    // visible.
    if (walls) draw_back_wall(v);
    if (surfaces) draw_surface(v, v.tile->lower, v.lower_y, true);
    if (surfaces) draw_surface(v, v.tile->upper, v.upper_y, false);
    if (has_objects) draw_cell_objects(v, camera);
    if (walls) draw_left_wall(v);
    if (walls) draw_right_wall(v);
    if (walls) draw_front_wall(v);
    if (editor && v.row == camera.row - EDITOR_ROWS_AHEAD && v.column == camera.column) draw_editor_overlay(v);
}

// Sets only what identifies the cell; the shade follows in draw_cell and the projected fields in
// project_cell, so nothing else in the view may be read before then.
void visit_cell(s64 row, s64 column, double far_distance, double near_distance, const Camera& camera, u8 editor) {
    CellView v;
    v.cell = cell_at(row, column);
    v.tile = v.cell ? tile_of(*v.cell) : nullptr;
    v.row = row;
    v.column = column;
    v.far_distance = far_distance;
    v.near_distance = near_distance;
    draw_cell(v, camera, editor);
}

// percent % of size, saturating where a huge scale would overflow.
s32 percent_of(s32 percent, s32 size) {
    return static_cast<s32>(std::clamp<s64>(s64{percent} * size / 100, INT32_MIN, INT32_MAX));
}

// The horizon the view is drawn to: the screen's, moved by the view's shift.
s32 shifted_horizon() { return viewport.horizon + static_cast<s32>(s64{viewport.horizon_shift} * viewport.max_y / 100); }

}  // namespace

void init_3d_engine() {
    ++engine_starts;
    shading = ShadingSettings{};
    viewport.horizon_shift = 0;
    init_sprite_font();
    // Frees the buffers of an earlier start, so a repeated call does not leak them.
    close_3d_engine();
    cua = static_cast<u8*>(zq_mem_alooc(POLYGON_BUFFER_SIZE, "cua in init 3d engine"));
    RowLengthTable = static_cast<u8*>(zq_mem_alooc(ROW_LENGTH_ENTRIES, "row lenght table in init 3d engine"));
    if (!cua || !RowLengthTable) fatal_error("Not enough memory!");
    std::memset(cua, 0, POLYGON_BUFFER_SIZE);
    const s32 half = viewport.max_x / 2;
    const double cell = level_settings.cell_size;
    // Entry i is how many columns to each side are visited i rows ahead: the largest count up to
    // 100 whose edge still projects onto the screen, plus 2 to spare. With max_x 319, focal length
    // 198 and cells of 100, row 4 lies at 410; 3 columns reach 159 + 144 and fit, 4 do not, so the
    // entry is 5. Values run from 2 to 102 and fit a byte.
    for (s32 i = 0; i < ROW_LENGTH_ENTRIES; ++i) {
        s32 columns = 0;
        for (s32 c = 100; c >= 1 && !columns; --c)
            if (c * cell * viewport.focal_x / (i * cell + 10) + half < viewport.max_x) columns = c;
        RowLengthTable[i] = static_cast<u8>(columns + 2);
    }
}

// May be called at any time, even twice: null pointers are skipped, as zq_mem_alooc_free reports a
// null block, and both are cleared afterwards.
void close_3d_engine() {
    if (cua) zq_mem_alooc_free(cua);
    if (RowLengthTable) zq_mem_alooc_free(RowLengthTable);
    cua = nullptr;
    RowLengthTable = nullptr;
}

// The arguments are the last row and column, not the counts. For 320 x 200 that is 199 and 319,
// which gives focal lengths 198 across and 164 up, centre column 160 and horizon 100.
void set_3d_viewport(s32 max_y, s32 max_x) {
    viewport.max_y = max_y;
    viewport.max_x = max_x;
    viewport.focal_x = (max_x / 2) * 200 / 160;
    viewport.focal_y = (max_y / 2) * 166 / 100;
    viewport.centre_x = (max_x + 1) / 2;
    viewport.horizon = (max_y + 1) / 2;
    resize_background(percent_of(level_settings.background_scale_up, max_y + 1),
                      percent_of(level_settings.background_scale_across, max_x + 1));
}

// Draws one object whole, limited by neither cell edges nor surfaces, so it covers whatever the
// frame already holds there.
void redraw_object(s32 index, double x, double y, double z) {
    const s32 cell = level_settings.cell_size;
    if (!frame_buffer || !objects || cell < 1 || index < 0 || index >= MAX_OBJECTS) return;
    const WorldObject& object = objects[index];
    const u8* shade = shading.shade_objects ? fogged_shade(object.light, object.brightness,
                                                           saturating_trunc(z / cell) - saturating_trunc(object.z / cell))
                                            : nullptr;
    // The shifted horizon is put in place only for the drawing and then restored; left in, the
    // shift would add up with every call.
    const s32 saved_horizon = viewport.horizon;
    viewport.horizon = shifted_horizon();
    draw_object_sprite(index, x, y, z, -1.0, viewport.max_x + 1.0, NO_CLIP_TOP, NO_CLIP_BOTTOM, shade);
    viewport.horizon = saved_horizon;
}

void render_3d_view(double x, double y, double z, u8 editor) {
    if (!frame_buffer || !RowLengthTable || !world || level_settings.cell_size < 1) return;
    // Infinite or undefined positions are refused before they are turned into a row and a column.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
    const s32 cell = level_settings.cell_size;
    const Camera camera{x, y, z, saturating_trunc(z / cell), saturating_trunc(x / cell)};
    const s32 saved_horizon = viewport.horizon;
    viewport.horizon = shifted_horizon();
    // The distance in rows indexes RowLengthTable, so the depth must stay below its number of
    // entries.
    const s32 depth = std::clamp(viewport.view_depth, 0, ROW_LENGTH_ENTRIES - 1);
    for (s64 row = camera.row - depth; row <= camera.row; ++row) {
        const double far_distance = z - static_cast<double>(row) * cell;
        const double near_distance = z - static_cast<double>(row + 1) * cell;
        // Skips rows wholly nearer than the limit. It also guarantees project_cell a far distance
        // of at least 5, which keeps its clipping share between 0 and 1.
        if (far_distance < NEAR_LIMIT) continue;
        const s64 length = RowLengthTable[camera.row - row];
        // Both halves run from the outside in and the camera's own column comes last, so cells
        // nearer the middle paint over the side walls of those farther out.
        for (s64 column = camera.column - length; column < camera.column; ++column)
            visit_cell(row, column, far_distance, near_distance, camera, editor);
        for (s64 column = camera.column + length; column >= camera.column; --column)
            visit_cell(row, column, far_distance, near_distance, camera, editor);
    }
    viewport.horizon = saved_horizon;
}

namespace {

// Gives NOT_STARTED without a world, off the grid or on tile 0, so callers must tell that value
// from a height. The right-back corner is not read: the surface is taken as flat, sloped across or
// sloped in depth.
double surface_height_at(double x, double z, bool lower) {
    const s32 cell = level_settings.cell_size;
    if (!world || cell < 1) return NOT_STARTED;
    const WorldCell* c = cell_at(saturating_trunc(z / cell), saturating_trunc(x / cell));
    if (!c || c->tile == 0) return NOT_STARTED;
    const s16* corners = lower ? c->lower : c->upper;
    const double lf = corners[CORNER_LEFT_FRONT], lb = corners[CORNER_LEFT_BACK], rf = corners[CORNER_RIGHT_FRONT];
    if (lf == lb && lf == rf) return lf;
    // Sloped across: with cells of 100, left 0 and right 50, x 230 is 30 into the cell and gives
    // 15.
    if (lf == lb) return lf + (rf - lf) / cell * (saturating_trunc(x) % cell);
    // Every other shape is treated as a slope in depth along the left edge, rising or falling from
    // the back corner at the smaller z.
    return lb + (lf - lb) / cell * (saturating_trunc(z) % cell);
}

}  // namespace

double floor_height_at(double x, double z) { return surface_height_at(x, z, true); }

double ceiling_height_at(double x, double z) { return surface_height_at(x, z, false); }

void draw_vertical_line(s32 x, u8 colour) {
    if (!frame_buffer || x < 0 || x > viewport.max_x) return;
    // max_x is the last column, so a row of the frame is one byte longer than that.
    const s64 pitch = s64{viewport.max_x} + 1;
    for (s64 y = 0; y <= viewport.max_y; ++y) frame_buffer[y * pitch + x] = colour;
}

void draw_horizontal_line(s32 y, s32 x_from, s32 x_to, u8 colour) {
    if (!frame_buffer || y < 0 || y > viewport.max_y) return;
    // Both ends are included. They are cut to the screen, and a span wholly outside it or given
    // right to left ends up empty and draws nothing.
    const s32 from = std::max(x_from, 0), to = std::min(x_to, viewport.max_x);
    if (from > to) return;
    std::memset(frame_buffer + y * (s64{viewport.max_x} + 1) + from, colour, static_cast<size_t>(to - from + 1));
}
