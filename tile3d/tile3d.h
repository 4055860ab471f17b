// The 3D tile engine: every module's interface.
#pragma once

#include "tile3d/world.h"
#include "tile3d/error_box.h"
#include "tile3d/named_alloc.h"
#include "tile3d/shell_hooks.h"
#include "tile3d/pcx_texture.h"
#include "tile3d/text_line.h"
#include "tile3d/viewport.h"
#include "tile3d/colour_tables.h"
#include "tile3d/editor_font.h"
#include "tile3d/background.h"
#include "tile3d/world_objects.h"
#include "tile3d/level_def.h"
#include "tile3d/level_map.h"
