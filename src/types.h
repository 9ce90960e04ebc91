// Value types passed around by every module: vectors, rectangles, counted strings.
#pragma once

#include <SDL.h>

// A point or a displacement, in pixels (x right, y down).
typedef struct Vec2 {
    float x; // horizontal component, pixels
    float y; // vertical component, pixels, downward positive
} Vec2;

// Axis-aligned rectangle: top-left corner and size. Sizes are not validated.
typedef struct Rect {
    float x; // left edge
    float y; // top edge
    float w; // width; the right edge is x + w
    float h; // height; the bottom edge is y + h
} Rect;

// Counted view of characters it does not own. A NUL before len also ends the text.
typedef struct String {
    const char* data; // first character; never written through
    Uint32 len;       // upper bound on the characters that belong to the view
} String;

// True when the rectangles overlap; shared edges and corners do not count.
SDL_bool RectCheckCollisions(Rect a, Rect b);
Vec2 Vec2Add(Vec2 a, Vec2 b);
Vec2 Vec2Subtract(Vec2 a, Vec2 b);
Vec2 Vec2Scale(Vec2 v, float scale);
float Vec2DotProduct(Vec2 a, Vec2 b);
// Exact comparison of both components, no tolerance.
SDL_bool Vec2Equals(Vec2 a, Vec2 b);
