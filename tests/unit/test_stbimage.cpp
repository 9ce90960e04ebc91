// Tests of the image-loading layer: the PNG conformance suite through the file and memory paths,
// hand-built pictures for the decoder's faults, hostile streams, the failure messages, and
// LoadImage on top of it all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SDL_stbimage.h"
#include "stbimage_png.h"
#include "support.h"
#include "utils.h"

namespace {

// Deleter that lets unique_ptr hold an SDL surface, so a test left early by a failed ASSERT still
// releases it. unique_ptr skips the deleter for a null pointer, so a refused load can be wrapped
// as well.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

struct Rgba {
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    Uint8 a = 0;
};

// Any 24- or 32-bit surface, read through its own format (alpha 255 when it has none).
Rgba PixelAt(SDL_Surface* s, int x, int y) {
    const int bpp = s->format->BytesPerPixel;
    // Rows are stepped by pitch, not by w * bpp, because SDL may pad the rows of a surface it
    // allocates itself.
    const Uint8* p = (const Uint8*)s->pixels + y * s->pitch + x * bpp;
    Uint32 value = 0;
    for (int i = 0; i < bpp; ++i) {
        // Byte i goes to bits 8 * i whatever the host's byte order. The 24-bit pixel 10, 20, 30
        // becomes 0x1E140A, which fits a red mask of 0x000000FF and gives r = 10 back.
        value |= (Uint32)p[i] << (8 * i);
    }
    Rgba c;
    SDL_GetRGBA(value, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

// Takes the bare picture name, without folder or extension, as the parameter tables hold it.
std::string SuitePath(const std::string& name) {
    return TestDataPath(("pngsuite/" + name + ".png").c_str());
}

Bytes SuiteBytes(const std::string& name) {
    return ReadFileBytes(SuitePath(name));
}

// The returned surface belongs to the caller, and is null when the loader refuses the bytes.
SDL_Surface* LoadBytes(const Bytes& png) {
    return STBIMG_LoadFromMemory(png.data(), (int)png.size());
}

// Passing true hands the stream over to the loader, which closes it on success and on failure
// alike. The stream reads straight from the vector, so png has to stay alive and unchanged during
// the call.
SDL_Surface* LoadBytesAsStream(const Bytes& png) {
    return STBIMG_Load_RW(SDL_RWFromConstMem(png.data(), (int)png.size()), true);
}

// Message of a picture refused in the header pass. It ends in a newline, unlike the messages of
// the argument checks, and the comparisons are exact, so the newline counts.
std::string InfoMessage(const char* function, const char* reason) {
    return std::string(function) + "(): Couldn't get image info: " + reason + "!\n";
}

// Message of a picture whose header was accepted but whose decoding failed. The different prefix
// is how the tests tell the two stages apart.
std::string LoadMessage(const char* function, const char* reason) {
    return std::string(function) + "(): Couldn't load image: " + reason + "!\n";
}

// Checks that rows are packed without padding and that red is the first byte of a pixel: a 24-bit
// surface 5 pixels wide must have a pitch of 15, not 16. EXPECT is used throughout, so one run
// shows all the mismatches.
void ExpectLayout(SDL_Surface* s, uint32_t width, uint32_t height, int bytesPerPixel) {
    EXPECT_EQ(s->w, (int)width);
    EXPECT_EQ(s->h, (int)height);
    EXPECT_EQ(s->format->BitsPerPixel, bytesPerPixel * 8);
    EXPECT_EQ(s->format->BytesPerPixel, bytesPerPixel);
    EXPECT_EQ(s->pitch, bytesPerPixel * (int)width);
    EXPECT_EQ(s->format->Rmask, 0x000000FFu);
    EXPECT_EQ(s->format->Gmask, 0x0000FF00u);
    EXPECT_EQ(s->format->Bmask, 0x00FF0000u);
    EXPECT_EQ(s->format->Amask, bytesPerPixel == 4 ? 0xFF000000u : 0u);
    // Without SDL_PREALLOC the surface owns the decoded pixels and frees them with itself.
    EXPECT_EQ(s->flags & SDL_PREALLOC, 0u);
}

// A failed ASSERT leaves only this helper, not the test that called it; the test is still marked
// as failed. Pixels are compared as raw bytes, so both surfaces need the same channel order, which
// is not checked here.
void ExpectSamePixels(SDL_Surface* a, SDL_Surface* b) {
    ASSERT_EQ(a->w, b->w);
    ASSERT_EQ(a->h, b->h);
    ASSERT_EQ(a->pitch, b->pitch);
    ASSERT_EQ(a->format->BytesPerPixel, b->format->BytesPerPixel);
    const size_t rowBytes = (size_t)a->w * a->format->BytesPerPixel;
    for (int y = 0; y < a->h; ++y) {
        const Uint8* rowA = (const Uint8*)a->pixels + y * a->pitch;
        const Uint8* rowB = (const Uint8*)b->pixels + y * b->pitch;
        ASSERT_EQ(memcmp(rowA, rowB, rowBytes), 0) << "row " << y;
    }
}

std::vector<std::string> ValidSuiteNames() {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code passed in, a folder that can't be opened gives an empty list instead of
    // an exception. SuiteData then reports the shortage by its count.
    for (const auto& entry : std::filesystem::directory_iterator(TestDataPath("pngsuite"), ec)) {
        const std::string file = entry.path().filename().string();
        // A leading 'x' marks the suite's corrupt pictures, which SuiteRefuses and SuiteChecksums
        // name one by one. file[0] is valid because the name is already known to end in ".png".
        if (file.ends_with(".png") && file[0] != 'x') {
            // Drops the four characters of ".png", so "basn0g08.png" becomes "basn0g08", a form
            // SuitePath accepts and gtest allows in a test name.
            names.push_back(file.substr(0, file.size() - 4));
        }
    }
    // Directory order is unspecified; sorting keeps the order of the generated tests the same on
    // every machine.
    std::sort(names.begin(), names.end());
    return names;
}

// A stream over bytes held by the test, whose seeks and reads can be made to fail and whose
// closes are counted.
enum ProbeSeek {
    PROBE_SEEK_ANY,
    PROBE_SEEK_TELL_ONLY, // only "where am I" (0 bytes from the current position) works
    PROBE_SEEK_NONE,
};

// State shared between a test and the stream it opens with OpenProbe. The stream keeps a pointer
// to it, so the probe must outlive the stream, and it survives the close so that the count can
// still be read.
struct StreamProbe {
    // The inner stream reads this buffer in place, so it must be filled before OpenProbe and not
    // resized while the stream is open.
    Bytes data;
    // Looked up on each seek, so a test can change it while the stream is open.
    ProbeSeek seek = PROBE_SEEK_ANY;
    bool failReads = false;
    int closes = 0;
    // Set by OpenProbe and null again once the stream is closed.
    SDL_RWops* inner = NULL;
};

// Undoes the cast in OpenProbe; valid only for streams made there.
StreamProbe* ProbeOf(SDL_RWops* rw) {
    return (StreamProbe*)rw->hidden.unknown.data1;
}

// SDL_RWtell is itself a seek of 0 bytes from the current position, so it comes through here too.
// PROBE_SEEK_NONE therefore makes even the position unknowable, while PROBE_SEEK_TELL_ONLY answers
// the question but refuses any real move.
int ProbeSeekFn(SDL_RWops* rw, int offset, int whence) {
    StreamProbe* probe = ProbeOf(rw);
    if (probe->seek == PROBE_SEEK_NONE) {
        return -1;
    }
    if (probe->seek == PROBE_SEEK_TELL_ONLY && !(offset == 0 && whence == RW_SEEK_CUR)) {
        return -1;
    }
    return SDL_RWseek(probe->inner, offset, whence);
}

// Fails with -1 as an SDL 1.2 read callback may, which lets the tests see what the adaptor makes
// of a negative count.
int ProbeReadFn(SDL_RWops* rw, void* ptr, int size, int maxnum) {
    StreamProbe* probe = ProbeOf(rw);
    if (probe->failReads) {
        return -1;
    }
    return SDL_RWread(probe->inner, ptr, size, maxnum);
}

int ProbeWriteFn(SDL_RWops*, const void*, int, int) {
    return -1;
}

// Counts the close before tearing down. It also frees the SDL_RWops, so the caller's rw pointer
// dangles afterwards and only the probe may be looked at.
int ProbeCloseFn(SDL_RWops* rw) {
    StreamProbe* probe = ProbeOf(rw);
    probe->closes++;
    SDL_RWclose(probe->inner);
    probe->inner = NULL;
    SDL_FreeRW(rw);
    return 0;
}

// Wraps an in-memory stream in one whose callbacks consult the probe first. The result must be
// closed exactly once, by the loader or by the test, to release both the inner stream and the
// wrapper.
SDL_RWops* OpenProbe(StreamProbe* probe) {
    probe->inner = SDL_RWFromConstMem(probe->data.data(), (int)probe->data.size());
    SDL_RWops* rw = SDL_AllocRW();
    rw->seek = ProbeSeekFn;
    rw->read = ProbeReadFn;
    rw->write = ProbeWriteFn;
    rw->close = ProbeCloseFn;
    rw->hidden.unknown.data1 = probe;
    return rw;
}

// A 1 x 1 palette picture with a long text chunk before its pixels: the decoder's info pass must
// skip over the text with a seek, as palette pictures are scanned up to their first IDAT.
Bytes PaletteWithLongText() {
    Bytes png = PngSignature();
    AppendChunk(png, "IHDR", IhdrData(1, 1, 8, 3));
    AppendChunk(png, "PLTE", Bytes{10, 20, 30});
    // stb_image takes a skip from its read buffer first and calls the skip callback only for what
    // is left over. 1000 bytes are more than the buffer holds, so the callback is surely reached.
    AppendChunk(png, "tEXt", Bytes(1000, 'A'));
    // One row: filter byte 0, then palette index 0, which picks the only palette entry.
    AppendChunk(png, "IDAT", ZlibStored(Bytes{0, 0}));
    AppendChunk(png, "IEND", Bytes{});
    return png;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The conformance suite.

class SuiteLoads : public testing::TestWithParam<std::string> {};

// The expected size and pixel format come from the PNG's own chunks, not from the surface under
// test, so a decoder that misreports its channels can't confirm itself.
TEST_P(SuiteLoads, FileAndMemoryGiveTheSameSurfaceInTheExpectedLayout) {
    const Bytes bytes = SuiteBytes(GetParam());
    // Separates a missing data file from a picture the loader refuses.
    ASSERT_FALSE(bytes.empty());
    const PngFacts facts = ReadPngFacts(bytes);
    // Alpha comes from an alpha channel (colour types 4 and 6) or from a tRNS chunk (a palette's
    // alpha table or a grey/RGB colour key); everything else is plain RGB.
    const int bytesPerPixel = ((facts.colourType & 4) != 0 || facts.hasTrns) ? 4 : 3;

    Surface fromFile(STBIMG_Load(SuitePath(GetParam()).c_str()));
    ASSERT_NE(fromFile.get(), nullptr) << SDL_GetError();
    Surface fromMemory(LoadBytes(bytes));
    ASSERT_NE(fromMemory.get(), nullptr) << SDL_GetError();

    ExpectLayout(fromFile.get(), facts.width, facts.height, bytesPerPixel);
    ExpectLayout(fromMemory.get(), facts.width, facts.height, bytesPerPixel);
    ExpectSamePixels(fromFile.get(), fromMemory.get());

    // Grey pictures are widened to RGB, so the one grey sample must show up equally in red, green
    // and blue.
    if (facts.colourType == 0 || facts.colourType == 4) {
        for (int y = 0; y < fromFile->h; ++y) {
            for (int x = 0; x < fromFile->w; ++x) {
                const Rgba c = PixelAt(fromFile.get(), x, y);
                ASSERT_TRUE(c.r == c.g && c.g == c.b)
                    << "grey spread unevenly at " << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PngSuite, SuiteLoads, testing::ValuesIn(ValidSuiteNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // gtest accepts only letters, digits and underscores here, which the
                             // suite's file names satisfy.
                             return info.param;
                         });

// 175 + 1 - 14 = 162. The 14 corrupt files are the 12 in CORRUPT_CASES and the 2 in
// SuiteChecksums. Without this check, missing files would just mean fewer SuiteLoads tests, with
// nothing failing.
TEST(SuiteData, TableCoversEveryValidPicture) {
    // 175 pictures and the logo, 14 of them corrupt: a short list means the data went missing.
    EXPECT_EQ(ValidSuiteNames().size(), 162u);
}

struct CorruptCase {
    const char* name;
    // Selects InfoMessage or LoadMessage as the expected text, so a refusal at the wrong stage
    // fails the test even when the reason is right.
    bool failsAtInfo; // refused by the header pass, else only when decoding
    const char* reason;
};

// The decoder reads only PNG here: when its PNG header check fails (signature, colour type, bit
// depth) it falls through to its generic "unknown image type". A picture without IDAT has a sound
// header, so only decoding finds the fault.
const CorruptCase CORRUPT_CASES[] = {
    {"xs1n0g01", true, "unknown image type"}, {"xs2n0g01", true, "unknown image type"},
    {"xs4n0g01", true, "unknown image type"}, {"xs7n0g01", true, "unknown image type"},
    {"xcrn0g04", true, "unknown image type"}, {"xlfn0g04", true, "unknown image type"},
    {"xc1n0g08", true, "unknown image type"}, {"xc9n2c08", true, "unknown image type"},
    {"xd0n2c08", true, "unknown image type"}, {"xd3n2c08", true, "unknown image type"},
    {"xd9n2c08", true, "unknown image type"}, {"xdtn0g01", false, "no IDAT"},
};

class SuiteRefuses : public testing::TestWithParam<CorruptCase> {};

TEST_P(SuiteRefuses, CorruptPictureWithItsStagesMessage) {
    const CorruptCase& c = GetParam();
    const Bytes bytes = SuiteBytes(c.name);
    ASSERT_FALSE(bytes.empty());

    // SDL keeps the last error until it is replaced or cleared, so without this a message left by
    // an earlier test could satisfy the comparison.
    SDL_ClearError();
    EXPECT_EQ(STBIMG_Load(SuitePath(c.name).c_str()), nullptr);
    // Loading by path reports under the stream loader's name. EXPECT_EQ compares the text here
    // because one side is a std::string; two plain C strings would be compared as pointers.
    EXPECT_EQ(SDL_GetError(), c.failsAtInfo ? InfoMessage("STBIMG_Load_RW", c.reason)
                                            : LoadMessage("STBIMG_Load_RW", c.reason));

    SDL_ClearError();
    EXPECT_EQ(LoadBytes(bytes), nullptr);
    EXPECT_EQ(SDL_GetError(), c.failsAtInfo ? InfoMessage("STBIMG_LoadFromMemory", c.reason)
                                            : LoadMessage("STBIMG_LoadFromMemory", c.reason));
}

INSTANTIATE_TEST_SUITE_P(PngSuite, SuiteRefuses, testing::ValuesIn(CORRUPT_CASES),
                         [](const testing::TestParamInfo<CorruptCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SuiteChecksums, DamagedChecksumsLoadLikeTheirTwins) {
    // The decoder verifies no chunk checksum, so these two corrupt files decode exactly like the
    // valid pictures they were made from; the layer adds no checksum pass of its own.
    const char* const twins[][2] = {{"xhdn0g08", "basn0g08"}, {"xcsn0g01", "basn0g01"}};
    // In each pair the damaged picture comes first and its valid twin second.
    for (const auto& pair : twins) {
        SCOPED_TRACE(pair[0]);
        Surface damaged(STBIMG_Load(SuitePath(pair[0]).c_str()));
        ASSERT_NE(damaged.get(), nullptr) << SDL_GetError();
        Surface valid(STBIMG_Load(SuitePath(pair[1]).c_str()));
        ASSERT_NE(valid.get(), nullptr) << SDL_GetError();
        ExpectSamePixels(damaged.get(), valid.get());
    }
}

// ---------------------------------------------------------------------------------------------
// The decoder's faults, each mended in the layer.

// Grey and RGB pictures with a tRNS colour key were reported as 1 or 3 channels by the info
// pass, decoded to 24-bit and lost their transparency.
class ColourKeyWasDropped : public testing::TestWithParam<const char*> {};

TEST_P(ColourKeyWasDropped, KeyedPixelsAreTransparentAndTheRestOpaque) {
    const Bytes bytes = SuiteBytes(GetParam());
    const PngFacts facts = ReadPngFacts(bytes);
    ASSERT_TRUE(facts.colourType == 0 || facts.colourType == 2);
    ASSERT_TRUE(facts.hasTrns);
    const int channels = facts.colourType == 0 ? 1 : 3;
    // A colour key holds one 16-bit value per channel: 2 bytes for grey, 6 for RGB. The loop below
    // indexes trns on that basis.
    ASSERT_EQ(facts.trns.size(), (size_t)(2 * channels));

    // The key in 8 bits as the decoded pixels carry it: 16-bit samples keep their high byte,
    // samples under 8 bits are stretched to the full 0..255 range.
    int key[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        // Grey has a single key sample, which is repeated for all three channels as the decoded
        // pixels repeat it.
        const int k = channels == 1 ? 0 : i;
        // PNG stores numbers with the high byte first.
        const int sample = (facts.trns[2 * k] << 8) | facts.trns[2 * k + 1];
        if (facts.depth == 16) {
            // A sample of 0x1234 shows as 0x12 in the decoded pixel.
            key[i] = sample >> 8;
        } else {
            const int top = (1 << facts.depth) - 1;
            // 255 divides evenly by the top value at depths 1, 2, 4 and 8, giving factors 255, 85,
            // 17 and 1. At depth 4 a sample of 10 becomes 170 and 15 becomes 255.
            key[i] = (sample & top) * (255 / top);
        }
    }

    Surface fromFile(STBIMG_Load(SuitePath(GetParam()).c_str()));
    ASSERT_NE(fromFile.get(), nullptr) << SDL_GetError();
    Surface fromMemory(LoadBytes(bytes));
    ASSERT_NE(fromMemory.get(), nullptr) << SDL_GetError();

    for (SDL_Surface* s : {fromFile.get(), fromMemory.get()}) {
        ASSERT_EQ(s->format->BitsPerPixel, 32);
        ASSERT_EQ(s->format->Amask, 0xFF000000u);
        int clear = 0;
        int opaque = 0;
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x) {
                const Rgba c = PixelAt(s, x, y);
                // The comparison sees 8 bits only. With a 16-bit key of 0x1234, a sample of 0x12FF
                // also shows as 0x12 but is not the key and stays opaque, so a match proves
                // transparency only at depths up to 8.
                const bool isKey = c.r == key[0] && c.g == key[1] && c.b == key[2];
                ASSERT_TRUE(c.a == 0 || c.a == 255) << x << "," << y;
                if (c.a == 0) {
                    ++clear;
                    ASSERT_TRUE(isKey) << "transparent pixel off the key at " << x << "," << y;
                } else {
                    ++opaque;
                    // 16-bit keys compare all 16 bits, so only shallower pictures are exact here.
                    if (facts.depth <= 8) {
                        ASSERT_FALSE(isKey) << "opaque key pixel at " << x << "," << y;
                    }
                }
            }
        }
        // Without both counts a surface that is wholly opaque, or wholly transparent, could slip
        // through the loop on the 16-bit pictures, where opaque key colours are tolerated.
        EXPECT_GT(clear, 0);
        EXPECT_GT(opaque, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(PngSuite, ColourKeyWasDropped,
                         testing::Values("tbbn0g04", "tbwn0g16", "tbrn2c08", "tbbn2c16",
                                         "tbgn2c16"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

TEST(DecoderFaults, Huge16BitGreyOverflowedTheHeap) {
    // 32768 x 21846 grey at 16 bits: converting it to 3 channels overflowed the decoder's size
    // arithmetic. Refused by the 8192 dimension cap in the header pass, before any allocation.
    Bytes png = PngSignature();
    // At 3 channels of 2 bytes the picture needs 32768 * 21846 * 6 = 4295098368 bytes, just above
    // 2^32. Cut to 32 bits that leaves 131072, far too little for the pixels written.
    AppendChunk(png, "IHDR", IhdrData(32768, 21846, 16, 0));
    // Far fewer bytes than the header promises. That doesn't matter, as the expected message
    // belongs to the header pass, which must refuse the picture before its pixels are looked at.
    AppendChunk(png, "IDAT", ZlibStored(Bytes(8, 0)));
    AppendChunk(png, "IEND", Bytes{});

    SDL_ClearError();
    EXPECT_EQ(LoadBytes(png), nullptr);
    EXPECT_EQ(SDL_GetError(), InfoMessage("STBIMG_LoadFromMemory", "unknown image type"));
    SDL_ClearError();
    EXPECT_EQ(LoadBytesAsStream(png), nullptr);
    EXPECT_EQ(SDL_GetError(), InfoMessage("STBIMG_Load_RW", "unknown image type"));
}

TEST(DecoderFaults, DimensionCapLetsThrough8192AndRefuses8193) {
    struct Case {
        uint32_t w;
        uint32_t h;
        bool loads;
    };
    // Each side is tested alone at the limit and one past it. The other side is 1, which keeps the
    // pictures small and shows that the cap applies to width and height separately.
    const Case cases[] = {{8192, 1, true}, {1, 8192, true}, {8193, 1, false}, {1, 8193, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        const Bytes png = GreyPattern8(c.w, c.h);
        SDL_ClearError();
        Surface fromMemory(LoadBytes(png));
        Surface fromStream(LoadBytesAsStream(png));
        if (!c.loads) {
            EXPECT_EQ(fromMemory.get(), nullptr);
            EXPECT_EQ(fromStream.get(), nullptr);
            // The stream loader ran last, so its message is the one left in SDL's error text; the
            // memory loader's refusal shows only in its null result.
            EXPECT_EQ(SDL_GetError(), InfoMessage("STBIMG_Load_RW", "unknown image type"));
            continue;
        }
        ASSERT_NE(fromMemory.get(), nullptr) << SDL_GetError();
        ASSERT_NE(fromStream.get(), nullptr) << SDL_GetError();
        // Grey without a colour key comes out as 24-bit RGB, hence 3 bytes.
        ExpectLayout(fromMemory.get(), c.w, c.h, 3);
        ExpectSamePixels(fromMemory.get(), fromStream.get());
        // The pattern's last pixel is (x + 3y) & 0xFF at the far corner.
        const int grey = (int)((c.w - 1 + 3 * (c.h - 1)) & 0xFF);
        // For 8192 x 1 the expected grey is 8191 & 0xFF = 255, and for 1 x 8192 it is 3 * 8191 &
        // 0xFF = 253. Reaching the far corner shows that the picture was decoded to its end.
        const Rgba last = PixelAt(fromMemory.get(), (int)c.w - 1, (int)c.h - 1);
        EXPECT_EQ(last.r, grey);
        EXPECT_EQ(last.g, grey);
        EXPECT_EQ(last.b, grey);
    }
}

TEST(DecoderFaults, NullFailureReasonWasFormatted) {
    // An IDAT length of 2^31 makes the decoder give up without recording any reason. The reason is
    // kept per thread and never cleared, so a fresh thread is the only place where it is surely
    // unset rather than left over from an earlier failure.
    Bytes png = PngSignature();
    AppendChunk(png, "IHDR", IhdrData(1, 1, 8, 0));
    // The data itself is a sound 1 x 1 picture, filter byte 0 and grey 0; only the stated length
    // is out of range.
    AppendChunk(png, "IDAT", ZlibStored(Bytes{0, 0}), 0x80000000u);
    AppendChunk(png, "IEND", Bytes{});

    bool memoryRefused = false;
    bool streamRefused = false;
    std::string memoryMessage;
    std::string streamMessage;
    bool reasonWasNull = false;
    // SDL's error text is per thread as well, so the messages must be copied into strings in here;
    // asking for them after the join would read the main thread's text. The checks wait until the
    // thread is done.
    std::thread fresh([&] {
        memoryRefused = LoadBytes(png) == NULL;
        memoryMessage = SDL_GetError();
        streamRefused = LoadBytesAsStream(png) == NULL;
        streamMessage = SDL_GetError();
        // Asked last, so that it covers both loads: had either recorded a reason, this would no
        // longer be null.
        reasonWasNull = stbi_failure_reason() == NULL;
    });
    // The thread writes to this function's locals by reference, so they may be read only after the
    // join.
    fresh.join();

    // Guards the premise. If the decoder did record a reason, the fallback text checked below
    // would not be what this picture exercises.
    ASSERT_TRUE(reasonWasNull) << "this picture no longer reaches the decoder's silent failure";
    EXPECT_TRUE(memoryRefused);
    EXPECT_EQ(memoryMessage, LoadMessage("STBIMG_LoadFromMemory", "unknown decoder error"));
    EXPECT_TRUE(streamRefused);
    EXPECT_EQ(streamMessage, LoadMessage("STBIMG_Load_RW", "unknown decoder error"));
}

// ---------------------------------------------------------------------------------------------
// Argument checks and their messages.

namespace {

// Turns a loader's result into a yes or no for the table below, and frees the surface if the bad
// argument was accepted after all.
bool Refused(SDL_Surface* s) {
    if (s != NULL) {
        SDL_FreeSurface(s);
        return false;
    }
    return true;
}

// A static array, so the surface makers below pass false for ownership: a surface that owned it
// would hand it to free().
unsigned char someBytes[64] = {};

} // namespace

TEST(LayerArguments, EachBadArgumentIsRefusedWithItsMessage) {
    struct Case {
        const char* what;
        // Held as a callable so that the loader runs inside the loop, after SDL_ClearError.
        // Calling it while the table is built would leave only the last message to compare.
        std::function<bool()> refused;
        const char* message;
    };
    // Some rows break two rules at once to pin down the order of the checks: the buffer is tested
    // before the length, the bytes per pixel before the size, and the record before the stream.
    const Case cases[] = {
        {"stream loader without a stream", [] { return Refused(STBIMG_Load_RW(NULL, true)); },
         "STBIMG_Load_RW(): src was NULL!"},
        {"stream loader without a stream to keep",
         [] { return Refused(STBIMG_Load_RW(NULL, false)); }, "STBIMG_Load_RW(): src was NULL!"},
        {"memory loader without a buffer", [] { return Refused(STBIMG_LoadFromMemory(NULL, 10)); },
         "STBIMG_LoadFromMemory(): passed buffer was NULL!"},
        {"memory loader without a buffer or length",
         [] { return Refused(STBIMG_LoadFromMemory(NULL, 0)); },
         "STBIMG_LoadFromMemory(): passed buffer was NULL!"},
        {"memory loader with length 0", [] { return Refused(STBIMG_LoadFromMemory(someBytes, 0)); },
         "STBIMG_LoadFromMemory(): passed invalid length: 0!"},
        {"memory loader with length -5",
         [] { return Refused(STBIMG_LoadFromMemory(someBytes, -5)); },
         "STBIMG_LoadFromMemory(): passed invalid length: -5!"},
        {"surface maker without pixels",
         [] { return Refused(STBIMG_CreateSurface(NULL, 1, 1, 3, false)); },
         "STBIMG_CreateSurface(): passed pixelData was NULL!"},
        {"surface maker with 2 bytes per pixel, before the size is looked at",
         [] { return Refused(STBIMG_CreateSurface(someBytes, 0, 0, 2, false)); },
         "STBIMG_CreateSurface(): passed bytesPerPixel = 2, only 3 (24bit RGB) and 4 (32bit "
         "RGBA) are allowed!"},
        {"surface maker with 5 bytes per pixel",
         [] { return Refused(STBIMG_CreateSurface(someBytes, 1, 1, 5, false)); },
         "STBIMG_CreateSurface(): passed bytesPerPixel = 5, only 3 (24bit RGB) and 4 (32bit "
         "RGBA) are allowed!"},
        {"surface maker with width 0",
         [] { return Refused(STBIMG_CreateSurface(someBytes, 0, 1, 3, false)); },
         "STBIMG_CreateSurface(): width and height must be > 0!"},
        {"surface maker with height -1",
         [] { return Refused(STBIMG_CreateSurface(someBytes, 1, -1, 4, false)); },
         "STBIMG_CreateSurface(): width and height must be > 0!"},
        {"adaptor without a record",
         [] {
             SDL_RWops* rw = SDL_RWFromConstMem(someBytes, (int)sizeof(someBytes));
             const bool ok = STBIMG_stbi_callback_from_RW(rw, NULL);
             // The adaptor leaves the stream with its caller when it refuses, so the test closes
             // it.
             SDL_RWclose(rw);
             return !ok;
         },
         "STBIMG_stbi_callback_from_RW(): out must not be NULL!"},
        {"adaptor without a record or stream",
         [] { return !STBIMG_stbi_callback_from_RW(NULL, NULL); },
         "STBIMG_stbi_callback_from_RW(): out must not be NULL!"},
        {"adaptor without a stream",
         [] {
             // May stay uninitialised: the adaptor clears the record before it refuses the missing
             // stream, as the next test shows.
             STBIMG_stbio_RWops record;
             return !STBIMG_stbi_callback_from_RW(NULL, &record);
         },
         "STBIMG_stbi_callback_from_RW(): src must not be NULL!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_ClearError();
        EXPECT_TRUE(c.refused());
        EXPECT_STREQ(SDL_GetError(), c.message);
    }
}

TEST(LayerArguments, AdaptorWithoutStreamLeavesTheRecordCleared) {
    STBIMG_stbio_RWops record;
    // Filled with a non-zero pattern first, so that zeros found afterwards can only have been
    // written by the adaptor.
    memset(&record, 0xA5, sizeof(record));
    EXPECT_FALSE(STBIMG_stbi_callback_from_RW(NULL, &record));
    const unsigned char* bytes = (const unsigned char*)&record;
    for (size_t i = 0; i < sizeof(record); ++i) {
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
    }
}

// ---------------------------------------------------------------------------------------------
// The adaptor's callbacks.

TEST(AdaptorCallbacks, ReadDeliversBytesThenMarksTheEnd) {
    const char text[] = "hello";
    // A length of 5 leaves out the terminating zero of the six-byte array.
    SDL_RWops* rw = SDL_RWFromConstMem(text, 5);
    STBIMG_stbio_RWops io;
    ASSERT_TRUE(STBIMG_stbi_callback_from_RW(rw, &io));
    EXPECT_EQ(io.src, rw);
    EXPECT_EQ(io.atEOF, 0);

    char buf[16] = {};
    EXPECT_EQ(io.stb_cbs.read(&io, buf, 3), 3);
    EXPECT_EQ(memcmp(buf, "hel", 3), 0);
    EXPECT_EQ(io.stb_cbs.eof(&io), 0);
    // Asks for 10 with 2 left: a short read returns what there was. The end is then marked by the
    // next read, which returns 0.
    EXPECT_EQ(io.stb_cbs.read(&io, buf, 10), 2);
    EXPECT_EQ(memcmp(buf, "lo", 2), 0);
    EXPECT_EQ(io.stb_cbs.read(&io, buf, 10), 0);
    EXPECT_EQ(io.atEOF, 1);
    EXPECT_EQ(io.stb_cbs.eof(&io), 1);
    // The adaptor only borrows the stream; closing it remains the caller's job.
    SDL_RWclose(rw);
}

TEST(AdaptorCallbacks, FailedReadCountsAsTheEndNeverAsANegativeCount) {
    StreamProbe probe;
    probe.data = Bytes(10, 7);
    probe.failReads = true;
    SDL_RWops* rw = OpenProbe(&probe);
    STBIMG_stbio_RWops io;
    ASSERT_TRUE(STBIMG_stbi_callback_from_RW(rw, &io));
    char buf[4] = {};
    // stb_image takes the result as the number of bytes delivered, so the stream's -1 has to
    // arrive as 0 together with the end mark, or the decoder would work with a negative length.
    EXPECT_EQ(io.stb_cbs.read(&io, buf, 4), 0);
    EXPECT_EQ(io.atEOF, 1);
    SDL_RWclose(rw);
}

TEST(AdaptorCallbacks, SkipSeeksForwardOrMarksTheStreamUnseekable) {
    StreamProbe probe;
    probe.data = Bytes(10, 7);
    SDL_RWops* rw = OpenProbe(&probe);
    STBIMG_stbio_RWops io;
    ASSERT_TRUE(STBIMG_stbi_callback_from_RW(rw, &io));
    io.stb_cbs.skip(&io, 4);
    // The position is read while seeking still works, as SDL_RWtell also goes through ProbeSeekFn.
    EXPECT_EQ(SDL_RWtell(rw), 4);
    EXPECT_EQ(io.atEOF, 0);

    probe.seek = PROBE_SEEK_NONE;
    io.stb_cbs.skip(&io, 4);
    // 2 stands apart from the 1 of an ordinary end, so the loader can tell a stream that can't
    // seek from one that ran out. eof returns the value as it is, and any non-zero value stops the
    // decoder.
    EXPECT_EQ(io.atEOF, 2);
    EXPECT_EQ(io.stb_cbs.eof(&io), 2);
    SDL_RWclose(rw);
}

// ---------------------------------------------------------------------------------------------
// Streams: seekability, closing and the position left behind.

TEST(LayerStreams, UnseekableStreamIsRefusedAndClosedOnlyWhenAsked) {
    for (bool freesrc : {true, false}) {
        SCOPED_TRACE(freesrc ? "freesrc" : "kept");
        StreamProbe probe;
        probe.data = SuiteBytes("basn0g08");
        // Even asking for the position fails, so the stream is refused at the outset, with the
        // longer of the two seekability messages.
        probe.seek = PROBE_SEEK_NONE;
        SDL_RWops* rw = OpenProbe(&probe);
        SDL_ClearError();
        EXPECT_EQ(STBIMG_Load_RW(rw, freesrc), nullptr);
        EXPECT_STREQ(SDL_GetError(), "STBIMG_Load_RW(): src must be seekable, maybe use "
                                     "STBIMG_Load_RW_noSeek() instead!");
        EXPECT_EQ(probe.closes, freesrc ? 1 : 0);
        // In the kept case the stream is still open and the test must close it; in the other case
        // rw is already freed and must not be touched.
        if (!freesrc) {
            SDL_RWclose(rw);
        }
    }
}

TEST(LayerStreams, StreamThatOnlyTellsIsRefusedAsUnseekable) {
    struct Case {
        const char* what;
        Bytes png;
    };
    const Case cases[] = {
        // Grey is known from IHDR alone; the seek back to the start is what fails.
        {"seek back after the header pass", SuiteBytes("basn0g08")},
        // A palette picture is scanned further, and its text chunk is skipped with a seek.
        {"skip during the header pass", PaletteWithLongText()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StreamProbe probe;
        probe.data = c.png;
        probe.seek = PROBE_SEEK_TELL_ONLY;
        SDL_ClearError();
        EXPECT_EQ(STBIMG_Load_RW(OpenProbe(&probe), true), nullptr);
        // The shorter message: the first position query succeeded, and the refusal came from a
        // later seek that had to move.
        EXPECT_STREQ(SDL_GetError(), "STBIMG_Load_RW(): src must be seekable!");
        EXPECT_EQ(probe.closes, 1);
    }
    // The same pictures load from a stream that seeks, so it was the seeking that failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StreamProbe probe;
        probe.data = c.png;
        Surface loaded(STBIMG_Load_RW(OpenProbe(&probe), true));
        EXPECT_NE(loaded.get(), nullptr) << SDL_GetError();
        EXPECT_EQ(probe.closes, 1);
    }
}

TEST(LayerStreams, SuccessClosesTheStreamOnlyWhenAsked) {
    for (bool freesrc : {true, false}) {
        SCOPED_TRACE(freesrc ? "freesrc" : "kept");
        StreamProbe probe;
        probe.data = SuiteBytes("basn2c08");
        SDL_RWops* rw = OpenProbe(&probe);
        // The surface has its own decoded pixels, so it stays usable once the stream is closed.
        Surface loaded(STBIMG_Load_RW(rw, freesrc));
        ASSERT_NE(loaded.get(), nullptr) << SDL_GetError();
        EXPECT_EQ(probe.closes, freesrc ? 1 : 0);
        if (!freesrc) {
            SDL_RWclose(rw);
        }
    }
}

TEST(LayerStreams, FailedLoadPutsAKeptStreamBackAtItsStart) {
    struct Case {
        const char* name;
        std::string message;
    };
    // One failure while decoding and one in the header pass, since both ways out must restore the
    // position.
    const Case cases[] = {
        {"xdtn0g01", LoadMessage("STBIMG_Load_RW", "no IDAT")},
        {"xs1n0g01", InfoMessage("STBIMG_Load_RW", "unknown image type")},
    };
    // A non-zero start tells a return to the caller's position apart from a plain rewind to 0.
    const int junk = 37;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes data(junk, 0x5A);
        const Bytes png = SuiteBytes(c.name);
        ASSERT_FALSE(png.empty());
        data.insert(data.end(), png.begin(), png.end());
        SDL_RWops* rw = SDL_RWFromConstMem(data.data(), (int)data.size());
        ASSERT_EQ(SDL_RWseek(rw, junk, RW_SEEK_SET), junk);
        SDL_ClearError();
        EXPECT_EQ(STBIMG_Load_RW(rw, false), nullptr);
        EXPECT_EQ(SDL_GetError(), c.message);
        EXPECT_EQ(SDL_RWtell(rw), junk);
        SDL_RWclose(rw);
    }
}

TEST(LayerStreams, LoadsFromTheStreamsCurrentPosition) {
    // Both the header pass and the colour-key walk must start where the caller left the stream.
    const Bytes png = SuiteBytes("tbrn2c08");
    // 0x89 is the first byte of the PNG signature, but a run of it is no signature, so a loader
    // that rewound to 0 would refuse the stream.
    Bytes data(100, 0x89);
    data.insert(data.end(), png.begin(), png.end());
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), (int)data.size());
    ASSERT_EQ(SDL_RWseek(rw, 100, RW_SEEK_SET), 100);
    Surface fromStream(STBIMG_Load_RW(rw, true));
    ASSERT_NE(fromStream.get(), nullptr) << SDL_GetError();
    Surface fromMemory(LoadBytes(png));
    ASSERT_NE(fromMemory.get(), nullptr) << SDL_GetError();
    // Only the colour key makes this RGB picture 32-bit. A key search started at the wrong offset
    // would miss the tRNS chunk and give 24 bits.
    EXPECT_EQ(fromStream->format->BitsPerPixel, 32);
    ExpectSamePixels(fromStream.get(), fromMemory.get());
}

// ---------------------------------------------------------------------------------------------
// Surfaces over caller pixels.

TEST(LayerSurfaces, WrapsTheCallersPixelsInPlace) {
    for (int bytesPerPixel : {3, 4}) {
        for (bool freeWithSurface : {true, false}) {
            SCOPED_TRACE(std::to_string(bytesPerPixel) + (freeWithSurface ? " owned" : " lent"));
            const int w = 2;
            const int h = 3;
            // Must come from malloc, because a surface that owns its pixels releases them with
            // free().
            unsigned char* pixels = (unsigned char*)malloc((size_t)(w * h * bytesPerPixel));
            ASSERT_NE(pixels, nullptr);
            for (int i = 0; i < w * h * bytesPerPixel; ++i) {
                // The largest index is 2 * 3 * 4 - 1 = 23, giving 231, so no value wraps and each
                // byte is different. A swapped channel or wrong row is bound to show.
                pixels[i] = (unsigned char)(10 * i + 1);
            }
            SDL_Surface* s = STBIMG_CreateSurface(pixels, w, h, bytesPerPixel, freeWithSurface);
            ASSERT_NE(s, nullptr) << SDL_GetError();
            EXPECT_EQ(s->pixels, pixels);
            EXPECT_EQ(s->w, w);
            EXPECT_EQ(s->h, h);
            EXPECT_EQ(s->pitch, w * bytesPerPixel);
            EXPECT_EQ(s->format->BitsPerPixel, 8 * bytesPerPixel);
            EXPECT_EQ(s->format->Amask, bytesPerPixel == 4 ? 0xFF000000u : 0u);
            // SDL_PREALLOC tells SDL_FreeSurface to leave the pixels alone, so it must be set
            // exactly when they are only lent.
            EXPECT_EQ((s->flags & SDL_PREALLOC) != 0, !freeWithSurface);

            // Bytes lie red, green, blue (, alpha) in memory: pixel (1, 2) starts at byte
            // (2 * w + 1) * bytesPerPixel.
            const int first = (2 * w + 1) * bytesPerPixel;
            // With 3 bytes per pixel first is 15, so the colour is 151, 161, 171 with alpha 255.
            // With 4 it is 20, giving 201, 211, 221 and alpha 231.
            const Rgba c = PixelAt(s, 1, 2);
            EXPECT_EQ(c.r, 10 * first + 1);
            EXPECT_EQ(c.g, 10 * (first + 1) + 1);
            EXPECT_EQ(c.b, 10 * (first + 2) + 1);
            EXPECT_EQ(c.a, bytesPerPixel == 4 ? 10 * (first + 3) + 1 : 255);

            // The surface goes first, while its pixels still exist. Freeing them here in the owned
            // case as well would release them twice.
            SDL_FreeSurface(s);
            if (!freeWithSurface) {
                free(pixels);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// LoadImage: the layer's surface converted for the display.

class LoadImageTest : public testing::Test {
  protected:
    // Runs before each test of this fixture, as SDL can convert a surface to the display's format
    // only once a video mode is set.
    void SetUp() override { EnsureVideo(); }
};

TEST_F(LoadImageTest, MissingFileGivesNullWithSdlsText) {
    const std::string path = TestDataPath("pngsuite/no-such-picture.png");
    SDL_ClearError();
    EXPECT_EQ(LoadImage(path.c_str()), nullptr);
    // Only the file name is looked for, since the wording around it is SDL's and the folder
    // depends on where the test data lies.
    EXPECT_NE(std::string(SDL_GetError()).find("no-such-picture.png"), std::string::npos)
        << SDL_GetError();
}

TEST_F(LoadImageTest, CorruptFileGivesTheHeaderMessage) {
    SDL_ClearError();
    EXPECT_EQ(LoadImage(SuitePath("xs1n0g01").c_str()), nullptr);
    EXPECT_EQ(SDL_GetError(), InfoMessage("STBIMG_Load_RW", "unknown image type"));
}

TEST_F(LoadImageTest, Gives32BitSurfaceWithAlphaKeepingEveryPixel) {
    // RGBA, plain RGB (opaque after conversion) and a colour-keyed RGB picture.
    for (const char* name : {"basn6a08", "basn2c08", "tbrn2c08"}) {
        SCOPED_TRACE(name);
        Surface loaded(LoadImage(SuitePath(name).c_str()));
        ASSERT_NE(loaded.get(), nullptr) << SDL_GetError();
        Surface decoded(STBIMG_Load(SuitePath(name).c_str()));
        ASSERT_NE(decoded.get(), nullptr) << SDL_GetError();
        EXPECT_EQ(loaded->format->BitsPerPixel, 32);
        // Which bits hold the alpha is left open, because the display's format may order the
        // channels differently from the decoder.
        EXPECT_NE(loaded->format->Amask, 0u);
        ASSERT_EQ(loaded->w, decoded->w);
        ASSERT_EQ(loaded->h, decoded->h);
        for (int y = 0; y < loaded->h; ++y) {
            for (int x = 0; x < loaded->w; ++x) {
                const Rgba want = PixelAt(decoded.get(), x, y);
                // Each surface is read through its own format, so a different channel order or
                // pitch doesn't matter. For the 24-bit picture the wanted alpha is 255, which
                // checks that the conversion made it opaque.
                const Rgba got = PixelAt(loaded.get(), x, y);
                ASSERT_TRUE(want.r == got.r && want.g == got.g && want.b == got.b &&
                            want.a == got.a)
                    << "at " << x << "," << y;
            }
        }
    }
}
