// A texture coordinate stepped along a screen row or column with the depth
// taken into account: t/z and 1/z are linear on the screen where t is not,
// so both are stepped and t is their quotient. Used by the surface filler
// (down the rows) and the wall filler (across the columns).
#pragma once

#include <algorithm>

#include "tile3d/pixel_rules.h"

struct DepthCorrectStep {
    double t_over_z = 0, t_over_z_step = 0;
    double one_over_z = 0, one_over_z_step = 0;

    // From t_first at depth z_first to t_last at depth z_last, `steps` apart
    // (nothing to step when 0). Depths below 1 never come from the renderer
    // and are taken as 1.
    void start(s32 t_first, s32 z_first, s32 t_last, s32 z_last, s64 steps) {
        const double first_z = std::max<s32>(z_first, 1);
        const double last_z = std::max<s32>(z_last, 1);
        t_over_z = t_first / first_z;
        one_over_z = 1.0 / first_z;
        if (steps > 0) {
            t_over_z_step = (t_last / last_z - t_over_z) / static_cast<double>(steps);
            one_over_z_step = (1.0 / last_z - one_over_z) / static_cast<double>(steps);
        }
    }
    void advance(s64 steps) {
        t_over_z += t_over_z_step * static_cast<double>(steps);
        one_over_z += one_over_z_step * static_cast<double>(steps);
    }
    s64 value() const { return static_cast<s64>(t_over_z / one_over_z); }
};
