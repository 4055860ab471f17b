// The status panel (fire power, special weapon and ammunition, score,
// spare lives, high scores), the sliding message box with its five lines,
// and the pause menu shown in that box, worked by a pointer the mouse moves
// and by the direction keys.
#pragma once

#include <cstdint>

constexpr int32_t kStatusLines = 5;
constexpr int32_t kStatusLineLength = 32;
constexpr int32_t kStatusBoxHiddenX = 640;
constexpr int32_t kStatusBoxShownX = 474;

// Pause-menu items; 5 and 6 exist only in cheat mode.
enum PauseItem : uint8_t {
    PAUSE_NONE = 0,
    PAUSE_CONTINUE = 1,
    PAUSE_EXIT_GAME = 2,
    PAUSE_SOUND = 3,
    PAUSE_MUSIC = 4,
    PAUSE_POWER_UP = 5,
    PAUSE_SKIP_LEVEL = 6,
};

struct StatusState {
    int32_t boxX;                // 640 hidden .. 474 fully shown
    uint8_t boxVisible;
    uint8_t savedBoxVisible;     // restored when the pause menu closes
    uint8_t paused;
    char lines[kStatusLines][kStatusLineLength];  // not terminated when full
    int32_t displayedScore;      // counts up towards the score
    int32_t pointerX;            // 5-147 inside the box
    int32_t pointerY;            // 5-103 inside the box
    uint8_t pointerVisible;
    uint8_t selected;            // a PauseItem
    uint8_t controls;            // ControlBits of this step
    uint8_t previousControls;    // and of the step before
};

extern StatusState g_status;

// Box hidden, pointer hidden at its start, nothing selected, not paused,
// displayed score 0, message lines emptied.
void StatusReset();
// At most 32 bytes of `text` into line 0-4; other lines are ignored.
void StatusSetMessage(int32_t line, const char* text);
// While paused this sets what the box shows once the menu closes.
void StatusShowMessageBox(bool visible);
// Once per logic step in every game state: box slide, controls and menu
// keys, pointer, score count-up, and the menu's pointer while paused.
void StatusUpdate();
// Once per frame: the panel with its gauges, the message box or pause menu
// and the high scores.
void StatusDrawPanel();
// The panel picture and the high-score table only, for the other screens.
void StatusDrawScores();

// Opens the menu with nothing selected and the pointer at its start; the
// controls held at that moment act only once released.
void PauseOpen();
void PauseClose();
// The pointer's item and its activation (button or fire), while paused.
void PauseMenuPointer();
// Direction keys newly pressed move the selection over the menu's grid.
void PauseMenuKeys();
