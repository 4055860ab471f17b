#include "spacegame/space_scene.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "shell/game_data.h"
#include "shell/game_tables.h"
#include "shell/high_scores.h"
#include "shell/overlay_text.h"
#include "spacegame/credits.h"
#include "spacegame/levels_file.h"
#include "spacegame/space_state.h"
#include "tile3d/colour_tables.h"
#include "tile3d/editor_font.h"
#include "tile3d/error_box.h"
#include "tile3d/level_map.h"
#include "tile3d/renderer.h"
#include "tile3d/world_objects.h"

namespace {

constexpr s32 kExtraLifeScores[EXTRA_LIFE_COUNT] = {15000,  30000,  50000,  75000,   100000, 200000,
                                                    300000, 400000, 500000, 1000000, 5000000};
constexpr const char* kColourTables = "data\\transp.tab";
constexpr const char* kEditorFont = "data\\font.dat";
constexpr s32 kLoadingMessage = 42;
constexpr s32 kFogStart = 50;

StarRecord* star_records(s32 count, const char* no_memory_text) {
    auto* records = static_cast<StarRecord*>(Game_Table(count * sizeof(StarRecord), "stars", no_memory_text));
    std::fill(records, records + count, StarRecord{});
    return records;
}

u16 create_parked(s16 sprite) { return static_cast<u16>(create_object(sprite, PARKED, PARKED, PARKED)); }

// A path into a scene path buffer; one too long for it ends the program.
void copy_path(char* buffer, const char* path) {
    if (std::strlen(path) >= SCENE_PATH_SIZE) fatal_error("Scene name too long: %.60s", path);
    std::strcpy(buffer, path);
}

}  // namespace

void Game_Data_Init(s32) {
    std::copy(std::begin(kExtraLifeScores), std::end(kExtraLifeScores), ExtraLifeTable);
    Load_Preferences();
    load_editor_font(kEditorFont);
    Allocate_Key_Table();
    Allocate_Demo_Tables();
    still_screen = 0.0f;
    Levels_Init();
    Create_Star_Field();
}

void Create_Star_Field() {
    stars = star_records(STAR_COUNT, "Not enough memory for stars");
    planets = star_records(PLANET_COUNT, "Not enough memory for Planets");
}

void Free_Star_Field() {
    Release_Game_Table(stars);
    Release_Game_Table(planets);
}

void Load_Scene(const char* definition_path, const char* map_path) {
    copy_path(scene_definition_path, definition_path);
    copy_path(scene_map_path, map_path);
    if (Load_Level(scene_definition_path, scene_map_path, 1) != 0)
        fatal_error("Error opening the level file : %s", scene_definition_path);
    load_transparency_tables(kColourTables);
    init_3d_engine();
    shading.fog_start = kFogStart;
    shading.fog_rate = 0.0;
    shading.shade_objects = 1;
    shading.shade_cells = 1;
    Create_Object_Pools();
    set_3d_viewport(view_max_y, view_max_x);
    scene_loaded = 1;
}

void Create_Object_Pools() {
    ObjectPools& p = object_pools;
    p.ship = create_parked(SPRITE_SHIP);
    for (u16& shot : p.shots) shot = create_parked(SPRITE_SHOT);
    for (u16& enemy : p.enemies) enemy = create_parked(SPRITE_SHIP);
    for (u16& bomb : p.bombs) bomb = create_parked(SPRITE_BOMB);
    for (u16& debris : p.debris) debris = create_parked(SPRITE_DEBRIS);
}

void Check_Space_Scene() {
    const LevelSettings& s = level_settings;
    if (s.world_width < SPACE_SCENE_MIN_COLUMNS || s.world_height < SPACE_SCENE_MIN_ROWS)
        fatal_error("The space scene should be at least %d cells across and %d deep, not %d x %d",
                    SPACE_SCENE_MIN_COLUMNS, SPACE_SCENE_MIN_ROWS, s.world_width, s.world_height);
    for (s32 tile = 1; tile <= SPACE_SCENE_TILES; ++tile)
        if (!tiles[tile].defined) fatal_error("The space scene should define tile %d", tile);
}

void Unload_Level() {
    if (!scene_loaded) return;
    Show_Loading();
    close_3d_engine();
    free_transparency_tables();
    free_level_data();
    scene_loaded = 0;
}

void Reset_Level_State() {
    const double cell = scene_cell();
    progress.next_extra_life = NO_EXTRA_LIFE;
    progress.previous_score = progress.score;
    ship.life_lost = ship.dying = ship.jumping = 0;
    ship.jump_height = 0.0f;
    ship.death_drift = 0.0f;
    camera.x = CAMERA_RESET_CELL * cell;
    ship.x = static_cast<float>(RING_CENTRE_CELL * cell - FLY_IN_TARGET_OFFSET);
    ship.height = SHIP_HEIGHT;
    ship.z = static_cast<float>((scene_rows() - SHIP_ROWS_FROM_END) * cell + 1.5);
    camera.fly_in = 1;
    bomb_state.countdown = std::max(bomb_state.interval, MIN_BOMB_COUNTDOWN);
}

void Free_Game_Tables() {
    Free_Levels();
    Unload_Level();
    Free_Game_Messages();
    Release_Game_Table(MAPA_TECLADO);
    Free_Demo_Tables();
    free_editor_font();
    Free_Star_Field();
}

void Free_All() {
    Save_Preferences();
    Free_Game_Tables();
    Free_Hi_Scores();  // still loaded when the window closes on its page or during the name entry
    Free_Credits();
    Free_Game_Messages();  // Free_Game_Tables freed them already: nothing is left to free
}

void Show_Loading() { Show_Loading_Message(kLoadingMessage, scene_loaded); }
