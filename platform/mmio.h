// The multimedia file calls the programs use to read RIFF files (WAV):
// open, descend into a chunk, read, ascend, close. Reading only.
//
// RIFF layout: each chunk is a four-character id, a 32-bit little-endian
// size and that many data bytes, followed by one pad byte when the size is
// odd. "RIFF" and "LIST" chunks start their data with a four-character type
// and hold further chunks after it.
//
// Files are outside input, so the reader is stricter than the layout:
// - a chunk's size is cut to the bytes its parent (or, at the top, the file)
//   still holds after its header, so a lying size never reaches past either;
// - a descent searches only inside the parent's data and fails when the
//   file position is not inside it;
// - every step of a search moves on by at least the 8-byte header, so a
//   zero size or garbage ends the search at the parent's end.
#pragma once

#include <cstdint>

#include "mmtimer.h"
#include "win_defs.h"

struct HMMIO__;
using HMMIO = HMMIO__*;
using FOURCC = DWORD;

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
    return static_cast<FOURCC>(static_cast<uint8_t>(a)) | static_cast<FOURCC>(static_cast<uint8_t>(b)) << 8 |
           static_cast<FOURCC>(static_cast<uint8_t>(c)) << 16 | static_cast<FOURCC>(static_cast<uint8_t>(d)) << 24;
}

// Only the error of a failed mmioOpen is reported through it.
struct MMIOINFO {
    DWORD dwFlags;
    UINT wErrorRet;
};

struct MMCKINFO {
    FOURCC ckid;
    DWORD cksize;         // data bytes, cut to what the parent and file hold
    FOURCC fccType;       // "RIFF" and "LIST" chunks only
    DWORD dwDataOffset;   // file offset of the data (of the type, for RIFF and LIST)
    DWORD dwFlags;
};

// mmioOpen flags. Every access mode other than reading is refused.
constexpr DWORD MMIO_READ = 0x0;
constexpr DWORD MMIO_WRITE = 0x1;
constexpr DWORD MMIO_READWRITE = 0x2;
constexpr DWORD MMIO_ALLOCBUF = 0x10000;
// mmioDescend flags.
constexpr UINT MMIO_FINDCHUNK = 0x10;
constexpr UINT MMIO_FINDRIFF = 0x20;
constexpr UINT MMIO_FINDLIST = 0x40;

enum : MMRESULT {
    MMSYSERR_NOERROR = 0,
    MMSYSERR_INVALHANDLE = 5,
    MMIOERR_BASE = 256,
    MMIOERR_FILENOTFOUND = 257,
    MMIOERR_OUTOFMEMORY = 258,
    MMIOERR_CANNOTOPEN = 259,
    MMIOERR_CANNOTCLOSE = 260,
    MMIOERR_CANNOTREAD = 261,
    MMIOERR_CANNOTWRITE = 262,
    MMIOERR_CANNOTSEEK = 263,
    MMIOERR_CANNOTEXPAND = 264,
    MMIOERR_CHUNKNOTFOUND = 265,
};

// Opens a program file name (resolved and opened like every other read, see
// file_names.h; anything but a regular file fails) for reading. Null on failure; `info` (may be null) then
// gets the reason in wErrorRet. At most kMmioFilesMax files are open at once.
constexpr int kMmioFilesMax = 16;
HMMIO mmioOpen(const char* name, MMIOINFO* info, DWORD flags);

// Without a find flag: takes the chunk at the file position. MMIO_FINDCHUNK
// looks for ck->ckid, MMIO_FINDRIFF for a "RIFF" chunk and MMIO_FINDLIST for
// a "LIST" chunk of type ck->fccType, from the file position onwards. With a
// parent, only inside the parent's data. Leaves the file at the chunk's data
// (after the type for "RIFF" and "LIST"); on failure the position is
// unspecified. MMIOERR_CHUNKNOTFOUND when nothing (whole) fits.
MMRESULT mmioDescend(HMMIO h, MMCKINFO* ck, const MMCKINFO* parent, UINT flags);

// Bytes read (0 at the end of the file), or -1 for a bad handle, a negative
// count or a read error.
LONG mmioRead(HMMIO h, char* buffer, LONG bytes);

// Moves the file position past the chunk and its pad byte.
MMRESULT mmioAscend(HMMIO h, MMCKINFO* ck, UINT flags);

MMRESULT mmioClose(HMMIO h, UINT flags);
