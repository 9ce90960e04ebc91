// Loading layer between SDL 1.2 streams and surfaces and the stb_image PNG decoder: the decoder
// pulls bytes from an SDL stream (or a memory buffer) and its pixels become an SDL surface that
// owns them. Failures come back the SDL way, as NULL with a message set by SDL_SetError.
#include "SDL_stbimage.h"

#include <cstdlib>
#include <cstring>

#include "sdlruntime.h"

// Corrupt data can make the decoder copy bytes of its output that it has not written yet (a zlib
// distance code of 30 or 31 reads as distance 0). Its buffers come zeroed, so such a picture
// decodes the same every time instead of showing whatever the heap held before.
static void* zeroedMalloc(size_t size);
static void* zeroedRealloc(void* p, size_t oldSize, size_t newSize);
#define STBI_MALLOC(size) zeroedMalloc(size)
#define STBI_REALLOC_SIZED(p, oldSize, newSize) zeroedRealloc(p, oldSize, newSize)
#define STBI_FREE(p) free(p)

// The decoder is compiled here and nowhere else, with the settings the header gives it.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

enum {
    PNG_SIGNATURE_SIZE = 8,
    PNG_CHUNK_HEAD_SIZE = 8, // big-endian length, then the four-letter type
    PNG_CHUNK_CRC_SIZE = 4,
    // Largest chunk a skip can pass over: lengths go to the stream's int offsets.
    PNG_MAX_SKIPPABLE_LENGTH = 0x7FFFFFFF - PNG_CHUNK_CRC_SIZE,
};

enum {
    STBIMG_EOF_NONE = 0,
    STBIMG_EOF_READ = 1, // a read delivered no data
    STBIMG_EOF_SEEK = 2, // a skip could not seek: the stream is not seekable
};

// The decoder leaves its reason unset on some failures; a message must never format NULL. An
// unknown critical chunk's reason starts with the chunk's type bytes, so a type of NULs leaves
// it empty, which counts as no reason too.
constexpr const char* STBIMG_UNKNOWN_REASON = "unknown decoder error";

// A decoded picture on its way into a surface.
typedef struct _STBIMG_image {
    unsigned char* data; // rows top to bottom, each directly after the previous one
    int w;
    int h;
    int format; // channels stored in the file, then the bytes per pixel actually decoded
} _STBIMG_image;

// Cursor for walking the chunks of a PNG held in memory through the decoder's callback shape.
typedef struct _STBIMG_membuf {
    const unsigned char* data;
    int length;
    int pos;
} _STBIMG_membuf;

static SDL_Surface* _STBIMG_CreateSurfaceImpl(_STBIMG_image img, int freeWithSurface);
static SDL_Surface* _STBIMG_WrapDecoded(_STBIMG_image img);
static int _STBIMG_io_read(void* user, char* data, int size);
static void _STBIMG_io_skip(void* user, int n);
static int _STBIMG_io_eof(void* user);
static int _STBIMG_mem_read(void* user, char* data, int size);
static void _STBIMG_mem_skip(void* user, int n);
static int _STBIMG_mem_eof(void* user);
static SDL_Surface* _STBIMG_LoadFromStart(SDL_RWops* src, Sint64 start);
static bool _STBIMG_HasColourKey(const stbi_io_callbacks* cbs, void* user);
static bool _STBIMG_ReadFully(const stbi_io_callbacks* cbs, void* user, unsigned char* out,
                              int size);
static int _STBIMG_BytesPerPixel(int channels, bool colourKeyed);
static const char* _STBIMG_FailureReason(void);

static const stbi_io_callbacks STBIMG_MEM_CALLBACKS = {_STBIMG_mem_read, _STBIMG_mem_skip,
                                                       _STBIMG_mem_eof};

SDL_Surface* STBIMG_Load(const char* file) {
    SDL_RWops* src = SDL_RWFromFile(file, "rb");
    if (src == NULL) {
        return NULL;
    }
    return STBIMG_Load_RW(src, true);
}

int STBIMG_Info(const char* file, int* width, int* height) {
    SDL_RWops* src = SDL_RWFromFile(file, "rb");
    if (src == NULL) {
        return 1;
    }
    STBIMG_stbio_RWops io;
    int channels = 0;
    int ok = 0;
    if (STBIMG_stbi_callback_from_RW(src, &io)) {
        ok = stbi_info_from_callbacks(&io.stb_cbs, &io, width, height, &channels);
        if (!ok) {
            SDL_SetError("STBIMG_Info(): Couldn't get image info: %s!", _STBIMG_FailureReason());
        }
    }
    SDL_RWclose(src);
    return ok ? 0 : 1;
}

