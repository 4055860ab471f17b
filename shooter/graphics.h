// The graphics layer: the free functions through which the shooter draws.
// It loads and frees every sprite pack and font, keeps the table of sprite
// sets, draws text in the three fonts, sprites at once or through the depth
// sorted sprite queue, pixel and light dots, and full-screen pictures with
// palette fades. Everything goes into the display's back buffer.
#pragma once

#include <cstdint>

#include "graphics_kit.h"
#include "sprites.h"

class DisplayContext;

constexpr int32_t kSpriteSetSlots = 18;

// Indexed by set number; a slot without a set is null.
extern SpriteSet* SpriteSetTable[kSpriteSetSlots];

// 0 = no logo; 1..8 = frame 0..7 of set 15. The game loop owns it (it is
// defined with the game's state); loading the graphics resets it.
extern uint8_t LogoFrame;

// Fonts, then the play palette from "graphics\status.bmp", the queue, the
// sprite packs and the three fonts' files; LogoFrame = 0. Anything missing
// simply draws nothing later.
void GfxLoadAll(DisplayContext* display);
void GfxFreeAll();
bool GfxLoadPalette(const char* path);
// Present, then dispatch the window's messages.
bool GfxFlip();

// False when the queue is full. A missing set or frame queues nothing drawable.
bool GfxQueueSprite(int32_t x, int32_t y, int32_t z, uint8_t colour, int8_t delta, int32_t set, int32_t frame,
                    uint8_t flags);
// Draws the queue in depth order, then empties it.
void GfxRenderQueue();

void GfxDrawSprite(int32_t set, int32_t frame, int32_t x, int32_t y);
void GfxDrawSpriteGlow(int32_t set, int32_t frame, int32_t x, int32_t y, int8_t delta);
void GfxDrawSpriteTint(int32_t set, int32_t frame, int32_t x, int32_t y, int8_t delta);
// The frame's box drawn at (x, y): left, top inclusive, right = left + width,
// bottom = top + height.
void GfxSpriteBounds(int32_t set, int32_t frame, int32_t x, int32_t y, int32_t* left, int32_t* top, int32_t* right,
                     int32_t* bottom);

// A dot of `colour`: size 0 one pixel, 1 a plus with darker arms, 2 a
// 13-pixel diamond darkening outwards. Dots that would reach past the
// screen's edge are not drawn.
void GfxPutPixel(int32_t x, int32_t y, uint8_t colour, int32_t size);
// The same shapes (and size 3, a 7x7 disc) adding light: a covered pixel p
// becomes (shade(p) + value - 96) as a byte, at most 191.
void GfxLightPixel(int32_t x, int32_t y, uint8_t colour, int32_t size);

// An 8-bit BMP's rows to the screen; its colours to `palette` (256 entries,
// each entry's fourth byte kept), not applied.
bool GfxLoadBmp(const char* path, KitPaletteEntry* palette);
// A picture faded in from black (playing `sound` as it completes), held
// for `frames` frames of 33 ms, faded out on a key or button press (with
// mustWait only once the hold has lasted its frames) or after the hold.
void GfxPictureScreen(const char* path, int32_t frames, int32_t sound, bool mustWait);

// Text in font 0 (small), 1 (status and messages) or 2 (big).
void GfxPrint(int32_t x, int32_t y, const char* text, int32_t font);
void GfxPrintBright(int32_t x, int32_t y, const char* text, int8_t brightness, int32_t font);
// Font 1 with its hues 2 and 4 turned into hue 0.
void GfxPrintColour(int32_t x, int32_t y, const char* text);
int32_t GfxTextWidth(const char* text, int32_t font);
void GfxTyping(int32_t x, int32_t y, const char* text, int32_t shown, bool cursorOn, int32_t brightness, int32_t font);
// Centred on x = 240, the middle of the play field.
void GfxDrawCentredText(int32_t y, const char* text, int32_t font, int8_t brightness);
void GfxDrawCentredShadow(int32_t y, const char* text, int32_t font, uint8_t shadowColour);
// Centred for the whole text, drawn without its last character, so that a
// blinking last character does not move the rest. The text is not changed.
void GfxDrawCentredTrimmed(int32_t y, const char* text, int32_t font, int8_t brightness);
