// The browser build's memory surfaces (memsurface.cpp) held to SDL 1.2 itself: every layout the
// game's surfaces and pictures take, made empty or over pixels of their own, the colour mapping
// over it and the conversion to the display's layout with alpha, each compared with the library
// doing the same on a twin surface; then the game's own pictures drawn through the browser's
// surfaces and through the library's, pixel for pixel.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "SDL_stbimage.h"
#include "memsurface.h"
#include "pictures.h"
#include "pixels.h"
#include "render.h"
#include "support.h"

namespace {

struct Layout {
    const char* name;
    int depth;
    Uint32 r;
    Uint32 g;
    Uint32 b;
    Uint32 a;
};

// The display's depths with the masks left to the library, the layouts stb_image decodes to, and
// other orders of the channels. A palette surface gets no palette here: the browser draws none.
const Layout PALETTE_LAYOUTS[] = {
    {"Palette8", 8, 0, 0, 0, 0},
};
const Layout TRUE_COLOUR_LAYOUTS[] = {
    {"Default16", 16, 0, 0, 0, 0},
    {"Default24", 24, 0, 0, 0, 0},
    {"Default32", 32, 0, 0, 0, 0},
    {"RGB565", 16, 0xF800, 0x07E0, 0x001F, 0},
    {"BGR565", 16, 0x001F, 0x07E0, 0xF800, 0},
    {"RGB555", 16, 0x7C00, 0x03E0, 0x001F, 0},
    {"DecodedRGB", 24, 0x0000FF, 0x00FF00, 0xFF0000, 0},
    {"RGB888", 24, 0xFF0000, 0x00FF00, 0x0000FF, 0},
    {"XRGB8888", 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0},
    {"ARGB8888", 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
    {"DecodedRGBA", 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
    {"RGBA8888", 32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF},
};

struct Size {
    int w;
    int h;
};

// Odd widths pad their rows; an empty surface has no pixels at all.
const Size SIZES[] = {{13, 7}, {1, 1}, {64, 3}, {0, 5}, {6, 0}};

void PrintTo(const Layout& l, std::ostream* os) {
    *os << l.name;
}

std::string LayoutName(const testing::TestParamInfo<Layout>& info) {
    return info.param.name;
}

void FillRandom(SDL_Surface* s, std::mt19937& rng) {
    for (int y = 0; y < s->h; y++) {
        Uint8* row = (Uint8*)s->pixels + (size_t)y * s->pitch;
        for (int x = 0; x < s->pitch; x++) {
            row[x] = (Uint8)rng();
        }
    }
}

// The first row whose visible bytes differ, or -1; both surfaces of one size and depth.
int FirstDifferentRow(const SDL_Surface* a, const SDL_Surface* b) {
    const size_t rowBytes = (size_t)a->w * a->format->BytesPerPixel;
    for (int y = 0; y < a->h; y++) {
        if (memcmp((const Uint8*)a->pixels + (size_t)y * a->pitch,
                   (const Uint8*)b->pixels + (size_t)y * b->pitch, rowBytes) != 0) {
            return y;
        }
    }
    return -1;
}

// The records as SDL 1.2 fills them: size, rows, depth, and each channel's mask, place and loss.
void ExpectSameFormat(const SDL_Surface* mine, const SDL_Surface* sdl) {
    EXPECT_EQ(mine->w, sdl->w);
    EXPECT_EQ(mine->h, sdl->h);
    EXPECT_EQ(mine->pitch, sdl->pitch);
    const SDL_PixelFormat* m = mine->format;
    const SDL_PixelFormat* s = sdl->format;
    EXPECT_EQ(m->BitsPerPixel, s->BitsPerPixel);
    EXPECT_EQ(m->BytesPerPixel, s->BytesPerPixel);
    EXPECT_EQ(m->Rmask, s->Rmask);
    EXPECT_EQ(m->Gmask, s->Gmask);
    EXPECT_EQ(m->Bmask, s->Bmask);
    EXPECT_EQ(m->Amask, s->Amask);
    EXPECT_EQ(m->Rshift, s->Rshift);
    EXPECT_EQ(m->Gshift, s->Gshift);
    EXPECT_EQ(m->Bshift, s->Bshift);
    EXPECT_EQ(m->Ashift, s->Ashift);
    EXPECT_EQ(m->Rloss, s->Rloss);
    EXPECT_EQ(m->Gloss, s->Gloss);
    EXPECT_EQ(m->Bloss, s->Bloss);
    EXPECT_EQ(m->Aloss, s->Aloss);
    EXPECT_EQ(mine->flags & SDL_SRCALPHA, sdl->flags & SDL_SRCALPHA);
}

class MemSurfaceLayouts : public testing::TestWithParam<Layout> {
  protected:
    void SetUp() override {
        EnsureVideo();
        if (!ClassicSdl()) {
            GTEST_SKIP() << "the reference is the classic SDL 1.2 library";
        }
    }
};

class MemSurfaceTrueColour : public MemSurfaceLayouts {};

// Empty surfaces of every size: the records, the clip rectangle, one reference, and rows of
// zeros (or no pixels when the surface is empty).
TEST_P(MemSurfaceLayouts, IsSdlCreateRGBSurface) {
    const Layout& l = GetParam();
    for (const Size& size : SIZES) {
        SCOPED_TRACE(testing::Message() << size.w << " x " << size.h);
        SDL_Surface* mine = CreateMemSurface(size.w, size.h, l.depth, l.r, l.g, l.b, l.a, NULL, 0);
        SDL_Surface* sdl =
            SDL_CreateRGBSurface(SDL_SWSURFACE, size.w, size.h, l.depth, l.r, l.g, l.b, l.a);
        ASSERT_NE(mine, nullptr) << SDL_GetError();
        ASSERT_NE(sdl, nullptr) << SDL_GetError();
        ExpectSameFormat(mine, sdl);
        EXPECT_EQ(mine->flags & SDL_PREALLOC, 0u);
        EXPECT_EQ(mine->refcount, sdl->refcount);
        EXPECT_EQ(mine->clip_rect.x, sdl->clip_rect.x);
        EXPECT_EQ(mine->clip_rect.y, sdl->clip_rect.y);
        EXPECT_EQ(mine->clip_rect.w, sdl->clip_rect.w);
        EXPECT_EQ(mine->clip_rect.h, sdl->clip_rect.h);
        EXPECT_EQ(mine->pixels == NULL, sdl->pixels == NULL);
        if (mine->pixels != NULL && sdl->pixels != NULL) {
            const std::vector<Uint8> zeros((size_t)mine->h * mine->pitch, 0);
            EXPECT_EQ(memcmp(mine->pixels, zeros.data(), zeros.size()), 0);
            EXPECT_EQ(memcmp(sdl->pixels, zeros.data(), zeros.size()), 0);
        }
        FreeMemSurface(mine);
        SDL_FreeSurface(sdl);
    }
}

// Over the caller's pixels, at a pitch wider than the row: borrowed as they are, and left to the
// caller when the surface goes (the sanitizer build sees a buffer freed that was not the
// surface's).
TEST_P(MemSurfaceLayouts, IsSdlCreateRGBSurfaceFrom) {
    const Layout& l = GetParam();
    const int w = 9;
    const int h = 4;
    const int pitch = w * ((l.depth + 7) / 8) + 12;
    std::vector<Uint8> pixels((size_t)h * pitch, 0x5A);
    SDL_Surface* mine = CreateMemSurface(w, h, l.depth, l.r, l.g, l.b, l.a, pixels.data(), pitch);
    SDL_Surface* sdl =
        SDL_CreateRGBSurfaceFrom(pixels.data(), w, h, l.depth, pitch, l.r, l.g, l.b, l.a);
    ASSERT_NE(mine, nullptr) << SDL_GetError();
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    ExpectSameFormat(mine, sdl);
    EXPECT_EQ(mine->pixels, (void*)pixels.data());
    EXPECT_EQ(mine->flags & SDL_PREALLOC, sdl->flags & SDL_PREALLOC);
    EXPECT_NE(mine->flags & SDL_PREALLOC, 0u);
    FreeMemSurface(mine);
    SDL_FreeSurface(sdl);
    EXPECT_EQ(pixels[0], 0x5A);
}

// Every colour channel's extremes and a spread of colours between, mapped into the surface's
// own format, as SDL_MapRGB maps them into the library's.
TEST_P(MemSurfaceTrueColour, MapRGBIsSdlMapRGB) {
    const Layout& l = GetParam();
    SDL_Surface* mine = CreateMemSurface(2, 2, l.depth, l.r, l.g, l.b, l.a, NULL, 0);
    SDL_Surface* sdl = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 2, l.depth, l.r, l.g, l.b, l.a);
    ASSERT_NE(mine, nullptr) << SDL_GetError();
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    std::mt19937 rng(3);
    for (int i = 0; i < 600; i++) {
        const Uint8 r = i < 2 ? (Uint8)(i * 255) : (Uint8)rng();
        const Uint8 g = i < 2 ? (Uint8)(i * 255) : (Uint8)rng();
        const Uint8 b = i < 2 ? (Uint8)(i * 255) : (Uint8)rng();
        ASSERT_EQ(PixelMapRGB(mine->format, r, g, b), SDL_MapRGB(sdl->format, r, g, b))
            << (int)r << ", " << (int)g << ", " << (int)b;
    }
    FreeMemSurface(mine);
    SDL_FreeSurface(sdl);
}

// Random bytes (so random alpha too) in every layout a picture can come in, converted as
// SDL_DisplayFormatAlpha converts them for the test's 32-bit window.
class MemSurfaceConvert : public MemSurfaceLayouts {};

TEST_P(MemSurfaceConvert, IsSdlDisplayFormatAlpha) {
    const Layout& l = GetParam();
    std::mt19937 rng(11);
    SDL_Surface* mine = CreateMemSurface(37, 11, l.depth, l.r, l.g, l.b, l.a, NULL, 0);
    SDL_Surface* sdl = SDL_CreateRGBSurface(SDL_SWSURFACE, 37, 11, l.depth, l.r, l.g, l.b, l.a);
    ASSERT_NE(mine, nullptr) << SDL_GetError();
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    FillRandom(mine, rng);
    memcpy(sdl->pixels, mine->pixels, (size_t)mine->h * mine->pitch);

    SDL_Surface* myArgb = ConvertMemSurfaceARGB(mine);
    SDL_Surface* sdlArgb = SDL_DisplayFormatAlpha(sdl);
    ASSERT_NE(myArgb, nullptr) << SDL_GetError();
    ASSERT_NE(sdlArgb, nullptr) << SDL_GetError();
    ExpectSameFormat(myArgb, sdlArgb);
    EXPECT_EQ(FirstDifferentRow(myArgb, sdlArgb), -1);
    FreeMemSurface(myArgb);
    SDL_FreeSurface(sdlArgb);
    FreeMemSurface(mine);
    SDL_FreeSurface(sdl);
}

INSTANTIATE_TEST_SUITE_P(Palette, MemSurfaceLayouts, testing::ValuesIn(PALETTE_LAYOUTS),
                         LayoutName);
INSTANTIATE_TEST_SUITE_P(TrueColour, MemSurfaceLayouts, testing::ValuesIn(TRUE_COLOUR_LAYOUTS),
                         LayoutName);
INSTANTIATE_TEST_SUITE_P(TrueColour, MemSurfaceTrueColour, testing::ValuesIn(TRUE_COLOUR_LAYOUTS),
                         LayoutName);

// Every true-colour layout but 5-6-5: the library converts that one with a blitter of its own,
// whose table rounds each channel up to the full byte (see FiveSixFiveTakesEachChannelWhole).
std::vector<Layout> ConvertedLayouts() {
    std::vector<Layout> layouts;
    for (const Layout& l : TRUE_COLOUR_LAYOUTS) {
        const bool rgb565 = l.depth == 16 && (l.r == 0 || l.r == 0xF800);
        if (!rgb565) {
            layouts.push_back(l);
        }
    }
    return layouts;
}

INSTANTIATE_TEST_SUITE_P(TrueColour, MemSurfaceConvert, testing::ValuesIn(ConvertedLayouts()),
                         LayoutName);

// A 5-6-5 picture (which the game never has: the decoder gives 24 and 32 bits) converts as
// every other layout does, each channel moved to the top of its byte, where the classic
// library's own 5-6-5 blitter rounds up: white is 0xF8FCF8, not 0xFFFFFF.
TEST(MemSurface, FiveSixFiveTakesEachChannelWhole) {
    Uint16 pixels[4] = {0xFFFF, 0xF800, 0x07E0, 0x8410};
    SDL_Surface* s = CreateMemSurface(4, 1, 16, 0, 0, 0, 0, pixels, (int)sizeof(pixels));
    ASSERT_NE(s, nullptr);
    SDL_Surface* argb = ConvertMemSurfaceARGB(s);
    ASSERT_NE(argb, nullptr);
    const Uint32* out = (const Uint32*)argb->pixels;
    EXPECT_EQ(out[0], 0xFFF8FCF8u);
    EXPECT_EQ(out[1], 0xFFF80000u);
    EXPECT_EQ(out[2], 0xFF00FC00u);
    EXPECT_EQ(out[3], 0xFF808080u);
    FreeMemSurface(argb);
    FreeMemSurface(s);
}

// What the browser does not make, refused with SDL's way of saying so.
TEST(MemSurface, RefusesOtherDepthsAndNegativeSizes) {
    const struct {
        int w;
        int h;
        int depth;
        const char* error;
    } refused[] = {
        {4, 4, 15, "Invalid surface 4 x 4 at 15 bits"},
        {4, 4, 1, "Invalid surface 4 x 4 at 1 bits"},
        {-1, 4, 32, "Invalid surface -1 x 4 at 32 bits"},
        {4, -2, 16, "Invalid surface 4 x -2 at 16 bits"},
    };
    for (const auto& r : refused) {
        SDL_ClearError();
        EXPECT_EQ(CreateMemSurface(r.w, r.h, r.depth, 0, 0, 0, 0, NULL, 0), nullptr) << r.error;
        EXPECT_STREQ(SDL_GetError(), r.error);
    }
}

TEST(MemSurface, ConvertRefusesNoSurfaceAndPalettePictures) {
    SDL_ClearError();
    EXPECT_EQ(ConvertMemSurfaceARGB(NULL), nullptr);
    EXPECT_STREQ(SDL_GetError(), "Passed a NULL surface");

    SDL_Surface* empty = CreateMemSurface(0, 3, 32, 0, 0, 0, 0, NULL, 0);
    ASSERT_NE(empty, nullptr);
    SDL_ClearError();
    EXPECT_EQ(ConvertMemSurfaceARGB(empty), nullptr);
    EXPECT_STREQ(SDL_GetError(), "Passed a NULL surface");
    FreeMemSurface(empty);

    SDL_Surface* palette = CreateMemSurface(3, 3, 8, 0, 0, 0, 0, NULL, 0);
    ASSERT_NE(palette, nullptr);
    SDL_ClearError();
    EXPECT_EQ(ConvertMemSurfaceARGB(palette), nullptr);
    EXPECT_STREQ(SDL_GetError(), "Unsupported picture depth 8");
    FreeMemSurface(palette);
}

// A surface with two references outlives the first free, pixels and all; the second frees it
// (the sanitizer build reports whatever is left).
TEST(MemSurface, FreesWithTheLastReference) {
    SDL_Surface* s = CreateMemSurface(5, 5, 32, 0, 0, 0, 0, NULL, 0);
    ASSERT_NE(s, nullptr);
    s->refcount++;
    FreeMemSurface(s);
    ASSERT_EQ(s->refcount, 1);
    ((Uint32*)s->pixels)[24] = 0xABCDEF;
    EXPECT_EQ(PixelRead((const Uint8*)s->pixels + 24 * 4, 4), 0xABCDEFu);
    FreeMemSurface(s);
    FreeMemSurface(NULL);
}

class GamePictureBothWays : public testing::TestWithParam<PictureFile> {
  protected:
    void SetUp() override {
        EnsureVideo();
        if (!ClassicSdl()) {
            GTEST_SKIP() << "the reference is the classic SDL 1.2 library";
        }
    }
};

// The browser's way with a picture: the decoded pixels wrapped in a memory surface, converted,
// and blended by the renderer onto a memory window of the desktop's 32-bit layout. The
// library's way: its own conversion and blit onto its own window. Both windows start with the
// same pattern, and the picture lands across the top-left corner, clipped.
TEST_P(GamePictureBothWays, DrawsAsTheLibraryDraws) {
    const char* path = PicturePath(GetParam());
    ASSERT_NE(path, nullptr);
    SDL_Surface* decoded = STBIMG_Load(SourcePath(path).c_str());
    ASSERT_NE(decoded, nullptr) << path << ": " << SDL_GetError();
    const SDL_PixelFormat* f = decoded->format;
    SDL_Surface* wrapped =
        CreateMemSurface(decoded->w, decoded->h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask,
                         f->Amask, decoded->pixels, decoded->pitch);
    ASSERT_NE(wrapped, nullptr) << SDL_GetError();
    SDL_Surface* mine = ConvertMemSurfaceARGB(wrapped);
    SDL_Surface* sdl = SDL_DisplayFormatAlpha(decoded);
    ASSERT_NE(mine, nullptr) << SDL_GetError();
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    EXPECT_EQ(FirstDifferentRow(mine, sdl), -1) << "converted";

    const int w = decoded->w + 20;
    const int h = decoded->h + 20;
    // Both windows as the browser's and SDL's are made: the desktop's layout, masks given.
    SDL_Surface* myWindow = CreateMemSurface(w, h, 32, ARGB_RED, ARGB_GREEN, ARGB_BLUE, 0, NULL, 0);
    SDL_Surface* sdlWindow =
        SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, ARGB_RED, ARGB_GREEN, ARGB_BLUE, 0);
    ASSERT_NE(myWindow, nullptr) << SDL_GetError();
    ASSERT_NE(sdlWindow, nullptr) << SDL_GetError();
    ExpectSameFormat(myWindow, sdlWindow);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            const Uint32 pattern =
                (Uint32)(x * 7) << 16 | (Uint32)(y * 5 & 0xFF) << 8 | (Uint32)((x ^ y) & 0xFF);
            ((Uint32*)((Uint8*)myWindow->pixels + (size_t)y * myWindow->pitch))[x] = pattern;
            ((Uint32*)((Uint8*)sdlWindow->pixels + (size_t)y * sdlWindow->pitch))[x] = pattern;
        }
    }
    ASSERT_TRUE(RenderCanBlit(mine, myWindow));
    PixelRect myAt = {-3, -4, 0, 0};
    SDL_Rect sdlAt = {-3, -4, 0, 0};
    ASSERT_EQ(RenderBlit(mine, NULL, myWindow, &myAt), 0) << SDL_GetError();
    ASSERT_EQ(SDL_BlitSurface(sdl, NULL, sdlWindow, &sdlAt), 0) << SDL_GetError();
    EXPECT_EQ(FirstDifferentRow(myWindow, sdlWindow), -1) << "drawn";

    FreeMemSurface(myWindow);
    SDL_FreeSurface(sdlWindow);
    FreeMemSurface(mine);
    SDL_FreeSurface(sdl);
    FreeMemSurface(wrapped);
    SDL_FreeSurface(decoded);
}

std::string PictureName(const testing::TestParamInfo<PictureFile>& info) {
    std::string name = PicturePath(info.param);
    for (char& c : name) {
        if (!isalnum((unsigned char)c)) {
            c = '_';
        }
    }
    return name;
}

std::vector<PictureFile> AllPictures() {
    std::vector<PictureFile> all;
    for (int p = 0; p < PICTURE_COUNT; p++) {
        all.push_back((PictureFile)p);
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Pictures, GamePictureBothWays, testing::ValuesIn(AllPictures()),
                         PictureName);

} // namespace