SDL_Surface* STBIMG_Load_RW(SDL_RWops* src, bool freesrc) {
    if (src == NULL) {
        SDL_SetError("STBIMG_Load_RW(): src was NULL!");
        return NULL;
    }

    SDL_Surface* surface = NULL;
    // The stream is read twice from here, once for the header and once for the pixels.
    const Sint64 start = SDL_RWseek(src, 0, RW_SEEK_CUR);
    if (start < 0) {
        SDL_SetError("STBIMG_Load_RW(): src must be seekable, maybe use STBIMG_Load_RW_noSeek() "
                     "instead!");
    } else {
        surface = _STBIMG_LoadFromStart(src, start);
    }

    if (freesrc) {
        SDL_RWclose(src);
    } else if (surface == NULL && start >= 0) {
        // A caller that keeps the stream finds it where it handed it over.
        SDL_RWseek(src, (int)start, RW_SEEK_SET);
    }
    return surface;
}

SDL_Surface* STBIMG_LoadFromMemory(const unsigned char* buffer, int length) {
    if (buffer == NULL) {
        SDL_SetError("STBIMG_LoadFromMemory(): passed buffer was NULL!");
        return NULL;
    }
    if (length <= 0) {
        SDL_SetError("STBIMG_LoadFromMemory(): passed invalid length: %d!", length);
        return NULL;
    }

    _STBIMG_image img = {NULL, 0, 0, 0};
    if (!stbi_info_from_memory(buffer, length, &img.w, &img.h, &img.format)) {
        SDL_SetError("STBIMG_LoadFromMemory(): Couldn't get image info: %s!\n",
                     _STBIMG_FailureReason());
        return NULL;
    }

    bool colourKeyed = false;
    if (img.format == 1 || img.format == 3) {
        _STBIMG_membuf mem = {buffer, length, 0};
        colourKeyed = _STBIMG_HasColourKey(&STBIMG_MEM_CALLBACKS, &mem);
    }
    const int bytesPerPixel = _STBIMG_BytesPerPixel(img.format, colourKeyed);

    img.data = stbi_load_from_memory(buffer, length, &img.w, &img.h, &img.format, bytesPerPixel);
    if (img.data == NULL) {
        SDL_SetError("STBIMG_LoadFromMemory(): Couldn't load image: %s!\n",
                     _STBIMG_FailureReason());
        return NULL;
    }
    img.format = bytesPerPixel;
    return _STBIMG_WrapDecoded(img);
}

SDL_Surface* STBIMG_CreateSurface(unsigned char* pixelData, int width, int height,
                                  int bytesPerPixel, bool freeWithSurface) {
    if (pixelData == NULL) {
        SDL_SetError("STBIMG_CreateSurface(): passed pixelData was NULL!");
        return NULL;
    }
    if (bytesPerPixel != 3 && bytesPerPixel != 4) {
        SDL_SetError("STBIMG_CreateSurface(): passed bytesPerPixel = %d, only 3 (24bit RGB) and 4 "
                     "(32bit RGBA) are allowed!",
                     bytesPerPixel);
        return NULL;
    }
    if (width <= 0 || height <= 0) {
        SDL_SetError("STBIMG_CreateSurface(): width and height must be > 0!");
        return NULL;
    }

    _STBIMG_image img = {pixelData, width, height, bytesPerPixel};
    return _STBIMG_CreateSurfaceImpl(img, freeWithSurface ? 1 : 0);
}

bool STBIMG_stbi_callback_from_RW(SDL_RWops* src, STBIMG_stbio_RWops* out) {
    if (out == NULL) {
        SDL_SetError("STBIMG_stbi_callback_from_RW(): out must not be NULL!");
        return false;
    }
    memset(out, 0, sizeof(*out));
    if (src == NULL) {
        SDL_SetError("STBIMG_stbi_callback_from_RW(): src must not be NULL!");
        return false;
    }

    out->src = src;
    out->atEOF = STBIMG_EOF_NONE;
    out->stb_cbs.read = _STBIMG_io_read;
    out->stb_cbs.skip = _STBIMG_io_skip;
    out->stb_cbs.eof = _STBIMG_io_eof;
    return true;
}

