// The shooter's settings and high scores: the 72-byte record of
// "options.cfg" (read at start-up, written at exit), the options screen and
// the high-score insertion with its name entry.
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

// "options.cfg" in the working directory. Anything but exactly 72 bytes
// gives the defaults; each field read is kept in its range or replaced by
// its default and every name ends in a NUL. The cheat mode is off after it.
void OptionsLoad();
// Written to a temporary file renamed over the old one, so a failed write
// keeps the old scores; failure is not reported.
void OptionsSave();
// Back to the defaults (what a missing or malformed file gives).
void OptionsSetDefaults();

// Sound on/off; the music's volume follows (full when the effects are off).
void OptionsToggleSound();
// Music on/off: stops it or resumes it.
void OptionsToggleMusic();

// Entry 0-4, highest first. Outside that range: "" and 0; setting does nothing.
const char* HighScoreName(int32_t entry);
int32_t HighScoreScore(int32_t entry);
void HighScoreSetScore(int32_t entry, int32_t score);

// The options screen: pointer, seven items, until "done" or Esc.
struct OptionsScreenState {
    int32_t pointerX;
    int32_t pointerY;
    uint8_t selected;  // 0 none, 1-7 the items
    uint8_t previousBits;
    uint8_t currentBits;
};
extern OptionsScreenState g_optionsScreen;

void OptionsScreenRun();
// One logic step; false when "done" was chosen.
bool OptionsScreenStep();
void OptionsScreenDraw();

// The name being typed for a new high score.
struct HighScoreEntryState {
    int32_t place;     // the entry that gets the name
    char name[9];
    uint8_t length;
    int8_t brightness;
    int8_t brightnessStep;
};
extern HighScoreEntryState g_highScoreEntry;

// After a game over or a won campaign: the player's score inserted (an
// equal score goes below) and the name typed, one frame at a time.
void HighScoreInsert();
// One typed character and one frame; false once Enter or Esc ended it.
bool HighScoreEnterName();
void HighScoreDraw(const char* name);
