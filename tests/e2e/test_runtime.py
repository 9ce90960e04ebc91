"""Where SDL 1.2 and sdl12-compat (SDL 1.2 over SDL 2) could part ways: held keys, full screen,
the stretched picture and who frees a picture's pixels. Runs on whichever runtime the harness
starts the game with."""
import os
import sys
import time

from harness import frame_passed, run_cases, video_line, with_game

EXE = sys.argv[1]
DISPLAY_W, DISPLAY_H = 3000, 2200


def held_key_is_one_press(g):
    # SDL 2 repeats a held key; with key repeat off sdl12-compat must drop the repeats, or the
    # position line would come once per repeat.
    # The hold outlasts the X server's repeat delay (660 ms) several repeats over.
    g.drain()
    g.key("p", hold=1.5)
    # A preset key after it: once its line is out, every repeat before it has been handled.
    g.key("2")
    _, seen = g.lines_until(video_line(640, 480))
    assert [line for line in seen if line.startswith("Player position:")] == \
        ["Player position: 260.00, 110.00"], seen


def source_index(runtime, x, src, dst):
    """Which source column (or row) SDL's nearest-neighbour stretch shows at destination x."""
    step = (src << 16) // dst
    if runtime == "classic":
        # SDL 1.2 walks the source from its left edge with the 16.16 step rounded down, so it
        # falls a column behind wherever x * src / dst is whole.
        return (x * step) >> 16
    # SDL 2 samples each destination pixel at its centre.
    return (step // 2 + x * step) >> 16


def drawn_screenshot(g, size, timeout=15):
    """The window once the game has drawn it at this size: two shots alike, not all black."""
    deadline = time.time() + timeout
    last = None
    while time.time() < deadline:
        shot = g.screenshot()
        w, h, rows = shot
        if (w, h) == size and any(px != (0, 0, 0) for row in rows[::16] for px in row[::16]):
            if last is not None and last[2] == rows:
                return shot
            last = shot
        time.sleep(0.2)
    raise AssertionError(f"the window never showed a steady picture at {size}")


def stretch_errors(runtime, big, overlay):
    """How many window pixels differ from the runtime's stretch of the overlay, and the first."""
    w, h, rows = big
    wrong = 0
    first = None
    for y in range(h):
        sy = source_index(runtime, y, 480, h)
        for x in range(w):
            if rows[y][x] != overlay[sy][source_index(runtime, x, 640, w)]:
                wrong += 1
                first = first or (x, y)
    return wrong, first


def stretched_picture_sampling(g):
    # At 640 x 480 the window shows the overlay screen one to one.
    _, _, overlay = drawn_screenshot(g, (640, 480))
    g.key("3")
    g.expect_line(video_line(960, 720))
    big = drawn_screenshot(g, (960, 720))
    wrong, first = stretch_errors(g.runtime, big, overlay)
    assert wrong == 0, f"{wrong} pixels differ from {g.runtime} SDL's stretch, first at {first}"


def fullscreen_covers_the_display(g):
    _, _, overlay = drawn_screenshot(g, (640, 480))
    g.key("F4")
    g.expect_line(video_line(DISPLAY_W, DISPLAY_H))
    # A full-screen frame is a large software stretch; under load the first one takes a while.
    deadline = time.time() + 15
    while True:
        problems = fullscreen_problems(g.display_shot(), overlay)
        if not problems or time.time() > deadline:
            break
        time.sleep(0.5)
    assert not problems, f"{len(problems)} wrong points, first {problems[0]}"


def fullscreen_problems(shot, overlay):
    """Points where the display differs from the overlay picture centred at full height."""
    if (shot.width, shot.height) != (DISPLAY_W, DISPLAY_H):
        return [("display size", shot.width, shot.height)]
    # 3000 x 2200 is wider than 4:3: the picture fills the height, scaled by 2200 / 480, and
    # stands 33 pixels from either side (x 33 to 2965), black bands beside it.
    scale = DISPLAY_H / 480
    left = 33
    problems = []
    for y in (0, 700, 1500, DISPLAY_H - 1):
        for x in (0, left - 1, left + 2933, DISPLAY_W - 1):
            if shot.pixel(x, y) != (0, 0, 0):
                problems.append(("band", x, y, shot.pixel(x, y)))
    # Inside, each sampled overlay pixel lies in a 2 x 2 block of one world pixel; sampling
    # the display one overlay pixel further on lands in that block on either runtime.
    for oy in range(0, 480, 40):
        for ox in range(0, 640, 40):
            x = left + int((ox + 1) * scale)
            y = int((oy + 1) * scale)
            if shot.pixel(x, y) != overlay[oy][ox]:
                problems.append(("picture", ox, oy, shot.pixel(x, y), overlay[oy][ox]))
    return problems


def resident_kb(g):
    with open(f"/proc/{g.proc.pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError("no VmRSS line")


def reload(g, times):
    for _ in range(times):
        g.key("F6", hold=0.05)
        g.expect_line(r"^Reload game requested, re-running InitGame\(\)$")
        g.expect_line(video_line(640, 480))
    # A frame after the last reload has run: what it freed is gone.
    frame_passed(g)


def reloads_keep_the_memory_flat(g):
    # Every reload decodes the eight pictures again (about 2.4 MB of pixels) and frees the
    # previous ones. The decoder's buffers go to SDL by clearing SDL_PREALLOC on the surface;
    # sdl12-compat keeps its own copy of that flag, so there a freed surface can leave its
    # pixels behind, and 30 reloads grow the game by some 70 MB.
    reload(g, 5)
    before = resident_kb(g)
    reload(g, 30)
    grown = resident_kb(g) - before
    assert grown < 16 * 1024, f"30 reloads grew the game by {grown} kB"


# Each case waits on its game more than it works: two at a time, each in a display of its own.
run_cases([
    ("a held key is one key-down", with_game(EXE, held_key_is_one_press)),
    ("a 960 x 720 window shows the runtime's nearest-neighbour stretch",
     with_game(EXE, stretched_picture_sampling)),
    ("full screen covers the display with the centred picture",
     with_game(EXE, fullscreen_covers_the_display)),
    # A sanitizer build holds freed memory back for a while; here it must be reused at once.
    ("reloads free the pictures they replace",
     with_game(EXE, reloads_keep_the_memory_flat, {"ASAN_OPTIONS": ":".join(
         [o for o in os.environ.get("ASAN_OPTIONS", "").split(":") if o] +
         ["quarantine_size_mb=0"])})),
], parallel=2)
