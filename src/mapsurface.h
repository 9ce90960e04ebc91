// The pictures a map is drawn into and from: 32-bit ARGB surfaces in the layout LoadImage's
// pictures have on the game's 32-bit screens, filled with one colour, or left clear in memory
// that costs nothing until it is written.
#pragma once

#include <SDL.h>

// The layout of LoadImage's pictures on the game's 32-bit screens.
enum : Uint32 {
    MAP_ARGB_ALPHA = 0xFF000000u,
    MAP_ARGB_RED = 0x00FF0000u,
    MAP_ARGB_GREEN = 0x0000FF00u,
    MAP_ARGB_BLUE = 0x000000FFu,
};

enum {
    MAP_PAGE_BYTES = 4096, // the memory the system hands out at a time, usually
};

// A new 32-bit ARGB surface in the layout LoadImage's pictures have, filled with argb.
SDL_Surface* CreateMapSurface(int width, int height, Uint32 argb);
// A CreateMapSurface of clear pixels drawn in memory that *pixels owns (free it after the
// surface): memory the system hands out zero-filled, so a page is only paid for when first
// written; the pixels start on a page. NULL, with SDL's error text set, when either cannot be had.
SDL_Surface* CreateMapSurfaceLazy(int width, int height, void** pixels);
