// FLI and FLC animations: the attract-mode player.
//
// The whole file is read into memory through the engine file layer at load;
// each zq_flic_next_frame decodes one frame into the animation's own 8-bit
// frame buffer and 768-byte palette, and zq_flic_draw hands the frame to the
// display, at its own size or scaled to the target picture. The palette is
// the caller's to apply (when palette_changed is set).
//
// Every file is outside input: the header's size must be 1..4096 each way,
// every read stays inside its chunk, every chunk inside its frame, every
// frame inside the file, every write inside its line. A malformed frame
// gives 0 and moves on only by a size that was checked.
#pragma once

#include "engine/image.h"
#include "engine/types.h"

struct ZQ_FLIC {
    s16 x, y;                  // added to the target's position when drawing unscaled; 0 after load
    u16 width, height;         // from the header
    s32 size;                  // width x height
    u16 frame_count;           // from the header (the ring frame not counted)
    u16 current_frame;         // 0 before the first frame, then 1 to frame_count
    u16 type;                  // ZQ_FLIC_FLI or ZQ_FLIC_FLC
    s32 delay;                 // milliseconds between frames
    u32 last_tick;             // GetTickCount at the last decoded frame
    u16 palette_changed;       // set by the colour chunks, cleared by the caller
    u8* palette;               // 256 x red, green, blue, 8 bits each
    u8* first_frame;           // positions in file_buffer
    u8* next_frame;
    u8* restart_frame;
    u8* frame_buffer;          // width x height palette indices
    u8* file_buffer;           // the frames, as read after the header
    char* name;                // copy of the file name
    u32 file_bytes;            // bytes of frames in file_buffer: no frame is read past them
};

enum : u16 {
    ZQ_FLIC_FLI = 1,
    ZQ_FLIC_FLC = 2,
};

// Drawing modes: centred at the animation's size, or scaled to the target.
enum : s32 {
    ZQ_FLIC_CENTRED = 1,
    ZQ_FLIC_SCALED = 2,
};

// 1 once the file is read; 0 for a mode other than 1 or 2, a file that does
// not open or is shorter than its header, a magic other than 0xAF11 (FLI) or
// 0xAF12 (FLC), a width or height outside 1..4096, a short read or a failed
// allocation, with nothing left allocated. No frame is decoded yet.
s32 zq_flic_load(ZQ_FLIC* flic, const char* name, s32 mode);
// Decodes the next frame: 1 when one was decoded; 0 when it is too early
// (unless `force` is 1 or no frame was decoded yet) or the frame is not a
// well-formed frame. After the last frame, playback goes back to the first.
s32 zq_flic_next_frame(ZQ_FLIC* flic, s32 force);
// ZQ_FLIC_SCALED onto a target of another size: the frame is scaled into the
// target's pixels, which are then drawn. Otherwise the frame is drawn at the
// target's position plus the animation's offset, centred in ZQ_FLIC_CENTRED.
// Nothing is presented and the palette is not applied.
void zq_flic_draw(ZQ_FLIC* flic, ZQ_IMAGE* target, s32 mode);
// The frame buffer := colour 0.
void zq_flic_clear(ZQ_FLIC* flic);
// Frees the name copy, frame buffer, palette and file buffer when present,
// clearing each pointer.
void zq_flic_free(ZQ_FLIC* flic);
// Back to before the first frame.
void zq_flic_rewind(ZQ_FLIC* flic);

// Where zq_flic_draw sends its picture: the display's zq_dsp_draw_image,
// unless a test installs another routine; null puts the display's back.
using ZQ_FLIC_DRAW_ROUTINE = void (*)(ZQ_IMAGE* image, u32 flags);
void zq_flic_set_draw_routine(ZQ_FLIC_DRAW_ROUTINE routine);
