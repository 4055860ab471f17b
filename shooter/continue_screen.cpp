/*
 * Runs a yes or no prompt with a countdown and returns the answer. ContinueRun resets g_continue
 * and starts the loop; ContinueStep moves the pointer and takes a click or fire as the answer,
 * while ContinueAfterSteps answers no on Esc or when time is up. Both stop the loop by returning
 * false, with the answer already stored.
 */
#include "continue_screen.h"

#include <cstdio>

#include "backdrop.h"
#include "controls.h"
#include "graphics.h"
#include "player.h"
#include "sound.h"
#include "status.h"
#include "step_loop.h"

namespace {

constexpr int32_t kStepsPerSecond = 30;
// The answer is "no" once more steps than this have passed: the countdown
// has shown 9 down to 0.
constexpr int32_t kLastStep = 298;
// Pointer columns right of this mean "no".
constexpr int32_t kYesRightmost = 239;
constexpr int32_t kKeySpeed = 10;
constexpr int32_t kFontBig = 2;
constexpr uint8_t kCharEsc = 27;

enum : uint8_t { ANSWER_NO = 0, ANSWER_YES = 1 };

int32_t Clamp(int32_t value, int32_t low, int32_t high) { return value < low ? low : value > high ? high : value; }

void AnswerNo() {
    SfxPlay(57, 1200);
    g_continue.answer = ANSWER_NO;
}

bool ContinueAfterSteps() {
    // The character is taken on every pass, so keys other than Esc are swallowed. Steps 270 to 298
    // show 0, and step 299 ends the prompt.
    if (ControlsTakeChar() == kCharEsc || g_continue.steps > kLastStep) {
        AnswerNo();
        return false;
    }
    return true;
}

}  // namespace

ContinueState g_continue = {};

uint8_t ContinueRun() {
    ContinueState& c = g_continue;
    ControlsTakeChar();
    c.steps = 0;
    // Starts one column inside the "no" side, so firing without moving answers no.
    c.pointerX = 240;
    c.pointerY = 430;
    c.answer = ANSWER_NO;
    SfxPlay(59, 1200);
    // Counts every button as held, so fire still down from the game has to be released before it
    // can answer.
    c.currentBits = 0xFF;
    StepLoopRun(StepLoop{ContinueStep, ContinueAfterSteps, ContinueDraw});
    return c.answer;
}

bool ContinueStep() {
    ContinueState& c = g_continue;
    PlayerReadMouse();
    BackdropScroll();
    SoundUpdate();
    c.previousBits = c.currentBits;
    c.currentBits = ControlsRead();

    int32_t dx = 0;
    int32_t dy = 0;
    PlayerMouseDelta(&dx, &dy);
    // A held direction replaces the mouse movement on its axis, and with opposite directions held
    // the later test wins: down over up, right over left.
    if (c.currentBits & CONTROL_UP) dy = -kKeySpeed;
    if (c.currentBits & CONTROL_DOWN) dy = kKeySpeed;
    if (c.currentBits & CONTROL_LEFT) dx = -kKeySpeed;
    if (c.currentBits & CONTROL_RIGHT) dx = kKeySpeed;
    c.pointerX = Clamp(c.pointerX + dx, 20, 460);
    c.pointerY = Clamp(c.pointerY + dy, 400, 460);

    const bool clicked = MouseLeftPressed();
    const bool fired = (c.currentBits & ~c.previousBits & CONTROL_FIRE) != 0;
    if (clicked || fired) {
        if (c.pointerX > kYesRightmost) {
            AnswerNo();
        } else {
            SfxPlay(56, 1200);
            c.answer = ANSWER_YES;
        }
        return false;
    }
    ++c.steps;
    // Sounds on the step where the number changes, first at step 30 as 9 turns to 8.
    if (c.steps % kStepsPerSecond == 0) SfxPlay(50, 1200);
    return true;
}

void ContinueDraw() {
    const ContinueState& c = g_continue;
    GfxDrawBackdrop();
    GfxDrawCentredText(200, "Continue?", kFontBig, 0);
    char countdown[16];
    std::snprintf(countdown, sizeof countdown, "%d", 9 - c.steps / kStepsPerSecond);
    // The last argument falls from 15 to 1 within each second and jumps back to 15 with the next
    // number.
    GfxDrawCentredText(280, countdown, kFontBig, static_cast<int8_t>(15 - (c.steps % kStepsPerSecond) / 2));
    GfxDrawCentredText(400, "YES         NO", kFontBig, 0);
    GfxDrawSprite(0, 0, c.pointerX, c.pointerY);
    StatusDrawScores();
    GfxFlip();
}
