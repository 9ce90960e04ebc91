"""The one PNG reader of the project's Python tests and tools: 8-bit RGB or RGBA pictures without
interlacing, which is what the golden frames, the icon and the generated pictures are. Python's
zlib inflates; the rest is the PNG format's chunks and its five row filters."""
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
# Bytes per pixel of the colour types read: 2 is RGB, 6 is RGBA.
CHANNELS = {2: 3, 6: 4}


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def read_png(path):
    """(width, height, rows of pixels) of an 8-bit RGB or RGBA PNG without interlacing; a pixel
    is (r, g, b) or (r, g, b, a) as the file has it. Any other PNG raises ValueError naming the
    file."""
    return _read(path, rgb_only=False)


def read_png_rgb(path):
    """(width, height, rows of (r, g, b)) of what read_png reads, alpha left out: the golden
    frames are compared with the window's pixels so."""
    return _read(path, rgb_only=True)


def _read(path, rgb_only):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != SIGNATURE:
        raise ValueError(f"{path} is not a PNG")
    header = None
    packed = []
    pos = 8
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            packed.append(body)
        elif kind == b"IEND":
            break
        pos += 12 + length
    if header is None:
        raise ValueError(f"{path}: no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in CHANNELS or interlace != 0:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA without interlacing is read (depth "
                         f"{depth}, colour type {colour}, interlace {interlace})")
    size = CHANNELS[colour]
    stride = width * size
    raw = zlib.decompress(b"".join(packed))
    if len(raw) < height * (stride + 1):
        raise ValueError(f"{path}: the pixel data ends early")
    kept = 3 if rgb_only else size
    rows = []
    prev = bytearray(stride)
    for y in range(height):
        at = y * (stride + 1)
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        if kind > 4:
            raise ValueError(f"{path}: row {y} has filter {kind}")
        for i in range(stride):
            a = line[i - size] if i >= size else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + prev[i]) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + prev[i]) // 2) & 255
            elif kind == 4:
                c = prev[i - size] if i >= size else 0
                line[i] = (line[i] + _paeth(a, prev[i], c)) & 255
        rows.append([tuple(line[x:x + kept]) for x in range(0, stride, size)])
        prev = line
    return width, height, rows

