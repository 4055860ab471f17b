// The per-step updates that bring a loaded level to life: animated bitmaps
// swap pictures frame by frame, moving cells raise and lower cell surfaces
// (lifts, doors, water) and animated objects travel round their way points.
// The games call all three once per logic step, in this order, with the
// elapsed engine time (0.9 per 10 ms step).
#pragma once

void update_animated_bitmaps(double elapsed);
void update_moving_cells(double elapsed);
void update_animated_objects(double elapsed);
