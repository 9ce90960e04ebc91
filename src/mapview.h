// A map room's world screen drawn through the camera: its pictures and animated tiles, the
// player and the gizmos, each where the view puts it.
#pragma once

#include <SDL.h>

#include "camera.h"
#include "maproom.h"
#include "player.h"
#include "room.h"

// Draws the world of a map room onto screen through camera: the pictures under the player with
// their animated tiles, the player, the gizmos when status asks for them, then the pictures over
// the player. Nothing outside the room shows; a room smaller than the screen lies on black.
// Advances the animations' clock by the frame drawn. 0, or the first failing draw's result.
int DrawMapWorld(Room* room, MapRoom* mapRoom, Player* player, Uint32 status, Camera camera,
                 SDL_Surface* screen);
