// The room builder: a map's description made into the Room record the game plays (walls, slopes,
// inspectable objects and their message chains, the room's size) and the MapRoom beside it (the
// messages' texts, the player's start). Pictures are not its concern (roomload.h).
#pragma once

#include "mapdesc.h"
#include "mapreport.h"
#include "maproom.h"
#include "room.h"

// Fills a zero-filled *room and *mapRoom from the description: walls, slopes, interactables and
// chains in file order, the player point, the room's size. Pictures are not touched. 0, or 1
// with the problems in *report (warnings too). requirePlayer: a map the game starts in needs
// exactly one player point.
int BuildMapRoom(const MapDesc* map, Room* room, MapRoom* mapRoom, int requirePlayer,
                 MapReport* report);
