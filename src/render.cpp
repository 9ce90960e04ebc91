// The software renderer: every pixel of a frame can come from here. Clipping, stepping and
// blending follow SDL 1.2's own software blitters operation for operation (the equivalence tests
// hold them to the library pixel for pixel), written for the surfaces the game draws on: rows
// are computed once and repeated, and opaque or empty runs of a picture are copied or skipped.
#include "render.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "pixels.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

enum {
    // SDL 1.2's stretch steps through the source in 16.16 fixed point; wider sources overflow it.
    STRETCH_MAX_SOURCE_SIDE = 32767,
    // The widest stretch a 16-bit rectangle can ask for.
    STRETCH_MAX_DEST_SIDE = 65535,
    // Pixels of one 16-byte store; an enlarged 32-bit row is written one source pixel at a time,
    // spread over one such store, or two when a pixel repeats more than four times.
    STRETCH_STORE_PIXELS = 4,
    STRETCH_MAX_RUN = 2 * STRETCH_STORE_PIXELS,
    // A 16.16 fixed-point one.
    FIXED_ONE = 0x10000,
};

// Flags under which a picture is something other than plain pixels to copy.
constexpr Uint32 BLIT_KIND_FLAGS = SDL_SRCALPHA | SDL_SRCCOLORKEY | SDL_RLEACCEL | SDL_RLEACCELOK;

// Which of the classic library's blenders a picture with its own alpha meets on a surface: it
// picks one by the two layouts, and each rounds in its own way.
typedef enum BlendKind {
    BLEND_NONE,      // not a pair this renderer blends
    BLEND_PACKED_32, // 32-bit onto 32-bit of the same colour layout: two channels at once
    BLEND_TO_565,    // onto 16-bit 5-6-5 with five-bit alpha, all channels at once
    BLEND_TO_555,    // onto 16-bit 5-5-5, likewise
    BLEND_CHANNELS,  // any other true-colour surface: channel by channel
} BlendKind;

// A true-colour layout unpacked as SDL unpacks it: each channel's place and lost bits.
typedef struct Channels {
    int bytes;
    Uint32 mask[4]; // red, green, blue, alpha
    int shift[4];
    int loss[4];
} Channels;

// A 16-bit layout as the library's 16-bit blends take a 32-bit picture's channels into it: the
// shifts from the picture's red and green bytes down to their fields, and the fields themselves;
// spread is the blending word's mask, green moved above the low half.
typedef struct Layout16 {
    int redShift;
    Uint32 red;
    int greenShift;
    Uint32 green;
    Uint32 spread;
} Layout16;

// One pixel of a 24-bit surface, copied as a whole.
typedef struct Pixel24 {
    Uint8 bytes[3];
} Pixel24;

constexpr Layout16 LAYOUT_565 = {8, 0xF800u, 5, 0x07E0u, 0x07E0F81Fu};
constexpr Layout16 LAYOUT_555 = {9, 0x7C00u, 6, 0x03E0u, 0x03E07C1Fu};

// Source column of every destination column of the stretch being drawn; reused by each call.
static Uint16 stretchColumns[STRETCH_MAX_DEST_SIDE + 1];
// For an enlargement: how many destination columns repeat each source column (vector stores
// only: a target without them never writes runs).
[[maybe_unused]] static Uint16 stretchRuns[STRETCH_MAX_SOURCE_SIDE + 1];

static bool inMemory(const SDL_Surface* s);
static bool surfacesOverlap(const SDL_Surface* a, const SDL_Surface* b);
static bool sameFormat(const SDL_PixelFormat* a, const SDL_PixelFormat* b);
static BlendKind blendKind(const SDL_Surface* src, const SDL_Surface* dst);
static bool copyFits(const SDL_Surface* src, const SDL_Surface* dst);
static void clipAxis(int partStart, int partSize, int pictureSize, int clipStart, int clipSize,
                     Sint16* dstStart, int* srcStart, int* size);
static void blendRow(BlendKind kind, const Uint8* src, Uint8* dst, int w, const Channels* sc,
                     const Channels* dc);
