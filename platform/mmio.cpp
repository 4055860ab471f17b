/*
 * Reads RIFF chunks through a fixed table of stdio files. mmioOpen claims a free slot and packs it
 * into the handle, and the other calls turn the handle back into that slot with file_of before
 * anything else. A typical caller descends into the outer chunk, passes the filled MMCKINFO as the
 * parent of the next descent, reads, then ascends with the inner one. Each slot's pos mirrors the
 * stream's own position, so seeks and reads update both. The mutex covers the table only, not
 * seeks or reads, so calls on one handle must not overlap.
 */
#include "mmio.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>

#include "file_names.h"

// Never dereferenced: a handle is a packed number in pointer form.
struct HMMIO__ {};

namespace {

struct MmioFile {
    bool used = false;
    uint32_t generation = 0;
    std::FILE* file = nullptr;
    uint64_t size = 0;  // capped at what 32-bit RIFF offsets can reach
    uint64_t pos = 0;   // where the next read starts
};

constexpr FOURCC kRiff = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC kList = mmioFOURCC('L', 'I', 'S', 'T');
constexpr uint64_t kChunkHeaderBytes = 8;
constexpr uint64_t kTypeBytes = 4;

std::mutex g_mutex;
MmioFile g_files[kMmioFilesMax];
// Shared by all slots and changed under g_mutex, so reopening a slot gives it a different
// generation.
uint32_t g_next_generation = 1;

// Handles carry a generation, so a handle used after its close is refused
// instead of reaching whatever file took its slot.
HMMIO make_handle(int slot, uint32_t generation) {
    // Slot 2 with generation 5 gives 0x503. The added 1 keeps the low byte nonzero, so no valid
    // handle is null.
    return reinterpret_cast<HMMIO>(static_cast<uintptr_t>((generation << 8) | static_cast<uint32_t>(slot + 1)));
}

MmioFile* file_of(HMMIO h) {
    const uintptr_t v = reinterpret_cast<uintptr_t>(h);
    const int slot = static_cast<int>(v & 0xFF) - 1;
    // A null handle decodes to slot -1 and is refused here.
    if (slot < 0 || slot >= kMmioFilesMax) return nullptr;
    std::lock_guard<std::mutex> lock(g_mutex);
    MmioFile& f = g_files[slot];
    if (!f.used || f.generation != static_cast<uint32_t>(v >> 8)) return nullptr;
    return &f;
}

uint32_t read_le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool seek_to(MmioFile& f, uint64_t pos) {
    if (fseeko(f.file, static_cast<off_t>(pos), SEEK_SET) != 0) return false;
    f.pos = pos;
    return true;
}

// Exactly `n` bytes at `pos`, or false.
bool read_exact_at(MmioFile& f, uint64_t pos, uint8_t* out, size_t n) {
    if (!seek_to(f, pos)) return false;
    const size_t got = std::fread(out, 1, n, f.file);
    // A short read still moves the stream, so pos advances by what was read, not by what was
    // asked.
    f.pos += got;
    return got == n;
}

bool is_container(FOURCC id) { return id == kRiff || id == kList; }

// The type counts only for RIFF and LIST searches; a plain chunk search compares the id alone, and
// no find flag accepts any chunk.
bool matches(UINT flags, const MMCKINFO& wanted, FOURCC id, FOURCC type) {
    if (flags & MMIO_FINDRIFF) return id == kRiff && type == wanted.fccType;
    if (flags & MMIO_FINDLIST) return id == kList && type == wanted.fccType;
    if (flags & MMIO_FINDCHUNK) return id == wanted.ckid;
    return true;
}

}  // namespace

