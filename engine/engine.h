// The engine library: every module's interface.
#pragma once

#include "engine/types.h"
#include "engine/error.h"
#include "engine/memory.h"
#include "engine/list.h"
#include "engine/fixed_string.h"
#include "engine/message_box.h"
#include "engine/dx_version.h"
#include "engine/io.h"
#include "engine/string_file.h"
#include "engine/image.h"
#include "engine/depth_routines.h"
#include "engine/display.h"
#include "engine/frame_buffer.h"
#include "engine/pcx.h"
#include "engine/flic.h"
#include "engine/timer.h"
