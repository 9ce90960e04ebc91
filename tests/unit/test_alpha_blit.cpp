// The game's own alpha blend changes no pixel: BlitSurfaceCoords against SDL_UpperBlit for every
// source value, destination value and alpha, for the clipping at and beyond every edge, and for
// the game's real pictures onto its own screens.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "game.h"
#include "support.h"
#include "utils.h"

namespace {

constexpr Uint32 A_MASK = 0xFF000000u;
constexpr Uint32 R_MASK = 0x00FF0000u;
constexpr Uint32 G_MASK = 0x0000FF00u;
constexpr Uint32 B_MASK = 0x000000FFu;

// A picture as LoadImage gives them: 32-bit with its own alpha, blended when blitted.
SDL_Surface* MakePicture(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, R_MASK, G_MASK, B_MASK, A_MASK);
    SDL_SetAlpha(s, SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
    return s;
}

void PutPixel(SDL_Surface* s, int x, int y, Uint32 v) {
    ((Uint32*)((Uint8*)s->pixels + y * s->pitch))[x] = v;
}

bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
    for (int y = 0; y < a->h; y++) {
        if (memcmp((Uint8*)a->pixels + y * a->pitch, (Uint8*)b->pixels + y * b->pitch,
                   (size_t)a->w * 4) != 0) {
            return false;
        }
    }
    return true;
}

void CopyPixels(SDL_Surface* from, SDL_Surface* to) {
    for (int y = 0; y < from->h; y++) {
        memcpy((Uint8*)to->pixels + y * to->pitch, (Uint8*)from->pixels + y * from->pitch,
               (size_t)from->w * 4);
    }
}

class AlphaBlit : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureVideo();
        if (!ClassicSdl()) {
            GTEST_SKIP() << "the game blends by itself only under the classic SDL 1.2";
        }
    }
};

// Each of red, green and blue meets every (source, destination) pair once per alpha: red takes
// (x, y), green (y, x) and blue (x + y, y), all one-to-one over the 256 x 256 picture. The
// destination's top byte varies too, and a destination with an alpha channel of its own is
// checked beside one without.
TEST_F(AlphaBlit, EveryValueAndAlphaBlendsAsSdlDoes) {
    SDL_Surface* src = MakePicture(256, 256);
    SDL_Surface* plain = MakeSurface32(256, 256);
    SDL_Surface* withAlpha =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, 32, R_MASK, G_MASK, B_MASK, A_MASK);
    // Each SDL destination lives as long as the test: SDL keeps the picture's blit set-up for one
    // destination address, which a later surface at the same address would take over.
    SDL_Surface* viaSdlPlain = SDL_ConvertSurface(plain, plain->format, SDL_SWSURFACE);
    SDL_Surface* viaSdlWithAlpha = SDL_ConvertSurface(withAlpha, withAlpha->format, SDL_SWSURFACE);
    for (SDL_Surface* dst : {plain, withAlpha}) {
        ASSERT_TRUE(IsOwnAlphaBlit(src, dst));
        SDL_Surface* viaSdl = dst == plain ? viaSdlPlain : viaSdlWithAlpha;
        int mismatches = 0;
        for (Uint32 a = 0; a < 256 && mismatches == 0; a++) {
            for (int y = 0; y < 256; y++) {
                for (int x = 0; x < 256; x++) {
                    const Uint32 s =
                        a << 24 | (Uint32)x << 16 | (Uint32)y << 8 | (Uint32)((x + y) & 0xFF);
                    const Uint32 d = (Uint32)((x * 7 + y) & 0xFF) << 24 | (Uint32)y << 16 |
                                     (Uint32)x << 8 | (Uint32)y;
                    PutPixel(src, x, y, s);
                    PutPixel(dst, x, y, d);
                }
            }
            CopyPixels(dst, viaSdl);
            SDL_Rect at = {0, 0, 0, 0};
            ASSERT_EQ(SDL_UpperBlit(src, NULL, viaSdl, &at), 0);
            ASSERT_EQ(BlitSurfaceCoords(src, NULL, dst, Vec2{0.0f, 0.0f}), 0);
            if (!SamePixels(dst, viaSdl)) {
                ADD_FAILURE() << "alpha " << a << ", destination Amask " << std::hex
                              << dst->format->Amask;
                mismatches++;
            }
        }
    }
    SDL_FreeSurface(viaSdlWithAlpha);
    SDL_FreeSurface(viaSdlPlain);
    SDL_FreeSurface(withAlpha);
    SDL_FreeSurface(plain);
    SDL_FreeSurface(src);
}

