// What every result of the image-loading layer must satisfy, checked the fuzzer way: a broken
// promise prints what broke and aborts, so libFuzzer keeps the input as a crash.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

inline void FuzzFail(const char* path, const char* what) {
    fprintf(stderr, "%s: %s\n", path, what);
    abort();
}

// A refusal carries a reason; a surface is 24-bit RGB or 32-bit RGBA, rows packed, owning its
// pixels, and every one of its w * h pixels can be read (the sanitizer sees any that can't).
inline void CheckLoadResult(SDL_Surface* s, const char* path) {
    if (s == NULL) {
        const char* error = SDL_GetError();
        if (error == NULL || error[0] == '\0') {
            FuzzFail(path, "refused without setting an error");
        }
        return;
    }
    const int bpp = s->format->BytesPerPixel;
    if (s->w <= 0 || s->h <= 0) {
        FuzzFail(path, "surface of empty size");
    }
    if (bpp != 3 && bpp != 4) {
        FuzzFail(path, "surface neither 3 nor 4 bytes per pixel");
    }
    if (s->pitch != s->w * bpp) {
        FuzzFail(path, "pitch is not width times bytes per pixel");
    }
    if (s->pixels == NULL || (s->flags & SDL_PREALLOC) != 0) {
        FuzzFail(path, "surface does not own its pixels");
    }
    const Uint8* p = (const Uint8*)s->pixels;
    const size_t bytes = (size_t)s->pitch * (size_t)s->h;
    unsigned sum = 0;
    for (size_t i = 0; i < bytes; ++i) {
        sum += p[i];
    }
    volatile unsigned sink = sum;
    (void)sink;
}

// The colour type in the IHDR chunk, which the decoder wants first or right after iPhone CgBI
// chunks; -1 when there is no such IHDR.
inline int PngColourType(const Uint8* data, size_t size) {
    constexpr size_t SIGNATURE_SIZE = 8;
    constexpr size_t CHUNK_OVERHEAD = 12; // length, type, CRC
    constexpr size_t COLOUR_TYPE_AT = 9;  // within the IHDR data
    size_t pos = SIGNATURE_SIZE;
    while (pos + 8 <= size) {
        const size_t length = ((size_t)data[pos] << 24) | ((size_t)data[pos + 1] << 16) |
                              ((size_t)data[pos + 2] << 8) | (size_t)data[pos + 3];
        const Uint8* type = data + pos + 4;
        if (memcmp(type, "IHDR", 4) == 0) {
            return pos + 8 + COLOUR_TYPE_AT < size ? data[pos + 8 + COLOUR_TYPE_AT] : -1;
        }
        if (memcmp(type, "CgBI", 4) != 0 || length > size) {
            return -1;
        }
        pos += CHUNK_OVERHEAD + length;
    }
    return -1;
}

// True when walking the chunks from the signature on meets a length field of 2^31 or more. The
// decoder skips such a chunk as a negative count: from memory that jumps to the end of the data,
// from a stream it drops only what it has buffered and reads on from the stream, so the two
// paths may part ways from there, each of them cleanly.
inline bool PngHasOverlongChunk(const Uint8* data, size_t size) {
    constexpr size_t SIGNATURE_SIZE = 8;
    constexpr size_t CHUNK_OVERHEAD = 12; // length, type, CRC
    constexpr size_t LONGEST_CHUNK = 0x7FFFFFFF;
    size_t pos = SIGNATURE_SIZE;
    while (pos + 4 <= size) {
        const size_t length = ((size_t)data[pos] << 24) | ((size_t)data[pos + 1] << 16) |
                              ((size_t)data[pos + 2] << 8) | (size_t)data[pos + 3];
        if (length > LONGEST_CHUNK) {
            return true;
        }
        pos += CHUNK_OVERHEAD + length;
    }
    return false;
}

// Both loaders decode the same bytes with the same decoder, so they must agree on success, size,
// pixel format and, when asked, every pixel. Paletted pictures are not asked: the decoder looks
// up pixel indices past the PLTE entries in its uninitialised stack palette, so those pixels
// differ from call to call.
inline void CheckSameResult(SDL_Surface* a, SDL_Surface* b, bool comparePixels, const char* path) {
    if ((a == NULL) != (b == NULL)) {
        FuzzFail(path, a == NULL ? "only the second path decoded the picture"
                                 : "only the first path decoded the picture");
    }
    if (a == NULL) {
        return;
    }
    if (a->w != b->w || a->h != b->h || a->format->BytesPerPixel != b->format->BytesPerPixel ||
        a->format->Amask != b->format->Amask) {
        FuzzFail(path, "the two paths made surfaces of different size or format");
    }
    if (comparePixels && memcmp(a->pixels, b->pixels, (size_t)a->pitch * (size_t)a->h) != 0) {
        FuzzFail(path, "the two paths decoded different pixels");
    }
}
