#include "display_adapter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "frame_convert.h"
#include "host.h"
#include "messages.h"
#include "retrace.h"
#include "ui_layer.h"

using display_adapter::Call;
using display_adapter::Mode;

namespace {

constexpr int kPitchAlign = 16;
constexpr int kRefreshHz = 60;
constexpr int kCallCount = static_cast<int>(Call::Restore) + 1;

class Surface;

struct Failure {
    HRESULT result;
    int times;
};

bool same_rect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A picture as shown: the stamp of the pixels it came from (every write to
// a surface's memory, and every change of a palette's entries, takes a new
// stamp from one counter), where they lie and where they went. Equal keys
// show equal pictures.
struct ShownKey {
    host::WindowId window = 0;
    uint64_t pixels = 0, palette = 0;
    RECT area{};
    int x = 0, y = 0, width = 0, height = 0;

    bool operator==(const ShownKey& o) const { return pixels == o.pixels && same_place(o); }
    // Shown the same way: the same window, area, place and palette.
    bool same_place(const ShownKey& o) const {
        return window == o.window && palette == o.palette && same_rect(area, o.area) && x == o.x && y == o.y &&
               width == o.width && height == o.height;
    }
};

// The adapter: one display, whatever the number of DirectDraw objects.
struct Adapter {
    std::vector<Mode> modes = display_adapter::default_modes();  // the list before the desktop mode; tests set it
    bool use_555 = false;              // 16-bit surfaces made 5-5-5; a test option
    Failure failures[kCallCount] = {}; // injected by tests, consumed by the calls
    bool mode_set = false;             // a mode was set and its DirectDraw object lives
    Mode mode{};                       // the mode set, when mode_set
    const void* mode_owner = nullptr;  // the DirectDraw object that set it
    HWND window = nullptr;             // the window of the last exclusive cooperative level
    Surface* primary = nullptr;        // the one primary surface, if any
    std::vector<Surface*> surfaces;    // every live surface, for losing them all
    display_adapter::LiveObjects live{};
    HWND fullscreen_window = nullptr;      // the window the adapter made full screen
    host::WindowId logical_window = 0;     // the last logical size given to the host, and whose
    int logical_width = 0, logical_height = 0;
    std::vector<uint32_t> shown;           // the visible picture converted for the host; grows only
    host::Rgb shown_palette[256] = {};     // an 8-bit primary's palette as shown
    uint64_t stamps = 0;                   // the last stamp given to pixels or a palette
    // The picture shown last, and one found to look the same (the other
    // page of a flip chain that shows a still picture); window 0: none.
    ShownKey shown_last, shown_same;
    uint64_t presents = 0;              // pictures handed to the layer so far
    uint64_t placed_since = 0;          // the first of the last presents shown the same way
    host::RowSpan last_changed;     // the rows the last present changed
};

Adapter g;

uint64_t new_stamp() { return ++g.stamps; }

HRESULT take_failure(Call call) {
    Failure& f = g.failures[static_cast<int>(call)];
    if (f.times <= 0) return DD_OK;
    --f.times;
    return f.result;
}

Mode desktop_mode() {
    int width = 0, height = 0;
    host::get().desktop_size(width, height);
    return Mode{width, height, 32, kRefreshHz, 0};
}

Mode current_mode() { return g.mode_set ? g.mode : desktop_mode(); }

bool same_shape(const Mode& a, const Mode& b) {
    return a.width == b.width && a.height == b.height && a.bits == b.bits;
}

// The list as enumerated: the configured modes, then the desktop's unless
// listed already.
std::vector<Mode> listed_modes() {
    std::vector<Mode> modes = g.modes;
    const Mode desktop = desktop_mode();
    if (std::none_of(modes.begin(), modes.end(), [&](const Mode& m) { return same_shape(m, desktop); }))
        modes.push_back(desktop);
    return modes;
}

DDPIXELFORMAT pixel_format(int bits) {
    DDPIXELFORMAT pf = {};
    pf.dwSize = sizeof(pf);
    pf.dwFlags = bits == 8 ? DDPF_RGB | DDPF_PALETTEINDEXED8 : DWORD{DDPF_RGB};
    pf.dwRGBBitCount = static_cast<DWORD>(bits);
    if (bits == 16 && g.use_555) {
        pf.dwRBitMask = 0x7C00, pf.dwGBitMask = 0x03E0, pf.dwBBitMask = 0x001F;
    } else if (bits == 16) {
        pf.dwRBitMask = 0xF800, pf.dwGBitMask = 0x07E0, pf.dwBBitMask = 0x001F;
    } else if (bits > 16) {
        pf.dwRBitMask = 0xFF0000, pf.dwGBitMask = 0x00FF00, pf.dwBBitMask = 0x0000FF;
    }
    return pf;
}

DWORD mode_caps(const Mode& m) {
    if (m.kind == 1) return DDSCAPS_MODEX;
    if (m.kind == 2) return DDSCAPS_STANDARDVGAMODE;
    return 0;
}

bool supported_bits(DWORD bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// Never width x bytes: code that assumes it draws visibly wrong.
LONG padded_pitch(int width, int bytes) {
    const int row = width * bytes;
    return static_cast<LONG>((row + kPitchAlign - 1) / kPitchAlign * kPitchAlign + kPitchAlign);
}

bool well_formed(const RECT& r) { return r.left <= r.right && r.top <= r.bottom; }
bool empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Cuts `a` to `bound` and moves the same edges of `b`, a rectangle of the
// same size that `a` is copied from or to.
void cut(RECT& a, RECT& b, const RECT& bound) {
    const LONG left = std::max<LONG>(bound.left - a.left, 0), top = std::max<LONG>(bound.top - a.top, 0);
    const LONG right = std::max<LONG>(a.right - bound.right, 0), bottom = std::max<LONG>(a.bottom - bound.bottom, 0);
    a.left += left, b.left += left, a.top += top, b.top += top;
    a.right -= right, b.right -= right, a.bottom -= bottom, b.bottom -= bottom;
}

RECT intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// The client area of `hwnd` in screen coordinates; false for a dead window.
bool client_on_screen(HWND hwnd, RECT& out) {
    RECT client;
    POINT origin = {0, 0};
    if (!GetClientRect(hwnd, &client) || !ClientToScreen(hwnd, &origin)) return false;
    out = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    return true;
}

void set_host_fullscreen(HWND hwnd, bool on) {
    if (on && (!IsWindow(hwnd) || hwnd == g.fullscreen_window)) return;
    if (g.fullscreen_window) SetHostFullscreen(g.fullscreen_window, FALSE);
    g.fullscreen_window = on ? hwnd : nullptr;
    if (on) SetHostFullscreen(hwnd, TRUE);
}

void set_logical_size(host::WindowId id, int width, int height) {
    if (id == g.logical_window && width == g.logical_width && height == g.logical_height) return;
    ui_layer::set_logical_size(id, width, height);
    g.logical_window = id;
    g.logical_width = width;
    g.logical_height = height;
}

// ---------------------------------------------------------------- objects

// Reference counting as every object of the adapter does it: made holding
// one reference, destroyed by the Release that drops the last.
template <class Interface>
class Counted : public Interface {
public:
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

private:
    ULONG refs_ = 1;
};

// A counted object that hands out itself for one interface id (its
// interface's second version), unless a test injected a failure.
template <class Interface, IID answered>
class Answering : public Counted<Interface> {
public:
    HRESULT QueryInterface(IID iid, void** out) override {
        if (const HRESULT failed = take_failure(Call::QueryInterface)) return failed;
        if (!out || iid != answered) return E_NOINTERFACE;
        this->AddRef();
        *out = static_cast<Interface*>(this);
        return DD_OK;
    }
};

// The system palette's static colours: entries 0-9, then 246-255.
constexpr host::Rgb kStaticColours[20] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

// What a palette entry shows: its colour, or the system entry it names.
host::Rgb shown_colour(const PALETTEENTRY& e) {
    if (!(e.peFlags & PC_EXPLICIT)) return host::Rgb{e.peRed, e.peGreen, e.peBlue};
    const int index = e.peRed | e.peGreen << 8;
    if (index < 10) return kStaticColours[index];
    if (index >= 246 && index <= 255) return kStaticColours[index - 236];
    return host::Rgb{0, 0, 0};
}

class Palette final : public Counted<IDirectDrawPalette> {
public:
    explicit Palette(const PALETTEENTRY* entries) : stamp_(new_stamp()) {
        std::memcpy(entries_, entries, sizeof(entries_));
        ++g.live.palettes;
    }
    ~Palette() override { --g.live.palettes; }

    HRESULT QueryInterface(IID, void**) override { return E_NOINTERFACE; }

    HRESULT SetEntries(DWORD, DWORD start, DWORD count, const PALETTEENTRY* entries) override {
        if (!entries || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
        if (std::memcmp(entries_ + start, entries, count * sizeof(PALETTEENTRY)) == 0) return DD_OK;
        std::memcpy(entries_ + start, entries, count * sizeof(PALETTEENTRY));
        stamp_ = new_stamp();
        return DD_OK;
    }
    HRESULT GetEntries(DWORD, DWORD start, DWORD count, PALETTEENTRY* entries) override {
        if (!entries || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
        std::memcpy(entries, entries_ + start, count * sizeof(PALETTEENTRY));
        return DD_OK;
    }

    const PALETTEENTRY* entries() const { return entries_; }
    uint64_t stamp() const { return stamp_; }

private:
    PALETTEENTRY entries_[256];
    uint64_t stamp_;
};

class Clipper final : public Counted<IDirectDrawClipper> {
public:
    Clipper() { ++g.live.clippers; }
    ~Clipper() override { --g.live.clippers; }

    HRESULT QueryInterface(IID, void**) override { return E_NOINTERFACE; }

    HRESULT SetHWnd(DWORD, HWND hwnd) override {
        window_ = hwnd;
        return DD_OK;
    }

    HWND window() const { return window_; }

private:
    HWND window_ = nullptr;
};

template <class T>
void replace_ref(T*& slot, T* next) {
    if (next) next->AddRef();
    if (slot) slot->Release();
    slot = next;
}

class Surface final : public Answering<IDirectDrawSurface, IID_IDirectDrawSurface2> {
public:
    enum class Kind { FlipFront, FlipBack, Desktop, OffScreen };

    Surface(Kind kind, int width, int height, const DDPIXELFORMAT& format, std::unique_ptr<uint8_t[]> memory)
        : kind_(kind), width_(width), height_(height), format_(format),
          pitch_(padded_pitch(width, bytes_per_pixel())) {
        pixels_.memory = std::move(memory);
        wrote(bounds());
        g.surfaces.push_back(this);
        ++g.live.surfaces;
    }
    ~Surface() override {
        if (back_) {
            back_->front_ = nullptr;  // a page the program still holds lives on alone
            back_->Release();
        }
        if (palette_) palette_->Release();
        if (clipper_) clipper_->Release();
        if (g.primary == this) g.primary = nullptr;
        g.surfaces.erase(std::find(g.surfaces.begin(), g.surfaces.end(), this));
        --g.live.surfaces;
    }

    static size_t memory_bytes(int width, int height, int bytes) {
        return static_cast<size_t>(padded_pitch(width, bytes)) * static_cast<size_t>(height);
    }

    // A flip chain's second page, held by its front.
    void attach_back(Surface* back) {
        back_ = back;
        back->front_ = this;
    }

    HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD, void*) override {
        if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
        if (const HRESULT failed = fail(Call::Lock)) return failed;
        if (locked_) return DDERR_SURFACEBUSY;
        const RECT r = rect ? *rect : bounds();
        if (!well_formed(r) || r.left < 0 || r.top < 0 || r.right > width_ || r.bottom > height_)
            return DDERR_INVALIDRECT;
        describe(desc);
        desc->dwFlags |= DDSD_LPSURFACE;
        desc->lpSurface = row(r.top) + static_cast<size_t>(r.left) * bytes_per_pixel();
        locked_ = true;
        locked_rect_ = r;
        wrote(r);
        return DD_OK;
    }

    HRESULT Unlock(void*) override {
        if (!locked_) return DDERR_NOTLOCKED;
        locked_ = false;
        wrote(locked_rect_);
        if (visible()) show();
        return DD_OK;
    }

    HRESULT Blt(RECT* dst_rect, IDirectDrawSurface* source, RECT* src_rect, DWORD flags, DDBLTFX* fx) override {
        if (const HRESULT failed = fail(Call::Blt)) return failed;
        if (locked_) return DDERR_SURFACEBUSY;
        RECT d = dst_rect ? *dst_rect : bounds();
        if (!well_formed(d)) return DDERR_INVALIDRECT;
        if (flags & DDBLT_COLORFILL) {
            if (!fx || fx->dwSize != sizeof(DDBLTFX)) return DDERR_INVALIDPARAMS;
            RECT unused = d;
            cut(d, unused, drawable());
            fill(d, fx->dwFillColor);
            wrote(d);
        } else {
            auto* src = static_cast<Surface*>(source);
            if (!src) return DDERR_INVALIDPARAMS;
            if (src->lost_) return DDERR_SURFACELOST;
            if (src->locked_) return DDERR_SURFACEBUSY;
            if (src->format_.dwRGBBitCount != format_.dwRGBBitCount) return DDERR_INVALIDPIXELFORMAT;
            RECT s = src_rect ? *src_rect : src->bounds();
            if (!well_formed(s)) return DDERR_INVALIDRECT;
            if (s.right - s.left != d.right - d.left || s.bottom - s.top != d.bottom - d.top) return DDERR_UNSUPPORTED;
            cut(d, s, drawable());
            cut(s, d, src->bounds());
            copy_once(d, *src, s);
        }
        if (visible()) show();
        return DD_OK;
    }

    HRESULT Flip(IDirectDrawSurface*, DWORD) override {
        if (kind_ != Kind::FlipFront || !back_) return DDERR_NOTFLIPPABLE;
        if (const HRESULT failed = take_failure(Call::Flip)) {
            if (failed == DDERR_SURFACELOST) lost_ = back_->lost_ = true;
            return failed;
        }
        if (lost_ || back_->lost_) return DDERR_SURFACELOST;
        if (locked_ || back_->locked_) return DDERR_SURFACEBUSY;
        // The pages change at the retrace; waiting here rather than in the
        // next lock of the back page costs the same frame rate.
        retrace::wait();
        std::swap(pixels_, back_->pixels_);
        show();
        return DD_OK;
    }

    HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** out) override {
        if (!caps || !out) return DDERR_INVALIDPARAMS;
        if (!(caps->dwCaps & DDSCAPS_BACKBUFFER) || !back_) return DDERR_NOTFOUND;
        back_->AddRef();
        *out = back_;
        return DD_OK;
    }

    HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) override {
        if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
        describe(desc);
        return DD_OK;
    }

    HRESULT SetPalette(IDirectDrawPalette* palette) override {
        if (format_.dwRGBBitCount != 8) return DDERR_INVALIDPIXELFORMAT;
        replace_ref(palette_, static_cast<Palette*>(palette));
        return DD_OK;
    }

    HRESULT SetClipper(IDirectDrawClipper* clipper) override {
        replace_ref(clipper_, static_cast<Clipper*>(clipper));
        return DD_OK;
    }

    HRESULT Restore() override {
        if (const HRESULT failed = take_failure(Call::Restore)) return failed;
        Surface* chain[2] = {front_ ? front_ : this, nullptr};
        chain[1] = chain[0]->back_;
        for (Surface* s : chain)
            if (s && s->lost_) {
                std::memset(s->pixels_.memory.get(), 0, memory_bytes(s->width_, s->height_, s->bytes_per_pixel()));
                s->wrote(s->bounds());
                s->lost_ = false;
            }
        return DD_OK;
    }

    HRESULT IsLost() override { return lost_ ? DDERR_SURFACELOST : DD_OK; }

    void lose() { lost_ = true; }

private:
    int bytes_per_pixel() const { return static_cast<int>(format_.dwRGBBitCount / 8); }
    uint8_t* row(LONG y) { return pixels_.memory.get() + static_cast<size_t>(y) * static_cast<size_t>(pitch_); }

    // `r` of the memory was (or is about to be) written.
    void wrote(const RECT& r) {
        pixels_.stamp = new_stamp();
        pixels_.written = pixels_.written.with(host::RowSpan{r.top, r.bottom});
    }
    RECT bounds() const { return RECT{0, 0, width_, height_}; }
    bool visible() const { return kind_ == Kind::FlipFront || kind_ == Kind::Desktop; }

    // An injected failure, else the lost state.
    HRESULT fail(Call call) {
        if (const HRESULT failed = take_failure(call)) {
            if (failed == DDERR_SURFACELOST) lost_ = true;
            return failed;
        }
        return lost_ ? DDERR_SURFACELOST : DD_OK;
    }

    // Where blits may draw: the surface, and the clipper window's client area.
    RECT drawable() const {
        RECT client;
        if (clipper_ && clipper_->window() && client_on_screen(clipper_->window(), client))
            return intersect(bounds(), client);
        return bounds();
    }

    void describe(DDSURFACEDESC* desc) const {
        std::memset(desc, 0, sizeof(*desc));
        desc->dwSize = sizeof(*desc);
        desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
        desc->dwWidth = static_cast<DWORD>(width_);
        desc->dwHeight = static_cast<DWORD>(height_);
        desc->lPitch = pitch_;
        desc->ddpfPixelFormat = format_;
        desc->ddsCaps.dwCaps = caps();
    }

    DWORD caps() const {
        switch (kind_) {
        case Kind::FlipFront: return DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        case Kind::FlipBack: return DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        case Kind::Desktop: return DDSCAPS_PRIMARYSURFACE;
        case Kind::OffScreen: return DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        }
        return 0;
    }

    // The first row pixel by pixel, the others copied from it.
    void fill(const RECT& r, DWORD colour) {
        if (empty(r)) return;
        const int bytes = bytes_per_pixel();
        uint8_t pixel[4];
        for (int i = 0; i < 4; ++i) pixel[i] = static_cast<uint8_t>(colour >> (8 * i));
        uint8_t* first = row(r.top) + static_cast<size_t>(r.left) * bytes;
        const size_t span = static_cast<size_t>(r.right - r.left) * bytes;
        for (size_t x = 0; x < span; x += bytes) std::memcpy(first + x, pixel, static_cast<size_t>(bytes));
        for (LONG y = r.top + 1; y < r.bottom; ++y) std::memcpy(row(y) + static_cast<size_t>(r.left) * bytes, first, span);
    }

    // A copy of what this surface holds already (the same pixels from the
    // same place, with nothing written here since) is left out.
    void copy_once(const RECT& d, Surface& src, const RECT& s) {
        const bool again = last_copy_.source == src.pixels_.stamp && last_copy_.result == pixels_.stamp &&
                           same_rect(last_copy_.to, d) && same_rect(last_copy_.from, s);
        if (again) return;
        const uint64_t source = src.pixels_.stamp;
        copy(d, src, s);
        wrote(d);
        last_copy_ = Copied{source, pixels_.stamp, d, s};
    }

    void copy(const RECT& d, Surface& src, const RECT& s) {
        if (empty(d)) return;
        const int bytes = bytes_per_pixel();
        const size_t n = static_cast<size_t>(d.right - d.left) * bytes;
        for (LONG i = 0; i < d.bottom - d.top; ++i)  // memmove: a surface may copy onto itself
            std::memmove(row(d.top + i) + static_cast<size_t>(d.left) * bytes,
                         src.row(s.top + i) + static_cast<size_t>(s.left) * bytes, n);
    }

    host::Frame frame_of(const RECT& r) {
        host::Frame f;
        f.width = r.right - r.left;
        f.height = r.bottom - r.top;
        f.pitch = pitch_;
        f.pixels = row(r.top) + static_cast<size_t>(r.left) * bytes_per_pixel();
        switch (format_.dwRGBBitCount) {
        case 8: f.format = host::PixelFormat::Indexed8; break;
        case 16: f.format = format_.dwGBitMask == 0x03E0 ? host::PixelFormat::Rgb555 : host::PixelFormat::Rgb565; break;
        case 24: f.format = host::PixelFormat::Bgr24; break;
        default: f.format = host::PixelFormat::Xrgb32; break;
        }
        if (f.format == host::PixelFormat::Indexed8) {
            const PALETTEENTRY* e = palette_ ? palette_->entries() : nullptr;
            for (int i = 0; i < 256; ++i) g.shown_palette[i] = e ? shown_colour(e[i]) : host::Rgb{0, 0, 0};
            f.palette = g.shown_palette;
        }
        return f;
    }

    // Shows `area` of this surface in the window as a picture of
    // width x height, `area` landing at (x, y) of it; the rest is black. A
    // picture known to look as the one shown last is neither converted nor
    // compared again.
    void present(host::WindowId id, const RECT& area, int x, int y, int width, int height) {
        const bool whole = x == 0 && y == 0 && area.right - area.left == width && area.bottom - area.top == height;
        const ShownKey key{id, pixels_.stamp, palette_ ? palette_->stamp() : 0, area, x, y, width, height};
        const uint64_t serial = ++g.presents;
        if (!key.same_place(g.shown_last)) g.placed_since = serial;
        const bool seen = key == g.shown_last || key == g.shown_same;
        if (key == g.shown_same) std::swap(g.shown_last, g.shown_same);
        host::Frame out;
        out.width = width;
        out.height = height;
        out.format = host::PixelFormat::Xrgb32;
        out.pitch = width * 4;
        if (whole && format_.dwRGBBitCount == 32) {
            out = frame_of(area);  // already what the host takes
        } else if (seen) {
            out.pixels = g.shown.data();  // converted from pixels that look the same
        } else {
            const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
            if (g.shown.size() < n) g.shown.resize(n);
            if (!whole) std::fill(g.shown.begin(), g.shown.begin() + static_cast<ptrdiff_t>(n), 0u);
            if (!empty(area))
                host::convert_frame_to_xrgb(frame_of(area), g.shown.data() + static_cast<size_t>(y) * width + x,
                                            static_cast<size_t>(out.pitch));
            out.pixels = g.shown.data();
        }
        const host::RowSpan may_differ = seen ? host::RowSpan{} : rows_that_may_differ(area, y, serial);
        g.last_changed = ui_layer::present(id, out, kind_ == Kind::FlipFront, may_differ);
        if (!seen) {
            g.shown_same = g.last_changed.empty() ? g.shown_last : ShownKey{};
            g.shown_last = key;
        }
        pixels_.written = host::RowSpan{};
        pixels_.shown_at = serial;
    }

    // The rows of the picture shown from `area` at row `y` that may differ
    // from the last one shown, which was shown the same way: those written
    // since this memory was shown last, if that was the present before;
    // with those the last present changed, if it was the one before that
    // (a flip chain's pages in turn).
    host::RowSpan rows_that_may_differ(const RECT& area, int y, uint64_t serial) const {
        const int shift = y - area.top;
        const host::RowSpan written = pixels_.written.empty() ? host::RowSpan{}
            : host::RowSpan{pixels_.written.top + shift, pixels_.written.bottom + shift};
        if (pixels_.shown_at + 1 == serial && g.placed_since < serial) return written;
        if (pixels_.shown_at + 2 == serial && g.placed_since + 1 < serial) return written.with(g.last_changed);
        return host::kEveryRow;
    }

    void show() {
        const HWND hwnd = clipper_ && clipper_->window() ? clipper_->window() : g.window;
        const host::WindowId id = HostWindowOf(hwnd);
        if (id == 0) return;
        if (kind_ == Kind::FlipFront) {
            // 320x200 at the shape a monitor of the time gave it.
            set_logical_size(id, width_, width_ == 320 && height_ == 200 ? 240 : height_);
            present(id, bounds(), 0, 0, width_, height_);
            return;
        }
        RECT client;
        if (!client_on_screen(hwnd, client) || empty(client)) return;
        const int cw = client.right - client.left, ch = client.bottom - client.top;
        set_logical_size(id, cw, ch);
        const RECT area = intersect(client, bounds());
        present(id, area, area.left - client.left, area.top - client.top, cw, ch);
    }

    Kind kind_;
    int width_, height_;
    DDPIXELFORMAT format_;
    LONG pitch_;
    // A page of memory and what is known of what it holds; a flip chain's
    // pages change places with all of it.
    struct Pixels {
        std::unique_ptr<uint8_t[]> memory;
        uint64_t stamp = 0;           // of what it holds
        host::RowSpan written;    // the rows written since it was last shown
        uint64_t shown_at = 0;        // the present that showed it last
    } pixels_;
    RECT locked_rect_{};
    struct Copied {
        uint64_t source = 0, result = 0;  // the source's stamp, and this surface's after the copy
        RECT to{}, from{};
    } last_copy_;
    bool locked_ = false;
    bool lost_ = false;
    Surface* back_ = nullptr;   // a flip front's page behind it (one reference)
    Surface* front_ = nullptr;  // a flip back page's front
    Palette* palette_ = nullptr;
    Clipper* clipper_ = nullptr;
};

std::unique_ptr<uint8_t[]> surface_memory(int width, int height, int bits) {
    const size_t bytes = Surface::memory_bytes(width, height, bits / 8);
    std::unique_ptr<uint8_t[]> memory(new (std::nothrow) uint8_t[bytes]);
    if (memory) std::memset(memory.get(), 0, bytes);
    return memory;
}

class DirectDraw final : public Answering<IDirectDraw, IID_IDirectDraw2> {
public:
    DirectDraw() { ++g.live.directdraws; }
    ~DirectDraw() override {
        // Releasing the object that set the mode gives the desktop back.
        if (g.mode_owner == this) {
            g.mode_set = false;
            g.mode_owner = nullptr;
            set_host_fullscreen(nullptr, false);
        }
        --g.live.directdraws;
    }

    HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) override {
        if (const HRESULT failed = take_failure(Call::SetCooperativeLevel)) return failed;
        if (!(flags & DDSCL_EXCLUSIVE)) return DD_OK;
        if (!IsWindow(hwnd)) return DDERR_INVALIDPARAMS;
        g.window = hwnd;
        return DD_OK;
    }

    HRESULT GetCaps(DDCAPS* driver, DDCAPS* emulation) override {
        if (const HRESULT failed = take_failure(Call::GetCaps)) return failed;
        DWORD caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_BACKBUFFER | DDSCAPS_COMPLEX |
                     DDSCAPS_FRONTBUFFER | DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        for (const Mode& m : g.modes) caps |= mode_caps(m);
        for (DDCAPS* c : {driver, emulation}) {
            if (!c) continue;
            if (c->dwSize != sizeof(DDCAPS)) return DDERR_INVALIDPARAMS;
            c->ddsCaps.dwCaps = caps;
        }
        return DD_OK;
    }

    HRESULT EnumDisplayModes(DWORD flags, DDSURFACEDESC* filter, void* context,
                             LPDDENUMMODESCALLBACK callback) override {
        if (const HRESULT failed = take_failure(Call::EnumDisplayModes)) return failed;
        if (filter || !callback) return DDERR_INVALIDPARAMS;
        for (const Mode& m : listed_modes()) {
            if (m.kind == 2 && !(flags & DDEDM_STANDARDVGAMODES)) continue;
            DDSURFACEDESC desc = describe_mode(m);
            if (!(flags & DDEDM_REFRESHRATES)) desc.dwRefreshRate = 0;
            if (callback(&desc, context) == DDENUMRET_CANCEL) break;
        }
        return DD_OK;
    }

    HRESULT GetDisplayMode(DDSURFACEDESC* desc) override {
        if (const HRESULT failed = take_failure(Call::GetDisplayMode)) return failed;
        if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
        *desc = describe_mode(current_mode());
        return DD_OK;
    }

    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bits, DWORD refresh, DWORD) override {
        if (const HRESULT failed = take_failure(Call::SetDisplayMode)) return failed;
        for (const Mode& m : listed_modes()) {
            if (m.width != (int)width || m.height != (int)height || m.bits != (int)bits) continue;
            if (refresh != 0 && m.refresh != (int)refresh) continue;
            g.mode_set = true;
            g.mode = m;
            g.mode_owner = this;
            for (Surface* s : g.surfaces) s->lose();
            return DD_OK;
        }
        return DDERR_INVALIDMODE;
    }

    HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, IUnknown*) override {
        if (const HRESULT failed = take_failure(Call::CreateSurface)) return failed;
        if (!desc || !out || desc->dwSize != sizeof(DDSURFACEDESC) || !(desc->dwFlags & DDSD_CAPS))
            return DDERR_INVALIDPARAMS;
        const DWORD caps = desc->ddsCaps.dwCaps;
        if (caps & DDSCAPS_PRIMARYSURFACE) return create_primary(*desc, out);
        if (caps & DDSCAPS_OFFSCREENPLAIN) return create_offscreen(*desc, out);
        return DDERR_INVALIDPARAMS;
    }

    HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** out,
                          IUnknown*) override {
        if (const HRESULT failed = take_failure(Call::CreatePalette)) return failed;
        if (!(flags & DDPCAPS_8BIT) || !entries || !out) return DDERR_INVALIDPARAMS;
        *out = new Palette(entries);
        return DD_OK;
    }

    HRESULT FlipToGDISurface() override { return DD_OK; }

private:
    static DDSURFACEDESC describe_mode(const Mode& m) {
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE | DDSD_CAPS;
        desc.dwWidth = static_cast<DWORD>(m.width);
        desc.dwHeight = static_cast<DWORD>(m.height);
        desc.lPitch = padded_pitch(m.width, m.bits / 8);
        desc.dwRefreshRate = static_cast<DWORD>(m.refresh);
        desc.ddpfPixelFormat = pixel_format(m.bits);
        desc.ddsCaps.dwCaps = mode_caps(m);
        return desc;
    }

    // A flip chain at the mode's size takes the window full screen; a lone
    // primary is the desktop the window sits on.
    HRESULT create_primary(const DDSURFACEDESC& desc, IDirectDrawSurface** out) {
        if (g.primary) return DDERR_PRIMARYSURFACEALREADYEXISTS;
        const Mode mode = current_mode();
        const bool flipping = (desc.ddsCaps.dwCaps & DDSCAPS_FLIP) != 0;
        if (flipping && (!(desc.dwFlags & DDSD_BACKBUFFERCOUNT) || desc.dwBackBufferCount != 1))
            return DDERR_INVALIDPARAMS;
        const DDPIXELFORMAT format = pixel_format(mode.bits);
        const Mode desktop = desktop_mode();
        const int width = flipping ? mode.width : desktop.width, height = flipping ? mode.height : desktop.height;
        if (width < 1 || height < 1) return DDERR_GENERIC;
        auto front_memory = surface_memory(width, height, mode.bits);
        auto back_memory = flipping ? surface_memory(width, height, mode.bits) : nullptr;
        if (!front_memory || (flipping && !back_memory)) return DDERR_OUTOFMEMORY;
        if (!flipping) {
            g.primary = new Surface(Surface::Kind::Desktop, width, height, format, std::move(front_memory));
            set_host_fullscreen(nullptr, false);
        } else {
            g.primary = new Surface(Surface::Kind::FlipFront, width, height, format, std::move(front_memory));
            g.primary->attach_back(
                new Surface(Surface::Kind::FlipBack, width, height, format, std::move(back_memory)));
            set_host_fullscreen(g.window, true);
        }
        *out = g.primary;
        return DD_OK;
    }

    HRESULT create_offscreen(const DDSURFACEDESC& desc, IDirectDrawSurface** out) {
        if ((desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
        const int width = static_cast<int>(desc.dwWidth), height = static_cast<int>(desc.dwHeight);
        if (width < 1 || height < 1 || width > host::kMaxFrameSide || height > host::kMaxFrameSide)
            return DDERR_INVALIDPARAMS;
        DDPIXELFORMAT format = pixel_format(current_mode().bits);
        if (desc.dwFlags & DDSD_PIXELFORMAT) {
            if (!supported_bits(desc.ddpfPixelFormat.dwRGBBitCount)) return DDERR_INVALIDPIXELFORMAT;
            format = pixel_format(static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount));
        }
        auto memory = surface_memory(width, height, static_cast<int>(format.dwRGBBitCount));
        if (!memory) return DDERR_OUTOFMEMORY;
        *out = new Surface(Surface::Kind::OffScreen, width, height, format, std::move(memory));
        return DD_OK;
    }
};

}  // namespace

