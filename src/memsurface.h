// Surfaces held in memory, made and converted as SDL 1.2 makes and converts them but without SDL:
// the browser build's surfaces, whose SDL keeps its own on a canvas. Only the records come from
// SDL's headers, so the same code runs, and is tested against the library, on the desktop.
#pragma once

#include <SDL.h>

// SDL_CreateRGBSurface when pixels is NULL (the surface owns zero-filled rows padded to four
// bytes), SDL_CreateRGBSurfaceFrom otherwise (it borrows pixels, rows pitch bytes apart). Depths
// 8, 16, 24 and 32; at 16 bits or more, masks all 0 give the desktop's layout; a mask of alpha
// sets SDL_SRCALPHA. NULL, with SDL's error text set, for any other depth, a negative size or no
// memory.
SDL_Surface* CreateMemSurface(int width, int height, int depth, Uint32 rmask, Uint32 gmask,
                              Uint32 bmask, Uint32 amask, void* pixels, int pitch);
// SDL_FreeSurface of a surface made by CreateMemSurface: one reference less, and with the last
// one the surface, its format and the pixels it owns are freed. NULL is ignored.
void FreeMemSurface(SDL_Surface* surface);
// SDL_DisplayFormatAlpha onto the desktop's 32-bit ARGB layout: a new surface with each pixel's
// channels taken whole; a picture without alpha becomes opaque. NULL, with SDL's error text
// set, for a missing surface or pixels, a palette picture or no memory.
SDL_Surface* ConvertMemSurfaceARGB(const SDL_Surface* surface);
