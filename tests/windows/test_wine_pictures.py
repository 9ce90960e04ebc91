"""A picture missing from the unpacked Windows folder: under Wine the game prints the same lines
and ends with the same code as the Linux build in a folder missing the same picture, and
neither crashes. Each run walks up to the missing door, opens its dialogue (so that every kind
of picture is drawn), and quits with Escape."""
import json
import os
import re
import sys
import threading
import time

from harness import Display, Game, POSITION_LINE, run_cases, walk_until_stopped
from wine import LINE_TIMEOUT, START_TIMEOUT, Prefixes, WineGame, copy_app

WORK, LINUX_EXE = sys.argv[1], os.path.abspath(sys.argv[2])
# (picture, whether the player starts in the room), from the missing-picture table every
# platform's tests read (tests/unit/missing_pictures.h, written out by the build): without a
# sprite sheet the player is never placed, so no walk would end at the same place on both
# systems; it stands still instead.
with open(os.environ["QUENDRAVIL_PICTURES_JSON"], encoding="utf-8") as table:
    PICTURES = [(p["path"], p["playerPlaced"]) for p in json.load(table)["pictures"]]
assert PICTURES, "the picture table is empty"
POSITION = r"^Player position: "
# Cases at a time, each with a copy of the run's prefix for its Windows game.
PARALLEL = 3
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
        super().__init__(LINUX_EXE, display, cwd=folder)

    def wait_started(self):
        self.wait_window(timeout=START_TIMEOUT)
        self.expect_line(r"^setVideoRes: Changing screen resolution to 640 x 480$",
                         timeout=LINE_TIMEOUT)


class WindowsGame(Finished, WineGame):
    def __init__(self, work, folder, display):
        self.finished_lock = threading.Lock()
        self.finished_streams = 0
        super().__init__(work, display, folder, start_lock=PREFIXES.start_lock)


def play(g, walks):
    """Start, walk up to the missing door, inspect it and quit, each key once the one before it
    has been handled. Returns (exit code, standard output, standard error); the position lines
    the walk printed to see where the player stopped, as many on either system as its speed
    needed, are left out."""
    walked = 0
    stop = None
    try:
        g.wait_started()
        if walks:
            stop, walked = walk_until_stopped(g, "Up", line_timeout=LINE_TIMEOUT)
        g.key("p")
        g.expect_line(POSITION, timeout=LINE_TIMEOUT)
        g.key("z")
        if walks:
            # Before the next key: a slow frame taking Z and P together would print the P line
            # first.
            try:
                g.expect_line(DEBUG_LINE, timeout=LINE_TIMEOUT)
            except AssertionError as e:
                raise AssertionError(f"after Z, {e}; the walk stopped at {stop}, and "
                                     f"{whereabouts(g)}") from e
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
    return code, without_first(g.out, POSITION_LINE, walked), g.err


def whereabouts(g):
    """Where the player is, as one more P tells, to tell a key the game never saw from a walk
    that stopped short of the door."""
    try:
        g.key("p")
        return f"P then printed {g.expect_line(POSITION_LINE, timeout=LINE_TIMEOUT).group(0)!r}"
    except Exception as e:  # noqa: BLE001 - the first failure is the one to report
        return f"P went unanswered too ({type(e).__name__}: {e})"


def without_first(lines, pattern, count):
    """lines without the first count of them that match pattern."""
    rx = re.compile(pattern)
    kept = []
    for line in lines:
        if count > 0 and rx.search(line):
            count -= 1
        else:
            kept.append(line)
    return kept


def difference(windows, linux):
    """One line naming where two results of play() first differ, then both whole."""
    if windows[0] != linux[0]:
        first = f"exit code {windows[0]} on Windows, {linux[0]} on Linux"
    else:
        stream, a, b = next((name, w, l) for name, w, l in
                            (("stdout", windows[1], linux[1]), ("stderr", windows[2], linux[2]))
                            if w != l)
        at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
        said = [repr(lines[at]) if at < len(lines) else "no line" for lines in (a, b)]
        first = f"{stream} line {at + 1}: {said[0]} on Windows, {said[1]} on Linux"
    return f"{first}; Windows {windows}; Linux {linux}"


def on(system, run):
    """run(), with a failure saying which system's game it came from."""
    try:
        return run()
    except Exception as e:  # noqa: BLE001 - every failure gets the name of its system
        raise AssertionError(f"on {system}: {type(e).__name__}: {e}") from e


def missing(index, picture, walks):
    def run():
        folder = copy_app(WORK, f"missing-picture-{index}", [picture])
        with Display() as d:
            linux = on("Linux", lambda: play(LinuxGame(folder, d), walks))
        with PREFIXES.taken() as work, Display() as d:
            windows = on("Windows", lambda: play(WindowsGame(work, folder, d), walks))
        assert windows == linux, difference(windows, linux)
        code, out, _ = linux
        assert code == 0 and out[0] == "setVideoRes: Changing screen resolution to 640 x 480", linux
    return run


PREFIXES = Prefixes(WORK, "pictures", PARALLEL)
try:
    run_cases([(f"without {p}", missing(i, p, walks)) for i, (p, walks) in enumerate(PICTURES)],
              parallel=PARALLEL)
finally:
    PREFIXES.remove()
