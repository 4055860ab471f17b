#include "spacegame/credits.h"

#include <cstring>

#include "engine/io.h"
#include "engine/memory.h"
#include "engine/string_file.h"
#include "shell/app_shell.h"
#include "shell/data_lines.h"
#include "shell/shell_state.h"
#include "spacegame/space_state.h"
#include "tile3d/hud_sprites.h"

const char* game_credits[CREDITS_SLOTS] = {};
s32 game_credits_count = 0;
u32 game_credits_changes = 0;
float credits_position = CREDITS_START;

namespace {

constexpr float kLineHeight = 12.0f;
constexpr s32 kLinesPast = 5;             // lines the scroll runs on after the last
constexpr float kFirstRestart = -150.0f;  // the first pass starts near the window
constexpr float kRestart = -1500.0f;      // later passes wait below it
constexpr double kSpeed = 0.5;            // per unit of step time
constexpr s32 kWindowLines = 12;          // lines looked at from the scroll's line on
constexpr double kCentre = 80.0;          // of the HUD's 160 units
constexpr double kTextHeight = 10.0;
constexpr s32 kTextWidth = 10, kFitWidth = 125;
constexpr s32 kFileNameSize = 260;        // a credits file's name, its NUL included
constexpr const char* kPreferences = "Preferences";

void set_empty() {
    for (const char*& line : game_credits) line = "";
}

// The window of each fade level, in lines from the scroll's: level 0
// inside the first, fading through levels 1 to 3 toward its edges.
constexpr double kFadeWindows[4][2] = {{0.5, 7.5}, {0.4, 7.6}, {0.3, 7.7}, {0.2, 7.8}};

// The line's fade level, -1 outside every window.
s32 fade_level(double f, s32 i) {
    for (s32 level = 0; level < 4; ++level)
        if (f + kFadeWindows[level][0] <= i && i <= f + kFadeWindows[level][1]) return level;
    return -1;
}

void draw_line(const char* text, double y, s32 fade) {
    if (!text) return;  // the slots stay null until credits are first loaded
    const s32 length = static_cast<s32>(std::strlen(text));
    if (length == 0) return;
    const s32 width = length * 8 > kFitWidth ? kFitWidth / length + 2 : kTextWidth;
    const s32 x = static_cast<s32>(kCentre) - length * (width - 2) / 2;
    draw_sprite_text(text, x, y, 0, 15, static_cast<u8>(fade), kTextHeight, width, 0, 0, width - 2);
}

// A preference of the INI file; on when the file or the key is missing.
s32 preference(const char* key) {
    const char* ini = zq_io_ini_path();
    s32 value = 0;
    if (!ini || zq_io_strfile_get_int(kPreferences, key, &value, ini) == 0) return 1;
    return value;
}

}  // namespace

void Load_Credits(const char* file) {
    ++game_credits_changes;
    set_empty();
    data_lines_allocate("aux buffer for credits", "Not enough memory for buffer in Load_Credits()");
    data_lines_open_or_end(file, "Cant open credits.txt file");
    game_credits_count = 0;
    while (data_lines_next()) {
        if (data_line[0] != '#') continue;
        if (game_credits_count >= CREDITS_SLOTS - 1) data_lines_fatal("Too many credits messages !!");
        game_credits[game_credits_count++] = data_lines_text("Cant allocate memory for game_credits");
    }
    release_data_lines();
}

void Free_Credits() {
    ++game_credits_changes;
    for (s32 i = game_credits_count - 1; i >= 0; --i) {
        zq_mem_free(const_cast<char*>(game_credits[i]));
        game_credits[i] = "";
    }
    game_credits_count = 0;
}

void Advance_Credits() {
    if (credits_position / kLineHeight > game_credits_count + kLinesPast)
        credits_position = credits_position == CREDITS_START ? kFirstRestart : kRestart;
    credits_position = static_cast<float>(credits_position + time_step * kSpeed);
}

void Draw_Credits() {
    const double f = credits_position / kLineHeight;
    for (s32 i = static_cast<s32>(f); i < f + kWindowLines; ++i) {
        if (i < 0 || i >= CREDITS_SLOTS) continue;
        const s32 fade = fade_level(f, i);
        if (fade >= 0) draw_line(game_credits[i], kLineHeight * i - credits_position, fade);
    }
}

void Credits_Language_Changed(const char* code) {
    char file[kFileNameSize];
    if (Language_File_Name("Credits", code, file, kFileNameSize)) {
        Free_Credits();
        Load_Credits(file);
    }
}

void Load_Preferences() {
    stars_on = preference("Stars") != 0;
    planets_on = preference("Planets") != 0;
}

void Save_Preferences() {
    const char* ini = zq_io_ini_path();
    if (!ini) return;
    zq_io_strfile_put_int(kPreferences, "Stars", stars_on, ini);
    zq_io_strfile_put_int(kPreferences, "Planets", planets_on, ini);
}
