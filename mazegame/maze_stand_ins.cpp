#include "mazegame/maze_stand_ins.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "mazegame/game_tables.h"
#include "shell/app_shell.h"
#include "shell/game_data.h"
#include "shell/shell_state.h"
#include "tile3d/tile3d.h"

namespace {

constexpr const char* kColourTables = "data\\transp.tab";
constexpr s32 kPlayerSprite = 100;
constexpr s32 kStartTile = 198;
constexpr double kPlayerSpeed = 1.2;       // world units a step
constexpr double kCameraDistance = 200.0;  // behind the player
constexpr s32 kHorizonShift = -22;         // the view a level starts with
constexpr double kMaxClimb = 1.0;          // a floor step the player walks over
constexpr double kBodyHalfWidth = 0.3;     // of a cell: how close the player comes to a wall
constexpr u8 kScanUp = 0x48, kScanDown = 0x50, kScanLeft = 0x4B, kScanRight = 0x4D;
constexpr double kTitleY = 6.0;                      // HUD units from the top
constexpr double kCharHeight = 10, kCharWidth = 8;   // the sprite font's own size
constexpr s32 kTitleSize = 40;

bool level_loaded = false;           // the first level is up; set by Demo_Init, cleared by Free_All
s32 player_object = 0;               // the player's object, 0 when none
double player_x = 0, player_y = 0, player_z = 0;  // the player's feet; moved by Maze_Step
char title_upper[kTitleSize] = "";   // the game's title as the sprite font writes it

// The camera behind the player, its eye at the height the start view gives.
void follow_player() {
    const ViewportState& v = viewport;
    const double eye = sprites ? sprites[kPlayerSprite].height : 0.0;
    const double focal_y = v.focal_y;
    const s32 shifted_horizon = v.horizon_shift * v.max_y / 100 + v.horizon;
    camera_view.x = player_x;
    camera_view.height = player_y + ((eye * focal_y / kCameraDistance) * 0.5 + v.max_y * 40 / 100 - shifted_horizon) *
                                        kCameraDistance / focal_y;
    camera_view.z = player_z + kCameraDistance;
}

bool find_start(s32& row, s32& column) {
    const s32 width = level_settings.world_width;
    for (s32 i = 0; i < width * level_settings.world_height; ++i) {
        if (world[i].tile != kStartTile) continue;
        row = i / width;
        column = i % width;
        return true;
    }
    return false;
}

// Every corner of the player's body stands on floor at its own height.
bool can_stand(double x, double z) {
    const double r = level_settings.cell_size * kBodyHalfWidth;
    for (const double dx : {-r, r})
        for (const double dz : {-r, r}) {
            const double floor = floor_height_at(x + dx, z + dz);
            if (floor < -9000.0 || std::fabs(floor - player_y) > kMaxClimb) return false;
        }
    return true;
}

void copy_title() {
    const char* title = display_config.title ? display_config.title : "";
    size_t i = 0;
    for (; title[i] && i + 1 < sizeof title_upper; ++i)
        title_upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[i])));
    title_upper[i] = '\0';
}

bool font_defined() {
    const s16 sprite = SpriteFontMap[static_cast<u8>('A')];
    return sprites && sprite > 0 && sprites[sprite].defined;
}

}  // namespace

char level_definition_path[LEVEL_PATH_SIZE] = "";
char level_map_path[LEVEL_PATH_SIZE] = "";
s32 game_max_x = 319, game_max_y = 199;
u8 still_screen = 0;
u8 game_paused = 0;
float game_over_timer = 0.0f;
u8 menu_open = 0;
u8 no_death = 0;
MazeCameraView camera_view{};

// The first level, loaded as a level start loads it, with the player at its
// start cell.
void Demo_Init() {
    if (level_loaded) return;
    if (Load_Level(level_definition_path, level_map_path, 1) != 0) return;
    level_loaded = true;
    set_3d_viewport(game_max_y, game_max_x);
    load_transparency_tables(kColourTables);
    init_3d_engine();
    shading.shade_objects = shading.shade_cells = 1;
    shading.fog_rate = 1.0;
    viewport.horizon_shift = kHorizonShift;
    s32 row = 0, column = 0;
    if (find_start(row, column)) {
        const double cell = level_settings.cell_size;
        player_x = (column + 0.5) * cell;
        player_z = (row + 0.5) * cell;
        player_y = floor_height_at(player_x, player_z);
        player_object = create_object(kPlayerSprite, player_x, player_y, player_z);
    }
    copy_title();
    follow_player();
}

void Enter_Attract_Mode() {
    still_screen = 0;
    game_paused = 0;
    menu_open = 0;
    no_death = 1;
}

void Game_Overlay(float) {
    if (!level_loaded || !title_upper[0] || !font_defined()) return;
    const double across = (viewport.max_x + 1) * 100.0 / viewport.focal_x;
    const double x = (across - kCharWidth * static_cast<double>(std::strlen(title_upper))) / 2;
    draw_sprite_text(title_upper, x, kTitleY, 0, 15, 0, kCharHeight, kCharWidth, 0, 0, kCharWidth);
}

void Game_Flow(float) {}

// The arrows walk the player a step along the corridors.
void Maze_Step() {
    if (!level_loaded || !player_object) return;
    double x = player_x, z = player_z;
    if (MAPA_TECLADO[kScanUp]) z -= kPlayerSpeed;
    else if (MAPA_TECLADO[kScanDown]) z += kPlayerSpeed;
    if (MAPA_TECLADO[kScanLeft]) x -= kPlayerSpeed;
    else if (MAPA_TECLADO[kScanRight]) x += kPlayerSpeed;
    if ((x == player_x && z == player_z) || !can_stand(x, z)) return;
    player_x = x;
    player_z = z;
    place_object(player_object, player_x, player_y, player_z);
    follow_player();
}

void Render_View() {
    if (level_loaded) render_3d_view(camera_view.x, camera_view.height, camera_view.z, 0);
}

// The level first, then the game's tables, the messages last.
void Free_All() {
    if (level_loaded) {
        close_3d_engine();
        free_transparency_tables();
        free_level_data();
        level_loaded = false;
        player_object = 0;
    }
    Free_Game_Tables();
    Free_Game_Messages();
}
