#!/usr/bin/env python3
# Writes the test maps under tests/data/maps/: their tileset and image-layer pictures, their
# external tilesets and templates, each map in TMX and in JSON; and the benchmark's maps under
# bench/maps/. Everything comes from the tables
# and pixel rules below with fixed settings, so a run rewrites the same bytes (given the same
# zlib). Usage: tools/make_test_maps.py [REPO_ROOT]
import base64
import gzip
import json
import os
import struct
import sys
import zlib

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
OUT = os.path.join(ROOT, "tests", "data", "maps")
BENCH_OUT = os.path.join(ROOT, "bench", "maps")

H = 0x80000000  # the four flag bits of a global tile id
V = 0x40000000
D = 0x20000000
X = 0x10000000  # the hexagonal bit, which Tiled 1.8.2 keeps on orthogonal maps

CELL = 16


# ---- pictures -------------------------------------------------------------------------------

def write_png(rel, w, h, pixel, out=None):
    """pixel(x, y) -> (r, g, b, a); an RGBA PNG with filter 0 on every row."""
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw.extend(pixel(x, y))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
    put(rel, png, out)


def sheet(w, h, tw, th, margin, spacing, columns, count, frame, tile):
    """A tileset picture: frame colour outside the tiles, tile(index, x, y) inside them."""
    def pixel(x, y):
        cx, cy = x - margin, y - margin
        if cx < 0 or cy < 0:
            return frame
        col, ix = divmod(cx, tw + spacing)
        row, iy = divmod(cy, th + spacing)
        if ix >= tw or iy >= th or col >= columns or row * columns + col >= count:
            return frame
        return tile(row * columns + col, ix, iy)
    return pixel


GROUND_BASE = [(200, 60, 40), (60, 160, 70), (50, 90, 200), (210, 180, 50), (150, 60, 170),
               (40, 170, 170), (230, 120, 30), (110, 110, 110), (180, 40, 110), (90, 200, 40),
               (30, 60, 120), (240, 220, 200), (220, 90, 90), (70, 200, 150), (160, 160, 230),
               (250, 250, 120)]


def ground_tile(t, x, y):
    # Red follows x and green follows y with different steps, so each of the eight flips of a
    # tile gives other pixels; a dark corner mark shows the orientation to the eye.
    br, bg, bb = GROUND_BASE[t]
    r, g, b = (br + 9 * x) & 255, (bg + 13 * y) & 255, bb ^ ((x * 3 + y * 5) & 63)
    if (x < 2 and y < 7) or (y < 2 and x < 5):
        r, g, b = r // 4, g // 4, b // 4
    if t < 12:
        return (r, g, b, 255)
    if t == 12:  # cut corner: fully transparent or opaque, nothing between
        return (r, g, b, 0 if x + y < 14 else 255)
    if t == 13:  # a left-to-right fade
        return (r, g, b, 40 + 12 * x)
    if t == 14:  # opaque frame, clear hole, half-seen middle
        if x < 3 or y < 3 or x > 12 or y > 12:
            return (r, g, b, 255)
        return (r, g, b, 0 if 6 <= x <= 9 and 6 <= y <= 9 else 160)
    return (r, g, b, (x * 16 + y * 3) & 255)  # every kind of alpha, 0 and 255 included


def tall_tile(t, x, y):
    # 32 x 32 pieces on 16 x 16 cells: a trunk and a crown, clear around them; tile 5 casts a
    # half-transparent shadow.
    trunk = 12 + t <= x <= 17 + t and y >= 18
    crown = (x - 16) ** 2 + (y - 11 - t) ** 2 <= (9 + t) ** 2
    if crown:
        return ((40 + 30 * t + 2 * x) & 255, (120 + 4 * y) & 255, (60 + 7 * t) & 255, 255)
    if trunk:
        return (120 + 3 * t, 80 + y, 40, 255)
    if t == 5 and y >= 26:
        return (0, 0, 0, 96)
    return (0, 0, 0, 0)


