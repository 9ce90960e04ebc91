// STUB: replaced by the loading layer.
#define STB_IMAGE_IMPLEMENTATION
#include "SDL_stbimage.h"
SDL_Surface* STBIMG_Load(const char*) { SDL_SetError("stub"); return NULL; }
SDL_Surface* STBIMG_Load_RW(SDL_RWops*, bool) { return NULL; }
SDL_Surface* STBIMG_LoadFromMemory(const unsigned char*, int) { return NULL; }
SDL_Surface* STBIMG_CreateSurface(unsigned char*, int, int, int, bool) { return NULL; }
bool STBIMG_stbi_callback_from_RW(SDL_RWops*, STBIMG_stbio_RWops*) { return false; }
