// A synthetic dialogue box picture for the tests of the pieces drawn from it: every pixel's
// colour is its own position in the picture, so a drawn screen shows which pixel of the picture
// landed where. With the synthetic font sheets of text_fixtures.h.
#pragma once

#include <SDL.h>

#include <vector>

#include "text_fixtures.h"

inline constexpr int BOX_PICTURE_W = 593;
inline constexpr int BOX_PICTURE_H = 334;      // two frames of 167: dark world on top
inline constexpr int LW_TOP = 167;             // the light world's frame starts this far down
inline constexpr Uint32 BACKGROUND = 0xFFFFFF; // the screen before drawing; no picture pixel

// The colour of the picture's pixel (x, y): x in the upper bits, y in the lower 9. Below the
// font sheets' colours, whose red channel is 0x40 or 0x80.
inline Uint32 PictureColour(int x, int y) {
    return ((Uint32)x << 9) | (Uint32)y;
}

// The 593 x 334 picture, without alpha, so that its blits copy it exactly.
inline SDL_Surface* MakePositionPicture() {
    SDL_Surface* s = MakeSurface32(BOX_PICTURE_W, BOX_PICTURE_H);
    if (s == nullptr) {
        return nullptr;
    }
    for (int y = 0; y < BOX_PICTURE_H; y++) {
        Uint32* row = (Uint32*)((Uint8*)s->pixels + y * s->pitch);
        for (int x = 0; x < BOX_PICTURE_W; x++) {
            const Uint32 c = PictureColour(x, y);
            row[x] = SDL_MapRGB(s->format, (Uint8)(c >> 16), (Uint8)(c >> 8), (Uint8)c);
        }
    }
    return s;
}

// An expected screen of 640 x 480 colours in BACKGROUND.
inline std::vector<Uint32> BackgroundScreen() {
    return std::vector<Uint32>(SCREEN_W * SCREEN_H, BACKGROUND);
}

// Which pixel of a picture side of pictureSize a frame side of size takes at offset d: the
// corners of 16 from the picture's corners, between them the picture's inside from 16 on,
// repeated every run pixels.
inline int FrameSource(int d, int size, int pictureSize, int run) {
    if (d < 16) {
        return d;
    }
    if (d >= size - 16) {
        return pictureSize - size + d;
    }
    return 16 + (d - 16) % run;
}

// Paints onto an expected screen the frame of w x h at (x, y) cut from the world's frame of the
// position picture (top: 0 for the dark world, LW_TOP for the light world).
inline void PaintFrame(std::vector<Uint32>* canvas, int x, int y, int w, int h, int top) {
    for (int dy = 0; dy < h; dy++) {
        for (int dx = 0; dx < w; dx++) {
            const int sx = FrameSource(dx, w, 593, 560);
            const int sy = FrameSource(dy, h, 167, 134);
            (*canvas)[(y + dy) * SCREEN_W + x + dx] = PictureColour(sx, top + sy);
        }
    }
}

// Paints onto an expected screen the dialogue box as DrawTextbox draws it: the world's whole
// frame of the position picture at (24, 312).
inline void PaintBox(std::vector<Uint32>* canvas, int top) {
    for (int dy = 0; dy < 167; dy++) {
        for (int dx = 0; dx < 593; dx++) {
            (*canvas)[(312 + dy) * SCREEN_W + 24 + dx] = PictureColour(dx, top + dy);
        }
    }
}

// Paints text with the synthetic font of tag from (x, y), 16 pixels an advance and 36 a line.
inline void PaintText(std::vector<Uint32>* canvas, const std::string& text, Uint32 tag, int x,
                      int y) {
    int gx = x;
    for (unsigned char ch : text) {
        if (ch == '\n') {
            gx = x;
            y += 36;
            continue;
        }
        PaintGlyph(canvas, tag, ch, gx, y);
        gx += 16;
    }
}

// The fonts, the position picture and a 640 x 480 screen in BACKGROUND, for every test.
class BoxPictureTest : public FontSheetsTest {
  protected:
    void SetUp() override {
        FontSheetsTest::SetUp();
        picture = MakePositionPicture();
        ASSERT_NE(picture, nullptr);
        FillRGB(screen, SDL_Rect{0, 0, (Uint16)SCREEN_W, (Uint16)SCREEN_H}, BACKGROUND);
    }
    void TearDown() override {
        SDL_FreeSurface(picture);
        FontSheetsTest::TearDown();
    }

    SDL_Surface* picture = nullptr;
};
