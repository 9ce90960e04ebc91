"""The walk through every door of the example adventure (tests/golden/adventure/walk.txt), read
once and played by a real-time driver: the Linux game in Xvfb and the Windows game under Wine,
both with real X key events. Frames cannot be counted from outside the game, so each walk holds
its key until the printed position passes the target, each door until its line is printed, and
the arrival is checked by polling the window until it equals the golden frame: animated tiles
cycle, so the frame of the fade's end comes back."""
import os
import re
import time

from harness import read_png_rgb, window_rows

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WALK_FILE = os.path.join(SOURCE, "tests/golden/adventure/walk.txt")
KEYS = ("Up", "Down", "Left", "Right")
# How long an arrival may take to show its golden frame: the fade, then at most one cycle of
# the slowest animation, on a busy machine.
ARRIVAL_TIMEOUT = 30


def read_walk(path=WALK_FILE):
    """(map, steps): each step a tuple ("noclip",), ("walk", key, axis, op, value) or
    ("door", key, file, to, golden name)."""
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
            elif words[0] == "door" and len(words) >= 5:
                assert words[1] in KEYS, where
                steps.append(("door", words[1], words[2], " ".join(words[3:-1]), words[-1]))
            else:
                raise AssertionError(f"{where}: not a step: {line}")
    assert start, f"{path}: no map line"
    return start, steps


def door_line(file, to):
    """The pattern of the line a door prints, for any folder the game names the map by."""
    return rf'^Door: entering (.*[/\\])?{re.escape(file)} at "{re.escape(to)}"$'


def _position(g, timeout):
    g.drain()
    g.key("p", hold=0.02)
    m = g.expect_line(r"^Player position: (-?[\d.]+), (-?[\d.]+)$", timeout=timeout)
    return float(m.group(1)), float(m.group(2))


def _passed(pos, axis, op, value):
    v = pos[0] if axis == "x" else pos[1]
    return v < value if op == "<" else v > value


def _arrival(g, name, golden, timeout):
    gw, gh, rows = golden
    last = [None]
    deadline = time.time() + timeout
    while time.time() < deadline:
        last[0] = window_rows(g)
        if last[0][:2] == (gw, gh) and last[0][2] == rows:
            return
        time.sleep(0.05)
    w, h, got = last[0]
    if (w, h) != (gw, gh):
        raise AssertionError(f"{name}: the window is {w} x {h}, not {gw} x {gh}")
    wrong = [(x, y) for y in range(h) for x in range(w) if got[y][x] != rows[y][x]]
    raise AssertionError(f"{name}: the window never showed tests/golden/adventure/{name}.png; "
                         f"{len(wrong)} pixels differ at last, the first at {wrong[0]}")


def play_walk(g, line_timeout=10, arrival_timeout=ARRIVAL_TIMEOUT):
    """Plays the whole walk in the running game g (started on the walk's map); returns the
    names of the golden frames it matched, in order."""
    _, steps = read_walk()
    matched = []
    for step in steps:
        if step[0] == "noclip":
            g.drain()
            g.key("bracketleft", hold=0.05)
            g.expect_line(r"^Player noclip enabled$", timeout=line_timeout)
        elif step[0] == "walk":
            _, key, axis, op, value = step
            g.keydown(key)
            try:
                deadline = time.time() + 60
                while not _passed(_position(g, line_timeout), axis, op, value):
                    assert time.time() < deadline, f"walk {key}: never passed {axis} {op} {value}"
            finally:
                g.keyup(key)
        else:
            _, key, file, to, name = step
            golden = read_png_rgb(os.path.join(SOURCE, "tests/golden/adventure", name + ".png"))
            g.drain()
            g.keydown(key)
            try:
                g.expect_line(door_line(file, to), timeout=line_timeout * 3)
            finally:
                g.keyup(key)
            _arrival(g, name, golden, arrival_timeout)
            matched.append(name)
    return matched
