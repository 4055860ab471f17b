#include "engine/display.h"

#include "engine/message_box.h"
#include "messages.h"

ZQ_DISPLAY_STATE zq_display_state = {};

namespace {

// A lost surface is restored and locked again this many times at most: a
// display that keeps losing it must not hold the game in the lock.
constexpr int kLockAttempts = 4;

}  // namespace

const ZQ_VIDEO_MODE* zq_display_current_mode() {
    const ZQ_DISPLAY_STATE& d = zq_display_state;
    if (d.current_mode < 0 || d.current_mode >= d.mode_count) return nullptr;
    return &d.modes[d.current_mode];
}

s32 zq_display_fatal(const char* text) {
    const ZQ_DISPLAY_CONFIG* config = zq_display_state.config;
    zq_message_box(text, config ? config->title : nullptr, MB_OK);
    if (config) PostMessage(config->main_window, WM_CLOSE, 0, 0);
    return 0;
}

s32 zq_display_lock(IDirectDrawSurface2* surface, ZQ_SURFACE_DESC* desc) {
    if (!surface) return 0;
    DDSURFACEDESC dd = {};
    dd.dwSize = sizeof(dd);
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        const HRESULT result = surface->Lock(nullptr, &dd, DDLOCK_WAIT, nullptr);
        if (result == DD_OK) {
            desc->surface = static_cast<u8*>(dd.lpSurface);
            desc->pitch = dd.lPitch;
            desc->width = static_cast<s32>(dd.dwWidth);
            desc->height = static_cast<s32>(dd.dwHeight);
            desc->bit_count = dd.ddpfPixelFormat.dwRGBBitCount;
            desc->red_mask = dd.ddpfPixelFormat.dwRBitMask;
            desc->green_mask = dd.ddpfPixelFormat.dwGBitMask;
            desc->blue_mask = dd.ddpfPixelFormat.dwBBitMask;
            return 1;
        }
        if (result != DDERR_SURFACELOST) return 0;
        // Restoring the primary restores its flip chain; a lone off-screen
        // surface restores itself.
        IDirectDrawSurface2* primary = zq_display_state.primary;
        if (primary) primary->Restore();
        if (surface != primary) surface->Restore();
    }
    return 0;
}

void zq_display_unlock(IDirectDrawSurface2* surface) {
    if (surface) surface->Unlock(nullptr);
}