static void blendPacked(const Uint32* src, Uint32* dst, int w);
static Uint32 blendPixel(Uint32 s, Uint32 d);
static void blend16(const Uint32* src, Uint16* dst, int w, const Layout16* l);
static void blendChannels(const Uint8* src, Uint8* dst, int w, const Channels* sc,
                          const Channels* dc);
static Channels channelsOf(const SDL_PixelFormat* f);
static bool stretchRectsValid(SDL_Surface* src, const PixelRect* sr, SDL_Surface* dst,
                              const PixelRect* dr, bool report);
static void stretchAny(SDL_Surface* src, const PixelRect* sr, SDL_Surface* dst, const PixelRect* dr,
                       int firstSource, int lastSource, int* firstRow, int* rows);
template <typename Pixel>
static void stretchRows(SDL_Surface* src, const PixelRect* sr, SDL_Surface* dst,
                        const PixelRect* dr, int firstSource, int lastSource, int* firstRow,
                        int* rows);
static void mapColumns(int srcW, int dstW);
static int planRuns(int dstW, int* storePixels);
static void writeRunRow(const Uint32* in, Uint32* out, int dstW, int runSources, int storePixels);
static void fillRow(Uint8* row, int bytesPerPixel, int w, Uint32 colour);

SDL_bool RenderCanBlit(SDL_Surface* src, SDL_Surface* dst) {
    return blendKind(src, dst) != BLEND_NONE || copyFits(src, dst) ? SDL_TRUE : SDL_FALSE;
}

SDL_bool RenderBlendsAlpha(SDL_Surface* src, SDL_Surface* dst) {
    return blendKind(src, dst) != BLEND_NONE ? SDL_TRUE : SDL_FALSE;
}

int RenderBlit(SDL_Surface* src, const PixelRect* srcRect, SDL_Surface* dst, PixelRect* dstRect) {
    if (src == NULL || dst == NULL) {
        SDL_SetError("SDL_UpperBlit: passed a NULL surface");
        return -1;
    }
    if (src->locked != 0 || dst->locked != 0) {
        SDL_SetError("Surfaces must not be locked during blit");
        return -1;
    }
    const BlendKind blend = blendKind(src, dst);
    if (blend == BLEND_NONE && !copyFits(src, dst)) {
        SDL_SetError("RenderBlit: this picture cannot be drawn onto this surface");
        return -1;
    }
    PixelRect wholeDst = {0, 0, 0, 0};
    PixelRect* at = dstRect != NULL ? dstRect : &wholeDst;
    const PixelRect whole = {0, 0, (Uint16)src->w, (Uint16)src->h};
    const PixelRect* part = srcRect != NULL ? srcRect : &whole;
    int srcX = 0;
    int srcY = 0;
    int w = 0;
    int h = 0;
    // A rectangle without a given part covers the picture as an int does, beyond 16 bits too.
    clipAxis(part->x, srcRect != NULL ? part->w : src->w, src->w, dst->clip_rect.x,
             dst->clip_rect.w, &at->x, &srcX, &w);
    clipAxis(part->y, srcRect != NULL ? part->h : src->h, src->h, dst->clip_rect.y,
             dst->clip_rect.h, &at->y, &srcY, &h);
    if (w <= 0 || h <= 0) {
        at->w = 0;
        at->h = 0;
        return 0;
    }
    at->w = (Uint16)w;
    at->h = (Uint16)h;

    const int srcBpp = src->format->BytesPerPixel;
    const int dstBpp = dst->format->BytesPerPixel;
    const Channels sc = channelsOf(src->format);
    const Channels dc = channelsOf(dst->format);
    for (int y = 0; y < h; y++) {
        const Uint8* in = (const Uint8*)src->pixels + (size_t)(srcY + y) * src->pitch +
                          (size_t)srcX * (size_t)srcBpp;
        Uint8* out =
            (Uint8*)dst->pixels + (size_t)(at->y + y) * dst->pitch + (size_t)at->x * (size_t)dstBpp;
        if (blend != BLEND_NONE) {
            blendRow(blend, in, out, w, &sc, &dc);
        } else {
            memcpy(out, in, (size_t)w * (size_t)srcBpp);
        }
    }
    return 0;
}

