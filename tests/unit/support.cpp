// Helpers shared by the unit tests: SDL set-up, 32-bit surfaces and pixel reads.
#include "support.h"

#include <cstdlib>

void EnsureVideo(void) {
    if (SDL_GetVideoSurface() != NULL) {
        return;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_Init(SDL_INIT_VIDEO) != 0) {
        abort();
    }
    if (SDL_SetVideoMode(640, 480, 32, 0) == NULL) {
        abort();
    }
}

SDL_Surface* MakeSurface32(int w, int h) {
    return SDL_CreateRGBSurface(0, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
}

Uint32 GetPixel32(SDL_Surface* s, int x, int y) {
    const Uint8* row = (const Uint8*)s->pixels + y * s->pitch;
    return ((const Uint32*)row)[x];
}

Uint32 GetRGB(SDL_Surface* s, int x, int y) {
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    SDL_GetRGB(GetPixel32(s, x, y), s->format, &r, &g, &b);
    return ((Uint32)r << 16) | ((Uint32)g << 8) | b;
}

std::string SourcePath(const char* rel) {
    return std::string(QUENDRAVIL_SOURCE_DIR) + "/" + rel;
}

std::string TestDataPath(const char* rel) {
    return std::string(QUENDRAVIL_TESTDATA_DIR) + "/" + rel;
}

Uint32 GetPixelAny(SDL_Surface* s, int x, int y) {
    const Uint8* p = (const Uint8*)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
        case 1:
            return *p;
        case 2:
            return *(const Uint16*)p;
        case 3:
            return (Uint32)p[0] | ((Uint32)p[1] << 8) | ((Uint32)p[2] << 16);
        default:
            return *(const Uint32*)p;
    }
}
