// Graphics utilities: PNG files into display-ready surfaces, blits, stretches and fills at float
// positions (truncated toward zero, as SDL 1.2 places pictures on 16-bit integer rectangles),
// and the segment intersection test used by the slope collision. Which of the game's renderer
// and SDL draws is decided here, from the SDL runtime alone.
#include "utils.h"

#include <cstdio>

#include "SDL_stbimage.h"
#include "render.h"
#include "sdlruntime.h"

static bool rendererTakes(bool pairFits);
static bool rowsStretchRect(SDL_Surface* src, SDL_Surface* dst, Vec2 pos, Vec2 scale,
                            PixelRect* to);
static PixelRect pixelRect(const SDL_Rect* r);
static SDL_Rect sdlRect(const PixelRect* r);
static void stretchSize(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, Vec2 pos, Vec2 scale,
                        bool warn, int* w, int* h);

SDL_Surface* LoadImage(const char* file) {
    SDL_Surface* orig = STBIMG_Load(file);
    if (orig == NULL) {
        return NULL;
    }
    SDL_Surface* native = SDL_DisplayFormatAlpha(orig);
    SDL_FreeSurface(orig);
    return native;
}

int BlitSurfaceCoords(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, Vec2 pos) {
    PixelRect at = {(Sint16)(int)pos.x, (Sint16)(int)pos.y, 0, 0};
    if (rendererTakes(RenderCanBlit(src, dst) == SDL_TRUE)) {
        const PixelRect part = srcRect != NULL ? pixelRect(srcRect) : PixelRect{0, 0, 0, 0};
        return RenderBlit(src, srcRect != NULL ? &part : NULL, dst, &at);
    }
    SDL_Rect dstRect = sdlRect(&at);
    return SDL_UpperBlit(src, srcRect, dst, &dstRect);
}

SDL_bool IsOwnAlphaBlit(SDL_Surface* src, SDL_Surface* dst) {
    return RenderBlendsAlpha(src, dst) == SDL_TRUE && rendererTakes(true) ? SDL_TRUE : SDL_FALSE;
}

int BlitSurfaceScaled(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, Vec2 pos, Vec2 scale) {
    if (src == NULL || dst == NULL) {
        SDL_SetError("BlitSurfaceScaled: NULL surface");
        return -1;
    }
    int w = 0;
    int h = 0;
    stretchSize(src, srcRect, dst, pos, scale, true, &w, &h);
    // An empty stretch has nothing to draw, and SDL's stretch divides by the destination size.
    if (w <= 0 || h <= 0) {
        return 0;
    }

    const PixelRect to = {(Sint16)(int)pos.x, (Sint16)(int)pos.y, (Uint16)w, (Uint16)h};
    if (rendererTakes(RenderCanStretch(src, dst) == SDL_TRUE)) {
        const PixelRect part = srcRect != NULL ? pixelRect(srcRect) : PixelRect{0, 0, 0, 0};
        return RenderStretch(src, srcRect != NULL ? &part : NULL, dst, &to);
    }
    SDL_Rect dstRect = sdlRect(&to);
    return SDL_SoftStretch(src, srcRect, dst, &dstRect);
}

SDL_bool CanBlitSurfaceScaledRows(SDL_Surface* src, SDL_Surface* dst, Vec2 pos, Vec2 scale) {
    PixelRect to = {0, 0, 0, 0};
    return rowsStretchRect(src, dst, pos, scale, &to) ? SDL_TRUE : SDL_FALSE;
}

int BlitSurfaceScaledRows(SDL_Surface* src, SDL_Surface* dst, Vec2 pos, Vec2 scale, int first,
                          int last, SDL_Rect* written) {
    PixelRect to = {0, 0, 0, 0};
    if (written == NULL || !rowsStretchRect(src, dst, pos, scale, &to)) {
        return 1;
    }
    PixelRect rows = {0, 0, 0, 0};
    if (RenderStretchRows(src, dst, &to, first, last, &rows) != 0) {
        return 1;
    }
    *written = sdlRect(&rows);
    return 0;
}

SDL_Rect GetScaledRect(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, Vec2 pos,
                       Vec2 scale) {
    PixelRect r = {(Sint16)(int)pos.x, (Sint16)(int)pos.y, 0, 0};
    if (src != NULL && dst != NULL) {
        int w = 0;
        int h = 0;
        stretchSize(src, srcRect, dst, pos, scale, false, &w, &h);
        if (w > 0 && h > 0) {
            r.w = (Uint16)w;
            r.h = (Uint16)h;
        }
    }
    return sdlRect(&r);
}

int FillSurfaceRect(SDL_Surface* dst, SDL_Rect* rect, Uint32 colour) {
    if (rendererTakes(RenderCanFill(dst) == SDL_TRUE)) {
        const PixelRect r = rect != NULL ? pixelRect(rect) : PixelRect{0, 0, 0, 0};
        return RenderFill(dst, rect != NULL ? &r : NULL, colour);
    }
    // SDL clips the rectangle it is given in place; the caller's stays as it was either way.
    SDL_Rect clipped = {};
    if (rect != NULL) {
        clipped = *rect;
    }
    return SDL_FillRect(dst, rect != NULL ? &clipped : NULL, colour);
}

