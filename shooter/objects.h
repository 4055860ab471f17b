// The object table: everything that moves or can be hit in a mission (the
// ship, shots, wingmen, crawlers, obstacles, monsters, pickups).
#pragma once

// Frees every record.
void ObjectsClear();
// One logic step of every live object; true while an object that must be
// destroyed to finish the mission is still present.
bool ObjectsUpdateAll();
// Queues every object's sprites for the frame.
void ObjectsRenderAll();
// Destroys every wingman; the player then has none.
void WingmenDestroyAll();
