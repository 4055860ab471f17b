/*
 * Runs the title screen as a step loop over g_title, with the credits in between when nothing is
 * chosen in time. TitleStep animates and takes clicks and fire, TitleAfterSteps watches for Esc
 * and the time limit, and TitleDraw shows the result. The loop's callbacks can only say stop, so
 * they leave the reason in titleEnd, and TitleRun reads it to return the selection or start the
 * title afresh.
 */
#include "title.h"

#include "backdrop.h"
#include "controls.h"
#include "credits.h"
#include "graphics.h"
#include "options.h"
#include "player.h"
#include "sound.h"
#include "status.h"
#include "step_loop.h"

namespace {

constexpr int32_t kTitleSet = 16;
constexpr int32_t kStatusSet = 13;
constexpr int32_t kPointerFrame = 20;
constexpr int32_t kTitleMusic = 106;
// The credits come once the title has run more steps than this.
constexpr int32_t kIdleSteps = 809;

// The ship turns back once right of 140 pixels and bounces up below 320.
constexpr int32_t kShipTurnX = 140 * 256 - 1;
constexpr int32_t kShipBounceY = 320 * 256 - 1;
constexpr int32_t kShipMaxSpeed = 1536;

// The menu's items by the pointer's row inside it, and the row each item
// puts the pointer on when reached by a key.
constexpr int32_t kSecondItemTop = 50;
constexpr int32_t kThirdItemTop = 98;
constexpr int32_t kItemRows[3] = {24, 74, 122};

constexpr uint8_t kCharEsc = 27;

// Why the title's step loop stopped.
enum TitleEnd : uint8_t { TITLE_RUNNING, TITLE_CHOSEN, TITLE_IDLE };
TitleEnd titleEnd = TITLE_RUNNING;

int32_t Clamp(int32_t value, int32_t low, int32_t high) { return value < low ? low : value > high ? high : value; }

uint8_t ItemAt(int32_t y) {
    if (y < kSecondItemTop) return TITLE_PLAY;
    if (y < kThirdItemTop) return TITLE_OPTIONS;
    return TITLE_EXIT;
}

void MoveShip(TitleState& t) {
    const int32_t pushX = RandomInt(128);
    t.shipDx += t.shipX > kShipTurnX ? -pushX : pushX;
    const int32_t pushY = RandomInt(128);
    t.shipDy += pushY;
    // The push is added before the turn, so for pushes of zero or more the upward speed is at
    // least the one that carried the ship below the line, and a single step brings it back.
    if (t.shipY > kShipBounceY) t.shipDy = -t.shipDy;
    t.shipDx = Clamp(t.shipDx, -kShipMaxSpeed, kShipMaxSpeed);
    t.shipDy = Clamp(t.shipDy, -kShipMaxSpeed, kShipMaxSpeed);
    t.shipX += t.shipDx;
    t.shipY += t.shipDy;
}

void MovePointer(TitleState& t) {
    int32_t dx = 0;
    int32_t dy = 0;
    PlayerMouseDelta(&dx, &dy);
    t.pointerX = Clamp(t.pointerX + dx, 3, 123);
    t.pointerY = Clamp(t.pointerY + dy, 5, 144);
    const uint8_t pressed = t.currentBits & ~t.previousBits;
    const uint8_t item = ItemAt(t.pointerY);
    // Up and down go round the three items.
    if (pressed & CONTROL_UP) t.pointerY = kItemRows[(item + 2) % 3];
    // The item is worked out again here, so up and down pressed in the same step cancel out. The
    // rows wrap: down from exit, (2 + 1) % 3, gives play.
    if (pressed & CONTROL_DOWN) t.pointerY = kItemRows[(ItemAt(t.pointerY) + 1) % 3];
    const uint8_t selection = ItemAt(t.pointerY);
    if (selection != t.selection) SfxPlay(7, 1000);
    t.selection = selection;
}

bool TitleAfterSteps() {
    if (ControlsTakeChar() == kCharEsc) {
        g_title.selection = TITLE_EXIT;
        titleEnd = TITLE_CHOSEN;
        return false;
    }
    // steps counts from TitleReset and pointer movement does not restart it; 810 steps of 33 ms
    // are about 27 seconds.
    if (g_title.steps > kIdleSteps) {
        titleEnd = TITLE_IDLE;
        return false;
    }
    return true;
}

}  // namespace

