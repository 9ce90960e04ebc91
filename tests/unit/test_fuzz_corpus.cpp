// Regression corpus of the image-loading fuzz targets: every file in fuzz/regressions/ goes
// through the memory loader, a memory stream and a stream that hands out a few bytes per read.
// Each must refuse it with a reason or return a well-formed surface, and all three must agree
// (within what the decoder itself allows: see fuzz/load_check.h). Every file is also read as an
// object's `if` and `set`, with the condition fuzz target's checks (fuzz/condition_check.h).
// The sanitizer build runs this too, which is where a decoder fault would show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../../fuzz/choppy_stream.h"
#include "../../fuzz/condition_check.h"
#include "../../fuzz/load_check.h"
#include "SDL_stbimage.h"
#include "pictures.h"
#include "stbimage_png.h"
#include "support.h"

namespace {

constexpr int PNG_COLOUR_PALETTED = 3;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// What one load gave: the surface, or the error text it left.
struct Outcome {
    Surface surface;
    std::string error;
};

enum class Path { Memory, MemoryStream, ChoppyStream };

struct PathCase {
    Path path;
    const char* name;
};

constexpr PathCase PATHS[] = {
    {Path::Memory, "STBIMG_LoadFromMemory"},
    {Path::MemoryStream, "STBIMG_Load_RW over SDL_RWFromConstMem"},
    {Path::ChoppyStream, "STBIMG_Load_RW over a stream of 1, 3, 7 and 13 byte reads"},
};

std::vector<std::string> RegressionFiles() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(SourcePath("fuzz/regressions"), ec)) {
        if (entry.is_regular_file()) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

Bytes RegressionBytes(const std::string& name) {
    return ReadFileBytes(SourcePath(("fuzz/regressions/" + name).c_str()));
}

Outcome Collect(SDL_Surface* s) {
    Outcome out;
    out.surface.reset(s);
    if (s == NULL) {
        out.error = SDL_GetError();
    }
    return out;
}

Outcome LoadChoppy(const Bytes& bytes, int firstPiece) {
    SDL_ClearError();
    return Collect(
        STBIMG_Load_RW(OpenChoppyStream(bytes.data(), (int)bytes.size(), firstPiece), true));
}

// The choppy stream's first piece follows the input's length, as in the stream fuzz target, so
// a file replays here the way the fuzzer ran it.
Outcome Load(Path path, const Bytes& bytes) {
    const int length = (int)bytes.size();
    SDL_ClearError();
    switch (path) {
        case Path::Memory:
            return Collect(STBIMG_LoadFromMemory(bytes.data(), length));
        case Path::MemoryStream:
            return Collect(STBIMG_Load_RW(SDL_RWFromConstMem(bytes.data(), length), true));
        case Path::ChoppyStream:
            break;
    }
    return LoadChoppy(bytes, length % CHOPPY_PIECE_COUNT);
}

void ExpectClean(const Outcome& o) {
    if (!o.surface) {
        EXPECT_FALSE(o.error.empty()) << "refused without an error";
        // The decoder's reason goes between ": " and "!"; an empty one tells the reader nothing.
        EXPECT_EQ(o.error.find(": !"), std::string::npos) << o.error;
        return;
    }
    SDL_Surface* s = o.surface.get();
    const int bpp = s->format->BytesPerPixel;
    EXPECT_GT(s->w, 0);
    EXPECT_GT(s->h, 0);
    EXPECT_TRUE(bpp == 3 || bpp == 4) << bpp << " bytes per pixel";
    EXPECT_EQ(s->format->BitsPerPixel, bpp * 8);
    EXPECT_EQ(s->pitch, s->w * bpp);
    EXPECT_NE(s->pixels, nullptr);
    EXPECT_EQ(s->flags & SDL_PREALLOC, 0u) << "the surface does not own its pixels";
}

// Paletted pictures are compared by size alone: the decoder takes pixel indices past the PLTE
// entries from its uninitialised stack palette, so those pixels differ between calls (see
// CheckSameResult in fuzz/load_check.h).
void ExpectSame(const Outcome& a, const Outcome& b, bool comparePixels) {
    ASSERT_EQ(a.surface == nullptr, b.surface == nullptr)
        << "errors: \"" << a.error << "\" and \"" << b.error << "\"";
    if (!a.surface) {
        return;
    }
    SDL_Surface* x = a.surface.get();
    SDL_Surface* y = b.surface.get();
    ASSERT_EQ(x->w, y->w);
    ASSERT_EQ(x->h, y->h);
    ASSERT_EQ(x->format->BytesPerPixel, y->format->BytesPerPixel);
    EXPECT_EQ(x->format->Amask, y->format->Amask);
    if (comparePixels) {
        EXPECT_EQ(memcmp(x->pixels, y->pixels, (size_t)x->pitch * (size_t)x->h), 0)
            << "different pixels";
    }
}

// One test walks the folder when it runs, so an input added to fuzz/regressions/ is loaded
// without rebuilding or re-registering anything.
TEST(FuzzRegressionCorpus, EveryInputLoadsCleanlyAndAlikeThroughEveryPath) {
    const std::vector<std::string> names = RegressionFiles();
    for (const char* name : {"hand-empty.png", "hand-idat-asks-2gib.png", "hand-truncated-idat.png",
                             "hand-ihdr-8193-wide.png"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
            << name << " is missing from fuzz/regressions/";
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Bytes bytes = RegressionBytes(name);
        const bool paletted = PngColourType(bytes.data(), bytes.size()) == PNG_COLOUR_PALETTED;
        // Past a chunk length of 2^31 or more the memory and stream paths may part ways.
        const bool mayDiffer = PngHasOverlongChunk(bytes.data(), bytes.size());
        const Outcome memory = Load(Path::Memory, bytes);
        for (const PathCase& c : PATHS) {
            SCOPED_TRACE(c.name);
            const Outcome o = Load(c.path, bytes);
            ExpectClean(o);
            if (!mayDiffer) {
                ExpectSame(memory, o, !paletted);
            }
        }
    }
}

// The files of every target, read as an `if` and a `set`: the readers meet pictures as well as
// the condition target's own inputs.
TEST(FuzzRegressionCorpus, EveryInputReadsCleanlyAsAnIfAndASet) {
    const std::vector<std::string> names = RegressionFiles();
    EXPECT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Bytes bytes = RegressionBytes(name);
        EXPECT_EQ(CheckConditionInput(bytes.data(), bytes.size()), "");
    }
}

// The stream callback passed on a single read per request, and the decoder takes a short count
// for the end of the data: over a stream that hands out a few bytes at a time, every picture
// failed with "outofdata".
TEST(FuzzFoundFaults, ShortStreamReadsLostPictureData) {
    const PictureFile pictures[] = {
        PICTURE_BACKGROUND, PICTURE_SPRITES_LW, PICTURE_SLOPE, PICTURE_TEXTBOX, PICTURE_FONT_LW,
    };
    for (PictureFile picture : pictures) {
        const char* rel = PicturePath(picture);
        SCOPED_TRACE(rel);
        const Bytes bytes = ReadFileBytes(SourcePath(rel));
        ASSERT_FALSE(bytes.empty());
        const Outcome memory = Load(Path::Memory, bytes);
        ASSERT_NE(memory.surface, nullptr) << memory.error;
        for (int firstPiece = 0; firstPiece < CHOPPY_PIECE_COUNT; ++firstPiece) {
            const Outcome stream = LoadChoppy(bytes, firstPiece);
            ASSERT_NE(stream.surface, nullptr) << stream.error;
            ExpectSame(memory, stream, true);
        }
    }
}

// A corrupt zlib stream made the decoder copy output bytes it had not written yet, so the picture
// showed whatever the heap held before: the stream and memory paths disagreed from one run to
// the next. Loaded after the heap was filled with one pattern and then another, it is the same.
TEST(FuzzFoundFaults, UnwrittenOutputShowedOldHeapContents) {
    const Bytes bytes =
        RegressionBytes("fuzz_stream-crash-3eef5e36-zlib-copies-unwritten-output.png");
    ASSERT_FALSE(bytes.empty());
    auto loadOverOldHeap = [&](unsigned char pattern) {
        // Freed blocks of the sizes the decoder asks for are what its next requests get.
        std::vector<void*> blocks;
        for (size_t size = 16; size <= 256 * 1024; size *= 2) {
            for (int copies = 0; copies < 4; copies++) {
                void* b = malloc(size + (size_t)copies * 24);
                memset(b, pattern, size + (size_t)copies * 24);
                blocks.push_back(b);
            }
        }
        for (void* b : blocks) {
            free(b);
        }
        return Load(Path::Memory, bytes);
    };
    const Outcome first = loadOverOldHeap(0xA5);
    const Outcome second = loadOverOldHeap(0x5A);
    ASSERT_NE(first.surface, nullptr) << first.error;
    ExpectSame(first, second, true);
    ExpectSame(first, Load(Path::MemoryStream, bytes), true);
    ExpectSame(first, Load(Path::ChoppyStream, bytes), true);
}

// The decoder's reason for an unknown critical chunk starts with the chunk's four type bytes;
// with a type of NULs the message read "Couldn't load image: !".
TEST(FuzzFoundFaults, NulChunkTypeLeftTheReasonEmpty) {
    const Bytes bytes = RegressionBytes("hand-critical-chunk-of-nuls.png");
    ASSERT_FALSE(bytes.empty());
    const Outcome memory = Load(Path::Memory, bytes);
    EXPECT_EQ(memory.surface, nullptr);
    EXPECT_EQ(memory.error,
              "STBIMG_LoadFromMemory(): Couldn't load image: unknown decoder error!\n");
    const Outcome stream = Load(Path::MemoryStream, bytes);
    EXPECT_EQ(stream.surface, nullptr);
    EXPECT_EQ(stream.error, "STBIMG_Load_RW(): Couldn't load image: unknown decoder error!\n");
}

} // namespace
