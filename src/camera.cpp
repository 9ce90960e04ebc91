// The camera: the view follows the centre of a box (the player's collision box), never shows
// what lies outside the room, and centres a room smaller than the screen. Parallax layers slide
// against it. The box's float position is used as it is: rounding it would make the view judder.
#include "camera.h"

#include <cmath>

static int placeAxis(float roomSize, float pos, double centreOffset, int screen);

Camera PlaceCamera(Vec2 roomSize, Rect box, int screenW, int screenH) {
    Camera c = {0, 0};
    if (roomSize.x <= 0.0f || roomSize.y <= 0.0f) {
        return c;
    }
    c.x = placeAxis(roomSize.x, box.x, (double)box.w / 2.0, screenW);
    c.y = placeAxis(roomSize.y, box.y, (double)box.h / 2.0, screenH);
    return c;
}

int ParallaxShift(float factor, int viewCentre, float origin) {
    if (factor == 1.0f) {
        return 0;
    }
    return (int)std::floor((1.0 - (double)factor) * ((double)viewCentre - (double)origin));
}

// In double, where a float position plus a half is exact.
static int placeAxis(float roomSize, float pos, double centreOffset, int screen) {
    const int room = (int)roomSize;
    if (room < screen) {
        // The margin, negated: the room's origin sits that far into the screen.
        return -((screen - room) / 2);
    }
    const int corner = (int)std::floor((double)pos + centreOffset - (double)screen / 2.0);
    if (corner < 0) {
        return 0;
    }
    return corner > room - screen ? room - screen : corner;
}
