#!/usr/bin/env python3
"""Plays the real game in a private Xvfb display and saves the README's screenshots to docs/."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from harness import Display, Game  # noqa: E402

EXE = sys.argv[1] if len(sys.argv) > 1 else "build/quendravil"
OUT = sys.argv[2] if len(sys.argv) > 2 else "docs"


def save(g, name):
    """Writes the window's contents as a PNG, through xwd and ImageMagick."""
    path = os.path.join(OUT, name)
    dump = subprocess.run(["xwd", "-silent", "-id", g.window], env=g.env, capture_output=True,
                          check=True).stdout
    subprocess.run(["convert", "xwd:-", "-strip", "png:" + path], input=dump, check=True)
    print("wrote", path)


def main():
    os.makedirs(OUT, exist_ok=True)
    with Display() as d:
        g = Game(EXE, d)
        try:
            g.wait_window()
            g.expect_line(r"^setVideoRes: Changing screen resolution to 640 x 480$")
            time.sleep(0.5)
            # The light world: a few steps into the room, towards the teacher's desk.
            g.key("Left", hold=0.4)
            g.key("Up", hold=0.35)
            time.sleep(0.3)
            save(g, "screenshot-light.png")
            # The dark world, in front of the missing door, with its dialogue box.
            g.key("g")
            g.key("Right", hold=0.3)
            g.key("Up", hold=1.2)
            g.key("z")
            time.sleep(2.0)
            save(g, "screenshot-dark-dialogue.png")
        finally:
            g.stop()


main()
