#include "engine/io.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/list.h"
#include "engine/memory.h"
#include "engine/message_box.h"
#include "file_names.h"

namespace {

const char* const io_messages[] = {
    "malloc failed",
    "Could not open file",
    "Could not write to file",
    "Could not read from file",
    "Could not close file",
    "Could not rename file",
    "Could not remove file",
    "Passed NULL file pointer to zq_io_file_deinit",
    "One or more files were not closed",
    "Could not initialize the resource file",
    "Not enough memory for the resource table of content",
    "Could not open file in the resource",
    nullptr,  // code 12 was never used
    "Can't find the section in the string file",
    "Can't find the key in the string file",
    "Size of the key in the string file is greater than the size of the buffer",
    "Not enough free memory",
};

constexpr u32 kTrailerSize = 13;
constexpr u32 kTrailerMagic = 0xBABEFACEu;
constexpr u32 kEntryFieldsSize = 13;  // u32 offset, u32 size, u32 reserved, u8 key
// The smallest entry: two empty names and the numeric fields. An entry count
// above the TOC size over this cannot be real.
constexpr u32 kSmallestEntrySize = 1 + 1 + kEntryFieldsSize;
// Longest name looked up among the members; the lookup copy holds it and a NUL.
constexpr size_t kLookupNameSize = 256;
// Member writes are encoded through this much stack at a time.
constexpr size_t kWriteChunkSize = 512;

// One member of the resource file: pointers into the decoded TOC.
struct ZQ_RES_INDEX {
    char* name;
    char* alt_name;
    const u8* fields;
};

// The numeric fields of a TOC entry, which follow its two names.
struct ZQ_RES_ENTRY {
    off_t offset;  // of the member's first byte in the resource file
    u32 size;
    u8 key;        // every member byte is XORed with it
};

// The last 13 bytes of the resource file, stored as they are.
struct ZQ_RES_TRAILER {
    u32 magic;        // kTrailerMagic
    u32 toc_offset;   // where the TOC starts; it ends at the trailer
    u32 entry_count;
    u8 toc_key;       // every TOC byte is XORed with it
};

s32 io_module_id = -1;
const ZQ_IO_CONFIG* io_config = nullptr;
ZQ_LIST* open_files = nullptr;
s32 open_file_count = 0;
std::string base_directory;
u8* toc = nullptr;
u32 toc_size = 0;
ZQ_RES_INDEX* member_index = nullptr;
u32 member_count = 0;
char* ini_path = nullptr;
std::string resource_problem;  // why the resource file was not loaded; empty when it was
bool resource_on_disk = false;  // something has the resource file's name; set by zq_io_init

void xor_bytes(u8* bytes, size_t count, u8 key) {
    for (size_t i = 0; i < count; ++i) {
        bytes[i] ^= key;
    }
}

ZQ_RES_ENTRY read_entry(const u8* fields) {
    return {static_cast<off_t>(zq_read_le32(fields)), zq_read_le32(fields + 4), fields[12]};
}

ZQ_RES_TRAILER read_trailer(const u8* bytes) {
    return {zq_read_le32(bytes), zq_read_le32(bytes + 4), zq_read_le32(bytes + 8), bytes[12]};
}

// Where a member record's bytes lie; false for a loose file.
bool member_place(const ZQ_FILE* file, ZQ_RES_ENTRY& place) {
    if (file->member <= 0 || !member_index || static_cast<u32>(file->member) > member_count) {
        return false;
    }
    place = read_entry(member_index[file->member - 1].fields);
    return true;
}

bool is_usable(const ZQ_FILE* file) {
    return file && file->stream;
}

// Position relative to the member's start.
off_t member_position(const ZQ_FILE* file, const ZQ_RES_ENTRY& place) {
    const off_t position = ftello(file->stream);
    return position < 0 ? position : position - place.offset;
}

// Bytes that may still be written before the member's end.
uint64_t member_room(const ZQ_FILE* file, const ZQ_RES_ENTRY& place) {
    const off_t position = member_position(file, place);
    if (position < 0 || position >= static_cast<off_t>(place.size)) {
        return 0;
    }
    return place.size - static_cast<uint64_t>(position);
}

s32 clamp_position(off_t position) {
    return (position < INT32_MIN || position > INT32_MAX) ? -1 : static_cast<s32>(position);
}

void release_table_of_contents() {
    if (member_index) {
        zq_mem_free(member_index);
        member_index = nullptr;
    }
    if (toc) {
        zq_mem_free(toc);
        toc = nullptr;
    }
    member_count = 0;
    toc_size = 0;
}

// The NUL-terminated name at `at` inside the TOC, moving `at` past it; null
// when it does not end inside the TOC.
char* take_name(u32& at) {
    if (at >= toc_size) {
        return nullptr;
    }
    const void* end = memchr(toc + at, 0, toc_size - at);
    if (!end) {
        return nullptr;
    }
    char* name = reinterpret_cast<char*>(toc + at);
    at = static_cast<u32>(static_cast<const u8*>(end) - toc) + 1;
    return name;
}

// Walks the decoded TOC once. False when an entry runs past the TOC or its
// member's bytes run past the TOC's start: then no part of it may be used.
bool index_entries(u32 entry_count, u32 toc_offset) {
    u32 at = 0;
    for (u32 i = 0; i < entry_count; ++i) {
        char* name = take_name(at);
        char* alt_name = name ? take_name(at) : nullptr;
        if (!alt_name || toc_size - at < kEntryFieldsSize) {
            return false;
        }
        const u8* fields = toc + at;
        at += kEntryFieldsSize;
        const ZQ_RES_ENTRY entry = read_entry(fields);
        if (entry.offset > toc_offset || entry.size > toc_offset - entry.offset) {
            return false;
        }
        zq_string_upper(name);
        zq_string_upper(alt_name);
        member_index[i] = {name, alt_name, fields};
    }
    member_count = entry_count;
    return true;
}

// Loads the TOC of the open resource file: null, or what is wrong with it.
const char* read_table_of_contents(ZQ_FILE* file) {
    if (zq_io_file_seek(file, 0, SEEK_END) != 0) {
        return "it cannot be read";
    }
    // Past 2 GiB the position does not fit and tell gives -1.
    const s32 file_size = zq_io_file_tell(file);
    if (file_size < 0) {
        return "it is larger than 2 GiB";
    }
    if (file_size < static_cast<s32>(kTrailerSize)) {
        return "it is shorter than its 13-byte trailer";
    }
    const u32 table_end = static_cast<u32>(file_size) - kTrailerSize;
    u8 trailer_bytes[kTrailerSize];
    if (zq_io_file_seek(file, static_cast<s32>(table_end), SEEK_SET) != 0 ||
        zq_io_file_read(file, trailer_bytes, 1, kTrailerSize) != kTrailerSize) {
        return "its trailer cannot be read";
    }
    const ZQ_RES_TRAILER trailer = read_trailer(trailer_bytes);
    const u32 toc_offset = trailer.toc_offset;
    const u32 entry_count = trailer.entry_count;
    if (trailer.magic != kTrailerMagic || toc_offset >= table_end) {
        return "its trailer is damaged";
    }
    const u32 size = table_end - toc_offset;
    if (entry_count > size / kSmallestEntrySize) {
        return "its table of contents is damaged";
    }
    toc = static_cast<u8*>(zq_mem_malloc(size));
    member_index = static_cast<ZQ_RES_INDEX*>(zq_mem_malloc((entry_count + 1) * sizeof(ZQ_RES_INDEX)));
    if (!toc || !member_index) {
        zq_io_report(ZQ_IO_ERR_TOC_MEMORY);
        return "there is not enough memory for its table of contents";
    }
    toc_size = size;
    if (zq_io_file_seek(file, static_cast<s32>(toc_offset), SEEK_SET) != 0 ||
        zq_io_file_read(file, toc, 1, size) != size) {
        return "its table of contents cannot be read";
    }
    xor_bytes(toc, size, trailer.toc_key);
    memset(member_index, 0, (entry_count + 1) * sizeof(ZQ_RES_INDEX));
    return index_entries(entry_count, toc_offset) ? nullptr : "its table of contents is damaged";
}

const char* load_table_of_contents(const char* resource_name) {
    ZQ_FILE* file = zq_io_file_open(resource_name, "rb");
    if (!file) {
        return zq_io_open_failure(resource_name);
    }
    const char* problem = read_table_of_contents(file);
    zq_io_file_close(file);
    return problem;
}

// The mode of a member's own stream on the resource file. Every writing mode
// becomes "r+b": "w" would truncate the whole resource file. Null for append
// modes, which would write past the trailer, and for modes fopen knows not.
const char* member_mode(const char* mode) {
    if (!mode || (mode[0] != 'r' && mode[0] != 'w') || strchr(mode, 'a')) {
        return nullptr;
    }
    return (mode[0] == 'w' || strchr(mode, '+')) ? "r+b" : "rb";
}

// Opens the first member named `name` whose stream opens. `refused` is set
// when a member matched but the mode cannot be used on a member.
FILE* open_member(ZQ_FILE* file, const char* name, const char* mode, bool& refused) {
    char wanted[kLookupNameSize];
    const size_t length = strnlen(name, kLookupNameSize);
    if (length >= kLookupNameSize) {
        return nullptr;  // longer than any member name can be
    }
    memcpy(wanted, name, length + 1);
    zq_string_upper(wanted);
    const char* stream_mode = member_mode(mode);
    for (u32 i = 0; i < member_count; ++i) {
        const ZQ_RES_INDEX& entry = member_index[i];
        if (strcmp(entry.name, wanted) != 0 && strcmp(entry.alt_name, wanted) != 0) {
            continue;
        }
        if (!stream_mode) {
            refused = true;
            return nullptr;
        }
        FILE* stream = open_game_file(io_config->resource_file_name, stream_mode);
        if (!stream || fseeko(stream, zq_read_le32(entry.fields), SEEK_SET) != 0) {
            if (stream) {
                fclose(stream);
            }
            zq_io_report(ZQ_IO_ERR_MEMBER_OPEN);
            continue;
        }
        file->member = static_cast<s32>(i) + 1;
        return stream;
    }
    return nullptr;
}

std::string current_directory_with_separator() {
    std::string directory(256, '\0');
    while (!getcwd(directory.data(), directory.size())) {
        if (errno != ERANGE) {
            return "";
        }
        directory.resize(directory.size() * 2);
    }
    directory.resize(strlen(directory.c_str()));
    if (directory.empty() || directory.back() != '/') {
        directory += '/';
    }
    return directory;
}

// A name without any folder part: settings stay in the game's folder.
bool is_bare_file_name(const char* name) {
    return name[0] != '\0' && !strpbrk(name, "/\\:") && strcmp(name, ".") != 0 && strcmp(name, "..") != 0;
}

bool alerts_enabled() {
    return zq_error_alerts_enabled(io_config ? io_config->show_errors : 0);
}

}  // namespace