SDL_bool RenderCanStretch(SDL_Surface* src, SDL_Surface* dst) {
    if (!inMemory(src) || !inMemory(dst) || surfacesOverlap(src, dst) ||
        src->format->BitsPerPixel != dst->format->BitsPerPixel) {
        return SDL_FALSE;
    }
    const int bpp = dst->format->BytesPerPixel;
    return bpp >= 1 && bpp <= 4 ? SDL_TRUE : SDL_FALSE;
}

int RenderStretch(SDL_Surface* src, const PixelRect* srcRect, SDL_Surface* dst,
                  const PixelRect* dstRect) {
    if (src == NULL || dst == NULL) {
        SDL_SetError("RenderStretch: passed a NULL surface");
        return -1;
    }
    if (src->format->BitsPerPixel != dst->format->BitsPerPixel) {
        SDL_SetError("Only works with same format surfaces");
        return -1;
    }
    const PixelRect fullSrc = {0, 0, (Uint16)src->w, (Uint16)src->h};
    const PixelRect fullDst = {0, 0, (Uint16)dst->w, (Uint16)dst->h};
    const PixelRect* sr = srcRect != NULL ? srcRect : &fullSrc;
    const PixelRect* dr = dstRect != NULL ? dstRect : &fullDst;
    if (!stretchRectsValid(src, sr, dst, dr, true)) {
        return -1;
    }
    if (!RenderCanStretch(src, dst)) {
        SDL_SetError("RenderStretch: these surfaces cannot be stretched into each other");
        return -1;
    }
    // Nothing to draw, and SDL's own stepping would divide by the empty size.
    if (dr->w == 0 || dr->h == 0 || sr->w == 0 || sr->h == 0) {
        return 0;
    }
    if (sr->w > STRETCH_MAX_SOURCE_SIDE || sr->h > STRETCH_MAX_SOURCE_SIDE) {
        SDL_SetError("RenderStretch: source wider or taller than %d pixels",
                     (int)STRETCH_MAX_SOURCE_SIDE);
        return -1;
    }
    int first = 0;
    int rows = 0;
    stretchAny(src, sr, dst, dr, sr->y, sr->y + sr->h - 1, &first, &rows);
    return 0;
}

SDL_bool RenderCanStretchRows(SDL_Surface* src, SDL_Surface* dst, const PixelRect* dstRect) {
    if (src == NULL || dst == NULL || dstRect == NULL || !RenderCanStretch(src, dst)) {
        return SDL_FALSE;
    }
    const PixelRect sr = {0, 0, (Uint16)src->w, (Uint16)src->h};
    return stretchRectsValid(src, &sr, dst, dstRect, false) && dstRect->w != 0 && dstRect->h != 0 &&
                   sr.w != 0 && sr.h != 0 && sr.w <= STRETCH_MAX_SOURCE_SIDE &&
                   sr.h <= STRETCH_MAX_SOURCE_SIDE
               ? SDL_TRUE
               : SDL_FALSE;
}

int RenderStretchRows(SDL_Surface* src, SDL_Surface* dst, const PixelRect* dstRect, int firstSource,
                      int lastSource, PixelRect* written) {
    if (written == NULL || !RenderCanStretchRows(src, dst, dstRect)) {
        return 1;
    }
    const PixelRect sr = {0, 0, (Uint16)src->w, (Uint16)src->h};
    int firstRow = 0;
    int rows = 0;
    stretchAny(src, &sr, dst, dstRect, firstSource, lastSource, &firstRow, &rows);
    written->x = dstRect->x;
    written->y = (Sint16)firstRow;
    written->w = rows > 0 ? dstRect->w : 0;
    written->h = (Uint16)rows;
    return 0;
}

SDL_bool RenderCanFill(SDL_Surface* dst) {
    if (!inMemory(dst)) {
        return SDL_FALSE;
    }
    const int bpp = dst->format->BytesPerPixel;
    return bpp >= 1 && bpp <= 4 && dst->format->BitsPerPixel >= 8 ? SDL_TRUE : SDL_FALSE;
}

