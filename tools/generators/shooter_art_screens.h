// The sprite packs of the screens around the play field: status.spk (the
// panel's gauges, digits, weapon icons, message box, pointer and reticle),
// options.spk (the options screen's heading, items and switches), logo.spk
// (the emblem that zooms in after a mission) and title.spk (the title
// screen's logo, menu and ships).
#pragma once

#include <string>

#include "shooter_art_context.h"

bool write_screen_packs(ArtContext& art, std::string& error);
