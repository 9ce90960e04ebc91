"""The walk through every door of the example adventure (tests/golden/adventure/walk.txt), read
once and played by a real-time driver: the Linux game in Xvfb and the Windows game under Wine,
both with real X key events.

Frames cannot be counted from outside the game, but each reading of the position (the developer
key P and its line) is handled in a frame of its own, so readings pace the driver by frames. A
walk holds its key until a reading passes the target. A door step presses its key in short
pulses, and after each pulse reads the position until the door's line has come or enough frames
have passed for it to come: so the key is let go during the fade, and the player stands still
after it. The arrival is then checked by polling the window until it equals its golden frame
(NAME.png, the player settled after the fade); the animated tiles cycle, so that frame comes
back."""
import os
import re
import struct
import subprocess
import tempfile
import time
import zlib

from harness import POSITION_LINE, XwdImage
from pngread import read_png_rgb

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WALK_FILE = os.path.join(SOURCE, "tests/golden/adventure/walk.txt")
GOLDEN_DIR = os.path.join(SOURCE, "tests/golden/adventure")
KEYS = ("Up", "Down", "Left", "Right")
# How long a door step holds its key at a time: a few frames of walking, well inside the
# sixteen frames of the passage, so the key is up before the fade ends even when the door fires
# at the end of the pulse.
PULSE = "0.15"
# Readings after a pulse before it is clear that no door fired in it: the door's line comes at
# the end of the passage's eighth frame, and the first reading may share the frame that sees
# the key go up, the last one a door could fire in.
SYNC_READINGS = 9
# How long one walk or door step may take, on a busy machine.
STEP_TIMEOUT = 90
# How long an arrival may take to show its golden frame: the fade, the settling, then the
# animated tiles' cycle until the same picture comes back, on a busy machine.
ARRIVAL_TIMEOUT = 60
DOOR_PREFIX = "Door: entering "


def read_walk(path=WALK_FILE):
    """(map, steps): each step a tuple ("noclip",), ("walk", key, axis, op, value) or
    ("door", key, (x, y), file, to, golden name)."""
    start = None
    steps = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            words = line.split(" ")
            where = f"{path}: line {number}"
            if words[0] == "map" and len(words) == 2:
                start = words[1]
            elif words == ["noclip"]:
                steps.append(("noclip",))
            elif words[0] == "walk" and len(words) == 5:
                _, key, axis, op, value = words
                assert key in KEYS and axis in ("x", "y") and op in ("<", ">"), where
                steps.append(("walk", key, axis, op, float(value)))
            elif words[0] == "door" and len(words) >= 7:
                assert words[1] in KEYS, where
                arrival = (float(words[2]), float(words[3]))
                steps.append(("door", words[1], arrival, words[4], " ".join(words[5:-1]),
                              words[-1]))
            else:
                raise AssertionError(f"{where}: not a step: {line}")
    assert start, f"{path}: no map line"
    return start, steps


def door_line(file, to):
    """The pattern of the line a door prints, for any folder the game names the map by."""
    return rf'^Door: entering (.*[/\\])?{re.escape(file)} at "{re.escape(to)}"$'


class Golden:
    """A golden frame as the colour planes of its pixels, to compare whole windows quickly."""

    def __init__(self, name):
        self.name = name
        self.width, self.height, rows = read_png_rgb(os.path.join(GOLDEN_DIR, name + ".png"))
        self.planes = tuple(bytes(p[c] for row in rows for p in row) for c in range(3))


def window_planes(g):
    """(width, height, (red, green, blue) planes) of the game's window, read with xwd."""
    data = subprocess.run(["xwd", "-silent", "-id", g.window], env=g.env, capture_output=True,
                          check=True, timeout=30).stdout
    image = XwdImage(data)
    n = image.bytes_per_pixel
    line = image.width * n
    rows = (image.start + y * image.bytes_per_line for y in range(image.height))
    pixels = b"".join(image.data[at:at + line] for at in rows)
    planes = []
    for shift, mask in zip(image.shifts, image.masks):
        assert shift % 8 == 0 and mask >> shift == 0xFF, f"unexpected colour masks {image.masks}"
        at = shift // 8 if image.order == "little" else n - 1 - shift // 8
        planes.append(pixels[at::n])
    return image.width, image.height, tuple(planes)