int RenderFill(SDL_Surface* dst, const PixelRect* rect, Uint32 colour) {
    if (dst == NULL) {
        SDL_SetError("RenderFill: passed a NULL surface");
        return -1;
    }
    if (!RenderCanFill(dst)) {
        SDL_SetError("RenderFill: this surface cannot be filled");
        return -1;
    }
    const SDL_Rect& clip = dst->clip_rect;
    int x = clip.x;
    int y = clip.y;
    int w = clip.w;
    int h = clip.h;
    if (rect != NULL) {
        // SDL_IntersectRect, in ints: an empty intersection fills nothing.
        const int left = rect->x > clip.x ? rect->x : clip.x;
        const int right = rect->x + rect->w < clip.x + clip.w ? rect->x + rect->w : clip.x + clip.w;
        const int top = rect->y > clip.y ? rect->y : clip.y;
        const int bottom =
            rect->y + rect->h < clip.y + clip.h ? rect->y + rect->h : clip.y + clip.h;
        x = left;
        y = top;
        w = right - left > 0 ? right - left : 0;
        h = bottom - top > 0 ? bottom - top : 0;
    }
    if (w <= 0 || h <= 0) {
        return 0;
    }
    const int bpp = dst->format->BytesPerPixel;
    Uint8* row = (Uint8*)dst->pixels + (size_t)y * dst->pitch + (size_t)x * (size_t)bpp;
    // A palette index fills every byte, as SDL fills it.
    const int fillBytes = dst->format->palette != NULL ? 1 : bpp;
    const int fillW = dst->format->palette != NULL ? w * bpp : w;
    for (int i = 0; i < h; i++) {
        fillRow(row, fillBytes, fillW, colour);
        row += dst->pitch;
    }
    return 0;
}

Uint32 RenderMapRGB(const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b) {
    return PixelMapRGB(format, r, g, b);
}

int RenderDarken(SDL_Surface* dst, int eighths) {
    if (dst == NULL || eighths < 0 || eighths > 8) {
        SDL_SetError("RenderDarken: passed a NULL surface or a level outside 0 to 8");
        return -1;
    }
    const int bpp = dst->format->BytesPerPixel;
    if (!inMemory(dst) || bpp < 2 || dst->format->palette != NULL) {
        SDL_SetError("RenderDarken: this surface cannot be darkened");
        return -1;
    }
    if (eighths == 8) {
        return 0;
    }
    const Channels c = channelsOf(dst->format);
    const Uint32 colour = c.mask[0] | c.mask[1] | c.mask[2];
    const Uint32 m = (Uint32)eighths;
    // Red and blue as one word apart from green: no channel's product reaches the next one.
    const bool packed = bpp == 4 && (c.mask[0] | c.mask[2]) == 0x00FF00FFu && c.mask[1] == 0xFF00u;
    for (int y = 0; y < dst->h; y++) {
        Uint8* row = (Uint8*)dst->pixels + (size_t)y * dst->pitch;
        for (int x = 0; x < dst->w; x++) {
            Uint8* at = row + (size_t)x * (size_t)bpp;
            Uint32 p = 0;
            if (bpp == 4) {
                p = *(Uint32*)at;
            } else if (bpp == 2) {
                p = *(Uint16*)at;
            } else {
                p = (Uint32)at[0] | (Uint32)at[1] << 8 | (Uint32)at[2] << 16;
            }
            Uint32 out = p & ~colour;
            if (packed) {
                out |=
                    ((p & 0x00FF00FFu) * m >> 3 & 0x00FF00FFu) | ((p & 0xFF00u) * m >> 3 & 0xFF00u);
            } else {
                for (int k = 0; k < 3; k++) {
                    out |= ((p & c.mask[k]) >> c.shift[k]) * m >> 3 << c.shift[k];
                }
            }
            if (bpp == 4) {
                *(Uint32*)at = out;
            } else if (bpp == 2) {
                *(Uint16*)at = (Uint16)out;
            } else {
                at[0] = (Uint8)out;
                at[1] = (Uint8)(out >> 8);
                at[2] = (Uint8)(out >> 16);
            }
        }
    }
    return 0;
}

