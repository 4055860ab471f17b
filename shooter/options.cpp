#include "options.h"

OptionsRecord g_options = {
    3, 0, 1, 1, 1, 0,
    {"Orlo", "Quaser", "Brunk", "Tobbin", "Vexmor"},
    0,
    {10000, 5000, 2500, 1250, 5},
};

uint8_t OptionsStartingLives() { return g_options.startingLives; }
uint8_t OptionsFreshField() { return g_options.freshField; }
uint8_t OptionsDifficulty() { return g_options.difficulty; }
uint8_t OptionsSoundOn() { return g_options.soundOn; }
uint8_t OptionsMusicOn() { return g_options.musicOn; }
uint8_t OptionsCheatsOn() { return g_options.cheatsOn; }
void OptionsSetCheats(uint8_t on) { g_options.cheatsOn = on; }
