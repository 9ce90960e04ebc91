// A room built from a map's description: its walls, slopes, inspectable objects, message chains
// and the player's start, and the two pictures of its layers composed once at load, one under
// and one over the player. Everything a running room reads lives in fixed-size records.
#pragma once

#include <SDL.h>

#include "mapfile.h"
#include "room.h"
#include "types.h"

enum {
    MAP_TEXT_CAPACITY = 16384, // bytes of all of a room's message texts, Latin-1
    MAP_PATH_CAPACITY = 4096,  // bytes of a map's path, its NUL included
};

// What a map room has beyond the Room record.
typedef struct MapRoom {
    char text[MAP_TEXT_CAPACITY]; // the messages' texts; Room.msgs point in here
    int textLen;                  // bytes used
    SDL_Surface* over;            // layers over the player, 32-bit ARGB of the map's size; or NULL
    Vec2 playerPos;               // the player point: the sprite's top-left corner
    Uint32 playerFacing;          // PLAYER_FACE_*
    int hasPlayer;                // 1 when the map has its one player point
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
