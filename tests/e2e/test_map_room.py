"""Playing a Tiled map's room in a real window: the classroom's map plays as the compiled-in
classroom does (the golden first frame, the same position and debug lines over one tour), and a
map edited while the game runs is read again by F6, or by F7, which keeps the game's progress and
the player's place, while a file saved broken changes nothing."""
import json
import os
import shutil
import sys
import tempfile
import time

from harness import (position, run_cases, run_side_by_side, video_line, walk_until_stopped,
                     window_rows, with_game)
from pngread import read_png_rgb

EXE = sys.argv[1]
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CLASSROOM = "res/rooms/classroom.tmj"
GOLDEN_FIRST_FRAME = os.path.join(SOURCE, "tests/golden/first_frame.png")


def first_frame(g):
    gw, gh, golden = read_png_rgb(GOLDEN_FIRST_FRAME)
    deadline = time.time() + 10
    w = h = rows = None
    while time.time() < deadline:
        w, h, rows = window_rows(g)
        if (w, h) == (gw, gh) and rows == golden:
            return rows
        time.sleep(0.2)
    wrong = sum(1 for y in range(min(h, gh)) for x in range(min(w, gw))
                if rows[y][x] != golden[y][x])
    raise AssertionError(f"the window ({w} x {h}) never showed the golden first frame: "
                         f"{wrong} pixels differ")


def tour(g, lines):
    """One tour from the start, every stop against a wall, so that each position is the same
    however many frames a walk lasts; the lines it printed are appended to lines."""
    lines.append(("first frame", first_frame(g) is not None))
    walk_until_stopped(g, "Up")
    lines.append(position(g))
    g.drain()
    g.key("z")
    lines.append(g.expect_line(r"^DEBUG: UpdatePlayer: .*$").group(0))
    # Cancel shows the rest of the message however far it has typed, and accept closes the box;
    # each key is read back through a position line, so that each has a frame of its own.
    g.key("x")
    position(g)
    g.key("z")
    position(g)
    walk_until_stopped(g, "Right")
    lines.append(position(g))
    walk_until_stopped(g, "Left")
    lines.append(position(g))


def the_map_plays_as_the_classroom():
    compiled, mapped = [], []
    # The two games share nothing, each in a display of its own: they play side by side.
    run_side_by_side([with_game(EXE, lambda g: tour(g, compiled)),
                      with_game(EXE, lambda g: tour(g, mapped), args=(CLASSROOM,))])
    # Worked out from the walls: up to the block under the top border, the missing door's
    # one chain, right to the border, left along the back shelf to the left wall.
    assert compiled == [("first frame", True), ("260.00", "47.00"),
                        "DEBUG: UpdatePlayer: max checks (1) on interactable 4",
                        ("267.00", "47.00"), ("38.00", "47.00")], compiled
    assert mapped == compiled, (mapped, compiled)


def classroom_json():
    with open(os.path.join(SOURCE, CLASSROOM), encoding="utf-8") as f:
        room = json.load(f)
    for layer in room["layers"]:
        if layer["type"] == "imagelayer":
            layer["image"] = os.path.normpath(os.path.join(SOURCE, "res/rooms", layer["image"]))
    return room


