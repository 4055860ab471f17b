// The game tables both 3D games share: the key table the window procedure
// and the controls write and the logic reads, the message texts of the
// current language, and the recorded steps of a demo. Each game's own data
// set-up (its Game_Data_Init) allocates the key table and the step table;
// the messages load at start-up and again on every change of language.
#pragma once

#include "engine/types.h"

constexpr s32 KEY_TABLE_SIZE = 256;
// Message slots: at most GAME_MESSAGE_SLOTS - 1 messages are read.
constexpr s32 GAME_MESSAGE_SLOTS = 70;
// Steps a demo can record.
constexpr s32 PLAYER_MOVEMENT_TABLE_SIZE = 20000;

// By scan code, 1 = pressed this frame; allocated by the game's data set-up.
extern u8* MAPA_TECLADO;
// Whether key `code` is pressed this frame; none before the table exists.
inline bool Key_Pressed(u8 code) { return MAPA_TECLADO && MAPA_TECLADO[code] != 0; }
// By message number, null when the file has no such message; Load_Game_Messages.
extern char* game_messages[GAME_MESSAGE_SLOTS];
// Messages loaded; Load_Game_Messages and Free_Game_Messages.
extern s32 game_message_count;
// A demo's step bytes (PLAYER_MOVEMENT_TABLE_SIZE); allocated by the game's
// data set-up, filled by the demo loader.
extern u8* Player_Movement_Table;

// Reads the messages file: each line starting with '#' is the next message,
// the rest of the line its text. A name that is not a safe data path is not
// opened. Failures end the program.
void Load_Game_Messages(const char* file_name);
// One line on stderr, naming the file, when the messages file `file_name`
// held fewer than the `shown` messages the game draws: the others draw as
// nothing.
void Check_Message_Count(const char* file_name, s32 shown);
// Frees the texts, last first; the count becomes 0.
void Free_Game_Messages();
// Clears the keys the game reads once per frame; other entries stay.
void Clear_Keys();
