#include "tile3d/world_animation.h"

#include "tile3d/world.h"
#include "tile3d/world_objects.h"

namespace {

// Past the last frame: a ping-pong animation turns back; a counted one
// uses up a cycle and either starts again or stays on its last frame.
void past_last_frame(AnimatedBitmap& a) {
    if (a.ping_pong) {
        a.direction = 1;
        a.current_frame = static_cast<u8>(a.frame_count >= 2 ? a.frame_count - 2 : 0);
        return;
    }
    if (a.loops > 0) --a.loops;
    if (a.owner >= 0) Object_EStuff[a.owner].loops = a.loops;
    a.current_frame = static_cast<u8>(a.loops == 0 ? a.frame_count - 1 : 0);
}

// Below the first frame of a ping-pong animation: forward again, one
// cycle used up. A one-frame animation has no frame 1 to go on to.
void before_first_frame(AnimatedBitmap& a) {
    a.direction = 0;
    if (a.loops > 0) --a.loops;
    if (a.owner >= 0) Object_EStuff[a.owner].loops = a.loops;
    a.current_frame = static_cast<u8>(a.loops == 0 || a.frame_count < 2 ? 0 : 1);
}

void advance_frame(AnimatedBitmap& a) {
    if (a.direction == 0) {
        if (a.current_frame + 1 >= a.frame_count)
            past_last_frame(a);
        else
            ++a.current_frame;
    } else {
        if (a.current_frame == 0)
            before_first_frame(a);
        else
            --a.current_frame;
    }
}

// The target entry takes the picture of the current frame's entry.
void show_frame(const AnimatedBitmap& a) {
    const s16 frame = a.frames[a.current_frame];
    if (a.kind == ANIMATION_OF_BITMAPS) {
        BitmapEntry& target = bitmap_index[a.target];
        const BitmapEntry& source = bitmap_index[frame];
        target.offset = source.offset;
        target.has_colour0 = source.has_colour0;
        target.blend = source.blend;
        target.hash = source.hash;
    } else {
        SpriteBitmapEntry& target = sprite_bitmap_index[a.target];
        const SpriteBitmapEntry& source = sprite_bitmap_index[frame];
        target.blend = source.blend;
        target.height = source.height;
        target.width = source.width;
        target.pixels = source.pixels;
    }
}

// Moves the height toward the frame's target; reaching it starts the
// frame's delay.
void move_cell_height(MovingCell& m, double elapsed) {
    const double target = m.heights[m.current_frame];
    const double step = m.speeds[m.current_frame] * elapsed * 0.1;
    if (m.current_height > target) {
        m.current_height -= step;
        if (m.current_height <= target) m.current_height = target;
    } else {
        m.current_height += step;
        if (m.current_height >= target) m.current_height = target;
    }
    if (m.current_height == target) m.delay_timer = m.delays[m.current_frame];
}

void write_moving_cell(const MovingCell& m) {
    WorldCell& cell = world[m.row * level_settings.world_width + m.column];
    cell.tile = m.tile;
    const s16 lower = static_cast<s16>(saturating_trunc(m.current_height));
    const s16 upper = static_cast<s16>(saturating_trunc(m.current_height - (m.height_a - m.height_b)));
    for (s32 corner = 0; corner < 4; ++corner) {
        if (m.type != MOVING_UPPER) cell.lower[corner] = lower;
        if (m.type != MOVING_LOWER) cell.upper[corner] = upper;
    }
}

}  // namespace

// One frame at most per call: the timer keeps what the last frame overran,
// so a frame after a late change shows for its delay plus the overrun.
void update_animated_bitmaps(double elapsed) {
    for (s32 i = 0; i < animated_bitmap_count; ++i) {
        AnimatedBitmap& a = animated_bitmap_index[i];
        if (!a.active) continue;
        a.timer -= elapsed;
        if (a.timer >= 0) continue;
        advance_frame(a);
        a.timer = a.delays[a.current_frame] - a.timer;
        show_frame(a);
    }
}

void update_moving_cells(double elapsed) {
    for (s32 i = 0; i < mov_cell_count; ++i) {
        MovingCell& m = mov_cell_index[i];
        if (m.delay_timer != NOT_STARTED) {
            m.delay_timer -= elapsed;
            if (m.delay_timer < 0) {
                m.delay_timer = NOT_STARTED;
                m.current_frame = static_cast<u8>((m.current_frame + 1) % m.frame_count);
            }
            continue;
        }
        if (m.current_height == NOT_STARTED) {
            m.current_height = m.type == MOVING_UPPER ? m.height_b : m.height_a;
            continue;
        }
        move_cell_height(m, elapsed);
        write_moving_cell(m);
    }
}

void update_animated_objects(double elapsed) {
    for (s32 i = 0; i < ani_objects_count; ++i) {
        AnimatedObject& a = Ani_Objects_Index[i];
        if (a.object < 0) continue;  // the level was loaded without its animated objects
        if (a.pause_timer != 0 && a.pause_timer != NOT_STARTED) {
            a.pause_timer -= elapsed;
            if (a.pause_timer < 0) a.pause_timer = 0;
            continue;
        }
        const s32 leg = a.current_point;
        a.leg_time_left -= elapsed;
        if (a.leg_time_left > 0) {
            const WorldObject& o = objects[a.object];
            place_object(a.object, o.x + a.velocity_x[leg] * elapsed, o.y + a.velocity_y[leg] * elapsed,
                         o.z + a.velocity_z[leg] * elapsed);
            continue;
        }
        a.pause_timer = a.pauses[leg];
        const s32 next = (leg + 1) % a.point_count;
        a.current_point = static_cast<u8>(next);
        a.leg_time_left = a.leg_duration[next];
        place_object(a.object, a.x[next], a.y[next], a.z[next]);
    }
}
