// Tile animations as a room plays them: the frames of each animation with their places in the
// atlas and their durations, which frame shows at a given frame drawn, and the check of the
// tilesets' animations that a room needs before it plays them.
#pragma once

#include <SDL.h>

#include "mapdesc.h"
#include "mapreport.h"

enum {
    MAP_ANIMATION_TICK_MS = 33, // an animation's time per frame drawn: the frame period
};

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
    int firstFrame; // index into the room's frames (RoomPictures.frames)
    int framesLen;
    int totalMs; // the frames' durations together, at least 1
} MapAnimation;

// Every tile animation of the map's tilesets: a frame of 0 ms, or one showing a tile that its
// tileset does not have, is an error naming the tileset and the tile. 0, or 1.
int CheckMapAnimations(const MapDesc* map, MapReport* report);
// The frame of an animation shown at the n-th frame drawn in the room (n from 0): the one whose
// span [start, start + duration) holds n * MAP_ANIMATION_TICK_MS modulo the total.
int MapAnimationFrameAt(const MapAnimation* animation, const MapAnimationFrame* frames, Uint32 n);
