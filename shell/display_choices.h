// The resolution and language menus the 3D games offer: 320 x 200 (the
// low-resolution command) and 640 x 480 (the high-resolution command),
// 800 x 600 and 1024 x 768; English, French and Spanish. A game's variant
// points at these tables; the display reads them while it builds its menus.
#pragma once

#include "engine/display.h"

inline ZQ_RESOLUTION shell_resolutions[] = {{320, 200, ZQ_RESOLUTION_LOWRES},
                                            {640, 480, ZQ_RESOLUTION_HIGHRES},
                                            {800, 600, 0},
                                            {1024, 768, 0},
                                            {0, 0, 0}};

inline ZQ_LANGUAGE shell_languages[] = {
    {"English", "eng", 1}, {"Fran\xE7" "ais", "fre", 2}, {"Espa\xF1ol", "spa", 3}, {nullptr, nullptr, 0}};
