// Tile data's compressed streams: zlib and gzip around the deflate data that the image decoder
// inflates, with the two formats' own headers and checksums (Adler-32, CRC-32) checked here, so
// that a damaged stream is refused rather than read as other tiles.
#include "inflate.h"

#include "SDL_stbimage.h"

static Uint32 adler32(const std::vector<unsigned char>& data) {
    Uint32 a = 1;
    Uint32 b = 0;
    for (const unsigned char c : data) {
        a = (a + c) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

static Uint32 crc32(const std::vector<unsigned char>& data) {
    Uint32 crc = 0xFFFFFFFFu;
    for (const unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; k++) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

static Uint32 bigEndian32(const unsigned char* p) {
    return ((Uint32)p[0] << 24) | ((Uint32)p[1] << 16) | ((Uint32)p[2] << 8) | (Uint32)p[3];
}

InflateResult InflateZlib(const std::vector<unsigned char>& in, int limit,
                          std::vector<unsigned char>* out) {
    out->assign((size_t)limit, 0);
    const int got =
        stbi_zlib_decode_buffer((char*)out->data(), limit, (const char*)in.data(), (int)in.size());
    if (got < 0 || got == limit) {
        return INFLATE_BAD_STREAM;
    }
    out->resize((size_t)got);
    if (in.size() < 6 || adler32(*out) != bigEndian32(in.data() + in.size() - 4)) {
        return INFLATE_BAD_CHECKSUM;
    }
    return INFLATE_OK;
}

InflateResult InflateGzip(const std::vector<unsigned char>& in, int limit,
                          std::vector<unsigned char>* out) {
    out->assign((size_t)limit, 0);
    // The member header, then raw deflate, then CRC-32 and size, little-endian.
    size_t at = 10;
    const unsigned char flags = in.size() >= 10 ? in[3] : 0;
    bool ok = in.size() >= 18 && in[0] == 0x1F && in[1] == 0x8B && in[2] == 8;
    if (ok && (flags & 4) != 0) {
        ok = at + 2 <= in.size();
        at += ok ? 2 + (size_t)(in[at] | (in[at + 1] << 8)) : 0;
    }
    for (int bit = 8; bit <= 16 && ok; bit *= 2) {
        if ((flags & bit) != 0) {
            while (at < in.size() && in[at] != 0) {
                at++;
            }
            at++;
        }
    }
    if ((flags & 2) != 0) {
        at += 2;
    }
    ok = ok && at + 8 <= in.size();
    if (!ok) {
        return INFLATE_BAD_HEADER;
    }
    // The deflate stream ends itself; the trailer stays in the input because the inflater reads
    // a little ahead of the last code and fails when the input ends right after it.
    const int got = stbi_zlib_decode_noheader_buffer(
        (char*)out->data(), limit, (const char*)in.data() + at, (int)(in.size() - at));
    if (got < 0 || got == limit) {
        return INFLATE_BAD_STREAM;
    }
    out->resize((size_t)got);
    const unsigned char* tail = in.data() + in.size() - 8;
    const Uint32 crc = (Uint32)tail[0] | ((Uint32)tail[1] << 8) | ((Uint32)tail[2] << 16) |
                       ((Uint32)tail[3] << 24);
    const Uint32 size = (Uint32)tail[4] | ((Uint32)tail[5] << 8) | ((Uint32)tail[6] << 16) |
                        ((Uint32)tail[7] << 24);
    if (crc != crc32(*out) || size != (Uint32)got) {
        return INFLATE_BAD_CHECKSUM;
    }
    return INFLATE_OK;
}
