// The title screen: logo, roaming ship, the three-item menu (play, options,
// exit) with its pointer, and the credits when it is left alone.
#pragma once

#include <cstdint>

enum : uint8_t { TITLE_PLAY = 0, TITLE_OPTIONS = 1, TITLE_EXIT = 2 };

struct TitleState {
    int32_t logoY;
    uint8_t blink;
    int32_t menuY;
    int8_t fade;
    int32_t bounce;  // 0-15
    int32_t bounceStep;
    int32_t shipX, shipY, shipDx, shipDy;  // 24.8 pixels
    int32_t pointerX, pointerY;            // inside the menu
    uint8_t selection;
    int32_t steps;
    uint8_t currentBits;
    uint8_t previousBits;
};
extern TitleState g_title;

// TITLE_PLAY, TITLE_OPTIONS or TITLE_EXIT.
uint8_t TitleRun();
void TitleReset();
// One logic step; false when the selection was taken.
bool TitleStep();
void TitleDraw();
