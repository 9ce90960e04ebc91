"""The example adventure in the real game, driven with real X key events: the walk of
tests/golden/adventure/walk.txt through every door both ways, each arrival showing its golden
frame once the player has settled after the fade."""
import sys

from adventure_walk import play_walk, read_walk
from harness import run_cases, with_game

EXE = sys.argv[1]
START, STEPS = read_walk()


def walk_every_door(g):
    matched = play_walk(g)
    assert matched == [s[5] for s in STEPS if s[0] == "door"], matched
    assert not g.err, g.err


run_cases([
    ("the walk through every door, both ways, shows the golden frame of each arrival",
     with_game(EXE, walk_every_door, args=(START,))),
])
