"""A picture missing from the unpacked Windows folder: under Wine the game prints the same lines
and ends with the same code as the Linux build in a folder missing the same picture, and
neither crashes. Each run walks up to the missing door, opens its dialogue (so that every kind
of picture is drawn), and quits with Escape."""
import json
import os
import sys
import threading
import time

from harness import Display, Game, run_cases
from wine import LINE_TIMEOUT, START_TIMEOUT, WineGame, copy_app

WORK, LINUX_EXE = sys.argv[1], os.path.abspath(sys.argv[2])
# (picture, whether the player starts in the room), from the missing-picture table every
# platform's tests read (tests/unit/missing_pictures.h, written out by the build): without a
# sprite sheet the player is never placed, so no walk would end at the same place on both
# systems; it stands still instead.
with open(os.environ["QUENDRAVIL_PICTURES_JSON"], encoding="utf-8") as table:
    PICTURES = [(p["path"], p["playerPlaced"]) for p in json.load(table)["pictures"]]
assert PICTURES, "the picture table is empty"
POSITION = r"^Player position: "
DEBUG_LINE = r"^DEBUG: UpdatePlayer: max checks \(1\) on interactable 4$"


class Finished:
    """Knows when both of the game's output streams have been read to their end."""

    def _pump(self, stream, store, to_queue):
        try:
            super()._pump(stream, store, to_queue)
        finally:
            with self.finished_lock:
                self.finished_streams += 1

    def read_to_end(self):
        deadline = time.time() + LINE_TIMEOUT
        while self.finished_streams < 2:
            assert time.time() < deadline, "the game's output did not end"
            time.sleep(0.05)


class LinuxGame(Finished, Game):
    """The Linux build started from the given folder, which the harness's game does not take."""

    def __init__(self, folder, display):
        self.finished_lock = threading.Lock()
        self.finished_streams = 0
        here = os.getcwd()
        os.chdir(folder)
        try:
            super().__init__(LINUX_EXE, display)
        finally:
            os.chdir(here)

    def wait_started(self):
        self.wait_window(timeout=START_TIMEOUT)
        self.expect_line(r"^setVideoRes: Changing screen resolution to 640 x 480$",
                         timeout=LINE_TIMEOUT)


class WindowsGame(Finished, WineGame):
    def __init__(self, folder, display):
        self.finished_lock = threading.Lock()
        self.finished_streams = 0
        super().__init__(WORK, display, folder)


def play(g, walks):
    """Start, walk up to the missing door, inspect it and quit, each key once the one before it
    has been handled. Returns (exit code, standard output, standard error)."""
    try:
        g.wait_started()
        if walks:
            g.key("Up", hold=4.0)
        g.key("p")
        g.expect_line(POSITION, timeout=LINE_TIMEOUT)
        g.key("z")
        if walks:
            # Before the next key: a slow frame taking Z and P together would print the P line
            # first.
            g.expect_line(DEBUG_LINE, timeout=LINE_TIMEOUT)
        g.key("p")
        g.expect_line(POSITION, timeout=LINE_TIMEOUT)
        g.keydown("Escape")
        try:
            code = g.proc.wait(LINE_TIMEOUT)
        finally:
            g.keyup("Escape")
    finally:
        g.stop()
    g.read_to_end()
    return code, g.out, g.err


def missing(picture, walks):
    def run():
        folder = copy_app(WORK, "missing-picture", [picture])
        with Display() as d:
            linux = play(LinuxGame(folder, d), walks)
        with Display() as d:
            windows = play(WindowsGame(folder, d), walks)
        assert windows == linux, f"Windows {windows}\nLinux {linux}"
        code, out, _ = linux
        assert code == 0 and out[0] == "setVideoRes: Changing screen resolution to 640 x 480", linux
    return run


run_cases([(f"without {p}", missing(p, walks)) for p, walks in PICTURES])
