/*
 * Turns the game's drawing calls into pixels in one display's back buffer. GfxLoadAll stores the
 * display in gfxDisplay and fills the tables of sprite sets and fonts; before that, and again
 * after GfxFreeAll, the pointer is null and sprites and dots are not drawn. Sprites are looked up
 * by set and frame, then drawn at once or collected in the queue for GfxRenderQueue. The picture
 * screen runs its own loop of presenting, polling input and fading until it ends.
 */
#include "graphics.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "bmp_file.h"
#include "controls.h"
#include "display_context.h"
#include "file_names.h"
#include "fonts.h"
#include "messages.h"
#include "mmtimer.h"
#include "sound.h"
#include "sprite_queue.h"

SpriteSet* SpriteSetTable[kSpriteSetSlots] = {};

namespace {

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;
constexpr int32_t kFieldCentreX = 240;
constexpr int32_t kFontCount = 3;

DisplayContext* gfxDisplay = nullptr;
SpriteQueue spriteQueue;
FontFace fonts[kFontCount];

// The index is the set number callers pass. A new pack needs a name here and its number in the
// loading order below; a number whose name is null must stay out of that order.
const char* const kSetFiles[kSpriteSetSlots] = {
    "graphics\\rocket.spk", "graphics\\pede1.spk",  "graphics\\pede2.spk",   "graphics\\pede3.spk",
    nullptr,                nullptr,                nullptr,                 nullptr,
    nullptr,                nullptr,                "graphics\\shrooms.spk", "graphics\\bullets.spk",
    "graphics\\monster.spk", "graphics\\status.spk", "graphics\\options.spk", "graphics\\logo.spk",
    "graphics\\title.spk",  nullptr,
};
// Loading order; the slots not named stay empty.
const int32_t kSetLoadOrder[] = {0, 1, 2, 3, 11, 10, 12, 13, 14, 15, 16};

// The panel picture, whose colours are the play palette.
constexpr char kPlayPicture[] = "graphics\\status.bmp";

const char* const kFontFiles[kFontCount] = {
    "graphics\\verdana.bfn",
    "graphics\\silicon.bfn",
    "graphics\\siliconbig.bfn",
};

const SpriteImage* ImageOf(int32_t set, int32_t frame) {
    if (set < 0 || set >= kSpriteSetSlots || !SpriteSetTable[set]) return nullptr;
    return SpriteSetTable[set]->Get(frame);
}

const FontFace* FontOf(int32_t font) { return font >= 0 && font < kFontCount ? &fonts[font] : nullptr; }

// ---------------------------------------------------------------- dots

// Which value a dot pixel takes: the colour, the plus's arms, then each
// ring of the larger shapes two shades darker than the one inside it (the
// outer ring of size 3 has the same value as that of size 2).
enum DotValue : uint8_t { DOT_C, DOT_ARM, DOT_D, DOT_E };

struct DotPixel {
    int8_t dx, dy;
    DotValue value;
};

constexpr DotPixel kDot0[] = {{0, 0, DOT_C}};
constexpr DotPixel kDot1[] = {{0, 0, DOT_C}, {0, -1, DOT_ARM}, {-1, 0, DOT_ARM}, {1, 0, DOT_ARM}, {0, 1, DOT_ARM}};
constexpr DotPixel kDot2[] = {
    {0, -2, DOT_E},                                                                //
    {-1, -1, DOT_D}, {0, -1, DOT_C}, {1, -1, DOT_D},                               //
    {-2, 0, DOT_E},  {-1, 0, DOT_D}, {0, 0, DOT_C},  {1, 0, DOT_D}, {2, 0, DOT_E}, //
    {-1, 1, DOT_D},  {0, 1, DOT_C},  {1, 1, DOT_D},                                //
    {0, 2, DOT_E},
};
constexpr DotPixel kDot3[] = {
    {-1, -3, DOT_E}, {0, -3, DOT_E}, {1, -3, DOT_E},                                                    //
    {-2, -2, DOT_E}, {-1, -2, DOT_D}, {0, -2, DOT_D}, {1, -2, DOT_D}, {2, -2, DOT_E},                   //
    {-3, -1, DOT_E}, {-2, -1, DOT_D}, {-1, -1, DOT_D}, {0, -1, DOT_C}, {1, -1, DOT_D}, {2, -1, DOT_D},  //
    {3, -1, DOT_E},                                                                                      //
    {-3, 0, DOT_E},  {-2, 0, DOT_D},  {-1, 0, DOT_C},  {0, 0, DOT_C},  {1, 0, DOT_C},  {2, 0, DOT_D},   //
    {3, 0, DOT_E},                                                                                       //
    {-3, 1, DOT_E},  {-2, 1, DOT_D},  {-1, 1, DOT_D},  {0, 1, DOT_C},  {1, 1, DOT_D},  {2, 1, DOT_D},   //
    {3, 1, DOT_E},                                                                                       //
    {-2, 2, DOT_E},  {-1, 2, DOT_D},  {0, 2, DOT_D},  {1, 2, DOT_D},  {2, 2, DOT_E},                    //
    {-1, 3, DOT_E},  {0, 3, DOT_E},   {1, 3, DOT_E},
};

struct DotShape {
    const DotPixel* pixels;
    size_t count;
};
// The index is the dot's size, so the order must stay 0 to 3. GfxPutPixel allows sizes up to 2,
// GfxLightPixel up to 3.
constexpr DotShape kDotShapes[] = {
    {kDot0, std::size(kDot0)}, {kDot1, std::size(kDot1)}, {kDot2, std::size(kDot2)}, {kDot3, std::size(kDot3)}};

// Two shades darker, unless that would leave the hue.
uint8_t TwoDarker(uint8_t c) { return (c & 31) < 2 ? c : static_cast<uint8_t>(c - 2); }

// A dot of `size` reaches `size` pixels from its centre and must stay
// wholly on the screen.
template <class Apply>
void DrawDot(int32_t x, int32_t y, uint8_t colour, int32_t size, int32_t largestSize, Apply apply) {
    if (size < 0 || size > largestSize || !gfxDisplay) return;
    // A dot that would cross an edge is dropped whole, not clipped, so the loop below can write
    // without testing each pixel. For size 2 the centre must lie in x 2 to 637 and y 2 to 477.
    if (x < size || x > kScreenWidth - 1 - size || y < size || y > kScreenHeight - 1 - size) return;
    uint8_t values[4];
    values[DOT_C] = colour;
    values[DOT_ARM] = (colour & 31) == 0 ? colour : static_cast<uint8_t>(colour - 1);
    values[DOT_D] = TwoDarker(colour);
    // Derived from DOT_D, not from the colour, so that the floor holds at each ring: colour 106
    // gives 104 and then 102, while 98 gives 96 and stays there.
    values[DOT_E] = TwoDarker(values[DOT_D]);
    const SurfaceView view = SurfaceOf(gfxDisplay);
    const DotShape& shape = kDotShapes[size];
    for (size_t i = 0; i < shape.count; ++i) {
        const DotPixel& p = shape.pixels[i];
        uint8_t& pixel = view.pixels[static_cast<std::ptrdiff_t>(y + p.dy) * view.pitch + x + p.dx];
        pixel = apply(pixel, values[p.value]);
    }
}

// ---------------------------------------------------------------- pictures

enum class FadePhase { In, Hold, Out };

// A fade moves each component by up to 8 a frame, so the longest way, 0 to 255, takes 32 frames.
// The picture is therefore complete at frame 32, when the sound plays, and the fade-in has one
// frame to spare.
constexpr int32_t kFadeStepsPerFrame = 8;
constexpr int32_t kFadeInFrames = 33;
constexpr int32_t kPictureSoundFrame = 32;
constexpr DWORD kHoldFrameMs = 33;

// Moves every colour component one step towards `goal`, eight times over;
// false when there was nothing left to change.
bool FadeTowards(KitPaletteEntry* palette, const KitPaletteEntry* goal) {
    bool changed = false;
    auto step = [&changed](uint8_t& value, uint8_t wanted) {
        if (value == wanted) return;
        value = static_cast<uint8_t>(value < wanted ? value + 1 : value - 1);
        changed = true;
    };
    for (int32_t pass = 0; pass < kFadeStepsPerFrame; ++pass) {
        for (int32_t i = 0; i < 256; ++i) {
            step(palette[i].blue, goal[i].blue);
            step(palette[i].green, goal[i].green);
            step(palette[i].red, goal[i].red);
        }
    }
    return changed;
}

bool KeyOrButtonPressed() { return ControlsTakeChar() != 0 || MouseLeftPressed() || MouseRightPressed(); }

}  // namespace

