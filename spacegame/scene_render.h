// The space game's play frame under the overlay: the panorama, a star field
// of single pixels, ten planets drawn as scaled sprites farthest first, and
// the scene seen from a camera that lags behind its target, rising and
// pulling toward the far end while it does. Stars and planets are
// decoration: they draw from the standard generator, never from the game's
// recorded one, and touch no game state.
#pragma once

#include "engine/types.h"

class ViewInputs;

// How far the view is lifted and pulled toward the far end by the camera's
// lag behind its target.
struct CameraLag {
    double lift;          // -18.0..18.0
    double depth_offset;  // 0 or less: toward the far end
};

// The shell's view of a frame: a still picture's panorama alone, otherwise
// the whole scene.
void Draw_View();
// The game's state Draw_View reads besides the engine's (see kept_view.h);
// false while a star or planet is due to start again, which drawing does,
// and while the view does not fill the frame (no scene, no panorama that
// covers it).
bool Scene_View_Inputs(ViewInputs& inputs);
// The whole play frame before the overlay; nothing while no scene is loaded.
// While the quit or abandon page asks its question the ship is left out;
// over the attract mode's credits it is drawn again, in front of them.
void Draw_Scene();
// Stars not out yet, or come nearer than 8, start again further off; each
// is then a pixel of the star ramp, and one outside the frame starts again
// next frame.
void Draw_Stars();
// Planets not out yet, or come nearer than 8, start again further off with
// a picture of the level's group of ten; all are sorted farthest first and
// drawn as HUD sprites shrinking with depth, and one outside the screen
// starts again next frame.
void Draw_Planets();
// The lag of the camera behind its target (the flights' target during
// them, else the ship); none during the level-complete flight.
CameraLag Camera_Lag();
