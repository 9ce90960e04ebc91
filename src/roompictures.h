// A room's render cache: its layers composed for the camera into pictures under and over the
// player, split where the parallax factor changes and after each layer with animated tiles, each
// picture composed part by part when first shown, and the animated tiles apart, with their frames
// painted into one atlas at load. What the room is (walls, messages) lives elsewhere (maproom.h).
#pragma once

#include <SDL.h>

#include "mapdesc.h"
#include "mappictures.h"
#include "mapreport.h"
#include "tileanim.h"

enum {
    MAP_MAX_PICTURES = 32,           // composed pictures of a room, under and over the player
    MAP_MAX_LIVE_TILES = 2048,       // tiles drawn every frame: animated ones and what covers them
    MAP_MAX_ANIMATIONS = 256,        // distinct animations of those tiles
    MAP_MAX_ANIMATION_FRAMES = 2048, // frames of all of them together
    MAP_MAX_PICTURE_PIXELS = 4096,   // a composed picture's width and height
    MAP_BLOCK_SIZE = 32,             // side of the squares a picture is drawn by, in pixels
    MAP_BLOCK_WORDS = 512,           // a room's flag words of which squares of its pictures show
};

// Static layers composed once, from the layers under or over the player that follow one another
// with one parallax factor, up to and including a layer with live tiles. The room's first
// picture lies under everything: the map's background colour, and the first layers when they do
// not slide.
typedef struct MapPicture {
    SDL_Surface* surface; // 32-bit ARGB, owned; NULL when its layers leave it empty
    int x;                // map pixel of its top-left corner, before the parallax shift
    int y;
    float parallaxX; // the layers' parallax factor; 1 for layers that move with the room
    float parallaxY;
    int above;     // 1 when drawn over the player
    int firstLive; // its layers' live tiles, drawn right after it: index into RoomPictures.live
    int liveLen;
    // Its squares of MAP_BLOCK_SIZE pixels from the top-left corner, row by row, one bit each in
    // RoomPictures.blocks (32 a word) from bit firstBlock: clear where the square is composed and
    // every pixel of it wholly transparent. blockCols is 0 for a picture drawn whole, one that
    // found no room left in RoomPictures.blocks.
    int blockCols;
    int blockRows;
    int firstBlock;
} MapPicture;

// A tile drawn every frame over the picture of its layer: an animated tile, or a tile drawn after
// one in its layer's order that overlaps it (a single frame).
typedef struct MapLiveTile {
    int animation; // index into RoomPictures.animations
    int x;         // anchor: the first frame's footprint corner, map pixels
    int y;
} MapLiveTile;

// What composes a room's pictures as they first show (roompictures.cpp).
typedef struct MapComposition MapComposition;

// A room's pictures, live tiles and animations. The room's surface (and sheet picture) is
// pictures[0].surface, which the RoomPictures owns.
typedef struct RoomPictures {
    MapPicture pictures[MAP_MAX_PICTURES]; // in drawing order: under the player, then over
    int picturesLen;
    MapLiveTile live[MAP_MAX_LIVE_TILES];
    int liveLen;
    MapAnimation animations[MAP_MAX_ANIMATIONS];
    int animationsLen;
    MapAnimationFrame frames[MAP_MAX_ANIMATION_FRAMES];
    int framesLen;
    Uint32 blocks[MAP_BLOCK_WORDS]; // the pictures' squares that show, MapPicture.firstBlock on
    int blockBits;                  // bits used
    SDL_Surface* atlas;    // every frame's picture, painted as its layer; NULL without live tiles
    float parallaxOriginX; // the map's parallax origin, room pixels
    float parallaxOriginY;
    MapComposition* composition; // owned; the pictures' pixels are only good where composed
} RoomPictures;

// Makes the room's pictures, live tiles, animations and atlas (*rp must be empty) from the map's
// visible layers; the pictures' pixels are composed later, by ComposeMapPicture. On success *rp
// takes *pictures over and leaves it empty; on failure what was made stays for
// FreeRoomPictures. 0, or 1 with a line in *report.
int ComposeMapLayers(const MapDesc* map, MapPictures* pictures, RoomPictures* rp,
                     MapReport* report);
// A room drawn from one whole picture at its origin, such as the classroom's background: the
// cache holds that one picture (NULL draws nothing) under the player, and owns it. *rp must be
// empty.
void UseRoomBackground(RoomPictures* rp, SDL_Surface* background);
// Releases the pictures, what composes them, and the atlas, and empties the lists.
void FreeRoomPictures(RoomPictures* rp);
// Composes the part (x, y, w, h) of picture index, in its own pixels, wherever it is not composed
// yet; each part is composed once. Drawing the room composes what shows; whoever reads a
// picture's pixels otherwise composes them first. 0, or 1.
int ComposeMapPicture(RoomPictures* rp, int index, int x, int y, int w, int h);
// Composes every picture of the room whole. 0, or 1.
int ComposeMapPictures(RoomPictures* rp);
// The part of the map that a picture of this parallax factor must hold, so that every view of a
// room of roomW x roomH pixels finds it: *x, *y its top-left map pixel, *w, *h its size. Factor 1
// gives the room itself.
void MapParallaxExtent(float factorX, float factorY, float originX, float originY, int roomW,
                       int roomH, int* x, int* y, int* w, int* h);