// ---------------------------------------------------------------- loading

void GfxLoadAll(DisplayContext* display) {
    // Releasing first lets a second load replace the old sets and fonts instead of leaking them.
    GfxFreeAll();
    FontSystemInit(display);
    gfxDisplay = display;
    // The game runs without its play palette, but all in black: say why once.
    const char* why = nullptr;
    if (!display->LoadBmpToScreen(kPlayPicture, &why))
        std::fprintf(stderr, "shooter: %s %s; without its palette every screen stays black\n",
                     resolve_read_path(kPlayPicture).c_str(), why);
    spriteQueue.Clear();
    // If memory runs out the slot becomes null, like one without a pack, and ImageOf then reports
    // no image.
    for (int32_t set : kSetLoadOrder) SpriteSetTable[set] = new (std::nothrow) SpriteSet(kSetFiles[set]);
    for (int32_t font = 0; font < kFontCount; ++font) FontLoad(kFontFiles[font], fonts[font]);
    LogoFrame = 0;
}

void GfxFreeAll() {
    FontSystemInit(nullptr);
    gfxDisplay = nullptr;
    for (FontFace& font : fonts) FontFree(font);
    // The queue has been handed pointers to images of the sets, so it is emptied before the sets
    // are deleted.
    spriteQueue.Clear();
    for (SpriteSet*& set : SpriteSetTable) {
        delete set;
        set = nullptr;
    }
}

