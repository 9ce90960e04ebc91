// A room built from a map's description: its walls, slopes, inspectable objects, message chains
// and the player's start, and the pictures of its layers under and over the player, each part
// composed once, when first shown, with the animated tiles apart. Everything a running room reads
// lives in fixed-size records.
#pragma once

#include <SDL.h>

#include "mapfile.h"
#include "room.h"
#include "types.h"

enum {
    MAP_TEXT_CAPACITY = 16384,       // bytes of all of a room's message texts, Latin-1
    MAP_PATH_CAPACITY = 4096,        // bytes of a map's path, its NUL included
    MAP_MAX_PICTURES = 32,           // composed pictures of a room, under and over the player
    MAP_MAX_LIVE_TILES = 2048,       // tiles drawn every frame: animated ones and what covers them
    MAP_MAX_ANIMATIONS = 256,        // distinct animations of those tiles
    MAP_MAX_ANIMATION_FRAMES = 2048, // frames of all of them together
    MAP_MAX_PICTURE_PIXELS = 4096,   // a composed picture's width and height
    MAP_ANIMATION_TICK_MS = 33,      // an animation's time per frame drawn: the frame period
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
    int firstLive; // its layers' live tiles, drawn right after it: index into MapRoom.live
    int liveLen;
    // Its squares of MAP_BLOCK_SIZE pixels from the top-left corner, row by row, one bit each in
    // MapRoom.blocks (32 a word) from bit firstBlock: clear where the square is composed and every
    // pixel of it wholly transparent. blockCols is 0 for a picture drawn whole, one that found no
    // room left in MapRoom.blocks.
    int blockCols;
    int blockRows;
    int firstBlock;
} MapPicture;

// One frame of an animation: its picture in the atlas, where it stands against the live tile's
// anchor, and how long it shows.
typedef struct MapAnimationFrame {
    int sx; // in the atlas
    int sy;
    int w;
    int h;
    int dx; // footprint's corner minus the anchor, map pixels
    int dy;
    int durationMs;
} MapAnimationFrame;

typedef struct MapAnimation {
    int firstFrame; // index into MapRoom.frames
    int framesLen;
    int totalMs; // the frames' durations together, at least 1
} MapAnimation;

// A tile drawn every frame over the picture of its layer: an animated tile, or a tile drawn after
// one in its layer's order that overlaps it (a single frame).
typedef struct MapLiveTile {
    int animation; // index into MapRoom.animations
    int x;         // anchor: the first frame's footprint corner, map pixels
    int y;
} MapLiveTile;

// What composes a map room's pictures as they first show (maplayers.cpp).
typedef struct MapComposition MapComposition;

// What a map room has beyond the Room record. The room's surface (and sheet picture) is
// pictures[0].surface, which the MapRoom owns.
typedef struct MapRoom {
    char text[MAP_TEXT_CAPACITY];          // the messages' texts; Room.msgs point in here
    int textLen;                           // bytes used
    Vec2 playerPos;                        // the player point: the sprite's top-left corner
    Uint32 playerFacing;                   // PLAYER_FACE_*
    int hasPlayer;                         // 1 when the map has its one player point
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
    Uint32 framesDrawn;          // frames drawn since the room was entered: the animations' clock
    MapComposition* composition; // owned; the pictures' pixels are only good where composed
} MapRoom;

// Fills a zero-filled *room and *mapRoom from the description: walls, slopes, interactables and
// chains in file order, the player point, the room's size. Pictures are not touched. 0, or 1
// with the problems in *report (warnings too). requirePlayer: a map the game starts in needs
// exactly one player point.
int BuildMapRoom(const MapDesc* map, Room* room, MapRoom* mapRoom, int requirePlayer,
                 MapReport* report);
// Loads map (LoadMapFile), decodes its pictures, composes its layers and builds the room into
// *room and *mapRoom, which the call leaves untouched when anything fails. On success the
// pictures they held (a room's, or none: zero-filled records) are released and both records are
// replaced whole; Room.msgs point into mapRoom->text, so the MapRoom must not be copied away from
// its Room. The corner-tile sheet comes with it, for the gizmos. 0, or 1 with every problem in
// *report.
int LoadMapRoom(const char* path, Room* room, MapRoom* mapRoom, MapReport* report);
// Decodes the map's pictures and the gizmos' corner tiles, and composes the layers into the
// pictures under and over the player of a room that BuildMapRoom filled from the same map and
// that holds no picture yet. 0, or 1 with every problem in *report and no picture held.
int ComposeMapRoom(const MapDesc* map, Room* room, MapRoom* mapRoom, MapReport* report);
// Releases the map room's pictures, and the room's.
void FreeMapRoom(Room* room, MapRoom* mapRoom);
// The frame of an animation shown at the n-th frame drawn in the room (n from 0): the one whose
// span [start, start + duration) holds n * MAP_ANIMATION_TICK_MS modulo the total.
int MapAnimationFrameAt(const MapAnimation* animation, const MapAnimationFrame* frames, Uint32 n);
