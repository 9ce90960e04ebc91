// Compressed byte streams as Tiled writes tile data: a zlib stream (RFC 1950) or a gzip member
// (RFC 1952), inflated into a bounded buffer and checked against its own checksum.
#pragma once

#include <cstddef>
#include <vector>

typedef enum InflateResult {
    INFLATE_OK = 0,
    INFLATE_BAD_STREAM = 1,   // the deflate data is damaged, or inflates to limit bytes or more
    INFLATE_BAD_CHECKSUM = 2, // the Adler-32, or the CRC-32 and size, do not match
    INFLATE_BAD_HEADER = 3,   // a gzip member's header is damaged
} InflateResult;

// Inflates in into *out, which never grows past limit bytes: a stream that would reach limit
// fails there, and nothing larger is ever allocated. INFLATE_OK, or why not (out is then
// undefined).
InflateResult InflateZlib(const std::vector<unsigned char>& in, int limit,
                          std::vector<unsigned char>* out);
InflateResult InflateGzip(const std::vector<unsigned char>& in, int limit,
                          std::vector<unsigned char>* out);
