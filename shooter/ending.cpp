/*
 * Plays the final scene in three phases and then hands over to the credits. EndingSetup puts all
 * state into g_ending, EndingStep advances the current phase, and EndingDraw turns the state into
 * a frame without changing it. A shared step counter times the end of each phase and goes back to
 * 0 for the next. Brightness values double as switches: a text at -32 is not drawn.
 */
#include "ending.h"

#include "backdrop.h"
#include "controls.h"
#include "credits.h"
#include "game.h"
#include "graphics.h"
#include "sound.h"
#include "status.h"
#include "step_loop.h"

namespace {

constexpr int32_t kTitleSet = 16;
constexpr int32_t kShipFrame = 12;
constexpr int32_t kShipX = 220;
constexpr int32_t kShipBelow = 1068;  // out of sight under the picture
constexpr int32_t kShipInPlace = 109; // it stops once above this row
constexpr int32_t kShipSpeed = 4;
constexpr int32_t kRevealSpeed = 2;
constexpr int32_t kRevealHidden = 480;
constexpr int8_t kTextHidden = -32;
constexpr int8_t kTextBright = 6;
constexpr int8_t kEndTitleBright = 10;
constexpr int32_t kTextSteps = 320;
constexpr int32_t kEndTitleSteps = 180;
constexpr int32_t kStarSteps = 140;
constexpr int32_t kCentre = 240;
constexpr int32_t kFontSmall = 1;
constexpr int32_t kFontBig = 2;
constexpr int32_t kEndingMusic = 100;
constexpr int32_t kCreditsMusic = 106;

const char* const kTextLines[] = {
    "Hooray! You managed to defeat", "all the evil space critters", "that were threatening the",
    "quaser!  Nice work, Orlo.",     "Looks like it's Plonkar time.",
};

// A star coordinate one step further from the centre, faster the further
// out it is; 16-bit like the star's own fields.
uint16_t AwayFromCentre(uint16_t c) {
    // Worked values: 240 becomes 241, 400 becomes 400 + 160 / 128 + 1 = 402, and 100 becomes 100 -
    // (140 / 128 + 1) = 98. The added 1 keeps stars near the centre moving, where the division
    // gives 0.
    if (c >= kCentre) return static_cast<uint16_t>(c + (c - kCentre) / 128 + 1);
    return static_cast<uint16_t>(c - ((kCentre - c) / 128 + 1));
}

// Counts a phase's steps; true when it has lasted `length`.
bool PhaseOver(EndingState& e, int32_t length) {
    // The counter is reset here, so the next phase starts from 0 without any set-up of its own.
    if (++e.steps < length) return false;
    e.steps = 0;
    return true;
}

void StepRiseAndCongratulate(EndingState& e) {
    if (e.revealOffset > 0) e.revealOffset -= kRevealSpeed;
    // The ship goes from 1068 to 108 in 240 steps of 4, the same 240 steps in which the picture's
    // offset falls from 480 to 0 by 2. The early return holds back the text and the phase's 320
    // counted steps until then.
    if (e.shipY >= kShipInPlace) {
        e.shipY -= kShipSpeed;
        return;
    }
    if (e.textBrightness < kTextBright) ++e.textBrightness;
    if (PhaseOver(e, kTextSteps)) e.phase = 1;
}

void StepSinkAndTheEnd(EndingState& e) {
    // Three stages in a row, each returning until it is done: the text dims from 6 to -32 in 38
    // steps, picture and ship sink back in 240, then "THE END" brightens and 180 steps are
    // counted.
    if (e.textBrightness > kTextHidden) {
        --e.textBrightness;
        return;
    }
    if (e.revealOffset < kRevealHidden || e.shipY < kShipBelow) {
        if (e.revealOffset < kRevealHidden) e.revealOffset += kRevealSpeed;
        if (e.shipY < kShipBelow) e.shipY += kShipSpeed;
        return;
    }
    if (e.endTitleBrightness < kEndTitleBright) ++e.endTitleBrightness;
    if (PhaseOver(e, kEndTitleSteps)) e.phase = 2;
}

bool StepStarBurst(EndingState& e) {
    if (e.endTitleBrightness >= kTextHidden + 1) --e.endTitleBrightness;
    for (EndingStar& star : e.stars) {
        // A star at colour 0 has burnt out and is skipped, which also keeps the decrement below
        // from wrapping the byte to 255.
        if (star.colour == 0) continue;
        const int32_t fade = RandomInt(4);
        if (fade == 0) --star.colour;
        star.x = AwayFromCentre(star.x);
        star.y = AwayFromCentre(star.y);
    }
    // The one place that ends the scene: false after 140 steps, long after the title has dimmed
    // from 10 to -32 in 42.
    return !PhaseOver(e, kStarSteps);
}

}  // namespace

EndingState g_ending = {};

void EndingRun() {
    EndingSetup();
    // No after-steps hook is given, so nothing but EndingStep's result can end the loop.
    StepLoopRun(StepLoop{EndingStep, nullptr, EndingDraw});
    MusicPlay(kCreditsMusic);
    CreditsRun();
}

void EndingSetup() {
    EndingState& e = g_ending;
    for (EndingStar& star : e.stars) {
        const int32_t x = RandomInt(480);
        const int32_t y = RandomInt(480);
        const int32_t colour = RandomInt(28) + 4;
        star = EndingStar{static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint8_t>(colour)};
    }
    BackdropSetScrolling(0);
    BackdropLoad("graphics\\final2.bmp");
    e.revealOffset = kRevealHidden;
    e.shipX = kShipX;
    e.shipY = kShipBelow;
    e.textBrightness = kTextHidden;
    e.endTitleBrightness = kTextHidden;
    ControlsTakeChar();
    MusicPlay(kEndingMusic);
    e.phase = 0;
    e.steps = 0;
}

bool EndingStep() {
    EndingState& e = g_ending;
    bool going = true;
    if (e.phase == 0)
        StepRiseAndCongratulate(e);
    else if (e.phase == 1)
        StepSinkAndTheEnd(e);
    else
        going = StepStarBurst(e);
    // Runs down a logo left over from the last mission's completion; at frame 0 it does nothing.
    LogoStepOut();
    return going;
}

void EndingDraw() {
    const EndingState& e = g_ending;
    GfxDrawBackdropClearTop(e.revealOffset);
    // The stars move with the picture: at offset 480 they stand at their own rows, at offset 0
    // they are 480 rows higher, above the screen.
    for (const EndingStar& star : e.stars) GfxPutPixel(star.x, star.y + e.revealOffset - 480, star.colour, 0);
    GfxDrawSprite(kTitleSet, kShipFrame, e.shipX, e.shipY);
    if (e.textBrightness >= kTextHidden + 1) {
        // The dark copy goes first, 6 rows lower, as a shadow for the bright one. Both slide down
        // as the text brightens: the bright copy goes from row -52 at brightness -31 to row 22 at
        // 6.
        GfxDrawCentredText(2 * e.textBrightness + 16, "CONGRATULATIONS!", kFontBig, kTextHidden);
        GfxDrawCentredText(2 * e.textBrightness + 10, "CONGRATULATIONS!", kFontBig, e.textBrightness);
        int32_t y = 380;
        for (const char* line : kTextLines) {
            GfxPrintBright(10, y, line, e.textBrightness, kFontSmall);
            y += 20;
        }
    }
    if (e.endTitleBrightness >= kTextHidden + 1)
        GfxDrawCentredText(e.phase == 1 ? 200 : 200 + e.steps, "THE END", kFontBig, e.endTitleBrightness);
    LogoDraw();
    StatusDrawScores();
    GfxFlip();
}
