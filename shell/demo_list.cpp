#include "shell/demo_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/message_box.h"
#include "shell/data_names.h"
#include "tile3d/error_box.h"

namespace {

constexpr const char* kPlaylistFile = "data\\demos.dat";
// Room for an unsafe entry's path in its box and line: enough to tell it.
constexpr size_t kShownNameSize = 48;

// The file the box "Cant open demo file" means, and why, before the box.
void tell_demo_file_unopened(const char* name) {
    std::fprintf(stderr, "The demo file %s cannot be opened: %s.\n", name, zq_io_open_failure(name));
}

bool is_entry(char first) {
    return first == DEMO_ENTRY_GAME || first == DEMO_ENTRY_STILL || first == DEMO_ENTRY_ANIMATION;
}

// data_line, an entry line, into `entry`.
void parse_entry(DemoEntry* entry) {
    const char* line = data_line;
    const size_t length = std::strlen(line);
    entry->kind = line[0];
    const char* name = line + 1;
    entry->still_time = entry->kind == DEMO_ENTRY_ANIMATION ? 1.0f : 0.0f;
    if (entry->kind == DEMO_ENTRY_STILL) {
        char digits[4] = {};
        std::memcpy(digits, line + 1, length < 4 ? length - 1 : 3);
        entry->still_time = static_cast<float>(std::atoi(digits));
        // A line too short for a path names none.
        name = length >= 5 ? line + 5 : "";
    }
    std::strcpy(entry->name, name);
}

// An entry that names no safe path ends the program: the box's text is
// fixed, with the entry's path made printable and cut short; the file as it
// is found and the entry's number go on stderr beside it.
[[noreturn]] void refuse_unsafe_entry(s32 number, const char* name) {
    char shown[kShownNameSize];
    zq_box_printable(shown, sizeof shown, name[0] ? name : "(an entry that names no file)");
    std::fprintf(stderr, "The demo list %s is damaged: its entry %d names no safe file (%s).\n",
                 zq_io_file_found_name(data_lines_file).c_str(), static_cast<int>(number), shown);
    data_lines_fatal("%s%s", "Unsafe file name in demos.dat : ", shown);
}

}  // namespace

void Read_Demo_Entry(s32* playlist_index, DemoEntry* entry) {
    data_lines_allocate("buffer for demo init", "Not enough memory for buffer in Demo_Init()");
    if (!data_lines_open(kPlaylistFile)) {
        tell_demo_file_unopened(kPlaylistFile);
        data_lines_fatal("Cant open demo file");
    }
    // Every entry is checked at every read, so damage anywhere in the list
    // shows as the attract mode starts, not when play reaches it.
    s32 count = 0;
    DemoEntry parsed;
    while (data_lines_next()) {
        if (!is_entry(data_line[0])) continue;
        parse_entry(&parsed);
        if (!is_safe_data_path(parsed.name)) refuse_unsafe_entry(count, parsed.name);
        if (count == 0 || count == *playlist_index) *entry = parsed;
        ++count;
    }
    if (count == 0) data_lines_fatal("There should be at least 1 demo is demos.dat!");
    if (*playlist_index < 0 || count <= *playlist_index) {
        // Past the last entry: entry 0, which the scan kept, plays again.
        *playlist_index = 0;
    }
    release_data_lines();
    ++*playlist_index;
}

void Start_Demo_Entry(s32* playlist_index, DemoEntry* entry, bool (*start)(const DemoEntry& entry)) {
    s32 first_passed = -1;  // the first entry passed over
    for (;;) {
        Read_Demo_Entry(playlist_index, entry);
        const s32 taken = *playlist_index - 1;
        if (taken == first_passed) fatal_error("No entry of demos.dat can be played");
        if (start(*entry)) return;
        if (first_passed < 0) first_passed = taken;
    }
}

u32 Read_Demo_File(const char* name, u8* buffer, u32 capacity) {
    ZQ_FILE* file = zq_io_file_open(name, "rb");
    if (!file) {
        tell_demo_file_unopened(name);
        fatal_error("Cant open demo file");
    }
    const u32 read = zq_io_file_read(file, buffer, 1, capacity);
    zq_io_file_close(file);
    return read;
}

const char* Demo_File_Size_Problem(size_t size) {
    return size == 0 ? "the file is empty" : "it is shorter than its head";
}

void Tell_Demo_File_Skipped(const char* name, const char* reason) {
    std::fprintf(stderr, "The demo file %s is passed over: %s.\n", name, reason);
}

u32 Demo_File_U32(const u8* bytes) {
    return static_cast<u32>(bytes[0]) | static_cast<u32>(bytes[1]) << 8 | static_cast<u32>(bytes[2]) << 16 |
           static_cast<u32>(bytes[3]) << 24;
}
