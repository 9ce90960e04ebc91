// Graphics utilities: PNG files into display-ready surfaces, blits and stretches at float
// positions (truncated toward zero, as SDL 1.2 places pictures on 16-bit integer rectangles),
// and the segment intersection test used by the slope collision.
#include "utils.h"

#include <cstdio>

#include "SDL_stbimage.h"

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
    SDL_Rect dstRect = {(Sint16)(int)pos.x, (Sint16)(int)pos.y, 0, 0};
    return SDL_UpperBlit(src, srcRect, dst, &dstRect);
}

int BlitSurfaceScaled(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, Vec2 pos, Vec2 scale) {
    if (src == NULL || dst == NULL) {
        SDL_SetError("BlitSurfaceScaled: NULL surface");
        return -1;
    }
    SDL_Rect dims = srcRect != NULL ? *srcRect : src->clip_rect;
    int w = (Uint16)(int)((float)dims.w * scale.x);
    int h = (Uint16)(int)((float)dims.h * scale.y);

    if (pos.x + (float)w > (float)dst->w) {
        float requested = pos.x + (float)w;
        w = (int)((float)dst->w - pos.x);
        fprintf(stderr,
                "WARNING: BlitSurfaceScaled: Requested stretch width %f too wide, cutting to %i\n",
                (double)requested, w);
    }
    if (pos.y + (float)h > (float)dst->h) {
        float requested = pos.y + (float)h;
        h = (int)((float)dst->h - pos.y);
        fprintf(stderr,
                "WARNING: BlitSurfaceScaled: Requested stretch height %f too tall, cutting to %i\n",
                (double)requested, h);
    }
    // An empty stretch has nothing to draw, and SDL's stretch divides by the destination size.
    if (w <= 0 || h <= 0) {
        return 0;
    }

    SDL_Rect dstRect = {(Sint16)(int)pos.x, (Sint16)(int)pos.y, (Uint16)w, (Uint16)h};
    return SDL_SoftStretch(src, srcRect, dst, &dstRect);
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