void zq_io_report(s32 code) {
    const ZQ_CONFIG flags{io_config ? io_config->show_errors : 0};
    zq_error_report(io_module_id, &flags, code);
}

s32 zq_io_init(const ZQ_IO_CONFIG* config) {
    io_config = config;
    io_module_id = zq_error_register("File I/O", zq_error_table(io_messages));
    zq_list_create(&open_files);
    open_file_count = 0;
    base_directory = current_directory_with_separator();
    resource_problem.clear();
    resource_on_disk = false;
    if (!config || !config->resource_file_name) {
        return 1;
    }
    struct stat state;
    resource_on_disk = ::lstat(resolve_read_path(config->resource_file_name).c_str(), &state) == 0 || errno != ENOENT;
    const char* problem = load_table_of_contents(config->resource_file_name);
    if (!problem) {
        return 1;
    }
    resource_problem = problem;
    release_table_of_contents();
    zq_io_report(ZQ_IO_ERR_RESOURCE);
    return 0;
}

s32 zq_io_deinit() {
    if (open_file_count > 0) {
        zq_io_report(ZQ_IO_ERR_NOT_CLOSED);
    }
    if (open_files) {
        char line[ZQ_ERROR_TEXT_SIZE];
        zq_list_rewind(open_files);
        while (zq_list_more(open_files)) {
            auto* file = static_cast<ZQ_FILE*>(zq_list_next(open_files));
            snprintf(line, sizeof line, "Name: '%s'", file->name);
            if (alerts_enabled()) {
                zq_message_box(line, "File I/O Info", 0);
            }
            zq_io_file_close(file);
        }
        zq_list_destroy(open_files);
        open_files = nullptr;
    }
    open_file_count = 0;
    release_table_of_contents();
    if (ini_path) {
        zq_mem_free(ini_path);
        ini_path = nullptr;
    }
    return 1;
}

