"""tests/pngread.py, the Python tests' PNG reader, on PngSuite's pictures (tests/data/pngsuite):
one without alpha and one with, whose pixels follow simple rules, the five row filters against
the unfiltered bytes, and the pictures it does not read."""
import os
import zlib

from harness import run_cases
from pngread import read_png, read_png_rgb

SUITE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "data",
                     "pngsuite")


def suite(name):
    return os.path.join(SUITE, name)


def rgb_without_alpha():
    # basn2c08: 32 x 32 RGB in four bands of eight rows; in each a value v falls from 255 by one
    # a column and 32 a row, in blue, then green, then red, then in all three (grey). Its rows
    # use the Sub and Paeth filters.
    width, height, rows = read_png(suite("basn2c08.png"))
    assert (width, height) == (32, 32)
    for y in range(32):
        for x in range(32):
            v = 255 - 32 * (y % 8) - x
            expected = [(255, 255, v), (255, v, 255), (v, 255, 255), (v, v, v)][y // 8]
            assert rows[y][x] == expected, (x, y, rows[y][x], expected)
    assert read_png_rgb(suite("basn2c08.png")) == (32, 32, rows)


def rgba():
    # basn6a08: 32 x 32 RGBA; alpha rises across every row from 0 to 255 (255 * x // 31), and
    # each row has one colour, which goes from red through yellow, green and cyan to blue, eight
    # rows a step. Its rows use the Sub and Paeth filters.
    width, height, rows = read_png(suite("basn6a08.png"))
    assert (width, height) == (32, 32)
    colours = {0: (255, 0, 8), 8: (255, 255, 6), 16: (4, 255, 0), 24: (2, 255, 255),
               31: (0, 32, 255)}
    for y in range(32):
        for x in range(32):
            assert rows[y][x] == rows[y][0][:3] + (255 * x // 31,), (x, y, rows[y][x])
        if y in colours:
            assert rows[y][0][:3] == colours[y], (y, rows[y][0])
    _, _, rgb = read_png_rgb(suite("basn6a08.png"))
    assert rgb == [[pixel[:3] for pixel in row] for row in rows]


def unfiltered(name):
    """The rows of an RGB picture whose every row has filter 0 (None), straight from its data."""
    with open(suite(name), "rb") as f:
        data = f.read()
    at = data.index(b"IDAT")
    raw = zlib.decompress(data[at + 4:at + 4 + int.from_bytes(data[at - 4:at], "big")])
    stride = 1 + 32 * 3
    assert all(raw[y * stride] == 0 for y in range(32))
    return [[tuple(raw[y * stride + 1 + 3 * x:y * stride + 4 + 3 * x]) for x in range(32)]
            for y in range(32)]


def five_filters():
    # f00n2c08 to f04n2c08: one 32 x 32 RGB picture, with the number of the filter that every
    # row of the file uses written on it in black. A wrong filter would carry its error along
    # the row or down the column, not only where the black digits are.
    expected = unfiltered("f00n2c08.png")
    assert read_png(suite("f00n2c08.png")) == (32, 32, expected)
    black = (0, 0, 0)
    for kind in range(1, 5):
        name = f"f0{kind}n2c08.png"
        width, height, rows = read_png(suite(name))
        assert (width, height) == (32, 32), name
        differing = [(x, y) for y in range(32) for x in range(32)
                     if rows[y][x] != expected[y][x]]
        assert all(black in (rows[y][x], expected[y][x]) for x, y in differing), name
        assert 0 < len(differing) < 128, (name, len(differing))


def refused():
    for name in ["basi2c08.png",  # interlaced
                 "basn2c16.png",  # 16 bits a channel
                 "basn3p08.png",  # a palette
                 "basn0g08.png",  # grey
                 "README"]:       # no PNG at all
        try:
            read_png(suite(name))
        except ValueError as e:
            assert suite(name) in str(e), e
        else:
            raise AssertionError(f"{name} was read")


run_cases([
    ("RGB without alpha", rgb_without_alpha),
    ("RGBA", rgba),
    ("the five row filters", five_filters),
    ("what is not read", refused),
])
