// The 3D view while the game's steps are held (paused, a menu over a held
// game, a still picture): it is drawn from the same state frame after frame,
// so the frame drawn last is kept and laid down again for as long as every
// input it was drawn from stays as it was. The inputs are the engine's (the
// frame and viewport, the level, the shading, the cells, the objects and
// their animations), the steps run, and the spans of state the game names.
// With ARCADE_CHECK_KEPT_VIEW=1 in the environment every kept frame is drawn
// afresh as well and the two compared: a difference ends the program with a
// line on stderr, and the program's end says how many matched (the tests
// run this way).
#pragma once

#include <cstddef>

#include "engine/types.h"

// The spans of state a view is drawn from, besides the engine's own.
class ViewInputs {
public:
    static constexpr s32 kMostSpans = 24;
    void add(const void* data, size_t size);
    template <typename T> void add(const T& value) { add(&value, sizeof value); }
    void clear() { count_ = 0; }
    s32 count() const { return count_; }
    const void* data(s32 i) const { return spans_[i].data; }
    size_t size(s32 i) const { return spans_[i].size; }

private:
    struct Span {
        const void* data;
        size_t size;
    };
    Span spans_[kMostSpans];
    s32 count_ = 0;
};

// Draws the view with `draw`, or lays down the one kept when `steps_held`
// and nothing it was drawn from has changed. A view drawn while the steps
// are held is kept; one drawn while they run is not.
void Draw_View_Kept(void (*draw)(), bool steps_held);
// Drops the kept view (the program's end); with the check on, says on
// stderr how many kept views matched fresh ones.
void Forget_Kept_View();
// Logic steps run so far; the main loop counts each one.
void Count_Logic_Step();
// Whether the last Draw_View_Kept laid down the kept view (for tests).
bool Kept_View_Used();
