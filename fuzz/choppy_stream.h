// A seekable read-only SDL stream over a memory buffer that hands out only a few bytes per read,
// cycling through 1, 3, 7 and 13, so that every read a decoder makes ends on an awkward
// boundary. Shared by the stream fuzz target and the regression-corpus test.
#pragma once

#include <SDL.h>

#include <cstdlib>

constexpr int CHOPPY_PIECE_SIZES[] = {1, 3, 7, 13};
constexpr int CHOPPY_PIECE_COUNT = (int)(sizeof(CHOPPY_PIECE_SIZES) / sizeof(int));

struct ChoppyStream {
    const Uint8* data; // not owned
    int size;
    int pos;
    int piece; // index into CHOPPY_PIECE_SIZES of the limit of the next read
};

inline ChoppyStream* ChoppyState(SDL_RWops* ctx) {
    return (ChoppyStream*)ctx->hidden.unknown.data1;
}

// Positions outside the data are clamped to it, as SDL's own memory streams do.
inline int ChoppySeek(SDL_RWops* ctx, int offset, int whence) {
    ChoppyStream* s = ChoppyState(ctx);
    long base = 0;
    if (whence == RW_SEEK_CUR) {
        base = s->pos;
    } else if (whence == RW_SEEK_END) {
        base = s->size;
    } else if (whence != RW_SEEK_SET) {
        SDL_SetError("ChoppySeek(): unknown whence %d", whence);
        return -1;
    }
    long target = base + offset;
    if (target < 0) {
        target = 0;
    }
    if (target > s->size) {
        target = s->size;
    }
    s->pos = (int)target;
    return s->pos;
}

// Delivers whole objects only, never more bytes than the current piece unless a single object
// is larger than it.
inline int ChoppyRead(SDL_RWops* ctx, void* ptr, int size, int maxnum) {
    ChoppyStream* s = ChoppyState(ctx);
    if (size <= 0 || maxnum <= 0) {
        return 0;
    }
    const int limit = CHOPPY_PIECE_SIZES[s->piece];
    s->piece = (s->piece + 1) % CHOPPY_PIECE_COUNT;
    const int left = s->size - s->pos;
    int objects = (limit < left ? limit : left) / size;
    if (objects == 0 && left >= size) {
        objects = 1;
    }
    if (objects > maxnum) {
        objects = maxnum;
    }
    if (objects == 0) {
        return 0;
    }
    SDL_memcpy(ptr, s->data + s->pos, (size_t)objects * (size_t)size);
    s->pos += objects * size;
    return objects;
}

inline int ChoppyWrite(SDL_RWops* ctx, const void* ptr, int size, int num) {
    (void)ctx;
    (void)ptr;
    (void)size;
    (void)num;
    SDL_SetError("ChoppyWrite(): the stream is read-only");
    return -1;
}

inline int ChoppyClose(SDL_RWops* ctx) {
    free(ChoppyState(ctx));
    SDL_FreeRW(ctx);
    return 0;
}

// A new stream over data[0, size), its first read limited to CHOPPY_PIECE_SIZES[firstPiece %
// CHOPPY_PIECE_COUNT]; NULL when out of memory. Closing it frees it, not the data.
inline SDL_RWops* OpenChoppyStream(const Uint8* data, int size, int firstPiece) {
    ChoppyStream* s = (ChoppyStream*)malloc(sizeof(ChoppyStream));
    SDL_RWops* ctx = SDL_AllocRW();
    if (s == NULL || ctx == NULL) {
        free(s);
        if (ctx != NULL) {
            SDL_FreeRW(ctx);
        }
        return NULL;
    }
    s->data = data;
    s->size = size;
    s->pos = 0;
    s->piece = (firstPiece % CHOPPY_PIECE_COUNT + CHOPPY_PIECE_COUNT) % CHOPPY_PIECE_COUNT;
    ctx->seek = ChoppySeek;
    ctx->read = ChoppyRead;
    ctx->write = ChoppyWrite;
    ctx->close = ChoppyClose;
    ctx->type = 0;
    ctx->hidden.unknown.data1 = s;
    return ctx;
}
