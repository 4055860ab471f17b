// The 3D tile engine: every module's interface.
#pragma once

#include "tile3d/world.h"
