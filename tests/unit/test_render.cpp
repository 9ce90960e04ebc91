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

// Plain pictures of the surface's own format, with source rectangles past every edge.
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
        SDL_Rect part = RandomRect(rng, 23, 17);
        SDL_Rect at = RandomRect(rng, 50, 40);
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
// same message as SDL's, so the console reads the same wherever the frame is drawn.
TEST(RenderRefusals, ResultsAndMessagesAreSdls) {
    EnsureVideo();
    if (!ClassicSdl()) {
        GTEST_SKIP() << "the reference is the classic SDL 1.2 library";
    }
    SDL_Surface* a32 = SDL_CreateRGBSurface(0, 8, 8, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_Surface* b32 = SDL_CreateRGBSurface(0, 8, 8, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_Surface* c16 = SDL_CreateRGBSurface(0, 8, 8, 16, 0xF800, 0x07E0, 0x001F, 0);

    PixelRect at = {0, 0, 0, 0};
    SDL_Rect sdlAt = {0, 0, 0, 0};

    // A missing picture.
    EXPECT_EQ(RenderBlit(NULL, NULL, b32, &at), -1);
    std::string mineText = SDL_GetError();
    EXPECT_EQ(SDL_UpperBlit(NULL, NULL, b32, &sdlAt), -1);
    EXPECT_EQ(mineText, SDL_GetError());

    // A locked picture.
    ASSERT_EQ(SDL_LockSurface(a32), 0);
    EXPECT_EQ(RenderBlit(a32, NULL, b32, &at), -1);
    mineText = SDL_GetError();
    EXPECT_EQ(SDL_UpperBlit(a32, NULL, b32, &sdlAt), -1);
    EXPECT_EQ(mineText, SDL_GetError());
    SDL_UnlockSurface(a32);

    // A stretch between depths, and rectangles beyond either surface.
    EXPECT_EQ(RenderStretch(a32, NULL, c16, NULL), -1);
    mineText = SDL_GetError();
    EXPECT_EQ(SDL_SoftStretch(a32, NULL, c16, NULL), -1);
    EXPECT_EQ(mineText, SDL_GetError());
    const SDL_Rect outside = {4, 4, 5, 5};
    const PixelRect myOutside = {4, 4, 5, 5};
    SDL_Rect sdlOutside = outside;
    EXPECT_EQ(RenderStretch(a32, &myOutside, b32, NULL), -1);
    mineText = SDL_GetError();
    EXPECT_EQ(SDL_SoftStretch(a32, &sdlOutside, b32, NULL), -1);
    EXPECT_EQ(mineText, SDL_GetError());
    EXPECT_EQ(RenderStretch(a32, NULL, b32, &myOutside), -1);
    mineText = SDL_GetError();
    EXPECT_EQ(SDL_SoftStretch(a32, NULL, b32, &sdlOutside), -1);
    EXPECT_EQ(mineText, SDL_GetError());

    // An empty destination draws nothing, where SDL's stepping would divide by zero.
    const PixelRect empty = {2, 2, 0, 3};
    SDL_FillRect(b32, NULL, 0x123456);
    EXPECT_EQ(RenderStretch(a32, NULL, b32, &empty), 0);
    EXPECT_EQ(GetPixel32(b32, 2, 2), 0x123456u);

    // Pairs the renderer does not draw are refused, never drawn wrongly.
    EXPECT_FALSE(RenderCanBlit(a32, c16));
    EXPECT_EQ(RenderBlit(a32, NULL, c16, &at), -1);
    EXPECT_STREQ(SDL_GetError(), "RenderBlit: this picture cannot be drawn onto this surface");
    EXPECT_FALSE(RenderCanStretch(a32, a32));
    EXPECT_EQ(RenderFill(NULL, NULL, 0), -1);

    SDL_FreeSurface(a32);
    SDL_FreeSurface(b32);
    SDL_FreeSurface(c16);
}

} // namespace