Uint32 MapSurfaceRGB(SDL_Surface* s, Uint8 r, Uint8 g, Uint8 b) {
    // True colour maps the same everywhere; a palette is SDL's to search.
    if (s->format->palette == NULL) {
        return RenderMapRGB(s->format, r, g, b);
    }
    return SDL_MapRGB(s->format, r, g, b);
}

SDL_bool LineCheckCollisions(Vec2 a1, Vec2 b1, Vec2 a2, Vec2 b2) {
    float x1 = a1.x;
    float y1 = a1.y;
    float x2 = b1.x;
    float y2 = b1.y;
    float x3 = a2.x;
    float y3 = a2.y;
    float x4 = b2.x;
    float y4 = b2.y;

    float d = (y4 - y3) * (x2 - x1) - (x4 - x3) * (y2 - y1);
    // Parallel, collinear or zero-length: never a crossing, whatever the FPU does with x/0.
    if (d == 0.0f) {
        return SDL_FALSE;
    }
    float t = ((x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3)) / d;
    float u = ((x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3)) / d;

    if (t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f) {
        return SDL_TRUE;
    }
    return SDL_FALSE;
}

// The game's renderer draws wherever SDL's own drawing is not SDL 1.2's (a runtime other than
// the two 1.2 libraries), and under the classic library wherever it takes the pair, where the
// equivalence tests hold it to the library's pixels. Under sdl12-compat the library draws: its
// pictures are what that runtime's users expect.
static bool rendererTakes(bool pairFits) {
    switch (GetSdlRuntime()) {
        case RUNTIME_CLASSIC_SDL:
            return pairFits;
        case RUNTIME_SDL12_COMPAT:
            return false;
        default:
            return true;
    }
}

// Where BlitSurfaceScaledRows stretches src into dst, when it may: only 32-bit windows keep their
// rows from frame to frame for the presentation to build on, and a cut stretch, which warns on
// every frame, is left to the whole stretch.
static bool rowsStretchRect(SDL_Surface* src, SDL_Surface* dst, Vec2 pos, Vec2 scale,
                            PixelRect* to) {
    if (src == NULL || dst == NULL || dst->format->BytesPerPixel != 4 || !rendererTakes(true)) {
        return false;
    }
    int w = 0;
    int h = 0;
    stretchSize(src, NULL, dst, pos, scale, false, &w, &h);
    if (w <= 0 || h <= 0 || w != (int)(Uint16)(int)((float)src->w * scale.x) ||
        h != (int)(Uint16)(int)((float)src->h * scale.y)) {
        return false;
    }
    *to = PixelRect{(Sint16)(int)pos.x, (Sint16)(int)pos.y, (Uint16)w, (Uint16)h};
    return RenderCanStretchRows(src, dst, to) == SDL_TRUE;
}

// SDL's rectangle in the 16-bit fields it has in SDL 1.2, whatever the headers give it.
static PixelRect pixelRect(const SDL_Rect* r) {
    return PixelRect{(Sint16)r->x, (Sint16)r->y, (Uint16)r->w, (Uint16)r->h};
}

static SDL_Rect sdlRect(const PixelRect* r) {
    SDL_Rect s = {};
    s.x = r->x;
    s.y = r->y;
    s.w = r->w;
    s.h = r->h;
    return s;
}

// The stretched size of BlitSurfaceScaled, cut at dst's right and bottom edges; with warn, each
// cut is reported on standard error.
static void stretchSize(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, Vec2 pos, Vec2 scale,
                        bool warn, int* w, int* h) {
    SDL_Rect dims = srcRect != NULL ? *srcRect : src->clip_rect;
    const float fw = (float)dims.w * scale.x;
    const float fh = (float)dims.h * scale.y;
    // A negative factor would wrap to a huge 16-bit size; it is an empty stretch instead.
    *w = fw > 0.0f ? (Uint16)(int)fw : 0;
    *h = fh > 0.0f ? (Uint16)(int)fh : 0;

    if (pos.x + (float)*w > (float)dst->w) {
        float requested = pos.x + (float)*w;
        *w = (int)((float)dst->w - pos.x);
        if (warn) {
            fprintf(
                stderr,
                "WARNING: BlitSurfaceScaled: Requested stretch width %f too wide, cutting to %i\n",
                (double)requested, *w);
        }
    }
    if (pos.y + (float)*h > (float)dst->h) {
        float requested = pos.y + (float)*h;
        *h = (int)((float)dst->h - pos.y);
        if (warn) {
            fprintf(
                stderr,
                "WARNING: BlitSurfaceScaled: Requested stretch height %f too tall, cutting to %i\n",
                (double)requested, *h);
        }
    }
}