ZQ_FILE* zq_io_file_init() {
    auto* file = static_cast<ZQ_FILE*>(zq_mem_malloc(sizeof(ZQ_FILE)));
    if (!file) {
        zq_io_report(ZQ_IO_ERR_MALLOC);
        return nullptr;
    }
    memset(file, 0, sizeof *file);
    if (!zq_string_create(&file->name)) {
        zq_mem_free(file);
        zq_io_report(ZQ_IO_ERR_MALLOC);
        return nullptr;
    }
    zq_list_append(open_files, file);
    return file;
}

s32 zq_io_file_deinit(ZQ_FILE* file) {
    if (!file) {
        zq_io_report(ZQ_IO_ERR_NULL_FILE);
        return 0;
    }
    zq_string_destroy(file->name);
    zq_list_remove(open_files, file);
    zq_mem_free(file);
    return 1;
}

ZQ_FILE* zq_io_file_open(const char* name, const char* mode) {
    ZQ_FILE* file = zq_io_file_init();
    if (!file) {
        return nullptr;
    }
    bool refused = false;
    if (name) {
        zq_string_set(file->name, name);
        if (member_index) {
            file->stream = open_member(file, name, mode, refused);
        }
        if (!file->stream && !refused && mode) {
            file->stream = open_game_file(name, mode);
        }
    }
    if (!file->stream) {
        zq_error_set_detail(file->name);
        zq_io_report(ZQ_IO_ERR_OPEN);
        zq_io_file_deinit(file);
        return nullptr;
    }
    file->open = 1;
    open_file_count++;
    return file;
}

