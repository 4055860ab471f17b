/*
 * Loads a level and brings the game to its starting state, and takes a level down again.
 * change_level turns a world and level number into file paths and music, while Setup_Level loads
 * the map, scans it for starts, doors, water and lights, and then creates and places the actors.
 * The scans read the cells, objects and settings that Load_Level provides, so they must follow it.
 * level_loaded records whether there is something to take down, which lets Unload_Level be called
 * at any time.
 */
#include "mazegame/level_setup.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "mazegame/game_tables.h"
#include "mazegame/maze_state.h"
#include "mazegame/step_height.h"
#include "mazegame/world_list.h"
#include "shell/game_data.h"
#include "shell/game_rand.h"
#include "shell/high_scores.h"
#include "shell/overlay_text.h"
#include "shell/shell_media.h"
#include "shell/shell_state.h"
#include "tile3d/colour_tables.h"
#include "tile3d/error_box.h"
#include "tile3d/level_map.h"
#include "tile3d/named_alloc.h"
#include "tile3d/renderer.h"
#include "tile3d/viewport.h"
#include "tile3d/world.h"
#include "tile3d/world_objects.h"

namespace {

constexpr const char* kColourTables = "data\\transp.tab";
constexpr s32 kLoadingMessage = 37;
constexpr double kGhostHiddenDepth = 55.0;  // ghosts wait this far under the house floor
constexpr float kFirstRelease = 10.0f, kReleaseInterval = 50.0f;
constexpr double kPlayerObjectZ = 2.0;      // anywhere: the first step places the player
constexpr s32 kNoExtraLife = 99999999;      // until the step finds the next threshold
constexpr double kFruitFlightHeight = 550.0;

// With cells of 64, index 2 gives 2 * 64 + 32 = 160.
double cell_centre(s32 index) { return index * static_cast<double>(level_settings.cell_size) + level_settings.cell_size / 2.0; }

void find_starts() {
    // The default StartPosition has to hold NOT_FOUND_POSITION in x: the tests below use it to
    // tell a missing start from a second one.
    player_start = {};
    enemy_start = {};
    const s32 width = level_settings.world_width;
    for (s32 i = 0; i < width * level_settings.world_height; ++i) {
        const s16 tile = world[i].tile;
        if (tile != TILE_PLAYER_START && tile != TILE_ENEMY_START) continue;
        // Cells are stored row by row: in a world 20 wide, cell 45 is column 5 of row 2.
        const StartPosition centre{cell_centre(i % width), cell_centre(i / width)};
        if (tile == TILE_PLAYER_START) {
            if (player_start.x != NOT_FOUND_POSITION) fatal_error("ERROR!: Player Start is already defined\n");
            player_start = centre;
            maze_player.x = centre.x;
            maze_player.z = centre.z;
        } else {
            if (enemy_start.x != NOT_FOUND_POSITION) fatal_error("ERROR!: Enemy Start is already defined\n");
            enemy_start = centre;
        }
    }
    if (player_start.x == NOT_FOUND_POSITION) fatal_error("Player Start Tile Not Found\n");
    if (enemy_start.x == NOT_FOUND_POSITION) fatal_error("Enemy Start Tile Not Found\n");
}

// A door moves all eight corners by its travel, so each must stay an s16.
bool door_fits(const WorldCell& cell, s32 shift) {
    // The sums are made in s32 and tested before they are narrowed: a corner at 32700 raised by
    // 100 would be 32800, above the s16 limit of 32767.
    for (s32 k = 0; k < 4; ++k)
        for (const s32 height : {cell.lower[k] + shift, cell.upper[k] + shift})
            if (!number_in(height, std::numeric_limits<s16>::min(), std::numeric_limits<s16>::max())) return false;
    return true;
}

void find_doors() {
    for (DoorKind& kind : DoorTable) kind = {};
    for (s32 i = 0; i < level_settings.world_width * level_settings.world_height; ++i) {
        if (!number_in(world[i].tile, TILE_DOOR_FIRST, TILE_DOOR_LAST)) continue;
        const s32 kind_number = world[i].tile - TILE_DOOR_FIRST;
        DoorKind& kind = DoorTable[kind_number];
        // Tested before the write, so a kind may have exactly DOORS_PER_KIND doors and the next
        // one ends the program.
        if (kind.count == DOORS_PER_KIND) fatal_error("TOO MUCH DOORS OF TILE\n");
        // The first DOOR_KINDS_SINKING kinds move down and the others up.
        const s32 shift = kind_number < DOOR_KINDS_SINKING ? -DOOR_TRAVEL : DOOR_TRAVEL;
        if (!door_fits(world[i], shift))
            fatal_error("A door at cell %d cannot move %d units from its height\n", i, DOOR_TRAVEL);
        // The index fits because Setup_Level checks the level's size before it calls this.
        kind.cell[kind.count] = static_cast<s16>(i);
        // The target is where lower corner 0 stands after the full travel; door_fits has already
        // made sure that it fits.
        kind.target[kind.count] = static_cast<s16>(world[i].lower[0] + shift);
        ++kind.count;
    }
}

s32 count_pellets() {
    s32 count = 0;
    // Counting starts at object 1, and last_object is itself a valid index.
    for (s32 i = 1; i <= last_object; ++i)
        if (number_in(objects[i].sprite, SPRITE_PELLET_FIRST, SPRITE_PELLET_LAST)) ++count;
    return count;
}

s16* water_column(const char* tag, const char* no_memory_text) {
    auto* column = static_cast<s16*>(zq_mem_alooc(WATER_TABLE_SIZE * sizeof(s16), tag));
    if (!column) fatal_error("%s", no_memory_text);
    return column;
}

void find_water() {
    // The three columns run in parallel: entry n of each belongs to the same cell. They belong to
    // the level and go back through free_water.
    WaterTable.x = water_column("water cells x", "Not enought memory for Water_Cells_X table...\n");
    WaterTable.z = water_column("water cells z", "Not enought memory for Water_Cells_Z table...\n");
    WaterTable.original_altitude = water_column("water cells original altitude",
                                                "Not enought memory for Water_Cells_Original_Altitude table...\n");
    Reset_Water_Altitudes();
    const s32 width = level_settings.world_width;
    for (s32 i = 0; i < width * level_settings.world_height; ++i) {
        if (!number_in(world[i].tile, TILE_WATER_FIRST, TILE_WATER_LAST)) continue;
        const s32 n = WaterTable.count;
        WaterTable.x[n] = static_cast<s16>(i % width);
        WaterTable.z[n] = static_cast<s16>(i / width);
        WaterTable.original_altitude[n] = world[i].lower[0];
        // Tested after the write, so filling the last slot already ends the program; a level can
        // have at most WATER_TABLE_SIZE - 1 water cells.
        if (++WaterTable.count == WATER_TABLE_SIZE) fatal_error(" TOO MANY WATER CELLS\n");
    }
}

void free_water() {
    // Walks the addresses of the pointers so that each can be set to null; a null column is
    // skipped, which makes a repeated call do nothing.
    for (s16** column : {&WaterTable.x, &WaterTable.z, &WaterTable.original_altitude}) {
        if (*column) zq_mem_alooc_free(*column);
        *column = nullptr;
    }
    WaterTable.count = 0;
}

// Light tiles and lamps start dark until the player stands on them.
void darken_lights() {
    for (s32 i = 0; i < level_settings.world_width * level_settings.world_height; ++i) {
        const s16 tile = world[i].tile;
        if (number_in(tile, TILE_LAMP_FIRST, TILE_LAMP_LAST) || number_in(tile, TILE_LIGHT_FIRST, TILE_LIGHT_LAST))
            world[i].brightness = CELL_DARK;
    }
}

void create_actors() {
    player_object = static_cast<s16>(create_object(SPRITE_PLAYER, player_start.x, maze_player.height, kPlayerObjectZ));
    // Two more ghosts a lap, up to eight from the third lap on.
    const s32 lap = std::clamp(game_progress.lap[game_progress.world], 1, MAX_GHOSTS);
    // Lap 1 gives 4 ghosts and lap 2 gives 6. A lap of 0 counts as 1, and the upper clamp keeps
    // the doubling from overflowing.
    ghost_count = std::min(2 * lap + 2, MAX_GHOSTS);
    for (s32 i = 0; i < ghost_count + fruit_count; ++i) {
        const Enemy& enemy = EnemyTable[i];
        // The sprite and position are provisional: Place_Enemies has not run yet for this level,
        // and the enemies' steps choose the real sprites.
        enemy_object[i] = create_object(SPRITE_PLAYER, enemy.x, enemy.height, enemy.z);
    }
}

// "LEVEL\" + stem + extension into a path buffer; a stem too long for it
// ends the program.
void level_path(char* path, const char* stem, const char* extension) {
    const s32 length = std::snprintf(path, LEVEL_PATH_SIZE, "LEVEL\\%s%s", stem, extension);
    // snprintf returns the length the whole path needs, so a result equal to the buffer size
    // already means that the last character was cut off.
    if (length < 0 || length >= LEVEL_PATH_SIZE) fatal_error("Level name too long: %s", stem);
}

}  // namespace

