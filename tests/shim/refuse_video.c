/* Preloaded into the real game by the process tests: every video mode request is refused. */
#include <SDL.h>

SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
    (void)width;
    (void)height;
    (void)bpp;
    (void)flags;
    SDL_SetError("video mode refused by the test");
    return NULL;
}
