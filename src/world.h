// The world of an adventure: the rooms the game keeps, found from the start map through its
// doors, each read and checked before play, built for play when first entered and kept, with its
// objects' check counts, until the adventure restarts.
#pragma once

#include <SDL.h>

#include "mapdesc.h"
#include "mapreport.h"
#include "maproom.h"
#include "room.h"
#include "roompictures.h"
#include "types.h"

enum {
    MAX_WORLD_ROOMS = 32,     // rooms one adventure may reach through its doors
    MAX_ROOM_DOORS = 32,      // doors of one room
    DOOR_NAME_CAPACITY = 128, // bytes of the name a door leads to, its NUL included
    DOOR_KEEP_FACING = 4,     // Door.facing: the player keeps the facing it had
};

// A door as play reads it: where it stands, and where it puts the player.
typedef struct Door {
    Rect box;                    // room pixels
    int target;                  // index into World.rooms of the room it leads to
    Vec2 arrival;                // the player's pos on arrival: the `to` object's position
    Uint32 facing;               // PLAYER_FACE_* on arrival, or DOOR_KEEP_FACING
    char to[DOOR_NAME_CAPACITY]; // the name of the object it leads to
    int id;                      // the door object's id in its map, for reports
} Door;

// One room of the world. Room.msgs point into map.text, so a WorldRoom is never copied away.
typedef struct WorldRoom {
    char path[MAP_PATH_CAPACITY]; // the map, as reached: the start path or a door's joined path
    Room room;                    // the room as play left it: check counts live on here
    MapRoom map;                  // its texts and the player's start
    RoomPictures pictures;        // once built, its pictures: the room's render cache
    Door doors[MAX_ROOM_DOORS];
    int doorsLen;
    int built;     // 1 once its pictures are composed: the room has been entered
    MapDesc* desc; // the map as read, kept for the first entry's composition; owned
} WorldRoom;

typedef struct World {
    WorldRoom rooms[MAX_WORLD_ROOMS]; // rooms[0] is the start room
    int roomsLen;
    int current; // index of the room being played
} World;

// Reads the map at startPath and every map its doors reach, breadth first in door order, into a
// zero-filled *world: each map with its tilesets and templates, its room built, its doors' `to`
// objects found and its pictures decoded. With compose, the start room is built for play as
// well. 0, or 1 with every problem in *report; then the world holds nothing.
int LoadWorld(const char* startPath, World* world, int compose, MapReport* report);
// Composes the pictures of the room at index, unless it has them. 0, or 1 with the problems in
// *report; the room is then as it was.
int BuildWorldRoom(World* world, int index, MapReport* report);
// The first door of the room whose box overlaps box, or -1.
int FindDoor(const WorldRoom* room, Rect box);
// Releases every room's pictures and descriptions and empties the world.
void FreeWorld(World* world);
