#include "spacegame/space_attract.h"

#include <cstdio>
#include <cstring>

#include "shell/demo_list.h"
#include "shell/game_data.h"
#include "shell/game_rand.h"
#include "shell/shell_media.h"
#include "shell/shell_state.h"
#include "spacegame/level_start.h"
#include "spacegame/levels_file.h"
#include "spacegame/space_menu.h"
#include "spacegame/space_scene.h"
#include "spacegame/space_shell.h"
#include "spacegame/space_state.h"
#include "tile3d/error_box.h"

s32 attract_playlist_index = 0;
u8 attract_music = 1;

namespace {

// The longest demo file whose every byte is used: bytes after it are ignored.
constexpr u32 kDemoFileMaxBytes = SPACE_DEMO_HEAD_BYTES + PLAYER_MOVEMENT_TABLE_SIZE + 4 * RAND_TABLE_SIZE;

// The demo file being read; Demo_Init fills it and parses it at once.
u8 demo_file_bytes[kDemoFileMaxBytes];

// The attract mode's flags as every entry starts them.
void begin_entry() {
    progress.weapon = 0;
    game_over_timer = 0.0f;
    demo_ended = 0;
    paused = 0;
    attract_mode = 1;
    // Only a recorded game has steps and values to replay.
    demo_step_count = 0;
    rand_count = 0;
}

// A recorded game: its file read into the replay's tables and its level
// set up. False, with the tables untouched, for a file that is refused.
bool start_recorded_game(const char* name) {
    SpaceDemoHead head;
    const u32 size = Read_Demo_File(name, demo_file_bytes, kDemoFileMaxBytes);
    const char* why = nullptr;
    if (!Parse_Space_Demo_File(demo_file_bytes, size, &head, Player_Movement_Table, Rand_Table, &why)) {
        Tell_Demo_File_Skipped(name, why);
        return false;
    }
    Start_Space_Demo(static_cast<s32>(head.level), static_cast<s32>(head.steps), static_cast<s32>(head.rands));
    return true;
}

// A still picture: the scene its name stems (up to the first '.') loaded
// in place of the space scene, its panorama shown for its ticks. One of no
// ticks would never end: its timer only ends on the way down to 0.
bool start_still_picture(const DemoEntry& entry) {
    if (entry.still_time <= 0.0f) return false;
    const s32 stem = static_cast<s32>(std::strcspn(entry.name, "."));
    char definition[SCENE_PATH_SIZE], map[SCENE_PATH_SIZE];
    const s32 length = std::snprintf(definition, sizeof definition, "%.*s.def", stem, entry.name);
    if (length < 0 || length >= SCENE_PATH_SIZE) fatal_error("Scene name too long: %.60s", entry.name);
    std::snprintf(map, sizeof map, "%.*s.map", stem, entry.name);
    next_level = 0;
    Unload_Level();
    Load_Scene(definition, map);
    still_scene = 1;
    Setup_Level(0, 0);
    still_screen = entry.still_time;
    timer_ticks = 0;
    return true;
}

// An animation plays only while the menu is closed, which it would hide.
bool start_animation(const char* name) {
    if (menu_open) return false;
    Unload_Level();
    if (!Start_Animation(name)) return false;
    still_screen = 1.0f;
    timer_ticks = 0;
    return true;
}

bool start_entry(const DemoEntry& entry) {
    begin_entry();
    switch (entry.kind) {
        case DEMO_ENTRY_GAME: return start_recorded_game(entry.name);
        case DEMO_ENTRY_STILL: return start_still_picture(entry);
        default: return start_animation(entry.name);
    }
}

}  // namespace

bool Parse_Space_Demo_File(const u8* bytes, size_t size, SpaceDemoHead* head, u8* steps, u32* rands,
                           const char** why) {
    const char* refused = nullptr;
    if (!why) why = &refused;
    if (size < static_cast<size_t>(SPACE_DEMO_HEAD_BYTES)) {
        *why = Demo_File_Size_Problem(size);
        return false;
    }
    const SpaceDemoHead read = {Demo_File_U32(bytes), Demo_File_U32(bytes + 4), Demo_File_U32(bytes + 8)};
    if (read.level < 1 || read.level > static_cast<u32>(level_count) + 1 ||
        read.steps > static_cast<u32>(PLAYER_MOVEMENT_TABLE_SIZE) || read.rands > static_cast<u32>(RAND_TABLE_SIZE)) {
        *why = DEMO_HEAD_OUT_OF_RANGE;
        return false;
    }
    const size_t rands_at = SPACE_DEMO_HEAD_BYTES + static_cast<size_t>(read.steps);
    if (size < rands_at + 4 * static_cast<size_t>(read.rands)) {
        *why = DEMO_FILE_CUT;
        return false;
    }
    *head = read;
    // Nothing of an earlier demo may stay behind the new one's counts.
    std::memset(steps, 0, PLAYER_MOVEMENT_TABLE_SIZE);
    std::memset(rands, 0, RAND_TABLE_SIZE * sizeof(u32));
    std::memcpy(steps, bytes + SPACE_DEMO_HEAD_BYTES, read.steps);
    // The values are handed out as non-negative s32.
    for (u32 i = 0; i < read.rands; ++i) rands[i] = Demo_File_U32(bytes + rands_at + 4 * i) & 0x7FFFFFFFu;
    return true;
}

void Start_Space_Demo(s32 level, s32 steps, s32 rands) {
    begin_entry();
    progress.level = level;
    demo_step_count = steps;
    rand_count = rands;
    rand_index = 0;
    demo_step_index = 0;
    next_level = 0;
    // Setup_Level loads the space scene again in place of a still scene.
    if (still_scene) {
        Unload_Level();
        still_scene = 0;
    }
    Setup_Level(0, 0);
    still_screen = 0.0f;
    timer_ticks = 0;
}

void Demo_Init() {
    DemoEntry entry;
    Start_Demo_Entry(&attract_playlist_index, &entry, start_entry);
    if (attract_music) {
        Play_Music(SPACE_DEMOS_SONG);
        attract_music = 0;
    }
    rand_index = 0;
    demo_step_index = 0;
}

void Enter_Attract_Mode() {
    progress.lives = 0;
    ship.life_lost = 0;
    menu_open = 0;
    menu_page = MENU_MAIN;
    menu_selection = 0;
    key_repeat_guard = 0.0f;
    paused = 0;
    attract_mode = 1;
    Set_Player_Keys();
}
