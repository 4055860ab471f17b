// The ten saved-game slots in "data\games.dat": where a game stands (lap,
// world or hub, level), its score and its lives. The menu loads them when
// its load or save page opens, draws them, saves into a slot during a game
// and loads from a slot in the attract mode.
//
// The file is the ten slots in order, 11 bytes each, nothing else: u8 lap
// (0 = empty), u8 world (0..2, 0xFF = the hub), u8 level, s32 score and s32
// lives, little-endian. It stays a loose file beside the packed resource
// file and is replaced whole by each save; a missing one is ten empty slots,
// one that is there but cannot be read ends the game.
#pragma once

#include "engine/types.h"

constexpr const char* SAVED_GAMES_FILE = "data\\games.dat";
constexpr s32 SAVED_GAME_SLOTS = 10;
constexpr s32 SAVED_GAME_SLOT_BYTES = 11;
constexpr s32 SAVED_GAMES_FILE_BYTES = SAVED_GAME_SLOTS * SAVED_GAME_SLOT_BYTES;
constexpr u8 SAVED_GAME_HUB = 0xFF;        // the world of a game saved in the hub
constexpr s32 SAVED_GAME_MAX_LIVES = 99;   // a slot with more lives is damaged

// One saved game as the file holds it.
struct SavedGameSlot {
    u8 lap;     // 0 = empty
    u8 world;   // 0..2 or SAVED_GAME_HUB
    u8 level;   // 1-based
    s32 score;
    s32 lives;
};

// The slots by number; Load_Saved_Games reads them, Store_Saved_Game fills one.
extern SavedGameSlot saved_games[SAVED_GAME_SLOTS];
extern s32 saved_game_cursor;  // the slot the page points at, 0..9, kept between visits; the menu moves it

// Every slot empty, then the file's slots in order; a slot the file holds
// only in part stays empty. A file that is there but cannot be read is
// fatal: "Cant open saved games file", its reason on stderr.
void Load_Saved_Games();
// Writes the ten slots as they stand. False, after a box and with the old
// file left as it was, when the file cannot be replaced; the game goes on.
// False and nothing written unless the last load read the file or found
// none, so that a save never replaces saves it could not read.
bool Save_Saved_Games();
// The load page (save_page 0) or the save page (1).
void Draw_Saved_Games(s32 save_page);

// Whether a slot holds a game that can be loaded: lap at least 1, a world
// of the lists with a level it has (or the hub), and 1..99 lives. Any other
// slot shows, and counts, as empty.
bool Saved_Game_Used(s32 slot);

// Whether the game in play may be saved: not while a game over counts down
// (`game_over_timer` above 0), nor with no lives left.
bool Game_Can_Be_Saved(float game_over_timer);
// Fills `slot` with the game in play: the first world's lap, the current
// world (SAVED_GAME_HUB when `in_hub`), its level, score 0 and the lives
// (at most 99, so that the slot stays loadable).
// False, leaving the slot as it was, when Game_Can_Be_Saved refuses or the
// slot is out of range. The caller writes the file.
bool Store_Saved_Game(s32 slot, u8 in_hub, float game_over_timer);
