#include "tile3d/wall_filler.h"

#include <algorithm>
#include <utility>

#include "tile3d/depth_correct_step.h"
#include "tile3d/pixel_rules.h"
#include "tile3d/viewport.h"
#include "tile3d/world.h"

namespace {

// Screen positions are stepped in 64 bits: a near wall at 1024x768 projects
// rows far beyond 32767, which 16.16 in 32 bits cannot hold.
s64 fixed(s64 value) { return value * 65536; }

// Where the bitmap's rows start: this far into the wall bitmap's height, so
// its first row shows a little before the face's top.
constexpr s64 kWallStartMargin = 30000;

// Columns drawn together, a block of rows at a time across the strip: a
// frame 1024 bytes wide puts every row of a column in the same few cache
// sets, so drawing a whole column at a time evicts the lines the next
// column needs, while a block's lines stay cached from column to column.
// Each column keeps its own rows and steps: the pixels are those of one
// column at a time.
constexpr int kStripColumns = 32;
constexpr s64 kBlockRows = 8;
// Columns of up to this many rows are drawn whole, at once: at a pitch of
// 1024 every fourth row falls in one set of an 8-way cache, so a short
// column's lines all stay cached for the next column.
constexpr s64 kShortColumnRows = 32;

// One column of the face, clipped: where its first pixel is, its rows, the
// bitmap column it shows and its bitmap row. Only bits 16..23 of the 16.16
// row pick the texel (rows wrap at 256), so v steps in 32 bits, wrapping,
// moved up to 8.24 to keep those bits on top.
struct WallColumn {
    u8* screen;
    s64 first_row, last_row;
    const u8* texels;  // the column's texel of row 0
    u32 v, v_step;
};

// RowBytes: bytes from one texel of a column to the next, 256 in the pool,
// 1 in its copy column by column.
template <class Rule, int RowBytes>
class WallStrip {
public:
    WallStrip(s64 pitch, Rule rule) : pitch_(pitch), rule_(rule) {}

    // A column short enough to keep its rows' cache lines while the next
    // column is drawn goes down at once, a longer one joins the strip.
    void add(WallColumn column) {
        if (column.last_row - column.first_row < kShortColumnRows) {
            draw_rows(column, column.last_row - column.first_row + 1);
            return;
        }
        columns_[count_++] = column;
        if (count_ == kStripColumns) flush();
    }

    // Draws the columns added so far: the rows they all share block by
    // block across the strip, what a column has above or below them down
    // the column.
    void flush() {
        if (count_ == 0) return;
        s64 shared_first = columns_[0].first_row;
        s64 shared_last = columns_[0].last_row;
        for (int i = 1; i < count_; ++i) {
            shared_first = std::max(shared_first, columns_[i].first_row);
            shared_last = std::min(shared_last, columns_[i].last_row);
        }
        if (shared_first > shared_last) {
            for (int i = 0; i < count_; ++i) draw_rows(columns_[i], columns_[i].last_row - columns_[i].first_row + 1);
        } else {
            for (int i = 0; i < count_; ++i) draw_rows(columns_[i], shared_first - columns_[i].first_row);
            for (s64 y = shared_first; y <= shared_last; y += kBlockRows) {
                const s64 rows = std::min(kBlockRows, shared_last - y + 1);
                for (int i = 0; i < count_; ++i) draw_rows(columns_[i], rows);
            }
            for (int i = 0; i < count_; ++i) draw_rows(columns_[i], columns_[i].last_row - shared_last);
        }
        count_ = 0;
    }

private:
    // The next `rows` rows of column c, down from where it stands.
    void draw_rows(WallColumn& c, s64 rows) {
        u8* screen = c.screen;
        u32 v = c.v;
        const u32 v_step = c.v_step;
        const u8* texels = c.texels;
        for (; rows > 0; --rows, v += v_step, screen += pitch_) rule_.put(screen, texels[(v >> 24) * RowBytes]);
        c.screen = screen;
        c.v = v;
    }

    s64 pitch_;
    Rule rule_;
    WallColumn columns_[kStripColumns];
    int count_ = 0;
};

// The values stepped across the face, one add per column each.
struct WallStepper {
    s64 top, top_step;        // 16.16 screen rows
    s64 bottom, bottom_step;
    s64 u, u_step;            // 16.16 texture column (linear mode)
    DepthCorrectStep depth_u;  // the same in depth-correct mode
    s64 height, height_step;  // 16.16 projected bitmap height (depth-correct mode)
    bool depth_correct;

