// The fast stretch changes no pixel: BlitSurfaceScaled against SDL_SoftStretch itself and against
// a plain nearest-neighbour written here with SDL 1.2's mapping, at every window size the game
// uses and on random sizes, depths, positions and scales; and the frame's window with the bands
// cleared alone against a window cleared whole before the copy.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "bitflag.h"
#include "game.h"
#include "statusflag.h"
#include "support.h"
#include "utils.h"

namespace {

// SDL 1.2 steps through the source in 16.16 fixed point from one whole step, by the truncated
// quotient source / destination: destination pixel i takes source pixel (i * step) >> 16.
int ReferenceSource(int i, int srcSize, int dstSize) {
    const long long step = ((long long)srcSize << 16) / dstSize;
    return (int)(((long long)i * step) >> 16);
}

SDL_Surface* MakeSurface(int w, int h, int bpp) {
    switch (bpp) {
        case 8:
            return SDL_CreateRGBSurface(0, w, h, 8, 0, 0, 0, 0);
        case 16:
            return SDL_CreateRGBSurface(0, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
        case 24:
            return SDL_CreateRGBSurface(0, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
        default:
            return SDL_CreateRGBSurface(0, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    }
}

// Every byte of every row random, the unused top byte of 32-bit pixels included.
void FillRandom(SDL_Surface* s, std::mt19937& rng) {
    const size_t rowBytes = (size_t)s->w * s->format->BytesPerPixel;
    for (int y = 0; y < s->h; y++) {
        Uint8* row = (Uint8*)s->pixels + y * s->pitch;
        for (size_t x = 0; x < rowBytes; x += 4) {
            const Uint32 word = (Uint32)rng();
            memcpy(row + x, &word, rowBytes - x < 4 ? rowBytes - x : 4);
        }
    }
}

SDL_Surface* Clone(SDL_Surface* s) {
    SDL_Surface* c = MakeSurface(s->w, s->h, s->format->BitsPerPixel);
    for (int y = 0; y < s->h; y++) {
        memcpy((Uint8*)c->pixels + y * c->pitch, (Uint8*)s->pixels + y * s->pitch,
               (size_t)s->w * s->format->BytesPerPixel);
    }
    return c;
}

// The first differing pixel as "x,y", or "" when the visible bytes of both surfaces match.
std::string FirstDifference(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h || a->format->BytesPerPixel != b->format->BytesPerPixel) {
        return "different surfaces";
    }
    const int bpp = a->format->BytesPerPixel;
    for (int y = 0; y < a->h; y++) {
        const Uint8* ra = (const Uint8*)a->pixels + y * a->pitch;
        const Uint8* rb = (const Uint8*)b->pixels + y * b->pitch;
        if (memcmp(ra, rb, (size_t)a->w * bpp) != 0) {
            for (int x = 0; x < a->w; x++) {
                if (memcmp(ra + x * bpp, rb + x * bpp, (size_t)bpp) != 0) {
                    return std::to_string(x) + "," + std::to_string(y);
                }
            }
        }
    }
    return "";
}

// The nearest-neighbour stretch of sr of src onto dr of dst, pixel by pixel.
void ReferenceStretch(SDL_Surface* src, SDL_Rect sr, SDL_Surface* dst, SDL_Rect dr) {
    const int bpp = dst->format->BytesPerPixel;
    for (int y = 0; y < dr.h; y++) {
        const int sy = sr.y + ReferenceSource(y, sr.h, dr.h);
        for (int x = 0; x < dr.w; x++) {
            const int sx = sr.x + ReferenceSource(x, sr.w, dr.w);
            memcpy((Uint8*)dst->pixels + (dr.y + y) * dst->pitch + (dr.x + x) * bpp,
                   (const Uint8*)src->pixels + sy * src->pitch + sx * bpp, (size_t)bpp);
        }
    }
}

// BlitSurfaceScaled as it was before the fast path: size, cut and warnings, then SDL's stretch.
int PlainBlitSurfaceScaled(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, Vec2 pos,
                           Vec2 scale) {
    SDL_Rect dims = srcRect != NULL ? *srcRect : src->clip_rect;
    int w = (Uint16)(int)((float)dims.w * scale.x);
    int h = (Uint16)(int)((float)dims.h * scale.y);
    if (pos.x + (float)w > (float)dst->w) {
        float requested = pos.x + (float)w;
        w = (int)((float)dst->w - pos.x);
        fprintf(stderr,
                "WARNING: BlitSurfaceScaled: Requested stretch width %f too wide, cutting to %i\n",
                (double)requested, w);
    }
    if (pos.y + (float)h > (float)dst->h) {
        float requested = pos.y + (float)h;
        h = (int)((float)dst->h - pos.y);
        fprintf(stderr,
                "WARNING: BlitSurfaceScaled: Requested stretch height %f too tall, cutting to %i\n",
                (double)requested, h);
    }
    if (w <= 0 || h <= 0) {
        return 0;
    }
    SDL_Rect dstRect = {(Sint16)(int)pos.x, (Sint16)(int)pos.y, (Uint16)w, (Uint16)h};
    return SDL_SoftStretch(src, srcRect, dst, &dstRect);
}

struct Outcome {
    int result;
    std::string console;
    std::string error;
};

// Runs one stretch function on a copy of dst, with its standard error and SDL's error text.
template <typename Fn>
Outcome RunStretch(Fn fn, SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, Vec2 pos,
                   Vec2 scale) {
    SDL_ClearError();
    testing::internal::CaptureStderr();
    int r = fn(src, srcRect, dst, pos, scale);
    fflush(stderr);
    Outcome o = {r, testing::internal::GetCapturedStderr(), r != 0 ? SDL_GetError() : ""};
    return o;
}

class StretchEquivalence : public testing::Test {
  protected:
    void SetUp() override { EnsureVideo(); }
};

// Where the overlay lands in each window the game can have: the letterbox worked out by hand
// (landscape: the height's factor of 480, centred across; otherwise the width's of 640).
struct WindowCase {
    int w, h;
    int x, y, pw, ph;
};

const WindowCase kWindows[] = {
    {320, 240, 0, 0, 320, 240},     {640, 480, 0, 0, 640, 480},
    {960, 720, 0, 0, 960, 720},     {1280, 960, 0, 0, 1280, 960},
    {1600, 1200, 0, 0, 1600, 1200}, {1920, 1440, 0, 0, 1920, 1440},
    {2240, 1680, 0, 0, 2240, 1680}, {2560, 1920, 0, 0, 2560, 1920},
    {2880, 2160, 0, 0, 2880, 2160}, {1920, 1080, 240, 0, 1440, 1080},
    {1001, 600, 100, 0, 800, 600},  {1333, 1000, 0, 0, 1333, 999},
    {1024, 768, 0, 0, 1024, 768},   {800, 800, 0, 100, 800, 600},
};

// The letterbox position and factor, as the shell computes them from the window's size.
void Letterbox(int w, int h, Vec2* pos, float* scale) {
    if ((float)w >= (float)h * 4.0f / 3.0f) {
        *scale = (float)h / 480.0f;
        *pos = Vec2{(float)(((double)w - (double)*scale * 640.0) / 2.0), 0.0f};
    } else {
        *scale = (float)w / 640.0f;
        *pos = Vec2{0.0f, (float)(((double)h - (double)*scale * 480.0) / 2.0)};
    }
}

TEST_F(StretchEquivalence, ReferenceMappingIsSdlsOwn) {
    if (!ClassicSdl()) {
        GTEST_SKIP() << "the reference describes the classic SDL 1.2 stretch";
    }
    std::mt19937 rng(7);
    const int sizes[][4] = {
        {320, 240, 640, 480},  {640, 480, 2880, 2160}, {640, 480, 1440, 1080},
        {640, 480, 1333, 999}, {640, 480, 1024, 768},  {640, 480, 320, 240},
        {7, 5, 31, 17},        {31, 17, 7, 5},         {3, 3, 1, 1},
        {1, 1, 9, 4},          {640, 480, 639, 480},   {100, 3, 1001, 7},
    };
    for (const auto& s : sizes) {
        SDL_Surface* src = MakeSurface(s[0], s[1], 32);
        SDL_Surface* viaSdl = MakeSurface(s[2], s[3], 32);
        FillRandom(src, rng);
        FillRandom(viaSdl, rng);
        SDL_Surface* viaReference = Clone(viaSdl);
        SDL_Rect sr = {0, 0, (Uint16)s[0], (Uint16)s[1]};
        SDL_Rect dr = {0, 0, (Uint16)s[2], (Uint16)s[3]};
        ASSERT_EQ(SDL_SoftStretch(src, NULL, viaSdl, &dr), 0);
        ReferenceStretch(src, sr, viaReference, dr);
        EXPECT_EQ(FirstDifference(viaSdl, viaReference), "")
            << s[0] << "x" << s[1] << " to " << s[2] << "x" << s[3];
        SDL_FreeSurface(src);
        SDL_FreeSurface(viaSdl);
        SDL_FreeSurface(viaReference);
    }
}

TEST_F(StretchEquivalence, WorldScreenDoubledMatchesSdlAndReference) {
    std::mt19937 rng(11);
    for (int bpp : {8, 16, 32}) {
        SDL_Surface* world = MakeSurface(320, 240, bpp);
        SDL_Surface* fast = MakeSurface(640, 480, bpp);
        FillRandom(world, rng);
        FillRandom(fast, rng);
        SDL_Surface* viaSdl = Clone(fast);
        SDL_Surface* viaReference = Clone(fast);
        ASSERT_EQ(BlitSurfaceScaled(world, NULL, fast, Vec2{0.0f, 0.0f}, Vec2{2.0f, 2.0f}), 0);
        SDL_Rect whole = {0, 0, 640, 480};
        ASSERT_EQ(SDL_SoftStretch(world, NULL, viaSdl, &whole), 0);
        ReferenceStretch(world, SDL_Rect{0, 0, 320, 240}, viaReference, whole);
        EXPECT_EQ(FirstDifference(fast, viaSdl), "") << bpp << " bits";
        if (ClassicSdl()) {
            EXPECT_EQ(FirstDifference(fast, viaReference), "") << bpp << " bits";
        }
        for (SDL_Surface* s : {world, fast, viaSdl, viaReference}) {
            SDL_FreeSurface(s);
        }
    }
}

TEST_F(StretchEquivalence, OverlayIntoEveryWindowMatchesSdlAndReference) {
    std::mt19937 rng(13);
    SDL_Surface* overlay = MakeSurface(640, 480, 32);
    FillRandom(overlay, rng);
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Vec2 pos = {0.0f, 0.0f};
        float scale = 0.0f;
        Letterbox(c.w, c.h, &pos, &scale);
        SDL_Surface* fast = MakeSurface(c.w, c.h, 32);
        FillRandom(fast, rng);
        SDL_Surface* viaSdl = Clone(fast);
        SDL_Surface* viaReference = Clone(fast);

        testing::internal::CaptureStderr();
        int r = BlitSurfaceScaled(overlay, NULL, fast, pos, Vec2{scale, scale});
        fflush(stderr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no window cuts the overlay";
        ASSERT_EQ(r, 0);
        SDL_Rect picture = {(Sint16)c.x, (Sint16)c.y, (Uint16)c.pw, (Uint16)c.ph};
        ASSERT_EQ(SDL_SoftStretch(overlay, NULL, viaSdl, &picture), 0);
        ReferenceStretch(overlay, SDL_Rect{0, 0, 640, 480}, viaReference, picture);
        // Whole surfaces: the random content outside the picture must be left alone too.
        EXPECT_EQ(FirstDifference(fast, viaSdl), "");
        if (ClassicSdl()) {
            EXPECT_EQ(FirstDifference(fast, viaReference), "");
        }
        SDL_Rect told = GetScaledRect(overlay, NULL, fast, pos, Vec2{scale, scale});
        EXPECT_EQ(told.x, picture.x);
        EXPECT_EQ(told.y, picture.y);
        EXPECT_EQ(told.w, picture.w);
        EXPECT_EQ(told.h, picture.h);
        for (SDL_Surface* s : {fast, viaSdl, viaReference}) {
            SDL_FreeSurface(s);
        }
    }
    SDL_FreeSurface(overlay);
}

// Every enlargement of a 37-pixel row up to ten times, so that runs of every length and row ends
// at every offset from a whole store are drawn, at each depth.
TEST_F(StretchEquivalence, EveryWidthOfAnEnlargedRowMatchesSdl) {
    std::mt19937 rng(19);
    for (int bpp : {8, 16, 32}) {
        SDL_Surface* src = MakeSurface(37, 3, bpp);
        FillRandom(src, rng);
        for (int dstW = 1; dstW <= 370; dstW++) {
            SDL_Surface* fast = MakeSurface(dstW + 9, 7, bpp);
            FillRandom(fast, rng);
            SDL_Surface* viaSdl = Clone(fast);
            // Half a pixel over the wanted size, which the blit's truncation takes off.
            SDL_Rect dr = {4, 1, (Uint16)dstW, 5};
            ASSERT_EQ(BlitSurfaceScaled(src, NULL, fast, Vec2{4.0f, 1.0f},
                                        Vec2{((float)dstW + 0.5f) / 37.0f, 5.5f / 3.0f}),
                      0);
            ASSERT_EQ(SDL_SoftStretch(src, NULL, viaSdl, &dr), 0);
            ASSERT_EQ(FirstDifference(fast, viaSdl), "") << dstW << " wide, " << bpp << " bits";
            SDL_FreeSurface(fast);
            SDL_FreeSurface(viaSdl);
        }
        SDL_FreeSurface(src);
    }
}

struct CutCase {
    const char* what;
    int srcW, srcH, dstW, dstH;
    Vec2 pos;
    Vec2 scale;
};

// Cuts, shrinks, refusals and one surface stretched onto itself: the plain function and the
// fast one give the same pixels, the same result, the same warnings and the same error text.
TEST_F(StretchEquivalence, CutsAndRefusalsBehaveAsBefore) {
    const CutCase cases[] = {
        {"half-pixel offset cut to 639", 640, 480, 640, 480, {0.5f, 0.0f}, {1.0f, 1.0f}},
        {"too wide, cut to 600", 640, 480, 700, 480, {100.0f, 0.0f}, {1.0f, 1.0f}},
        {"both axes cut", 10, 10, 15, 12, {10.0f, 5.0f}, {1.0f, 1.0f}},
        {"cut while stretching by 4.5", 640, 480, 2880, 2160, {3.0f, 1.5f}, {4.5f, 4.5f}},
        {"negative position refused by SDL", 64, 48, 200, 200, {-1.5f, 0.0f}, {2.0f, 2.0f}},
        {"shrunk to nothing", 10, 10, 20, 20, {0.0f, 0.0f}, {0.05f, 1.0f}},
        {"beyond the right edge", 10, 10, 20, 20, {25.0f, 0.0f}, {1.0f, 1.0f}},
        {"shrunk to a third", 640, 480, 640, 480, {7.0f, 9.0f}, {0.33f, 0.33f}},
    };
    std::mt19937 rng(17);
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* src = MakeSurface(c.srcW, c.srcH, 32);
        SDL_Surface* fast = MakeSurface(c.dstW, c.dstH, 32);
        FillRandom(src, rng);
        FillRandom(fast, rng);
        SDL_Surface* plain = Clone(fast);
        Outcome a = RunStretch(BlitSurfaceScaled, src, NULL, fast, c.pos, c.scale);
        Outcome b = RunStretch(PlainBlitSurfaceScaled, src, NULL, plain, c.pos, c.scale);
        EXPECT_EQ(a.result, b.result);
        EXPECT_EQ(a.console, b.console);
        EXPECT_EQ(a.error, b.error);
        EXPECT_EQ(FirstDifference(fast, plain), "");
        SDL_FreeSurface(src);
        SDL_FreeSurface(fast);
        SDL_FreeSurface(plain);
    }
}

TEST_F(StretchEquivalence, DifferentDepthsAreRefusedAsBefore) {
    SDL_Surface* src = MakeSurface(40, 30, 16);
    SDL_Surface* fast = MakeSurface(80, 60, 32);
    SDL_Surface* plain = MakeSurface(80, 60, 32);
    Outcome a = RunStretch(BlitSurfaceScaled, src, NULL, fast, Vec2{0.0f, 0.0f}, Vec2{2.0f, 2.0f});
    Outcome b =
        RunStretch(PlainBlitSurfaceScaled, src, NULL, plain, Vec2{0.0f, 0.0f}, Vec2{2.0f, 2.0f});
    EXPECT_LT(a.result, 0);
    EXPECT_EQ(a.result, b.result);
    EXPECT_EQ(a.error, b.error);
    EXPECT_EQ(FirstDifference(fast, plain), "");
    SDL_FreeSurface(src);
    SDL_FreeSurface(fast);
    SDL_FreeSurface(plain);
}

// Random sources, source rectangles (some outside the source), destinations, positions and
// factors at every depth, and now and then a surface stretched onto itself.
TEST_F(StretchEquivalence, RandomStretchesMatchThePlainFunction) {
    std::mt19937 rng(20240611);
    const int depths[] = {8, 16, 24, 32};
    for (int round = 0; round < 400; round++) {
        const int bpp = depths[rng() % 4];
        const int srcW = 1 + (int)(rng() % 300);
        const int srcH = 1 + (int)(rng() % 200);
        const bool self = rng() % 10 == 0;
        const int dstW = self ? srcW : 1 + (int)(rng() % 700);
        const int dstH = self ? srcH : 1 + (int)(rng() % 500);
        // Shrinks, and enlargements whose pixels repeat up to ten times.
        std::uniform_real_distribution<float> scaleDist(0.05f, rng() % 3 == 0 ? 10.0f : 5.0f);
        std::uniform_real_distribution<float> xDist(-8.0f, (float)dstW);
        std::uniform_real_distribution<float> yDist(-8.0f, (float)dstH);
        Vec2 scale = {scaleDist(rng), scaleDist(rng)};
        Vec2 pos = {rng() % 3 == 0 ? 0.0f : xDist(rng), rng() % 3 == 0 ? 0.0f : yDist(rng)};
        SDL_Rect part = {(Sint16)(rng() % srcW), (Sint16)(rng() % srcH), 0, 0};
        part.w = (Uint16)(1 + rng() % (srcW - part.x + (rng() % 8 == 0 ? 3 : 0)));
        part.h = (Uint16)(1 + rng() % (srcH - part.y + (rng() % 8 == 0 ? 3 : 0)));
        SDL_Rect* srcRect = rng() % 2 == 0 ? &part : NULL;
        SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(bpp) + " bits");

        SDL_Surface* srcA = MakeSurface(srcW, srcH, bpp);
        FillRandom(srcA, rng);
        SDL_Surface* srcB = Clone(srcA);
        SDL_Surface* fast = self ? srcA : MakeSurface(dstW, dstH, bpp);
        if (!self) {
            FillRandom(fast, rng);
        }
        SDL_Surface* plain = self ? srcB : Clone(fast);

        Outcome a = RunStretch(BlitSurfaceScaled, srcA, srcRect, fast, pos, scale);
        Outcome b = RunStretch(PlainBlitSurfaceScaled, srcB, srcRect, plain, pos, scale);
        ASSERT_EQ(a.result, b.result);
        ASSERT_EQ(a.console, b.console);
        ASSERT_EQ(a.error, b.error);
        ASSERT_EQ(FirstDifference(fast, plain), "");

        if (!self) {
            SDL_FreeSurface(fast);
            SDL_FreeSurface(plain);
        }
        SDL_FreeSurface(srcA);
        SDL_FreeSurface(srcB);
    }
}

// Overlay rows 10 to 12 at 1920 x 1080 (factor 2.25, step (480 << 16) / 1080 = 29127): window row
// r takes overlay row r * 29127 >> 16, so rows 23 (669921 >> 16 = 10) to 29 (844683 >> 16 = 12),
// and nothing else is touched. An empty range draws nothing; a cut stretch and other depths are
// left to the whole stretch.
TEST_F(StretchEquivalence, LimitedToRowsWritesJustTheirWindowRows) {
    if (!ClassicSdl()) {
        GTEST_SKIP() << "the limited stretch is the classic SDL 1.2 stretch's";
    }
    std::mt19937 rng(41);
    SDL_Surface* overlay = MakeSurface(640, 480, 32);
    FillRandom(overlay, rng);
    SDL_Surface* window = MakeSurface(1920, 1080, 32);
    SDL_Surface* whole = MakeSurface(1920, 1080, 32);
    const Uint32 untouched = 0xA5A5A5A5u;
    SDL_FillRect(window, NULL, untouched);
    SDL_Rect picture = {240, 0, 1440, 1080};
    ASSERT_EQ(SDL_SoftStretch(overlay, NULL, whole, &picture), 0);

    const Vec2 pos = {240.0f, 0.0f};
    const Vec2 scale = {2.25f, 2.25f};
    SDL_Rect written = {0, 0, 0, 0};
    ASSERT_EQ(BlitSurfaceScaledRows(overlay, window, pos, scale, 10, 12, &written), 0);
    EXPECT_EQ(written.x, 240);
    EXPECT_EQ(written.y, 23);
    EXPECT_EQ(written.w, 1440);
    EXPECT_EQ(written.h, 7);
    for (int y = 0; y < 1080; y++) {
        for (int x = 0; x < 1920; x += 7) {
            const bool inside = y >= 23 && y <= 29 && x >= 240 && x < 1680;
            ASSERT_EQ(GetPixel32(window, x, y), inside ? GetPixel32(whole, x, y) : untouched)
                << x << "," << y;
        }
    }

    SDL_FillRect(window, NULL, untouched);
    EXPECT_EQ(BlitSurfaceScaledRows(overlay, window, pos, scale, 1, 0, &written), 0);
    EXPECT_EQ(written.h, 0);
    EXPECT_EQ(BlitSurfaceScaledRows(overlay, window, Vec2{481.0f, 0.0f}, scale, 0, 479, &written),
              1);
    // A shrink to 320 x 240 (step 131072): window row r takes overlay row 2r, so rows 11 to 13
    // give the single row 6, and row 11 alone gives none.
    SDL_Surface* small = MakeSurface(320, 240, 32);
    ASSERT_EQ(
        BlitSurfaceScaledRows(overlay, small, Vec2{0.0f, 0.0f}, Vec2{0.5f, 0.5f}, 11, 13, &written),
        0);
    EXPECT_EQ(written.y, 6);
    EXPECT_EQ(written.h, 1);
    EXPECT_EQ(GetPixel32(small, 17, 6), GetPixel32(overlay, 34, 12));
    ASSERT_EQ(
        BlitSurfaceScaledRows(overlay, small, Vec2{0.0f, 0.0f}, Vec2{0.5f, 0.5f}, 11, 11, &written),
        0);
    EXPECT_EQ(written.h, 0);
    SDL_FreeSurface(small);
    SDL_Surface* window16 = MakeSurface(1920, 1080, 16);
    SDL_Surface* overlay16 = MakeSurface(640, 480, 16);
    EXPECT_EQ(BlitSurfaceScaledRows(overlay16, window16, pos, scale, 0, 479, &written), 1);
    for (int y = 0; y < 1080; y += 3) {
        ASSERT_EQ(GetPixel32(window, 240 + y, y), untouched);
    }
    SDL_FreeSurface(overlay16);
    SDL_FreeSurface(window16);
    SDL_FreeSurface(whole);
    SDL_FreeSurface(window);
    SDL_FreeSurface(overlay);
}

// The query answers as the limited stretch acts. It holds for the letterbox of every window size
// the game can have, at 32 bits; a stretch cut at an edge, a 16-bit pair and a pair of two depths
// are left to the whole stretch, and the limited one then returns 1 and leaves the window as it
// was.
struct RefusedRows {
    const char* name;
    int srcBpp;
    int w, h, dstBpp;
    Vec2 pos;
    float scale;
};

TEST_F(StretchEquivalence, RowsQueryAnswersAsTheLimitedStretchActs) {
    if (!ClassicSdl()) {
        GTEST_SKIP() << "the limited stretch is the classic SDL 1.2 stretch's";
    }
    std::mt19937 rng(47);
    SDL_Surface* overlay = MakeSurface(640, 480, 32);
    FillRandom(overlay, rng);
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Vec2 pos = {0.0f, 0.0f};
        float scale = 0.0f;
        Letterbox(c.w, c.h, &pos, &scale);
        SDL_Surface* window = MakeSurface(c.w, c.h, 32);
        EXPECT_EQ(CanBlitSurfaceScaledRows(overlay, window, pos, Vec2{scale, scale}), SDL_TRUE);
        SDL_Rect written = {0, 0, 0, 0};
        EXPECT_EQ(BlitSurfaceScaledRows(overlay, window, pos, Vec2{scale, scale}, 0, 479, &written),
                  0);
        EXPECT_EQ(written.x, c.x);
        EXPECT_EQ(written.y, c.y);
        EXPECT_EQ(written.h, c.ph);
        SDL_FreeSurface(window);
    }
    SDL_FreeSurface(overlay);

