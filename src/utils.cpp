// Graphics utilities: PNG files into display-ready surfaces, blits and stretches at float
// positions (truncated toward zero, as SDL 1.2 places pictures on 16-bit integer rectangles),
// and the segment intersection test used by the slope collision.
#include "utils.h"

#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "SDL_stbimage.h"

enum {
    // SDL 1.2's stretch steps through the source in 16.16 fixed point; wider sources overflow it.
    STRETCH_MAX_SOURCE_SIDE = 32767,
    // The widest stretch an SDL_Rect can ask for.
    STRETCH_MAX_DEST_SIDE = 65535,
    // sdl12-compat, SDL 1.2's interface over SDL 2, numbers its releases from 1.2.50 on.
    SDL12_COMPAT_FIRST_PATCH = 50,
    // Pixels of one 16-byte store; an enlarged 32-bit row is written one source pixel at a time,
    // spread over one such store, or two when a pixel repeats more than four times.
    STRETCH_STORE_PIXELS = 4,
    STRETCH_MAX_RUN = 2 * STRETCH_STORE_PIXELS,
};

// The layout of the display's 32-bit pictures with their own alpha.
enum : Uint32 {
    ARGB_ALPHA = 0xFF000000u,
    ARGB_RED = 0x00FF0000u,
    ARGB_GREEN = 0x0000FF00u,
    ARGB_BLUE = 0x000000FFu,
};

// Source column of every destination column of the stretch being drawn; reused by each call.
static Uint16 stretchColumns[STRETCH_MAX_DEST_SIDE + 1];
// For an enlargement: how many destination columns repeat each source column.
static Uint16 stretchRuns[STRETCH_MAX_SOURCE_SIDE + 1];
// 1 when the loaded SDL is the classic 1.2 library, whose stretch the fast path reproduces;
// 0 for any other (its own stretch is used); -1 until first asked.
static int classicSdl = -1;
// 1 when SDL's own blend of a picture with its own alpha gives what blendPixel gives (the
// library's plain C blitter; builds with assembly blitters round otherwise); -1 until probed.
static int sdlBlendMatches = -1;

static void stretchSize(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, Vec2 pos, Vec2 scale,
                        bool warn, int* w, int* h);
static int stretchNearest(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect);
static bool stretchFastPathFits(SDL_Surface* src, const SDL_Rect* sr, SDL_Surface* dst,
                                const SDL_Rect* dr);
template <typename Pixel>
static void stretchRows(SDL_Surface* src, const SDL_Rect* sr, SDL_Surface* dst, const SDL_Rect* dr,
                        int firstSource, int lastSource, int* firstRow, int* rows);
static void mapColumns(int srcW, int dstW);
static int planRuns(int dstW, int* storePixels);
static void writeRunRow(const Uint32* in, Uint32* out, int dstW, int runSources, int storePixels);
static bool isClassicSdl(void);
static bool alphaBlitFits(SDL_Surface* src, SDL_Surface* dst);
static int blitAlphaPicture(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst,
                            SDL_Rect* dstRect);
static void blendRow(const Uint32* src, Uint32* dst, int w);
static Uint32 blendPixel(Uint32 s, Uint32 d);
static bool surfacesOverlap(const SDL_Surface* a, const SDL_Surface* b);
static bool probeSdlBlend(void);
static void clipAxis(int partStart, int partSize, int pictureSize, int clipStart, int clipSize,
                     Sint16* dstStart, int* srcStart, int* size);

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
    if (alphaBlitFits(src, dst)) {
        return blitAlphaPicture(src, srcRect, dst, &dstRect);
    }
    return SDL_UpperBlit(src, srcRect, dst, &dstRect);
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

    SDL_Rect dstRect = {(Sint16)(int)pos.x, (Sint16)(int)pos.y, (Uint16)w, (Uint16)h};
    return stretchNearest(src, srcRect, dst, &dstRect);
}

