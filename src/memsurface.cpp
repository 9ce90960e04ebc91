// The portable memory surfaces: SDL 1.2's surface and pixel-format records filled in by the
// library's own rules (default layouts, row padding, shifts and losses, borrowed pixels), and the
// conversion of a picture to the display's layout with alpha.
#include "memsurface.h"

#include <cstdlib>

#include "pixels.h"

static SDL_PixelFormat* newFormat(int depth, Uint32 rmask, Uint32 gmask, Uint32 bmask,
                                  Uint32 amask);
static Uint32 toARGB(Uint32 pixel, const SDL_PixelFormat* f);

SDL_Surface* CreateMemSurface(int width, int height, int depth, Uint32 rmask, Uint32 gmask,
                              Uint32 bmask, Uint32 amask, void* pixels, int pitch) {
    if (width < 0 || height < 0 || (depth != 8 && depth != 16 && depth != 24 && depth != 32)) {
        SDL_SetError("Invalid surface %d x %d at %d bits", width, height, depth);
        return NULL;
    }
    SDL_Surface* s = (SDL_Surface*)calloc(1, sizeof(SDL_Surface));
    SDL_PixelFormat* f = newFormat(depth, rmask, gmask, bmask, amask);
    if (s == NULL || f == NULL) {
        free(s);
        free(f);
        SDL_SetError("Out of memory");
        return NULL;
    }
    s->format = f;
    s->w = width;
    s->h = height;
    s->refcount = 1;
    s->clip_rect.w = width;
    s->clip_rect.h = height;
    if (f->Amask != 0) {
        s->flags |= SDL_SRCALPHA;
    }
    if (pixels != NULL) {
        s->flags |= SDL_PREALLOC;
        s->pixels = pixels;
        s->pitch = pitch;
        return s;
    }
    // SDL 1.2 pads every row to four bytes.
    s->pitch = (width * f->BytesPerPixel + 3) & ~3;
    if (width > 0 && height > 0) {
        s->pixels = calloc((size_t)height, (size_t)s->pitch);
        if (s->pixels == NULL) {
            free(f);
            free(s);
            SDL_SetError("Out of memory");
            return NULL;
        }
    }
    return s;
}

void FreeMemSurface(SDL_Surface* surface) {
    if (surface == NULL || --surface->refcount > 0) {
        return;
    }
    if ((surface->flags & SDL_PREALLOC) == 0) {
        free(surface->pixels);
    }
    free(surface->format);
    free(surface);
}

SDL_Surface* ConvertMemSurfaceARGB(const SDL_Surface* surface) {
    if (surface == NULL || surface->pixels == NULL) {
        SDL_SetError("Passed a NULL surface");
        return NULL;
    }
    const SDL_PixelFormat* f = surface->format;
    if (f->BytesPerPixel < 2) {
        SDL_SetError("Unsupported picture depth %d", f->BitsPerPixel);
        return NULL;
    }
    SDL_Surface* out = CreateMemSurface(surface->w, surface->h, 32, ARGB_RED, ARGB_GREEN, ARGB_BLUE,
                                        ARGB_ALPHA, NULL, 0);
    if (out == NULL) {
        return NULL;
    }
    for (int y = 0; y < surface->h; y++) {
        const Uint8* in = (const Uint8*)surface->pixels + (size_t)y * surface->pitch;
        Uint32* row = (Uint32*)((Uint8*)out->pixels + (size_t)y * out->pitch);
        for (int x = 0; x < surface->w; x++) {
            row[x] = toARGB(PixelRead(in + (size_t)x * f->BytesPerPixel, f->BytesPerPixel), f);
        }
    }
    return out;
}

// SDL 1.2's format: without masks, a true-colour depth gets the desktop's own layout.
static SDL_PixelFormat* newFormat(int depth, Uint32 rmask, Uint32 gmask, Uint32 bmask,
                                  Uint32 amask) {
    SDL_PixelFormat* f = (SDL_PixelFormat*)calloc(1, sizeof(SDL_PixelFormat));
    if (f == NULL) {
        return NULL;
    }
    const bool standard = depth > 8 && rmask == 0 && gmask == 0 && bmask == 0;
    if (standard) {
        const bool wide = depth > 16;
        rmask = wide ? ARGB_RED : RGB565_RED;
        gmask = wide ? ARGB_GREEN : RGB565_GREEN;
        bmask = wide ? ARGB_BLUE : RGB565_BLUE;
    }
    f->BitsPerPixel = (Uint8)depth;
    f->BytesPerPixel = (Uint8)((depth + 7) / 8);
    f->Rmask = rmask;
    f->Gmask = gmask;
    f->Bmask = bmask;
    f->Amask = amask;
    f->Rshift = (Uint8)PixelMaskShift(rmask);
    f->Gshift = (Uint8)PixelMaskShift(gmask);
    f->Bshift = (Uint8)PixelMaskShift(bmask);
    f->Ashift = (Uint8)PixelMaskShift(amask);
    f->Rloss = (Uint8)PixelMaskLoss(rmask);
    f->Gloss = (Uint8)PixelMaskLoss(gmask);
    f->Bloss = (Uint8)PixelMaskLoss(bmask);
    // SDL 1.2 leaves a standard layout's alpha loss at 0, not at the 8 of a layout without alpha.
    f->Aloss = standard && amask == 0 ? 0 : (Uint8)PixelMaskLoss(amask);
    return f;
}

// A pixel of format f as ARGB: each channel moved to the top of its byte, as SDL unpacks it.
static Uint32 toARGB(Uint32 pixel, const SDL_PixelFormat* f) {
    const Uint32 r = ((pixel & f->Rmask) >> f->Rshift) << f->Rloss;
    const Uint32 g = ((pixel & f->Gmask) >> f->Gshift) << f->Gloss;
    const Uint32 b = ((pixel & f->Bmask) >> f->Bshift) << f->Bloss;
    const Uint32 a = f->Amask != 0 ? ((pixel & f->Amask) >> f->Ashift) << f->Aloss : 0xFFu;
    return (a << 24) | ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}
