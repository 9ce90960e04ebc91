// The camera of a room larger than the screen: where the view sits in the room, following a box
// (the player's collision box), and how far a layer with a parallax factor slides against the
// view.
#pragma once

#include "types.h"

enum {
    CAMERA_VIEW_WIDTH = 320, // the world screen the camera fills
    CAMERA_VIEW_HEIGHT = 240,
};

// The view of the world screen in room pixels. On an axis where the room is smaller than the
// screen, the room is centred and the view's corner is negative: x = -(its left margin).
typedef struct Camera {
    int x; // room column shown at the world screen's left edge
    int y; // room row shown at the world screen's top edge
} Camera;

// The view of a room of roomSize (pixels; zero: a room without a size, shown at the origin) on a
// screen of screenW x screenH, centred on box's centre (x + w / 2, y + h / 2, worked out in
// double). floor(centre - half the screen), clamped to the room; an axis shorter than the
// screen is centred, floor((screen - room) / 2) from the screen's edge.
Camera PlaceCamera(Vec2 roomSize, Rect box, int screenW, int screenH);
// How far a layer of parallax factor factor slides, on one axis, against a layer of factor 1:
// floor((1 - factor) * (viewCentre - origin)), as the Tiled editor shows it.
int ParallaxShift(float factor, int viewCentre, float origin);