def prop_tile(t, x, y):
    # 24 x 24 pieces with clear corners; tile 3 is half seen.
    dx, dy = x - 11.5, y - 11.5
    if dx * dx + dy * dy > 11.5 ** 2:
        return (0, 0, 0, 0)
    colour = [(220, 40, 40), (40, 200, 220), (120, 70, 30), (250, 230, 60)][t]
    edge = x < 12 and y < 8
    r, g, b = colour if not edge else (colour[0] // 2, colour[1] // 2, colour[2] // 2)
    return (r, (g + 3 * x) & 255, (b + 5 * y) & 255, 140 if t == 3 else 255)


def make_pictures():
    write_png("pictures/ground.png", 71, 71,
              sheet(71, 71, 16, 16, 2, 1, 4, 16, (255, 0, 255, 255), ground_tile))
    write_png("pictures/tall.png", 102, 68,
              sheet(102, 68, 32, 32, 1, 2, 3, 6, (0, 255, 255, 255), tall_tile))
    write_png("pictures/props.png", 96, 24,
              sheet(96, 24, 24, 24, 0, 0, 4, 4, (0, 0, 0, 0), prop_tile))
    write_png("pictures/crate.png", 20, 18, lambda x, y: (
        (150 + 4 * x) & 255, 100 + 2 * y, 50, 255 if x in (0, 19) or y in (0, 17) else 220))
    write_png("pictures/lamp.png", 12, 28, lambda x, y: (
        (255, 240, 120 + 4 * y, 255) if y < 10 else (60 + 5 * x, 60, 70, 255 if 4 <= x <= 7
                                                     else 0)))
    # Clear holes and a few half-seen pixels: repeated over a whole map, it stacks little
    # translucency on what lies above it.
    write_png("pictures/backdrop.png", 20, 12, lambda x, y: (
        (30 + 11 * x) & 255, (200 - 9 * y) & 255, 180, 0 if (x + y) % 7 == 0 else
        (90 + 8 * y if x == 10 and y % 3 == 0 else 255)))
    write_png("pictures/sign.png", 30, 14, lambda x, y: (
        (240, 230, 200, 255) if 1 <= x <= 28 and 1 <= y <= 12 else (90, 50, 20, 255)))


# ---- tilesets and templates ----------------------------------------------------------------

TILESETS = {
    "ground": dict(tw=16, th=16, margin=2, spacing=1, columns=4, count=16, image="ground.png",
                   iw=71, ih=71),
    "tall": dict(tw=32, th=32, margin=1, spacing=2, columns=3, count=6, image="tall.png",
                 iw=102, ih=68, offset=(3, -2)),
    "props": dict(tw=24, th=24, margin=0, spacing=0, columns=4, count=4, image="props.png",
                  iw=96, ih=24, offset=(2, 1), align="center", types={2: "wall"}),
}
COLLECTION = [("crate.png", 20, 18, "prop"), ("lamp.png", 12, 28, None)]


def tsx(name, t):
    attrs = (f'version="1.8" tiledversion="1.8.2" name="{name}" tilewidth="{t["tw"]}" '
             f'tileheight="{t["th"]}"')
    if t["spacing"]:
        attrs += f' spacing="{t["spacing"]}"'
    if t["margin"]:
        attrs += f' margin="{t["margin"]}"'
    attrs += f' tilecount="{t["count"]}" columns="{t["columns"]}"'
    if "align" in t:
        attrs += f' objectalignment="{t["align"]}"'
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', f"<tileset {attrs}>"]
    if "offset" in t:
        lines.append(f' <tileoffset x="{t["offset"][0]}" y="{t["offset"][1]}"/>')
    lines.append(f' <image source="../pictures/{t["image"]}" width="{t["iw"]}" '
                 f'height="{t["ih"]}"/>')
    for tid, cls in sorted(t.get("types", {}).items()):
        lines.append(f' <tile id="{tid}" type="{cls}"/>')
    lines.append("</tileset>")
    return "\n".join(lines) + "\n"


def tsj(name, t):
    d = {"columns": t["columns"], "image": "../pictures/" + t["image"], "imageheight": t["ih"],
         "imagewidth": t["iw"], "margin": t["margin"], "name": name}
    if "align" in t:
        d["objectalignment"] = t["align"]
    d.update({"spacing": t["spacing"], "tilecount": t["count"], "tiledversion": "1.8.2",
              "tileheight": t["th"]})
    if "offset" in t:
        d["tileoffset"] = {"x": t["offset"][0], "y": t["offset"][1]}
    if "types" in t:
        d["tiles"] = [{"id": k, "type": v} for k, v in sorted(t["types"].items())]
    d.update({"tilewidth": t["tw"], "type": "tileset", "version": "1.8"})
    return dumps(d)


def collection_tsx():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<tileset version="1.8" tiledversion="1.8.2" name="collection" tilewidth="20" '
             'tileheight="28" tilecount="2" columns="0">',
             ' <grid orientation="orthogonal" width="1" height="1"/>']
    for i, (img, w, h, cls) in enumerate(COLLECTION):
        lines.append(f' <tile id="{i}"' + (f' type="{cls}"' if cls else "") + ">")
        lines.append(f'  <image width="{w}" height="{h}" source="../pictures/{img}"/>')
        lines.append(" </tile>")
    lines.append("</tileset>")
    return "\n".join(lines) + "\n"


