// A room's pictures drawn through the camera onto the world screen: the room's place on the
// screen set up (black around a room smaller than the screen, the clip rectangle), the pictures
// under or over whatever the game draws between them, and the place released once the frame is
// drawn. Drawing changes nothing but the cache of what has shown.
#pragma once

#include <SDL.h>

#include "camera.h"
#include "roompictures.h"
#include "types.h"

// Sets up the room's place on screen for a frame: a room of roomSize pixels that leaves part of
// the screen uncovered lies on black, and everything drawn until CloseRoomView is clipped to the
// room. A room without a size (the compiled-in classroom) is drawn at the origin, unclipped. 0,
// or the fill's result.
int OpenRoomView(Vec2 roomSize, Camera camera, SDL_Surface* screen);
// Draws the pictures under the player (above 0) or over it (above 1), each with its animated
// tiles showing the frame of the framesDrawn-th frame drawn in the room (from 0), at the camera's
// offset and their parallax slide; the parts of them that show are composed first if they never
// showed. 0, or the first failing draw's result.
int DrawRoomPictures(RoomPictures* rp, int above, Camera camera, Uint32 framesDrawn,
                     SDL_Surface* screen);
// Releases the screen's clip rectangle.
void CloseRoomView(SDL_Surface* screen);
