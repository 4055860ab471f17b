/*
 * Keeps and draws the side panel, its sliding message box and the pause menu, all from g_status.
 * Each StatusUpdate slides the box, reads the controls, then lets the keys and the mouse move one
 * shared pointer; while paused it goes on to turn the pointer's place into the selected item and
 * its activation. The keys therefore choose an item by putting the pointer on it. The drawing
 * functions only read the state. PauseOpen and PauseClose bracket the menu and bring back the
 * box's earlier visibility.
 */
#include "status.h"

#include <cstdio>
#include <cstring>

#include "backdrop.h"
#include "controls.h"
#include "game.h"
#include "graphics.h"
#include "mission_awards.h"
#include "options.h"
#include "player.h"
#include "sound.h"

StatusState g_status = {};

namespace {

constexpr int32_t kStatusSet = 13;
constexpr int32_t kTextFont = 1;

// Sprite frames of the status set.
constexpr int32_t kFrameLife = 3;
constexpr int32_t kFrameBox = 4;
constexpr int32_t kFrameDigit0 = 5;
constexpr int32_t kFrameWeaponBase = 14;  // + weapon 1-5
constexpr int32_t kFramePointer = 20;

constexpr int32_t kPointerStartX = 75;
constexpr int32_t kPointerStartY = 53;
constexpr int32_t kPointerMinX = 5;
constexpr int32_t kPointerMaxX = 147;
constexpr int32_t kPointerMinY = 5;
constexpr int32_t kPointerMaxY = 103;

constexpr int32_t kBoxSlide = 16;
constexpr int32_t kBoxY = 312;
constexpr int32_t kMaxScoreDigits = 9;
constexpr int32_t kMaxLifeIcons = 8;
constexpr int32_t kHighScoreEntries = 5;

constexpr uint8_t kDirectionBits = CONTROL_UP | CONTROL_DOWN | CONTROL_LEFT | CONTROL_RIGHT;
constexpr uint8_t kAllHeld = 0xFF;

// The hidden gesture that turns the cheat mode on: the pointer taken round
// the box's four corners clockwise, starting at the top left. A corner out
// of turn starts the round again.
constexpr int32_t kCornerReach = 8;  // how close to the pointer's limits counts as a corner
int32_t cheatGestureCorners = 0;     // corners of the round reached so far

// The corner the pointer is in: 0 top left, 1 top right, 2 bottom right,
// 3 bottom left, -1 none.
int32_t PointerCorner() {
    // With the pointer's limits this puts the corners at x up to 13 or from 139 and y up to 13 or
    // from 95, so no position lies in two corners.
    const bool left = g_status.pointerX <= kPointerMinX + kCornerReach;
    const bool right = g_status.pointerX >= kPointerMaxX - kCornerReach;
    const bool top = g_status.pointerY <= kPointerMinY + kCornerReach;
    const bool bottom = g_status.pointerY >= kPointerMaxY - kCornerReach;
    if (top && left) return 0;
    if (top && right) return 1;
    if (bottom && right) return 2;
    if (bottom && left) return 3;
    return -1;
}

// True when this step completes the round.
bool CheatGestureDone() {
    const int32_t corner = PointerCorner();
    // Resting in the corner reached last, or crossing the space between corners, keeps the count.
    // With 2 corners reached, corner 1 changes nothing, corner 2 makes it 3, corner 0 starts a new
    // round at 1 and corner 3 drops it to 0.
    if (corner < 0 || (cheatGestureCorners > 0 && corner == cheatGestureCorners - 1)) return false;
    if (corner != cheatGestureCorners) {
        cheatGestureCorners = corner == 0 ? 1 : 0;
        return false;
    }
    if (++cheatGestureCorners < 4) return false;
    cheatGestureCorners = 0;
    return true;
}

bool NewlyPressed(uint8_t bit) { return (g_status.controls & bit) && !(g_status.previousControls & bit); }

// These areas are in pointer coordinates, which DrawMessageBox shifts by 11 and 321: the row 20 to
// 40 is 341 to 361 on screen, around the text at 344. The limits themselves belong to no item.
// PauseMenuKeys places the pointer inside these areas, so the two must change together.
uint8_t ItemUnderPointer() {
    const int32_t x = g_status.pointerX;
    const int32_t y = g_status.pointerY;
    const bool leftColumn = 0 < x && x < 60;
    const bool rightColumn = 90 < x && x < 150;
    if (20 < y && y < 40) return leftColumn ? PAUSE_CONTINUE : rightColumn ? PAUSE_EXIT_GAME : PAUSE_NONE;
    if (60 < y && y < 80) return leftColumn ? PAUSE_SOUND : rightColumn ? PAUSE_MUSIC : PAUSE_NONE;
    if (OptionsCheatsOn() && 80 < y && y < 100)
        return leftColumn ? PAUSE_POWER_UP : rightColumn ? PAUSE_SKIP_LEVEL : PAUSE_NONE;
    return PAUSE_NONE;
}

// PAUSE_NONE falls to the default, so a click between the items does nothing. Sound, music and
// power up leave the menu open.
void ActivateItem(uint8_t item) {
    switch (item) {
    case PAUSE_CONTINUE:
        GameResume();
        PauseClose();
        break;
    case PAUSE_EXIT_GAME: GameQuitFromPause(); break;
    case PAUSE_SOUND: OptionsToggleSound(); break;
    case PAUSE_MUSIC: OptionsToggleMusic(); break;
    case PAUSE_POWER_UP: SpecialMissionReward(REWARD_CHEAT); break;
    case PAUSE_SKIP_LEVEL:
        GameResume();
        PauseClose();
        GameSkipMission();
        break;
    default: break;
    }
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

void DrawDigit(int32_t digit, int32_t x, int32_t y) { GfxDrawSprite(kStatusSet, kFrameDigit0 + digit, x, y); }

// Draws from the units leftwards and stops when nothing is left: 407 puts 7 at 621, 0 at 605 and 4
// at 589. A score of 0 still draws one digit, and of a ten-digit score the lowest nine are shown.
void DrawScore() {
    int32_t value = g_status.displayedScore < 0 ? 0 : g_status.displayedScore;
    int32_t x = 621;
    for (int32_t digits = 0; digits < kMaxScoreDigits; ++digits) {
        DrawDigit(value % 10, x, 58);
        value /= 10;
        x -= 16;
        if (value == 0) break;
    }
}

// The pause title centred on the box: its leading blanks draw nothing, so
// at the box's text column it sat right of the middle.
void DrawPauseTitle(int32_t x) {
    static constexpr char kTitle[] = "  ** Game Paused **";
    const char* inked = kTitle + std::strspn(kTitle, " ");
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    GfxSpriteBounds(kStatusSet, kFrameBox, x, kBoxY, &left, &top, &right, &bottom);
    const int32_t width = GfxTextWidth(inked, kTextFont);
    const int32_t blanks = GfxTextWidth(kTitle, kTextFont) - width;
    // Centres the inked part alone, then starts the print further left by the width of the blanks,
    // so that the first star lands on the centred position.
    GfxPrintColour((left + right - width) / 2 - blanks, 324, kTitle);
}

void DrawPauseMenu(int32_t x) {
    DrawPauseTitle(x);
    struct MenuText {
        uint8_t item;
        int32_t dx, y;
        const char* text;
    };
    const MenuText texts[] = {
        {PAUSE_CONTINUE, 15, 344, "Continue"},
        {PAUSE_EXIT_GAME, 100, 344, "Exit Game"},
        {PAUSE_SOUND, 15, 384, OptionsSoundOn() ? "Sound On" : "Sound Off"},
        {PAUSE_MUSIC, 100, 384, OptionsMusicOn() ? "Music On" : "Music Off"},
        {PAUSE_POWER_UP, 15, 404, "Power Up"},
        {PAUSE_SKIP_LEVEL, 100, 404, "Skip Level"},
    };
    for (const MenuText& t : texts) {
        // The same condition hides these two from ItemUnderPointer and from the down key, so an
        // item that is not drawn cannot be selected.
        if (t.item >= PAUSE_POWER_UP && !OptionsCheatsOn()) continue;
        const int8_t brightness = t.item == g_status.selected ? 0 : -10;
        GfxPrintBright(x + t.dx, t.y, t.text, brightness, kTextFont);
    }
}

void DrawMessageLines(int32_t x) {
    for (int32_t line = 0; line < kStatusLines; ++line) {
        // A full line has no terminator of its own.
        char text[kStatusLineLength + 1];
        std::memcpy(text, g_status.lines[line], kStatusLineLength);
        text[kStatusLineLength] = '\0';
        GfxPrintColour(x + 15, 324 + 20 * line, text);
    }
}

void DrawMessageBox() {
    const int32_t x = g_status.boxX;
    if (x >= kStatusBoxHiddenX) return;
    GfxDrawSprite(kStatusSet, kFrameBox, x, kBoxY);
    if (g_status.paused)
        DrawPauseMenu(x);
    else
        DrawMessageLines(x);
    if (g_status.pointerVisible)
        GfxDrawSprite(kStatusSet, kFramePointer, x + g_status.pointerX + 11, g_status.pointerY + 321);
}

void DrawHighScores() {
    for (int32_t entry = 0; entry < kHighScoreEntries; ++entry) {
        const int32_t y = 182 + 24 * entry;
        GfxPrint(495, y, HighScoreName(entry), kTextFont);
        char score[16];
        std::snprintf(score, sizeof score, "%d", HighScoreScore(entry));
        // Scores are right-aligned, ending at x 635.
        GfxPrint(635 - GfxTextWidth(score, kTextFont), y, score, kTextFont);
    }
}

}  // namespace

void StatusReset() {
    g_status.boxX = kStatusBoxHiddenX;
    g_status.boxVisible = 0;
    g_status.savedBoxVisible = 0;
    g_status.paused = 0;
    std::memset(g_status.lines, 0, sizeof g_status.lines);
    g_status.displayedScore = 0;
    g_status.pointerX = kPointerStartX;
    g_status.pointerY = kPointerStartY;
    g_status.pointerVisible = 0;
    g_status.selected = PAUSE_NONE;
    cheatGestureCorners = 0;
}

void StatusSetMessage(int32_t line, const char* text) {
    if (line < 0 || line >= kStatusLines) return;
    // strncpy fills the rest of the line with zeros, so nothing of a longer earlier message
    // remains. A text of 32 bytes or more leaves no terminator, which DrawMessageLines allows for.
    // Null empties the line.
    std::strncpy(g_status.lines[line], text ? text : "", kStatusLineLength);
}

void StatusShowMessageBox(bool visible) {
    if (g_status.paused)
        g_status.savedBoxVisible = visible;
    else
        g_status.boxVisible = visible;
}

void StatusUpdate() {
    if (g_status.boxVisible) {
        if (g_status.boxX >= kStatusBoxShownX + 1)
            g_status.boxX = Clamp(g_status.boxX - kBoxSlide, kStatusBoxShownX, kStatusBoxHiddenX);
    } else if (g_status.boxX <= kStatusBoxHiddenX - 1) {
        // The 166 pixels of travel are no multiple of 16, so the clamp shortens the last of the 11
        // moves: 634 goes to 640, not 650.
        g_status.boxX = Clamp(g_status.boxX + kBoxSlide, kStatusBoxShownX, kStatusBoxHiddenX);
    }

    // The old controls must be saved before the new ones are read, since NewlyPressed compares the
    // two.
    g_status.previousControls = g_status.controls;
    g_status.controls = ControlsRead();
    // Runs before PauseMenuPointer, which works out the selection again from the pointer these
    // keys have moved.
    if (g_status.controls & kDirectionBits) PauseMenuKeys();

    int32_t dx = 0;
    int32_t dy = 0;
    PlayerMouseDelta(&dx, &dy);
    g_status.pointerX = Clamp(g_status.pointerX + dx / 2, kPointerMinX, kPointerMaxX);
    g_status.pointerY = Clamp(g_status.pointerY + dy / 2, kPointerMinY, kPointerMaxY);

    const int32_t score = PlayerScore();
    // The three lines add up to 111 a step and each measures the gap afresh, so the count never
    // passes the score: a gap of 250 shrinks to 150, 140, then 139. A score below the displayed
    // one leaves the display as it is.
    if (score - g_status.displayedScore > 100) g_status.displayedScore += 100;
    if (score - g_status.displayedScore > 10) g_status.displayedScore += 10;
    if (g_status.displayedScore < score) g_status.displayedScore += 1;

    if (g_status.paused) PauseMenuPointer();
}

void StatusDrawPanel() {
    GfxDrawPanel();
    // The fire power is itself the frame number, so a value of 3 would draw the life icon.
    GfxDrawSprite(kStatusSet, PlayerPower(), 571, 146);
    const uint8_t weapon = PlayerWeapon();
    if (weapon) {
        GfxDrawSprite(kStatusSet, kFrameWeaponBase + weapon, 497, 119);
        const uint8_t ammo = PlayerAmmo();
        // Two digits are always drawn: 7 shows as 07, and 125 would show as 25.
        DrawDigit(ammo / 10 % 10, 531, 126);
        DrawDigit(ammo % 10, 547, 126);
    }
    DrawScore();
    const int32_t lives = PlayerLives() < kMaxLifeIcons ? PlayerLives() : kMaxLifeIcons;
    for (int32_t i = 0; i < lives; ++i) GfxDrawSprite(kStatusSet, kFrameLife, 620 - 18 * i, 90);
    DrawMessageBox();
    DrawHighScores();
}

void StatusDrawScores() {
    GfxDrawPanel();
    DrawHighScores();
}

void PauseOpen() {
    SfxPlay(53, 1400);
    g_status.paused = 1;
    // Must come before the box is forced visible. Opening the menu again while it is open would
    // save the menu's own 1, and the box would stay out after closing.
    g_status.savedBoxVisible = g_status.boxVisible;
    g_status.boxVisible = 1;
    g_status.pointerVisible = 1;
    // Whatever the keys or the mouse did during play, the menu opens afresh.
    g_status.pointerX = kPointerStartX;
    g_status.pointerY = kPointerStartY;
    g_status.selected = PAUSE_NONE;
    cheatGestureCorners = 0;
    // The next StatusUpdate copies this into previousControls, so a key already down does not
    // count as newly pressed until it has been let go.
    g_status.controls = kAllHeld;
}

// paused drops at once while the box may still be sliding out, so during the slide it shows the
// message lines instead of the menu.
void PauseClose() {
    SfxPlay(54, 1400);
    g_status.paused = 0;
    g_status.boxVisible = g_status.savedBoxVisible;
    g_status.pointerVisible = 0;
}

void PauseMenuPointer() {
    if (CheatGestureDone()) {
        SfxPlay(31, 1600);
        OptionsSetCheats(1);
    }
    g_status.selected = ItemUnderPointer();
    const bool clicked = MouseLeftPressed();
    const bool fired = NewlyPressed(CONTROL_FIRE);
    if (clicked || fired) ActivateItem(g_status.selected);
}

void PauseMenuKeys() {
    const uint8_t before = g_status.selected;
    uint8_t item = before;
    // Down works only from items below this. At 3, items 1 and 2 go to 3 and 4; at 5, with cheats
    // on, 3 and 4 also go on to 5 and 6. Odd items form the left column and even ones the right.
    const uint8_t lowestRowStart = static_cast<uint8_t>(3 + 2 * (OptionsCheatsOn() ? 1 : 0));
    if (NewlyPressed(CONTROL_UP)) {
        if (item == PAUSE_NONE)
            item = PAUSE_CONTINUE;
        else if (item >= 3)
            item = static_cast<uint8_t>(item - 2);
    }
    if (NewlyPressed(CONTROL_DOWN)) {
        if (item == PAUSE_NONE)
            item = PAUSE_CONTINUE;
        else if (item < lowestRowStart)
            item = static_cast<uint8_t>(item + 2);
    }
    if (NewlyPressed(CONTROL_LEFT)) {
        if (item == PAUSE_NONE)
            item = PAUSE_CONTINUE;
        else if (item % 2 == 0)
            item = static_cast<uint8_t>(item - 1);
    }
    if (NewlyPressed(CONTROL_RIGHT)) {
        if (item == PAUSE_NONE)
            item = PAUSE_CONTINUE;
        else if (item % 2 == 1)
            item = static_cast<uint8_t>(item + 1);
    }
    g_status.selected = item;
    // Without a change the pointer stays where the mouse left it.
    if (item == before) return;
    g_status.pointerX = item % 2 == 1 ? 30 : 120;
    g_status.pointerY = item <= 2 ? 30 : item <= 4 ? 70 : 90;
}
