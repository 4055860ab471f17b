/*
 * Turns raw key, mouse and joystick bytes into one value per action for each registered player.
 * Bindings are pointers straight into the input module's byte arrays, so an update only reads
 * through them and writes the result into the game's own action block. Init creates the list that
 * holds the players, so it must come before an add. Each walk rewinds the list's own cursor first,
 * so one walk must not start inside another.
 */
#include "engine/player.h"

#include "engine/input.h"
#include "engine/memory.h"

namespace {

// The code given to report is an index into this table, so the order is fixed: 0 for a null
// player, 1 for one not in the list, 2 for an unknown control id.
const char* const player_messages[] = {
    "Passed a NULL player",
    "Tried to remove a player never registered",
    "Trying to assign control that doesn't exist",
    " ",
};

constexpr ZQ_CONTROL_ID kMouseIds = 400;
constexpr ZQ_CONTROL_ID kJoystickIds = 500;

// The first player's bindings, action by action: key, mouse byte, joystick byte.
const ZQ_CONTROL_ID default_bindings[ZQ_PLAYER_ACTIONS][ZQ_PLAYER_BINDINGS] = {
    {0xC8, 400, 500},  // up arrow
    {0xD0, 401, 501},  // down arrow
    {0xCB, 402, 502},  // left arrow
    {0xCD, 403, 503},  // right arrow
    {0x17, 404, 504},  // I; bytes 4 and 5 of the devices are never set
    {0x18, 405, 505},  // O
    {0x39, 406, 506},  // space, button 1
    {0x1C, 407, 507},  // return, button 2
};

s32 player_module_id = -1;                  // set by init's registration
const ZQ_CONFIG* player_config = nullptr;   // the game's record, kept by init
ZQ_LIST* players = nullptr;                 // every ZQ_PLAYER, made by init
s32 first_player_pending = 0;               // the next player added gets the defaults

void report(s32 code) {
    zq_error_report(player_module_id, player_config, code);
}

}  // namespace

s32 zq_player_init(const ZQ_CONFIG* config) {
    if (!config) return 0;
    player_config = config;
    player_module_id = zq_error_register("Player", zq_error_table(player_messages));
    zq_list_create(&players);
    first_player_pending = 1;
    return 1;
}

void zq_player_deinit() {
    if (!players) return;
    zq_list_rewind(players);
    while (zq_list_more(players)) zq_mem_free(zq_list_next(players));
    zq_list_destroy(players);
    players = nullptr;
}

s32 zq_player_add(ZQ_PLAYER_ACTIONS_BLOCK* game_player) {
    if (!game_player) {
        report(0);
        return 0;
    }
    // Before init there is no list to hold the player.
    if (!players) return 0;
    // Zeroed memory makes every binding null, which update skips, so a player added without the
    // defaults has all actions at 0 until zq_player_set_keys.
    auto* player = static_cast<ZQ_PLAYER*>(zq_mem_calloc(1, sizeof(ZQ_PLAYER)));
    if (!player) return 0;
    player->game_player = game_player;
    // The list drops a node it cannot allocate without a word: the count tells.
    const s32 before = zq_list_count(players);
    zq_list_append(players, player);
    if (zq_list_count(players) == before) {
        zq_mem_free(player);
        return 0;
    }
    if (first_player_pending) {
        for (s32 a = 0; a < ZQ_PLAYER_ACTIONS; ++a)
            for (s32 b = 0; b < ZQ_PLAYER_BINDINGS; ++b)
                player->binding[a][b] = zq_player_control_state(default_bindings[a][b]);
        // Cleared only once a player is in the list, so a failed add leaves the defaults for the
        // next one.
        first_player_pending = 0;
    }
    return 1;
}

s32 zq_player_remove(ZQ_PLAYER_ACTIONS_BLOCK* game_player) {
    if (!game_player) {
        report(0);
        return 0;
    }
    s32 removed = 0;
    if (!players) {
        report(1);
        return 0;
    }
    zq_list_rewind(players);
    while (zq_list_more(players)) {
        auto* player = static_cast<ZQ_PLAYER*>(zq_list_next(players));
        if (player->game_player != game_player) continue;
        zq_list_remove(players, player);
        zq_mem_free(player);
        removed = 1;
    }
    if (!removed) report(1);
    return removed;
}

s32 zq_player_set_keys(ZQ_PLAYER_ACTIONS_BLOCK* game_player, const ZQ_CONTROL_ID (&ids)[ZQ_PLAYER_ACTIONS]) {
    if (!game_player) {
        report(0);
        return 0;
    }
    s32 found = 0;
    if (!players) {
        report(1);
        return 0;
    }
    zq_list_rewind(players);
    while (zq_list_more(players)) {
        auto* player = static_cast<ZQ_PLAYER*>(zq_list_next(players));
        if (player->game_player != game_player) continue;
        // Only the key column changes; mouse and joystick bindings stay. An id outside the known
        // ranges is reported and leaves that action's key null.
        for (s32 a = 0; a < ZQ_PLAYER_ACTIONS; ++a) player->binding[a][0] = zq_player_control_state(ids[a]);
        found = 1;
    }
    if (!found) report(1);
    return found;
}

void zq_player_update() {
    if (!players) return;
    zq_list_rewind(players);
    while (zq_list_more(players)) {
        const auto* player = static_cast<const ZQ_PLAYER*>(zq_list_next(players));
        for (s32 a = 0; a < ZQ_PLAYER_ACTIONS; ++a) {
            u8 value = 0;
            // Bits from the bound bytes are combined, so any one device can drive an action: 0x80,
            // 0 and 0 give 0x80.
            for (const u8* byte : player->binding[a])
                if (byte) value |= *byte;
            player->game_player->action[a] = value;
        }
    }
}

// Maps an id to the address of its byte, not its value, so a binding follows later input. Id 0xC8
// gives key byte 200 and 403 gives mouse byte 3; an id between the ranges, such as 300, gives
// null.
u8* zq_player_control_state(ZQ_CONTROL_ID id) {
    if (id >= 0 && id < 256) return zq_input_key_bytes() + id;
    if (id >= kMouseIds && id < kMouseIds + ZQ_INPUT_DEVICE_BYTES) return zq_input_mouse_bytes() + (id - kMouseIds);
    if (id >= kJoystickIds && id < kJoystickIds + ZQ_INPUT_DEVICE_BYTES)
        return zq_input_joystick_bytes() + (id - kJoystickIds);
    report(2);
    return nullptr;
}
