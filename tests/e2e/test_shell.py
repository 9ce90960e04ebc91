"""The window, the presets, full screen, resizing, reload and quitting, in a real X display."""
import sys
import time

from harness import run_cases, video_line, with_game

EXE = sys.argv[1]


def title_and_start_size(g):
    assert g.window_name() == "QUENDRAVIL", g.window_name()
    g.wait_geometry((640, 480))


def preset_keys(g):
    for key, size in (("3", (960, 720)), ("1", (320, 240)), ("9", (2880, 2160)),
                      ("2", (640, 480))):
        g.key(key)
        g.expect_line(video_line(*size))
        g.wait_mode_set()
        g.wait_geometry(size)


def fullscreen_and_back(g):
    g.key("4")
    g.expect_line(video_line(1280, 960))
    g.wait_mode_set()
    g.key("F4")
    # The display's largest mode is the whole Xvfb screen.
    g.expect_line(video_line(3000, 2200))
    g.wait_mode_set()
    g.key("F4")
    g.expect_line(video_line(640, 480))
    g.wait_geometry((640, 480))


def resize_request(g):
    g.x("xdotool", "windowsize", g.window, "800", "600")
    g.expect_line(video_line(800, 600))
    g.wait_geometry((800, 600))
    # Dragging one edge changes one dimension only; that is still a new mode.
    g.x("xdotool", "windowsize", g.window, "800", "700")
    g.expect_line(video_line(800, 700))
    g.wait_geometry((800, 700))


def position_line(g):
    g.key("p")
    g.expect_line(r"^Player position: 260\.00, 110\.00$")


def reload_line(g):
    g.key("3")
    g.expect_line(video_line(960, 720))
    g.wait_mode_set()
    g.key("F6")
    g.expect_line(r"^Reload game requested, re-running InitGame\(\)$")
    g.expect_line(video_line(640, 480))
    g.wait_geometry((640, 480))


def escape_held_quits(g):
    g.keydown("Escape")
    try:
        code = g.proc.wait(10)
    finally:
        g.keyup("Escape")
    assert code == 0, f"exit code {code}, stderr {g.err}"


def escape_released_early_keeps_running(g):
    for _ in range(3):
        g.key("Escape", hold=0.5)
    time.sleep(1.0)
    assert g.proc.poll() is None, "game quit on a short Escape"
    g.key("p")
    g.expect_line(r"^Player position:")


# Each case waits on its game more than it works: two at a time, each in a display of its own.
run_cases([
    ("title and 640 x 480 window at start", with_game(EXE, title_and_start_size)),
    ("preset keys resize and print the video line", with_game(EXE, preset_keys)),
    ("F4 into full screen and back to 640 x 480", with_game(EXE, fullscreen_and_back)),
    ("a resize request sets the new mode", with_game(EXE, resize_request)),
    ("P prints the position", with_game(EXE, position_line)),
    ("F6 reloads into a 640 x 480 window", with_game(EXE, reload_line)),
    ("Escape held about a second quits with 0", with_game(EXE, escape_held_quits)),
    ("Escape released early does not quit", with_game(EXE, escape_released_early_keeps_running)),
], parallel=2)