const char* zq_io_open_failure(const char* name) {
    const char* problem = zq_io_file_problem(name);
    return problem ? problem : "it did not open";
}

std::string zq_io_file_found_name(const ZQ_FILE* file) {
    if (!file) return "";
    if (file->member > 0 && member_index && static_cast<u32>(file->member) <= member_count)
        return std::string(member_index[file->member - 1].name) + " in " +
               resolve_read_path(io_config->resource_file_name);
    return resolve_read_path(file->name ? file->name : "");
}

std::string zq_io_found_name(const char* name) {
    ZQ_FILE* file = zq_io_file_open(name, "rb");
    if (!file) return resolve_read_path(name ? name : "");
    std::string found = zq_io_file_found_name(file);
    zq_io_file_close(file);
    return found;
}

const char* zq_io_resource_problem() {
    return resource_problem.empty() ? nullptr : resource_problem.c_str();
}

const char* zq_io_resource_damage() {
    return resource_on_disk ? zq_io_resource_problem() : nullptr;
}

const char* zq_io_file_problem(const char* name) {
    if (ZQ_FILE* file = zq_io_file_open(name, "rb")) {
        const bool empty = zq_io_file_seek(file, 0, SEEK_END) != 0 || zq_io_file_tell(file) <= 0;
        zq_io_file_close(file);
        return empty ? "the file is empty" : nullptr;
    }
    struct stat state;
    const std::string path = resolve_read_path(name ? name : "");
    if (::stat(path.c_str(), &state) != 0) return errno == ENOENT ? "the file does not exist" : std::strerror(errno);
    if (S_ISDIR(state.st_mode)) return "the name is a folder";
    if (S_ISFIFO(state.st_mode)) return "the name is not a regular file (a FIFO)";
    if (S_ISSOCK(state.st_mode)) return "the name is not a regular file (a socket)";
    if (S_ISCHR(state.st_mode) || S_ISBLK(state.st_mode)) return "the name is not a regular file (a device)";
    if (!S_ISREG(state.st_mode)) return "the name is not a regular file";
    return ::access(path.c_str(), R_OK) != 0 ? std::strerror(errno) : "the file cannot be opened";
}

s32 zq_io_file_close(ZQ_FILE* file) {
    if (!file) {
        zq_io_report(ZQ_IO_ERR_NULL_FILE);
        return EOF;
    }
    // fclose lets go of the stream even when it fails, so the record goes too.
    const s32 result = file->stream ? fclose(file->stream) : 0;
    file->stream = nullptr;
    if (result != 0) {
        zq_io_report(ZQ_IO_ERR_CLOSE);
    }
    if (file->open) {
        open_file_count--;
    }
    zq_io_file_deinit(file);
    return result;
}

