// Graphics helpers: PNG loading into display surfaces, blits, stretches and fills at float
// positions, segment test.
#pragma once

#include <SDL.h>

#include "types.h"

// Loads a PNG into a new surface in the display's format with alpha; NULL with SDL's error set.
SDL_Surface* LoadImage(const char* file);
// Unscaled copy of srcRect (NULL: all of src) with its top-left at pos, truncated toward zero.
int BlitSurfaceCoords(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, Vec2 pos);
// True when BlitSurfaceCoords blends src onto dst with the game's renderer (a 32-bit picture with
// its own alpha onto a 32-bit surface of the same colour layout, on a runtime where the renderer
// draws) instead of handing the blit to SDL; the pixels are the classic SDL 1.2's either way.
SDL_bool IsOwnAlphaBlit(SDL_Surface* src, SDL_Surface* dst);
// Nearest-neighbour stretch by scale, cut at dst's right and bottom edges with a warning.
int BlitSurfaceScaled(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, Vec2 pos, Vec2 scale);
// True when BlitSurfaceScaledRows draws src into dst at pos and scale: a 32-bit destination, a
// stretch that dst's edges do not cut, and surfaces and an SDL that the game's own stretch takes.
// Elsewhere only the whole stretch applies.
SDL_bool CanBlitSurfaceScaledRows(SDL_Surface* src, SDL_Surface* dst, Vec2 pos, Vec2 scale);
// BlitSurfaceScaled of the whole of src, limited to the rows of dst that source rows first..last
// map to; *written gets those rows (w and h 0 when none). Returns 1 and draws nothing where
// CanBlitSurfaceScaledRows is false: the caller then draws it whole.
int BlitSurfaceScaledRows(SDL_Surface* src, SDL_Surface* dst, Vec2 pos, Vec2 scale, int first,
                          int last, SDL_Rect* written);
// The rectangle of dst that BlitSurfaceScaled with the same arguments fills, printing nothing;
// its w and h are 0 when that call would draw nothing.
SDL_Rect GetScaledRect(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, Vec2 pos, Vec2 scale);
// SDL_FillRect of rect (NULL: the whole surface) with a pixel value, drawn by the game's renderer
// wherever it draws the frame.
int FillSurfaceRect(SDL_Surface* dst, SDL_Rect* rect, Uint32 colour);
// The pixel value of a colour in s's format, as SDL 1.2 maps it.
Uint32 MapSurfaceRGB(SDL_Surface* s, Uint8 r, Uint8 g, Uint8 b);
// True when segment a1-b1 meets segment a2-b2, ends included; parallel segments never meet.
SDL_bool LineCheckCollisions(Vec2 a1, Vec2 b1, Vec2 a2, Vec2 b2);
