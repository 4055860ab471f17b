// A DirectDraw-like virtual display adapter over the host.
//
// The real video mode is never changed. The adapter keeps a list of virtual
// modes, records the mode the program sets, and gives memory surfaces in the
// mode's depth (8, 16, 24 or 32 bits); what the program shows is converted
// once per present and handed to the layer (ui_layer.h), which lays the
// menu strip and open menus over it and shows it in the host window.
//
// - Modes: 320x200, 320x240, 640x480, 800x600 and 1024x768 at 8, 16 and 32
//   bits (320x240x8 being a Mode X mode), then the host's desktop size at 32
//   bits when the list lacks it. Tests may replace the list. The desktop mode
//   is what GetDisplayMode reports until a mode is set, and again once the
//   DirectDraw object that set it is released.
// - Surfaces have a padded pitch, never width x bytes, so code that assumes
//   it fails in tests. 16-bit surfaces are 5-6-5 (5-5-5 as a test option).
// - A primary surface with a back buffer is a flip chain: the window goes full
//   screen and shows the front page at the mode's size, letterboxed and scaled
//   by the host; a 320x200 mode is shown at the 4:3 shape of a monitor of the
//   time (logical size 320x240, each pixel 1.2 times as tall as wide). Flip
//   waits for the emulated 60 Hz retrace, swaps the pages and shows the new
//   front.
// - A primary surface without a back buffer is the desktop the window sits
//   on (the host's desktop size, in the mode's depth). The window shows the
//   part under its client area; a clipper restricts blits to that area.
// - Whatever changes the visible surface (a flip, a blit or colour fill into
//   the primary, unlocking the primary) is shown at once. Palette changes on
//   an 8-bit primary show with the next of these. A palette entry flagged
//   PC_EXPLICIT shows the system palette's entry that its red and green bytes
//   name (low byte first): the twenty static colours at 0-9 and 246-255,
//   black elsewhere.
// - Lost and busy surfaces do not happen by themselves: tests inject them.
//   A lost surface fails every lock, blit and flip with DDERR_SURFACELOST
//   until it is restored; restoring clears its pixels.
//
// Only what the programs call exists. Single-threaded: the window's thread.
#pragma once

#include <cstdint>
#include <vector>

#include "win_defs.h"

using ULONG = uint32_t;

// ---------------------------------------------------------------- results

constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDENUMRET_CANCEL = 0;
constexpr HRESULT DDENUMRET_OK = 1;

constexpr HRESULT dd_error(uint32_t code) { return static_cast<HRESULT>(0x88760000u | code); }

constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_INVALIDMODE = dd_error(120);
constexpr HRESULT DDERR_INVALIDOBJECT = dd_error(130);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = dd_error(145);
constexpr HRESULT DDERR_INVALIDRECT = dd_error(150);
constexpr HRESULT DDERR_NOTFOUND = dd_error(255);
constexpr HRESULT DDERR_SURFACEBUSY = dd_error(430);
constexpr HRESULT DDERR_SURFACELOST = dd_error(450);
constexpr HRESULT DDERR_WASSTILLDRAWING = dd_error(540);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = dd_error(564);
constexpr HRESULT DDERR_NOTFLIPPABLE = dd_error(582);
constexpr HRESULT DDERR_NOTLOCKED = dd_error(584);

// ---------------------------------------------------------------- flags