int BlitSurfaceScaledRows(SDL_Surface* src, SDL_Surface* dst, Vec2 pos, Vec2 scale, int first,
                          int last, SDL_Rect* written) {
    if (src == NULL || dst == NULL || written == NULL || !isClassicSdl()) {
        return 1;
    }
    int w = 0;
    int h = 0;
    stretchSize(src, NULL, dst, pos, scale, false, &w, &h);
    // A cut stretch warns on every frame; it is left to the whole stretch, which does.
    if (w <= 0 || h <= 0 || w != (int)(Uint16)(int)((float)src->w * scale.x) ||
        h != (int)(Uint16)(int)((float)src->h * scale.y)) {
        return 1;
    }
    SDL_Rect sr = {0, 0, (Uint16)src->w, (Uint16)src->h};
    SDL_Rect dr = {(Sint16)(int)pos.x, (Sint16)(int)pos.y, (Uint16)w, (Uint16)h};
    if (dst->format->BytesPerPixel != 4 || !stretchFastPathFits(src, &sr, dst, &dr)) {
        return 1;
    }
    int firstRow = 0;
    int rows = 0;
    stretchRows<Uint32>(src, &sr, dst, &dr, first, last, &firstRow, &rows);
    written->x = dr.x;
    written->y = (Sint16)firstRow;
    written->w = rows > 0 ? dr.w : 0;
    written->h = (Uint16)rows;
    return 0;
}

SDL_bool IsOwnAlphaBlit(SDL_Surface* src, SDL_Surface* dst) {
    return alphaBlitFits(src, dst) ? SDL_TRUE : SDL_FALSE;
}