def collection_tsj():
    tiles = []
    for i, (img, w, h, cls) in enumerate(COLLECTION):
        tile = {"id": i, "image": "../pictures/" + img, "imageheight": h, "imagewidth": w}
        if cls:
            tile["type"] = cls
        tiles.append(tile)
    return dumps({"columns": 0, "grid": {"height": 1, "orientation": "orthogonal", "width": 1},
                  "margin": 0, "name": "collection", "spacing": 0, "tilecount": 2,
                  "tiledversion": "1.8.2", "tileheight": 28, "tiles": tiles, "tilewidth": 20,
                  "type": "tileset", "version": "1.8"})


# Templates: a crate (a tile object of the collection) and a barrier (a wall rectangle).
def templates():
    put("templates/crate.tx", "\n".join([
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<template>',
        ' <tileset firstgid="1" source="../tilesets/collection.tsx"/>',
        ' <object name="crate" gid="1" width="20" height="18"/>',
        '</template>']) + "\n")
    put("templates/crate.tj", dumps({
        "object": {"gid": 1, "height": 18, "id": 0, "name": "crate", "rotation": 0,
                   "type": "", "visible": True, "width": 20},
        "tileset": {"firstgid": 1, "source": "../tilesets/collection.tsj"},
        "type": "template"}))
    put("templates/barrier.tx", "\n".join([
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<template>',
        ' <object name="barrier" type="wall" width="40" height="10"/>',
        '</template>']) + "\n")
    put("templates/barrier.tj", dumps({
        "object": {"height": 10, "id": 0, "name": "barrier", "rotation": 0, "type": "wall",
                   "visible": True, "width": 40},
        "type": "template"}))


# ---- maps -----------------------------------------------------------------------------------
# A map is a dict: width, height, background, infinite, tilesets [(name, firstgid)], layers.
# A layer is a dict with kind "tiles", "image", "objects" or "group"; tile layers carry cells
# (row lists of gids) or, on an infinite map, chunks {(x, y): rows}; "enc" picks the data's
# encoding per format: "csv", "base64", "zlib" or "gzip".

def ground(t, flags=0):
    return 1 + t | flags


def make_layers_map():
    w, h = 12, 10
    base = [[ground((x + 3 * y) % 12) for x in range(w)] for y in range(h)]
    flips = [[0] * w for _ in range(h)]
    combos = [0, H, V, D, H | V, H | D, V | D, H | V | D]
    for i, f in enumerate(combos):
        flips[1][1 + i] = ground(5, f)                             # an opaque tile
        flips[3][1 + i] = ground(12, f | (X if i % 2 else 0))      # cut corner
        flips[5][1 + i] = ground(15, f | (X if i % 3 == 0 else 0)) # every alpha
    glass = [[0] * w for _ in range(h)]
    for y in range(1, 9, 2):
        for x in range(0, 11, 3):
            glass[y][x] = ground(12 + (x + y) % 4)
    # On row 8, where the glass does not reach: a pixel under four translucent layers gathers
    # more rounding than the comparison with Tiled allows.
    tinted = [[ground(13 + (x % 3)) if y == 8 and x >= 2 else 0 for x in range(w)]
              for y in range(h)]
    tall = [[0] * w for _ in range(h)]
    for x, y, t in [(1, 2, 0), (4, 3, 1), (7, 2, 2), (10, 4, 3), (2, 8, 4), (6, 9, 5),
                    (9, 8, 0), (11, 9, 1), (0, 5, 2)]:
        tall[y][x] = 17 + t
    tall[6][4] = (17 + 3) | H
    tall[6][6] = (17 + 4) | V | X
    hidden = [[ground(7)] * w for _ in range(h)]
    return dict(name="layers", width=w, height=h, background="#203040",
                tilesets=[("ground", 1), ("tall", 17)], layers=[
        dict(kind="tiles", name="base", cells=base, enc=("csv", "zlib")),
        dict(kind="image", name="sky", image="backdrop.png", repeatx=True, repeaty=True,
             offset=(3, 5)),
        dict(kind="image", name="band", image="backdrop.png", repeatx=True, offset=(0, 150),
             opacity=0.7),
        dict(kind="tiles", name="flips", cells=flips, enc=("base64", "gzip")),
        dict(kind="tiles", name="glass", cells=glass, enc=("zlib", "base64"),
             offset=(5, -3), opacity=0.6),
        dict(kind="tiles", name="tinted", cells=tinted, enc=("gzip", "csv"), tint="#ff80c0"),
        dict(kind="tiles", name="hidden", cells=hidden, enc=("csv", "csv"), visible=False),
        dict(kind="group", name="grove", offset=(-4, 6), opacity=0.8, tint="#c0ffe0", layers=[
            dict(kind="tiles", name="trees", cells=tall, enc=("gzip", "zlib"), offset=(2, 1)),
            dict(kind="tiles", name="grove-hidden", cells=hidden, enc=("csv", "csv"),
                 visible=False),
            dict(kind="group", name="grove-closed", visible=False, layers=[
                dict(kind="tiles", name="grove-closed-tiles", cells=hidden,
                     enc=("csv", "csv"))]),
        ]),
        dict(kind="group", name="shade", opacity=0.5, tint="#80ffffff", layers=[
            dict(kind="tiles", name="shade-tiles",
                 cells=[[ground(14) if (x + y) % 5 == 0 and y < 7 else 0 for x in range(w)]
                        for y in range(h)], enc=("base64", "base64"), tint="#ffa0a0ff")]),
    ])


