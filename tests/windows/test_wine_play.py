"""The unpacked Windows zip played under Wine, in a private Xvfb display, with real X key events:
the window, its first frame against the golden picture, the developer keys, walking, a dialogue,
and quitting with Escape, which leaves no console files behind."""
import os
import sys

import harness
from harness import run_cases, video_line, walk_until_stopped, window_rows
from pngread import read_png_rgb
from wine import LINE_TIMEOUT, Prefixes, app_dir, stdio_files, wait_for, with_wine_game

WORK = sys.argv[1]
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GOLDEN_FIRST_FRAME = os.path.join(SOURCE, "tests/golden/first_frame.png")


# Games at a time, each with a copy of the run's prefix.
PARALLEL = 2
PREFIXES = Prefixes(WORK, "play", PARALLEL)


def case(body):
    return with_wine_game(PREFIXES, body, app_dir(WORK))


def expect(g, pattern):
    return g.expect_line(pattern, timeout=LINE_TIMEOUT)


def position(g):
    return harness.position(g, LINE_TIMEOUT)


def differences(a, b):
    """Pixels that differ between two pictures of one size, and the first of them."""
    wrong = [(x, y, a[y][x], b[y][x]) for y in range(len(a)) for x in range(len(a[0]))
             if a[y][x] != b[y][x]]
    return len(wrong), wrong[:1]


def window_and_first_frame(g):
    assert g.window_name() == "QUENDRAVIL", g.window_name()
    g.wait_geometry((640, 480), timeout=LINE_TIMEOUT)
    # The first frame stands still until a key is pressed; the window shows it once drawn.
    gw, gh, golden = read_png_rgb(GOLDEN_FIRST_FRAME)
    last = [None]

    def matches():
        last[0] = window_rows(g)
        return last[0][:2] == (gw, gh) and last[0][2] == golden

    try:
        wait_for(matches, LINE_TIMEOUT, "the golden first frame")
    except AssertionError:
        w, h, rows = last[0]
        detail = differences(rows, golden) if (w, h) == (gw, gh) else (w, h)
        raise AssertionError(f"the window never showed the golden first frame: {detail}")


def preset_key(g):
    g.key("3")
    expect(g, video_line(960, 720))
    g.wait_geometry((960, 720), timeout=LINE_TIMEOUT)


def position_line(g):
    assert position(g) == ("260.00", "110.00")


def box_region_changes(before, after):
    """How many pixels of the dialogue box's area differ between two window pictures."""
    a, b = before[2], after[2]
    return sum(1 for y in range(312, 479, 3) for x in range(24, 617, 3) if a[y][x] != b[y][x])


def walk_up_and_inspect(g):
    # Up from (260, 110): the block under the top border stops the box flush at y 47; the check
    # box then reaches the missing door.
    walk_until_stopped(g, "Up", line_timeout=LINE_TIMEOUT)
    assert position(g) == ("260.00", "47.00")
    before = window_rows(g)
    g.key("z")
    expect(g, r"^DEBUG: UpdatePlayer: max checks \(1\) on interactable 4$")
    # The box types its 46 bytes out in about a second and a half.
    changed = wait_for(lambda: box_region_changes(before, window_rows(g)) > 1000, LINE_TIMEOUT,
                       "the dialogue box")
    assert changed


def reload_key(g):
    g.key("3")
    expect(g, video_line(960, 720))
    g.key("F6")
    expect(g, r"^Reload game requested, re-running InitGame\(\)$")
    expect(g, video_line(640, 480))
    g.wait_geometry((640, 480), timeout=LINE_TIMEOUT)


def escape_held_quits(g):
    g.keydown("Escape")
    try:
        code = g.proc.wait(LINE_TIMEOUT)
    finally:
        g.keyup("Escape")
    assert code == 0, f"exit code {code}, stderr {g.err}"
    assert not g.err, g.err
    files = stdio_files(app_dir(WORK)) + stdio_files(os.path.join(g.work, "prefix", "drive_c"))
    assert not files, files


try:
    run_cases([
        ("the window is titled QUENDRAVIL, 640 x 480, and shows the golden first frame",
         case(window_and_first_frame)),
        ("a preset key resizes the window and prints the video line", case(preset_key)),
        ("P prints the start position", case(position_line)),
        ("Up stops flush under the wall; Z opens the box and prints the DEBUG line",
         case(walk_up_and_inspect)),
        ("F6 reloads into a 640 x 480 window", case(reload_key)),
        ("Escape held quits with 0, and no stdout.txt or stderr.txt is written",
         case(escape_held_quits)),
    ], parallel=PARALLEL)
finally:
    PREFIXES.remove()
