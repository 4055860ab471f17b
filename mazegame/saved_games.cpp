/*
 * Keeps the saved games in memory and carries them between the data file, the game in play and the
 * menu page. Load_Saved_Games has to run before Save_Saved_Games, which refuses until a load has
 * gone through. Store_Saved_Game changes a slot in memory, and a separate save writes all slots
 * out. Saved_Game_Used is the one test of whether a slot's values make sense, and drawing relies
 * on it.
 */
#include "mazegame/saved_games.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "mazegame/maze_state.h"
#include "mazegame/world_list.h"
#include "shell/game_files.h"
#include "shell/overlay_text.h"
#include "tile3d/error_box.h"
#include "tile3d/hud_sprites.h"

SavedGameSlot saved_games[SAVED_GAME_SLOTS] = {};
s32 saved_game_cursor = 0;

namespace {

// Whether the slots stand as the file had them (or it was missing): only
// then may a save replace it. Set by Load_Saved_Games.
bool slots_from_file = false;

constexpr s32 kLoadTitleMessage = 34;
constexpr s32 kSaveTitleMessage = 35;
constexpr s32 kLapMessage = 30;
constexpr s32 kHubMessage = 31;
constexpr s32 kEmptyMessage = 33;
constexpr s16 kCursorSprite = 100;
constexpr s32 kAdvance = 6;
constexpr s32 kLit = 0;     // light of the slot under the cursor
constexpr s32 kShaded = 7;  // light of the others
constexpr u8 kMaxLap = 0xFF;

// Slot 0 is drawn at y 13 and slot 9 at y 112.
constexpr s32 slot_y(s32 slot) { return 13 + 11 * slot; }

// Draws `text` at `x` on the slot's line; the x just past it and a blank.
s32 draw_slot_text(const char* text, s32 x, s32 slot, s32 light) {
    draw_sprite_text(text, x, slot_y(slot), light, 15, 0, 8, 7, 0, 0, kAdvance);
    // A text of three characters at x 110 returns 110 + 6 * 4 = 134.
    return x + kAdvance * (static_cast<s32>(std::strlen(text)) + 1);
}

// A text and a number after it, one character apart.
void draw_labelled_number(const char* text, s32 number, s32 x, s32 slot, s32 light) {
    // Room for the longest s32, "-2147483648", and its terminator.
    char digits[12];
    std::snprintf(digits, sizeof digits, "%d", number);
    draw_slot_text(digits, draw_slot_text(text, x, slot, light), slot, light);
}

void draw_slot(s32 slot) {
    const s32 light = slot == saved_game_cursor ? kLit : kShaded;
    if (slot == saved_game_cursor) draw_hud_sprite(kCursorSprite, 0, slot_y(slot), kLit, 15, 0, 8, 9, 1, 0);
    if (!Saved_Game_Used(slot)) {
        draw_slot_text(message_text(kEmptyMessage), 10, slot, light);
        return;
    }
    draw_labelled_number(message_text(kLapMessage), saved_games[slot].lap, 110, slot, light);
    const u8 world = saved_games[slot].world;
    if (world == SAVED_GAME_HUB) {
        draw_slot_text(message_text(kHubMessage), 10, slot, light);
        return;
    }
    // Saved_Game_Used and the hub case above leave a world number inside the list, so the index is
    // valid. A world without a name shows just its level number.
    const char* name = WorldList[world].name ? WorldList[world].name : "";
    draw_labelled_number(name, saved_games[slot].level, 10, slot, light);
}

bool slot_in_range(s32 slot) { return slot >= 0 && slot < SAVED_GAME_SLOTS; }

}  // namespace

