"""The example adventure in the unpacked Windows zip under Wine, driven with real X key events:
the walk of tests/golden/adventure/walk.txt through every door both ways, each arrival showing
the same golden frame as on Linux and in the browser."""
import sys

from adventure_walk import play_walk, read_walk
from harness import run_cases
from wine import LINE_TIMEOUT, Prefixes, app_dir, with_wine_game

WORK = sys.argv[1]
START, STEPS = read_walk()
# The map as a player names it at a Windows command prompt in the game's folder.
ARGS = (START.replace("/", "\\"),)
PREFIXES = Prefixes(WORK, "adventure", 1)


def walk_every_door(g):
    matched = play_walk(g, line_timeout=LINE_TIMEOUT)
    assert matched == [s[5] for s in STEPS if s[0] == "door"], matched
    assert not g.err, g.err


try:
    run_cases([
        ("the walk through every door, both ways, shows the golden frame of each arrival",
         with_wine_game(PREFIXES, walk_every_door, app_dir(WORK), args=ARGS)),
    ])
finally:
    PREFIXES.remove()