HMMIO mmioOpen(const char* name, MMIOINFO* info, DWORD flags) {
    const auto fail = [info](UINT error) -> HMMIO {
        if (info) info->wErrorRet = error;
        return nullptr;
    };
    if (!name || (flags & (MMIO_WRITE | MMIO_READWRITE))) return fail(MMIOERR_CANNOTOPEN);
    std::FILE* file = open_game_file(name, "rb");
    if (!file) return fail(errno == ENOENT ? MMIOERR_FILENOTFOUND : MMIOERR_CANNOTOPEN);
    struct stat st {};
    if (fstat(fileno(file), &st) != 0) {
        std::fclose(file);
        return fail(MMIOERR_CANNOTOPEN);
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    for (int slot = 0; slot < kMmioFilesMax; ++slot) {
        MmioFile& f = g_files[slot];
        if (f.used) continue;
        f.used = true;
        f.generation = g_next_generation++ & 0xFFFFFF;
        f.file = file;
        f.size = std::min<uint64_t>(static_cast<uint64_t>(st.st_size), UINT32_MAX);
        f.pos = 0;
        if (info) info->wErrorRet = MMSYSERR_NOERROR;
        return make_handle(slot, f.generation);
    }
    // The file was opened before the table was searched, so a full table has to close it.
    std::fclose(file);
    return fail(MMIOERR_OUTOFMEMORY);
}

MMRESULT mmioDescend(HMMIO h, MMCKINFO* ck, const MMCKINFO* parent, UINT flags) {
    MmioFile* f = file_of(h);
    if (!f) return MMSYSERR_INVALHANDLE;
    if (!ck) return MMSYSERR_INVALPARAM;
    uint64_t pos = f->pos;
    uint64_t end = f->size;
    if (parent) {
        const uint64_t parent_data = parent->dwDataOffset;
        // Summed in 64 bits, so a large offset plus size cannot wrap round to a small end.
        end = std::min<uint64_t>(parent_data + parent->cksize, end);
        if (pos < parent_data || pos >= end) return MMIOERR_CHUNKNOTFOUND;
    }
    const bool searching = (flags & (MMIO_FINDCHUNK | MMIO_FINDRIFF | MMIO_FINDLIST)) != 0;
    // Every pass moves on by at least a header, so the search ends at `end`.
    while (end >= pos && end - pos >= kChunkHeaderBytes) {
        uint8_t header[kChunkHeaderBytes + kTypeBytes];
        if (!read_exact_at(*f, pos, header, kChunkHeaderBytes)) return MMIOERR_CANNOTREAD;
        const FOURCC id = read_le32(header);
        const uint64_t data = pos + kChunkHeaderBytes;
        // With end at 100 and data at 60, a claimed size of 500 becomes 40. The loop condition
        // keeps end - data from going below zero.
        const uint32_t size = static_cast<uint32_t>(std::min<uint64_t>(read_le32(header + 4), end - data));
        const bool container = is_container(id);
        FOURCC type = 0;
        if (container && size >= kTypeBytes) {
            if (!read_exact_at(*f, data, header + kChunkHeaderBytes, kTypeBytes)) return MMIOERR_CANNOTREAD;
            type = read_le32(header + kChunkHeaderBytes);
        }
        // A container too small for its type is skipped by searches.
        const bool whole = !container || size >= kTypeBytes;
        if (whole && matches(flags, *ck, id, type)) {
            if (!seek_to(*f, data + (container ? kTypeBytes : 0))) return MMIOERR_CANNOTSEEK;
            // Written only on success, because ck also carries the id or type searched for; a
            // failed search leaves it intact.
            ck->ckid = id;
            ck->cksize = size;
            ck->fccType = type;
            // Fits in 32 bits, since data never exceeds end and end is capped by the file size set
            // at open.
            ck->dwDataOffset = static_cast<DWORD>(data);
            ck->dwFlags = 0;
            return MMSYSERR_NOERROR;
        }
        if (!searching) break;
        // Data at 20 with size 5 leads to 26. The pad byte can put pos one past end, which the
        // loop condition checks before subtracting.
        pos = data + size + (size & 1u);
    }
    return MMIOERR_CHUNKNOTFOUND;
}

LONG mmioRead(HMMIO h, char* buffer, LONG bytes) {
    MmioFile* f = file_of(h);
    if (!f || bytes < 0 || (bytes > 0 && !buffer)) return -1;
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(bytes), f->file);
    f->pos += got;
    // A short count without a stream error means the end of the file, and the bytes obtained are
    // returned.
    if (got < static_cast<size_t>(bytes) && std::ferror(f->file)) return -1;
    return static_cast<LONG>(got);
}

MMRESULT mmioAscend(HMMIO h, MMCKINFO* ck, UINT) {
    MmioFile* f = file_of(h);
    if (!f) return MMSYSERR_INVALHANDLE;
    if (!ck) return MMSYSERR_INVALPARAM;
    // For RIFF and LIST this works unchanged, because both the offset and the size include the
    // type.
    const uint64_t end = static_cast<uint64_t>(ck->dwDataOffset) + ck->cksize + (ck->cksize & 1u);
    return seek_to(*f, end) ? MMSYSERR_NOERROR : MMIOERR_CANNOTSEEK;
}

MMRESULT mmioClose(HMMIO h, UINT) {
    MmioFile* f = file_of(h);
    if (!f) return MMSYSERR_INVALHANDLE;
    // Saved first, since clearing the slot wipes the pointer; the slot is free again before the
    // file closes.
    std::FILE* file = f->file;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        *f = MmioFile{};
    }
    return std::fclose(file) == 0 ? MMSYSERR_NOERROR : MMIOERR_CANNOTCLOSE;
}