u32 zq_io_file_read(ZQ_FILE* file, void* buf, u32 size, u32 count) {
    if (!is_usable(file) || !buf || size == 0 || count == 0) {
        return 0;
    }
    // A member ends where its bytes end, as a loose file does: the bytes after
    // it belong to the next member or to the table of contents.
    ZQ_RES_ENTRY place;
    const bool member = member_place(file, place);
    uint64_t wanted = static_cast<uint64_t>(size) * count;
    if (member) {
        wanted = std::min(wanted, member_room(file, place));
    }
    const size_t got = fread(buf, 1, static_cast<size_t>(wanted), file->stream);
    if (member) {
        xor_bytes(static_cast<u8*>(buf), got, place.key);
    }
    return static_cast<u32>(got / size);
}

u32 zq_io_file_write(ZQ_FILE* file, const void* buf, u32 size, u32 count) {
    if (!is_usable(file) || !buf || size == 0 || count == 0) {
        return 0;
    }
    ZQ_RES_ENTRY place;
    if (!member_place(file, place)) {
        return static_cast<u32>(fwrite(buf, size, count, file->stream));
    }
    // Only whole items that end inside the member: the bytes after it belong
    // to the next member or to the table of contents.
    const uint64_t items = std::min<uint64_t>(count, member_room(file, place) / size);
    const uint64_t total = items * size;
    const u8* source = static_cast<const u8*>(buf);
    u8 chunk[kWriteChunkSize];
    uint64_t written = 0;
    while (written < total) {
        const size_t part = static_cast<size_t>(std::min<uint64_t>(total - written, sizeof chunk));
        memcpy(chunk, source + written, part);
        xor_bytes(chunk, part, place.key);
        const size_t put = fwrite(chunk, 1, part, file->stream);
        written += put;
        if (put != part) {
            break;
        }
    }
    return static_cast<u32>(written / size);
}

s32 zq_io_file_getc(ZQ_FILE* file) {
    if (!is_usable(file)) {
        return -1;
    }
    ZQ_RES_ENTRY place;
    const bool member = member_place(file, place);
    if (member && member_room(file, place) == 0) {
        return -1;
    }
    const int c = fgetc(file->stream);
    if (c == EOF) {
        return -1;
    }
    return member ? (c ^ place.key) : c;
}

char* zq_io_file_gets(char* buf, s32 n, ZQ_FILE* file) {
    if (!buf || n <= 0 || !is_usable(file)) {
        return nullptr;
    }
    ZQ_RES_ENTRY place;
    if (!member_place(file, place)) {
        return fgets(buf, n, file->stream);
    }
    off_t position = member_position(file, place);
    s32 stored = 0;
    bool at_end = false;
    while (stored < n - 1) {
        if (position < 0 || position >= static_cast<off_t>(place.size)) {
            at_end = true;
            break;
        }
        const int c = fgetc(file->stream);
        if (c == EOF) {
            at_end = true;
            break;
        }
        ++position;
        const char decoded = static_cast<char>(c ^ place.key);
        if (decoded == '\n') {
            break;
        }
        buf[stored++] = decoded;
    }
    buf[stored] = '\0';
    return at_end ? nullptr : buf;
}

s32 zq_io_file_putc(ZQ_FILE* file, s32 c) {
    // No record to write to fails like any other write.
    s32 result = EOF;
    ZQ_RES_ENTRY place;
    if (is_usable(file)) {
        if (!member_place(file, place)) {
            result = fputc(c, file->stream);
        } else if (member_room(file, place) > 0) {
            result = fputc(c ^ place.key, file->stream);
        }
    }
    if (result == EOF) {
        zq_io_report(ZQ_IO_ERR_WRITE);
        return -1;
    }
    return result;
}

s32 zq_io_file_puts(const char* s, ZQ_FILE* file) {
    if (!s || !is_usable(file)) {
        zq_io_report(ZQ_IO_ERR_WRITE);
        return -1;
    }
    ZQ_RES_ENTRY place;
    if (member_place(file, place)) {
        s32 result = 0;
        for (const char* c = s; *c; ++c) {
            result = zq_io_file_putc(file, static_cast<u8>(*c));
            if (result == -1) {
                break;
            }
        }
        return result;
    }
    if (fputs(s, file->stream) == EOF) {
        zq_io_report(ZQ_IO_ERR_WRITE);
        return -1;
    }
    return 0;
}

