// The browser build's SDL 1.2 surface calls. The browser's own SDL keeps every surface on a
// canvas and draws with the canvas's compositing; defined here, these take its place (the linker
// prefers them), so the game's pictures and screens are memory surfaces (memsurface.cpp) that the
// game's renderer draws.
#include <SDL.h>

#include "memsurface.h"
#include "pixels.h"
#include "render.h"

extern "C" {

SDL_Surface* SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 Rmask,
                                  Uint32 Gmask, Uint32 Bmask, Uint32 Amask) {
    (void)flags;
    return CreateMemSurface(width, height, depth, Rmask, Gmask, Bmask, Amask, NULL, 0);
}

SDL_Surface* SDL_CreateRGBSurfaceFrom(void* pixels, int width, int height, int depth, int pitch,
                                      Uint32 Rmask, Uint32 Gmask, Uint32 Bmask, Uint32 Amask) {
    return CreateMemSurface(width, height, depth, Rmask, Gmask, Bmask, Amask, pixels, pitch);
}

void SDL_FreeSurface(SDL_Surface* surface) {
    // The window belongs to the video mode, as in SDL 1.2.
    if (surface != NULL && surface != SDL_GetVideoSurface()) {
        FreeMemSurface(surface);
    }
}

int SDL_LockSurface(SDL_Surface* surface) {
    surface->locked++;
    return 0;
}

void SDL_UnlockSurface(SDL_Surface* surface) {
    if (surface->locked > 0) {
        surface->locked--;
    }
}

int SDL_SetAlpha(SDL_Surface* surface, Uint32 flag, Uint8 alpha) {
    (void)alpha;
    if (surface == NULL) {
        SDL_SetError("Passed a NULL surface");
        return -1;
    }
    if ((flag & SDL_SRCALPHA) != 0) {
        surface->flags |= SDL_SRCALPHA;
    } else {
        surface->flags &= ~(Uint32)SDL_SRCALPHA;
    }
    return 0;
}

// SDL 1.2's: the rectangle cut to the surface (NULL: the whole surface); false when nothing of
// it is left. The browser's own looks the surface up among its canvases, which ours are not.
SDL_bool SDL_SetClipRect(SDL_Surface* surface, const SDL_Rect* rect) {
    if (surface == NULL) {
        return SDL_FALSE;
    }
    SDL_Rect full = {0, 0, surface->w, surface->h};
    if (rect == NULL) {
        surface->clip_rect = full;
        return SDL_TRUE;
    }
    const int x0 = rect->x > 0 ? rect->x : 0;
    const int y0 = rect->y > 0 ? rect->y : 0;
    const int x1 = rect->x + rect->w < surface->w ? rect->x + rect->w : surface->w;
    const int y1 = rect->y + rect->h < surface->h ? rect->y + rect->h : surface->h;
    full.x = x0;
    full.y = y0;
    full.w = x1 > x0 ? x1 - x0 : 0;
    full.h = y1 > y0 ? y1 - y0 : 0;
    surface->clip_rect = full;
    return full.w > 0 && full.h > 0 ? SDL_TRUE : SDL_FALSE;
}

Uint32 SDL_MapRGB(const SDL_PixelFormat* f, Uint8 r, Uint8 g, Uint8 b) {
    return PixelMapRGB(f, r, g, b);
}

// SDL 1.2's conversion to the display's layout with alpha: the desktop's 32-bit ARGB.
SDL_Surface* SDL_DisplayFormatAlpha(SDL_Surface* surface) {
    return ConvertMemSurfaceARGB(surface);
}

// The browser's SDL has no stretch; the game's renderer is SDL 1.2's, down to its 16-bit
// rectangles.
int SDL_SoftStretch(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst,
                    const SDL_Rect* dstrect) {
    PixelRect from = {0, 0, 0, 0};
    PixelRect to = {0, 0, 0, 0};
    if (srcrect != NULL) {
        from = PixelRect{(Sint16)srcrect->x, (Sint16)srcrect->y, (Uint16)srcrect->w,
                         (Uint16)srcrect->h};
    }
    if (dstrect != NULL) {
        to = PixelRect{(Sint16)dstrect->x, (Sint16)dstrect->y, (Uint16)dstrect->w,
                       (Uint16)dstrect->h};
    }
    return RenderStretch(src, srcrect != NULL ? &from : NULL, dst, dstrect != NULL ? &to : NULL);
}

} // extern "C"