void change_level(s32 world_number, s32 level) {
    // Has to come before Unload_Level, which clears the level_loaded flag that Show_Loading passes
    // on.
    Show_Loading();
    Unload_Level();
    // The tables hold worlds 1..3 and their counted levels only.
    if (!number_in(world_number, 1, WORLDS)) fatal_error("Wrong xworld number in change_level!");
    const WorldInfo& info = WorldList[world_number - 1];
    if (!number_in(level, 1, info.level_count)) fatal_error("Wrong xlevel number in change_level!");
    const WorldLevel& entry = info.level[level - 1];
    level_path(level_definition_path, entry.stem, ".DEF");
    level_path(level_map_path, entry.stem, ".MAP");
    Setup_Level(viewport.max_x, viewport.max_y);
    // Without a song of its own, a level must stop the music explicitly, or the previous level's
    // would play on.
    if (!entry.song || !entry.song[0]) {
        Stop_Music();
    } else {
        // The prefix takes four of the eight extra bytes and the terminator one.
        char song[WORLD_TEXT_SIZE + 8];
        std::snprintf(song, sizeof song, "SND\\%s", entry.song);
        Play_Music(song);
    }
    timer_ticks = 1;  // the time spent loading is not made up in logic steps
}

void Setup_Level(s32 max_x, s32 max_y) {
    Unload_Level();  // a level still loaded would keep its water tables
    level_loaded = 1;
    still_screen = 0.0f;
    WaterTable.count = 0;
    // Starts afresh with each level, since every fruit eaten raises it by a third.
    fruit_flight_height = kFruitFlightHeight;
    if (Load_Level(level_definition_path, level_map_path, 1) != 0)
        fatal_error("Error opening %s", level_definition_path);
    // Cell indexes are kept in s16 tables.
    if (level_settings.world_width * level_settings.world_height > MAX_LEVEL_CELLS)
        fatal_error("Level too big for the maze: %d x %d cells, at most %d\n", level_settings.world_width,
                    level_settings.world_height, MAX_LEVEL_CELLS);
    set_3d_viewport(max_y, max_x);
    load_transparency_tables(kColourTables);
    // The starts must be known before create_actors and Place_Enemies use them.
    find_starts();
    find_doors();
    game_progress.pellets_left = count_pellets();
    find_water();
    darken_lights();
    init_3d_engine();
    shading.shade_objects = 1;
    shading.shade_cells = 1;
    shading.fog_rate = 1.0;
    // Sets ghost_count, by which Place_Enemies tells ghosts from fruits, so the two calls cannot
    // change places.
    create_actors();
    Place_Enemies();
    Reset_Level_State();
    // Reset_Level_State leaves this and the next three values alone, so calling it by itself does
    // not clear them.
    maze_player.death_state = 0;
    previous_player_cell = NO_CELL;
    previous_player_tile = 0;
    step_counter = 0;
}