// SetCooperativeLevel
enum : DWORD {
    DDSCL_FULLSCREEN = 0x00000001,
    DDSCL_ALLOWREBOOT = 0x00000002,
    DDSCL_NOWINDOWCHANGES = 0x00000004,
    DDSCL_NORMAL = 0x00000008,
    DDSCL_EXCLUSIVE = 0x00000010,
    DDSCL_ALLOWMODEX = 0x00000040,
};
// EnumDisplayModes
enum : DWORD { DDEDM_REFRESHRATES = 0x00000001, DDEDM_STANDARDVGAMODES = 0x00000002 };
// DDSURFACEDESC::dwFlags: which fields hold values
enum : DWORD {
    DDSD_CAPS = 0x00000001,
    DDSD_HEIGHT = 0x00000002,
    DDSD_WIDTH = 0x00000004,
    DDSD_PITCH = 0x00000008,
    DDSD_BACKBUFFERCOUNT = 0x00000020,
    DDSD_LPSURFACE = 0x00000800,
    DDSD_PIXELFORMAT = 0x00001000,
    DDSD_REFRESHRATE = 0x00040000,
};
// DDSCAPS::dwCaps
enum : DWORD {
    DDSCAPS_BACKBUFFER = 0x00000004,
    DDSCAPS_COMPLEX = 0x00000008,
    DDSCAPS_FLIP = 0x00000010,
    DDSCAPS_FRONTBUFFER = 0x00000020,
    DDSCAPS_OFFSCREENPLAIN = 0x00000040,
    DDSCAPS_PRIMARYSURFACE = 0x00000200,
    DDSCAPS_SYSTEMMEMORY = 0x00000800,
    DDSCAPS_MODEX = 0x00200000,
    DDSCAPS_STANDARDVGAMODE = 0x40000000,
};
// DDPIXELFORMAT::dwFlags
enum : DWORD { DDPF_PALETTEINDEXED8 = 0x00000020, DDPF_RGB = 0x00000040 };
// Lock, Flip, Blt
enum : DWORD { DDLOCK_WAIT = 0x00000001 };
enum : DWORD { DDFLIP_WAIT = 0x00000001 };
enum : DWORD { DDBLT_COLORFILL = 0x00000400, DDBLT_WAIT = 0x01000000 };
// CreatePalette and palette entries
enum : DWORD { DDPCAPS_8BIT = 0x00000004, DDPCAPS_ALLOW256 = 0x00000040 };
enum : BYTE { PC_EXPLICIT = 0x02, PC_NOCOLLAPSE = 0x04 };

// ---------------------------------------------------------------- records

struct DDSCAPS {
    DWORD dwCaps;
};

struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;  // DDPF_RGB, with DDPF_PALETTEINDEXED8 for 8 bits
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;  // channel masks; 0 for 8 bits
    DWORD dwGBitMask;
    DWORD dwBBitMask;
};

// A surface or mode description. dwSize must be sizeof(DDSURFACEDESC)
// wherever the program hands one in.
struct DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;  // DDSD_*: the fields that hold values
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwRefreshRate;
    void* lpSurface;  // set by Lock only
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
};

struct DDCAPS {
    DWORD dwSize;
    DDSCAPS ddsCaps;  // the surface capabilities of the driver
};

struct DDBLTFX {
    DWORD dwSize;
    DWORD dwFillColor;  // DDBLT_COLORFILL: a pixel value in the surface's format
};

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

// ---------------------------------------------------------------- interfaces

// Interface ids for QueryInterface. The second versions are the same
// objects: the adapter has one version of each interface.
using IID = int;
constexpr IID IID_IDirectDraw2 = 2;
constexpr IID IID_IDirectDrawSurface2 = 3;

// Reference counting as the programs use it: Release at zero destroys.
class IUnknown {
public:
    virtual HRESULT QueryInterface(IID iid, void** out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

class IDirectDrawPalette;
class IDirectDrawClipper;
class IDirectDrawSurface;

// Called per mode; DDENUMRET_CANCEL stops the enumeration.
using LPDDENUMMODESCALLBACK = HRESULT (*)(DDSURFACEDESC* mode, void* context);

class IDirectDraw : public IUnknown {
public:
    // DDSCL_EXCLUSIVE needs a live window: the one that shows the primary.
    virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) = 0;
    // Either pointer may be null; only ddsCaps is filled.
    virtual HRESULT GetCaps(DDCAPS* driver, DDCAPS* emulation) = 0;
    // `filter` must be null. Standard VGA modes only with
    // DDEDM_STANDARDVGAMODES; refresh rates only with DDEDM_REFRESHRATES.
    virtual HRESULT EnumDisplayModes(DWORD flags, DDSURFACEDESC* filter, void* context,
                                     LPDDENUMMODESCALLBACK callback) = 0;
    virtual HRESULT GetDisplayMode(DDSURFACEDESC* desc) = 0;
    // A mode of the list (refresh 0 matches any); every existing surface is
    // lost.
    virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bits, DWORD refresh, DWORD flags) = 0;
    // DDSCAPS_PRIMARYSURFACE (with DDSCAPS_FLIP and a back-buffer count for a
    // flip chain) or DDSCAPS_OFFSCREENPLAIN with a width and height (and
    // optionally a pixel format; else the mode's).
    virtual HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, IUnknown* outer) = 0;
    // 256 entries with DDPCAPS_8BIT.
    virtual HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** out,
                                  IUnknown* outer) = 0;
    // Nothing to do: the layer draws open menus over the shown page itself.
    virtual HRESULT FlipToGDISurface() = 0;
};
using IDirectDraw2 = IDirectDraw;

