"""The example adventure in the unpacked Windows zip under Wine, driven with real X key events:
the walk of tests/golden/adventure/walk.txt through every door both ways, each arrival showing
the same golden frame as on Linux and in the browser."""
import sys

from adventure_walk import play_walk, read_walk
from harness import Display, run_cases
from wine import LINE_TIMEOUT, WineGame

WORK = sys.argv[1]
START, STEPS = read_walk()


def walk_every_door():
    with Display() as d:
        # A Windows path, relative to the unpacked folder the game is started from.
        g = WineGame(WORK, d, args=(START.replace("/", "\\"),))
        try:
            g.wait_started()
            matched = play_walk(g, line_timeout=LINE_TIMEOUT, arrival_timeout=2 * LINE_TIMEOUT)
            assert matched == [s[4] for s in STEPS if s[0] == "door"], matched
            assert not g.err, g.err
        finally:
            g.stop()


run_cases([
    ("the walk through every door, both ways, shows the golden frame of each arrival",
     walk_every_door),
])