def obj(oid, name, cls, x, y, w=0, h=0, **more):
    d = dict(id=oid, name=name, cls=cls, x=x, y=y, w=w, h=h)
    d.update(more)
    return d


def make_objects_map():
    w, h = 16, 12
    base = [[ground((2 * x + y) % 12) for x in range(w)] for y in range(h)]
    # props: firstgid 1 ground, 17 props, 21 collection
    topdown = [
        obj(1, "pillar", "", 120, 150, 24, 24, gid=17 + 1),
        obj(2, "barrel", "", 100, 60, 24, 24, gid=(17 + 3) | H),
        obj(3, "stone", "", 110, 100, 16, 16, gid=ground(13) | V),
        obj(4, "column", "", 130, 80, 24, 24, gid=17 + 2),
        obj(5, "crate", "", 40, 70, template="crate"),
        obj(6, "crate", "", 60, 150, template="crate", gid=21 | H),
        obj(7, "lamp", "", 200, 120, 12, 28, gid=22),
    ]
    index = [
        obj(8, "low", "", 150, 175, 24, 24, gid=17 + 0),
        obj(9, "high", "", 160, 160, 24, 24, gid=17 + 3),
        # Apart from the others: two translucent pixels laid on each other gather more
        # rounding than the comparison with Tiled allows.
        obj(10, "flat", "", 176, 190, 16, 16, gid=ground(15) | H | V),
        obj(11, "lamp", "", 170, 170, 12, 28, gid=22 | V),
    ]
    logic = [
        obj(12, "west", "wall", 0, 0, 16, 192),
        obj(13, "east", "wall", 240, 0, 16, 192),
        obj(14, "gate", "", 96, 20, template="barrier"),
        obj(15, "ramp", "slope", 200, 160, 20, 20, props=[("corner", "string", "bottom-right")]),
        obj(16, "wedge", "slope", 40, 40, shape="polygon",
            points=[(0, 0), (20, 0), (0, 20)]),
        obj(17, "chest", "interactable", 60, 100, 24, 16, props=[
            ("chain1", "string", "A chest.\n\nLocked tight."),
            ("chain2", "string", "Still locked.\r\n  (It rattles.)")]),
        obj(18, "well", "interactable", 180, 40, 20, 20, props=[
            ("chain1", "string", "\n\nDeep water.\nVery deep.\n\n\n")]),
        obj(19, "start", "player", 120, 120, shape="point", props=[("facing", "string", "left")]),
        obj(20, "note", "", 10, 10, 30, 8),
    ]
    return dict(name="objects", width=w, height=h, background="#304020",
                tilesets=[("ground", 1), ("props", 17), ("collection", 21)], layers=[
        dict(kind="tiles", name="base", cells=base, enc=("zlib", "gzip")),
        dict(kind="image", name="sign", image="sign.png", offset=(40, 30)),
        dict(kind="objects", name="props-topdown", objects=topdown, offset=(4, -2)),
        dict(kind="objects", name="props-index", objects=index, draworder="index"),
        dict(kind="objects", name="logic", objects=logic, visible=False),
    ])


