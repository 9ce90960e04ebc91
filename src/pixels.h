// Pixel arithmetic that the renderer and the browser's memory surfaces share: the desktop's
// 32-bit layout, a channel's place and lost bits in a mask, a pixel's value from its bytes and the
// mapping of a colour into a true-colour format. Inline, for the renderer's inner loops.
#pragma once

#include <SDL.h>

// The desktop's 32-bit layout, which the game's pictures and golden frames are drawn in, and the
// desktop's 16-bit one.
enum : Uint32 {
    ARGB_ALPHA = 0xFF000000u,
    ARGB_RED = 0x00FF0000u,
    ARGB_GREEN = 0x0000FF00u,
    ARGB_BLUE = 0x000000FFu,
    RGB565_RED = 0xF800u,
    RGB565_GREEN = 0x07E0u,
    RGB565_BLUE = 0x001Fu,
};

// Where a channel's lowest bit lies, as SDL computes a format's shifts; 0 for no channel.
inline int PixelMaskShift(Uint32 mask) {
    int shift = 0;
    if (mask == 0) {
        return 0;
    }
    while ((mask & 1u) == 0) {
        mask >>= 1;
        shift++;
    }
    return shift;
}

// How many of a channel's eight bits the format drops, as SDL computes its losses; 8 for no
// channel, 0 for a channel of eight bits or more.
inline int PixelMaskLoss(Uint32 mask) {
    int bits = 0;
    for (mask >>= PixelMaskShift(mask); (mask & 1u) != 0; mask >>= 1) {
        bits++;
    }
    return bits >= 8 ? 0 : 8 - bits;
}

// A pixel's value from its bytes, little-endian, as SDL reads 2, 3 and 4 bytes.
inline Uint32 PixelRead(const Uint8* p, int bytes) {
    switch (bytes) {
        case 2:
            return (Uint32)p[0] | (Uint32)p[1] << 8;
        case 3:
            return (Uint32)p[0] | (Uint32)p[1] << 8 | (Uint32)p[2] << 16;
        default:
            return (Uint32)p[0] | (Uint32)p[1] << 8 | (Uint32)p[2] << 16 | (Uint32)p[3] << 24;
    }
}

// SDL_MapRGB of a true-colour format, worked out from its masks alone: each channel cut to its
// bits and moved to its place, alpha opaque.
inline Uint32 PixelMapRGB(const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b) {
    return (Uint32)(r >> PixelMaskLoss(format->Rmask)) << PixelMaskShift(format->Rmask) |
           (Uint32)(g >> PixelMaskLoss(format->Gmask)) << PixelMaskShift(format->Gmask) |
           (Uint32)(b >> PixelMaskLoss(format->Bmask)) << PixelMaskShift(format->Bmask) |
           format->Amask;
}