class IDirectDrawSurface : public IUnknown {
public:
    // The whole surface (rect null) or a part of it. The pointer stays valid
    // until Unlock.
    virtual HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, void* event) = 0;
    virtual HRESULT Unlock(void* pointer) = 0;
    // Copies `src_rect` of `src` (same depth and size as `dst_rect`; null
    // rects are whole surfaces), or fills with DDBLT_COLORFILL. The copy is
    // cut to both surfaces and to the clipper's client area.
    virtual HRESULT Blt(RECT* dst_rect, IDirectDrawSurface* src, RECT* src_rect, DWORD flags, DDBLTFX* fx) = 0;
    // On the front of a flip chain only.
    virtual HRESULT Flip(IDirectDrawSurface* target, DWORD flags) = 0;
    // DDSCAPS_BACKBUFFER on the front of a flip chain.
    virtual HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** out) = 0;
    virtual HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) = 0;
    // 8-bit surfaces only; null detaches.
    virtual HRESULT SetPalette(IDirectDrawPalette* palette) = 0;
    virtual HRESULT SetClipper(IDirectDrawClipper* clipper) = 0;
    // A primary restores its whole flip chain.
    virtual HRESULT Restore() = 0;
    virtual HRESULT IsLost() = 0;
};
using IDirectDrawSurface2 = IDirectDrawSurface;

class IDirectDrawPalette : public IUnknown {
public:
    // start + count at most 256.
    virtual HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries) = 0;
    virtual HRESULT GetEntries(DWORD flags, DWORD start, DWORD count, PALETTEENTRY* entries) = 0;
};

class IDirectDrawClipper : public IUnknown {
public:
    virtual HRESULT SetHWnd(DWORD flags, HWND hwnd) = 0;
};

// `driver` must be null (the default driver).
HRESULT DirectDrawCreate(void* driver, IDirectDraw** out, IUnknown* outer);
HRESULT DirectDrawCreateClipper(DWORD flags, IDirectDrawClipper** out, IUnknown* outer);

// ---------------------------------------------------------------- for tests

namespace display_adapter {

// kind: 0 normal, 1 Mode X, 2 standard VGA.
struct Mode {
    int width, height, bits, refresh, kind;
    bool operator==(const Mode&) const = default;
};

// The list EnumDisplayModes gives, before the desktop mode is added.
std::vector<Mode> default_modes();
void set_modes(const std::vector<Mode>& modes);

// 16-bit surfaces made from now on are 5-5-5 (masks 0x7C00, 0x03E0, 0x001F).
void set_16bit_555(bool on);

enum class Call {
    Create, QueryInterface, SetCooperativeLevel, GetCaps, EnumDisplayModes, GetDisplayMode, SetDisplayMode,
    CreateSurface, CreatePalette, CreateClipper, Lock, Blt, Flip, Restore,
};
// The next `times` calls of `call` fail with `result`. DDERR_SURFACELOST
// also makes the surface lost (a flip: its whole chain) until restored.
void fail_next(Call call, HRESULT result, int times = 1);
// Every live surface is lost, as when another program takes the display.
void lose_all_surfaces();

struct LiveObjects {
    int directdraws, surfaces, palettes, clippers;
};
LiveObjects live_objects();

// Back to the default list and options, no failures pending, the desktop
// mode current. Objects still alive are left alone.
void reset_for_tests();

}  // namespace display_adapter
