// The game's software renderer: fills, copies, alpha blends and stretches between surfaces held
// in memory, with the clipping and the arithmetic of SDL 1.2's software blitters. SDL is used
// only for its surface and pixel-format records, so a frame comes out the same wherever it runs.
#pragma once

#include <SDL.h>

// A rectangle with SDL 1.2's 16-bit fields, whatever SDL's own headers give SDL_Rect: the
// frame's clipping wraps and truncates exactly as it does in those fields.
typedef struct PixelRect {
    Sint16 x;
    Sint16 y;
    Uint16 w;
    Uint16 h;
} PixelRect;

// True when RenderBlit draws src onto dst: both in memory, unlocked and apart, and either a
// 32-bit picture with its own alpha (SDL_SRCALPHA, alpha in the top byte) onto a true-colour
// surface of 2, 3 or 4 bytes per pixel, blended as the classic library blends that pair, or a
// picture without alpha or colour key onto a surface of exactly its format.
SDL_bool RenderCanBlit(SDL_Surface* src, SDL_Surface* dst);
// True when RenderBlit blends src's own alpha onto dst (rather than copying it).
SDL_bool RenderBlendsAlpha(SDL_Surface* src, SDL_Surface* dst);
// SDL_UpperBlit: srcRect (NULL: all of src) to dstRect's corner, clipped to dst's clip
// rectangle; dstRect gets the rectangle drawn. 0, or -1 with SDL's error text as SDL words it
// for a missing or locked surface, and a text of its own for a pair it does not take.
int RenderBlit(SDL_Surface* src, const PixelRect* srcRect, SDL_Surface* dst, PixelRect* dstRect);

// True when RenderStretch draws from src into dst: both in memory, unlocked and apart, of one
// depth of 1 to 4 bytes per pixel.
SDL_bool RenderCanStretch(SDL_Surface* src, SDL_Surface* dst);
// SDL_SoftStretch: nearest-neighbour from srcRect to dstRect (NULL: the whole surface), with its
// checks, messages and results. An empty source or destination draws nothing and returns 0,
// where SDL would repeat one pixel or divide by zero.
int RenderStretch(SDL_Surface* src, const PixelRect* srcRect, SDL_Surface* dst,
                  const PixelRect* dstRect);
// True when RenderStretchRows draws the whole of src into dstRect of dst: a stretch that
// RenderStretch would draw in full, neither empty nor outside either surface.
SDL_bool RenderCanStretchRows(SDL_Surface* src, SDL_Surface* dst, const PixelRect* dstRect);
// RenderStretch of the whole of src into dstRect, limited to the destination rows that source
// rows firstSource..lastSource map to; *written gets those rows (w and h 0 when none). Returns 1
// and draws nothing where RenderCanStretchRows is false.
int RenderStretchRows(SDL_Surface* src, SDL_Surface* dst, const PixelRect* dstRect, int firstSource,
                      int lastSource, PixelRect* written);

// True when RenderFill draws into dst: in memory, unlocked, 1 to 4 bytes per pixel.
SDL_bool RenderCanFill(SDL_Surface* dst);
// SDL_FillRect: rect (NULL: the clip rectangle) clipped to the clip rectangle, filled with the
// pixel value colour. 0, or -1 with SDL's error text set.
int RenderFill(SDL_Surface* dst, const PixelRect* rect, Uint32 colour);
// SDL_MapRGB of a true-colour format, worked out from its masks alone.
Uint32 RenderMapRGB(const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b);
// Darkens the whole of dst, a true-colour surface of 2, 3 or 4 bytes per pixel in memory: each
// colour channel, as the surface stores it, becomes channel * eighths / 8 rounded down (eighths
// 0 to 8); other bits are kept. 0, or -1 with SDL's error set.
int RenderDarken(SDL_Surface* dst, int eighths);
