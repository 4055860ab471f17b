/*
 * Fills the level table in two layers: set_defaults gives each slot a playable wave, then
 * Levels_Init overwrites slots 1 and up with what the file says. Each key line goes through
 * read_key_line to the reader for its field. The type comes first because it allocates the slot's
 * buffers and decides which line lengths are accepted. A slot's text pointers refer either to
 * constants or to buffers the slot owns, and Free_Levels puts them back on the constants. The
 * readers rely on data_lines_fatal not returning.
 */
#include "spacegame/levels_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

#include "shell/data_lines.h"
#include "tile3d/named_alloc.h"
#include "tile3d/text_line.h"

// Zeroed until Levels_Init runs, so the text pointers of a slot are null before that.
LevelInfo LevelTable[LEVEL_SLOTS] = {};
RingInfo RingFormation[ENEMY_LINES] = {};
s32 level_count = 0;

namespace {

constexpr char kKeys[] = "!@#$%^&*(";  // in the order a level gives them
constexpr s32 kKeyCount = 9;
constexpr s32 kFirstLineKey = 5;       // '^': the keys from here on are the enemy lines
// Repeated digits give a kind a larger share: 3 and 5 stand three times each among the ten, the
// others once.
constexpr const char* kDefaultKinds = "0123334555";
constexpr const char* kDefaultLine = "AAAAAAAAAA";
// The places add up to 40, the same as a full grid of four lines of ten. The signs of the turn
// alternate, so neighbouring rings turn opposite ways.
constexpr RingInfo kRings[ENEMY_LINES] = {{16, 24.0f, 7.0f, 5}, {12, 18.0f, 5.5f, -6}, {8, 12.0f, 4.0f, 12},
                                          {4, 8.0f, 2.5f, -8}};
constexpr const char* kRingLineNames[ENEMY_LINES] = {"first", "second", "3rd", "4th"};

// Overwrites the buffer pointers without freeing them, so buffers a slot owns must be released
// first, as Free_Levels does.
void set_defaults() {
    for (s32 i = 0; i < LEVEL_SLOTS; ++i) {
        LevelInfo& slot = LevelTable[i];
        slot = LevelInfo{};
        slot.type = FORMATION_GRID;
        slot.speed = 3.8f;
        slot.bomb_interval = 15;
        slot.bomb_chance = 85;
        slot.bomb_kinds = kDefaultKinds;
        for (const char*& line : slot.lines) line = kDefaultLine;
        // No key in the file sets the two mothership values, so these also hold for levels read
        // from it. The delay reaches its cap of 700 at slot 8; the speed is 47 at slot 7 and
        // capped at 48 from slot 8.
        slot.mothership_delay = static_cast<u16>(std::min(300 + 50 * i, 700));
        slot.mothership_speed = static_cast<u16>(std::min(26 + 3 * i, 48));
    }
    std::copy(std::begin(kRings), std::end(kRings), RingFormation);
}

// Never returns null: a failed allocation ends the program. The first byte is cleared so that a
// buffer not yet filled reads as an empty string.
char* allocate(u32 size, const char* tag, const char* no_memory_text) {
    char* block = static_cast<char*>(zq_mem_alooc(size, tag));
    if (!block) data_lines_fatal("%s", no_memory_text);
    block[0] = '\0';
    return block;
}

// The range is checked before the value is narrowed to u16, so 65537 cannot pass as 1. The new
// buffers stay unused until their own lines are read; until then the slot's pointers keep the
// defaults.
void read_type(LevelInfo& slot, const char* value) {
    const s32 type = saturating_number(value);
    if (type != FORMATION_GRID && type != FORMATION_RINGS) data_lines_fatal("Level type should be 1 or 2!");
    slot.type = static_cast<u16>(type);
    slot.kinds_buffer = allocate(BOMB_KINDS_SIZE, "level alien bullets", "Not enough memory for level alien bullets");
    for (char*& line : slot.line_buffers)
        line = allocate(ENEMY_LINE_SIZE, "level enemies", "Not enough memory for level enemies");
}

// Every kind names a row of the bomb table, and the picking divides by the
// count: 1..199 digits 0..5.
void read_bomb_kinds(LevelInfo& slot, const char* value, s32 level) {
    const std::string_view kinds(value);
    const bool valid = !kinds.empty() && kinds.size() < BOMB_KINDS_SIZE &&
                       std::all_of(kinds.begin(), kinds.end(), [](char c) { return c >= '0' && c <= '5'; });
    if (!valid)
        data_lines_fatal("Bomb kinds in levels.txt file should be 1 to 199 digits from 0 to 5, in level %d", level);
    // The text is copied, its NUL included, because the line buffer is released after loading
    // while the slot lives on.
    std::memcpy(slot.kinds_buffer, value, kinds.size() + 1);
    slot.bomb_kinds = slot.kinds_buffer;
}

void read_enemy_line(LevelInfo& slot, s32 line, const char* value) {
    const size_t length = std::strlen(value);
    if (slot.type == FORMATION_GRID && length != GRID_COLUMNS)
        data_lines_fatal("The lenght of an enemy forces line in level type 1 should be 10");
    const s32 places = kRings[line].places;
    if (slot.type == FORMATION_RINGS && length != static_cast<size_t>(places))
        data_lines_fatal("The lenght of an enemy forces line in level type 2 should be %d for the %s line", places,
                         kRingLineNames[line]);
    // The length checks above bound this copy: the longest accepted line is 16 letters, 17 bytes
    // with the NUL, in a buffer of 20.
    std::memcpy(slot.line_buffers[line], value, length + 1);
    slot.lines[line] = slot.line_buffers[line];
}

// One key line of level `level`, the key's position being `key`.
void read_key_line(s32 level, s32 key, const char* value) {
    LevelInfo& slot = LevelTable[level];
    switch (key) {
    case 0: read_type(slot, value); break;
    // The file holds tenths: 38 gives a speed of 3.8.
    case 1: slot.speed = static_cast<float>(saturating_number(value) * 0.1); break;
    case 2: slot.bomb_interval = static_cast<u16>(saturating_number(value)); break;
    case 3: slot.bomb_chance = static_cast<u16>(saturating_number(value)); break;
    case 4: read_bomb_kinds(slot, value, level); break;
    default: read_enemy_line(slot, key - kFirstLineKey, value); break;
    }
}

}  // namespace

