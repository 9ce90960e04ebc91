// Blits at float positions and stretches cut at the destination's edges.
#include <gtest/gtest.h>

#include <string>

#include "support.h"
#include "utils.h"

namespace {

// Draws with BlitSurfaceCoords and BlitSurfaceScaled into fresh surfaces and reads the pixels
// back. The parameterised tests take rows that name the position and the rectangle that must be
// drawn, and check that the destination outside it is untouched. Sources from MakeCoordSurface
// carry their coordinates as colours, so a wrong offset or scale shows up as a wrong value. The
// stretch rows also compare the exact text written to stderr.
constexpr Uint32 RED = 0xFF0000;
constexpr Uint32 BLACK = 0x000000;

// A source whose pixel (x, y) has the colour x * 256 + y + 1, so every pixel is told apart.
SDL_Surface* MakeCoordSurface(int w, int h) {
    SDL_Surface* s = MakeSurface32(w, h);
    // The + 1 keeps pixel (0, 0) different from a zeroed destination. Values stay unique up to a
    // height of 256; beyond that, (x, 256) would equal (x + 1, 0).
    for (int y = 0; y < h; y++) {
        // Rows are reached through pitch, which counts bytes and may exceed w * 4.
        for (int x = 0; x < w; x++) {
            ((Uint32*)((Uint8*)s->pixels + y * s->pitch))[x] = (Uint32)(x * 256 + y + 1);
        }
    }
    // The caller owns the surface and must free it.
    return s;
}

// The requested float position and the whole-pixel corner where the 2 x 2 square must land. The
// corner may be negative, which leaves part of the square off the surface.
struct BlitPosCase {
    Vec2 pos;
    int x;
    int y;
};

class BlitCoords : public testing::TestWithParam<BlitPosCase> {};

TEST_P(BlitCoords, TruncatesTowardZero) {
    const BlitPosCase& c = GetParam();
    SDL_Surface* src = MakeSurface32(2, 2);
    SDL_FillRect(src, NULL, RED);
    SDL_Surface* dst = MakeSurface32(40, 40);
    ASSERT_EQ(BlitSurfaceCoords(src, NULL, dst, c.pos), 0);
    // Scanning the whole destination catches stray pixels as well as missing ones. The loops visit
    // only real pixels, so the part of the square that falls outside needs no special case.
    for (int y = 0; y < 40; y++) {
        for (int x = 0; x < 40; x++) {
            bool inside = x >= c.x && x < c.x + 2 && y >= c.y && y < c.y + 2;
            ASSERT_EQ(GetRGB(dst, x, y), inside ? RED : BLACK) << x << "," << y;
        }
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

// Negative positions tell truncation from rounding down: -0.5 gives 0, not -1, and -1.7 gives -1,
// not -2. At x 39 only the square's left column fits on the surface.
INSTANTIATE_TEST_SUITE_P(Cases, BlitCoords,
                         testing::Values(BlitPosCase{{10.9f, 20.2f}, 10, 20},
                                         BlitPosCase{{-0.5f, -1.7f}, 0, -1},
                                         BlitPosCase{{-1.5f, 3.99f}, -1, 3},
                                         BlitPosCase{{39.0f, 0.0f}, 39, 0}));

// The part starts at source (2, 1), so destination (5, 5) must hold 2 * 256 + 1 + 1 = 514, and (6,
// 6) holds source (3, 2), which is 771. Pixel (4, 5), just left of the blit, stays 0.
TEST(BlitCoords, SourceRectAndMissingSource) {
    SDL_Surface* src = MakeCoordSurface(4, 4);
    SDL_Surface* dst = MakeSurface32(8, 8);
    SDL_Rect part = {2, 1, 2, 2};
    ASSERT_EQ(BlitSurfaceCoords(src, &part, dst, Vec2{5.0f, 5.0f}), 0);
    EXPECT_EQ(GetPixel32(dst, 5, 5), (Uint32)(2 * 256 + 1 + 1));
    EXPECT_EQ(GetPixel32(dst, 6, 6), (Uint32)(3 * 256 + 2 + 1));
    EXPECT_EQ(GetPixel32(dst, 4, 5), 0u);
    EXPECT_LT(BlitSurfaceCoords(NULL, NULL, dst, Vec2{0.0f, 0.0f}), 0);
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

struct StretchCase {
    const char* what;
    int srcW, srcH;
    int dstW, dstH;
    Vec2 pos;
    Vec2 scale;
    int x, y, w, h; // the rectangle that must be drawn
    // Compared as a whole, newline included; empty means that nothing may be printed. When both
    // sides are cut, the width line comes first.
    const char* warnings;
};

class BlitScaled : public testing::TestWithParam<StretchCase> {};

TEST_P(BlitScaled, StretchesAndCutsAtTheEdges) {
    const StretchCase& c = GetParam();
    SDL_Surface* src = MakeCoordSurface(c.srcW, c.srcH);
    SDL_Surface* dst = MakeSurface32(c.dstW, c.dstH);
    // White marks untouched pixels. The largest source here, 640 x 480, only reaches colour 639 *
    // 256 + 480, far below 0xFFFFFF, so no drawn pixel can pass for background.
    SDL_FillRect(dst, NULL, 0xFFFFFF);
    testing::internal::CaptureStderr();
    int r = BlitSurfaceScaled(src, NULL, dst, c.pos, c.scale);
    std::string err = testing::internal::GetCapturedStderr();
    // A cut stretch, and even one that draws nothing, still counts as success.
    EXPECT_EQ(r, 0) << c.what;
    EXPECT_EQ(err, c.warnings) << c.what;
    for (int y = 0; y < c.dstH; y++) {
        for (int x = 0; x < c.dstW; x++) {
            // With a width or height of 0 this is false everywhere, so the entire destination must
            // still be white.
            bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
            if (!inside) {
                ASSERT_EQ(GetPixel32(dst, x, y), 0xFFFFFFu) << c.what << " at " << x << "," << y;
            }
        }
    }
    // An empty rectangle has no first pixel to read. The expected 1 is the colour of source pixel
    // (0, 0).
    if (c.w > 0 && c.h > 0) {
        // Nearest neighbour: the first and last drawn pixels come from the source's corners
        // when nothing was cut; a cut keeps the source's top-left at the stretch's origin.
        EXPECT_EQ(GetPixel32(dst, c.x, c.y), 1u) << c.what;
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlitScaled,
    testing::Values(
        StretchCase{"world screen doubled", 320, 240, 640, 480, {0, 0}, {2, 2}, 0, 0, 640, 480, ""},
        StretchCase{"ends exactly on the right edge",
                    100,
                    10,
                    200,
                    10,
                    {100, 0},
                    {1, 1},
                    100,
                    0,
                    100,
                    10,
                    ""},
        StretchCase{"too wide: cut to 600",
                    640,
                    480,
                    700,
                    480,
                    {100, 0},
                    {1, 1},
                    100,
                    0,
                    600,
                    480,
                    "WARNING: BlitSurfaceScaled: Requested stretch width 740.000000 too wide, "
                    "cutting to 600\n"},
        StretchCase{"half-pixel offset: cut to 639",
                    640,
                    480,
                    640,
                    480,
                    {0.5f, 0},
                    {1, 1},
                    0,
                    0,
                    639,
                    480,
                    "WARNING: BlitSurfaceScaled: Requested stretch width 640.500000 too wide, "
                    "cutting to 639\n"},
        StretchCase{"too wide and too tall",
                    10,
                    10,
                    15,
                    12,
                    {10, 5},
                    {1, 1},
                    10,
                    5,
                    5,
                    7,
                    "WARNING: BlitSurfaceScaled: Requested stretch width 20.000000 too wide, "
                    "cutting to 5\n"
                    "WARNING: BlitSurfaceScaled: Requested stretch height 15.000000 too tall, "
                    "cutting to 7\n"},
        StretchCase{"scaled size truncated: 10 x 0.55 is 5",
                    10,
                    4,
                    20,
                    20,
                    {0, 0},
                    {0.55f, 1},
                    0,
                    0,
                    5,
                    4,
                    ""},
        StretchCase{"shrunk below a pixel draws nothing",
                    10,
                    10,
                    20,
                    20,
                    {0, 0},
                    {0.05f, 1},
                    0,
                    0,
                    0,
                    0,
                    ""},
        StretchCase{
            "a negative factor draws nothing", 10, 10, 20, 20, {0, 0}, {-1, 1}, 0, 0, 0, 0, ""},
        StretchCase{"starting on the right edge draws nothing",
                    10,
                    10,
                    20,
                    20,
                    {20, 0},
                    {1, 1},
                    0,
                    0,
                    0,
                    0,
                    "WARNING: BlitSurfaceScaled: Requested stretch width 30.000000 too wide, "
                    "cutting to 0\n"},
        StretchCase{"starting beyond the right edge draws nothing",
                    10,
                    10,
                    20,
                    20,
                    {25, 0},
                    {1, 1},
                    0,
                    0,
                    0,
                    0,
                    "WARNING: BlitSurfaceScaled: Requested stretch width 35.000000 too wide, "
                    "cutting to -5\n"}));

TEST(BlitScaled, DoublingRepeatsEverySourcePixelTwice) {
    SDL_Surface* src = MakeCoordSurface(320, 240);
    SDL_Surface* dst = MakeSurface32(640, 480);
    ASSERT_EQ(BlitSurfaceScaled(src, NULL, dst, Vec2{0, 0}, Vec2{2, 2}), 0);
    // The odd steps of 7 and 5 sample both pixels of the doubled pairs. Integer division maps back
    // to the source: (5, 7) comes from (2, 3), colour 2 * 256 + 3 + 1 = 516.
    for (int y = 0; y < 480; y += 7) {
        for (int x = 0; x < 640; x += 5) {
            ASSERT_EQ(GetPixel32(dst, x, y), (Uint32)((x / 2) * 256 + y / 2 + 1)) << x << "," << y;
        }
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

// Each call leaves out one surface, so source and destination are tested separately. Any non-zero
// result passes here, while the BlitSurfaceCoords test insists on a negative one.
TEST(BlitScaled, MissingSurfaceDrawsNothingAndFails) {
    SDL_Surface* s = MakeSurface32(4, 4);
    EXPECT_NE(BlitSurfaceScaled(NULL, NULL, s, Vec2{0, 0}, Vec2{1, 1}), 0);
    EXPECT_NE(BlitSurfaceScaled(s, NULL, NULL, Vec2{0, 0}, Vec2{1, 1}), 0);
    SDL_FreeSurface(s);
}

} // namespace