// Pixels the renderer may read and write directly: no lock needed, none held, not on a card.
// SDL 1.2's SDL_MUSTLOCK asks the same flags (and a video-memory offset, which only hardware
// surfaces have); the browser's SDL headers define that macro as 1 for every surface.
// A flag counts only with all of its bits: the browser's headers give SDL_HWSURFACE two, one of
// them SDL_PREALLOC's, which a picture borrowing its pixels carries.
static bool inMemory(const SDL_Surface* s) {
    if (s == NULL || s->pixels == NULL || s->format == NULL || s->locked != 0) {
        return false;
    }
    const Uint32 elsewhere[] = {SDL_HWSURFACE, SDL_ASYNCBLIT, SDL_RLEACCEL};
    return std::none_of(std::begin(elsewhere), std::end(elsewhere),
                        [s](Uint32 flag) { return (s->flags & flag) == flag; });
}

// Rows are read and written in one pass each; SDL's row by row order would differ on shared
// pixels.
static bool surfacesOverlap(const SDL_Surface* a, const SDL_Surface* b) {
    const Uint8* aBegin = (const Uint8*)a->pixels;
    const Uint8* aEnd = aBegin + (size_t)a->h * a->pitch;
    const Uint8* bBegin = (const Uint8*)b->pixels;
    const Uint8* bEnd = bBegin + (size_t)b->h * b->pitch;
    return aBegin < bEnd && bBegin < aEnd;
}

static bool sameFormat(const SDL_PixelFormat* a, const SDL_PixelFormat* b) {
    return a->BitsPerPixel == b->BitsPerPixel && a->BytesPerPixel == b->BytesPerPixel &&
           a->Rmask == b->Rmask && a->Gmask == b->Gmask && a->Bmask == b->Bmask &&
           a->Amask == b->Amask;
}

// The pictures the game loads: 32-bit with eight-bit colour channels and alpha in the top byte,
// blended (SDL_SRCALPHA) onto a true-colour surface. The classic library's choice of blender
// follows, layouts and all; rows go by whole pixels.
static BlendKind blendKind(const SDL_Surface* src, const SDL_Surface* dst) {
    if (!inMemory(src) || !inMemory(dst) || surfacesOverlap(src, dst) ||
        (src->flags & BLIT_KIND_FLAGS) != SDL_SRCALPHA || dst->format->palette != NULL) {
        return BLEND_NONE;
    }
    const SDL_PixelFormat* sf = src->format;
    const SDL_PixelFormat* df = dst->format;
    const Uint32 colour = sf->Rmask | sf->Gmask | sf->Bmask;
    const int dstBpp = df->BytesPerPixel;
    if (sf->BytesPerPixel != 4 || sf->Amask != ARGB_ALPHA || colour != 0x00FFFFFFu ||
        (sf->Rmask | sf->Gmask) == colour || (sf->Gmask | sf->Bmask) == colour ||
        src->pitch % 4 != 0 || dstBpp < 2 || dstBpp > 4 ||
        (dstBpp != 3 && dst->pitch % dstBpp != 0)) {
        return BLEND_NONE;
    }
    if (dstBpp == 4 && sf->Rmask == df->Rmask && sf->Gmask == df->Gmask && sf->Bmask == df->Bmask) {
        return BLEND_PACKED_32;
    }
    if (dstBpp == 2 && sf->Gmask == ARGB_GREEN &&
        ((sf->Rmask == ARGB_BLUE && df->Rmask == 0x1F) ||
         (sf->Bmask == ARGB_BLUE && df->Bmask == 0x1F))) {
        if (df->Gmask == 0x7E0) {
            return BLEND_TO_565;
        }
        if (df->Gmask == 0x3E0) {
            return BLEND_TO_555;
        }
    }
    return BLEND_CHANNELS;
}

// Plain pixels onto a surface of their own format are copied byte for byte.
static bool copyFits(const SDL_Surface* src, const SDL_Surface* dst) {
    return inMemory(src) && inMemory(dst) && !surfacesOverlap(src, dst) &&
           (src->flags & BLIT_KIND_FLAGS) == 0 && src->format->palette == NULL &&
           dst->format->palette == NULL && src->format->BytesPerPixel >= 1 &&
           sameFormat(src->format, dst->format);
}

