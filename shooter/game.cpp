/*
 * Runs the program from start-up through the title, the missions and the end pictures. GameRun
 * picks a screen, and GamePlay repeats a pass of due logic steps, one typed key and one frame
 * until MissionState says the mission is complete or the game is to be left. Banners, pause and
 * completion all work by changing MissionState and BannerTimer, which the next step or pass then
 * reads. GameOutcome carries the reason for leaving back to GameRun.
 */
#include "game.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "backdrop.h"
#include "continue_screen.h"
#include "controls.h"
#include "display_context.h"
#include "ending.h"
#include "graphics.h"
#include "graphics_kit.h"
#include "mission_awards.h"
#include "missions.h"
#include "objects.h"
#include "options.h"
#include "particles.h"
#include "player.h"
#include "process_end.h"
#include "sound.h"
#include "status.h"
#include "step_loop.h"
#include "title.h"

uint8_t MissionState = 0;
uint8_t GameOutcome = 0;
uint8_t ContinuePending = 0;
// Has two uses: the steps left of a banner, or, while the state is MISSION_PLAYING, the steps left
// until the completed mission ends.
uint8_t BannerTimer = 0;
int32_t BannerY = 480;  // below the screen: no banner
int32_t BannerBrightness = 0;
char BannerLine1[kBannerTextSize] = "";
char BannerLine2[kBannerTextSize] = "";
// 0 means no logo; 1 to 8 stand for sprite frames 0 to 7.
uint8_t LogoFrame = 0;