    const RefusedRows refused[] = {
        // 481 + 1440 = 1921 columns, one more than the window has.
        {"CutAtTheRightEdge", 32, 1920, 1080, 32, {481.0f, 0.0f}, 2.25f},
        // 201 + 600 = 801 rows, one more than the window has.
        {"CutAtTheBottomEdge", 32, 800, 800, 32, {0.0f, 201.0f}, 1.25f},
        {"SixteenBit", 16, 1920, 1080, 16, {240.0f, 0.0f}, 2.25f},
        {"TwoDepths", 24, 1920, 1080, 32, {240.0f, 0.0f}, 2.25f},
    };
    for (const RefusedRows& r : refused) {
        SCOPED_TRACE(r.name);
        SDL_Surface* src = MakeSurface(640, 480, r.srcBpp);
        SDL_Surface* window = MakeSurface(r.w, r.h, r.dstBpp);
        FillRandom(src, rng);
        FillRandom(window, rng);
        SDL_Surface* before = Clone(window);
        const Vec2 scale = {r.scale, r.scale};
        EXPECT_EQ(CanBlitSurfaceScaledRows(src, window, r.pos, scale), SDL_FALSE);
        SDL_Rect written = {0, 0, 0, 0};
        EXPECT_EQ(BlitSurfaceScaledRows(src, window, r.pos, scale, 0, 479, &written), 1);
        EXPECT_EQ(FirstDifference(window, before), "");
        SDL_FreeSurface(before);
        SDL_FreeSurface(window);
        SDL_FreeSurface(src);
    }
}

