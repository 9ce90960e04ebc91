// Pure geometry on the shared value types: rectangle overlap and vector arithmetic.
// Nothing here keeps state, allocates or prints.
#include "types.h"

SDL_bool RectCheckCollisions(Rect a, Rect b) {
    // Strict on every side, so boxes that only share an edge slide past each other.
    if (a.x + a.w > b.x && b.x + b.w > a.x && a.y + a.h > b.y && b.y + b.h > a.y) {
        return SDL_TRUE;
    }
    return SDL_FALSE;
}

Vec2 Vec2Add(Vec2 a, Vec2 b) {
    return Vec2{a.x + b.x, a.y + b.y};
}

Vec2 Vec2Subtract(Vec2 a, Vec2 b) {
    return Vec2{a.x - b.x, a.y - b.y};
}

Vec2 Vec2Scale(Vec2 v, float scale) {
    return Vec2{v.x * scale, v.y * scale};
}

float Vec2DotProduct(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

SDL_bool Vec2Equals(Vec2 a, Vec2 b) {
    if (a.x == b.x && a.y == b.y) {
        return SDL_TRUE;
    }
    return SDL_FALSE;
}