namespace {

constexpr const char* kWindowTitle = "Orlo Quaser";
constexpr uint32_t kScreenWidth = 640;
constexpr uint32_t kScreenHeight = 480;
constexpr uint32_t kBitsPerPixel = 8;

constexpr uint8_t kKeyEscape = 27;
// The hidden cheat mode's two keys.
constexpr uint8_t kCheatSkipMissionKey = 'n';
constexpr uint8_t kCheatAwardKey = 'b';

constexpr int32_t kBigFont = 2;
constexpr int32_t kBannerStartY = -80;
constexpr int32_t kBannerRestY = 140;
constexpr int32_t kBannerLineGap = 62;
constexpr int32_t kBannerStartBrightness = 32;
constexpr uint8_t kMissionBannerSteps = 50;
constexpr uint8_t kGameOverBannerSteps = 60;
constexpr int32_t kBonusStage = 5;

constexpr int32_t kCompletionWaitSteps = 30;
constexpr uint8_t kCompletionCountdownSteps = 30;
constexpr int32_t kCompletionPoints = 500;

constexpr int32_t kLogoSet = 15;
constexpr uint8_t kLogoFrames = 8;
constexpr int32_t kFieldCentre = 240;

bool g_windowed = false;
DisplayContext* g_gameDisplay = nullptr;

char LowerCase(uint8_t c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

// The window's close request ends the program as choosing exit on the
// title does, without the exit pictures: settings and scores are kept.
void GameCloseRequested() {
    // Resources are released before the display is deleted, in the same order as at the end of
    // WinMain.
    GameExit();
    delete g_gameDisplay;
    g_gameDisplay = nullptr;
    end_process(0);
}

// The completion test: the stage timer starts its short wait once no target
// is left; when it has run out (or a timed mission's limit has) with no
// target present, the mission-complete countdown begins.
void CheckCompletion(bool targetPresent) {
    if (!StageTimerRunning()) {
        // Starts the wait only; the step that finds the timer run out makes the decision, so a
        // target that has appeared by then holds back the completion.
        if (!targetPresent && BannerTimer == 0) StageTimerSet(kCompletionWaitSteps);
        return;
    }
    // The tick comes first in the condition so that the timer advances on each step, whatever the
    // other tests say. The BannerTimer test keeps the points and the sound from being given again
    // during the countdown.
    if (StageTimerTick() && BannerTimer == 0 && !targetPresent) {
        BannerTimer = kCompletionCountdownSteps;
        PlayerAddScore(kCompletionPoints);
        SfxPlay(105, 5000);
        MusicStop();
    }
}

// Banners and the mission-complete countdown, except while paused.
void CountDownBanner() {
    // The pause freezes the timer, so a completion countdown goes on from the same step after
    // resuming.
    if (BannerTimer == 0 || MissionState == MISSION_PAUSED) return;
    --BannerTimer;
    switch (MissionState) {
    case MISSION_BANNER:
        // The banner lasts 50 steps and the logo has at most 8 frames, so it is gone before play
        // starts.
        LogoStepOut();
        if (BannerTimer == 0) MissionState = MISSION_PLAYING;
        break;
    case MISSION_GAME_OVER:
        if (BannerTimer == 0) {
            // The outcome is set together with MISSION_LEAVE, since GameRun reads it as soon as
            // GamePlay returns.
            GameOutcome = OUTCOME_GAME_OVER;
            MissionState = MISSION_LEAVE;
        }
        break;
    case MISSION_PLAYING:
        if (BannerTimer == 0) MissionState = MISSION_COMPLETE;
        break;
    default: break;
    }
}

void GameLogicStep() {
    // Mouse, status and banner run in every state; the rest belongs to play. Steps still due in a
    // pass after the state has become MISSION_COMPLETE or MISSION_LEAVE therefore move no objects.
    PlayerReadMouse();
    if (MissionState == MISSION_PLAYING) {
        BackdropScroll();
        bool targetPresent = false;
        if (BannerTimer > 0) {
            // The mission is complete: the logo comes in, objects stand still.
            LogoStepIn();
        } else {
            PlayerTick();
            SpawnersUpdate();
            targetPresent = ObjectsUpdateAll();
        }
        // Comes after the object update because it needs this step's answer. During the countdown
        // targetPresent stays false, and the running BannerTimer blocks a new start.
        CheckCompletion(targetPresent);
        ParticlesUpdateAll();
        SpecialMissionUpdate();
    }
    StatusUpdate();
    CountDownBanner();
}

// Once per pass: Esc pauses and resumes; in cheat mode two more keys act.
void TakeTypedKey() {
    // Takes one character per pass even when no logic step is due, so Esc also works while paused.
    const uint8_t typed = ControlsTakeChar();
    if (typed == kKeyEscape) {
        if (MissionState == MISSION_PLAYING) {
            MissionState = MISSION_PAUSED;
            PauseOpen();
        } else if (MissionState == MISSION_PAUSED) {
            MissionState = MISSION_PLAYING;
            PauseClose();
        }
        // Esc in any other state, such as during a banner, is used up without effect.
        return;
    }
    if (!OptionsCheatsOn()) return;
    const char key = LowerCase(typed);
    // Skipping only in play, so it cannot cancel a game over or leave the
    // pause menu open behind the next mission.
    if (key == kCheatSkipMissionKey && MissionState == MISSION_PLAYING) {
        GameSkipMission();
    } else if (key == kCheatAwardKey) {
        StatusShowMessageBox(true);
        SpecialMissionReward(REWARD_CHEAT);
    }
}

void DrawBanner() {
    if (MissionState == MISSION_BANNER || MissionState == MISSION_GAME_OVER) {
        // Moves per drawn frame, not per logic step: from -80 by 20 it rests at 140 after 11
        // frames, while the brightness falls from 32 to 0 in 16.
        if (BannerY < kBannerRestY) BannerY += 20;
        if (BannerBrightness > 0) BannerBrightness -= 2;
    } else {
        // Falling away below the screen.
        if (BannerY >= static_cast<int32_t>(kScreenHeight)) return;
        // From 140 it takes 9 frames to reach 500, past the screen's 480 rows; after that the
        // function returns early.
        BannerY += 40;
    }
    const int8_t brightness = static_cast<int8_t>(BannerBrightness);
    GfxDrawCentredText(BannerY, BannerLine1, kBigFont, brightness);
    GfxDrawCentredText(BannerY + kBannerLineGap, BannerLine2, kBigFont, brightness);
}

void DrawMissionFrame() { GameDrawFrame(); }

// Sets the whole banner state at once, so a banner still falling away starts again from the top.
// The two text lines must be filled in by the caller.
void StartBanner(uint8_t state, uint8_t steps) {
    MissionState = state;
    BannerTimer = steps;
    BannerY = kBannerStartY;
    BannerBrightness = kBannerStartBrightness;
}

}  // namespace

// ---------------------------------------------------------------- entry

int WinMain(HINSTANCE instance, HINSTANCE, const char* cmdLine, int) {
    // Must come before the display is created, as it sets g_windowed, which the constructor
    // receives.
    ParseCommandLine(cmdLine);
    g_gameDisplay = new (std::nothrow)
        DisplayContext(kWindowTitle, kScreenWidth, kScreenHeight, kBitsPerPixel, g_windowed, instance);
    if (!g_gameDisplay) return 0;
    kit_set_close_handler(GameCloseRequested);
    GameInit(g_gameDisplay);
    GameRun();
    GameExit();
    // The handler is removed before the display is deleted, so a late close request cannot run the
    // shut-down a second time.
    kit_set_close_handler(nullptr);
    delete g_gameDisplay;
    g_gameDisplay = nullptr;
    return 0;
}

void ParseCommandLine(const char* cmdLine) {
    g_windowed = false;
    if (!cmdLine) return;
    static constexpr char kWindowWord[] = "window";
    const char* word = cmdLine;
    for (;;) {
        const char* end = std::strchr(word, ' ');
        const size_t length = end ? static_cast<size_t>(end - word) : std::strlen(word);
        // Only the whole lower-case word counts: "a window b" matches, "windowed" does not, since
        // its length is 8 rather than 6. Two spaces in a row give a word of length 0, which
        // matches nothing.
        if (length == sizeof(kWindowWord) - 1 && std::memcmp(word, kWindowWord, length) == 0) g_windowed = true;
        if (!end) return;
        word = end + 1;
    }
}

bool GameWindowed() { return g_windowed; }

void GameInit(DisplayContext* display) {
    GfxLoadAll(display);
    JoystickInit(display);
    PlayerNewGame();
    ObjectsClear();
    BackdropInit();
    RandomSeed();
    ParticlesInit();
    MissionState = MISSION_PLAYING;
    OptionsLoad();
}

void GameExit() {
    OptionsSave();
    GfxFreeAll();
    BackdropFree();
}

void GameRun() {
    StatusReset();
    ContinuePending = 0;
    GfxPictureScreen("graphics\\intro.bmp", 154, 108, false);
    GfxLoadPalette("graphics\\status.bmp");
    for (;;) {
        // An accepted continue skips the title and goes straight back into play.
        const uint8_t choice = ContinuePending ? static_cast<uint8_t>(TITLE_PLAY) : TitleRun();
        if (choice == TITLE_PLAY) {
            GamePlay();
            // Game over and a win both enter the score, but only game over offers to continue.
            // After OUTCOME_QUIT neither happens and the title comes next.
            if (GameOutcome == OUTCOME_GAME_OVER) {
                // The score goes in before the next GamePlay call, which sets the player up again.
                HighScoreInsert();
                ContinuePending = ContinueRun();
            } else if (GameOutcome == OUTCOME_WON) {
                HighScoreInsert();
            }
        } else if (choice == TITLE_OPTIONS) {
            OptionsScreenRun();
        } else {
            break;
        }
    }
    MusicStop();
    GfxPictureScreen("graphics\\trail1.bmp", 214, 109, false);
    GfxPictureScreen("graphics\\trail2.bmp", 90, 110, true);
}

// ---------------------------------------------------------------- the mission loop

bool GamePlay() {
    if (ContinuePending) {
        PlayerContinue();
        // Used up here, so the next game over has to ask again.
        ContinuePending = 0;
    } else {
        PlayerNewGame();
    }
    StatusReset();
    MissionStart(PlayerMission());
    // Drops a character typed before the mission, so that it does not act in the first pass.
    ControlsTakeChar();

    // Starting the next mission (a briefing included) is not timed: it
    // happens after the pass has been measured.
    bool won = false;
    StepLoopClock clock;
    for (;;) {
        StepLoopBeginPass(clock);
        GameLogicSteps(&clock.accumulator);
        StepLoopFrame(DrawMissionFrame);
        StepLoopEndPass(clock);
        // Tested after the frame, so the pass that ends the game is still drawn. Leaving is
        // checked first and never advances the mission.
        if (MissionState == MISSION_LEAVE) break;
        // MissionAdvance returning true means the game is won. Otherwise the loop goes on, and it
        // would be called again each pass for as long as the state stayed MISSION_COMPLETE.
        if (MissionState == MISSION_COMPLETE && MissionAdvance()) {
            GameOutcome = OUTCOME_WON;
            won = true;
            break;
        }
    }
    if (won) EndingRun();
    return true;
}

bool GameLogicSteps(int32_t* accumulator) {
    for (int32_t due = StepLoopTakeDueSteps(*accumulator); due > 0; --due) GameLogicStep();
    // Sound and keys are served once per pass, however many steps were due.
    SoundUpdate();
    TakeTypedKey();
    return true;
}

bool GameDrawFrame() {
    // Nothing is drawn while the kit is inactive, so the banner, which moves as it is drawn, waits
    // too.
    if (!kit_is_active()) return true;
    // Drawn from back to front: each call may cover what came before, which leaves the panel and
    // the banner on top.
    GfxDrawBackdrop();
    ParticlesDrawUnder();
    ObjectsRenderAll();
    GfxRenderQueue();
    ParticlesDraw();
    SpecialMissionDrawReticle();
    LogoDraw();
    StatusDrawPanel();
    DrawBanner();
    GfxFlip();
    return true;
}

// ---------------------------------------------------------------- banners and states

void GameShowMissionBanner(const char* title, int32_t stage) {
    // Stage 5 gets the bonus wording with the title below it; for stage 2 the first line is the
    // title followed by " - Mission 2". Text too long for the buffer is cut and still terminated.
    if (stage == kBonusStage) {
        std::snprintf(BannerLine1, sizeof BannerLine1, "%s", "Bonus Stage!");
        std::snprintf(BannerLine2, sizeof BannerLine2, "%s", title);
    } else {
        std::snprintf(BannerLine1, sizeof BannerLine1, "%s - Mission %d", title, static_cast<int>(stage));
        std::snprintf(BannerLine2, sizeof BannerLine2, "%s", "Prepare To Exterminate");
    }
    StartBanner(MISSION_BANNER, kMissionBannerSteps);
}

void GameShowGameOver() {
    std::snprintf(BannerLine1, sizeof BannerLine1, "%s", "GAME OVER");
    std::snprintf(BannerLine2, sizeof BannerLine2, "%s", "Try Again!");
    // After these 60 steps CountDownBanner sets the outcome and leaves the game.
    StartBanner(MISSION_GAME_OVER, kGameOverBannerSteps);
    SfxPlay(58, 2000);
}

void GameResume() { MissionState = MISSION_PLAYING; }

void GameQuitFromPause() {
    // The outcome is replaced here so that GameRun does not act on that of an earlier game.
    GameOutcome = OUTCOME_QUIT;
    MissionState = MISSION_LEAVE;
}

void GameSkipMission() { MissionState = MISSION_COMPLETE; }

// ---------------------------------------------------------------- logo

void LogoStepIn() {
    // Stops at 8, so calling it on every step of the completion countdown is fine and the full
    // logo stays.
    if (LogoFrame < kLogoFrames) ++LogoFrame;
}

void LogoStepOut() {
    if (LogoFrame > 0) --LogoFrame;
}

void LogoDraw() {
    // The minus 1 turns the counter, where 0 means hidden, into a sprite frame that starts at 0.
    if (LogoFrame > 0) GfxDrawSprite(kLogoSet, LogoFrame - 1, kFieldCentre, kFieldCentre);
}