TitleState g_title = {};

uint8_t TitleRun() {
    TitleReset();
    BackdropSetScrolling(1);
    BackdropLoad("graphics\\space.bmp");
    // The character is dropped so that an Esc typed before the title opened does not choose exit
    // at once.
    ControlsTakeChar();
    // The credits run between two step loops of the title, so their time is
    // not counted as the title's.
    for (;;) {
        titleEnd = TITLE_RUNNING;
        StepLoopRun(StepLoop{TitleStep, TitleAfterSteps, TitleDraw});
        if (titleEnd != TITLE_IDLE) return g_title.selection;
        CreditsRun();
        TitleReset();
    }
}

// The start values set the timing: the logo takes 32 steps from -256 to 0 and the menu 26 steps
// from 484 to 276. Cheats are switched off on every return to the title.
void TitleReset() {
    TitleState& t = g_title;
    t.logoY = -256;
    t.blink = 0;
    t.fade = -32;
    t.shipX = 160 * 256;
    t.shipY = 120 * 256;
    t.shipDx = 0;
    t.shipDy = 0;
    t.bounce = 0;
    t.bounceStep = 1;
    t.menuY = 484;
    t.selection = TITLE_PLAY;
    t.pointerX = 6;
    t.pointerY = 6;
    t.steps = 0;
    OptionsSetCheats(0);
    MusicPlay(kTitleMusic);
    // TitleStep moves this into previousBits, so a fire key still held from the last screen
    // chooses nothing.
    t.currentBits = 0xFF;
}

bool TitleStep() {
    TitleState& t = g_title;
    PlayerReadMouse();
    BackdropScroll();
    SoundUpdate();
    ++t.blink;
    t.previousBits = t.currentBits;
    t.currentBits = ControlsRead();

    if (t.logoY < 0) t.logoY += 8;
    if (t.menuY > 276) t.menuY -= 8;
    if (t.logoY >= 0 && t.fade < 0) ++t.fade;

    t.bounce += t.bounceStep;
    // Turning at the ends keeps bounce within 0 to 15, and so the ship's frames, 8 + bounce / 4,
    // within 8 to 11.
    if (t.bounce > 15) {
        t.bounce = 15;
        t.bounceStep = -1;
    }
    if (t.bounce < 0) {
        t.bounce = 0;
        t.bounceStep = 1;
    }

    MoveShip(t);
    MovePointer(t);

    const bool clicked = MouseLeftPressed();
    const bool fired = (t.currentBits & ~t.previousBits & CONTROL_FIRE) != 0;
    if (clicked || fired) {
        SfxPlay(50, 1100);
        titleEnd = TITLE_CHOSEN;
        return false;
    }
    ++t.steps;
    return true;
}

void TitleDraw() {
    const TitleState& t = g_title;
    GfxDrawBackdrop();
    // The logo's frame changes every 8 steps; blink wraps at 256, a multiple of 16, so the rhythm
    // does not break.
    GfxDrawSprite(kTitleSet, (t.blink / 8) & 1, 40, t.logoY);
    GfxDrawSprite(kTitleSet, 14, 350, t.logoY + 220);
    GfxDrawSpriteTint(kTitleSet, 2, 30, 235, t.fade);
    GfxDrawSprite(kTitleSet, 3, 320, t.menuY);
    GfxDrawSprite(kTitleSet, 4 + t.selection, 320, t.menuY);
    GfxDrawSprite(kStatusSet, kPointerFrame, t.pointerX + 320, t.menuY + t.pointerY + 40);
    GfxDrawSprite(kTitleSet, 8 + t.bounce / 4, t.shipX >> 8, t.shipY >> 8);
    GfxDrawSprite(kTitleSet, 7, 6, 472);
    StatusDrawScores();
    GfxFlip();
}
