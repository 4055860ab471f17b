/*
 * Defines the one shared view and the frame pointer, null at start.
 */
#include "tile3d/viewport.h"

ViewportState viewport;
u8* frame_buffer = nullptr;