SDL_Rect GetScaledRect(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, Vec2 pos,
                       Vec2 scale) {
    SDL_Rect r = {(Sint16)(int)pos.x, (Sint16)(int)pos.y, 0, 0};
    if (src == NULL || dst == NULL) {
        return r;
    }
    int w = 0;
    int h = 0;
    stretchSize(src, srcRect, dst, pos, scale, false, &w, &h);
    if (w > 0 && h > 0) {
        r.w = (Uint16)w;
        r.h = (Uint16)h;
    }
    return r;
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

// SDL_SoftStretch, pixel for pixel: the same source row and column for every destination pixel,
// the same checks and results. The classic library computes every destination row anew; here a
// row is computed once and the rows that repeat it are copied, and a 1:1 row is a plain copy.
// Anything the fast path was not made for (locked or 24-bit surfaces, a stretch within one
// surface, rectangles SDL refuses, another SDL underneath) goes to SDL_SoftStretch itself.
static int stretchNearest(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst,
                          SDL_Rect* dstRect) {
    SDL_Rect fullSrc = {0, 0, 0, 0};
    if (srcRect == NULL) {
        fullSrc.w = (Uint16)src->w;
        fullSrc.h = (Uint16)src->h;
    }
    const SDL_Rect* sr = srcRect != NULL ? srcRect : &fullSrc;
    if (!isClassicSdl() || !stretchFastPathFits(src, sr, dst, dstRect)) {
        return SDL_SoftStretch(src, srcRect, dst, dstRect);
    }
    int first = 0;
    int rows = 0;
    switch (dst->format->BytesPerPixel) {
        case 1:
            stretchRows<Uint8>(src, sr, dst, dstRect, sr->y, sr->y + sr->h - 1, &first, &rows);
            break;
        case 2:
            stretchRows<Uint16>(src, sr, dst, dstRect, sr->y, sr->y + sr->h - 1, &first, &rows);
            break;
        default:
            stretchRows<Uint32>(src, sr, dst, dstRect, sr->y, sr->y + sr->h - 1, &first, &rows);
            break;
    }
    return 0;
}

static bool stretchFastPathFits(SDL_Surface* src, const SDL_Rect* sr, SDL_Surface* dst,
                                const SDL_Rect* dr) {
    int bpp = dst->format->BytesPerPixel;
    if (src->pixels == NULL || dst->pixels == NULL || SDL_MUSTLOCK(src) || SDL_MUSTLOCK(dst) ||
        src->format->BitsPerPixel != dst->format->BitsPerPixel ||
        (bpp != 1 && bpp != 2 && bpp != 4)) {
        return false;
    }
    // SDL reads and writes row by row; on surfaces sharing pixels the row copies would differ.
    if (surfacesOverlap(src, dst)) {
        return false;
    }
    if (sr->x < 0 || sr->y < 0 || sr->x + sr->w > src->w || sr->y + sr->h > src->h || sr->w == 0 ||
        sr->h == 0 || sr->w > STRETCH_MAX_SOURCE_SIDE || sr->h > STRETCH_MAX_SOURCE_SIDE) {
        return false;
    }
    return dr->x >= 0 && dr->y >= 0 && dr->x + dr->w <= dst->w && dr->y + dr->h <= dst->h &&
           dr->w > 0 && dr->h > 0;
}

// SDL's stepping: a 16.16 position starts at one whole step and moves by source / destination
// (the quotient truncated); each time it reaches a whole step, the next source row or column is
// taken. Rows are stepped here as SDL steps them; columns once into stretchColumns. Only the
// destination rows of source rows firstSource..lastSource are written; *firstRow and *rows say
// which.
template <typename Pixel>
static void stretchRows(SDL_Surface* src, const SDL_Rect* sr, SDL_Surface* dst, const SDL_Rect* dr,
                        int firstSource, int lastSource, int* firstRow, int* rows) {
    const int srcW = sr->w;
    const int dstW = dr->w;
    const bool oneToOne = srcW == dstW;
    int runSources = 0;
    int storePixels = 0;
    if (!oneToOne) {
        mapColumns(srcW, dstW);
        if (sizeof(Pixel) == 4 && srcW < dstW) {
            runSources = planRuns(dstW, &storePixels);
        }
    }

    const size_t rowBytes = (size_t)dstW * sizeof(Pixel);
    int pos = 0x10000;
    const int inc = (sr->h << 16) / dr->h;
    int srcRow = sr->y - 1;
    const Uint8* prevRow = NULL;
    *firstRow = 0;
    *rows = 0;
    for (int r = 0; r < dr->h; r++) {
        bool advanced = false;
        while (pos >= 0x10000) {
            srcRow++;
            pos -= 0x10000;
            advanced = true;
        }
        pos += inc;
        if (srcRow < firstSource) {
            continue;
        }
        if (srcRow > lastSource) {
            break;
        }
        if (*rows == 0) {
            *firstRow = dr->y + r;
        }
        (*rows)++;
        Uint8* out =
            (Uint8*)dst->pixels + (size_t)(dr->y + r) * dst->pitch + (size_t)dr->x * sizeof(Pixel);
        if (!advanced) {
            memcpy(out, prevRow, rowBytes);
            continue;
        }
        const Pixel* in =
            (const Pixel*)((const Uint8*)src->pixels + (size_t)srcRow * src->pitch) + sr->x;
        if (oneToOne) {
            memcpy(out, in, rowBytes);
        } else if (runSources > 0) {
            writeRunRow((const Uint32*)in, (Uint32*)out, dstW, runSources, storePixels);
        } else {
            Pixel* o = (Pixel*)out;
            for (int i = 0; i < dstW; i++) {
                o[i] = in[stretchColumns[i]];
            }
        }
        prevRow = out;
    }
}

static void mapColumns(int srcW, int dstW) {
    int pos = 0x10000;
    const int inc = (srcW << 16) / dstW;
    int column = -1;
    for (int i = 0; i < dstW; i++) {
        while (pos >= 0x10000) {
            column++;
            pos -= 0x10000;
        }
        stretchColumns[i] = (Uint16)column;
        pos += inc;
    }
}

// An enlargement takes every source column from the first on, each for a run of destination
// columns. Returns how many leading source columns can be written as whole stores that stay
// inside the row (the rest of the row is written pixel by pixel), or 0 when runs do not apply.
static int planRuns(int dstW, int* storePixels) {
#if defined(__SSE2__)
    const int sources = stretchColumns[dstW - 1] + 1;
    memset(stretchRuns, 0, (size_t)sources * sizeof(stretchRuns[0]));
    int longest = 0;
    for (int i = 0; i < dstW; i++) {
        const int run = ++stretchRuns[stretchColumns[i]];
        longest = run > longest ? run : longest;
    }
    if (longest > STRETCH_MAX_RUN) {
        return 0;
    }
    *storePixels = longest <= STRETCH_STORE_PIXELS ? STRETCH_STORE_PIXELS : STRETCH_MAX_RUN;
    int start = 0;
    int whole = 0;
    while (whole < sources && start + *storePixels <= dstW) {
        start += stretchRuns[whole];
        whole++;
    }
    return whole;
#else
    (void)dstW;
    *storePixels = 0;
    return 0;
#endif
}

// Each source pixel is stored over its whole run and beyond; the next source pixel starts where
// the run ends and overwrites the excess, so every destination pixel ends up with its own source.
static void writeRunRow(const Uint32* in, Uint32* out, int dstW, int runSources, int storePixels) {
#if defined(__SSE2__)
    Uint32* o = out;
    if (storePixels == STRETCH_STORE_PIXELS) {
        for (int j = 0; j < runSources; j++) {
            _mm_storeu_si128((__m128i*)o, _mm_set1_epi32((int)in[j]));
            o += stretchRuns[j];
        }
    } else {
        for (int j = 0; j < runSources; j++) {
            const __m128i v = _mm_set1_epi32((int)in[j]);
            _mm_storeu_si128((__m128i*)o, v);
            _mm_storeu_si128((__m128i*)(o + STRETCH_STORE_PIXELS), v);
            o += stretchRuns[j];
        }
    }
    for (int i = (int)(o - out); i < dstW; i++) {
        out[i] = in[stretchColumns[i]];
    }
#else
    for (int i = 0; i < dstW; i++) {
        out[i] = in[stretchColumns[i]];
    }
    (void)runSources;
    (void)storePixels;
#endif
}

static bool isClassicSdl(void) {
    if (classicSdl < 0) {
        const SDL_version* v = SDL_Linked_Version();
        classicSdl = v->major == 1 && v->minor == 2 && v->patch < SDL12_COMPAT_FIRST_PATCH;
    }
    return classicSdl == 1;
}

// Every picture of the game is loaded with its own alpha in the display's 32-bit layout and
// drawn onto 32-bit surfaces of that layout; the classic library blends those one pixel at a
// time, with a branch for each. Other blits (colour keys, RLE, other layouts, locked or hardware
// surfaces, another SDL underneath) stay with SDL_UpperBlit.
static bool alphaBlitFits(SDL_Surface* src, SDL_Surface* dst) {
    // Rows are stepped by whole pixels, as SDL steps them, and blended four at a time, which SDL's
    // pixel-by-pixel blend would not match on surfaces sharing pixels.
    if (src == NULL || dst == NULL || src->pixels == NULL || dst->pixels == NULL ||
        src->pitch % 4 != 0 || dst->pitch % 4 != 0 || surfacesOverlap(src, dst) ||
        src->locked != 0 || dst->locked != 0 || SDL_MUSTLOCK(src) || SDL_MUSTLOCK(dst) ||
        ((src->flags | dst->flags) & SDL_HWSURFACE) != 0 ||
        (src->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY | SDL_RLEACCEL | SDL_RLEACCELOK)) !=
            SDL_SRCALPHA ||
        !isClassicSdl()) {
        return false;
    }
    const SDL_PixelFormat* sf = src->format;
    const SDL_PixelFormat* df = dst->format;
    return sf->BytesPerPixel == 4 && df->BytesPerPixel == 4 && sf->Amask == ARGB_ALPHA &&
           sf->Rmask == ARGB_RED && sf->Gmask == ARGB_GREEN && sf->Bmask == ARGB_BLUE &&
           df->Rmask == ARGB_RED && df->Gmask == ARGB_GREEN && df->Bmask == ARGB_BLUE &&
           probeSdlBlend();
}

