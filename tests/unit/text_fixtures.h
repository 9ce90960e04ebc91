// Synthetic font sheets for the text tests, and the whole-screen comparison they draw against:
// every cell of a sheet has a colour of its own, so the screen shows which cell landed where.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support.h"
#include "textdraw.h"

inline constexpr int SCREEN_W = 640;
inline constexpr int SCREEN_H = 480;
inline constexpr Uint32 LW_TAG = 0x40; // red channel of every light-world cell
inline constexpr Uint32 DW_TAG = 0x80; // red channel of every dark-world cell

// The colour of a cell of a synthetic sheet: the sheet's tag in red, cell + 1 below.
inline Uint32 CellColour(Uint32 tag, int cell) {
    return (tag << 16) | (Uint32)(cell + 1);
}

// Fills r of s with the colour 0xRRGGBB.
inline void FillRGB(SDL_Surface* s, SDL_Rect r, Uint32 rgb) {
    SDL_FillRect(s, &r, SDL_MapRGB(s->format, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
}

// A 510 x 297 sheet of 30 x 9 cells of 17 x 33 pixels, each in its CellColour. Without
// SDL_SRCALPHA its blits copy the colours exactly.
inline SDL_Surface* MakeFontSheet(Uint32 tag) {
    SDL_Surface* sheet = MakeSurface32(510, 297);
    for (int cell = 0; cell < 270; cell++) {
        FillRGB(sheet, SDL_Rect{(Sint16)(cell % 30 * 17), (Sint16)(cell / 30 * 33), 17, 33},
                CellColour(tag, cell));
    }
    return sheet;
}

// An expected screen: 640 x 480 colours 0xRRGGBB, row by row, all 0.
inline std::vector<Uint32> BlankScreen() {
    return std::vector<Uint32>(SCREEN_W * SCREEN_H, 0);
}

// Paints a cell of the tag's sheet onto an expected screen with its top-left at (x, y), over
// what is there, cut at the screen's edges.
inline void PaintGlyph(std::vector<Uint32>* canvas, Uint32 tag, int cell, int x, int y) {
    for (int py = y; py < y + 33; py++) {
        for (int px = x; px < x + 17; px++) {
            if (px >= 0 && px < SCREEN_W && py >= 0 && py < SCREEN_H) {
                (*canvas)[py * SCREEN_W + px] = CellColour(tag, cell);
            }
        }
    }
}

// Compares every pixel of a 640 x 480 screen with the expected one; a failure gives the number of
// wrong pixels and the first of them.
inline void ExpectScreen(SDL_Surface* screen, const std::vector<Uint32>& expected) {
    int mismatches = 0;
    std::string first;
    for (int y = 0; y < SCREEN_H; y++) {
        for (int x = 0; x < SCREEN_W; x++) {
            Uint32 got = GetRGB(screen, x, y);
            if (got != expected[y * SCREEN_W + x]) {
                if (mismatches == 0) {
                    char buf[128];
                    snprintf(buf, sizeof buf, "first at (%d, %d): got %06X, want %06X", x, y, got,
                             expected[y * SCREEN_W + x]);
                    first = buf;
                }
                mismatches++;
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << first;
}

// Both synthetic sheets as the fonts, the light world's tagged LW_TAG and the dark world's DW_TAG,
// and a blank 640 x 480 screen, made afresh for every test.
class FontSheetsTest : public testing::Test {
  protected:
    void SetUp() override {
        EnsureVideo();
        fonts.lwMain = MakeFontSheet(LW_TAG);
        fonts.dwMain = MakeFontSheet(DW_TAG);
        screen = MakeSurface32(SCREEN_W, SCREEN_H);
        ASSERT_NE(fonts.lwMain, nullptr);
        ASSERT_NE(fonts.dwMain, nullptr);
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        SDL_FreeSurface(fonts.lwMain);
        SDL_FreeSurface(fonts.dwMain);
        SDL_FreeSurface(screen);
    }

    Fonts fonts = {};
    SDL_Surface* screen = nullptr;
};