void Levels_Init() {
    set_defaults();
    data_lines_allocate("aux buffer for load levels information", "Not enough memory for buffer in Levels_Init()");
    data_lines_open_or_end(LEVELS_FILE, "Cant open levels.txt file");
    s32 level = 1;
    s32 seen = 0;
    while (data_lines_next()) {
        // An empty line needs its own test, because strchr also finds the terminating NUL and
        // would return key 9.
        const char* found = data_line[0] ? std::strchr(kKeys, data_line[0]) : nullptr;
        if (!found) continue;
        const s32 key = static_cast<s32>(found - kKeys);
        // Keys must come in order with none left out or repeated: after '!' and '@', seen is 2 and
        // only '#' is accepted. Comment lines were skipped above and do not count.
        if (key != seen)
            data_lines_fatal("Parameter missing in levels.txt file, during definition of level %d", level);
        ++seen;
        read_key_line(level, key, data_line + 1);
        if (key == kKeyCount - 1) {
            seen = 0;
            // Closing level 48 moves level to 49, which is still allowed; closing a 49th makes it
            // 50 and ends the program.
            if (++level > MAX_LEVELS + 1) data_lines_fatal("Too many levels in levels.txt file");
        }
    }
    release_data_lines();
    // Only levels closed by their ninth key count. Values of one cut off by the end of the file
    // remain in the slot after the last, the one Level_Info falls back on.
    level_count = level - 1;
    // Allowed, but most likely a damaged file: the one line that says so.
    if (level_count == 0) std::fprintf(stderr, "%s defines no level: every wave is the default one.\n", LEVELS_FILE);
}

void Free_Levels() {
    for (LevelInfo& slot : LevelTable) {
        if (slot.kinds_buffer) zq_mem_alooc_free(slot.kinds_buffer);
        for (char* line : slot.line_buffers)
            if (line) zq_mem_alooc_free(line);
    }
    // Nothing may point at the freed buffers.
    set_defaults();
    level_count = 0;
}

const LevelInfo& Level_Info(s32 level) {
    const s32 default_slot = level_count + 1;
    // With 12 levels, 5 gives slot 5, while 0, 13 and 40 all give slot 13. The highest fallback is
    // slot 49, the last in the table.
    return LevelTable[level >= 1 && level <= default_slot ? level : default_slot];
}
