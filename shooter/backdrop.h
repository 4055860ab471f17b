// The play field's background and the status panel's picture.
//
// The field is a 480x480 picture that may scroll down one row per logic
// step and wraps round; the panel is the fixed 160x480 picture on the
// screen's right. Both buffers are allocated once, at start-up. Every copy
// to the screen uses its line length of 640 bytes and 480 rows.
#pragma once

#include <cstdint>

constexpr int32_t kBackdropWidth = 480;
constexpr int32_t kBackdropHeight = 480;
constexpr int32_t kPanelWidth = 160;
constexpr int32_t kPanelHeight = 480;
constexpr int32_t kPanelScreenX = 480;  // the panel's first screen column

// Allocates both buffers ("Out of memory!" through the kit's fatal box when
// either fails), offset 0, scrolling off, then loads "graphics\status.bmp"
// into the panel.
void BackdropInit();
void BackdropFree();
void BackdropSetScrolling(uint8_t on);
// A 480-wide 8-bit picture of at most 480 rows (its palette unused) into
// the backdrop, offset 0. A missing or unsuitable file leaves the backdrop
// as it was and returns false.
bool BackdropLoad(const char* path);
// While scrolling: one row further down, 479 wrapping to 0.
void BackdropScroll();
// The backdrop into field columns 0-479: field row r shows backdrop row
// (r - offset) mod 480, so the picture moves down as the offset grows.
void BackdropDraw(uint8_t* surface);
// The unscrolled backdrop lowered by `rows`: field rows rows..479 take its
// rows 0..479 - rows, the rows above become colour 0.
void BackdropDrawClearTop(uint8_t* surface, int32_t rows);
// The panel picture into screen columns 480-639.
void PanelDraw(uint8_t* surface);

// The graphics layer's names for the same routines, on the display's
// current back buffer.
void GfxDrawBackdrop();
void GfxDrawBackdropClearTop(int32_t rows);
void GfxDrawPanel();
