#include "engine/frame_buffer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/display.h"
#include "engine/display_modes.h"
#include "engine/drawn_picture.h"
#include "engine/io.h"
#include "engine/memory.h"
#include "engine/message_box.h"
#include "messages.h"
#include "process_priority.h"

namespace {

constexpr u32 kPaletteBytes = 768;
constexpr s32 kLargestSide = 32767;  // a frame's sides are s16

// One side of a resize: the new size when it lies between `low` and `high`.
bool accepted(s32 size, s32 low, s32 high) { return size >= low && size <= high; }

// The part of `surface` that `image` covers; all of it when its size is
// unknown or the image lies outside.
RECT covered_part(IDirectDrawSurface2* surface, const ZQ_IMAGE* image) {
    DDSURFACEDESC dd = {};
    dd.dwSize = sizeof(dd);
    if (!surface || surface->GetSurfaceDesc(&dd) != DD_OK) return RECT{};
    const LONG width = static_cast<LONG>(dd.dwWidth), height = static_cast<LONG>(dd.dwHeight);
    const RECT part{std::max<LONG>(image->x, 0), std::max<LONG>(image->y, 0),
                    std::min<LONG>(image->x + image->width, width), std::min<LONG>(image->y + image->height, height)};
    if (part.left >= part.right || part.top >= part.bottom) return RECT{0, 0, width, height};
    return part;
}

// Locks the part of `surface` that `image` covers, draws it through the
// current blit routine (which cuts it to the surface) and unlocks; nothing
// when either is missing. What the back surface holds is noted; anything
// else drawn leaves it unknown.
void blit_onto(IDirectDrawSurface2* surface, const ZQ_IMAGE* image) {
    ZQ_SURFACE_DESC desc;
    RECT part = covered_part(surface, image);
    if (!zq_depth_routines.blit || !zq_display_lock(surface, &desc, part.right > 0 ? &part : nullptr)) {
        zq_drawn_picture_forget();
        return;
    }
    zq_depth_routines.blit(&desc, image);
    zq_display_unlock(surface);
    if (surface == zq_display_state.back) zq_drawn_picture_note(image, surface, desc.bit_count);
    else zq_drawn_picture_forget();
}

void apply_palette() {
    if (zq_depth_routines.set_palette) zq_depth_routines.set_palette(zq_display_state.palette);
}

}  // namespace

void zq_dsp_resize(ZQ_IMAGE* frame, s16 dw, s16 dh, RECT* view) {
    ZQ_DISPLAY_STATE& d = zq_display_state;
    if (!frame || !d.config) return;
    if (!d.fullscreen) frame->x = frame->y = 0;
    if (dw == 0 && dh == 0) return;

    // Before a mode exists the window is placed from the INI, and the mode
    // set places it again: until then the screen bounds the frame, so that
    // a stored size never asks for more than a screenful.
    const ZQ_VIDEO_MODE* mode = zq_display_current_mode();
    const s32 max_w = mode ? mode->width - d.config->margin_x : GetSystemMetrics(SM_CXSCREEN);
    const s32 max_h = mode ? mode->height - d.config->margin_y : GetSystemMetrics(SM_CYSCREEN);
    const s32 min_w = std::max<s32>(d.config->min_width, 1), min_h = std::max<s32>(d.config->min_height, 1);
    ZQ_IMAGE next = *frame;
    RECT next_view = view ? *view : RECT{};
    const s32 w = frame->width + dw, h = frame->height + dh;
    if (dw != 0 && accepted(w, min_w, std::min(max_w, kLargestSide))) {
        next.width = static_cast<s16>(w);
        if (d.fullscreen) next.x = static_cast<s16>(next.x - (dw >> 1));
    }
    if (dh != 0 && accepted(h, min_h, std::min(max_h, kLargestSide))) {
        next.height = static_cast<s16>(h);
        if (d.fullscreen) next.y = static_cast<s16>(next.y - (dh >> 1));
    }
    if (next.width == frame->width && next.height == frame->height) return;
    if (d.fullscreen && mode) {
        // An off-centre frame (a stored position, earlier keys) must still
        // lie on the surface.
        const s32 left = d.config->margin_x / 2, top = d.config->margin_y / 2;
        next.x = static_cast<s16>(std::clamp<s32>(next.x, left, std::max(left, mode->width - left - next.width)));
        next.y = static_cast<s16>(std::clamp<s32>(next.y, top, std::max(top, mode->height - top - next.height)));
    }
    if (d.fullscreen && view && (next.width != frame->width || next.x != frame->x))
        next_view.left = next.x, next_view.right = next.x + next.width;
    if (d.fullscreen && view && (next.height != frame->height || next.y != frame->y))
        next_view.top = next.y, next_view.bottom = next.y + next.height;

    // A new block rather than a resized one: the pixels are cleared anyway,
    // and a failure leaves the old block whole and still tracked.
    const u32 bytes = static_cast<u32>(next.width) * static_cast<u32>(next.height);
    u8* pixels = static_cast<u8*>(zq_mem_malloc(bytes));
    if (!pixels) {
        zq_display_fatal("Sorry, I can't allocate enough memory! Please close other applications");
        return;
    }
    zq_mem_set_name(pixels, "zq_dsp resize");
    if (frame->pixels) zq_mem_free(frame->pixels);
    next.pixels = pixels;
    *frame = next;
    if (view) *view = next_view;
    if (d.game_image) *d.game_image = next;
    std::memset(pixels, 0, bytes);
    if (d.resize_callback && d.started) d.resize_callback();
    if (d.valid) zq_dsp_redraw();
}

