// The ending after the fifteenth mission: the ship flies out of the final
// picture, the congratulations, "THE END" and a star field bursting
// outwards; then the credits. It cannot be skipped.
#pragma once

#include <cstdint>

constexpr int32_t kEndingStars = 64;

struct EndingStar {
    uint16_t x, y;
    uint8_t colour;
};

struct EndingState {
    EndingStar stars[kEndingStars];
    int32_t revealOffset;
    int32_t shipX, shipY;  // pixels
    int8_t textBrightness;
    int8_t endTitleBrightness;
    uint8_t phase;  // 0-2
    int32_t steps;  // counted within the phase
};
extern EndingState g_ending;

void EndingRun();
// Stars, picture, ship, texts and music at their start.
void EndingSetup();
// One logic step; false once the ending is over.
bool EndingStep();
void EndingDraw();
