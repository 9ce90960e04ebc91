// libFuzzer target for the stream path of the image-loading layer: the input is served to
// STBIMG_Load_RW through a seekable stream that hands out 1, 3, 7 or 13 bytes per read, and the
// result is held against the memory path's for the same bytes.
#include <climits>
#include <cstddef>
#include <cstdint>

#include "SDL_stbimage.h"
#include "choppy_stream.h"
#include "load_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t)INT_MAX) {
        return 0;
    }
    // The input's length picks the first piece size and whether the layer closes the stream, so
    // the corpus stays plain PNG files and each one replays the same way.
    const int length = (int)size;
    const int firstPiece = length % CHOPPY_PIECE_COUNT;
    const bool layerCloses = (length / CHOPPY_PIECE_COUNT) % 2 == 1;

    SDL_RWops* stream = OpenChoppyStream(data, length, firstPiece);
    if (stream == NULL) {
        return 0;
    }
    SDL_ClearError();
    SDL_Surface* fromStream = STBIMG_Load_RW(stream, layerCloses);
    CheckLoadResult(fromStream, "STBIMG_Load_RW");
    if (!layerCloses) {
        if (fromStream == NULL && SDL_RWtell(stream) != 0) {
            FuzzFail("STBIMG_Load_RW", "a failed load left the stream away from its start");
        }
        SDL_RWclose(stream);
    }

    SDL_ClearError();
    SDL_Surface* fromMemory = STBIMG_LoadFromMemory(data, length);
    CheckLoadResult(fromMemory, "STBIMG_LoadFromMemory");
    if (!PngHasOverlongChunk(data, size)) {
        constexpr int PNG_PALETTED = 3;
        CheckSameResult(fromStream, fromMemory, PngColourType(data, size) != PNG_PALETTED,
                        "STBIMG_Load_RW against STBIMG_LoadFromMemory");
    }
    SDL_FreeSurface(fromStream);
    SDL_FreeSurface(fromMemory);
    return 0;
}
