// The game's picture files: one table of the paths it reads them from, relative to the data
// folder (datadir.h), for the modules that load them and for the tests that check them.
#pragma once

typedef enum PictureFile {
    PICTURE_SPRITES_LW,   // the player's light-world sprite sheet
    PICTURE_SPRITES_DW,   // the player's dark-world sprite sheet
    PICTURE_BACKGROUND,   // the demo room's background
    PICTURE_CORNER_TILES, // the corner-tile sheet of the slopes' gizmos
    PICTURE_SLOPE,        // the slope picture drawn over the room
    PICTURE_FONT_LW,      // the light-world font sheet
    PICTURE_FONT_DW,      // the dark-world font sheet
    PICTURE_TEXTBOX,      // the dialogue box frames
    PICTURE_COUNT,
} PictureFile;

// The path the picture is read from: its place in the table under the data folder's root (as it
// is in the table while the root is the working directory); NULL for a value outside the table.
const char* PicturePath(PictureFile picture);
// The picture's place in the data folder, whatever the root; NULL for a value outside the table.
const char* PictureTablePath(PictureFile picture);