    void advance(s64 columns) {
        top += top_step * columns;
        bottom += bottom_step * columns;
        if (depth_correct) {
            depth_u.advance(columns);
            height += height_step * columns;
        } else {
            u += u_step * columns;
        }
    }
    s64 column_u() const { return depth_correct ? depth_u.value() : u; }
};

WallStepper start_stepping(const WallFace& face) {
    const s64 width = static_cast<s64>(face.x_right) - face.x_left;
    // The edges' step is the difference times 65536 / width, divided first;
    // a face one column wide has nothing to step.
    const s64 per_column = width > 0 ? 65536 / width : 0;
    WallStepper s{};
    s.top = fixed(face.top_left);
    s.top_step = (static_cast<s64>(face.top_right) - face.top_left) * per_column;
    s.bottom = fixed(face.bottom_left);
    s.bottom_step = (static_cast<s64>(face.bottom_right) - face.bottom_left) * per_column;
    s.depth_correct = face.perspective && face.depth_left != face.depth_right;
    if (s.depth_correct) {
        s.depth_u.start(face.u_left, face.depth_left, face.u_right, face.depth_right, width);
        s.height = fixed(face.height_left);
        s.height_step = width > 0 ? fixed(static_cast<s64>(face.height_right) - face.height_left) / width : 0;
    } else {
        s.u = face.u_left;
        s.u_step = (static_cast<s64>(face.u_right) - face.u_left) / (width + 1);
    }
    return s;
}

// A fixed dividend over the divisors of column after column, the last
// quotient kept: neighbouring columns mostly share their divisor, which
// spares a division.
struct Quotient {
    s64 dividend;
    s64 divisor = 0, quotient = 0;  // divisor 0: none yet (divisors are positive)

    s64 over(s64 new_divisor) {
        if (new_divisor != divisor) {
            divisor = new_divisor;
            quotient = dividend / divisor;
        }
        return quotient;
    }
};

// The texels of the bitmap column `column` (0..255, from the bitmap's left
// edge), row 0 first: in the pool's copy column by column when the face has
// one, else in the pool. A column past the pool's right edge continues on
// its next row, as the pool's bytes run on.
template <int RowBytes>
const u8* column_texels(const WallFace& face, s64 column) {
    if constexpr (RowBytes == 1) {
        const u32 at = face.pool_offset + static_cast<u32>(column);
        return face.columns + (at % TEXTURE_POOL_WIDTH) * face.column_length + at / TEXTURE_POOL_WIDTH;
    } else {
        return face.pixels + column;
    }
}

template <int RowBytes, class Rule>
void draw_wall_columns(const WallFace& face, Rule rule) {
    const s64 max_x = viewport.max_x;
    const s64 max_y = viewport.max_y;
    const s64 pitch = max_x + 1;
    const s64 bitmap_height = level_settings.wall_height;
    // A projected height below one row would divide by zero.
    const s64 linear_v_step = fixed(bitmap_height) / std::max<s32>(face.height_left, 1);
    const s64 first = std::max<s64>(face.x_left, 0);
    const s64 last = std::min<s64>(face.x_right, max_x);
    WallStepper s = start_stepping(face);
    s.advance(first - face.x_left);
    WallStrip<Rule, RowBytes> strip(pitch, rule);
    Quotient height_v_step{fixed(bitmap_height)};
    Quotient property_v_step{fixed(bitmap_height - 1)};
    for (s64 x = first; x <= last; ++x, s.advance(1)) {
        const s64 top = s.top >> 16;
        const s64 bottom = s.bottom >> 16;
        const s64 rows = bottom - top + 2;  // top .. bottom + 1
        if (rows <= 0) continue;
        s64 v_step = linear_v_step;
        if (s.depth_correct) v_step = height_v_step.over(std::max<s64>(s.height >> 16, 1));
        // A property wall shows its whole bitmap once over the face.
        if (face.property && rows != 1) v_step = property_v_step.over(rows);
        s64 v = fixed(bitmap_height) - kWallStartMargin;
        if (face.hash) v -= (rows - 1) * v_step;  // the bitmap's last rows meet the bottom
        const s64 first_row = std::max<s64>(top, 0);
        const s64 last_row = std::min(bottom + 1, max_y);
        if (first_row > last_row) continue;
        v += (first_row - top) * v_step;
        strip.add({frame_buffer + first_row * pitch + x, first_row, last_row,
                   column_texels<RowBytes>(face, (s.column_u() >> 16) & 255), static_cast<u32>(v) << 8,
                   static_cast<u32>(v_step) << 8});
    }
    strip.flush();
}

}  // namespace

void draw_wall_face(const WallFace& face_in) {
    if (!frame_buffer || !face_in.pixels) return;
    WallFace face = face_in;
    if (face.x_left > face.x_right) {
        std::swap(face.x_left, face.x_right);
        std::swap(face.top_left, face.top_right);
        std::swap(face.bottom_left, face.bottom_right);
        std::swap(face.depth_left, face.depth_right);
        std::swap(face.u_left, face.u_right);
        std::swap(face.height_left, face.height_right);
    }
    if (face.x_right < 0 || face.x_left > viewport.max_x) return;
    with_pixel_rule(face.blend, face.has_colour0, face.shade, [&](auto rule) {
        if (face.columns)
            draw_wall_columns<1>(face, rule);
        else
            draw_wall_columns<TEXTURE_POOL_WIDTH>(face, rule);
    });
}