s32 zq_dsp_redraw() {
    ZQ_DISPLAY_STATE& d = zq_display_state;
    zq_drawn_picture_forget();
    if (!d.fullscreen) {
        ZQ_SURFACE_DESC desc;
        if (!zq_display_lock(d.back, &desc)) return 1;
        if (d.palette_set) apply_palette();
        if (zq_depth_routines.blit) zq_depth_routines.blit(&desc, &d.frame);
        zq_display_unlock(d.back);
        return 1;
    }
    apply_palette();
    DDBLTFX fill = {};
    fill.dwSize = sizeof(fill);
    fill.dwFillColor = 0;
    for (int page = 0; page < 2; ++page) {
        if (page == 1 && d.primary) d.primary->Flip(nullptr, DDFLIP_WAIT);
        if (!d.back) break;
        d.back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill);
        blit_onto(d.back, &d.frame);
    }
    zq_drawn_picture_forget();  // the pages hold the frame on a surround it does not know
    return 1;
}

s32 zq_dsp_draw_front() {
    const ZQ_DISPLAY_STATE& d = zq_display_state;
    ZQ_IMAGE placed = d.frame;
    if (!d.fullscreen) {
        placed.x = static_cast<s16>(placed.x + d.client_screen.left);
        placed.y = static_cast<s16>(placed.y + d.client_screen.top);
    }
    blit_onto(d.primary, &placed);
    return 1;
}

void zq_dsp_draw_image(ZQ_IMAGE* image, u32 flags) {
    const ZQ_DISPLAY_STATE& d = zq_display_state;
    if (!image) return;
    if (flags & ZQ_DRAW_CENTRE) {
        const ZQ_VIDEO_MODE* mode = zq_display_current_mode();
        const s32 area_w = d.fullscreen ? (mode ? mode->width : 0) : d.client.right - d.client.left;
        const s32 area_h = d.fullscreen ? (mode ? mode->height : 0) : d.client.bottom - d.client.top;
        image->x = static_cast<s16>((area_w - image->width) / 2);
        image->y = static_cast<s16>((area_h - image->height) / 2);
    }
    if (zq_drawn_picture_held(image, d.back)) return;
    blit_onto(d.back, image);
}

s32 zq_dsp_present() { return zq_depth_routines.present ? zq_depth_routines.present() : 0; }

u8* zq_dsp_load_palette(const char* name) {
    ZQ_FILE* file = zq_io_file_open(name, "rb");
    if (!file) {
        char text[ZQ_BOX_TEXT_SIZE];
        if (name && name[0])
            std::snprintf(text, sizeof(text), "The palette file %s cannot be opened: %s", name,
                          zq_io_open_failure(name));
        else
            std::snprintf(text, sizeof(text), "The palette file cannot be opened: no name is given");
        zq_display_fatal(text);
        return nullptr;
    }
    // The palette is the file's tail; a file too short to hold one has none.
    s32 size = -1;
    if (zq_io_file_seek(file, 0, 2) == 0) size = zq_io_file_tell(file);
    u8* palette = nullptr;
    bool complete = false;
    if (size >= static_cast<s32>(kPaletteBytes) && zq_io_file_seek(file, size - kPaletteBytes, 0) == 0) {
        palette = static_cast<u8*>(zq_mem_malloc(kPaletteBytes));
        if (!palette) {
            zq_io_file_close(file);
            return nullptr;
        }
        complete = zq_io_file_read(file, palette, 1, kPaletteBytes) == kPaletteBytes;
    }
    zq_io_file_close(file);
    if (complete) return palette;
    zq_dsp_free_palette(palette);
    char text[160];
    std::snprintf(text, sizeof(text), "The palette file %s is shorter than 768 bytes", name);
    zq_display_fatal(text);
    return nullptr;
}

void zq_dsp_free_palette(u8* palette) {
    if (palette) zq_mem_free(palette);
}

void zq_dsp_set_palette(const u8* palette) {
    ZQ_DISPLAY_STATE& d = zq_display_state;
    if (!palette) return;
    std::memcpy(d.palette, palette, kPaletteBytes);
    apply_palette();
    d.palette_set = 1;
}

void zq_dsp_set_color(s32 index, u8 red, u8 green, u8 blue) {
    if (index < 0 || index > 255) return;
    u8* entry = zq_display_state.palette + 3 * index;
    entry[0] = red, entry[1] = green, entry[2] = blue;
    if (zq_depth_routines.set_entry) zq_depth_routines.set_entry(index, red, green, blue);
}

s32 zq_dsp_fade_step(u8* palette, s32 first, s32 count, const u8* target, s32 step) {
    if (!palette || !target) return 0;
    s32 changed = 0;
    const s32 from = std::max<s32>(first, 0);
    const s32 to = static_cast<s32>(std::min<int64_t>(static_cast<int64_t>(first) + count, 256));
    for (s32 index = from; index < to; ++index)
        for (s32 c = 0; c < 3; ++c) {
            u8& component = palette[3 * index + c];
            const s32 gap = target[c] - component;
            if (gap == 0) continue;
            ++changed;
            if (step < 1) continue;
            component = static_cast<u8>(std::abs(gap) <= step ? target[c] : component + (gap > 0 ? step : -step));
        }
    return changed;
}

void zq_dsp_activate(s32 state) {
    ZQ_DISPLAY_STATE& d = zq_display_state;
    const s32 active = state == 1 ? 1 : 0;
    SetPriorityClass(GetCurrentProcess(), active ? HIGH_PRIORITY_CLASS : NORMAL_PRIORITY_CLASS);
    d.active = active;
    if (d.config && d.config->app_active) *d.config->app_active = active;
}
