/*
 * Keeps the player's settings and the five-entry high-score table in g_options, and runs the two
 * screens that change them. OptionsLoad and OptionsSave move that record to and from a fixed
 * 72-byte file through DecodeOptions and EncodeOptions, which must agree on every offset. On the
 * options screen each step turns mouse and key input into a pointer row and OptionsActivate
 * changes the setting of that row, while the draw function only reads the state. After a mission
 * score is passed to HighScoreInsert, it makes room in the table and loops over frames of name
 * entry until Enter or Esc. The screens change memory only, so OptionsSave has to be called for a
 * change to reach the file.
 */
#include "options.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "backdrop.h"
#include "controls.h"
#include "file_names.h"
#include "graphics.h"
#include "player.h"
#include "sound.h"
#include "status.h"
#include "step_loop.h"

namespace {

constexpr const char* kOptionsFile = "options.cfg";
// Six setting bytes, five names of 9 bytes, one unused byte and five 4-byte scores: 6 + 45 + 1 +
// 20 = 72. OptionsLoad rejects any other size, so a change of layout makes existing files fall
// back to the defaults.
constexpr size_t kOptionsBytes = 72;
constexpr int32_t kEntries = 5;
constexpr int32_t kNameLength = 8;  // characters, before the NUL

// Byte offsets in the file.
constexpr size_t kNamesAt = 6;
constexpr size_t kUnusedAt = 51;
constexpr size_t kScoresAt = 52;

// Also the source of the fallbacks in DecodeOptions, so each setting here has to lie inside the
// range checked there.
constexpr OptionsRecord kDefaults = {
    3, 0, 1, 1, 1, 0,
    {"Orlo", "Quaser", "Brunk", "Tobbin", "Vexmor"},
    0,
    {10000, 5000, 2500, 1250, 5},
};

constexpr uint8_t kCharBackspace = 8;
constexpr uint8_t kCharEnter = 13;
constexpr uint8_t kCharEsc = 27;

constexpr int32_t kOptionsSet = 14;
constexpr int32_t kFontBig = 2;

// Options-screen items, by the pointer's row.
enum OptionsItem : uint8_t {
    // The values must stay consecutive: OptionsItemAt computes them from the pointer's height, and
    // OptionsScreenDraw derives both the sprite frame and the vertical position from them.
    ITEM_NONE = 0,
    ITEM_FRESH_FIELD = 1,
    ITEM_DIFFICULTY = 2,
    ITEM_LIVES = 3,
    ITEM_SOUND = 4,
    ITEM_MUSIC = 5,
    ITEM_CLEAR_SCORES = 6,
    ITEM_DONE = 7,
};

uint8_t InRangeOr(uint8_t value, uint8_t low, uint8_t high, uint8_t fallback) {
    return value >= low && value <= high ? value : fallback;
}

// Builds the value byte by byte, so the file reads the same whatever the machine's byte order: 10
// 27 00 00 (hex) gives 10000. The bytes are widened to unsigned first because shifting a high byte
// of 80 hex or more left by 24 would overflow a signed int.
int32_t ReadLittle32(const uint8_t* bytes) {
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

void WriteLittle32(uint8_t* bytes, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    bytes[0] = static_cast<uint8_t>(v);
    bytes[1] = static_cast<uint8_t>(v >> 8);
    bytes[2] = static_cast<uint8_t>(v >> 16);
    bytes[3] = static_cast<uint8_t>(v >> 24);
}

// The file's fields, each checked: a value out of its range would reach
// divisions and loop bounds elsewhere, and a name without its NUL would be
// read past its end.
void DecodeOptions(const uint8_t* bytes) {
    g_options.startingLives = InRangeOr(bytes[0], 1, 9, kDefaults.startingLives);
    g_options.freshField = InRangeOr(bytes[1], 0, 1, kDefaults.freshField);
    g_options.difficulty = InRangeOr(bytes[2], 0, 2, kDefaults.difficulty);
    g_options.soundOn = InRangeOr(bytes[3], 0, 1, kDefaults.soundOn);
    g_options.musicOn = InRangeOr(bytes[4], 0, 1, kDefaults.musicOn);
    for (int32_t i = 0; i < kEntries; ++i) {
        // Names lie 9 bytes apart, so entry 2 starts at 6 + 18 = 24. Only 8 bytes are taken; the
        // ninth is always set to NUL here, whatever the file holds.
        std::memcpy(g_options.names[i], bytes + kNamesAt + 9 * i, kNameLength);
        g_options.names[i][kNameLength] = '\0';
    }
    g_options.unused = 0;
    for (int32_t i = 0; i < kEntries; ++i) {
        const int32_t score = ReadLittle32(bytes + kScoresAt + 4 * i);
        g_options.scores[i] = score >= 0 ? score : 0;
    }
}

void EncodeOptions(uint8_t* bytes) {
    std::memset(bytes, 0, kOptionsBytes);
    bytes[0] = g_options.startingLives;
    bytes[1] = g_options.freshField;
    bytes[2] = g_options.difficulty;
    bytes[3] = g_options.soundOn;
    bytes[4] = g_options.musicOn;
    // Written to keep the layout, but DecodeOptions does not read it back and OptionsLoad sets the
    // flag to 0.
    bytes[5] = g_options.cheatsOn;
    for (int32_t i = 0; i < kEntries; ++i) std::memcpy(bytes + kNamesAt + 9 * i, g_options.names[i], 9);
    bytes[kUnusedAt] = g_options.unused;
    for (int32_t i = 0; i < kEntries; ++i) WriteLittle32(bytes + kScoresAt + 4 * i, g_options.scores[i]);
}

bool ValidEntry(int32_t entry) { return entry >= 0 && entry < kEntries; }

// True for bits that are down now and were up in the previous step, so a held key acts once. With
// current 6 and previous 2, only bit 4 counts as new.
bool NewlyPressed(uint8_t current, uint8_t previous, uint8_t bits) { return (current & ~previous & bits) != 0; }

// Seven rows of 50 pixels from 90 to 439. A pointer at 240 gives 1 + 150 / 50 = 4, the sound item;
// above or below the rows there is no item.
uint8_t OptionsItemAt(int32_t y) {
    if (y < 90 || y > 439) return ITEM_NONE;
    return static_cast<uint8_t>(1 + (y - 90) / 50);
}

void OptionsActivate(uint8_t item) {
    switch (item) {
    case ITEM_FRESH_FIELD:
        // The flip works only for 0 and 1, which DecodeOptions guarantees; a 2 would become 255.
        g_options.freshField = static_cast<uint8_t>(1 - g_options.freshField);
        break;
    case ITEM_DIFFICULTY:
        // Cycles 0, 1, 2, 0, and the lives below run 1 to 9 and back to 1: the same ranges
        // DecodeOptions accepts, so a saved choice survives loading.
        g_options.difficulty = g_options.difficulty >= 2 ? 0 : static_cast<uint8_t>(g_options.difficulty + 1);
        break;
    case ITEM_LIVES:
        g_options.startingLives = g_options.startingLives >= 9 ? 1 : static_cast<uint8_t>(g_options.startingLives + 1);
        break;
    case ITEM_SOUND:
        OptionsToggleSound();
        break;
    case ITEM_MUSIC:
        OptionsToggleMusic();
        break;
    case ITEM_CLEAR_SCORES:
        SfxPlay(13, 1200);
        // Scores of 0 keep the table in descending order, and the next score above 0 takes first
        // place.
        for (int32_t i = 0; i < kEntries; ++i) {
            g_options.scores[i] = 0;
            g_options.names[i][0] = '\0';
        }
        break;
    default:
        break;
    }
}

// The name entry's frame, for the step loop's frame rule (nothing drawn
// while the display is switched away).
bool highScoreEntering = false;
// Hands the result to HighScoreInsert's loop through the variable. On a frame that is not run the
// variable keeps its true value, so the loop simply goes on waiting.
void HighScoreEntryFrame() { highScoreEntering = HighScoreEnterName(); }

bool OptionsScreenAfterSteps() { return ControlsTakeChar() != kCharEsc; }

// A switch's frame: on or off, the next frame when its item is selected.
int32_t SwitchFrame(uint8_t on, uint8_t item) {
    // Frames 16 and 17 are on, 18 and 19 off; the odd one of each pair is the selected look.
    return (on ? 16 : 18) + (g_optionsScreen.selected == item ? 1 : 0);
}

}  // namespace

OptionsRecord g_options = kDefaults;
OptionsScreenState g_optionsScreen = {};
HighScoreEntryState g_highScoreEntry = {};

uint8_t OptionsStartingLives() { return g_options.startingLives; }
uint8_t OptionsFreshField() { return g_options.freshField; }
uint8_t OptionsDifficulty() { return g_options.difficulty; }
uint8_t OptionsSoundOn() { return g_options.soundOn; }
uint8_t OptionsMusicOn() { return g_options.musicOn; }
uint8_t OptionsCheatsOn() { return g_options.cheatsOn; }
void OptionsSetCheats(uint8_t on) { g_options.cheatsOn = on; }

void OptionsSetDefaults() { g_options = kDefaults; }

void OptionsLoad() {
    std::vector<uint8_t> bytes;
    // A file of any other size is not ours (or was cut short): the defaults.
    if (read_whole_file(resolve_read_path(kOptionsFile), bytes, kOptionsBytes) && bytes.size() == kOptionsBytes)
        DecodeOptions(bytes.data());
    else
        OptionsSetDefaults();
    // Done after both branches, so cheats are off after every load, whatever the file said.
    g_options.cheatsOn = 0;
}

void OptionsSave() {
    uint8_t bytes[kOptionsBytes];
    EncodeOptions(bytes);
    write_file_atomically(resolve_write_path(kOptionsFile), bytes, kOptionsBytes);
}

void OptionsToggleSound() {
    g_options.soundOn = static_cast<uint8_t>(1 - g_options.soundOn);
    MusicSetVolume(g_options.soundOn == 0);
}

void OptionsToggleMusic() {
    const uint8_t wasOn = g_options.musicOn;
    // The flag is flipped before the music call, so anything asking OptionsMusicOn from there on
    // sees the new state.
    g_options.musicOn = static_cast<uint8_t>(1 - g_options.musicOn);
    if (wasOn)
        MusicStop();
    else
        MusicResume();
}

// The pointer leads into the live table, so its text changes when a score is inserted or the names
// are cleared.
const char* HighScoreName(int32_t entry) { return ValidEntry(entry) ? g_options.names[entry] : ""; }

int32_t HighScoreScore(int32_t entry) { return ValidEntry(entry) ? g_options.scores[entry] : 0; }

// Does not move the entry: callers must keep the scores highest first, because HighScoreInsert
// searches on that order.
void HighScoreSetScore(int32_t entry, int32_t score) {
    if (ValidEntry(entry)) g_options.scores[entry] = score;
}

// ---------------------------------------------------------------- options screen

void OptionsScreenRun() {
    BackdropSetScrolling(0);
    BackdropLoad("graphics\\options.bmp");
    g_optionsScreen.pointerX = 240;
    g_optionsScreen.pointerY = 240;
    g_optionsScreen.selected = ITEM_NONE;
    // Drops a character left from before, so that an earlier Esc does not close the screen at
    // once.
    ControlsTakeChar();
    // Taken as all held, so a key still down from the title does nothing.
    g_optionsScreen.currentBits = 0xFF;
    StepLoopRun(StepLoop{OptionsScreenStep, OptionsScreenAfterSteps, OptionsScreenDraw});
}

bool OptionsScreenStep() {
    OptionsScreenState& s = g_optionsScreen;
    PlayerReadMouse();
    s.previousBits = s.currentBits;
    s.currentBits = ControlsRead();
    SoundUpdate();

    int32_t dx = 0;
    int32_t dy = 0;
    PlayerMouseDelta(&dx, &dy);
    s.pointerX += dx;
    s.pointerY += dy;
    // The limits keep the keys from stepping off the list: up from 140 reaches 90, the first row's
    // top, and down from 389 reaches 439, the last row's bottom. The mouse can still go beyond, up
    // to the clamps below.
    if (NewlyPressed(s.currentBits, s.previousBits, CONTROL_UP) && s.pointerY > 139) s.pointerY -= 50;
    if (NewlyPressed(s.currentBits, s.previousBits, CONTROL_DOWN) && s.pointerY < 390) s.pointerY += 50;
    if (s.pointerX < 10) s.pointerX = 10;
    if (s.pointerX > 460) s.pointerX = 460;
    if (s.pointerY < 10) s.pointerY = 10;
    if (s.pointerY > 450) s.pointerY = 450;

    const uint8_t item = OptionsItemAt(s.pointerY);
    // Sounds only on entering another item. The pointer starts at 240 with nothing selected, so an
    // unmoved pointer selects the sound item on the first step and is heard too.
    if (item != ITEM_NONE && item != s.selected) SfxPlay(7, 1000);
    s.selected = item;

    const bool clicked = MouseLeftPressed();
    const bool fired = NewlyPressed(s.currentBits, s.previousBits, CONTROL_FIRE);
    if ((clicked || fired) && s.selected != ITEM_NONE) {
        SfxPlay(50, 1100);
        // Done is handled here because OptionsActivate ignores it; false reports that the screen
        // is finished.
        if (s.selected == ITEM_DONE) return false;
        OptionsActivate(s.selected);
    }
    return true;
}

void OptionsScreenDraw() {
    const OptionsScreenState& s = g_optionsScreen;
    GfxDrawBackdrop();
    StatusDrawScores();
    GfxDrawSprite(kOptionsSet, 0, 160, 14);
    // Each item has two frames, plain and selected: item 3 uses 6 or 7 and is drawn at 40 + 150 =
    // 190, the top of its row in OptionsItemAt.
    for (int32_t item = ITEM_FRESH_FIELD; item <= ITEM_DONE; ++item)
        GfxDrawSprite(kOptionsSet, 2 * item + (s.selected == item ? 1 : 0), 20, 40 + 50 * item);
    GfxDrawSprite(kOptionsSet, SwitchFrame(g_options.freshField, ITEM_FRESH_FIELD), 320, 90);
    GfxDrawSprite(kOptionsSet, 22 + 2 * g_options.difficulty + (s.selected == ITEM_DIFFICULTY ? 1 : 0), 320, 140);
    for (int32_t mark = 0; mark < 9; ++mark)
        GfxDrawSprite(kOptionsSet, mark < g_options.startingLives ? 21 : 20, 280 + 20 * mark, 190);
    GfxDrawSprite(kOptionsSet, SwitchFrame(g_options.soundOn, ITEM_SOUND), 320, 240);
    GfxDrawSprite(kOptionsSet, SwitchFrame(g_options.musicOn, ITEM_MUSIC), 320, 290);
    GfxDrawSprite(kOptionsSet, 1, s.pointerX, s.pointerY);
    GfxFlip();
}

// ---------------------------------------------------------------- high scores

void HighScoreInsert() {
    const int32_t score = PlayerScore();
    // An equal score stays above the new one: 2500 against the default table passes 10000, 5000
    // and 2500 and takes place 3. A score of 0 never beats an entry, even in a cleared table.
    int32_t place = 0;
    while (place < kEntries && g_options.scores[place] >= score) ++place;
    if (place == kEntries) return;

    // Runs from the bottom up, so each entry is copied down before it is overwritten; the last one
    // drops out.
    for (int32_t i = kEntries - 1; i > place; --i) {
        std::memcpy(g_options.names[i], g_options.names[i - 1], sizeof g_options.names[i]);
        g_options.scores[i] = g_options.scores[i - 1];
    }
    g_options.names[place][0] = '\0';
    g_options.scores[place] = score;

    HighScoreEntryState& e = g_highScoreEntry;
    // HighScoreEnterName writes through this index on each key, so it must be set before the first
    // frame.
    e.place = place;
    e.name[0] = '\0';
    e.length = 0;
    e.brightness = 0;
    e.brightnessStep = 1;
    ControlsTakeChar();
    // One character per presented frame: the entry is paced by the present.
    highScoreEntering = true;
    while (highScoreEntering) StepLoopFrame(HighScoreEntryFrame);
    // Replaces whatever was typed, after the entry ends. The text is exactly 8 characters, which
    // fills a name with its NUL.
    if (g_options.cheatsOn) std::strcpy(g_options.names[place], "CHEATER!");
}

bool HighScoreEnterName() {
    HighScoreEntryState& e = g_highScoreEntry;
    char* stored = g_options.names[e.place];
    bool entering = true;
    // Zero means no key this frame: the name stays as it is and only the drawing goes on.
    const uint8_t c = ControlsTakeChar();
    if (c == kCharBackspace) {
        if (e.length > 0) e.name[--e.length] = '\0';
        std::strcpy(stored, e.name);
    } else if (c == kCharEsc) {
        // The typed text is emptied as well, because HighScoreDraw below still shows it for this
        // last frame.
        e.length = 0;
        e.name[0] = '\0';
        std::strcpy(stored, "????????");
        entering = false;
    } else if (c == kCharEnter) {
        std::strcpy(stored, e.name);
        entering = false;
    } else if (c != 0) {
        // Further characters are ignored once 8 are in, which leaves room for the NUL.
        if (e.length < kNameLength) {
            e.name[e.length++] = static_cast<char>(c);
            e.name[e.length] = '\0';
        }
        std::strcpy(stored, e.name);
    }
    HighScoreDraw(e.name);
    return entering;
}

void HighScoreDraw(const char* name) {
    HighScoreEntryState& e = g_highScoreEntry;
    // Moves one step per draw and turns round just past the limits, so it swings between 17 and
    // -9.
    e.brightness = static_cast<int8_t>(e.brightness + e.brightnessStep);
    if (e.brightness > 16) e.brightnessStep = -1;
    if (e.brightness < -8) e.brightnessStep = 1;

    GfxDrawBackdrop();
    StatusDrawScores();
    GfxDrawCentredText(40, "Congratulations!", kFontBig, e.brightness);
    GfxDrawCentredText(100, "You got a high score!", kFontBig, 0);
    GfxDrawCentredText(160, "Enter your name:", kFontBig, 0);
    // Room for 8 characters, the cursor and the NUL.
    char withCursor[kNameLength + 2];
    std::snprintf(withCursor, sizeof withCursor, "%s_", name);
    // Bit 1 of the brightness doubles as the blink clock: 2 and 3 take the first form, 4 and 5 the
    // second, so away from the turning points it changes every two draws.
    if (e.brightness & 2)
        GfxDrawCentredText(220, withCursor, kFontBig, 0);
    else
        GfxDrawCentredTrimmed(220, withCursor, kFontBig, 0);
    GfxFlip();
}