// Hands the decoded pixels to a new surface, or releases them when no surface can be made.
static SDL_Surface* _STBIMG_WrapDecoded(_STBIMG_image img) {
    SDL_Surface* surface = _STBIMG_CreateSurfaceImpl(img, 1);
    if (surface == NULL) {
        free(img.data);
    }
    return surface;
}

static SDL_Surface* _STBIMG_CreateSurfaceImpl(_STBIMG_image img, int freeWithSurface) {
    // The decoder writes red, green, blue (, alpha) in that byte order; these masks read them so
    // on a little-endian machine.
    const Uint32 alphaMask = img.format == 3 ? 0 : 0xFF000000;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceFrom(img.data, img.w, img.h, img.format * 8, img.format * img.w,
                                 0x000000FF, 0x0000FF00, 0x00FF0000, alphaMask);
    if (surface == NULL) {
        return NULL;
    }
    if (freeWithSurface == 0) {
        return surface;
    }
    if (GetSdlRuntime() == RUNTIME_CLASSIC_SDL) {
        // SDL frees the pixels of a surface without this flag, with the C library's free.
        surface->flags &= ~SDL_PREALLOC;
        return surface;
    }
    // Other runtimes keep their own account of a surface's memory (SDL 1.2 over SDL 2 keeps its
    // own copy of the flags and would never free the buffer), so the pixels move into a surface
    // the runtime allocated and the decoder's buffer goes at once.
    SDL_Surface* owned = SDL_CreateRGBSurface(SDL_SWSURFACE, img.w, img.h, img.format * 8,
                                              0x000000FF, 0x0000FF00, 0x00FF0000, alphaMask);
    if (owned != NULL) {
        const int rowBytes = img.format * img.w;
        for (int y = 0; y < img.h; y++) {
            memcpy((Uint8*)owned->pixels + y * owned->pitch, img.data + y * rowBytes,
                   (size_t)rowBytes);
        }
    }
    SDL_FreeSurface(surface);
    if (owned != NULL) {
        free(img.data);
    }
    return owned;
}

static int _STBIMG_io_read(void* user, char* data, int size) {
    STBIMG_stbio_RWops* io = (STBIMG_stbio_RWops*)user;
    // The decoder takes a short count for the end of the data, but a stream may hand out less
    // than asked at any time: keep reading until the request is met or a read delivers nothing.
    int total = 0;
    while (total < size) {
        const int got = SDL_RWread(io->src, data + total, 1, size - total);
        // A failed read (negative) ends the data too: the decoder must never see a negative count.
        if (got <= 0) {
            break;
        }
        total += got;
    }
    if (total == 0) {
        io->atEOF = STBIMG_EOF_READ;
    }
    return total;
}

static void _STBIMG_io_skip(void* user, int n) {
    STBIMG_stbio_RWops* io = (STBIMG_stbio_RWops*)user;
    if (SDL_RWseek(io->src, n, RW_SEEK_CUR) < 0) {
        io->atEOF = STBIMG_EOF_SEEK;
    }
}

static int _STBIMG_io_eof(void* user) {
    STBIMG_stbio_RWops* io = (STBIMG_stbio_RWops*)user;
    return io->atEOF;
}

static int _STBIMG_mem_read(void* user, char* data, int size) {
    _STBIMG_membuf* mem = (_STBIMG_membuf*)user;
    const int left = mem->length - mem->pos;
    const int count = size < left ? size : left;
    if (count <= 0) {
        return 0;
    }
    memcpy(data, mem->data + mem->pos, (size_t)count);
    mem->pos += count;
    return count;
}

static void _STBIMG_mem_skip(void* user, int n) {
    _STBIMG_membuf* mem = (_STBIMG_membuf*)user;
    const int left = mem->length - mem->pos;
    mem->pos += n < left ? n : left;
}

static int _STBIMG_mem_eof(void* user) {
    _STBIMG_membuf* mem = (_STBIMG_membuf*)user;
    return mem->pos >= mem->length ? 1 : 0;
}

