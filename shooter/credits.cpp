/*
 * Lays the credit lines out as one tall column and moves the screen down it by a pixel per logic
 * step. The marker that opens a line decides both its height and how it is drawn, so the end test
 * and the drawing walk the same table with the same two helpers. The scroll position is the one
 * piece of state; CreditsRun sets it before the step loop starts.
 */
#include "credits.h"

#include "backdrop.h"
#include "controls.h"
#include "graphics.h"
#include "sound.h"
#include "status.h"
#include "step_loop.h"

// Lines with nothing after the marker are spacers: a lone '@' leaves 60 rows and an empty string
// 20. The '$' entry must stay last, because layout and drawing both stop there.
const char CreditsLine[kCreditsLines][32] = {
    "%",
    "@ORLO QUASER",
    "#Vortel Purger",
    "@",
    "@",
    "@",
    "@",
    "#A Gloopwerks Production",
    "Made in the Dampvale studio",
    "",
    "#Published by",
    "Fizzbank Interactive",
    "",
    "#Design and Programming",
    "Tobbin Marrowgrass",
    "",
    "#3D Modeling and 2D Art",
    "Pella Quint",
    "",
    "#Background Art",
    "Dorran Voss",
    "",
    "#Sound Effects",
    "Wim Kettleby",
    "",
    "#Music",
    "Ysolde Brackwater",
    "",
    "#Developed in Association with",
    "Lumpkin Software Guild",
    "",
    "#Original Concept",
    "Brunk Vexmor",
    "$",
};

namespace {

constexpr int32_t kLogoSet = 15;
constexpr int32_t kLogoFrame = 7;
constexpr int32_t kScreenBottom = 479;
constexpr int32_t kFontSmall = 1;
constexpr int32_t kFontBig = 2;
constexpr uint8_t kHeadingShadow = 106;

// How a line looks, by its first character.
enum LineStyle : uint8_t { LINE_LOGO, LINE_BIG, LINE_HEADING, LINE_END, LINE_PLAIN };

// An empty line has the terminating zero as its first character and so counts as plain.
LineStyle StyleOf(const char* line) {
    switch (line[0]) {
    case '%':
        return LINE_LOGO;
    case '@':
        return LINE_BIG;
    case '#':
        return LINE_HEADING;
    case '$':
        return LINE_END;
    default:
        return LINE_PLAIN;
    }
}

// The rows a line takes in the layout, which stops at the end marker.
int32_t HeightOf(LineStyle style) {
    switch (style) {
    case LINE_LOGO:
        return 140;
    case LINE_BIG:
        return 60;
    default:
        return 20;
    }
}

// The end marker's row in the layout; past the table's end when it has none.
int32_t EndMarkerLayoutY() {
    // With the present table this gives 140 + 5 * 60 + 27 * 20 = 980.
    int32_t y = 0;
    for (const auto& line : CreditsLine) {
        const LineStyle style = StyleOf(line);
        if (style == LINE_END) break;
        y += HeightOf(style);
    }
    return y;
}

bool CreditsAfterSteps() {
    // Both inputs are read before the test, so a key press does not leave the click unread through
    // short-circuiting.
    const bool typed = ControlsTakeChar() != 0;
    const bool clicked = MouseLeftPressed();
    return !(typed || clicked || CreditsFinished());
}

}  // namespace

CreditsState g_credits = {};

void CreditsRun() {
    // Starts one screen height above the layout: the first step makes it -479, which puts layout
    // row 0 on screen row 479.
    g_credits.scroll = -480;
    // Takes a character typed earlier, which would otherwise end the credits at once.
    ControlsTakeChar();
    StepLoopRun(StepLoop{CreditsStep, CreditsAfterSteps, CreditsDraw});
}

bool CreditsStep() {
    BackdropScroll();
    SoundUpdate();
    ++g_credits.scroll;
    return true;
}

bool CreditsFinished() { return EndMarkerLayoutY() - g_credits.scroll < 0; }

void CreditsDraw() {
    GfxDrawBackdrop();
    int32_t layoutY = 0;
    for (const auto& line : CreditsLine) {
        const LineStyle style = StyleOf(line);
        const int32_t y = layoutY - g_credits.scroll;
        // Lines only get lower from here on, so the first one below the screen ends the walk.
        if (style == LINE_END || y > kScreenBottom) break;
        switch (style) {
        case LINE_LOGO:
            if (y >= -479) GfxDrawSprite(kLogoSet, kLogoFrame, 240, y + 200);
            break;
        case LINE_BIG:
            // At y = -59 the last of the 60 rows is still on screen row 0; the -19 of the 20-row
            // lines works the same way.
            if (y >= -59) GfxDrawCentredText(y, line + 1, kFontBig, 0);
            break;
        case LINE_HEADING:
            if (y >= -19) GfxDrawCentredShadow(y, line + 1, kFontSmall, kHeadingShadow);
            break;
        default:
            if (y >= -19) GfxDrawCentredText(y, line, kFontSmall, 0);
            break;
        }
        layoutY += HeightOf(style);
    }
    StatusDrawScores();
    GfxFlip();
}