def write(path, text):
    # Written whole and renamed into place, as an editor saves.
    with open(path + ".part", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(path + ".part", path)


def live_reload():
    folder = tempfile.mkdtemp(prefix="quendravil-e2e-map-")
    path = os.path.join(folder, "room.tmj")
    write(path, json.dumps(classroom_json(), indent=1))

    def body(g):
        # Left from the start: the right column of desks stops the box at 244.
        walk_until_stopped(g, "Left")
        assert position(g) == ("244.00", "110.00")

        # The block by the door (the 15th wall) becomes a post at x 246 to 248 in that path.
        room = classroom_json()
        walls = [o for layer in room["layers"] for o in layer.get("objects", [])
                 if o.get("type") == "wall"]
        walls[14].update({"x": 246, "y": 120, "width": 2, "height": 40})
        write(path, json.dumps(room, indent=1))
        g.key("F6")
        g.expect_line(r"^Reload game requested, re-running InitGame\(\)$")
        g.expect_line(video_line(640, 480))
        assert position(g) == ("260.00", "110.00")
        walk_until_stopped(g, "Left")
        assert position(g) == ("248.00", "110.00"), "the player stops at the moved wall"

        # Saved halfway: the error line, and the game goes on in the room it had.
        write(path, json.dumps(room, indent=1)[:300])
        since = len(g.out)
        g.key("F6")
        g.expect_line(r"^Reload game requested, re-running InitGame\(\)$")
        g.expect_err_line("^" + path.replace(".", r"\.") + ": ")
        assert g.proc.poll() is None, "the game ended"
        assert position(g) == ("248.00", "110.00"), "the player stays where it was"
        g.wait_geometry((640, 480))
        walk_until_stopped(g, "Right")
        assert position(g) == ("267.00", "110.00")
        walk_until_stopped(g, "Left")
        assert position(g) == ("248.00", "110.00"), "the moved wall still stands"
        assert not any(line.startswith("setVideoRes") for line in g.out[since:]), g.out[since:]

        # F7 with a good file again and two new walls: a cap over the player and a stopper by
        # the clock. The player stays where it is, the new walls stand, and the window keeps its
        # size (no mode is asked for).
        walls_layer = next(layer for layer in room["layers"]
                           if any(o.get("type") == "wall" for o in layer.get("objects", [])))
        for i, (name, x, y, w, h) in enumerate([("cap", 240, 60, 40, 12),
                                                ("stopper", 211, 72, 4, 14)]):
            walls_layer["objects"].append({"id": 98 + i, "name": name, "type": "wall", "x": x,
                                           "y": y, "width": w, "height": h, "rotation": 0,
                                           "visible": True})
        write(path, json.dumps(room, indent=1))
        since = len(g.out)
        g.key("F7")
        g.expect_line(r"^Reload room requested, keeping progress$")
        assert position(g) == ("248.00", "110.00"), "F7 keeps the player where it stands"
        # Up to the cap (box top at its bottom, 72), left along it and the shelf to the stopper
        # (box from x 215), then facing up: the clock alone is in front.
        walk_until_stopped(g, "Up")
        walk_until_stopped(g, "Left")
        at = position(g)
        assert at == ("215.00", "47.00"), ("the new walls stand", at)
        # Up held for a frame turns the player, whom the shelf holds where it is.
        g.keydown("Up")
        position(g)
        g.keyup("Up")
        assert position(g) == ("215.00", "47.00")
        # The clock's first chain of two: no line; cancel and accept close it.
        for key in ("z", "x", "z"):
            g.key(key)
            position(g)
        g.key("F7")
        g.expect_line(r"^Reload room requested, keeping progress$")
        assert position(g) == ("215.00", "47.00")
        g.key("z")
        g.expect_line(r"^DEBUG: UpdatePlayer: max checks \(2\) on interactable 0$")
        for key in ("x", "z"):
            g.key(key)
            position(g)

        # Saved halfway again: F7 changes nothing either, and the clock stays read.
        write(path, json.dumps(room, indent=1)[:300])
        g.key("F7")
        g.expect_line(r"^Reload room requested, keeping progress$")
        g.expect_err_line("^" + path.replace(".", r"\.") + ": ")
        assert g.proc.poll() is None, "the game ended"
        assert position(g) == ("215.00", "47.00")
        g.key("z")
        g.expect_line(r"^DEBUG: UpdatePlayer: max checks \(2\) on interactable 0$")
        assert not any(line.startswith("setVideoRes") for line in g.out[since:]), g.out[since:]

    try:
        with_game(EXE, body, args=(path,))()
    finally:
        shutil.rmtree(folder)


# Each case waits on games more than it works: they run side by side.
run_cases([
    ("the classroom's map plays as the compiled-in classroom", the_map_plays_as_the_classroom),
    ("F6 and F7 read the edited map; a broken one changes nothing", live_reload),
], parallel=2)
