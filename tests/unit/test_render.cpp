// The renderer held to SDL 1.2 itself: fills, copies and stretches at every depth the library
// draws, colour mapping for every true-colour layout, and the results and messages of the calls
// that are refused, each compared with the library doing the same on a twin surface.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "render.h"
#include "support.h"

namespace {

struct Format {
    const char* name;
    int bpp;
    Uint32 r;
    Uint32 g;
    Uint32 b;
    Uint32 a;
};

// Every layout the game's surfaces can take: the display's own depths and the pictures'. A
// palette surface is filled and stretched by index; its colours are SDL's to look up.
const Format PALETTE_FORMATS[] = {
    {"Palette8", 8, 0, 0, 0, 0},
};
const Format TRUE_COLOUR_FORMATS[] = {
    {"RGB555", 15, 0x7C00, 0x03E0, 0x001F, 0},
    {"RGB565", 16, 0xF800, 0x07E0, 0x001F, 0},
    {"RGB888", 24, 0xFF0000, 0x00FF00, 0x0000FF, 0},
    {"BGR888", 24, 0x0000FF, 0x00FF00, 0xFF0000, 0},
    {"XRGB8888", 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0},
    {"ARGB8888", 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
    {"ABGR8888", 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
};

void PrintTo(const Format& f, std::ostream* os) {
    *os << f.name;
}

SDL_Surface* Make(const Format& f, int w, int h) {
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f.bpp, f.r, f.g, f.b, f.a);
}

void FillRandom(SDL_Surface* s, std::mt19937& rng) {
    for (int y = 0; y < s->h; y++) {
        Uint8* row = (Uint8*)s->pixels + y * s->pitch;
        for (int x = 0; x < s->pitch; x++) {
            row[x] = (Uint8)rng();
        }
    }
}

void CopyPixels(SDL_Surface* from, SDL_Surface* to) {
    memcpy(to->pixels, from->pixels, (size_t)from->h * from->pitch);
}

// The first row whose visible bytes differ, or -1.
int FirstDifferentRow(SDL_Surface* a, SDL_Surface* b) {
    const size_t rowBytes = (size_t)a->w * a->format->BytesPerPixel;
    for (int y = 0; y < a->h; y++) {
        if (memcmp((Uint8*)a->pixels + y * a->pitch, (Uint8*)b->pixels + y * b->pitch, rowBytes) !=
            0) {
            return y;
        }
    }
    return -1;
}

// A rectangle anywhere from well off the top-left to well off the bottom-right of a w x h
// surface, sometimes empty.
SDL_Rect RandomRect(std::mt19937& rng, int w, int h) {
    SDL_Rect r = {};
    r.x = (Sint16)((int)(rng() % (Uint32)(w + 80)) - 40);
    r.y = (Sint16)((int)(rng() % (Uint32)(h + 80)) - 40);
    r.w = (Uint16)(rng() % 70);
    r.h = (Uint16)(rng() % 70);
    return r;
}

PixelRect ToPixelRect(const SDL_Rect& r) {
    return PixelRect{r.x, r.y, r.w, r.h};
}

class RenderFormats : public testing::TestWithParam<Format> {
  protected:
    void SetUp() override {
        EnsureVideo();
        if (!ClassicSdl()) {
            GTEST_SKIP() << "the reference is the classic SDL 1.2 library";
        }
    }
};

// Pictures are true colour; they are copied and their colours mapped only in such formats.
class RenderTrueColour : public RenderFormats {};

std::string FormatName(const testing::TestParamInfo<Format>& info) {
    return info.param.name;
}

// Rectangles inside, across every edge and wholly outside, with and without a clip rectangle,
// and the whole surface.
TEST_P(RenderFormats, FillIsSdlFillRect) {
    const Format& f = GetParam();
    std::mt19937 rng(7);
    SDL_Surface* mine = Make(f, 61, 47);
    SDL_Surface* sdl = Make(f, 61, 47);
    ASSERT_NE(mine, nullptr);
    FillRandom(mine, rng);
    CopyPixels(mine, sdl);
    for (int i = 0; i < 600; i++) {
        if (i % 100 == 50) {
            // Never empty: SDL's 16-bit fill of an empty clip rectangle writes without end.
            SDL_Rect clip = {(Sint16)(rng() % 50), (Sint16)(rng() % 40), (Uint16)(1 + rng() % 11),
                             (Uint16)(1 + rng() % 7)};
            SDL_SetClipRect(mine, &clip);
            SDL_SetClipRect(sdl, &clip);
        } else if (i % 100 == 0) {
            SDL_SetClipRect(mine, NULL);
            SDL_SetClipRect(sdl, NULL);
        }
        const Uint32 colour = i % 7 == 0 ? 0 : (Uint32)rng();
        SDL_Rect r = RandomRect(rng, 61, 47);
        const PixelRect pr = ToPixelRect(r);
        const bool whole = i % 97 == 0;
        ASSERT_EQ(RenderFill(mine, whole ? NULL : &pr, colour),
                  SDL_FillRect(sdl, whole ? NULL : &r, colour));
        ASSERT_EQ(FirstDifferentRow(mine, sdl), -1) << "fill " << i;
    }
    SDL_FreeSurface(mine);
    SDL_FreeSurface(sdl);
}

// Plain pictures of the surface's own format, with source rectangles past every edge, clip
// rectangles, and positions at the ends of the 16-bit range.
TEST_P(RenderTrueColour, CopyIsSdlUpperBlit) {
    const Format& f = GetParam();
    std::mt19937 rng(11);
    SDL_Surface* picture = Make(f, 23, 17);
    SDL_Surface* mine = Make(f, 50, 40);
    SDL_Surface* sdl = Make(f, 50, 40);
    // SDL gives a picture with an alpha channel the alpha flag; without it, the alpha is copied.
    SDL_SetAlpha(picture, 0, SDL_ALPHA_OPAQUE);
    FillRandom(picture, rng);
    FillRandom(mine, rng);
    CopyPixels(mine, sdl);
    ASSERT_TRUE(RenderCanBlit(picture, mine));
    ASSERT_FALSE(RenderBlendsAlpha(picture, mine));
    for (int i = 0; i < 400; i++) {
        if (i % 100 == 50) {
            SDL_Rect clip = {(Sint16)(rng() % 40), (Sint16)(rng() % 30), (Uint16)(1 + rng() % 20),
                             (Uint16)(1 + rng() % 15)};
            SDL_SetClipRect(mine, &clip);
            SDL_SetClipRect(sdl, &clip);
        } else if (i % 100 == 0) {
            SDL_SetClipRect(mine, NULL);
            SDL_SetClipRect(sdl, NULL);
        }
        SDL_Rect part = RandomRect(rng, 23, 17);
        SDL_Rect at = RandomRect(rng, 50, 40);
        // Positions at the ends of the 16-bit range, where SDL's own sums wrap.
        if (i % 10 == 3) {
            at.x = (Sint16)(i % 20 == 3 ? -32768 + (int)(rng() % 40) : 32767 - (int)(rng() % 40));
            part.x = (Sint16)((int)(rng() % 60) - 30);
        }
        const PixelRect myPart = ToPixelRect(part);
        PixelRect myAt = ToPixelRect(at);
        const bool whole = i % 5 == 0;
        ASSERT_EQ(RenderBlit(picture, whole ? NULL : &myPart, mine, &myAt),
                  SDL_UpperBlit(picture, whole ? NULL : &part, sdl, &at));
        EXPECT_EQ(myAt.x, at.x);
        EXPECT_EQ(myAt.y, at.y);
        EXPECT_EQ(myAt.w, at.w);
        EXPECT_EQ(myAt.h, at.h);
        ASSERT_EQ(FirstDifferentRow(mine, sdl), -1) << "blit " << i;
    }
    SDL_FreeSurface(picture);
    SDL_FreeSurface(mine);
    SDL_FreeSurface(sdl);
}

// Enlargements, reductions and parts of the source, into every part of the destination.
TEST_P(RenderFormats, StretchIsSdlSoftStretch) {
    const Format& f = GetParam();
    std::mt19937 rng(13);
    SDL_Surface* src = Make(f, 37, 29);
    SDL_Surface* mine = Make(f, 90, 70);
    SDL_Surface* sdl = Make(f, 90, 70);
    FillRandom(src, rng);
    FillRandom(mine, rng);
    CopyPixels(mine, sdl);
    for (int i = 0; i < 300; i++) {
        SDL_Rect part = {};
        part.x = (Sint16)(rng() % 30);
        part.y = (Sint16)(rng() % 20);
        part.w = (Uint16)(1 + rng() % (Uint32)(37 - part.x));
        part.h = (Uint16)(1 + rng() % (Uint32)(29 - part.y));
        SDL_Rect to = {};
        to.x = (Sint16)(rng() % 80);
        to.y = (Sint16)(rng() % 60);
        to.w = (Uint16)(1 + rng() % (Uint32)(90 - to.x));
        to.h = (Uint16)(1 + rng() % (Uint32)(70 - to.y));
        const PixelRect myPart = ToPixelRect(part);
        const PixelRect myTo = ToPixelRect(to);
        const bool whole = i % 9 == 0;
        ASSERT_EQ(RenderStretch(src, whole ? NULL : &myPart, mine, &myTo),
                  SDL_SoftStretch(src, whole ? NULL : &part, sdl, &to));
        ASSERT_EQ(FirstDifferentRow(mine, sdl), -1) << "stretch " << i;
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(mine);
    SDL_FreeSurface(sdl);
}

TEST_P(RenderTrueColour, MapRgbIsSdlMapRgb) {
    const Format& f = GetParam();
    SDL_Surface* s = Make(f, 1, 1);
    std::mt19937 rng(17);
    const Uint8 corners[][3] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (const auto& c : corners) {
        EXPECT_EQ(RenderMapRGB(s->format, c[0], c[1], c[2]),
                  SDL_MapRGB(s->format, c[0], c[1], c[2]));
    }
    for (int i = 0; i < 2000; i++) {
        const Uint8 r = (Uint8)rng();
        const Uint8 g = (Uint8)rng();
        const Uint8 b = (Uint8)rng();
        ASSERT_EQ(RenderMapRGB(s->format, r, g, b), SDL_MapRGB(s->format, r, g, b))
            << (int)r << "," << (int)g << "," << (int)b;
    }
    SDL_FreeSurface(s);
}

// A picture with its own alpha, in each layout the game loads them in, blended onto each
// true-colour surface: every alpha value over random colours on both sides, through SDL's choice
// of blender for the pair (two channels at once, 5-6-5, 5-5-5, or channel by channel).
struct BlendCase {
    const char* name;
    Format picture;
    Format surface;
};

void PrintTo(const BlendCase& c, std::ostream* os) {
    *os << c.name;
}

class RenderBlend : public testing::TestWithParam<BlendCase> {
  protected:
    void SetUp() override {
        EnsureVideo();
        if (!ClassicSdl()) {
            GTEST_SKIP() << "the reference is the classic SDL 1.2 library";
        }
    }
};

constexpr Format ARGB = {"ARGB8888", 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
constexpr Format ABGR = {"ABGR8888", 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};

const BlendCase BLENDS[] = {
    {"ArgbOntoXrgb", ARGB, {"", 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0}},
    {"ArgbOntoArgb", ARGB, ARGB},
    {"AbgrOntoXbgr", ABGR, {"", 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0}},
    {"ArgbOntoRgb565", ARGB, {"", 16, 0xF800, 0x07E0, 0x001F, 0}},
    {"AbgrOntoBgr565", ABGR, {"", 16, 0x001F, 0x07E0, 0xF800, 0}},
    {"ArgbOntoRgb555", ARGB, {"", 15, 0x7C00, 0x03E0, 0x001F, 0}},
    {"ArgbOntoRgb444", ARGB, {"", 12, 0x0F00, 0x00F0, 0x000F, 0}},
    {"ArgbOntoRgb888", ARGB, {"", 24, 0xFF0000, 0x00FF00, 0x0000FF, 0}},
    {"ArgbOntoBgr888", ARGB, {"", 24, 0x0000FF, 0x00FF00, 0xFF0000, 0}},
    {"ArgbOntoRgbx8888", ARGB, {"", 32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0}},
    {"ArgbOntoAbgr", ARGB, ABGR},
};

TEST_P(RenderBlend, BlendIsSdlUpperBlit) {
    const BlendCase& c = GetParam();
    std::mt19937 rng(19);
    // 256 columns, one per alpha value; rows of random colours on both sides.
    SDL_Surface* picture = Make(c.picture, 256, 24);
    SDL_Surface* mine = Make(c.surface, 256 + 9, 24 + 5);
    SDL_Surface* sdl = Make(c.surface, 256 + 9, 24 + 5);
    FillRandom(picture, rng);
    for (int y = 0; y < picture->h; y++) {
        Uint32* row = (Uint32*)((Uint8*)picture->pixels + y * picture->pitch);
        for (int x = 0; x < 256; x++) {
            row[x] = (row[x] & 0x00FFFFFFu) | (Uint32)x << 24;
        }
    }
    FillRandom(mine, rng);
    CopyPixels(mine, sdl);
    ASSERT_TRUE(RenderBlendsAlpha(picture, mine));
    PixelRect at = {3, 2, 0, 0};
    SDL_Rect sdlAt = {3, 2, 0, 0};
    ASSERT_EQ(RenderBlit(picture, NULL, mine, &at), SDL_UpperBlit(picture, NULL, sdl, &sdlAt));
    EXPECT_EQ(FirstDifferentRow(mine, sdl), -1);
    // Again onto what the first blend left, with a part of the picture past the left edge.
    SDL_Rect part = {5, 3, 200, 20};
    const PixelRect myPart = {5, 3, 200, 20};
    at = PixelRect{-7, 4, 0, 0};
    sdlAt = SDL_Rect{-7, 4, 0, 0};
    ASSERT_EQ(RenderBlit(picture, &myPart, mine, &at), SDL_UpperBlit(picture, &part, sdl, &sdlAt));
    EXPECT_EQ(FirstDifferentRow(mine, sdl), -1);
    SDL_FreeSurface(picture);
    SDL_FreeSurface(mine);
    SDL_FreeSurface(sdl);
}

INSTANTIATE_TEST_SUITE_P(Pairs, RenderBlend, testing::ValuesIn(BLENDS),
                         [](const testing::TestParamInfo<BlendCase>& info) {
                             return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Palette, RenderFormats, testing::ValuesIn(PALETTE_FORMATS), FormatName);
INSTANTIATE_TEST_SUITE_P(TrueColour, RenderFormats, testing::ValuesIn(TRUE_COLOUR_FORMATS),
                         FormatName);
INSTANTIATE_TEST_SUITE_P(TrueColour, RenderTrueColour, testing::ValuesIn(TRUE_COLOUR_FORMATS),
                         FormatName);

TEST(RenderMapRgb, WorkedExamples) {
    EnsureVideo();
    SDL_Surface* rgb565 = SDL_CreateRGBSurface(0, 1, 1, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Surface* argb = SDL_CreateRGBSurface(0, 1, 1, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    // 255 >> 3 = 31 at bit 11, 128 >> 2 = 32 at bit 5, 8 >> 3 = 1.
    EXPECT_EQ(RenderMapRGB(rgb565->format, 255, 128, 8), 0xFC01u);
    // The alpha mask is set whole: a mapped colour is opaque.
    EXPECT_EQ(RenderMapRGB(argb->format, 0x12, 0x34, 0x56), 0xFF123456u);
    SDL_FreeSurface(rgb565);
    SDL_FreeSurface(argb);
}

// What a frame meets when a picture is missing or a surface is busy: the same result and the
// same message as SDL's, so the console reads the same wherever the frame is drawn. Each case
// runs the renderer's call and SDL's on the same surfaces, after clearing SDL's message.
struct Surfaces {
    SDL_Surface* a32;
    SDL_Surface* b32;
    SDL_Surface* c16;
};

struct RefusalCase {
    const char* what;
    int (*mine)(const Surfaces&);
    int (*sdl)(const Surfaces&);
};

const SDL_Rect OUTSIDE = {4, 4, 5, 5}; // reaches past an 8 x 8 surface
const PixelRect MY_OUTSIDE = {4, 4, 5, 5};

const RefusalCase REFUSALS[] = {
    {"a missing picture",
     [](const Surfaces& s) {
         PixelRect at = {0, 0, 0, 0};
         return RenderBlit(NULL, NULL, s.b32, &at);
     },
     [](const Surfaces& s) {
         SDL_Rect at = {0, 0, 0, 0};
         return SDL_UpperBlit(NULL, NULL, s.b32, &at);
     }},
    {"a locked picture",
     [](const Surfaces& s) {
         SDL_LockSurface(s.a32);
         PixelRect at = {0, 0, 0, 0};
         const int r = RenderBlit(s.a32, NULL, s.b32, &at);
         SDL_UnlockSurface(s.a32);
         return r;
     },
     [](const Surfaces& s) {
         SDL_LockSurface(s.a32);
         SDL_Rect at = {0, 0, 0, 0};
         const int r = SDL_UpperBlit(s.a32, NULL, s.b32, &at);
         SDL_UnlockSurface(s.a32);
         return r;
     }},
    {"a stretch between depths",
     [](const Surfaces& s) { return RenderStretch(s.a32, NULL, s.c16, NULL); },
     [](const Surfaces& s) { return SDL_SoftStretch(s.a32, NULL, s.c16, NULL); }},
    {"a source rectangle beyond the source",
     [](const Surfaces& s) { return RenderStretch(s.a32, &MY_OUTSIDE, s.b32, NULL); },
     [](const Surfaces& s) {
         SDL_Rect r = OUTSIDE;
         return SDL_SoftStretch(s.a32, &r, s.b32, NULL);
     }},
    {"a destination rectangle beyond the destination",
     [](const Surfaces& s) { return RenderStretch(s.a32, NULL, s.b32, &MY_OUTSIDE); },
     [](const Surfaces& s) {
         SDL_Rect r = OUTSIDE;
         return SDL_SoftStretch(s.a32, NULL, s.b32, &r);
     }},
};

TEST(RenderRefusals, ResultsAndMessagesAreSdls) {
    EnsureVideo();
    if (!ClassicSdl()) {
        GTEST_SKIP() << "the reference is the classic SDL 1.2 library";
    }
    const Surfaces s = {SDL_CreateRGBSurface(0, 8, 8, 32, 0xFF0000, 0xFF00, 0xFF, 0),
                        SDL_CreateRGBSurface(0, 8, 8, 32, 0xFF0000, 0xFF00, 0xFF, 0),
                        SDL_CreateRGBSurface(0, 8, 8, 16, 0xF800, 0x07E0, 0x001F, 0)};
    for (const RefusalCase& c : REFUSALS) {
        SDL_ClearError();
        const int mine = c.mine(s);
        const std::string mineText = SDL_GetError();
        SDL_ClearError();
        const int sdl = c.sdl(s);
        EXPECT_EQ(mine, -1) << c.what;
        EXPECT_EQ(mine, sdl) << c.what;
        EXPECT_NE(mineText, "") << c.what;
        EXPECT_EQ(mineText, SDL_GetError()) << c.what;
    }

    // An empty destination draws nothing, where SDL's stepping would divide by zero.
    const PixelRect empty = {2, 2, 0, 3};
    SDL_FillRect(s.b32, NULL, 0x123456);
    EXPECT_EQ(RenderStretch(s.a32, NULL, s.b32, &empty), 0);
    EXPECT_EQ(GetPixel32(s.b32, 2, 2), 0x123456u);

    // Pairs the renderer does not draw are refused, never drawn wrongly: a plain picture onto
    // another format, a stretch within one surface, a fill of no surface.
    PixelRect at = {0, 0, 0, 0};
    EXPECT_FALSE(RenderCanBlit(s.a32, s.c16));
    EXPECT_EQ(RenderBlit(s.a32, NULL, s.c16, &at), -1);
    EXPECT_STREQ(SDL_GetError(), "RenderBlit: this picture cannot be drawn onto this surface");
    EXPECT_FALSE(RenderCanStretch(s.a32, s.a32));
    EXPECT_EQ(RenderFill(NULL, NULL, 0), -1);

    SDL_FreeSurface(s.a32);
    SDL_FreeSurface(s.b32);
    SDL_FreeSurface(s.c16);
}

} // namespace
