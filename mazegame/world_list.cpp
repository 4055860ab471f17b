#include "mazegame/world_list.h"

#include <cstring>
#include <string_view>

#include "shell/data_lines.h"
#include "shell/data_names.h"
#include "shell/shell_media.h"
#include "tile3d/named_alloc.h"
#include "tile3d/text_line.h"

WorldInfo WorldList[WORLD_COUNT] = {};
u8 WorldSelection = 0;

namespace {

bool separator(char c) { return c == ' ' || c == ','; }

// The next token at `*at`, after any separators; `*at` moves past it.
std::string_view next_token(const char** at) {
    const char* p = *at;
    while (separator(*p)) ++p;
    const char* start = p;
    while (*p && !separator(*p)) ++p;
    *at = p;
    return std::string_view(start, static_cast<size_t>(p - start));
}

char* allocate_text(const char* tag, const char* no_memory_text) {
    char* text = static_cast<char*>(zq_mem_alooc(WORLD_TEXT_SIZE, tag));
    if (!text) data_lines_fatal("%s", no_memory_text);
    text[0] = '\0';
    return text;
}

// A stem or song token into its buffer: empty, or a safe name that fits.
// An unsafe one never reaches the buffer.
void store_name(char* buffer, std::string_view token) {
    if (token.empty()) return;
    char name[WORLD_TEXT_SIZE];
    const size_t kept = token.size() < sizeof name ? token.size() : sizeof name - 1;
    std::memcpy(name, token.data(), kept);
    name[kept] = '\0';
    if (kept < token.size() || !is_safe_data_name(name))
        data_lines_fatal("%s%s", "Unsafe file name in a world.dat file : ", name);
    std::memcpy(buffer, name, kept + 1);
}

void add_level(WorldInfo& world, const char* text) {
    if (world.level_count >= WORLD_MAX_LEVELS) data_lines_fatal("Too many levels in a world.dat file!!");
    WorldLevel& level = world.level[world.level_count];
    level = WorldLevel{};
    // Counted as soon as its first buffer exists, so that Free_Worlds finds
    // whatever was allocated.
    level.stem = allocate_text("world levelnames", "Cant allocate memory for world_levelnames");
    ++world.level_count;
    level.song = allocate_text("s3m filenames", "Cant allocate memory for s3m_filename");
    store_name(level.stem, next_token(&text));
    store_name(level.song, next_token(&text));
    s32 given = 0;
    for (; given < ENEMY_SPEED_LAPS; ++given) {
        const std::string_view token = next_token(&text);
        if (token.empty()) break;
        level.speed[given] = static_cast<s16>(saturating_number(token));
    }
    // No speed: all at the default; some: the last one given goes on.
    const s16 fill = given == 0 ? DEFAULT_ENEMY_SPEED : level.speed[given - 1];
    for (s32 lap = given; lap < ENEMY_SPEED_LAPS; ++lap) level.speed[lap] = fill;
}

void read_world(s32 w) {
    WorldInfo& world = WorldList[w];
    world.name = static_cast<char*>(zq_mem_alooc(WORLD_TEXT_SIZE, "world_name in load_worlds_levelnames"));
    if (!world.name) data_lines_fatal("Cant allocate memory for world_name");
    std::strcpy(world.name, "NO NAME");
    char path[] = "DATA\\WORLD?.DAT";
    *std::strchr(path, '?') = static_cast<char>('1' + w);
    data_lines_open_or_end(path, "%s%s", "Cant open the world.dat file ", path);
    while (data_lines_next()) {
        if (data_line[0] == '@') {
            std::strncpy(world.name, data_line + 1, WORLD_TEXT_SIZE - 1);
            world.name[WORLD_TEXT_SIZE - 1] = '\0';
        } else if (data_line[0] == '#') {
            add_level(world, data_line + 1);
        }
    }
    data_lines_close();
    // New games start in the first world: it must have a level to start on.
    if (w == 0 && world.level_count == 0) data_lines_fatal("%s%s", "No levels in the world.dat file ", path);
}

}  // namespace

void Load_Worlds_Filenames() {
    WorldSelection = Get_World_Selection();
    data_lines_allocate("aux buffer for load_worlds_levelnames",
                        "Not enough memory for buffer in Load_Worlds_Filenames()");
    for (s32 w = 0; w < WORLD_COUNT; ++w) read_world(w);
    release_data_lines();
}

void Free_Worlds() {
    for (WorldInfo& world : WorldList) {
        if (world.name) zq_mem_alooc_free(world.name);
        for (s32 i = 0; i < world.level_count; ++i) {
            if (world.level[i].stem) zq_mem_alooc_free(world.level[i].stem);
            if (world.level[i].song) zq_mem_alooc_free(world.level[i].song);
        }
        world = WorldInfo{};
    }
}
