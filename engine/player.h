// Player controls: eight game actions, each bound to up to three input state
// bytes (normally a key, a mouse byte and a joystick byte). Once per frame the
// three bytes of every action are ORed into the game's action bytes, so the
// game reads eight bytes and never looks at a device.
#pragma once

#include "engine/error.h"
#include "engine/list.h"
#include "engine/types.h"

constexpr s32 ZQ_PLAYER_ACTIONS = 8;
constexpr s32 ZQ_PLAYER_BINDINGS = 3;

// Names one input state byte: 0..255 the keyboard byte of that scan code,
// 400..437 mouse byte id - 400, 500..537 joystick byte id - 500.
using ZQ_CONTROL_ID = s32;

// The eight action bytes that end the game's player record; written by
// zq_player_update.
struct ZQ_PLAYER_ACTIONS_BLOCK {
    u8 action[ZQ_PLAYER_ACTIONS];
};

struct ZQ_PLAYER {
    u8* binding[ZQ_PLAYER_ACTIONS][ZQ_PLAYER_BINDINGS];  // null: no byte, reads 0
    ZQ_PLAYER_ACTIONS_BLOCK* game_player;
};

s32 zq_player_init(const ZQ_CONFIG* config);
void zq_player_deinit();
// The first player added gets the default bindings (arrows, I, O, Space,
// Return; mouse and joystick directions and buttons 1 and 2); later ones
// start with every binding empty. Null: code 0, 0.
s32 zq_player_add(ZQ_PLAYER_ACTIONS_BLOCK* game_player);
// Frees every player linked to the block; none: code 1, 0.
s32 zq_player_remove(ZQ_PLAYER_ACTIONS_BLOCK* game_player);
// For every player linked to the block, the first binding of action i becomes
// the byte of ids[i] (empty, with code 2, for an id that names none); the
// other bindings stay. None found: code 1, 0.
s32 zq_player_set_keys(ZQ_PLAYER_ACTIONS_BLOCK* game_player, const ZQ_CONTROL_ID (&ids)[ZQ_PLAYER_ACTIONS]);
void zq_player_update();
// The state byte an id names; null, with code 2, when it names none.
u8* zq_player_control_state(ZQ_CONTROL_ID id);