// The frame in a 32-bit window: only the bands are cleared, and after the first frame only the
// rows whose overlay rows changed are copied, yet the window ends up exactly as a whole clear
// followed by SDL's own stretch of the overlay leaves it, even over a new mode's old content.
class FrameWindow : public testing::Test {
  protected:
    void SetUp() override {
        EnsureVideo(); // a 32-bit mode first, so that the game's windows are 32-bit as well
        st.reset(new GameState());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        InitGame(st.get());
        fflush(stdout);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        ASSERT_NE(st->screen, nullptr);
    }
    void TearDown() override { FreeGame(st.get()); }

    int Frame() { return RunFrame(st.get()); }
    // The window a full clear and SDL's stretch of the overlay into picture give.
    SDL_Surface* Expected(SDL_Rect picture) {
        SDL_Surface* e = MakeSurface(st->screen->w, st->screen->h, 32);
        SDL_FillRect(e, NULL, 0);
        if (picture.w > 0) {
            EXPECT_EQ(SDL_SoftStretch(st->vScreen480, NULL, e, &picture), 0);
        }
        return e;
    }
    void Scribble(std::mt19937& rng) { FillRandom(st->screen, rng); }
    std::unique_ptr<GameState> st;
};

TEST_F(FrameWindow, BandsClearedAloneGiveTheWholeClearsPicture) {
    ASSERT_EQ(st->screen->format->BitsPerPixel, 32);
    std::mt19937 rng(23);
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        testing::internal::CaptureStdout();
        const int changed = setVideoRes(st.get(), c.w, c.h, WINDOW_RESIZABLE);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(changed, 0);
        // Old content everywhere: what the bands showed before the mode change must not survive.
        Scribble(rng);
        for (int frame = 0; frame < 2; frame++) {
            ASSERT_EQ(Frame(), 0);
            SDL_Surface* expected =
                Expected(SDL_Rect{(Sint16)c.x, (Sint16)c.y, (Uint16)c.pw, (Uint16)c.ph});
            EXPECT_EQ(FirstDifference(st->screen, expected), "") << "frame " << frame;
            SDL_FreeSurface(expected);
        }
    }
}

