// Frames of any size cut from the dialogue box's picture, for the small boxes drawn beside it.
#pragma once

#include <SDL.h>

enum {
    BOX_FRAME_CORNER = 16, // side of the corner pieces cut from the picture, pixels
};

// The parts of a frame, as flag bits: what DrawBoxFrame draws.
typedef enum BoxFramePart : Uint32 {
    BOX_FRAME_EDGES = 1,  // the corners and the edges between them, BOX_FRAME_CORNER wide
    BOX_FRAME_INSIDE = 2, // everything within the edges
    BOX_FRAME_WHOLE = 3,
} BoxFramePart;

// Draws the parts of a frame of where.w x where.h pixels with its top-left corner at (where.x,
// where.y) on screen, cut from the world mode's frame of the box picture (the dark world's is
// the upper one): its four corners as they are, its edges and its inside repeated to the length
// needed in runs of an even number of pixels (560 across, 134 down), which keep the light
// world's 2 x 2 blocks whole. A side shorter than two corners is drawn two corners long. A
// missing picture draws nothing. 0, or the first failing blit's result.
int DrawBoxFrame(SDL_Surface* boxPicture, SDL_bool isDW, SDL_Rect where, Uint32 parts,
                 SDL_Surface* screen);
// SDL_TRUE when the inside of a frame of w x h replaces what it is drawn over whatever that is:
// the picture holds every pixel the inside takes, and blits them opaque.
SDL_bool BoxFrameInsideOpaque(SDL_Surface* boxPicture, SDL_bool isDW, int w, int h);
