// Loading layer between SDL 1.2 streams and surfaces and the stb_image PNG decoder.
#pragma once

#include <SDL.h>

// The decoder's declarations must be seen with the same settings everywhere.
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_ONLY_PNG
#define STBI_MAX_DIMENSIONS 8192
#include <stb/stb_image.h>

// Adaptor handed to the decoder's callbacks as their user pointer.
typedef struct STBIMG_stbio_RWops {
    SDL_RWops* src;            // stream being read; not owned
    stbi_io_callbacks stb_cbs; // read, skip and eof callbacks over src
    int atEOF;                 // 0 reading; 1 a read delivered nothing; 2 a skip could not seek
} STBIMG_stbio_RWops;

// Surface over the decoded pixels (24-bit RGB or 32-bit RGBA), or NULL with SDL's error set.
SDL_Surface* STBIMG_Load(const char* file);
// The size of the PNG at file, read from its header alone: 0, or 1 with SDL's error set.
int STBIMG_Info(const char* file, int* width, int* height);
// As STBIMG_Load from a seekable stream; freesrc closes it when done.
SDL_Surface* STBIMG_Load_RW(SDL_RWops* src, bool freesrc);
// As STBIMG_Load from a whole PNG file held in memory.
SDL_Surface* STBIMG_LoadFromMemory(const unsigned char* buffer, int length);
// Surface over the caller's pixels; with freeWithSurface the surface takes the malloc'd buffer.
SDL_Surface* STBIMG_CreateSurface(unsigned char* pixelData, int width, int height,
                                  int bytesPerPixel, bool freeWithSurface);
// Fills out with callbacks that read src; false with SDL's error set when either is NULL.
bool STBIMG_stbi_callback_from_RW(SDL_RWops* src, STBIMG_stbio_RWops* out);
