// The briefing before the first mission on planets 2 and 3: the planet's
// picture, its name, four facts and a short story typed out a character per
// step, ended by a key, a click or fire.
#pragma once

#include <cstdint>

constexpr int32_t kBriefingRows = 12;
constexpr int32_t kBriefingRowLength = 64;

struct BriefingState {
    char rows[kBriefingRows][kBriefingRowLength];  // 0 name, 1-4 facts, 5-11 story
    uint8_t row;      // the row being typed; 12 when all are complete
    uint8_t shown;    // characters of it shown
    uint8_t pause;    // steps left of the pause after a row
    uint8_t cursorOn;
    uint8_t cursorBrightness;
    uint8_t done;
    uint8_t currentBits;
    uint8_t previousBits;
};
extern BriefingState g_briefing;

// Nothing for planet 1 (or any planet without a briefing).
void BriefingRun(int32_t planet);
void BriefingSetup(int32_t planet);
// One logic step of the typing; always true.
bool BriefingStep();
// Once per pass: controls read; false when a key, click or fire ends it.
bool BriefingAfterSteps();
void BriefingDraw();