TEST_F(FrameWindow, FailedCopyLeavesTheWholeWindowBlack) {
    std::mt19937 rng(29);
    // An overlay of another depth: SDL's stretch refuses it, and the frame reports that.
    SDL_Surface* overlay = st->vScreen480;
    st->vScreen480 = MakeSurface(640, 480, 16);
    Scribble(rng);
    EXPECT_NE(Frame(), 0);
    SDL_Surface* expected = Expected(SDL_Rect{0, 0, 0, 0});
    EXPECT_EQ(FirstDifference(st->screen, expected), "");
    SDL_FreeSurface(expected);
    SDL_FreeSurface(st->vScreen480);
    st->vScreen480 = overlay;
}

// A frame whose overlay did not change leaves the window as it is; a change rewrites the rows it
// touches; a mode change rewrites everything. A mark put into the window shows which.
TEST_F(FrameWindow, OnlyChangedRowsAreCopied) {
    if (!ClassicSdl()) {
        GTEST_SKIP() << "changed rows are copied alone only under the classic SDL 1.2";
    }
    ASSERT_EQ(Frame(), 0);
    const int bottom = st->screen->h - 1;
    auto mark = [&] {
        ((Uint32*)((Uint8*)st->screen->pixels + bottom * st->screen->pitch))[5] = 0x123456u;
    };
    auto marked = [&] { return GetPixel32(st->screen, 5, bottom) == 0x123456u; };
    mark();
    ASSERT_EQ(Frame(), 0);
    EXPECT_TRUE(marked()) << "an unchanged frame rewrote the window";

    // The frame-rate text is drawn at the top of the overlay, far above the mark.
    PushKey(SDLK_f, true);
    PushKey(SDLK_f, false);
    ASSERT_EQ(Frame(), 0);
    EXPECT_TRUE(marked()) << "rows that did not change were rewritten";
    // Apart from the mark, the window is the whole copy.
    SDL_Surface* expected = Expected(SDL_Rect{0, 0, 640, 480});
    ((Uint32*)((Uint8*)expected->pixels + bottom * expected->pitch))[5] = 0x123456u;
    EXPECT_EQ(FirstDifference(st->screen, expected), "");
    SDL_FreeSurface(expected);

    SetFlag(&st->statusFlags, STATUS_WINDOW_RESIZED);
    ASSERT_EQ(Frame(), 0);
    EXPECT_FALSE(marked()) << "a mode change kept the old window";
}