// Hand-worked blends, each channel d + floor((s - d) * alpha / 256): half-transparent red over
// blue gives 0 + floor(255 * 128 / 256) = 127 of red and 255 + floor(-255 * 128 / 256) = 127 of
// blue; the destination's top byte stays.
TEST_F(AlphaBlit, HandWorkedPixels) {
    struct Case {
        Uint32 src;
        Uint32 dst;
        Uint32 expected;
    } cases[] = {
        {0x80FF0000u, 0x000000FFu, 0x007F007Fu},
        {0xFF123456u, 0xAB000000u, 0xAB123456u}, // opaque: colour replaced, top byte kept
        {0x00123456u, 0xAB654321u, 0xAB654321u}, // transparent: untouched
        {0x01FFFFFFu, 0x00000000u, 0x00000000u}, // 255 * 1 >> 8 = 0
        {0xFE000000u, 0x00FFFFFFu, 0x00010101u}, // 255 + floor(-255 * 254 / 256) = 1
    };
    SDL_Surface* src = MakePicture(5, 1);
    SDL_Surface* dst = MakeSurface32(5, 1);
    for (int i = 0; i < 5; i++) {
        PutPixel(src, i, 0, cases[i].src);
        PutPixel(dst, i, 0, cases[i].dst);
    }
    ASSERT_EQ(BlitSurfaceCoords(src, NULL, dst, Vec2{0.0f, 0.0f}), 0);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(GetPixel32(dst, i, 0), cases[i].expected) << "case " << i;
    }
    SDL_FreeSurface(dst);
    SDL_FreeSurface(src);
}

// Source rectangles reaching past any edge of the picture, positions past any edge of the
// destination, a clip rectangle on the destination, and positions where SDL's 16-bit rectangle
// wraps: the same pixels and the same result as SDL_UpperBlit.
TEST_F(AlphaBlit, ClippingMatchesSdl) {
    std::mt19937 rng(7);
    SDL_Surface* dst = MakeSurface32(48, 40);
    SDL_Surface* viaSdl = MakeSurface32(48, 40);
    const int wraps[] = {32767, -32768, 32760, -32760};
    for (int round = 0; round < 3000; round++) {
        const int pw = 1 + (int)(rng() % 40);
        const int ph = 1 + (int)(rng() % 40);
        SDL_Surface* src = MakePicture(pw, ph);
        for (int y = 0; y < ph; y++) {
            for (int x = 0; x < pw; x++) {
                const Uint32 alphas[] = {0u, 0xFF000000u, (Uint32)(rng() & 0xFF) << 24};
                PutPixel(src, x, y, alphas[rng() % 3] | ((Uint32)rng() & 0xFFFFFF));
            }
        }
        for (int y = 0; y < dst->h; y++) {
            for (int x = 0; x < dst->w; x++) {
                PutPixel(dst, x, y, (Uint32)rng());
            }
        }
        CopyPixels(dst, viaSdl);
        SDL_Rect clip = {(Sint16)(rng() % 20), (Sint16)(rng() % 20), (Uint16)(rng() % 50),
                         (Uint16)(rng() % 50)};
        SDL_SetClipRect(dst, round % 2 == 0 ? NULL : &clip);
        SDL_SetClipRect(viaSdl, round % 2 == 0 ? NULL : &clip);
        SDL_Rect part = {(Sint16)((int)(rng() % 60) - 20), (Sint16)((int)(rng() % 60) - 20),
                         (Uint16)(rng() % 60), (Uint16)(rng() % 60)};
        SDL_Rect* srcRect = round % 3 == 0 ? NULL : &part;
        Vec2 pos = {(float)((int)(rng() % 100) - 50), (float)((int)(rng() % 100) - 50)};
        if (round % 50 == 0) {
            pos.x = (float)wraps[rng() % 4];
            part.x = (Sint16) - (int)(rng() % 20);
        }
        SDL_Rect sdlPart = part;
        SDL_Rect at = {(Sint16)(int)pos.x, (Sint16)(int)pos.y, 0, 0};
        const int expected = SDL_UpperBlit(src, srcRect != NULL ? &sdlPart : NULL, viaSdl, &at);
        ASSERT_EQ(BlitSurfaceCoords(src, srcRect, dst, pos), expected) << "round " << round;
        ASSERT_TRUE(SamePixels(dst, viaSdl)) << "round " << round;
        SDL_FreeSurface(src);
    }
    SDL_FreeSurface(viaSdl);
    SDL_FreeSurface(dst);
}

