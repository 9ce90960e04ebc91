// The browser build's SDL 1.2 file streams, over the C library's, which read the packed files.
// The browser's own SDL_RWFromFile hands out a number, not a stream; defined here, these take its
// place (the linker prefers them).
#include <cstdio>
#include <cstdlib>

#include <SDL.h>

// Wraps a C library FILE in an SDL_RWops, so that code reading through SDL's stream callbacks
// reaches fopen's files. SDL_RWFromFile keeps the FILE pointer in hidden.unknown.data1, and each
// callback takes it back from there. A stream ends through its close callback, which closes the
// file and frees the struct, so the pointer is dead afterwards.
static long streamSeek(SDL_RWops* context, long offset, int whence);
static size_t streamRead(SDL_RWops* context, void* ptr, size_t size, size_t maxnum);
static size_t streamWrite(SDL_RWops* context, const void* ptr, size_t size, size_t num);
static int streamClose(SDL_RWops* context);

extern "C" {

SDL_RWops* SDL_RWFromFile(const char* file, const char* mode) {
    if (file == NULL || *file == '\0' || mode == NULL || *mode == '\0') {
        SDL_SetError("SDL_RWFromFile(): No file or no mode specified");
        return NULL;
    }
    FILE* fp = fopen(file, mode);
    if (fp == NULL) {
        SDL_SetError("Couldn't open %s", file);
        return NULL;
    }
    SDL_RWops* rw = SDL_AllocRW();
    if (rw == NULL) {
        // No stream owns the file yet, so it is closed here; SDL_AllocRW has already set the error
        // text.
        fclose(fp);
        return NULL;
    }
    rw->seek = streamSeek;
    rw->read = streamRead;
    rw->write = streamWrite;
    rw->close = streamClose;
    rw->hidden.unknown.data1 = fp;
    return rw;
}

SDL_RWops* SDL_AllocRW(void) {
    SDL_RWops* rw = (SDL_RWops*)calloc(1, sizeof(SDL_RWops));
    if (rw == NULL) {
        SDL_SetError("Out of memory");
    }
    return rw;
}

// Releases the struct alone; a FILE still held in data1 would stay open.
void SDL_FreeRW(SDL_RWops* area) {
    free(area);
}

} // extern "C"

static long streamSeek(SDL_RWops* context, long offset, int whence) {
    FILE* fp = (FILE*)context->hidden.unknown.data1;
    if (fseek(fp, offset, whence) != 0) {
        SDL_SetError("Error seeking in datastream");
        return -1;
    }
    // The offset from the start of the file, so seeking 0 from SEEK_CUR reports the current
    // position.
    return ftell(fp);
}

static size_t streamRead(SDL_RWops* context, void* ptr, size_t size, size_t maxnum) {
    FILE* fp = (FILE*)context->hidden.unknown.data1;
    size_t got = fread(ptr, size, maxnum, fp);
    // End of file also gives 0, so ferror tells a failure apart. Only whole items count: 10 bytes
    // left, read as 4-byte items, give 2.
    if (got == 0 && ferror(fp) != 0) {
        SDL_SetError("Error reading from datastream");
    }
    return got;
}

static size_t streamWrite(SDL_RWops* context, const void* ptr, size_t size, size_t num) {
    FILE* fp = (FILE*)context->hidden.unknown.data1;
    size_t put = fwrite(ptr, size, num, fp);
    if (put == 0 && ferror(fp) != 0) {
        SDL_SetError("Error writing to datastream");
    }
    return put;
}

static int streamClose(SDL_RWops* context) {
    fclose((FILE*)context->hidden.unknown.data1);
    SDL_FreeRW(context);
    return 0;
}
