// The game loop: the command line, banners, the logic steps with their
// gating, completion, pause and cheat keys, the frame, and whole games
// played through the title, game over, high score, continue and ending.
#include "game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "continue_screen.h"
#include "credits.h"
#include "ending.h"
#include "game_fixture.h"
#include "graphics.h"
#include "missions.h"
#include "options.h"
#include "player.h"
#include "status.h"
#include "title.h"

namespace {

TEST(GameCommandLine, OnlyTheExactWordWindowAsksForAWindow) {
    struct Case {
        const char* line;
        bool windowed;
    };
    const Case cases[] = {
        {"window", true},  {"a window b", true}, {"fast window", true}, {"Window", false},
        {"-window", false}, {"windows", false},  {"", false},           {"window=1", false},
    };
    for (const Case& c : cases) {
        ParseCommandLine(c.line);
        EXPECT_EQ(GameWindowed(), c.windowed) << '"' << c.line << '"';
    }
    ParseCommandLine(nullptr);
    EXPECT_FALSE(GameWindowed());
}

class Game : public ShooterGame {
protected:
    // One logic step and the pass's own work.
    void Step() {
        int32_t accumulator = 33;
        GameLogicSteps(&accumulator);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    void Playing() {
        MissionState = MISSION_PLAYING;
        BannerTimer = 0;
        StageTimerStart(0);
    }
};

TEST_F(Game, BannersSayWhatComesAndStartFromAboveTheScreen) {
    GameShowMissionBanner("Rigel IV", 3);
    EXPECT_STREQ(BannerLine1, "Rigel IV - Mission 3");
    EXPECT_STREQ(BannerLine2, "Prepare To Exterminate");
    EXPECT_EQ(MissionState, MISSION_BANNER);
    EXPECT_EQ(BannerTimer, 50);
    EXPECT_EQ(BannerY, -80);
    EXPECT_EQ(BannerBrightness, 32);

    GameShowMissionBanner("Asteroid Field", 5);
    EXPECT_STREQ(BannerLine1, "Bonus Stage!");
    EXPECT_STREQ(BannerLine2, "Asteroid Field");

    // A title too long for the line is cut, not written past it.
    GameShowMissionBanner("An Exceedingly Long Planet Name Indeed", 1);
    EXPECT_EQ(std::strlen(BannerLine1), sizeof BannerLine1 - 1);

    GameShowGameOver();
    EXPECT_STREQ(BannerLine1, "GAME OVER");
    EXPECT_STREQ(BannerLine2, "Try Again!");
    EXPECT_EQ(MissionState, MISSION_GAME_OVER);
    EXPECT_EQ(BannerTimer, 60);
    EXPECT_EQ(BannerY, -80);
}

TEST_F(Game, TheBannerMovesOncePerDrawnFrame) {
    GameShowMissionBanner("Earth", 1);
    for (int frame = 1; frame <= 12; ++frame) {
        GameDrawFrame();
        EXPECT_EQ(BannerY, frame < 11 ? -80 + 20 * frame : 140) << frame;
        EXPECT_EQ(BannerBrightness, 32 - 2 * frame) << frame;
    }
    Steps(3);  // the steps do not move it
    EXPECT_EQ(BannerY, 140);

    // Out of its states it falls away, 40 a frame, until it is off the screen.
    MissionState = MISSION_PLAYING;
    const size_t presents = host_.presents();
    for (int frame = 1; frame <= 10; ++frame) {
        GameDrawFrame();
        EXPECT_EQ(BannerY, frame < 9 ? 140 + 40 * frame : 500) << frame;
    }
    EXPECT_EQ(host_.presents(), presents + 10);
}

TEST_F(Game, AHundredMillisecondPassRunsThreeStepsAndKeepsOneMillisecond) {
    GameShowMissionBanner("Earth", 1);
    int32_t accumulator = 100;
    GameLogicSteps(&accumulator);
    EXPECT_EQ(accumulator, 1);
    EXPECT_EQ(BannerTimer, 47);
}

TEST_F(Game, TheMissionBannerHandsOverToPlayAndTheLogoGoesOut) {
    LogoFrame = 8;
    GameShowMissionBanner("Earth", 1);
    Steps(7);
    EXPECT_EQ(LogoFrame, 1);
    Steps(42);
    EXPECT_EQ(MissionState, MISSION_BANNER);
    EXPECT_EQ(LogoFrame, 0);
    Step();
    EXPECT_EQ(MissionState, MISSION_PLAYING);
}

TEST_F(Game, AMissionCompletesThirtyOneStepsAfterItsLastTargetOrWhenItsTimeIsUp) {
    struct Case {
        int32_t timeLimit;
        int countdownStep;  // the step that gives the points and starts the countdown
    };
    const Case cases[] = {{0, 32}, {5, 6}, {1800, 1801}};
    for (const Case& c : cases) {
        Playing();
        StageTimerStart(c.timeLimit);
        g_player.score = 0;
        LogoFrame = 0;
        Steps(c.countdownStep - 1);
        EXPECT_EQ(PlayerScore(), 0) << c.timeLimit;
        Step();
        EXPECT_EQ(PlayerScore(), 500) << c.timeLimit;
        EXPECT_EQ(BannerTimer, 29) << c.timeLimit;
        // The countdown brings the logo in and then ends the mission.
        Steps(28);
        EXPECT_EQ(MissionState, MISSION_PLAYING) << c.timeLimit;
        EXPECT_EQ(LogoFrame, 8);
        Step();
        EXPECT_EQ(MissionState, MISSION_COMPLETE) << c.timeLimit;
        EXPECT_EQ(PlayerScore(), 500) << c.timeLimit;
    }
}

TEST_F(Game, GameOverLeavesTheMissionAfterItsBanner) {
    Playing();
    GameShowGameOver();
    Steps(59);
    EXPECT_EQ(MissionState, MISSION_GAME_OVER);
    Step();
    EXPECT_EQ(MissionState, MISSION_LEAVE);
    EXPECT_EQ(GameOutcome, OUTCOME_GAME_OVER);
}

TEST_F(Game, EscapePausesAndResumesOnlyInPlay) {
    GameShowMissionBanner("Earth", 1);
    display_->SetLastChar(27);
    Step();
    EXPECT_EQ(MissionState, MISSION_BANNER);
    EXPECT_EQ(g_status.paused, 0);

    Playing();
    display_->SetLastChar(27);
    Step();
    EXPECT_EQ(MissionState, MISSION_PAUSED);
    EXPECT_EQ(g_status.paused, 1);
    EXPECT_EQ(g_status.selected, PAUSE_NONE);

    // Nothing runs on while paused: no completion, no countdown.
    BannerTimer = 10;
    g_player.score = 0;
    Steps(40);
    EXPECT_EQ(BannerTimer, 10);
    EXPECT_EQ(PlayerScore(), 0);

    display_->SetLastChar(27);
    Step();
    EXPECT_EQ(MissionState, MISSION_PLAYING);
    EXPECT_EQ(g_status.paused, 0);

    GameShowGameOver();
    display_->SetLastChar(27);
    Step();
    EXPECT_EQ(MissionState, MISSION_GAME_OVER);
}

TEST_F(Game, ThePauseMenusActionsSetTheStates) {
    MissionState = MISSION_PAUSED;
    GameResume();
    EXPECT_EQ(MissionState, MISSION_PLAYING);
    GameSkipMission();
    EXPECT_EQ(MissionState, MISSION_COMPLETE);
    GameQuitFromPause();
    EXPECT_EQ(MissionState, MISSION_LEAVE);
    EXPECT_EQ(GameOutcome, OUTCOME_QUIT);
}

TEST_F(Game, TheCheatKeysActOnlyInCheatModeAndSkipOnlyInPlay) {
    struct Case {
        uint8_t cheats;
        uint8_t state;
        uint8_t key;
        uint8_t stateAfter;
    };
    const Case cases[] = {
        {0, MISSION_PLAYING, 'n', MISSION_PLAYING},   {1, MISSION_PLAYING, 'n', MISSION_COMPLETE},
        {1, MISSION_PLAYING, 'N', MISSION_COMPLETE},  {1, MISSION_GAME_OVER, 'n', MISSION_GAME_OVER},
        {1, MISSION_BANNER, 'n', MISSION_BANNER},     {1, MISSION_PLAYING, 'x', MISSION_PLAYING},
    };
    for (const Case& c : cases) {
        OptionsSetCheats(c.cheats);
        MissionState = c.state;
        BannerTimer = c.state == MISSION_PLAYING ? 0 : 40;
        display_->SetLastChar(c.key);
        Step();
        EXPECT_EQ(MissionState, c.stateAfter) << int(c.cheats) << " " << int(c.state) << " " << c.key;
    }

    // Paused, the skip would start the next mission behind an open menu.
    Playing();
    display_->SetLastChar(27);
    Step();
    display_->SetLastChar('n');
    Step();
    EXPECT_EQ(MissionState, MISSION_PAUSED);

    // The award cheat shows the message box.
    display_->SetLastChar(27);
    Step();
    StatusReset();
    display_->SetLastChar('b');
    Step();
    EXPECT_EQ(g_status.boxVisible, 1);
}

TEST_F(Game, TheLogoStepsBetweenNoneAndItsLastFrame) {
    LogoFrame = 0;
    for (int i = 0; i < 10; ++i) LogoStepIn();
    EXPECT_EQ(LogoFrame, 8);
    LogoStepOut();
    EXPECT_EQ(LogoFrame, 7);
    for (int i = 0; i < 10; ++i) LogoStepOut();
    EXPECT_EQ(LogoFrame, 0);
}

class GameFullScreen : public Game {
protected:
    GameFullScreen() { windowed_ = false; }
};

TEST_F(GameFullScreen, SwitchedAwayTheLogicGoesOnButNothingIsDrawn) {
    GameShowMissionBanner("Earth", 1);
    host::Event e;
    e.type = host::EventType::FocusLost;
    host_.push_event(e);
    GameDrawFrame();  // the pump inside sees the switch
    ASSERT_EQ(kit_is_active(), 0);

    const size_t presents = host_.presents();
    const int32_t bannerY = BannerY;
    GameDrawFrame();
    Steps(5);
    EXPECT_EQ(host_.presents(), presents);
    EXPECT_EQ(BannerY, bannerY);
    EXPECT_EQ(BannerTimer, 45);
}

// ---------------------------------------------------------------- whole games

// A game over with a high score: the name is typed, the continue prompt is
// answered yes, and the same mission starts again with fresh lives and no
// score, without the title. That game is then left through the pause menu
// with a score that is not recorded, and the title's Esc ends the run.
TEST_F(Game, AfterAGameOverAYesReplaysTheSameMission) {
    g_options.startingLives = 4;
    enum Phase { TITLE, BANNER, GAME, NAME, CONTINUE, CONTINUED, QUIT, TITLE_AGAIN, DONE };
    Phase phase = TITLE;
    const char* name = "Ann\r";
    size_t typed = 0;
    size_t lastFrame = 0;
    size_t frameAtLeave = 0;
    int continuedMission = 0;
    int32_t continuedScore = -1;
    int continuedLives = -1;
    int32_t titleStepsAtContinue = 0;
    player_ = [&] {
        const size_t frame = host_.presents();
        const bool newFrame = frame != lastFrame;
        lastFrame = frame;
        switch (phase) {
        case TITLE:
            if (g_title.steps >= 3) {
                Click(true);
                phase = BANNER;
            }
            break;
        case BANNER:
            if (MissionState == MISSION_BANNER) {
                Click(false);
                phase = GAME;
            }
            break;
        case GAME:
            if (MissionState == MISSION_PLAYING) {
                g_player.mission = 8;
                g_player.planet = 2;
                g_player.score = 3000;
                PlayerAddLives(-3);
                GameShowGameOver();
                phase = NAME;
            }
            break;
        case NAME:
            // One character a frame, once the name entry runs: it starts
            // after the game's last frame and drops what was typed before.
            if (MissionState != MISSION_LEAVE) break;
            if (frameAtLeave == 0) frameAtLeave = frame;
            if (frame > frameAtLeave && newFrame && name[typed]) Type(static_cast<uint8_t>(name[typed++]));
            if (!name[typed] && g_continue.steps > 0) phase = CONTINUE;
            break;
        case CONTINUE:
            MoveMouse(-100, 0);
            Click(true);
            titleStepsAtContinue = g_title.steps = -1000;
            phase = CONTINUED;
            break;
        case CONTINUED:
            if (MissionState == MISSION_BANNER) {
                Click(false);
                continuedMission = PlayerMission();
                continuedScore = PlayerScore();
                continuedLives = PlayerLives();
                phase = QUIT;
            }
            break;
        case QUIT:
            g_player.score = 99999;
            GameQuitFromPause();
            phase = TITLE_AGAIN;
            break;
        case TITLE_AGAIN:
            if (g_title.steps >= 3) {
                Type(27);
                phase = DONE;
            }
            break;
        case DONE: break;
        }
    };
    GameRun();
    player_ = nullptr;

    EXPECT_EQ(phase, DONE);
    EXPECT_STREQ(HighScoreName(2), "Ann");
    EXPECT_EQ(HighScoreScore(2), 3000);
    EXPECT_EQ(HighScoreScore(3), 2500);
    EXPECT_EQ(HighScoreScore(4), 1250);
    EXPECT_EQ(HighScoreScore(0), 10000);  // the quit game's score went nowhere

    EXPECT_EQ(continuedMission, 8);
    EXPECT_EQ(continuedScore, 0);
    EXPECT_EQ(continuedLives, 3);
    EXPECT_EQ(titleStepsAtContinue, -1000);
    EXPECT_STREQ(BannerLine1, "Rigel IV - Mission 3");
    EXPECT_EQ(GameOutcome, OUTCOME_QUIT);
    EXPECT_EQ(ContinuePending, 0);
}

// Skipping the fifteenth mission wins the campaign: the ending and the
// credits run, and no sixteenth mission is started.
TEST_F(Game, TheFifteenthMissionWinsTheCampaign) {
    ContinuePending = 1;
    g_player.mission = 15;
    g_player.planet = 3;
    bool skipped = false;
    bool endingSeen = false;
    bool creditsLeft = false;
    player_ = [&] {
        if (!skipped && MissionState == MISSION_PLAYING) {
            OptionsSetCheats(1);
            Type('n');
            skipped = true;
        }
        if (g_ending.phase == 2) endingSeen = true;
        if (endingSeen && !creditsLeft && g_credits.scroll > -478 && g_credits.scroll < -470) {
            Type('x');
            creditsLeft = true;
        }
    };
    GamePlay();
    player_ = nullptr;

    EXPECT_TRUE(skipped);
    EXPECT_TRUE(endingSeen);
    EXPECT_TRUE(creditsLeft);
    EXPECT_EQ(GameOutcome, OUTCOME_WON);
    EXPECT_EQ(PlayerMission(), 16);
    EXPECT_STREQ(BannerLine1, "Bonus Stage!");
    EXPECT_STREQ(BannerLine2, "Hostile Territory");
    EXPECT_EQ(ContinuePending, 0);
}

}  // namespace