void Load_Saved_Games() {
    std::fill(std::begin(saved_games), std::end(saved_games), SavedGameSlot{});
    // Cleared before the read, so that a load that fails leaves saving refused.
    slots_from_file = false;
    u8 bytes[SAVED_GAMES_FILE_BYTES];
    size_t read = 0;
    if (read_game_file(SAVED_GAMES_FILE, bytes, sizeof bytes, read, nullptr) == GameFileRead::Unreadable)
        fatal_error("Cant open saved games file");
    slots_from_file = true;
    // Takes whole records: 25 bytes fill slots 0 and 1, and the 3 bytes left over are ignored.
    for (size_t slot = 0; (slot + 1) * SAVED_GAME_SLOT_BYTES <= read; ++slot) {
        const u8* record = bytes + slot * SAVED_GAME_SLOT_BYTES;
        // Fields are read one by one at fixed offsets, because the struct in memory may hold
        // padding that the 11-byte record does not have.
        saved_games[slot].lap = record[0];
        saved_games[slot].world = record[1];
        saved_games[slot].level = record[2];
        saved_games[slot].score = read_s32_le(record + 3);
        saved_games[slot].lives = read_s32_le(record + 7);
    }
}

bool Save_Saved_Games() {
    if (!slots_from_file) return false;
    u8 bytes[SAVED_GAMES_FILE_BYTES];
    for (s32 slot = 0; slot < SAVED_GAME_SLOTS; ++slot) {
        u8* record = bytes + slot * SAVED_GAME_SLOT_BYTES;
        record[0] = saved_games[slot].lap;
        record[1] = saved_games[slot].world;
        record[2] = saved_games[slot].level;
        write_s32_le(record + 3, saved_games[slot].score);
        write_s32_le(record + 7, saved_games[slot].lives);
    }
    return write_game_file(SAVED_GAMES_FILE, bytes, sizeof bytes, "Cant create saved games file");
}

void Draw_Saved_Games(s32 save_page) {
    draw_centred_text(message_text(save_page ? kSaveTitleMessage : kLoadTitleMessage), 81, 1, 10, 10, kLit);
    for (s32 slot = 0; slot < SAVED_GAME_SLOTS; ++slot) draw_slot(slot);
}

bool Saved_Game_Used(s32 slot) {
    // The range test comes first, as it guards the array access after it.
    if (!slot_in_range(slot) || saved_games[slot].lap < 1) return false;
    if (saved_games[slot].lives < 1 || saved_games[slot].lives > SAVED_GAME_MAX_LIVES) return false;
    const s32 world = saved_games[slot].world;
    const s32 level = saved_games[slot].level;
    // A hub game does not tell which world its level belongs to, so the level is checked against
    // the general maximum.
    if (world == SAVED_GAME_HUB) return level >= 1 && level <= WORLD_MAX_LEVELS;
    return world < WORLD_COUNT && level >= 1 && level <= WorldList[world].level_count;
}

bool Game_Can_Be_Saved(float game_over_timer) { return game_over_timer <= 0.0f && game_progress.lives >= 1; }

bool Store_Saved_Game(s32 slot, u8 in_hub, float game_over_timer) {
    const s32 world = game_progress.world;
    // Every refusal comes before the first write, which keeps a refused slot unchanged. The world
    // is checked even in the hub, since it indexes the level below.
    if (!slot_in_range(slot) || !Game_Can_Be_Saved(game_over_timer) || world < 0 || world >= WORLD_COUNT) return false;
    // Clamped because a lap of 256 would wrap to 0 in a byte and make the slot read as empty.
    saved_games[slot].lap = static_cast<u8>(std::clamp(game_progress.lap[0], 1, static_cast<s32>(kMaxLap)));
    saved_games[slot].world = in_hub ? SAVED_GAME_HUB : static_cast<u8>(world);
    saved_games[slot].level = static_cast<u8>(std::clamp(game_progress.level[world], 1, WORLD_MAX_LEVELS));
    saved_games[slot].score = 0;
    saved_games[slot].lives = std::min(game_progress.lives, SAVED_GAME_MAX_LIVES);
    return true;
}
