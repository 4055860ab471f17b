/*
 * Types out a planet's page of text with a blinking cursor and waits for the player to react.
 * BriefingSetup copies the page into g_briefing, and the loop callbacks work on that copy:
 * BriefingStep advances the typing, BriefingAfterSteps decides whether to go on, and BriefingDraw
 * reads the state without changing it. A finished page stays up until there is input, because the
 * step itself never asks to stop. Setup has to come before the loop, since it resets the row, the
 * pause and the held buttons.
 */
#include "briefing.h"

#include <cstring>

#include "backdrop.h"
#include "controls.h"
#include "game.h"
#include "graphics.h"
#include "player.h"
#include "sound.h"
#include "status.h"
#include "step_loop.h"

namespace {

struct BriefingPage {
    int32_t planet;
    const char* picture;
    char rows[kBriefingRows][kBriefingRowLength];
};

// Row 0 the name, rows 1-4 the facts, rows 5-11 the story; a paragraph's
// first row is indented by two spaces. The rows are arrays of 64, so a
// row longer than 63 characters does not compile.
const BriefingPage kPages[] = {
    {2,
     "graphics\\rigel.bmp",
     {
         "Rigel IV",
         "Daytime Surface Temperature: -73*F",
         "Orbital Inclination: 11.3*",
         "Rotational Period: 31 hr",
         "Population: 1.3 million",
         "  Rigel IV is a frozen rock where even the snowmen wear coats.",
         "Its ice fields now crawl with giant critters that grew thick",
         "fur and nasty tempers to get through the endless winter.",
         "  The settlers no longer dare to step outside their domes, and",
         "the cocoa deliveries stopped weeks ago.",
         "  You are their only hope, Orlo.  Dress warmly and show those",
         "overgrown bugs what real pest control looks like.",
     }},
    {3,
     "graphics\\agua.bmp",
     {
         "Aguaworld",
         "Daytime Surface Temperature: 82*F",
         "Orbital Inclination: 9.2*",
         "Rotational Period: 23.2 hr",
         "Population: 3 billion",
         "  Aguaworld is warm blue ocean from one pole to the other.",
         "Its people live on floating towns and spend their days",
         "fishing, surfing and napping in hammocks.",
         "  Now a sea serpent the size of a cargo liner is gulping down",
         "boats, piers and the odd lifeguard tower.",
         "  The island mayors have asked you to handle it.  Quietly,",
         "please: the tourist season starts next week.",
     }},
};

constexpr int32_t kNameRows = 5;  // the name and the four facts pause longer
constexpr uint8_t kPauseAfterFact = 20;
constexpr uint8_t kPauseAfterStory = 5;
// The cursor loses 2 of this per step of a pause and so needs 16 steps to reach 0: the 20-step
// pause after a fact fades it out fully, the 5-step one only down to 22.
constexpr uint8_t kCursorBrightness = 32;
constexpr int32_t kFontSmall = 1;
constexpr int32_t kFontBig = 2;

// Null for a planet with no page; both callers check this before they touch any state.
const BriefingPage* PageOf(int32_t planet) {
    for (const BriefingPage& page : kPages)
        if (page.planet == planet) return &page;
    return nullptr;
}

// Rows are 20 apart within a block, with a gap between blocks: the last fact, row 4, lands at 95 +
// 60 = 155 and the first story row at 195.
int32_t RowY(int32_t row) {
    if (row == 0) return 5;
    if (row < kNameRows) return 95 + 20 * (row - 1);
    return 195 + 20 * (row - kNameRows);
}

// Undoes the dimming of the pause for the new row. After row 11 the row becomes 12, and done then
// keeps BriefingStep from indexing past the last row.
void NextRow(BriefingState& b) {
    ++b.row;
    b.shown = 0;
    b.cursorOn = 1;
    b.cursorBrightness = kCursorBrightness;
    if (b.row >= kBriefingRows) b.done = 1;
}

}  // namespace

BriefingState g_briefing = {};

void BriefingRun(int32_t planet) {
    if (!PageOf(planet)) return;
    BriefingSetup(planet);
    // Drops a character typed earlier, which would otherwise end the briefing on its first pass.
    ControlsTakeChar();
    StepLoopRun(StepLoop{BriefingStep, BriefingAfterSteps, BriefingDraw});
}

void BriefingSetup(int32_t planet) {
    const BriefingPage* page = PageOf(planet);
    if (!page) return;
    BriefingState& b = g_briefing;
    BackdropLoad(page->picture);
    std::memcpy(b.rows, page->rows, sizeof b.rows);
    b.row = 0;
    b.shown = 0;
    b.pause = 0;
    b.done = 0;
    b.cursorOn = 1;
    b.cursorBrightness = kCursorBrightness;
    // Taken as all held, so fire still down from the last mission does not
    // skip the page.
    b.currentBits = 0xFF;
}

bool BriefingStep() {
    BriefingState& b = g_briefing;
    PlayerReadMouse();
    SoundUpdate();
    StatusUpdate();
    LogoStepOut();
    if (b.done) return true;

    if (b.pause > 0) {
        --b.pause;
        // Off whenever the steps left divide by 4: a pause of 5 counts down 4, 3, 2, 1, 0, so the
        // cursor is hidden on its first step and shown on the next three.
        b.cursorOn = b.pause % 4 != 0;
        if (b.cursorBrightness > 0) b.cursorBrightness = b.cursorBrightness > 2 ? b.cursorBrightness - 2 : 0;
        if (b.pause == 0) NextRow(b);
        return true;
    }
    ++b.shown;
    SfxPlay(7, 200);
    // "Rigel IV" has 8 characters, so the step that brings shown to 8 starts a pause of 20; the
    // next row's first character follows 21 steps later.
    if (static_cast<size_t>(b.shown) >= std::strlen(b.rows[b.row])) {
        SfxPlay(8, 200);
        b.pause = b.row < kNameRows ? kPauseAfterFact : kPauseAfterStory;
    }
    return true;
}

bool BriefingAfterSteps() {
    BriefingState& b = g_briefing;
    b.previousBits = b.currentBits;
    b.currentBits = ControlsRead();
    // All three inputs are read before the result is formed, so a pending character or click is
    // used up even when another input already ends the page.
    const bool typed = ControlsTakeChar() != 0;
    const bool clicked = MouseLeftPressed();
    const bool fired = (b.currentBits & ~b.previousBits & CONTROL_FIRE) != 0;
    return !(typed || clicked || fired);
}

void BriefingDraw() {
    const BriefingState& b = g_briefing;
    GfxDrawBackdrop();
    // Once row is 12 every line counts as complete and is printed whole; the first condition keeps
    // the index inside the array.
    for (int32_t row = 0; row < kBriefingRows && row <= b.row; ++row) {
        const int32_t font = row == 0 ? kFontBig : kFontSmall;
        if (row < b.row)
            GfxPrint(5, RowY(row), b.rows[row], font);
        else
            GfxTyping(5, RowY(row), b.rows[row], b.shown, b.cursorOn, b.cursorBrightness, font);
    }
    LogoDraw();
    StatusDrawPanel();
    GfxFlip();
}
