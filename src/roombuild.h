// The room builder: a map's description made into a world room. One table maps each Tiled class
// to the function that builds it: walls, slopes, inspectable objects with their message chains,
// the player's start, doors; each placed thing becomes an entity with its object id. Pictures
// are not its concern (roomload.h), nor where a door leads (world.h).
#pragma once

#include <string>
#include <vector>

#include "mapdesc.h"
#include "mapreport.h"
#include "worldroom.h"

// A door as its map writes it, before the world knows the room it leads to.
typedef struct DoorLead {
    const MapObject* object;
    std::string layer;
    std::string target; // the joined path of the map it leads to
    Uint32 facing;      // PLAYER_FACE_* on arrival, or DOOR_KEEP_FACING
    int entity;         // index into the room's entities, or -1 past their capacity
    bool usable;        // its shape and properties are right
} DoorLead;

// Fills a zero-filled *room from the description: walls, slopes, interactables and chains in
// file order, the player point, the doors as leads for the world to follow, an entity for each
// placed thing, the room's size. Pictures are not touched. 0, or 1 with the problems in *report
// (warnings too). requirePlayer: a map the game starts in needs exactly one player point.
int BuildMapRoom(const MapDesc* map, WorldRoom* room, int requirePlayer,
                 std::vector<DoorLead>* doors, MapReport* report);