def write_png(path, shot):
    """The window picture as an RGB PNG, to look at when it differs from its golden frame."""
    w, h, planes = shot
    rgb = bytearray(w * h * 3)
    for c in range(3):
        rgb[c::3] = planes[c]
    raw = b"".join(b"\0" + bytes(rgb[y * w * 3:(y + 1) * w * 3]) for y in range(h))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body)))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def differences(golden, shot):
    """What keeps a window picture from being the golden frame, in words."""
    w, h, planes = shot
    if (w, h) != (golden.width, golden.height):
        return f"the window is {w} x {h}, not {golden.width} x {golden.height}"
    wrong = [i for i in range(w * h) if any(planes[c][i] != golden.planes[c][i] for c in range(3))]
    i = wrong[0]
    got = tuple(planes[c][i] for c in range(3))
    want = tuple(golden.planes[c][i] for c in range(3))
    return (f"{len(wrong)} pixels differ, the first at ({i % w}, {i // w}): {got} where the "
            f"golden frame has {want}")


class Walker:
    """Plays the steps in the running game g, reading its console lines with line_timeout."""

    def __init__(self, g, line_timeout):
        self.g = g
        self.line_timeout = line_timeout
        self.doors = []

    def xdotool(self, *commands):
        self.g.x("xdotool", *commands)

    def tap(self, key):
        self.xdotool("keydown", key, "sleep", "0.02", "keyup", key)

    def lines_until(self, pattern):
        """Reads up to the line matching pattern; door lines on the way are kept."""
        m, seen = self.g.lines_until(pattern, self.line_timeout)
        self.doors += [line for line in seen if line.startswith(DOOR_PREFIX)]
        return m

    def position(self):
        self.tap("p")
        m = self.lines_until(POSITION_LINE)
        return float(m.group(1)), float(m.group(2))

    def noclip(self):
        self.tap("bracketleft")
        self.lines_until(r"^Player noclip enabled$")

    def walk(self, key, axis, op, value):
        at = 0 if axis == "x" else 1
        deadline = time.time() + STEP_TIMEOUT
        self.xdotool("keydown", key)
        try:
            while True:
                pos = self.position()
                assert not self.doors, f"walk {key}: a door fired on the way: {self.doors}"
                if pos[at] < value if op == "<" else pos[at] > value:
                    return
                if time.time() > deadline:
                    raise AssertionError(f"walk {key}: at {pos}, never passed {axis} {op} {value}")
        finally:
            self.xdotool("keyup", key)

    def door(self, key, arrival, file, to):
        start = self.position()
        pos = start
        deadline = time.time() + STEP_TIMEOUT
        while not self.doors:
            if time.time() > deadline:
                raise AssertionError(f"door {key} to {file} at {to!r}: none fired within "
                                     f"{STEP_TIMEOUT} s, the player walked from {start} to {pos}")
            self.xdotool("keydown", key, "sleep", PULSE, "keyup", key)
            for _ in range(SYNC_READINGS):
                pos = self.position()
                if self.doors:
                    break
        line = self.doors.pop(0)
        assert re.match(door_line(file, to), line), f"door {key}: {line!r}, not to {file} at {to!r}"
        assert not self.doors, f"more than one door fired: {[line] + self.doors}"
        # The room has changed: the reading is the arrival point, whatever the fade shows.
        pos = self.position()
        assert pos == arrival, f"through the door to {file}, the player arrived at {pos}, " \
                               f"not at {to!r} {arrival}"

    def arrival(self, golden, arrival):
        deadline = time.time() + ARRIVAL_TIMEOUT
        while True:
            shot = window_planes(self.g)
            if shot[:2] == (golden.width, golden.height) and shot[2] == golden.planes:
                return
            if time.time() > deadline:
                break
        pos = self.position()
        moved = "" if pos == arrival else f"; the player moved on to {pos}"
        out = os.path.join(tempfile.gettempdir(), f"golden-actual-{golden.name}.png")
        write_png(out, shot)
        raise AssertionError(f"the window never showed tests/golden/adventure/{golden.name}.png "
                             f"within {ARRIVAL_TIMEOUT} s: at last {differences(golden, shot)}"
                             f"{moved}; the window is in {out}")


def play_walk(g, line_timeout=10, frames=True):
    """Plays the whole walk in the running game g (started on the walk's map, its window
    focused); returns the arrivals' names, in order. With frames, each arrival must show its
    golden frame; without, the doors, their lines and the arrival points are checked
    alone."""
    _, steps = read_walk()
    walker = Walker(g, line_timeout)
    matched = []
    for step in steps:
        g.focus()
        if step[0] == "noclip":
            walker.noclip()
        elif step[0] == "walk":
            walker.walk(*step[1:])
        else:
            _, key, arrival, file, to, name = step
            golden = Golden(name)
            walker.door(key, arrival, file, to)
            if frames:
                walker.arrival(golden, arrival)
            matched.append(name)
    assert not walker.doors, walker.doors
    return matched
