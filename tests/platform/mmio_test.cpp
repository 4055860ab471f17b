/*
 * Checks the RIFF side of the mmio calls: opening a file, descending into chunks, reading, and
 * ascending past them. Small builders assemble file images in memory, with honest or false sizes,
 * and the fixture writes each to a scratch file and opens it. The handle's file position is the
 * state that ties the calls together: a descent searches on from it, a read advances it, and an
 * ascent moves it behind the chunk. The tests go from a valid nested file through false sizes,
 * malformed and truncated files to errors on opening and on handles.
 */
#include "mmio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace {

constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');
// Chunk ids are four bytes long, so the short name is filled up with a space.
constexpr FOURCC kFmt = mmioFOURCC('f', 'm', 't', ' ');

// Writes a number low byte first, as RIFF stores sizes: 16 becomes 10 00 00 00 in hex. The string
// is built from a list of characters, so zero bytes are kept.
std::string le32(uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}

// A chunk as files hold it: id, size (the body's unless told otherwise),
// body, pad byte when the body is odd.
std::string chunk(const std::string& id, const std::string& body, int64_t declared = -1) {
    // A negative value means "not given". The parameter has 64 bits so that sizes up to 0xFFFFFFFF
    // can be declared without looking negative. The pad byte below follows the real body, not the
    // declared size.
    const uint32_t size = declared < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(declared);
    return id + le32(size) + body + (body.size() % 2 ? std::string(1, '\0') : std::string());
}

// The form type is part of the body, so it adds 4 to the size: "INFO" with 24 bytes of children
// declares 28.
std::string container(const std::string& id, const std::string& type, const std::string& children,
                      int64_t declared = -1) {
    return chunk(id, type + children, declared);
}

// RIFF WAVE { "fmt " (16), LIST INFO { INAM "hello" (odd), ICMT "ab" }, data "1234567" (odd) }, then a
// top-level JUNK chunk.
std::string sample_file() {
    const std::string info = container("LIST", "INFO", chunk("INAM", "hello") + chunk("ICMT", "ab"));
    // The RIFF body takes 4 + 24 + 36 + 16 = 80 bytes, so the chunk fills bytes 0 to 87. "fmt "
    // starts at 12, LIST at 36, data at 72 with its body at 80, and JUNK at 88, for 98 bytes in
    // all.
    return container("RIFF", "WAVE", chunk("fmt ", std::string(16, 'f')) + info + chunk("data", "1234567")) +
           chunk("JUNK", "zz");
}

class MmioTest : public ::testing::Test {
protected:
    HMMIO open_bytes(const std::string& bytes) {
        // A new number for each call keeps the files of one test apart.
        std::string name = std::to_string(files++);
        name += ".wav";
        const std::string path = dir.file(name);
        write_text(path, bytes);
        return mmioOpen(path.c_str(), nullptr, MMIO_READ | MMIO_ALLOCBUF);
    }
    // Returns the bytes that were really read. An error and the end of the file both give an empty
    // string, so tests of failures call mmioRead directly.
    std::string read(HMMIO h, LONG n) {
        std::string out(static_cast<size_t>(n), '\0');
        const LONG got = mmioRead(h, out.data(), n);
        out.resize(got < 0 ? 0 : static_cast<size_t>(got));
        return out;
    }

    ScratchDir dir;
    int files = 0;
};

