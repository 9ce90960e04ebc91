// Pictures for the map tests, written by the tests themselves: RGBA or RGB PNGs from ARGB pixels.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "stbimage_png.h"

// A w x h PNG of ARGB pixels, row by row: RGBA, or with alpha false RGB (the alpha left out).
inline Bytes PngOfPixels(int w, int h, const std::vector<Uint32>& argb, bool alpha = true) {
    Bytes raw;
    for (int y = 0; y < h; y++) {
        raw.push_back(0); // no filter
        for (int x = 0; x < w; x++) {
            const Uint32 p = argb[(size_t)(y * w + x)];
            raw.push_back((unsigned char)(p >> 16));
            raw.push_back((unsigned char)(p >> 8));
            raw.push_back((unsigned char)p);
            if (alpha) {
                raw.push_back((unsigned char)(p >> 24));
            }
        }
    }
    Bytes png = PngSignature();
    AppendChunk(png, "IHDR", IhdrData((uint32_t)w, (uint32_t)h, 8, alpha ? 6 : 2));
    AppendChunk(png, "IDAT", ZlibStored(raw));
    AppendChunk(png, "IEND", Bytes{});
    return png;
}

// Writes a w x h RGBA PNG of ARGB pixels, row by row; false when the file cannot be written.
inline bool WriteRgbaPng(const std::string& path, int w, int h, const std::vector<Uint32>& argb) {
    const Bytes png = PngOfPixels(w, h, argb);
    FILE* f = fopen(path.c_str(), "wb");
    if (f == NULL) {
        return false;
    }
    const bool written = fwrite(png.data(), 1, png.size(), f) == png.size();
    return fclose(f) == 0 && written;
}
