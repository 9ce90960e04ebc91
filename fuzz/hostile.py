#!/usr/bin/env python3
"""Writes the hand-made hostile PNG inputs of fuzz/regressions/ (the files named hand-*.png).

Each one drives the loading layer or the decoder down an edge path: empty and truncated data,
headers past the dimension cap, chunk lengths that make the decoder ask for 2 GiB or skip near
2^31 bytes, a chunk type of NULs, an iPhone CgBI file, a zlib stream that inflates far past the picture's size.
Run from anywhere: python3 fuzz/hostile.py
"""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "regressions")
SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunk(kind, data, length=None):
    """A chunk with a correct CRC; `length` overrides the length field alone."""
    size = len(data) if length is None else length
    return struct.pack(">I", size) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def ihdr(width, height, depth=8, colour=2, interlace=0):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace))


def rows(width, height, bytes_per_pixel):
    raw = b""
    for y in range(height):
        raw += b"\x00" + bytes((x * 7 + y * 13) & 0xFF for x in range(width * bytes_per_pixel))
    return raw


def png(*chunks):
    return SIGNATURE + b"".join(chunks)


def stored_deflate(raw):
    """A raw deflate stream (no zlib header) of one stored block."""
    n = len(raw)
    return b"\x01" + struct.pack("<HH", n, n ^ 0xFFFF) + raw


def cases():
    rgb16 = zlib.compress(rows(16, 16, 3))
    yield "hand-empty.png", b""
    yield "hand-signature-only.png", SIGNATURE
    yield "hand-truncated-ihdr.png", png(ihdr(16, 16))[:20]
    # Sound header, pixel data cut off half-way through the only IDAT chunk.
    whole = png(ihdr(16, 16), chunk(b"IDAT", rgb16), chunk(b"IEND", b""))
    yield "hand-truncated-idat.png", whole[: 8 + 25 + 8 + len(rgb16) // 2]
    yield "hand-ihdr-8193-wide.png", png(ihdr(8193, 1), chunk(b"IDAT", rgb16), chunk(b"IEND", b""))
    yield "hand-ihdr-4g-high.png", png(ihdr(1, 0xFFFFFFFF), chunk(b"IDAT", rgb16), chunk(b"IEND", b""))
    yield "hand-ihdr-zero-wide.png", png(ihdr(0, 16), chunk(b"IDAT", rgb16), chunk(b"IEND", b""))
    # About 3 KB: a first IDAT of 3000 bytes, then one whose length field says 0x7FFFF000. The
    # decoder doubles its buffer from 4096 until both fit, which is realloc(2 GiB), before it
    # finds the data missing.
    first = zlib.compress(rows(16, 16, 3)) + bytes(3000)
    first = first[:3000]
    yield "hand-idat-asks-2gib.png", png(
        ihdr(16, 16), chunk(b"IDAT", first), chunk(b"IDAT", b"", length=0x7FFFF000)
    )
    # Grey, so the layer walks the chunks for a colour key; the ancillary chunk before the
    # pixels claims the largest length the walk still skips, and then one it refuses to skip.
    grey = zlib.compress(rows(8, 8, 1))
    yield "hand-skip-near-int-max.png", png(
        ihdr(8, 8, 8, 0), chunk(b"tEXt", b"a\x00b", length=0x7FFFFFFB), chunk(b"IDAT", grey)
    )
    yield "hand-skip-past-int-max.png", png(
        ihdr(8, 8, 8, 0), chunk(b"tEXt", b"a\x00b", length=0xFFFFFFF0), chunk(b"IDAT", grey)
    )
    # A colour key after the pixels: a sound picture that the layer decodes without alpha.
    yield "hand-trns-after-idat.png", png(
        ihdr(8, 8, 8, 0), chunk(b"IDAT", grey), chunk(b"tRNS", b"\x00\x07"), chunk(b"IEND", b"")
    )
    # A critical chunk whose type is four NUL bytes: the decoder's reason for refusing it starts
    # with the type bytes, so it comes out empty.
    yield "hand-critical-chunk-of-nuls.png", png(
        ihdr(8, 8), chunk(b"\x00\x00\x00\x00", b""), chunk(b"IDAT", rgb16), chunk(b"IEND", b"")
    )
    # An empty first IDAT: the decoder copies 0 bytes to its still-NULL buffer.
    yield "hand-idat-empty.png", png(ihdr(8, 8), chunk(b"IDAT", b""), chunk(b"IEND", b""))
    # Palette of two entries, pixels pointing far past it.
    yield "hand-palette-index-past-end.png", png(
        ihdr(4, 4, 8, 3),
        chunk(b"PLTE", b"\xff\x00\x00\x00\xff\x00"),
        chunk(b"IDAT", zlib.compress(b"".join(b"\x00" + b"\xc8" * 4 for _ in range(4)))),
        chunk(b"IEND", b""),
    )
    # 16-bit RGB with a colour key: the 16-bit transparency path.
    yield "hand-16bit-rgb-trns.png", png(
        ihdr(4, 4, 16, 2),
        chunk(b"tRNS", b"\x00\x00\x00\x07\x00\x0e"),
        chunk(b"IDAT", zlib.compress(rows(4, 4, 6))),
        chunk(b"IEND", b""),
    )
    # iPhone-style file: CgBI first, raw deflate with no zlib header, BGRA pixels.
    yield "hand-cgbi-bgra.png", png(
        chunk(b"CgBI", b"\x50\x00\x20\x06"),
        ihdr(2, 2, 8, 6),
        chunk(b"IDAT", stored_deflate(rows(2, 2, 4))),
        chunk(b"IEND", b""),
    )
    # A 1 x 1 picture whose zlib stream inflates to 1 MiB: the output buffer keeps growing.
    yield "hand-zlib-inflates-1mib.png", png(
        ihdr(1, 1), chunk(b"IDAT", zlib.compress(bytes(1 << 20), 9)), chunk(b"IEND", b"")
    )
    # Interlaced, with only the first passes' data present.
    laced = zlib.compress(rows(32, 32, 3))[:40]
    yield "hand-interlaced-short.png", png(
        ihdr(32, 32, 8, 2, 1), chunk(b"IDAT", laced), chunk(b"IEND", b"")
    )


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in cases():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