TEST_F(MmioTest, WalksNestedChunksWithOddPadding) {
    const std::string bytes = sample_file();
    HMMIO h = open_bytes(bytes);
    ASSERT_NE(h, nullptr);

    MMCKINFO riff{};
    // With MMIO_FINDRIFF the form type is an input; the id, size and offset are filled in by the
    // descent.
    riff.fccType = kWave;
    ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    EXPECT_EQ(riff.ckid, mmioFOURCC('R', 'I', 'F', 'F'));
    // The data offset points at the form type, right after the 8 byte header, although the
    // children start 4 bytes later.
    EXPECT_EQ(riff.dwDataOffset, 8u);
    EXPECT_EQ(riff.cksize, bytes.size() - 8 - 10);  // the JUNK chunk lies outside

    MMCKINFO list{};
    list.fccType = mmioFOURCC('I', 'N', 'F', 'O');
    ASSERT_EQ(mmioDescend(h, &list, &riff, MMIO_FINDLIST), MMSYSERR_NOERROR);
    MMCKINFO item{};
    // Without a find flag the descent takes the next chunk, whatever its id.
    ASSERT_EQ(mmioDescend(h, &item, &list, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(item.ckid, mmioFOURCC('I', 'N', 'A', 'M'));
    EXPECT_EQ(read(h, 5), "hello");
    ASSERT_EQ(mmioAscend(h, &item, 0), MMSYSERR_NOERROR);  // skips the pad byte
    ASSERT_EQ(mmioDescend(h, &item, &list, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(item.ckid, mmioFOURCC('I', 'C', 'M', 'T'));
    EXPECT_EQ(read(h, 2), "ab");
    ASSERT_EQ(mmioAscend(h, &item, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(mmioDescend(h, &item, &list, 0), MMIOERR_CHUNKNOTFOUND);  // the list is done

    // FINDCHUNK searches on from the file position.
    ASSERT_EQ(mmioAscend(h, &list, 0), MMSYSERR_NOERROR);
    MMCKINFO data{};
    data.ckid = kData;
    ASSERT_EQ(mmioDescend(h, &data, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(data.cksize, 7u);
    EXPECT_EQ(read(h, 7), "1234567");
    ASSERT_EQ(mmioAscend(h, &data, 0), MMSYSERR_NOERROR);
    MMCKINFO fmt{};
    fmt.ckid = kFmt;
    EXPECT_EQ(mmioDescend(h, &fmt, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);  // lies behind

    // Moves to byte 88, behind the form; the next descent has no parent and so finds the top-level
    // chunk.
    ASSERT_EQ(mmioAscend(h, &riff, 0), MMSYSERR_NOERROR);
    MMCKINFO junk{};
    ASSERT_EQ(mmioDescend(h, &junk, nullptr, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(junk.ckid, mmioFOURCC('J', 'U', 'N', 'K'));
    EXPECT_EQ(read(h, 10), "zz");
    EXPECT_EQ(read(h, 10), "");
    EXPECT_EQ(mmioClose(h, 0), MMSYSERR_NOERROR);
}

TEST_F(MmioTest, FindRiffSkipsOtherForms) {
    const std::string other = container("RIFF", "AVI ", chunk("data", "xxxx"));
    const std::string wave = container("RIFF", "WAVE", chunk("data", "wwww"));
    HMMIO h = open_bytes(other + wave);
    ASSERT_NE(h, nullptr);
    MMCKINFO riff{};
    riff.fccType = kWave;
    ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    // The first form is 24 bytes long, so the second one's data offset is 24 + 8 = 32: offsets
    // count from the start of the file.
    EXPECT_EQ(riff.dwDataOffset, other.size() + 8);
    MMCKINFO data{};
    data.ckid = kData;
    ASSERT_EQ(mmioDescend(h, &data, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(read(h, 4), "wwww");
    mmioClose(h, 0);

    h = open_bytes(other);
    MMCKINFO missing{};
    missing.fccType = kWave;
    EXPECT_EQ(mmioDescend(h, &missing, nullptr, MMIO_FINDRIFF), MMIOERR_CHUNKNOTFOUND);
    mmioClose(h, 0);
}

// Sizes that lie are cut to what the parent and the file hold, and no search
// leaves its parent.
TEST_F(MmioTest, LyingSizesAreCut) {
    {
        // The form claims far more than the file holds; its data chunk too.
        const std::string bytes = container("RIFF", "WAVE", chunk("data", "0123456789", 1000), 0x7FFFFFF0);
        HMMIO h = open_bytes(bytes);
        MMCKINFO riff{};
        riff.fccType = kWave;
        ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
        // 30 bytes are present, so the claimed 0x7FFFFFF0 is cut to 22. The data body starts at
        // 20, which leaves 10 of its claimed 1000.
        EXPECT_EQ(riff.cksize, bytes.size() - 8);
        MMCKINFO data{};
        data.ckid = kData;
        ASSERT_EQ(mmioDescend(h, &data, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
        EXPECT_EQ(data.cksize, 10u);
        EXPECT_EQ(read(h, 1000), "0123456789");
        mmioClose(h, 0);
    }
    {
        // A child that claims more than its parent is cut at the parent's end,
        // and a "data" chunk after the parent is out of reach from inside it.
        const std::string bytes =
            container("RIFF", "WAVE", chunk("fmt ", "abcd", 0xFFFFFFF0)) + chunk("data", "outside!");
        HMMIO h = open_bytes(bytes);
        MMCKINFO riff{};
        riff.fccType = kWave;
        ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
        // The parent's own size is honest: 4 for the type and 12 for the child. It ends at byte
        // 24, and the child's body starts at 20, so the child keeps 4 bytes.
        EXPECT_EQ(riff.cksize, 16u);
        MMCKINFO fmt{};
        fmt.ckid = kFmt;
        ASSERT_EQ(mmioDescend(h, &fmt, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
        EXPECT_EQ(fmt.cksize, 4u);
        // The ascent must go by the cut size. The declared one would wrap in 32 bits, 20 +
        // 0xFFFFFFF0 giving 4, and send the position back towards the start.
        ASSERT_EQ(mmioAscend(h, &fmt, 0), MMSYSERR_NOERROR);
        MMCKINFO data{};
        data.ckid = kData;
        EXPECT_EQ(mmioDescend(h, &data, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
        mmioClose(h, 0);
    }
}

TEST_F(MmioTest, MalformedChunksEndTheSearch) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string zero_chunks;
    // A chunk without a body still takes 8 bytes, and a search has to advance by that header or it
    // would not end.
    for (int i = 0; i < 100; ++i) zero_chunks += chunk("JUNK", "");
    const Case cases[] = {
        {"empty file", ""},
        {"half a header", std::string("RIFF\x04", 5)},
        {"form too small for its type", chunk("RIFF", "WA")},
        {"only zero-size chunks", container("RIFF", "WAVE", zero_chunks)},
        {"zero-size chunks to the end of the file", container("RIFF", "WAVE", zero_chunks, 0xFFFFFFFF)},
        {"header cut after the id", container("RIFF", "WAVE", "data")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HMMIO h = open_bytes(c.bytes);
        ASSERT_NE(h, nullptr);
        MMCKINFO riff{};
        riff.fccType = kWave;
        const MMRESULT r = mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF);
        // A form may or may not be found, depending on the case. If it is, it must fit in the file
        // and hold no data chunk; if not, the one accepted error is MMIOERR_CHUNKNOTFOUND.
        if (r == MMSYSERR_NOERROR) {
            // Added in 64 bits, so that a huge size cannot wrap round and pass the check.
            EXPECT_LE(uint64_t{riff.dwDataOffset} + riff.cksize, c.bytes.size());
            MMCKINFO data{};
            data.ckid = kData;
            EXPECT_EQ(mmioDescend(h, &data, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
        } else {
            EXPECT_EQ(r, MMIOERR_CHUNKNOTFOUND);
        }
        mmioClose(h, 0);
    }
}

// Every prefix of a valid file: what is found lies inside the bytes present,
// and reading never gives more than the file has.
TEST_F(MmioTest, EveryTruncationStaysInsideTheFile) {
    const std::string full = sample_file();
    // Runs from the empty file up to and including the whole one.
    for (size_t length = 0; length <= full.size(); ++length) {
        SCOPED_TRACE(length);
        HMMIO h = open_bytes(full.substr(0, length));
        ASSERT_NE(h, nullptr);
        MMCKINFO riff{};
        riff.fccType = kWave;
        if (mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR) {
            EXPECT_LE(uint64_t{riff.dwDataOffset} + riff.cksize, length);
            MMCKINFO data{};
            data.ckid = kData;
            if (mmioDescend(h, &data, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR) {
                EXPECT_LE(uint64_t{data.dwDataOffset} + data.cksize, length);
                // A read is bounded by the file, not by the chunk. In the full file it gives 98 -
                // 80 = 18 bytes, the 7 of the data chunk plus the pad byte and the JUNK chunk.
                EXPECT_EQ(read(h, 100).size(), length - data.dwDataOffset);
            }
        }
        mmioClose(h, 0);
    }
}

TEST_F(MmioTest, DescentNeedsThePositionInsideTheParent) {
    HMMIO h = open_bytes(sample_file());
    MMCKINFO riff{};
    riff.fccType = kWave;
    ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    MMCKINFO elsewhere = riff;
    // The position is at 12 after the descent, while this parent claims to start at 48. The search
    // is refused even though a data chunk lies ahead at 72.
    elsewhere.dwDataOffset = riff.dwDataOffset + 40;  // a parent that starts after the position
    MMCKINFO data{};
    data.ckid = kData;
    EXPECT_EQ(mmioDescend(h, &data, &elsewhere, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    mmioClose(h, 0);
}

TEST_F(MmioTest, OpenAndHandleErrors) {
    MMIOINFO info{};
    EXPECT_EQ(mmioOpen(dir.file("missing.wav").c_str(), &info, MMIO_READ), nullptr);
    EXPECT_EQ(info.wErrorRet, MMIOERR_FILENOTFOUND);
    EXPECT_EQ(mmioOpen(dir.path().c_str(), &info, MMIO_READ), nullptr);  // a folder
    EXPECT_EQ(info.wErrorRet, MMIOERR_CANNOTOPEN);

    const std::string path = dir.file("a.wav");
    write_text(path, sample_file());
    EXPECT_EQ(mmioOpen(path.c_str(), &info, MMIO_WRITE), nullptr);
    EXPECT_EQ(mmioOpen(path.c_str(), &info, MMIO_READWRITE), nullptr);
    // The refused write modes must not have emptied or changed the file.
    EXPECT_EQ(read_text(path), sample_file());

    // The table is full at kMmioFilesMax; a closed handle is dead for good.
    std::vector<HMMIO> open;
    // The failed opens above must not have kept a place in the table, or this loop would run out
    // early.
    for (int i = 0; i < kMmioFilesMax; ++i) {
        open.push_back(mmioOpen(path.c_str(), nullptr, MMIO_READ));
        ASSERT_NE(open.back(), nullptr);
    }
    EXPECT_EQ(mmioOpen(path.c_str(), &info, MMIO_READ), nullptr);
    EXPECT_EQ(info.wErrorRet, MMIOERR_OUTOFMEMORY);
    const HMMIO stale = open[3];
    EXPECT_EQ(mmioClose(stale, 0), MMSYSERR_NOERROR);
    // Takes the place just freed, so the checks on the stale handle run while the table is full
    // again; the old handle must not reach the new file.
    const HMMIO reused = mmioOpen(path.c_str(), nullptr, MMIO_READ);
    ASSERT_NE(reused, nullptr);
    // Replaces the closed handle, so that the last loop closes live ones.
    open[3] = reused;
    char byte = 0;
    EXPECT_EQ(mmioRead(stale, &byte, 1), -1);
    MMCKINFO ck{};
    EXPECT_EQ(mmioDescend(stale, &ck, nullptr, 0), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(mmioAscend(stale, &ck, 0), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(mmioClose(stale, 0), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(mmioRead(nullptr, &byte, 1), -1);
    // A negative count is an error, not an empty read, and leaves the position alone: the next
    // byte read is still the 'R' of RIFF.
    EXPECT_EQ(mmioRead(reused, &byte, -1), -1);
    EXPECT_EQ(mmioRead(reused, &byte, 1), 1);
    EXPECT_EQ(byte, 'R');
    for (HMMIO h : open) EXPECT_EQ(mmioClose(h, 0), MMSYSERR_NOERROR);
}

}  // namespace
