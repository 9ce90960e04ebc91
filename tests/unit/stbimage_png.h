// PNG bytes for the image-loading tests: whole files read into memory, pictures built by hand
// (chunks with real CRCs, zlib streams of stored blocks), and the few header facts the tests
// derive their expectations from. Deliberately independent of the loading layer's own code.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// What a test needs to know about a PNG to predict how it loads.
struct PngFacts {
    uint32_t width = 0;
    uint32_t height = 0;
    int depth = 0;
    int colourType = -1;
    bool hasTrns = false;
    Bytes trns; // the tRNS chunk's data
};

inline Bytes ReadFileBytes(const std::string& path) {
    Bytes out;
    FILE* f = fopen(path.c_str(), "rb");
    if (f == NULL) {
        return out;
    }
    unsigned char buf[4096] = {};
    size_t got = 0;
    while ((got = fread(buf, 1, sizeof(buf), f)) > 0) {
        out.insert(out.end(), buf, buf + got);
    }
    fclose(f);
    return out;
}

inline uint32_t ReadBE32(const unsigned char* p) {
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

inline void PutBE32(Bytes& out, uint32_t v) {
    out.push_back((unsigned char)(v >> 24));
    out.push_back((unsigned char)(v >> 16));
    out.push_back((unsigned char)(v >> 8));
    out.push_back((unsigned char)v);
}

inline uint32_t Crc32(const Bytes& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : data) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

inline uint32_t Adler32(const Bytes& data) {
    uint32_t a = 1;
    uint32_t b = 0;
    for (unsigned char byte : data) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

inline Bytes PngSignature() {
    return Bytes{137, 80, 78, 71, 13, 10, 26, 10};
}

// Appends a chunk whose length field says `length`, which a test may set to anything.
inline void AppendChunk(Bytes& png, const char* type, const Bytes& data, uint32_t length) {
    PutBE32(png, length);
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    PutBE32(png, Crc32(typed));
}

inline void AppendChunk(Bytes& png, const char* type, const Bytes& data) {
    AppendChunk(png, type, data, (uint32_t)data.size());
}

inline Bytes IhdrData(uint32_t width, uint32_t height, int depth, int colourType) {
    Bytes d;
    PutBE32(d, width);
    PutBE32(d, height);
    d.push_back((unsigned char)depth);
    d.push_back((unsigned char)colourType);
    d.push_back(0); // deflate
    d.push_back(0); // adaptive filtering
    d.push_back(0); // not interlaced
    return d;
}

// A zlib stream holding `raw` in stored (uncompressed) deflate blocks.
inline Bytes ZlibStored(const Bytes& raw) {
    Bytes z{0x78, 0x01};
    size_t pos = 0;
    do {
        const size_t len = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
        const bool last = pos + len == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back((unsigned char)(len & 0xFF));
        z.push_back((unsigned char)(len >> 8));
        z.push_back((unsigned char)(~len & 0xFF));
        z.push_back((unsigned char)((~len >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + (long)pos, raw.begin() + (long)(pos + len));
        pos += len;
    } while (pos < raw.size());
    PutBE32(z, Adler32(raw));
    return z;
}

// An 8-bit grey picture whose pixel (x, y) is (x + 3 * y) & 0xFF.
inline Bytes GreyPattern8(uint32_t width, uint32_t height) {
    Bytes raw;
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0); // filter: none
        for (uint32_t x = 0; x < width; ++x) {
            raw.push_back((unsigned char)((x + 3 * y) & 0xFF));
        }
    }
    Bytes png = PngSignature();
    AppendChunk(png, "IHDR", IhdrData(width, height, 8, 0));
    AppendChunk(png, "IDAT", ZlibStored(raw));
    AppendChunk(png, "IEND", Bytes{});
    return png;
}

// Reads IHDR and looks for a tRNS chunk, walking chunk headers until IEND or the end of data.
inline PngFacts ReadPngFacts(const Bytes& png) {
    PngFacts facts;
    size_t pos = 8;
    while (pos + 8 <= png.size()) {
        const uint32_t length = ReadBE32(&png[pos]);
        const std::string type(png.begin() + (long)pos + 4, png.begin() + (long)pos + 8);
        const size_t data = pos + 8;
        if (data + length > png.size()) {
            break;
        }
        if (type == "IHDR" && length >= 13) {
            facts.width = ReadBE32(&png[data]);
            facts.height = ReadBE32(&png[data + 4]);
            facts.depth = png[data + 8];
            facts.colourType = png[data + 9];
        } else if (type == "tRNS") {
            facts.hasTrns = true;
            facts.trns.assign(png.begin() + (long)data, png.begin() + (long)(data + length));
        } else if (type == "IEND") {
            break;
        }
        pos = data + length + 4;
    }
    return facts;
}
