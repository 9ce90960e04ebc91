"""The example adventure in the real game, driven with real X key events: the walk of
tests/golden/adventure/walk.txt through every door both ways, each arrival showing its golden
frame once the player has settled after the fade. On sdl12-compat the library draws, and SDL 2
blends some translucent pixels of the map rooms one level apart from SDL 1.2, whose blending the
golden frames hold: there the walk checks the doors, their lines and the arrival points alone."""
import os
import sys

from adventure_walk import play_walk, read_walk
from harness import COMPAT_ENV, run_cases, with_game

EXE = sys.argv[1]
START, STEPS = read_walk()
FRAMES = not os.environ.get(COMPAT_ENV)


def walk_every_door(g):
    matched = play_walk(g, frames=FRAMES)
    assert matched == [s[5] for s in STEPS if s[0] == "door"], matched
    assert not g.err, g.err


run_cases([
    ("the walk through every door, both ways, shows the golden frame of each arrival",
     with_game(EXE, walk_every_door, args=(START,))),
])