// SDL keeps the window's surface and pixels through a new mode of the same size, which it clears;
// the frame after it must still copy the whole overlay.
TEST_F(FrameWindow, WindowReplacedAtTheSameSizeIsCopiedWhole) {
    ASSERT_EQ(Frame(), 0);
    ASSERT_EQ(Frame(), 0);
    st->screen = SDL_SetVideoMode(640, 480, 0, WINDOW_RESIZABLE);
    ASSERT_NE(st->screen, nullptr);
    ASSERT_EQ(Frame(), 0);
    SDL_Surface* expected = Expected(SDL_Rect{0, 0, 640, 480});
    EXPECT_EQ(FirstDifference(st->screen, expected), "");
    SDL_FreeSurface(expected);
}

// Play at window sizes with and without bands, through every kind of change the frame shows:
// walking, the dialogue, the overlays, the world and the modes. After every frame the window is
// what a whole copy gives.
TEST_F(FrameWindow, ChangedRowsKeepTheWindowEqualToAWholeCopy) {
    std::mt19937 rng(31);
    const SDLKey keys[] = {SDLK_DOWN, SDLK_UP, SDLK_LEFT, SDLK_RIGHT, SDLK_z,     SDLK_x,
                           SDLK_c,    SDLK_f,  SDLK_g,    SDLK_v,     SDLK_ESCAPE};
    // A shrink, enlargements by whole and by broken factors, bands beside and above and below.
    const WindowCase sizes[] = {kWindows[0],  kWindows[1],  kWindows[3], kWindows[9],
                                kWindows[10], kWindows[11], kWindows[13]};
    bool held[sizeof(keys) / sizeof(keys[0])] = {};
    // The game's console lines are held back while it plays; the first failure, if any, is
    // reported once they are released, so that it is seen.
    auto play = [&]() -> std::string {
        for (const WindowCase& c : sizes) {
            const std::string where = std::to_string(c.w) + "x" + std::to_string(c.h);
            if (setVideoRes(st.get(), c.w, c.h, WINDOW_RESIZABLE) != 0) {
                return where + ": mode refused";
            }
            for (int frame = 0; frame < 150; frame++) {
                for (size_t k = 0; k < sizeof(keys) / sizeof(keys[0]); k++) {
                    // Escape only briefly, as held for two seconds it quits.
                    const unsigned odds = keys[k] == SDLK_ESCAPE ? 40 : (k < 4 ? 6 : 15);
                    if (rng() % odds == 0 || (keys[k] == SDLK_ESCAPE && held[k])) {
                        held[k] = !held[k];
                        PushKey(keys[k], held[k]);
                    }
                }
                // A reload in the middle of each size's play.
                if (frame == 75) {
                    PushKey(SDLK_F6, true);
                    PushKey(SDLK_F6, false);
                }
                const std::string at = where + " frame " + std::to_string(frame);
                if (Frame() != 0) {
                    return at + ": the frame failed";
                }
                // The reload opens its own 640 x 480 window; the size under test comes back.
                const bool reloaded = st->screen->w != c.w || st->screen->h != c.h;
                SDL_Surface* expected = Expected(
                    reloaded ? SDL_Rect{0, 0, 640, 480}
                             : SDL_Rect{(Sint16)c.x, (Sint16)c.y, (Uint16)c.pw, (Uint16)c.ph});
                const std::string difference = FirstDifference(st->screen, expected);
                SDL_FreeSurface(expected);
                if (!difference.empty()) {
                    return at + ": first difference at " + difference;
                }
                if (reloaded && setVideoRes(st.get(), c.w, c.h, WINDOW_RESIZABLE) != 0) {
                    return at + ": mode refused after the reload";
                }
            }
        }
        return "";
    };
    testing::internal::CaptureStdout();
    const std::string failure = play();
    const std::string console = testing::internal::GetCapturedStdout();
    ASSERT_EQ(failure, "");
    size_t reloads = 0;
    for (size_t at = console.find("Reload game requested"); at != std::string::npos;
         at = console.find("Reload game requested", at + 1)) {
        reloads++;
    }
    EXPECT_EQ(reloads, sizeof(sizes) / sizeof(sizes[0]));
}

} // namespace
