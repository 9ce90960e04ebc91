"""The example adventure checks clean: `--check` on each of its rooms (maps, tilesets, template
and pictures), without video, ends with exit code 0 and no error."""
import os
import re
import subprocess
import sys

from harness import run_cases

EXE = sys.argv[1]
FOLDER = "res/adventure"
ROOMS = sorted(f for f in os.listdir(FOLDER) if f.endswith((".tmx", ".tmj")))


def check(room):
    path = f"{FOLDER}/{room}"
    env = dict(os.environ, SDL_VIDEODRIVER="no-such-driver")
    r = subprocess.run([EXE, "--check", path], env=env, capture_output=True, text=True,
                       timeout=60)
    assert r.returncode == 0, (path, r.returncode, r.stderr)
    assert re.fullmatch(re.escape(path) + r": 0 errors, \d+ warnings?\n", r.stdout), r.stdout
    assert " error" not in r.stderr.replace("0 errors", ""), r.stderr


def rooms_in_both_formats():
    # The first room is the one the adventure starts in; the others are reached through doors.
    assert "start.tmx" in ROOMS and len(ROOMS) >= 3, ROOMS
    assert any(r.endswith(".tmj") for r in ROOMS), ROOMS


run_cases([("three rooms or more, the first one start.tmx, in both formats",
            rooms_in_both_formats)] +
          [(f"--check {room}, without video", lambda room=room: check(room)) for room in ROOMS])