// SDL_UpperBlit's clipping, step for step in the same 16-bit rectangle fields, then the blend.
static int blitAlphaPicture(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst,
                            SDL_Rect* dstRect) {
    const SDL_Rect whole = {0, 0, (Uint16)src->w, (Uint16)src->h};
    const SDL_Rect* part = srcRect != NULL ? srcRect : &whole;
    int srcX = 0;
    int srcY = 0;
    int w = 0;
    int h = 0;
    clipAxis(part->x, part->w, src->w, dst->clip_rect.x, dst->clip_rect.w, &dstRect->x, &srcX, &w);
    clipAxis(part->y, part->h, src->h, dst->clip_rect.y, dst->clip_rect.h, &dstRect->y, &srcY, &h);
    if (w <= 0 || h <= 0) {
        dstRect->w = 0;
        dstRect->h = 0;
        return 0;
    }
    dstRect->w = (Uint16)w;
    dstRect->h = (Uint16)h;

    for (int y = 0; y < h; y++) {
        const Uint32* in =
            (const Uint32*)((const Uint8*)src->pixels + (size_t)(srcY + y) * src->pitch) + srcX;
        Uint32* out =
            (Uint32*)((Uint8*)dst->pixels + (size_t)(dstRect->y + y) * dst->pitch) + dstRect->x;
        blendRow(in, out, w);
    }
    return 0;
}

