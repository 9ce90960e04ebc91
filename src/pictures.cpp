// Where the game's pictures are: the paths that start-up and reload pass to LoadImage, kept in one
// table so that the loaders, the tests and the packaging checks cannot drift apart.
#include "pictures.h"

#include <cstddef>

// In PictureFile's order.
static const char* const PICTURE_PATHS[PICTURE_COUNT] = {
    "res/edit/spr/mainchara-lw.png", // PICTURE_SPRITES_LW
    "res/rip/spr/mainchara-dw.png",  // PICTURE_SPRITES_DW
    "res/rip/bg/tovrelclass.png",    // PICTURE_BACKGROUND
    "res-temp/corner-tiles.png",     // PICTURE_CORNER_TILES
    "res-temp/slope.png",            // PICTURE_SLOPE
    "res/rip/fnt/maintext-lw.png",   // PICTURE_FONT_LW
    "res/rip/fnt/maintext-dw.png",   // PICTURE_FONT_DW
    "res-temp/textbox.png",          // PICTURE_TEXTBOX
};

const char* PicturePath(PictureFile picture) {
    if (picture < 0 || picture >= PICTURE_COUNT) {
        return NULL;
    }
    return PICTURE_PATHS[picture];
}