void Place_Enemies() {
    const double start_height = floor_height_at(enemy_start.x, enemy_start.z);
    for (s32 i = 0; i < ghost_count + fruit_count; ++i) {
        Enemy& enemy = EnemyTable[i];
        const bool fruit = i >= ghost_count;
        enemy.x = enemy_start.x;
        enemy.z = enemy_start.z;
        enemy.height = fruit ? start_height : start_height - kGhostHiddenDepth;
        // Directions are dealt out by index, so neighbouring entries start out in different ones.
        enemy.direction = enemy.previous_direction = static_cast<u8>(i % 4);
        enemy.frightened = 0;
        enemy.turn_slowdown = 0.0f;
        // No decision carried over from an earlier level or game: a demo's
        // replay must draw where its recording drew.
        enemy.decision_column = enemy.decision_row = NO_CELL;
        enemy.is_fruit = fruit;
        // Both flags set is a ghost waiting in its house; both clear lets a fruit roam from the
        // first step.
        enemy.in_house = enemy.waiting = !fruit;
        // Ghost 0 gets 10, ghost 1 gets 60 and ghost 7 gets 360. The time does not run while the
        // start timer does, and the climb through the floor comes on top. A fruit needs no value
        // here, as it is read only while waiting.
        if (!fruit) enemy.release_timer = kFirstRelease + kReleaseInterval * static_cast<float>(i);
    }
}

void Reset_Level_State() {
    maze_player.x = player_start.x;
    maze_player.z = player_start.z;
    next_extra_life = kNoExtraLife;
    previous_score = game_progress.score;
    frightened_timer = 0.0;
    maze_player.grow_timer = 0.0;
    maze_player.death_rise = 0.0f;
    maze_camera.distance_offset = maze_camera.height_offset = maze_camera.lateral_offset = 0;
    maze_camera.distance_factor = 3.0f;
    maze_camera.height_factor = 1.0f;
    maze_camera.lateral_factor = 1.0f;
    maze_camera.first_step = 1;
    // The three agree, so no turn is pending when play begins.
    maze_player.direction = maze_player.wanted_direction = maze_player.previous_direction = DIRECTION_LEFT;
    level_start_timer = LEVEL_START_TIME;
    maze_player.jumping = 0;
    start_banner = 1;
    recording = 0;
    level_complete = 0;
    maze_player.won = 0;
}

void Unload_Level() {
    // change_level unloads the old level and then calls Setup_Level, which unloads again; the
    // second call ends here.
    if (!level_loaded) return;
    level_loaded = 0;
    free_water();
    close_3d_engine();
    free_transparency_tables();
    free_level_data();
}

void Free_All() {
    Unload_Level();
    Free_Game_Tables();
    Free_Hi_Scores();  // still loaded when the window closes on its page or during the name entry
    Free_Game_Messages();
}

void Show_Loading() { Show_Loading_Message(kLoadingMessage, level_loaded); }