def make_infinite_map():
    def rows(fn, cx, cy):
        return [[fn(cx + x, cy + y) for x in range(16)] for y in range(16)]
    base_fn = lambda x, y: ground((x * 5 + y * 7) % 12 if (x + y) % 9 else 8)
    over_fn = lambda x, y: ground(12 + (x + 2 * y) % 4, H if x % 3 == 0 else 0) if (
        x * y) % 4 == 1 else 0
    base = {(cx, cy): rows(base_fn, cx, cy) for cy in (-16, 0) for cx in (-16, 0)}
    over = {(-16, 0): rows(over_fn, -16, 0), (0, -16): rows(over_fn, 0, -16)}
    trees = {(-16, -16): [[17 + (x % 6) if (x + y) % 6 == 0 else 0 for x in range(16)]
                          for y in range(16)]}
    logic = [
        obj(1, "rock", "wall", -100, -60, 30, 20),
        obj(2, "start", "player", -20, 40, shape="point"),
        obj(3, "sign", "interactable", 50, -120, 20, 20,
            props=[("chain1", "string", "North of the origin.")]),
    ]
    return dict(name="infinite", width=32, height=32, infinite=True,
                tilesets=[("ground", 1), ("tall", 17)], layers=[
        dict(kind="tiles", name="base", chunks=base, enc=("csv", "base64")),
        dict(kind="tiles", name="over", chunks=over, enc=("zlib", "gzip"), offset=(-6, 4)),
        dict(kind="tiles", name="trees", chunks=trees, enc=("gzip", "zlib"), opacity=0.9),
        dict(kind="objects", name="logic", objects=logic),
    ])


# ---- writers --------------------------------------------------------------------------------

def encode(flat, enc):
    raw = struct.pack("<%dI" % len(flat), *flat)
    if enc == "zlib":
        raw = zlib.compress(raw, 9)
    elif enc == "gzip":
        raw = gzip.compress(raw, 9, mtime=0)
    return base64.b64encode(raw).decode()


def flat_rows(rows):
    return [g for row in rows for g in row]


def tmx_data(rows, enc, indent):
    flat = flat_rows(rows)
    if enc == "csv":
        w = len(rows[0])
        text = ",\n".join(",".join(str(g) for g in flat[i:i + w]) for i in range(0, len(flat), w))
        return ' encoding="csv"', "\n" + text + "\n" + indent
    comp = "" if enc == "base64" else f' compression="{enc}"'
    return f' encoding="base64"{comp}', "\n" + indent + "  " + encode(flat, enc) + "\n" + indent


def fmt(v):
    return str(int(v)) if float(v) == int(v) else repr(float(v))


def layer_attrs_tmx(l):
    a = ""
    if not l.get("visible", True):
        a += ' visible="0"'
    if "opacity" in l:
        a += f' opacity="{l["opacity"]}"'
    if "tint" in l:
        a += f' tintcolor="{l["tint"]}"'
    if "offset" in l:
        a += f' offsetx="{fmt(l["offset"][0])}" offsety="{fmt(l["offset"][1])}"'
    return a


def props_tmx(props, indent):
    if not props:
        return []
    out = [indent + "<properties>"]
    for name, kind, value in props:
        t = "" if kind == "string" else f' type="{kind}"'
        if "\n" in value:
            out.append(f'{indent} <property name="{name}"{t}>{xml(value)}</property>')
        else:
            out.append(f'{indent} <property name="{name}"{t} value="{xml(value)}"/>')
    out.append(indent + "</properties>")
    return out