bool GfxLoadPalette(const char* path) { return gfxDisplay && gfxDisplay->LoadBmpToScreen(path); }

// False without a display; otherwise the result comes from the message pump and says nothing about
// the present itself.
bool GfxFlip() {
    if (!gfxDisplay) return false;
    gfxDisplay->Flip();
    return gfxDisplay->PumpMessages();
}

// ---------------------------------------------------------------- sprites

bool GfxQueueSprite(int32_t x, int32_t y, int32_t z, uint8_t colour, int8_t delta, int32_t set, int32_t frame,
                    uint8_t flags) {
    return spriteQueue.Add(x, y, z, colour, delta, ImageOf(set, frame), flags);
}

void GfxRenderQueue() {
    if (gfxDisplay) spriteQueue.Render(SurfaceOf(gfxDisplay));
    // Emptied even without a display, or sprites queued meanwhile would pile up and appear in a
    // later frame.
    spriteQueue.Clear();
}

void GfxDrawSprite(int32_t set, int32_t frame, int32_t x, int32_t y) {
    const SpriteImage* image = ImageOf(set, frame);
    if (image && gfxDisplay) image->Draw(x, y, gfxDisplay);
}

void GfxDrawSpriteGlow(int32_t set, int32_t frame, int32_t x, int32_t y, int8_t delta) {
    const SpriteImage* image = ImageOf(set, frame);
    if (image && gfxDisplay) image->DrawGlow(x, y, gfxDisplay, delta);
}

