"""Walking through doors in a real window with real keys: from the hall through the door set into
its east wall to the yard, and back through the yard's west door, each passage writing its console
line and leaving the player at the object its door names."""
import sys
import time

from harness import run_cases, with_game

EXE = sys.argv[1]
HALL = "tests/data/doors/hall.tmx"
# Sixteen frames of 33 ms: the whole passage, with room to spare.
PASSAGE = 1.0


def position(g):
    g.drain()
    g.key("p")
    m = g.expect_line(r"^Player position: (-?[\d.]+), (-?[\d.]+)$")
    return m.group(1), m.group(2)


def walk_through(g, key, line):
    """Holds key until the door's line appears and the passage is over, then lets go; the line
    and where the player stands. Every stop is against a wall, however long the hold."""
    g.drain()
    g.keydown(key)
    try:
        m = g.expect_line(line, timeout=15)
        time.sleep(PASSAGE)
    finally:
        g.keyup(key)
    return m.group(0), position(g)


def both_ways():
    seen = []

    def body(g):
        seen.append(position(g))
        seen.append(walk_through(g, "Right", r"^Door: entering .*$"))
        seen.append(walk_through(g, "Left", r"^Door: entering .*$"))

    with_game(EXE, body, args=(HALL,))()
    # Worked out from the two maps: the hall's start point; the yard's "from hall" point, where
    # the fence holds the player that still walks right; the hall's "from yard" point, where the
    # cupboard holds the player that still walks left.
    assert seen == [
        ("150.00", "60.00"),
        ('Door: entering tests/data/doors/yard.tmj at "from hall"', ("30.00", "100.00")),
        ('Door: entering tests/data/doors/hall.tmx at "from yard"', ("260.00", "100.00")),
    ], seen


run_cases([
    ("through a door set into a wall and back, with real keys", both_ways),
])
