// What start-up does when one of the game's pictures is missing, on every platform: the one
// table that the desktop's tests read here, and the browser's and the Windows build's tests read
// from the build's pictures.json, which picture_table.cpp writes from it.
#pragma once

#include "pictures.h"

struct MissingPicture {
    PictureFile picture;
    const char* line; // what start-up writes to standard error, without its newline; "" for nothing
    int initResult;   // InitGame's result
    bool playerPlaced; // the player stands at its start; without a sprite sheet it is never placed
};

// A missing background, corner-tile sheet or slope picture is not reported; a missing box picture
// only through the result.
inline constexpr MissingPicture MISSING_PICTURES[PICTURE_COUNT] = {
    {PICTURE_SPRITES_LW, "InitPlayer: Could not load sprites", 1, false},
    {PICTURE_SPRITES_DW, "InitPlayer: Could not load sprites", 1, false},
    {PICTURE_BACKGROUND, "", 0, true},
    {PICTURE_CORNER_TILES, "", 0, true},
    {PICTURE_SLOPE, "", 0, true},
    {PICTURE_FONT_LW, "InitFonts: Could not load bitmap font files", 1, true},
    {PICTURE_FONT_DW, "InitFonts: Could not load bitmap font files", 1, true},
    {PICTURE_TEXTBOX, "", 1, true},
};