HRESULT DirectDrawCreate(void* driver, IDirectDraw** out, IUnknown*) {
    if (const HRESULT failed = take_failure(Call::Create)) return failed;
    if (driver || !out) return DDERR_INVALIDPARAMS;
    const Mode desktop = desktop_mode();
    if (desktop.width < 1 || desktop.height < 1) return DDERR_GENERIC;  // no display to draw on
    *out = new DirectDraw();
    return DD_OK;
}

HRESULT DirectDrawCreateClipper(DWORD, IDirectDrawClipper** out, IUnknown*) {
    if (const HRESULT failed = take_failure(Call::CreateClipper)) return failed;
    if (!out) return DDERR_INVALIDPARAMS;
    *out = new Clipper();
    return DD_OK;
}

namespace display_adapter {

std::vector<Mode> default_modes() {
    std::vector<Mode> modes;
    const int sizes[][2] = {{320, 200}, {320, 240}, {640, 480}, {800, 600}, {1024, 768}};
    for (const auto& size : sizes)
        for (const int bits : {8, 16, 32}) {
            const bool mode_x = size[0] == 320 && size[1] == 240 && bits == 8;
            modes.push_back(Mode{size[0], size[1], bits, kRefreshHz, mode_x ? 1 : 0});
        }
    return modes;
}

void set_modes(const std::vector<Mode>& modes) { g.modes = modes; }

void set_16bit_555(bool on) { g.use_555 = on; }

void fail_next(Call call, HRESULT result, int times) { g.failures[static_cast<int>(call)] = Failure{result, times}; }

void lose_all_surfaces() {
    for (Surface* s : g.surfaces) s->lose();
}

LiveObjects live_objects() { return g.live; }

void reset_for_tests() {
    g.modes = default_modes();
    g.use_555 = false;
    for (Failure& f : g.failures) f = Failure{};
    g.mode_set = false;
    g.mode_owner = nullptr;
    g.window = nullptr;
    g.fullscreen_window = nullptr;
    g.logical_window = 0;
    g.logical_width = g.logical_height = 0;
    g.shown_last = g.shown_same = ShownKey{};
    g.last_changed = host::RowSpan{};
}

}  // namespace display_adapter