void GfxDrawSpriteTint(int32_t set, int32_t frame, int32_t x, int32_t y, int8_t delta) {
    const SpriteImage* image = ImageOf(set, frame);
    if (image && gfxDisplay) image->DrawWithTint(x, y, gfxDisplay, delta);
}

// The image's hotspot is what lies on (x, y). With hotspot (10, 12) and size 32 x 24, the point
// (100, 100) gives left 90, top 88, right 122 and bottom 112. The four pointers must not be null.
void GfxSpriteBounds(int32_t set, int32_t frame, int32_t x, int32_t y, int32_t* left, int32_t* top, int32_t* right,
                     int32_t* bottom) {
    const SpriteImage* image = ImageOf(set, frame);
    if (!image) {
        // No image to measure (a pack that failed to load): a small box
        // around the point, so hits still have something to test.
        *left = x - 4;
        *top = y - 4;
        *right = x + 4;
        *bottom = y + 4;
        return;
    }
    *left = x - image->hotspotX;
    *top = y - image->hotspotY;
    *right = *left + image->width;
    *bottom = *top + image->height;
}

// ---------------------------------------------------------------- dots

void GfxPutPixel(int32_t x, int32_t y, uint8_t colour, int32_t size) {
    DrawDot(x, y, colour, size, 2, [](uint8_t, uint8_t value) { return value; });
}

void GfxLightPixel(int32_t x, int32_t y, uint8_t colour, int32_t size) {
    // The pixel's own hue is dropped; its shade is added to the value. Shade 20 under value 150
    // becomes 20 + 150 - 96 = 74. The largest plain sum is 31 + 255 - 96 = 190, so the cap at 191
    // acts only on sums that fell below zero and wrapped round as a byte.
    DrawDot(x, y, colour, size, 3, [](uint8_t pixel, uint8_t value) {
        const uint8_t lit = static_cast<uint8_t>((pixel & 31) + value - 96);
        return lit > 191 ? static_cast<uint8_t>(191) : lit;
    });
}

// ---------------------------------------------------------------- pictures

bool GfxLoadBmp(const char* path, KitPaletteEntry* palette) {
    if (!gfxDisplay) return false;
    Bmp8 bmp;
    // The file is read into bmp first, so a failed load leaves both the palette and the surface as
    // they were.
    if (!Bmp8Load(path, bmp)) return false;
    Bmp8CopyColours(bmp, palette);
    Bmp8CopyToSurface(bmp, gfxDisplay->Surface(), gfxDisplay->Pitch(), kScreenWidth, kScreenHeight);
    return true;
}

