// libFuzzer target for the memory path of the image-loading layer: the input, as a whole file,
// goes to STBIMG_LoadFromMemory, which must refuse it with a reason or return a well-formed
// surface that owns its pixels.
#include <climits>
#include <cstddef>
#include <cstdint>

#include "SDL_stbimage.h"
#include "load_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t)INT_MAX) {
        return 0;
    }
    SDL_ClearError();
    SDL_Surface* surface = STBIMG_LoadFromMemory(data, (int)size);
    CheckLoadResult(surface, "STBIMG_LoadFromMemory");
    SDL_FreeSurface(surface);
    return 0;
}
