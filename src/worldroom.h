// One room of the world as one record: the Room it plays with, the texts its messages point into,
// the entities placed in it, its doors, and its pictures. A map's room is built by roombuild.h,
// the demo classroom by demoroom.cpp; both are played alike.
#pragma once

#include <SDL.h>

#include "entity.h"
#include "mapdesc.h"
#include "room.h"
#include "roompictures.h"
#include "types.h"

enum {
    MAP_TEXT_CAPACITY = 16384, // bytes of all of a room's message texts, Latin-1
    MAP_PATH_CAPACITY = 4096,  // bytes of a map's path, its NUL included
    MAX_ROOM_DOORS = 32,       // doors of one room
    DOOR_NAME_CAPACITY = 128,  // bytes of the name a door leads to, its NUL included
    DOOR_KEEP_FACING = 4,      // Door.facing: the player keeps the facing it had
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

// Room.msgs point into text, so a WorldRoom is never copied away: it lives in its world.
typedef struct WorldRoom {
    char path[MAP_PATH_CAPACITY];       // the map, as reached; "" for the compiled-in classroom
    Room room;                          // as built: no inspection counted; play uses a copy
    char text[MAP_TEXT_CAPACITY];       // the messages' texts
    int textLen;                        // bytes used
    Entity entities[MAX_ROOM_ENTITIES]; // every placed thing, in file order
    int entitiesLen;
    Door doors[MAX_ROOM_DOORS];
    int doorsLen;
    RoomPictures pictures; // once built, its pictures: the room's render cache
    int built;             // 1 once its pictures are composed: the room has been entered
    MapDesc* desc;         // the map as read, kept for the first entry's composition; owned
} WorldRoom;