// Rows padded to a whole number of pixels are blended here, others are left to SDL (which steps
// its rows by whole pixels): the pixel comparison checks the first, the path check the second.
TEST_F(AlphaBlit, PaddedRowsMatchSdl) {
    std::mt19937 rng(11);
    for (int padding : {12, 6}) {
        SCOPED_TRACE("padding " + std::to_string(padding));
        const int w = 9;
        const int h = 7;
        const int pitch = w * 4 + padding;
        std::vector<Uint8> srcBytes((size_t)pitch * h);
        std::vector<Uint8> dstBytes((size_t)pitch * h);
        for (Uint8& b : srcBytes) {
            b = (Uint8)rng();
        }
        for (Uint8& b : dstBytes) {
            b = (Uint8)rng();
        }
        std::vector<Uint8> sdlBytes = dstBytes;
        SDL_Surface* src = SDL_CreateRGBSurfaceFrom(srcBytes.data(), w, h, 32, pitch, R_MASK,
                                                    G_MASK, B_MASK, A_MASK);
        SDL_SetAlpha(src, SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
        SDL_Surface* dst =
            SDL_CreateRGBSurfaceFrom(dstBytes.data(), w, h, 32, pitch, R_MASK, G_MASK, B_MASK, 0);
        SDL_Surface* viaSdl =
            SDL_CreateRGBSurfaceFrom(sdlBytes.data(), w, h, 32, pitch, R_MASK, G_MASK, B_MASK, 0);
        EXPECT_EQ(IsOwnAlphaBlit(src, dst) == SDL_TRUE, padding % 4 == 0);
        SDL_Rect at = {0, 0, 0, 0};
        ASSERT_EQ(SDL_UpperBlit(src, NULL, viaSdl, &at), 0);
        ASSERT_EQ(BlitSurfaceCoords(src, NULL, dst, Vec2{0.0f, 0.0f}), 0);
        EXPECT_EQ(dstBytes, sdlBytes);
        SDL_FreeSurface(viaSdl);
        SDL_FreeSurface(dst);
        SDL_FreeSurface(src);
    }
}

// A colour key, a picture without alpha and a surface alpha instead of pixel alpha are SDL's to
// draw; the result is SDL's all the same. A 16-bit destination is blended by the game with the
// library's own 16-bit arithmetic (test_render holds it to the library).
TEST_F(AlphaBlit, OtherBlitsStayWithSdl) {
    SDL_Surface* dst = MakeSurface32(8, 8);
    SDL_Surface* keyed = MakePicture(4, 4);
    SDL_SetColorKey(keyed, SDL_SRCCOLORKEY, 0);
    SDL_Surface* opaque = MakeSurface32(4, 4);
    SDL_Surface* noAlphaFlag = MakePicture(4, 4);
    SDL_SetAlpha(noAlphaFlag, 0, SDL_ALPHA_OPAQUE);
    SDL_Surface* dst16 = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Surface* picture = MakePicture(4, 4);
    EXPECT_FALSE(IsOwnAlphaBlit(keyed, dst));
    EXPECT_FALSE(IsOwnAlphaBlit(opaque, dst));
    EXPECT_FALSE(IsOwnAlphaBlit(noAlphaFlag, dst));
    EXPECT_TRUE(IsOwnAlphaBlit(picture, dst16));
    EXPECT_FALSE(IsOwnAlphaBlit(picture, picture));
    // Two surfaces over the same pixels, one pixel apart.
    SDL_Surface* shifted = SDL_CreateRGBSurfaceFrom((Uint32*)picture->pixels + 1, 3, 4, 32,
                                                    picture->pitch, R_MASK, G_MASK, B_MASK, 0);
    EXPECT_FALSE(IsOwnAlphaBlit(picture, shifted));
    SDL_FreeSurface(shifted);
    EXPECT_FALSE(IsOwnAlphaBlit(NULL, dst));
    SDL_Surface* rle = MakePicture(4, 4);
    SDL_SetAlpha(rle, SDL_SRCALPHA | SDL_RLEACCEL, SDL_ALPHA_OPAQUE);
    EXPECT_FALSE(IsOwnAlphaBlit(rle, dst));
    SDL_FreeSurface(rle);
    // A locked surface is SDL's to refuse, with its result and its message.
    ASSERT_EQ(SDL_LockSurface(picture), 0);
    EXPECT_FALSE(IsOwnAlphaBlit(picture, dst));
    EXPECT_EQ(BlitSurfaceCoords(picture, NULL, dst, Vec2{0.0f, 0.0f}), -1);
    EXPECT_STREQ(SDL_GetError(), "Surfaces must not be locked during blit");
    SDL_UnlockSurface(picture);
    EXPECT_EQ(BlitSurfaceCoords(NULL, NULL, dst, Vec2{0.0f, 0.0f}), -1);

    // Without the alpha flag the picture is copied, alpha or not.
    PutPixel(noAlphaFlag, 1, 1, 0x00123456u);
    ASSERT_EQ(BlitSurfaceCoords(noAlphaFlag, NULL, dst, Vec2{2.0f, 2.0f}), 0);
    EXPECT_EQ(GetRGB(dst, 3, 3), 0x123456u);
    SDL_FreeSurface(picture);
    SDL_FreeSurface(dst16);
    SDL_FreeSurface(noAlphaFlag);
    SDL_FreeSurface(opaque);
    SDL_FreeSurface(keyed);
    SDL_FreeSurface(dst);
}

// The game's pictures really take the game's own blend onto its screens, so the checks above
// cover what the frame draws.
TEST_F(AlphaBlit, TheGamePicturesUseIt) {
    // The working directory is the repository, where the pictures are.
    static GameState st = {};
    testing::internal::CaptureStdout();
    const int init = InitGame(&st);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(init, 0);
    EXPECT_TRUE(IsOwnAlphaBlit(st.room.surface, st.vScreen240));
    EXPECT_TRUE(IsOwnAlphaBlit(st.player.lwSprite, st.vScreen240));
    EXPECT_TRUE(IsOwnAlphaBlit(st.textbox.graphic, st.vScreen480));
    EXPECT_TRUE(IsOwnAlphaBlit(st.fonts.dwMain, st.vScreen480));
    FreeGame(&st);
}

} // namespace
