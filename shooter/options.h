// The shooter's settings and high scores: the 72-byte record of
// "options.cfg" with its defaults. Loading, saving, the options screen and
// the high-score entry come with the program's screens.
#pragma once

#include <cstdint>

struct OptionsRecord {
    uint8_t startingLives;
    uint8_t freshField;
    uint8_t difficulty;
    uint8_t soundOn;
    uint8_t musicOn;
    uint8_t cheatsOn;
    char names[5][9];
    uint8_t unused;
    int32_t scores[5];
};
static_assert(sizeof(OptionsRecord) == 72, "options.cfg holds 72 bytes");

// Starts at the defaults: the game resets the player before it loads the file.
extern OptionsRecord g_options;

uint8_t OptionsStartingLives();
uint8_t OptionsFreshField();
uint8_t OptionsDifficulty();
uint8_t OptionsSoundOn();
uint8_t OptionsMusicOn();
uint8_t OptionsCheatsOn();
void OptionsSetCheats(uint8_t on);
