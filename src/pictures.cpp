// Where the game's pictures are: the paths that start-up and reload pass to LoadImage, kept in one
// table so that the loaders, the tests and the packaging checks cannot drift apart, each under
// the data folder's root.
#include "pictures.h"

#include <cstddef>
#include <cstdio>

#include "datadir.h"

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

// One buffer per picture, so that a path stays valid while others are asked for.
static char rootedPaths[PICTURE_COUNT][DATADIR_CAPACITY + 64];

const char* PictureTablePath(PictureFile picture) {
    if (picture < 0 || picture >= PICTURE_COUNT) {
        return NULL;
    }
    return PICTURE_PATHS[picture];
}

const char* PicturePath(PictureFile picture) {
    const char* rel = PictureTablePath(picture);
    const char* root = DataRoot();
    if (rel == NULL || root[0] == '\0') {
        return rel;
    }
    snprintf(rootedPaths[picture], sizeof(rootedPaths[picture]), "%s%s", root, rel);
    return rootedPaths[picture];
}
