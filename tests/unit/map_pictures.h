// Pictures for the map tests, written by the tests themselves: RGBA PNGs from ARGB pixels.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "stbimage_png.h"

// Writes a w x h RGBA PNG of ARGB pixels, row by row; false when the file cannot be written.
inline bool WriteRgbaPng(const std::string& path, int w, int h, const std::vector<Uint32>& argb) {
    Bytes raw;
    for (int y = 0; y < h; y++) {
        raw.push_back(0); // no filter
        for (int x = 0; x < w; x++) {
            const Uint32 p = argb[(size_t)(y * w + x)];
            raw.push_back((unsigned char)(p >> 16));
            raw.push_back((unsigned char)(p >> 8));
            raw.push_back((unsigned char)p);
            raw.push_back((unsigned char)(p >> 24));
        }
    }
    Bytes png = PngSignature();
    AppendChunk(png, "IHDR", IhdrData((uint32_t)w, (uint32_t)h, 8, 6));
    AppendChunk(png, "IDAT", ZlibStored(raw));
    AppendChunk(png, "IEND", Bytes{});
    FILE* f = fopen(path.c_str(), "wb");
    if (f == NULL) {
        return false;
    }
    const bool written = fwrite(png.data(), 1, png.size(), f) == png.size();
    return fclose(f) == 0 && written;
}
