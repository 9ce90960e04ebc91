// Collision of a body against a room's walls and slope tiles: a box that stands at an offset
// from its mover's position, and the step it tries to take. The player is one body; movers of
// other kinds are others.
#pragma once

#include <SDL.h>

#include "room.h"
#include "types.h"

// A mover's collision box: shape is the box relative to pos (the sprite's top-left corner).
typedef struct Body {
    Vec2 pos;   // where the mover stands, room pixels
    Rect shape; // the box's offset from pos and its size
} Body;

// The box of the body if it stood at pos.
Rect BodyBoxAt(const Body* body, Vec2 pos);
// The wall step: the body tries to go to newPos (its pos plus the step, held direction dir).
// Each wall is tested with the box moved along one axis at a time and the box ends flush with the
// last wall hit on each axis; a diagonal step into a wall's corner loses its vertical part. The
// corrected position.
Vec2 BodyWallStep(const Body* body, const Room* room, Vec2 dir, Vec2 newPos);
// The player's slope step, after the wall step: the slide along a tile's diagonal, with its
// console lines, or the stop at the triangle's edges. dp is the uncorrected step, newBox the box
// at pos + dp, newPos what the walls made of it, facing the way the mover faced in the last frame
// as a unit step along one axis ((1, 0) right, (0, -1) up...).
Vec2 BodySlopeStep(const Body* body, Vec2 facing, const Room* room, Vec2 dp, Rect newBox,
                   Vec2 newPos);
// A body that is not the player takes the step dp (held direction dir) against the walls and
// against the slope tiles' whole 20 x 20 squares, which stop it as walls do and print nothing.
// The position it ends at.
Vec2 MoveBody(const Body* body, const Room* room, Vec2 dir, Vec2 dp);
