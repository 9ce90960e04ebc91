// Loading a map room whole: the map read, its room built, its pictures decoded and composed into
// the room's render cache, with the gizmos' corner tiles; and the release of what that holds.
#pragma once

#include <SDL.h>

#include <string>

#include "mapdesc.h"
#include "mapreport.h"
#include "worldroom.h"
#include "room.h"
#include "roompictures.h"

// Loads map (LoadMapFile), decodes its pictures, composes its layers and builds the room into
// *room, which the call leaves untouched when anything fails. On success the pictures it held (a
// room's, or none: a zero-filled record) are released and the record is replaced whole; its
// doors are read but lead nowhere (world.h follows them). The corner-tile sheet comes with it,
// for the gizmos. 0, or 1 with every problem in *report.
int LoadMapRoom(const char* path, WorldRoom* room, MapReport* report);
// Decodes the map's pictures and the gizmos' corner tiles, and composes the layers into the
// pictures under and over the player of a room that BuildMapRoom filled from the same map and
// whose *pictures hold nothing yet. 0, or 1 with every problem in *report and no picture held.
int ComposeMapRoom(const MapDesc* map, Room* room, RoomPictures* pictures, MapReport* report);
// Releases the room's pictures, and the room's own (its surface is the first of them).
void FreeMapRoom(Room* room, RoomPictures* pictures);
// The gizmos' corner-tile sheet, decoded; NULL with a line naming mapFile when it cannot be read.
SDL_Surface* LoadGizmoCorners(const std::string& mapFile, MapReport* report);
