// What a room read from a map holds beyond the Room record: the texts its messages point into and
// the player's start. Everything a running room reads lives in fixed-size records; the room's
// pictures are its render cache, apart (roompictures.h).
#pragma once

#include <SDL.h>

#include "types.h"

enum {
    MAP_TEXT_CAPACITY = 16384, // bytes of all of a room's message texts, Latin-1
    MAP_PATH_CAPACITY = 4096,  // bytes of a map's path, its NUL included
};

// A map room's content beyond the Room record. Room.msgs point into text, so a MapRoom is never
// copied away from its Room.
typedef struct MapRoom {
    char text[MAP_TEXT_CAPACITY]; // the messages' texts; Room.msgs point in here
    int textLen;                  // bytes used
    Vec2 playerPos;               // the player point: the sprite's top-left corner
    Uint32 playerFacing;          // PLAYER_FACE_*
    int hasPlayer;                // 1 when the map has its one player point
} MapRoom;
