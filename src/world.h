// The world of an adventure: the rooms the game keeps, found from the start map through its
// doors, each read and checked before play, built for play when first entered and kept, with its
// objects' check counts, until the adventure restarts.
#pragma once

#include <SDL.h>

#include "mapdesc.h"
#include "mapreport.h"
#include "room.h"
#include "roompictures.h"
#include "worldroom.h"
#include "types.h"

enum {
    MAX_WORLD_ROOMS = 32, // rooms one adventure may reach through its doors
};

// What LoadWorld does beyond reading and checking: flag bits of its how.
enum : Uint32 {
    WORLD_COMPOSE_START = 1u << 0, // the start room is built for play as well
    WORLD_MAKER_CHECKS = 1u << 1,  // the warnings --check gives a maker: doors arriving onto doors
};

typedef struct World {
    WorldRoom rooms[MAX_WORLD_ROOMS]; // rooms[0] is the start room
    int roomsLen;
    int current; // index of the room being played
} World;

// Reads the map at startPath and every map its doors reach, breadth first in door order, into a
// zero-filled *world: each map with its tilesets and templates, its room built, its doors' `to`
// objects found and its pictures decoded. how: WORLD_* bits. 0, or 1 with every problem in
// *report; then the world holds nothing.
int LoadWorld(const char* startPath, World* world, Uint32 how, MapReport* report);
// Composes the pictures of the room at index, unless it has them. 0, or 1 with the problems in
// *report; the room is then as it was.
int BuildWorldRoom(World* world, int index, MapReport* report);
// The room's start: where its player entity stands and faces. 1, or 0 when it has none.
int RoomStart(const WorldRoom* room, Vec2* pos, Uint32* facing);
// Releases every room's pictures and descriptions and empties the world.
void FreeWorld(World* world);
