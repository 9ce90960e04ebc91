// 32-bit ARGB surfaces for a map's pictures: whole ones filled with a colour, and lazy ones whose
// memory the system hands out zero-filled, so that a large picture composed part by part only
// costs the pages its composed parts touch.
#include "mapsurface.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

SDL_Surface* CreateMapSurface(int width, int height, Uint32 argb) {
    if (width <= 0 || height <= 0) {
        SDL_SetError("CreateMapSurface: %d x %d pixels", width, height);
        return NULL;
    }
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, MAP_ARGB_RED,
                                          MAP_ARGB_GREEN, MAP_ARGB_BLUE, MAP_ARGB_ALPHA);
    if (s == NULL) {
        return NULL;
    }
    // LoadImage's pictures blend their own alpha and nothing else.
    SDL_SetAlpha(s, SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
    // The new surface's pixels are already zero.
    for (int y = 0; y < height && argb != 0; y++) {
        Uint32* row = (Uint32*)((Uint8*)s->pixels + (size_t)y * (size_t)s->pitch);
        std::fill(row, row + width, argb);
    }
    return s;
}

SDL_Surface* CreateMapSurfaceLazy(int width, int height, void** pixels) {
    *pixels = NULL;
    if (width <= 0 || height <= 0) {
        SDL_SetError("CreateMapSurfaceLazy: %d x %d pixels", width, height);
        return NULL;
    }
    // calloc, unlike the library's own zero-filling, leaves the pages of a block the system hands
    // out fresh unwritten (a block the allocator recycles, it clears). The pixels start on a page,
    // so in a picture a page's pixels wide or a whole number of them, a part costs a page a row.
    void* memory = std::calloc((size_t)width * (size_t)height * sizeof(Uint32) + MAP_PAGE_BYTES, 1);
    if (memory == NULL) {
        SDL_SetError("CreateMapSurfaceLazy: out of memory for %d x %d pixels", width, height);
        return NULL;
    }
    const uintptr_t start =
        ((uintptr_t)memory + MAP_PAGE_BYTES - 1) & ~(uintptr_t)(MAP_PAGE_BYTES - 1);
    SDL_Surface* s =
        SDL_CreateRGBSurfaceFrom((void*)start, width, height, 32, width * (int)sizeof(Uint32),
                                 MAP_ARGB_RED, MAP_ARGB_GREEN, MAP_ARGB_BLUE, MAP_ARGB_ALPHA);
    if (s == NULL) {
        std::free(memory);
        return NULL;
    }
    SDL_SetAlpha(s, SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
    *pixels = memory;
    return s;
}
