// Bitmap font text: loads the two font sheets (one per world mode) and draws counted strings
// from them with a fixed advance per character and per line. The sheet is indexed by the byte
// itself, so no glyph table is kept.
#include "textdraw.h"

#include <cstdio>

#include "pictures.h"
#include "utils.h"

static SDL_Rect GetCharRect(unsigned char letter);

int InitFonts(Fonts* fonts) {
    SDL_Surface* lwMain = LoadImage(PicturePath(PICTURE_FONT_LW));
    SDL_Surface* dwMain = LoadImage(PicturePath(PICTURE_FONT_DW));

    // A reload loads the sheets again; the ones it replaces would otherwise be lost.
    SDL_FreeSurface(fonts->lwMain);
    SDL_FreeSurface(fonts->dwMain);
    fonts->lwMain = lwMain;
    fonts->dwMain = dwMain;

    if (lwMain == NULL || dwMain == NULL) {
        fprintf(stderr, "InitFonts: Could not load bitmap font files\n");
        return 1;
    }
    return 0;
}

int DrawText(String msg, Fonts* fontImgs, SDL_Surface* screen, FontType font, Vec2 pos) {
    SDL_Surface* sheet = NULL;
    switch (font) {
        case FONT_MAIN_LW:
            sheet = fontImgs->lwMain;
            break;
        case FONT_MAIN_DW:
            sheet = fontImgs->dwMain;
            break;
        default:
            printf("WARNING: DrawText: Invalid fonttype %i specified, returning early\n",
                   (int)font);
            return 1;
    }

    // The pen advances before each glyph, so it starts one advance to the left of the text.
    const int startX = (int)(pos.x - (float)TEXT_CHAR_SPACING_DEFAULT);
    Vec2 charPos = {(float)startX, pos.y};

    for (Uint32 i = 0; i < msg.len && msg.data[i] != '\0'; i++) {
        const unsigned char letter = (unsigned char)msg.data[i];
        if (letter == '\n') {
            charPos.x = (float)startX;
            charPos.y += (float)TEXT_LINE_SPACING_DEFAULT;
            continue;
        }
        SDL_Rect srcRect = GetCharRect(letter);
        charPos.x += (float)TEXT_CHAR_SPACING_DEFAULT;
        // A missing sheet or a glyph off the screen just draws nothing; text is redrawn each frame.
        BlitSurfaceCoords(sheet, &srcRect, screen, charPos);
    }
    return 0;
}

// Bytes from 128 up address cells 128 to 255, which the sheet's nine rows hold.
static SDL_Rect GetCharRect(unsigned char letter) {
    const int col = letter % FONT_IMG_COLS;
    const int row = letter / FONT_IMG_COLS;
    SDL_Rect cell = {(Sint16)(col * TEXT_CHAR_WIDTH), (Sint16)(row * TEXT_CHAR_HEIGHT),
                     (Uint16)TEXT_CHAR_WIDTH, (Uint16)TEXT_CHAR_HEIGHT};
    return cell;
}
