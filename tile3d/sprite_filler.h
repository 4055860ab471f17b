// The sprite filler: a world object (or the HUD's scratch object) drawn as
// a picture standing on its base point, centred across, scaled by its
// depth, clipped to a window of columns and heights.
#pragma once

#include "engine/types.h"

// Draws object `object` seen from the camera. The clip columns are screen
// columns; the clip heights are heights relative to the camera (+999.0 and
// -999.0 for none). Nothing is drawn nearer than 5.0 units.
void draw_object_sprite(s32 object, double camera_x, double camera_y, double camera_z, double clip_left,
                        double clip_right, double clip_top, double clip_bottom, const u8* shade);