// One axis of SDL_UpperBlit's clipping: the source range cut to the picture (a negative start
// moves the destination on), then the destination range cut to the clip rectangle. The
// destination start stays a 16-bit field throughout, as in SDL's rectangle.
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

static void blendRow(BlendKind kind, const Uint8* src, Uint8* dst, int w, const Channels* sc,
                     const Channels* dc) {
    switch (kind) {
        case BLEND_PACKED_32:
            blendPacked((const Uint32*)src, (Uint32*)dst, w);
            break;
        case BLEND_TO_565:
            blend16((const Uint32*)src, (Uint16*)dst, w, &LAYOUT_565);
            break;
        case BLEND_TO_555:
            blend16((const Uint32*)src, (Uint16*)dst, w, &LAYOUT_555);
            break;
        default:
            blendChannels(src, dst, w, sc, dc);
            break;
    }
}

// Pictures are mostly wholly transparent or wholly opaque; four such pixels at a time are
// skipped or copied in one step, and only groups with a partly transparent pixel are blended
// one by one.
static void blendPacked(const Uint32* src, Uint32* dst, int w) {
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

// The classic library's blends onto 5-6-5 and 5-5-5: alpha cut to five bits, the three channels
// spread into one word (green above, red and blue below) and blended at once; an opaque pixel is
// converted, a transparent one skipped.
static void blend16(const Uint32* src, Uint16* dst, int w, const Layout16* l) {
    for (int i = 0; i < w; i++) {
        Uint32 s = src[i];
        const Uint32 alpha = s >> 27;
        if (alpha == 0) {
            continue;
        }
        const Uint32 red = s >> l->redShift & l->red;
        const Uint32 green = s >> l->greenShift & l->green;
        const Uint32 blue = s >> 3 & 0x1Fu;
        if (alpha == (0xFFu >> 3)) {
            dst[i] = (Uint16)(red + green + blue);
            continue;
        }
        Uint32 d = dst[i];
        s = (green << 16) + red + blue;
        d = (d | d << 16) & l->spread;
        d += (s - d) * alpha >> 5;
        d &= l->spread;
        dst[i] = (Uint16)(d | d >> 16);
    }
}

// The classic library's general blender: both pixels unpacked to channels, each channel moved
// by (source - destination) * alpha, plus 255, over 256, in unsigned 32-bit arithmetic, and packed
// again keeping the destination's alpha. A channel that wraps below zero carries its high bits
// into the packing as the library's does; three-byte pixels are written a byte per channel.
static void blendChannels(const Uint8* src, Uint8* dst, int w, const Channels* sc,
                          const Channels* dc) {
    for (int i = 0; i < w; i++) {
        const Uint32 sp = PixelRead(src + (size_t)i * 4, 4);
        const Uint32 sA = ((sp & sc->mask[3]) >> sc->shift[3]) << sc->loss[3];
        if (sA == 0) {
            continue;
        }
        Uint8* out = dst + (size_t)i * (size_t)dc->bytes;
        const Uint32 dp = PixelRead(out, dc->bytes);
        Uint32 c[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4; k++) {
            const Uint32 sk = ((sp & sc->mask[k]) >> sc->shift[k]) << sc->loss[k];
            const Uint32 dk = ((dp & dc->mask[k]) >> dc->shift[k]) << dc->loss[k];
            c[k] = k == 3 ? dk : (((sk - dk) * sA + 255) >> 8) + dk;
        }
        if (dc->bytes == 3) {
            for (int k = 0; k < 3; k++) {
                out[dc->shift[k] / 8] = (Uint8)c[k];
            }
            continue;
        }
        Uint32 pixel = 0;
        for (int k = 0; k < 4; k++) {
            pixel |= (c[k] >> dc->loss[k]) << dc->shift[k];
        }
        if (dc->bytes == 2) {
            const Uint16 p16 = (Uint16)pixel;
            memcpy(out, &p16, 2);
        } else {
            memcpy(out, &pixel, 4);
        }
    }
}

static Channels channelsOf(const SDL_PixelFormat* f) {
    Channels c = {
        f->BytesPerPixel, {f->Rmask, f->Gmask, f->Bmask, f->Amask}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    for (int k = 0; k < 4; k++) {
        c.shift[k] = PixelMaskShift(c.mask[k]);
        c.loss[k] = PixelMaskLoss(c.mask[k]);
    }
    return c;
}

// SDL_SoftStretch's checks of the two rectangles, in its order and with its messages.
static bool stretchRectsValid(SDL_Surface* src, const PixelRect* sr, SDL_Surface* dst,
                              const PixelRect* dr, bool report) {
    if (sr->x < 0 || sr->y < 0 || sr->x + sr->w > src->w || sr->y + sr->h > src->h) {
        if (report) {
            SDL_SetError("Invalid source blit rectangle");
        }
        return false;
    }
    if (dr->x < 0 || dr->y < 0 || dr->x + dr->w > dst->w || dr->y + dr->h > dst->h) {
        if (report) {
            SDL_SetError("Invalid destination blit rectangle");
        }
        return false;
    }
    return true;
}

static void stretchAny(SDL_Surface* src, const PixelRect* sr, SDL_Surface* dst, const PixelRect* dr,
                       int firstSource, int lastSource, int* firstRow, int* rows) {
    switch (dst->format->BytesPerPixel) {
        case 1:
            stretchRows<Uint8>(src, sr, dst, dr, firstSource, lastSource, firstRow, rows);
            break;
        case 2:
            stretchRows<Uint16>(src, sr, dst, dr, firstSource, lastSource, firstRow, rows);
            break;
        case 3:
            stretchRows<Pixel24>(src, sr, dst, dr, firstSource, lastSource, firstRow, rows);
            break;
        default:
            stretchRows<Uint32>(src, sr, dst, dr, firstSource, lastSource, firstRow, rows);
            break;
    }
}

// SDL's stepping: a 16.16 position starts at one whole step and moves by source / destination
// (the quotient truncated); each time it reaches a whole step, the next source row or column is
// taken. Rows are stepped here as SDL steps them; columns once into stretchColumns. A row is
// computed once and the rows that repeat it are copied. Only the destination rows of source
// rows firstSource..lastSource are written; *firstRow and *rows say which.
template <typename Pixel>
static void stretchRows(SDL_Surface* src, const PixelRect* sr, SDL_Surface* dst,
                        const PixelRect* dr, int firstSource, int lastSource, int* firstRow,
                        int* rows) {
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
    int pos = FIXED_ONE;
    const int inc = (sr->h << 16) / dr->h;
    int srcRow = sr->y - 1;
    const Uint8* prevRow = NULL;
    *firstRow = 0;
    *rows = 0;
    for (int r = 0; r < dr->h; r++) {
        bool advanced = false;
        while (pos >= FIXED_ONE) {
            srcRow++;
            pos -= FIXED_ONE;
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
        if (!advanced && prevRow != NULL) {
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
    int pos = FIXED_ONE;
    const int inc = (srcW << 16) / dstW;
    int column = -1;
    for (int i = 0; i < dstW; i++) {
        while (pos >= FIXED_ONE) {
            column++;
            pos -= FIXED_ONE;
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

// The low bytes of the pixel value, in memory order, as the classic library writes them on a
// little-endian machine.
static void fillRow(Uint8* row, int bytesPerPixel, int w, Uint32 colour) {
    switch (bytesPerPixel) {
        case 1:
            memset(row, (int)(Uint8)colour, (size_t)w);
            break;
        case 2: {
            const Uint16 c = (Uint16)colour;
            for (int i = 0; i < w; i++) {
                memcpy(row + (size_t)i * 2, &c, 2);
            }
            break;
        }
        case 3: {
            const Uint8 c[3] = {(Uint8)colour, (Uint8)(colour >> 8), (Uint8)(colour >> 16)};
            for (int i = 0; i < w; i++) {
                memcpy(row + (size_t)i * 3, c, 3);
            }
            break;
        }
        default:
            for (int i = 0; i < w; i++) {
                memcpy(row + (size_t)i * 4, &colour, 4);
            }
            break;
    }
}
