#include "mazegame/attract_mode.h"

#include <cstdio>
#include <cstring>

#include "mazegame/game_flow.h"
#include "mazegame/game_menu.h"
#include "mazegame/level_setup.h"
#include "mazegame/maze_shell.h"
#include "mazegame/player_state.h"
#include "mazegame/world_list.h"
#include "shell/demo_list.h"
#include "shell/game_rand.h"
#include "shell/shell_media.h"
#include "shell/shell_state.h"
#include "tile3d/error_box.h"
#include "tile3d/renderer.h"
#include "tile3d/viewport.h"

s32 playlist_index = 0;
u8 first_demo = 1;

namespace {

// The longest demo file whose every byte is used: bytes after it are ignored.
constexpr u32 kDemoFileMaxBytes = DEMO_HEAD_BYTES + DEMO_MAX_STEPS + 4 * RAND_TABLE_SIZE;

// The demo file being read; Demo_Init fills it and parses it at once.
u8 demo_file_bytes[kDemoFileMaxBytes];

// Whether the head's world, levels and laps are ones the world lists hold.
bool head_in_range(const DemoHead& head) {
    if (head.world >= WORLDS) return false;
    for (s32 w = 0; w < WORLDS; ++w)
        if (head.level[w] < 1 || head.level[w] > WorldList[w].level_count || head.lap[w] < 1) return false;
    return true;
}

// The level files of an entry: its name up to the first '.', then ".DEF"
// and ".MAP". A name too long for the paths ends the program.
void set_entry_level(const char* name) {
    const s32 stem = static_cast<s32>(std::strcspn(name, "."));
    const s32 length = std::snprintf(level_definition_path, LEVEL_PATH_SIZE, "%.*s.DEF", stem, name);
    if (length < 0 || length >= LEVEL_PATH_SIZE) fatal_error("Level name too long: %s", name);
    std::snprintf(level_map_path, LEVEL_PATH_SIZE, "%.*s.MAP", stem, name);
}

// The entry's level set up for the frame. Start-up asks for the first entry
// before any resize has given the viewport the frame's size.
void set_up_entry_level(const char* name) {
    set_entry_level(name);
    if (!game_initialised) set_3d_viewport(game_max_y, game_max_x);
    Setup_Level(viewport.max_x, viewport.max_y);
}

// A recorded game: its head becomes the game's progress and its steps and
// values the replay's tables, then its level is set up. False, with nothing
// changed, for a file Parse_Demo_File refuses.
bool start_recorded_game(const char* name) {
    DemoHead head;
    const u32 size = Read_Demo_File(name, demo_file_bytes, kDemoFileMaxBytes);
    const char* why = nullptr;
    if (!Parse_Demo_File(demo_file_bytes, size, &head, Player_Movement_Table, Rand_Table, &why)) {
        Tell_Demo_File_Skipped(name, why);
        return false;
    }
    // The step that ends the demo reads one byte past its last, and the
    // score starts afresh as it did when the demo was recorded.
    Player_Movement_Table[head.steps] = 0;
    game_progress.score = 0;
    game_progress.world = head.world;
    for (s32 w = 0; w < WORLDS; ++w) {
        game_progress.level[w] = head.level[w];
        game_progress.lap[w] = head.lap[w];
    }
    demo_step_count = static_cast<s32>(head.steps);
    rand_count = static_cast<s32>(head.rands);
    set_up_entry_level(name);
    return true;
}

// Starts `entry`; false when it cannot start and the next one is due.
bool start_entry(const DemoEntry& entry) {
    game_over_timer = 0.0f;
    demo_over = 0;
    game_paused = 0;
    demo_playback = 1;
    // Only a recorded game has steps and values to replay.
    demo_step_count = 0;
    rand_count = 0;
    switch (entry.kind) {
        case DEMO_ENTRY_GAME: return start_recorded_game(entry.name);
        case DEMO_ENTRY_STILL:
            // A picture of no ticks would never end: its timer only ends on
            // the way down to 0.
            if (entry.still_time <= 0.0f) return false;
            set_up_entry_level(entry.name);
            return true;
        default: return !menu_open && Start_Animation(entry.name);
    }
}

}  // namespace

bool Parse_Demo_File(const u8* bytes, size_t size, DemoHead* head, u8* steps, u32* rands, const char** why) {
    const char* refused = nullptr;
    if (!why) why = &refused;
    if (size < static_cast<size_t>(DEMO_HEAD_BYTES)) {
        *why = Demo_File_Size_Problem(size);
        return false;
    }
    DemoHead read;
    read.world = bytes[0];
    for (s32 w = 0; w < WORLDS; ++w) {
        read.level[w] = bytes[1 + 2 * w];
        read.lap[w] = bytes[2 + 2 * w];
    }
    read.steps = Demo_File_U32(bytes + 7);
    read.rands = Demo_File_U32(bytes + 11);
    if (!head_in_range(read) || read.steps > static_cast<u32>(DEMO_MAX_STEPS) ||
        read.rands > static_cast<u32>(RAND_TABLE_SIZE)) {
        *why = DEMO_HEAD_OUT_OF_RANGE;
        return false;
    }
    const size_t rands_at = DEMO_HEAD_BYTES + static_cast<size_t>(read.steps);
    if (size < rands_at + 4 * static_cast<size_t>(read.rands)) {
        *why = DEMO_FILE_CUT;
        return false;
    }
    *head = read;
    std::memcpy(steps, bytes + DEMO_HEAD_BYTES, read.steps);
    // The values are handed out as non-negative s32.
    for (u32 i = 0; i < read.rands; ++i) rands[i] = Demo_File_U32(bytes + rands_at + 4 * i) & 0x7FFFFFFFu;
    return true;
}

void Demo_Init() {
    DemoEntry entry;
    Start_Demo_Entry(&playlist_index, &entry, start_entry);
    still_screen = entry.still_time;
    rand_index = 0;
    demo_step_index = 0;
    timer_ticks = 0;
    if (first_demo) {
        Play_Music(DEMOS_SONG);
        first_demo = 0;
    }
}