// The pixels are copied once; after that the loop changes just the palette, one phase step per
// presented frame. A press that counts during the fade-in turns it round from the colours reached
// so far, and before frame 32 it also means that the sound is not played. With mustWait the hold
// does not end by itself.
void GfxPictureScreen(const char* path, int32_t frames, int32_t sound, bool mustWait) {
    if (!gfxDisplay) return;
    static const KitPaletteEntry black[256] = {};
    KitPaletteEntry shown[256] = {};
    KitPaletteEntry target[256] = {};
    // Black is applied before the picture's rows are copied, so they cannot show in the old
    // colours. If the load fails, the function returns with this black palette still in place.
    gfxDisplay->SetPalette(shown);
    gfxDisplay->ApplyPalette();
    // A key typed before the screen opened is used up here, so that it does not end the picture at
    // once.
    ControlsTakeChar();
    if (!GfxLoadBmp(path, target)) return;

    FadePhase phase = FadePhase::In;
    int32_t counter = 0;
    for (;;) {
        // Read before the present, so that its time counts towards the hold's 33 ms. The unsigned
        // subtraction below stays right when timeGetTime wraps round, and the clock is read again
        // after each Sleep, which may end early.
        const DWORD started = timeGetTime();
        gfxDisplay->Flip();
        gfxDisplay->PumpMessages();
        if (phase == FadePhase::Hold) {
            // The fades go at the present's pace; the hold at 33 ms a frame.
            for (DWORD elapsed = timeGetTime() - started; elapsed < kHoldFrameMs; elapsed = timeGetTime() - started)
                Sleep(kHoldFrameMs - elapsed);
        }
        // Presses made while they do not count are used up, so that the
        // screen then waits for a new one.
        const bool pressed = KeyOrButtonPressed();
        if (pressed && (!mustWait || counter > frames)) phase = FadePhase::Out;
        ++counter;
        if (phase == FadePhase::In) {
            FadeTowards(shown, target);
            gfxDisplay->SetPalette(shown);
            gfxDisplay->ApplyPalette();
            if (counter == kPictureSoundFrame) SfxPlay(sound, 3000);
            if (counter >= kFadeInFrames) {
                phase = FadePhase::Hold;
                counter = 0;
            }
        } else if (phase == FadePhase::Hold) {
            // The counter started again at 0 with the hold, so a hold of 60 frames ends on its
            // 61st pass, after about two seconds.
            if (!mustWait && counter > frames) {
                phase = FadePhase::Out;
                counter = 0;
            }
        } else {
            // Nothing is left to change only once `shown` is fully black, and that black palette
            // has been applied by then, so the picture does not vanish while still visible.
            if (!FadeTowards(shown, black)) break;
            gfxDisplay->SetPalette(shown);
            gfxDisplay->ApplyPalette();
        }
    }
    gfxDisplay->Clear();
    gfxDisplay->Flip();
}

// ---------------------------------------------------------------- text

void GfxPrint(int32_t x, int32_t y, const char* text, int32_t font) {
    if (const FontFace* face = FontOf(font)) FontDrawString(x, y, text, *face);
}

void GfxPrintBright(int32_t x, int32_t y, const char* text, int8_t brightness, int32_t font) {
    if (const FontFace* face = FontOf(font)) FontDrawBrightened(x, y, text, *face, brightness);
}

void GfxPrintColour(int32_t x, int32_t y, const char* text) {
    // Hue 32 shifted into a byte is hue 0: the message texts' greys.
    FontDrawRecoloured(x, y, text, fonts[1], 32);
}

int32_t GfxTextWidth(const char* text, int32_t font) {
    const FontFace* face = FontOf(font);
    return face ? FontStringWidth(text, *face) : 0;
}

void GfxTyping(int32_t x, int32_t y, const char* text, int32_t shown, bool cursorOn, int32_t brightness,
               int32_t font) {
    if (const FontFace* face = FontOf(font)) FontTyping(x, y, shown, cursorOn, text, *face, brightness);
}

void GfxDrawCentredText(int32_t y, const char* text, int32_t font, int8_t brightness) {
    GfxPrintBright(kFieldCentreX - GfxTextWidth(text, font) / 2, y, text, brightness, font);
}

void GfxDrawCentredShadow(int32_t y, const char* text, int32_t font, uint8_t shadowColour) {
    if (const FontFace* face = FontOf(font))
        FontDrawShadowed(kFieldCentreX - FontStringWidth(text, *face) / 2, y, text, *face, shadowColour, 2);
}

void GfxDrawCentredTrimmed(int32_t y, const char* text, int32_t font, int8_t brightness) {
    const size_t length = std::strlen(text);
    // Without this test, length - 1 would wrap round to a huge size.
    if (length == 0) return;
    char trimmed[256];
    // At most 255 characters are drawn, which leaves room for the terminator, while the width is
    // still taken from the whole text. "READY_" keeps five characters but starts where all six
    // would.
    const size_t kept = length - 1 < sizeof(trimmed) - 1 ? length - 1 : sizeof(trimmed) - 1;
    std::memcpy(trimmed, text, kept);
    trimmed[kept] = '\0';
    GfxPrintBright(kFieldCentreX - GfxTextWidth(text, font) / 2, y, trimmed, brightness, font);
}