// Info pass, colour-key walk and decode of a stream, each starting at byte `start`.
static SDL_Surface* _STBIMG_LoadFromStart(SDL_RWops* src, Sint64 start) {
    STBIMG_stbio_RWops io;
    if (!STBIMG_stbi_callback_from_RW(src, &io)) {
        return NULL;
    }

    _STBIMG_image img = {NULL, 0, 0, 0};
    if (!stbi_info_from_callbacks(&io.stb_cbs, &io, &img.w, &img.h, &img.format)) {
        if (io.atEOF == STBIMG_EOF_SEEK) {
            SDL_SetError("STBIMG_Load_RW(): src must be seekable!");
        } else {
            SDL_SetError("STBIMG_Load_RW(): Couldn't get image info: %s!\n",
                         _STBIMG_FailureReason());
        }
        return NULL;
    }
    if (SDL_RWseek(src, (int)start, RW_SEEK_SET) < 0) {
        SDL_SetError("STBIMG_Load_RW(): src must be seekable!");
        return NULL;
    }

    bool colourKeyed = false;
    if (img.format == 1 || img.format == 3) {
        colourKeyed = _STBIMG_HasColourKey(&io.stb_cbs, &io);
        if (io.atEOF == STBIMG_EOF_SEEK || SDL_RWseek(src, (int)start, RW_SEEK_SET) < 0) {
            SDL_SetError("STBIMG_Load_RW(): src must be seekable!");
            return NULL;
        }
    }
    io.atEOF = STBIMG_EOF_NONE;
    const int bytesPerPixel = _STBIMG_BytesPerPixel(img.format, colourKeyed);

    img.data =
        stbi_load_from_callbacks(&io.stb_cbs, &io, &img.w, &img.h, &img.format, bytesPerPixel);
    if (img.data == NULL) {
        SDL_SetError("STBIMG_Load_RW(): Couldn't load image: %s!\n", _STBIMG_FailureReason());
        return NULL;
    }
    img.format = bytesPerPixel;
    return _STBIMG_WrapDecoded(img);
}

// True when a tRNS chunk comes before the pixel data. The decoder's info pass reports a grey or
// RGB picture with a transparent colour key as 1 or 3 channels, and decoding it to 3 bytes per
// pixel would drop the key, so the layer looks for the chunk itself.
static bool _STBIMG_HasColourKey(const stbi_io_callbacks* cbs, void* user) {
    unsigned char head[PNG_CHUNK_HEAD_SIZE] = {};
    if (!_STBIMG_ReadFully(cbs, user, head, PNG_SIGNATURE_SIZE)) {
        return false;
    }
    for (;;) {
        if (!_STBIMG_ReadFully(cbs, user, head, PNG_CHUNK_HEAD_SIZE)) {
            return false;
        }
        const Uint32 length = ((Uint32)head[0] << 24) | ((Uint32)head[1] << 16) |
                              ((Uint32)head[2] << 8) | (Uint32)head[3];
        const unsigned char* type = head + 4;
        if (memcmp(type, "tRNS", 4) == 0) {
            return true;
        }
        if (memcmp(type, "IDAT", 4) == 0 || memcmp(type, "IEND", 4) == 0) {
            return false;
        }
        if (length > (Uint32)PNG_MAX_SKIPPABLE_LENGTH) {
            return false;
        }
        cbs->skip(user, (int)length + PNG_CHUNK_CRC_SIZE);
        if (cbs->eof(user) != 0) {
            return false;
        }
    }
}

static bool _STBIMG_ReadFully(const stbi_io_callbacks* cbs, void* user, unsigned char* out,
                              int size) {
    int done = 0;
    while (done < size) {
        const int got = cbs->read(user, (char*)out + done, size - done);
        if (got <= 0) {
            return false;
        }
        done += got;
    }
    return true;
}

// Grey becomes RGB; only pictures with alpha, or with a colour key, get an alpha channel.
static int _STBIMG_BytesPerPixel(int channels, bool colourKeyed) {
    if ((channels == 1 || channels == 3) && !colourKeyed) {
        return 3;
    }
    return 4;
}

static const char* _STBIMG_FailureReason(void) {
    const char* reason = stbi_failure_reason();
    return reason != NULL && reason[0] != '\0' ? reason : STBIMG_UNKNOWN_REASON;
}

// Surfaces take over the decoder's pixel buffers and release them with free(), so these stay
// malloc's own blocks. calloc leaves large blocks to the system's zero pages, which a claimed
// size of a gigabyte or two then costs nothing until written; growing a block copies only what
// it held.
static void* zeroedMalloc(size_t size) {
    return calloc(1, size);
}

static void* zeroedRealloc(void* p, size_t oldSize, size_t newSize) {
    void* grown = calloc(1, newSize);
    if (grown != NULL && p != NULL) {
        memcpy(grown, p, oldSize < newSize ? oldSize : newSize);
    }
    if (grown != NULL || newSize == 0) {
        free(p);
    }
    return grown;
}
