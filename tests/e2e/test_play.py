"""Playing the demo in a real window: walking into walls and inspecting an object."""
import sys
import time

from harness import position, run_cases, walk_until_stopped, with_game

EXE = sys.argv[1]


def walk_into_walls(g):
    # From (260, 110): right, the right border stops the box flush at x 286 - 19.
    walk_until_stopped(g, "Right")
    assert position(g) == ("267.00", "110.00")
    # Left, the right column of desks (x 206 to 244) stops it at x 244.
    walk_until_stopped(g, "Left")
    assert position(g) == ("244.00", "110.00")


def box_region_changes(before, after):
    """How many pixels of the dialogue box's area differ between two screenshots."""
    _, _, a = before
    _, _, b = after
    return sum(1 for y in range(312, 479, 3) for x in range(24, 617, 3) if a[y][x] != b[y][x])


def inspect_the_missing_door(g):
    # Walk up until the block under the top border stops the box; the check box then
    # reaches into the missing door at (235, 52, 34, 20).
    walk_until_stopped(g, "Up")
    assert position(g) == ("260.00", "47.00")
    before = g.screenshot()
    g.key("z")
    g.expect_line(r"^DEBUG: UpdatePlayer: max checks \(1\) on interactable 4$")
    # The 46 bytes type out in about a second and a half; the box shows from the first.
    deadline = time.time() + 30
    changed = 0
    while changed <= 1000 and time.time() < deadline:
        changed = box_region_changes(before, g.screenshot())
    assert changed > 1000, f"only {changed} pixels of the box area changed"

    # Down held over several frames, each reading one of them, leaves the player where it is.
    g.keydown("Down")
    try:
        for _ in range(5):
            assert position(g) == ("260.00", "47.00"), "the player is frozen while the box is open"
    finally:
        g.keyup("Down")
    # Cancel shows the rest of the message however slowly it typed; accept then closes the box.
    # Each key is read back through a position line, so that each has a frame of its own.
    g.key("x")
    position(g)
    g.key("z")
    position(g)
    # Down now walks the player away from the wall.
    g.keydown("Down")
    try:
        deadline = time.time() + 30
        x, y = position(g)
        while float(y) <= 47.0 and time.time() < deadline:
            x, y = position(g)
    finally:
        g.keyup("Down")
    assert x == "260.00" and float(y) > 47.0, (x, y)


# Each case waits on its game more than it works: side by side, each in a display of its own.
run_cases([
    ("walking stops flush against walls", with_game(EXE, walk_into_walls)),
    ("inspecting an object opens the box and freezes the player",
     with_game(EXE, inspect_the_missing_door)),
], parallel=2)