def xml(s):
    return (s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;").replace("\r", "&#13;"))


def write_tmx(m, ids):
    inf = m.get("infinite", False)
    attrs = (f'version="1.8" tiledversion="1.8.2" orientation="orthogonal" '
             f'renderorder="right-down" width="{m["width"]}" height="{m["height"]}" '
             f'tilewidth="{CELL}" tileheight="{CELL}" infinite="{1 if inf else 0}"')
    if "background" in m:
        attrs += f' backgroundcolor="{m["background"]}"'
    attrs += f' nextlayerid="{ids["layer"]}" nextobjectid="{ids["object"]}"'
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', f"<map {attrs}>"]
    for name, first in m["tilesets"]:
        lines.append(f' <tileset firstgid="{first}" source="tilesets/{name}.tsx"/>')

    def layer(l, ind):
        kind = l["kind"]
        common = f'id="{l["id"]}" name="{l["name"]}"'
        if kind == "tiles":
            if inf:
                lines.append(f'{ind}<layer {common} width="{m["width"]}" '
                             f'height="{m["height"]}"{layer_attrs_tmx(l)}>')
                enc_attr, _ = tmx_data([[0]], l["enc"][0], ind)
                lines.append(f"{ind} <data{enc_attr}>")
                for (cx, cy), rows in sorted(l["chunks"].items(), key=lambda k: (k[0][1],
                                                                                 k[0][0])):
                    _, text = tmx_data(rows, l["enc"][0], ind + "  ")
                    lines.append(f'{ind}  <chunk x="{cx}" y="{cy}" width="16" height="16">'
                                 f"{text}</chunk>")
                lines.append(f"{ind} </data>")
            else:
                lines.append(f'{ind}<layer {common} width="{m["width"]}" '
                             f'height="{m["height"]}"{layer_attrs_tmx(l)}>')
                enc_attr, text = tmx_data(l["cells"], l["enc"][0], ind + " ")
                lines.append(f"{ind} <data{enc_attr}>{text}</data>")
            lines.append(f"{ind}</layer>")
        elif kind == "image":
            rep = (' repeatx="1"' if l.get("repeatx") else "") + (
                ' repeaty="1"' if l.get("repeaty") else "")
            lines.append(f"{ind}<imagelayer {common}{layer_attrs_tmx(l)}{rep}>")
            iw, ih = PICTURE_SIZES[l["image"]]
            lines.append(f'{ind} <image source="pictures/{l["image"]}" width="{iw}" '
                         f'height="{ih}"/>')
            lines.append(f"{ind}</imagelayer>")
        elif kind == "objects":
            order = ' draworder="index"' if l.get("draworder") == "index" else ""
            lines.append(f"{ind}<objectgroup {common}{layer_attrs_tmx(l)}{order}>")
            for o in l["objects"]:
                lines.extend(tmx_object(o, ind + " "))
            lines.append(f"{ind}</objectgroup>")
        else:
            lines.append(f"{ind}<group {common}{layer_attrs_tmx(l)}>")
            for c in l["layers"]:
                layer(c, ind + " ")
            lines.append(f"{ind}</group>")

    for l in m["layers"]:
        layer(l, " ")
    lines.append("</map>")
    put(m["name"] + ".tmx", "\n".join(lines) + "\n")


def tmx_object(o, ind):
    a = f'id="{o["id"]}"'
    if "template" in o:
        a += f' template="templates/{o["template"]}.tx"'
    if o["name"]:
        a += f' name="{o["name"]}"'
    if o["cls"]:
        a += f' type="{o["cls"]}"'
    if "gid" in o and ("template" not in o or o["gid"] is not None):
        a += f' gid="{o["gid"]}"'
    a += f' x="{fmt(o["x"])}" y="{fmt(o["y"])}"'
    if o["w"] or o["h"]:
        a += f' width="{fmt(o["w"])}" height="{fmt(o["h"])}"'
    inner = props_tmx(o.get("props"), ind + " ")
    shape = o.get("shape")
    if shape == "point":
        inner.append(ind + " <point/>")
    elif shape == "polygon":
        pts = " ".join(f"{fmt(px)},{fmt(py)}" for px, py in o["points"])
        inner.append(f'{ind} <polygon points="{pts}"/>')
    if not inner:
        return [f"{ind}<object {a}/>"]
    return [f"{ind}<object {a}>"] + inner + [f"{ind}</object>"]


def json_layer_common(l):
    d = {"id": l["id"], "name": l["name"]}
    if "offset" in l:
        d["offsetx"], d["offsety"] = l["offset"]
    d["opacity"] = l.get("opacity", 1)
    if "tint" in l:
        d["tintcolor"] = l["tint"]
    d["visible"] = l.get("visible", True)
    return d


def json_data(rows, enc, d):
    flat = flat_rows(rows)
    if enc == "csv":
        d["data"] = flat
    else:
        d["compression"] = "" if enc == "base64" else enc
        d["data"] = encode(flat, enc)
        d["encoding"] = "base64"


def write_json(m, ids):
    inf = m.get("infinite", False)

    def layer(l):
        kind = l["kind"]
        d = json_layer_common(l)
        if kind == "tiles":
            enc = l["enc"][1]
            d["type"] = "tilelayer"
            if inf:
                chunks = []
                for (cx, cy), rows in sorted(l["chunks"].items(), key=lambda k: (k[0][1],
                                                                                k[0][0])):
                    c = {"height": 16, "width": 16, "x": cx, "y": cy}
                    json_data(rows, enc, c)
                    c.pop("compression", None)
                    c.pop("encoding", None)
                    chunks.append(c)
                d["chunks"] = chunks
                if enc != "csv":
                    d["compression"] = "" if enc == "base64" else enc
                    d["encoding"] = "base64"
                xs = [k[0] for k in l["chunks"]]
                ys = [k[1] for k in l["chunks"]]
                d["startx"], d["starty"] = min(xs), min(ys)
                d["width"], d["height"] = max(xs) + 16 - min(xs), max(ys) + 16 - min(ys)
            else:
                json_data(l["cells"], enc, d)
                d["width"], d["height"] = m["width"], m["height"]
            d["x"], d["y"] = 0, 0
        elif kind == "image":
            d["type"] = "imagelayer"
            d["image"] = "pictures/" + l["image"]
            d["repeatx"] = bool(l.get("repeatx"))
            d["repeaty"] = bool(l.get("repeaty"))
            d["x"], d["y"] = 0, 0
        elif kind == "objects":
            d["type"] = "objectgroup"
            d["draworder"] = l.get("draworder", "topdown")
            d["objects"] = [json_object(o) for o in l["objects"]]
            d["x"], d["y"] = 0, 0
        else:
            d["type"] = "group"
            d["layers"] = [layer(c) for c in l["layers"]]
            d["x"], d["y"] = 0, 0
        return d

    d = {"compressionlevel": -1}
    if "background" in m:
        d["backgroundcolor"] = m["background"]
    d.update({"height": m["height"], "infinite": inf, "layers": [layer(l) for l in m["layers"]],
              "nextlayerid": ids["layer"], "nextobjectid": ids["object"],
              "orientation": "orthogonal", "renderorder": "right-down", "tiledversion": "1.8.2",
              "tileheight": CELL,
              # The objects map names one tileset as TSX, as a JSON map may.
              "tilesets": [{"firstgid": first, "source": "tilesets/" + name + (
                  ".tsx" if (m["name"], name) == ("objects", "ground") else ".tsj")}
                           for name, first in m["tilesets"]],
              "tilewidth": CELL, "type": "map", "version": "1.8", "width": m["width"]})
    put(m["name"] + ".tmj", dumps(d))


def json_object(o):
    d = {}
    if "gid" in o and o["gid"] is not None:
        d["gid"] = o["gid"]
    if "template" not in o or o["w"]:
        d["height"] = o["h"]
    d["id"] = o["id"]
    d["name"] = o["name"]
    if o.get("shape") == "point":
        d["point"] = True
    if o.get("shape") == "polygon":
        d["polygon"] = [{"x": px, "y": py} for px, py in o["points"]]
    if o.get("props"):
        d["properties"] = [{"name": n, "type": k, "value": v} for n, k, v in o["props"]]
    if "template" in o:
        d["template"] = "templates/" + o["template"] + ".tj"
    else:
        d["rotation"] = 0
        d["type"] = o["cls"]
        d["visible"] = True
    if "template" not in o or o["w"]:
        d["width"] = o["w"]
    d["x"], d["y"] = o["x"], o["y"]
    return d


def number_ids(m):
    next_layer = [1]

    def walk(ls):
        for l in ls:
            l["id"] = next_layer[0]
            next_layer[0] += 1
            if l["kind"] == "group":
                walk(l["layers"])
    walk(m["layers"])
    objects = [o["id"] for l in all_layers(m["layers"]) if l["kind"] == "objects"
               for o in l["objects"]]
    return {"layer": next_layer[0], "object": max(objects, default=0) + 1}


def all_layers(ls):
    for l in ls:
        yield l
        if l["kind"] == "group":
            yield from all_layers(l["layers"])


# ---- the benchmark's maps ------------------------------------------------------------------
# Two tilesets of 32 x 32 tiles (8 x 8 on a 256 x 256 picture): terrain, opaque, and details,
# with clear and half-seen pixels. "largest" is the largest map the engine takes: 64 x 64 cells,
# 2048 x 2048 pixels, four layers of zlib data. "frame" fills the world screen (10 x 8 cells)
# with four layers, the two upper ones drawn over the player.

BENCH_TILE = 32


def terrain_tile(t, x, y):
    return ((t * 29 + x // 4 * 9) & 255, (t * 53 + y // 4 * 7) & 255, (t * 11 + (x ^ y) // 8 * 5) & 255,
            255)


def detail_tile(t, x, y):
    dx, dy = x - 15.5, y - 15.5
    d = dx * dx + dy * dy
    if d > (6 + t % 10) ** 2:
        return (0, 0, 0, 0)
    return ((t * 37 + x * 3) & 255, (t * 19 + y * 5) & 255, (t * 71) & 255,
            255 if d < (3 + t % 8) ** 2 else 128)


def bench_tileset(name):
    return "\n".join([
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<tileset version="1.8" tiledversion="1.8.2" name="{name}" tilewidth="32" '
        'tileheight="32" tilecount="64" columns="8">',
        f' <image source="{name}.png" width="256" height="256"/>',
        '</tileset>']) + "\n"


def bench_map(name, w, h, message):
    def layer(lid, lname, fn, above):
        flat = [fn(x, y) for y in range(h) for x in range(w)]
        props = ('\n  <properties>\n   <property name="above" type="bool" value="true"/>\n'
                 '  </properties>') if above else ""
        return (f' <layer id="{lid}" name="{lname}" width="{w}" height="{h}">{props}\n'
                f'  <data encoding="base64" compression="zlib">\n   {encode(flat, "zlib")}\n'
                '  </data>\n </layer>')
    layers = [
        layer(1, "ground", lambda x, y: 1 + (x * 7 + y * 13) % 64, False),
        layer(2, "paths", lambda x, y: 65 + (x + y) % 64 if (x * y) % 3 == 0 else 0, False),
        layer(3, "canopy", lambda x, y: 65 + (x * 3 + y) % 64 if (x + 2 * y) % 4 == 0 else 0,
              True),
        layer(4, "roofs", lambda x, y: 65 + (5 * x + y) % 64 if (x + y) % 5 == 1 else 0, True),
    ]
    px, py = w * BENCH_TILE // 2, h * BENCH_TILE // 2
    text = "\n".join([
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" '
        f'renderorder="right-down" width="{w}" height="{h}" tilewidth="32" tileheight="32" '
        'infinite="0" backgroundcolor="#102030" nextlayerid="6" nextobjectid="4">',
        ' <tileset firstgid="1" source="terrain.tsx"/>',
        ' <tileset firstgid="65" source="details.tsx"/>'] + layers + [
        ' <objectgroup id="5" name="logic">',
        f'  <object id="1" name="start" type="player" x="{px}" y="{py}"><point/></object>',
        '  <object id="2" name="fence" type="wall" x="0" y="0" width="320" height="16"/>',
        '  <object id="3" name="sign" type="interactable" x="40" y="40" width="20" height="20">',
        '   <properties>',
        f'    <property name="chain1" value="{message}"/>',
        '   </properties>',
        '  </object>',
        ' </objectgroup>',
        '</map>'])
    return text + "\n"


def make_bench_maps():
    write_png("terrain.png", 256, 256,
              sheet(256, 256, 32, 32, 0, 0, 8, 64, (0, 0, 0, 0), terrain_tile), BENCH_OUT)
    write_png("details.png", 256, 256,
              sheet(256, 256, 32, 32, 0, 0, 8, 64, (0, 0, 0, 0), detail_tile), BENCH_OUT)
    put("terrain.tsx", bench_tileset("terrain"), BENCH_OUT)
    put("details.tsx", bench_tileset("details"), BENCH_OUT)
    message = "A sign, worn by years of rain.&#10;Its letters have long gone.&#10;Moss grows."
    put("largest.tmx", bench_map("largest", 64, 64, message), BENCH_OUT)
    put("frame.tmx", bench_map("frame", 10, 8, message), BENCH_OUT)


# ---- files ----------------------------------------------------------------------------------

PICTURE_SIZES = {"backdrop.png": (20, 12), "sign.png": (30, 14)}


def dumps(d):
    return json.dumps(d, indent=1, ensure_ascii=False) + "\n"


def put(rel, content, out=None):
    path = os.path.join(out or OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(content, bytes) else "w"
    with open(path, mode, **({} if mode == "wb" else {"encoding": "utf-8", "newline": "\n"})) as f:
        f.write(content)


def main():
    make_pictures()
    for name, t in TILESETS.items():
        put(f"tilesets/{name}.tsx", tsx(name, t))
        put(f"tilesets/{name}.tsj", tsj(name, t))
    put("tilesets/collection.tsx", collection_tsx())
    put("tilesets/collection.tsj", collection_tsj())
    templates()
    for m in (make_layers_map(), make_objects_map(), make_infinite_map()):
        ids = number_ids(m)
        write_tmx(m, ids)
        write_json(m, ids)
    make_bench_maps()
    return 0


if __name__ == "__main__":
    sys.exit(main())