// Pictures are mostly wholly transparent or wholly opaque; four such pixels at a time are
// skipped or copied in one step, and only groups with a partly transparent pixel are blended
// one by one.
static void blendRow(const Uint32* src, Uint32* dst, int w) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32((int)ARGB_ALPHA);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= w; i += 4) {
        const __m128i s = _mm_loadu_si128((const __m128i*)(src + i));
        const __m128i a = _mm_and_si128(s, alpha);
        const __m128i opaque = _mm_cmpeq_epi32(a, alpha);
        const int opaqueBits = _mm_movemask_epi8(opaque);
        const int clearBits = _mm_movemask_epi8(_mm_cmpeq_epi32(a, zero));
        if (clearBits == 0xffff) {
            continue;
        }
        if ((opaqueBits | clearBits) == 0xffff) {
            const __m128i d = _mm_loadu_si128((const __m128i*)(dst + i));
            const __m128i copied =
                _mm_or_si128(_mm_andnot_si128(alpha, s), _mm_and_si128(d, alpha));
            _mm_storeu_si128((__m128i*)(dst + i), _mm_or_si128(_mm_and_si128(opaque, copied),
                                                               _mm_andnot_si128(opaque, d)));
            continue;
        }
        for (int j = i; j < i + 4; j++) {
            dst[j] = blendPixel(src[j], dst[j]);
        }
    }
#endif
    for (; i < w; i++) {
        dst[i] = blendPixel(src[i], dst[i]);
    }
}

// The classic library's blend of one pixel: red and blue side by side, then green, each
// difference scaled by alpha / 256 in unsigned 32-bit arithmetic; an opaque pixel replaces the
// colour; the destination keeps its own top byte either way.
static Uint32 blendPixel(Uint32 s, Uint32 d) {
    const Uint32 a = s >> 24;
    const Uint32 keep = d & ARGB_ALPHA;
    if (a == 0) {
        return d;
    }
    if (a == 0xff) {
        return (s & ~ARGB_ALPHA) | keep;
    }
    const Uint32 rbMask = ARGB_RED | ARGB_BLUE;
    const Uint32 sRb = s & rbMask;
    const Uint32 dRb = d & rbMask;
    const Uint32 rb = (dRb + ((sRb - dRb) * a >> 8)) & rbMask;
    const Uint32 sG = s & ARGB_GREEN;
    const Uint32 dG = d & ARGB_GREEN;
    const Uint32 g = (dG + ((sG - dG) * a >> 8)) & ARGB_GREEN;
    return rb | g | keep;
}

