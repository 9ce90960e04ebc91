// The game's progress: everything a save will keep, apart from the rooms' geometry. How often each
// object has been inspected, by room and Tiled object id; the room the player is in, where it
// stands and faces; the world mode. While a room is in play its objects' counts live in the room
// itself (Interactable.checkCount); progress keeps them while it is not.
#pragma once

#include <SDL.h>

#include "entity.h"
#include "room.h"
#include "types.h"

enum {
    PROGRESS_MAX_ROOMS = 32,       // rooms of one world
    PROGRESS_PATH_CAPACITY = 4096, // bytes of a room's path, NUL included
    PROGRESS_MAX_COUNTS = PROGRESS_MAX_ROOMS * MAX_INTERACTABLES, // counts of every room
};

// How often one object of one room was inspected: the index of its next chain.
typedef struct ProgressCount {
    int room;  // index into Progress.rooms
    int id;    // the object's Tiled id
    int count; // Interactable.checkCount
} ProgressCount;

typedef struct Progress {
    char rooms[PROGRESS_MAX_ROOMS][PROGRESS_PATH_CAPACITY]; // rooms with counts kept, by path
    int roomsLen;
    ProgressCount counts[PROGRESS_MAX_COUNTS];
    int countsLen;
    char currentRoom[PROGRESS_PATH_CAPACITY]; // the room in play, by path
    Vec2 playerPos;                           // the player's sprite corner in it
    Uint32 playerFacing;                      // PLAYER_FACE_*
    int darkWorld;                            // 1 in the dark world
} Progress;

// Everything back to the start of a game: no counts, no room.
void ResetProgress(Progress* progress);
// Keeps the counts of the room at path (its interactables, by the ids its entities give them).
// 0, or 1 when progress has no room left for them (what fits is kept).
int KeepRoomCounts(Progress* progress, const char* path, const Room* room, const Entity* entities,
                   int entitiesLen);
// Gives the room at path its objects' counts back by id: an object progress does not know starts
// at 0, and a count past an object's last chain (its map was edited) stops at the last.
void ApplyRoomCounts(const Progress* progress, const char* path, Room* room, const Entity* entities,
                     int entitiesLen);
