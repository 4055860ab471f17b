// The spine of the shooter: the entry point, start-up and shut-down, the
// outer flow (intro picture, title, options, games, exit pictures) and the
// mission loop, which runs the game in logic steps of 33 ms with one drawn
// frame per pass. The logo's frame counter (LogoFrame) is declared in
// graphics.h, because loading the graphics resets it; it is defined here.
#pragma once

#include <cstdint>

#include "win_defs.h"

class DisplayContext;

enum MissionStates : uint8_t {
    MISSION_PLAYING = 1,
    MISSION_PAUSED = 2,
    MISSION_LEAVE = 3,
    MISSION_COMPLETE = 4,
    MISSION_BANNER = 5,
    MISSION_GAME_OVER = 6,
};

enum GameOutcomes : uint8_t {
    OUTCOME_GAME_OVER = 1,
    OUTCOME_QUIT = 2,  // ended through the pause menu
    OUTCOME_WON = 3,
};

constexpr int32_t kBannerTextSize = 32;

extern uint8_t MissionState;     // MissionStates; 1 after GameInit
extern uint8_t GameOutcome;      // GameOutcomes: why the last game ended
extern uint8_t ContinuePending;  // the next pass of the outer loop continues the game at once
extern uint8_t BannerTimer;      // steps left of a banner or of the mission-complete countdown
extern int32_t BannerY;          // screen row of the banner's first line
extern int32_t BannerBrightness; // brightness delta of the banner lines
extern char BannerLine1[kBannerTextSize];
extern char BannerLine2[kBannerTextSize];

// The program: "window" among the command line's words asks for a window.
// Returns the process's exit code (0).
int WinMain(HINSTANCE instance, HINSTANCE previous, const char* cmdLine, int show);
void ParseCommandLine(const char* cmdLine);
bool GameWindowed();

void GameInit(DisplayContext* display);
void GameRun();
void GameExit();
// One game, from its first (or continued) mission to its end.
bool GamePlay();
// Runs the logic steps due in *accumulator (milliseconds), then the
// once-per-pass work (sound, Esc, the cheat keys).
bool GameLogicSteps(int32_t* accumulator);
// Draws and presents one frame; nothing while the kit is inactive.
bool GameDrawFrame();

// Stage 1-5; 5 is the planet's bonus stage.
void GameShowMissionBanner(const char* title, int32_t stage);
void GameShowGameOver();
void GameResume();
void GameQuitFromPause();
void GameSkipMission();

void LogoStepIn();
void LogoStepOut();
void LogoDraw();