static bool surfacesOverlap(const SDL_Surface* a, const SDL_Surface* b) {
    const Uint8* aBegin = (const Uint8*)a->pixels;
    const Uint8* aEnd = aBegin + (size_t)a->h * a->pitch;
    const Uint8* bBegin = (const Uint8*)b->pixels;
    const Uint8* bEnd = bBegin + (size_t)b->h * b->pitch;
    return aBegin < bEnd && bBegin < aEnd;
}

// Once: SDL's own blend of pixels whose rounding tells its blitters apart, onto destinations
// with and without an alpha channel, against blendPixel.
static bool probeSdlBlend(void) {
    if (sdlBlendMatches >= 0) {
        return sdlBlendMatches == 1;
    }
    const Uint32 src[] = {0x80FF0000u, 0x01FFFFFFu, 0xFE123456u, 0x7F00FF00u,
                          0xC0ABCDEFu, 0x00FFFFFFu, 0xFF000000u, 0x40808080u};
    const Uint32 dst[] = {0x000000FFu, 0x00000000u, 0x00FFFFFFu, 0xAB654321u,
                          0x12345678u, 0xFFFFFFFFu, 0x00FFFFFFu, 0x7F7F7F7Fu};
    constexpr int count = (int)(sizeof(src) / sizeof(src[0]));
    SDL_Surface* picture = SDL_CreateRGBSurface(SDL_SWSURFACE, count, 1, 32, ARGB_RED, ARGB_GREEN,
                                                ARGB_BLUE, ARGB_ALPHA);
    bool same = picture != NULL && SDL_SetAlpha(picture, SDL_SRCALPHA, SDL_ALPHA_OPAQUE) == 0;
    // Both destinations live at once: SDL keeps a picture's blit set-up for one destination
    // address, which a second surface allocated after freeing the first could take over.
    SDL_Surface* onto[] = {
        SDL_CreateRGBSurface(SDL_SWSURFACE, count, 1, 32, ARGB_RED, ARGB_GREEN, ARGB_BLUE, 0),
        SDL_CreateRGBSurface(SDL_SWSURFACE, count, 1, 32, ARGB_RED, ARGB_GREEN, ARGB_BLUE,
                             ARGB_ALPHA),
    };
    for (SDL_Surface* d : onto) {
        same = same && d != NULL;
        if (!same) {
            break;
        }
        memcpy(picture->pixels, src, sizeof(src));
        memcpy(d->pixels, dst, sizeof(dst));
        SDL_Rect at = {0, 0, 0, 0};
        same = SDL_UpperBlit(picture, NULL, d, &at) == 0;
        for (int i = 0; same && i < count; i++) {
            same = ((const Uint32*)d->pixels)[i] == blendPixel(src[i], dst[i]);
        }
    }
    SDL_FreeSurface(onto[0]);
    SDL_FreeSurface(onto[1]);
    SDL_FreeSurface(picture);
    sdlBlendMatches = same ? 1 : 0;
    return same;
}

// One axis of SDL_UpperBlit's clipping: the source range cut to the picture (a negative start
// moves the destination on), then the destination range cut to the clip rectangle.
static void clipAxis(int partStart, int partSize, int pictureSize, int clipStart, int clipSize,
                     Sint16* dstStart, int* srcStart, int* size) {
    int start = partStart;
    int n = partSize;
    if (start < 0) {
        n += start;
        *dstStart = (Sint16)(*dstStart - start);
        start = 0;
    }
    n = pictureSize - start < n ? pictureSize - start : n;
    int cut = clipStart - *dstStart;
    if (cut > 0) {
        n -= cut;
        *dstStart = (Sint16)(*dstStart + cut);
        start += cut;
    }
    cut = *dstStart + n - clipStart - clipSize;
    if (cut > 0) {
        n -= cut;
    }
    *srcStart = start;
    *size = n;
}