s32 zq_io_file_seek(ZQ_FILE* file, s32 offset, s32 whence) {
    if (!is_usable(file) || whence < 0 || whence > 2) {
        return -1;
    }
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    ZQ_RES_ENTRY place;
    if (!member_place(file, place)) {
        return fseeko(file->stream, offset, kWhence[whence]);
    }
    // Relative to the member; nothing before its start can be reached, as
    // nothing before a loose file's start can.
    const off_t origin[] = {0, member_position(file, place), static_cast<off_t>(place.size)};
    if (origin[whence] < 0 || origin[whence] + offset < 0) {
        return -1;
    }
    return fseeko(file->stream, place.offset + origin[whence] + offset, SEEK_SET);
}

s32 zq_io_file_tell(ZQ_FILE* file) {
    if (!is_usable(file)) {
        return -1;
    }
    ZQ_RES_ENTRY place;
    if (!member_place(file, place)) {
        return clamp_position(ftello(file->stream));
    }
    return clamp_position(member_position(file, place));
}

s32 zq_io_file_eof(ZQ_FILE* file) {
    if (!is_usable(file)) {
        return 0;
    }
    ZQ_RES_ENTRY place;
    if (!member_place(file, place)) {
        return feof(file->stream) ? ZQ_IO_EOF : 0;
    }
    return member_position(file, place) >= static_cast<off_t>(place.size) ? ZQ_IO_EOF : 0;
}

void zq_io_file_rewind(ZQ_FILE* file) {
    if (!is_usable(file)) {
        return;
    }
    ZQ_RES_ENTRY place;
    if (member_place(file, place)) {
        zq_io_file_seek(file, 0, 0);
    } else {
        rewind(file->stream);
    }
}

void zq_io_file_flush(ZQ_FILE* file) {
    if (is_usable(file)) {
        fflush(file->stream);
    }
}

s32 zq_io_file_is_open(ZQ_FILE* file) {
    if (!file) {
        zq_io_report(ZQ_IO_ERR_NULL_FILE);
        return 0;
    }
    return file->open;
}

s32 zq_io_file_rename(ZQ_FILE* file, const char* new_name) {
    if (!file || file->member != 0 || !new_name ||
        rename(resolve_read_path(file->name).c_str(), resolve_write_path(new_name).c_str()) != 0) {
        zq_io_report(ZQ_IO_ERR_RENAME);
        return -1;
    }
    return 0;
}

s32 zq_io_file_remove(ZQ_FILE* file) {
    if (!file || file->member != 0 || remove(resolve_read_path(file->name).c_str()) != 0) {
        zq_io_report(ZQ_IO_ERR_REMOVE);
        return -1;
    }
    return 0;
}

s32 zq_io_member_count() {
    return static_cast<s32>(member_count);
}

const char* zq_io_member_name(s32 index, s32 alternative) {
    if (index < 0 || static_cast<u32>(index) >= member_count) {
        return nullptr;
    }
    return alternative ? member_index[index].alt_name : member_index[index].name;
}

void zq_io_base_dir(char* buf, u32 size) {
    if (!buf || size == 0) {
        return;
    }
    const std::string directory = current_directory_with_separator();
    if (directory.size() >= size) {
        buf[0] = '\0';
        return;
    }
    memcpy(buf, directory.c_str(), directory.size() + 1);
}

const char* zq_io_ini_path() {
    if (ini_path) {
        return ini_path;
    }
    if (!io_config || !io_config->ini_file_name || !is_bare_file_name(io_config->ini_file_name)) {
        return nullptr;
    }
    const size_t name_length = strlen(io_config->ini_file_name);
    char* path = static_cast<char*>(zq_mem_malloc(static_cast<u32>(base_directory.size() + name_length + 1)));
    if (!path) {
        zq_io_report(ZQ_IO_ERR_NO_MEMORY);
        return nullptr;
    }
    memcpy(path, base_directory.data(), base_directory.size());
    memcpy(path + base_directory.size(), io_config->ini_file_name, name_length + 1);
    ini_path = path;
    return ini_path;
}
