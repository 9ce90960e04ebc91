"""Playing the demo in a real window: walking into walls and inspecting an object."""
import sys
import time

from harness import run_cases, with_game

EXE = sys.argv[1]


def position(g):
    g.drain()
    g.key("p")
    m = g.expect_line(r"^Player position: (-?[\d.]+), (-?[\d.]+)$")
    return m.group(1), m.group(2)


def walk_into_walls(g):
    # From (260, 110): right, the right border stops the box flush at x 286 - 19.
    # Holds are generous: the walls stop the player wherever a slow frame rate leaves it.
    g.key("Right", hold=1.5)
    assert position(g) == ("267.00", "110.00")
    # Left, the right column of desks (x 206 to 244) stops it at x 244.
    g.key("Left", hold=2.5)
    assert position(g) == ("244.00", "110.00")


def box_region_changes(before, after):
    """How many pixels of the dialogue box's area differ between two screenshots."""
    _, _, a = before
    _, _, b = after
    return sum(1 for y in range(312, 479, 3) for x in range(24, 617, 3) if a[y][x] != b[y][x])


def inspect_the_missing_door(g):
    # Walk up until the block under the top border stops the box; the check box then
    # reaches into the missing door at (235, 52, 34, 20).
    g.key("Up", hold=2.5)
    assert position(g) == ("260.00", "47.00")
    before = g.screenshot()
    g.key("z")
    g.expect_line(r"^DEBUG: UpdatePlayer: max checks \(1\) on interactable 4$")
    time.sleep(2.0)  # 46 bytes type out in about a second and a half
    after = g.screenshot()
    changed = box_region_changes(before, after)
    assert changed > 1000, f"only {changed} pixels of the box area changed"

    g.key("Down", hold=0.5)
    assert position(g) == ("260.00", "47.00"), "the player is frozen while the box is open"
    # Cancel shows the rest of the message however slowly it typed; accept then closes the box.
    g.key("x")
    time.sleep(0.3)
    g.key("z")
    time.sleep(0.3)
    g.key("Down", hold=0.5)
    x, y = position(g)
    assert x == "260.00" and float(y) > 47.0, (x, y)


run_cases([
    ("walking stops flush against walls", with_game(EXE, walk_into_walls)),
    ("inspecting an object opens the box and freezes the player",
     with_game(EXE, inspect_the_missing_door)),
])
