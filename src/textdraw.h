// Bitmap font text: two font sheets of 30 x 9 glyph cells, drawn with fixed spacing.
#pragma once

#include <SDL.h>

#include "types.h"

typedef struct Fonts {
    SDL_Surface* lwMain; // light-world font sheet
    SDL_Surface* dwMain; // dark-world font sheet
} Fonts;

typedef enum FontType : Uint32 {
    FONT_MAIN_LW = 0, // Fonts.lwMain
    FONT_MAIN_DW = 1, // Fonts.dwMain
} FontType;

enum {
    TEXT_CHAR_WIDTH = 17,           // glyph cell width, pixels
    TEXT_CHAR_HEIGHT = 33,          // glyph cell height, pixels
    FONT_IMG_ROWS = 9,              // rows of cells in a sheet
    FONT_IMG_COLS = 30,             // cells per row in a sheet
    TEXT_CHAR_SPACING_DEFAULT = 16, // pen advance per character, pixels
    TEXT_LINE_SPACING_DEFAULT = 36, // pen advance per line feed, pixels
};

// 0 when both sheets loaded, 1 otherwise (a sheet that loaded is kept).
int InitFonts(Fonts* fonts);
// Draws up to msg.len bytes, stopping at a NUL; 1 for an unknown font type.
int DrawText(String msg, Fonts* fontImgs, SDL_Surface* screen, FontType font, Vec2 pos);
