"""Runs the real game in a private Xvfb display and drives it with real X key events; and the
plain case runner every Python test of the project reports through."""
import concurrent.futures
import os
import queue
import re
import struct
import subprocess
import sys
import threading
import time

SCREEN = "3000x2200x24"
# The line the game prints for every window or full-screen mode it asks for, formatted with the
# width and height (see video_line).
VIDEO_LINE = r"^setVideoRes: Changing screen resolution to {} x {}$"
# When set, the game runs on sdl12-compat (SDL 1.2's interface over SDL 2) from this directory
# instead of the SDL 1.2 it was linked with; ctest registers every e2e test once for each.
COMPAT_ENV = "QUENDRAVIL_SDL_COMPAT_DIR"
COMPAT_LIBRARY = "libSDL-1.2.so.0"


class Display:
    """An Xvfb server on a display number it picks itself, stopped on exit."""

    def __enter__(self):
        read_end, write_end = os.pipe()
        # -noreset: SDL 1.2 opens and closes a probe connection before its real one; without
        # it that close (the last client leaving) resets the server, and a connection made
        # during the reset is refused ("Couldn't open X11 display").
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp",
             "-noreset"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            self.proc.kill()
            raise RuntimeError("Xvfb did not start")
        self.num = int(number)
        self.name = f":{self.num}"
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class Game:
    """The real executable with line-buffered output, read by a background thread."""

    def __init__(self, exe, display, extra_env=None, args=(), cwd=None):
        env = dict(os.environ)
        env["DISPLAY"] = display.name
        # The game is driven through the X display, whatever driver the caller's shell names.
        env["SDL_VIDEODRIVER"] = "x11"
        if extra_env:
            env.update(extra_env)
        self.display = display
        self.env = env
        self.compat_dir = os.environ.get(COMPAT_ENV, "")
        game_env = dict(env)
        # Under a sanitizer build: stdbuf preloads its own library ahead of all others, which
        # the sanitizer refuses unless told the order does not matter here; and the game ends
        # through libX11 (and under sdl12-compat SDL 2, D-Bus and modules it has unloaded), which
        # keep allocations to the end. The game's own leaks are looked for where its code runs
        # alone (the unit tests) and, on both runtimes, by the reload memory test here.
        asan = [o for o in env.get("ASAN_OPTIONS", "").split(":") if o]
        game_env["ASAN_OPTIONS"] = ":".join(asan + ["verify_asan_link_order=0", "detect_leaks=0"])
        if self.compat_dir:
            game_env.update(_compat_env(self.compat_dir, env, extra_env or {}))
        self.game_env = game_env
        self.proc = subprocess.Popen(["stdbuf", "-oL", "-eL", exe, *args],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=game_env,
                                     text=True, cwd=cwd)
        self.lines = queue.Queue()
        self.err_lines = queue.Queue()
        self.out = []
        self.err = []
        threading.Thread(target=self._pump, args=(self.proc.stdout, self.out, True),
                         daemon=True).start()
        threading.Thread(target=self._pump, args=(self.proc.stderr, self.err, False),
                         daemon=True).start()
        self.window = None
        self.runtime = None

    def _pump(self, stream, store, to_queue):
        for line in stream:
            line = line.rstrip("\n")
            store.append(line)
            if to_queue:
                self.lines.put(line)
            else:
                self.err_lines.put(line)

    def x(self, *args, check=True):
        return subprocess.run(list(args), env=self.env, capture_output=True, text=True,
                              check=check, timeout=30).stdout

    def wait_window(self, timeout=15):
        deadline = time.time() + timeout
        while time.time() < deadline:
            r = subprocess.run(["xdotool", "search", "--name", "^QUENDRAVIL$"], env=self.env,
                               capture_output=True, text=True)
            ids = r.stdout.split()
            if ids:
                self.window = ids[0]
                self.runtime = self.check_runtime()
                self.x("xdotool", "windowfocus", "--sync", self.window)
                return self.window
            if self.proc.poll() is not None:
                raise AssertionError(f"game exited early with {self.proc.returncode}: {self.err}")
            time.sleep(0.1)
        raise AssertionError("game window did not appear")

    def sdl_libraries(self):
        """Real paths of the SDL libraries mapped into the running game."""
        with open(f"/proc/{self.proc.pid}/maps") as f:
            paths = {line.split()[-1] for line in f if "/libSDL" in line}
        return sorted(os.path.realpath(p) for p in paths)

    def check_runtime(self):
        """'compat' or 'classic', from what the game really loaded; a compat run that did not
        load the compat library fails here rather than silently testing the classic one."""
        libs = self.sdl_libraries()
        sdl2 = any(os.path.basename(p).startswith("libSDL2-2.0.so") for p in libs)
        if self.compat_dir:
            wanted = os.path.realpath(os.path.join(self.compat_dir, COMPAT_LIBRARY))
            if wanted not in libs or not sdl2:
                raise AssertionError(f"{COMPAT_ENV}={self.compat_dir} but the game mapped {libs}")
        return "compat" if sdl2 else "classic"

    def focus(self):
        self.x("xdotool", "windowfocus", "--sync", self.window, check=False)

    def key(self, name, hold=0.1):
        self.focus()
        self.x("xdotool", "keydown", name)
        time.sleep(hold)
        self.x("xdotool", "keyup", name)

    def keydown(self, name):
        self.focus()
        self.x("xdotool", "keydown", name)

    def keyup(self, name):
        self.x("xdotool", "keyup", name)

    def wait_mode_set(self, timeout=10):
        """Returns once the game is back in its frame loop after a video mode line, so that the
        next key reaches it. The game prints the line before it asks SDL for the mode, and on
        X11 SDL 1.2 throws away the events it has queued while it sets a new size or enters or
        leaves full screen (XSync with discard): a key pressed then is lost. P changes nothing;
        it is pressed again while the game does not answer, so a late answer can leave one more
        position line queued for whoever reads the lines next."""
        deadline = time.time() + timeout
        while True:
            self.key("p")
            try:
                self.expect_line(POSITION_LINE, timeout=2)
                return
            except AssertionError as e:
                if self.proc.poll() is not None:
                    raise AssertionError(f"game exited with {self.proc.returncode} after a new "
                                         f"video mode: {self.err}") from None
                if time.time() > deadline:
                    raise AssertionError(f"P was not answered within {timeout} s of a new "
                                         f"video mode: {e}") from None

    def expect_line(self, pattern, timeout=10):
        """Waits for the next stdout line matching pattern; returns its match."""
        return self.lines_until(pattern, timeout)[0]

    def lines_until(self, pattern, timeout=10):
        """Waits for the next stdout line matching pattern; returns its match and every line
        read on the way, that one included."""
        rx = re.compile(pattern)
        deadline = time.time() + timeout
        seen = []
        while time.time() < deadline:
            try:
                line = self.lines.get(timeout=max(0.01, deadline - time.time()))
            except queue.Empty:
                break
            seen.append(line)
            m = rx.search(line)
            if m:
                return m, seen
        raise AssertionError(f"no line matching {pattern!r}; saw {seen[-20:]}")

    def expect_err_line(self, pattern, timeout=10):
        """Waits for the next stderr line matching pattern; returns its match."""
        rx = re.compile(pattern)
        deadline = time.time() + timeout
        seen = []
        while time.time() < deadline:
            try:
                line = self.err_lines.get(timeout=max(0.01, deadline - time.time()))
            except queue.Empty:
                break
            seen.append(line)
            m = rx.search(line)
            if m:
                return m
        raise AssertionError(f"no error line matching {pattern!r}; saw {seen[-20:]}")

    def drain(self):
        while True:
            try:
                self.lines.get_nowait()
            except queue.Empty:
                return

    def window_geometry(self):
        """(width, height) of the game's top-level window, as xwininfo reports it."""
        info = self.x("xwininfo", "-id", self.window)
        w = int(re.search(r"Width: (\d+)", info).group(1))
        h = int(re.search(r"Height: (\d+)", info).group(1))
        return w, h

    def window_name(self):
        info = self.x("xwininfo", "-id", self.window)
        return re.search(r'xwininfo: Window id: \S+ "(.*)"', info).group(1)

    def wait_geometry(self, size, timeout=5):
        deadline = time.time() + timeout
        got = None
        while time.time() < deadline:
            got = self.window_geometry()
            if got == size:
                return got
            time.sleep(0.05)
        raise AssertionError(f"window is {got}, expected {size}")

    def display_shot(self):
        """The whole display as a person sees it (a full-screen window included)."""
        data = subprocess.run(["xwd", "-silent", "-root"], env=self.env, capture_output=True,
                              check=True, timeout=60).stdout
        return XwdImage(data)

    def screenshot(self):
        """The window's pixels as (width, height, rows of (r, g, b)), read from xwd."""
        data = subprocess.run(["xwd", "-silent", "-id", self.window], env=self.env,
                              capture_output=True, check=True, timeout=30).stdout
        return xwd_rows(data)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def _compat_env(compat_dir, env, extra_env):
    """What the game's environment needs to load sdl12-compat in place of SDL 1.2."""
    library = os.path.join(compat_dir, COMPAT_LIBRARY)
    if not os.path.exists(library):
        raise AssertionError(f"{library} is missing: install libsdl1.2-compat (make deps-test)")
    paths = [compat_dir] + [p for p in env.get("LD_LIBRARY_PATH", "").split(":") if p]
    added = {"LD_LIBRARY_PATH": ":".join(paths)}
    # SDL 2 centres a new window, and in full screen it leaves placing the window to the window
    # manager; Xvfb runs none, so the full-screen window would stay where the small window was,
    # mostly off the display. At the display's corner, where SDL 1.2 puts every window, full
    # screen covers the display as a window manager would make it.
    if "SDL_VIDEO_WINDOW_POS" not in extra_env:
        added["SDL_VIDEO_WINDOW_POS"] = "0,0"
    return added


class XwdImage:
    """A ZPixmap XWD dump of 24 or 32 bits per pixel. pixel() reads single points, which suits
    pictures too big to decode whole; rows() decodes every pixel."""

    def __init__(self, data):
        fields = struct.unpack(">25I", data[:100])
        self.width, self.height = fields[4], fields[5]
        self.bytes_per_pixel = fields[11] // 8
        assert self.bytes_per_pixel in (3, 4), f"unexpected depth {fields[11]}"
        self.bytes_per_line = fields[12]
        # Fields 14 to 16 of the header are the red, green and blue masks.
        self.masks = fields[14], fields[15], fields[16]
        self.shifts = tuple((m & -m).bit_length() - 1 for m in self.masks)
        self.order = "little" if fields[7] == 0 else "big"
        self.start = fields[0] + fields[19] * 12
        self.data = data

    def _rgb(self, p):
        return tuple((p & m) >> s for m, s in zip(self.masks, self.shifts))

    def pixel(self, x, y):
        at = self.start + y * self.bytes_per_line + x * self.bytes_per_pixel
        return self._rgb(int.from_bytes(self.data[at:at + self.bytes_per_pixel], self.order))

    def rows(self):
        """Every pixel, as rows of (r, g, b)."""
        n = self.bytes_per_pixel
        unpack = None
        if n == 4:
            unpack = struct.Struct(("<" if self.order == "little" else ">") + f"{self.width}I")
        rows = []
        for y in range(self.height):
            at = self.start + y * self.bytes_per_line
            line = self.data[at:at + self.width * n]
            if unpack:
                values = unpack.unpack(line)
            else:
                values = [int.from_bytes(line[i:i + n], self.order)
                          for i in range(0, len(line), n)]
            rows.append([self._rgb(p) for p in values])
        return rows


def video_line(width, height):
    """The pattern of the game's line for a mode of width x height."""
    return VIDEO_LINE.format(width, height)


def with_game(exe, body, extra_env=None, settle=0.3, args=()):
    """A test case: body(game) runs once the game's window is up and its first mode is set;
    args are the game's command line."""
    def run():
        with Display() as d:
            g = Game(exe, d, extra_env, args)
            try:
                g.wait_window()
                g.expect_line(video_line(640, 480))
                time.sleep(settle)
                body(g)
            finally:
                g.stop()
    return run


def run_cases(cases, parallel=1):
    """Runs each (name, function), up to parallel of them at a time, and reports each as it ends,
    with the seconds it took and, for a failure, the kind of error, and then in the plain
    'N passed, N failed' form."""
    def one(name, fn):
        start = time.time()
        try:
            fn()
            print(f"[  PASSED ] {name} ({time.time() - start:.1f} s)", flush=True)
            return True
        except Exception as e:  # noqa: BLE001 - every failure is reported, then counted
            print(f"[  FAILED ] {name} ({time.time() - start:.1f} s): {type(e).__name__}: {e}",
                  flush=True)
            return False

    with concurrent.futures.ThreadPoolExecutor(max_workers=parallel) as pool:
        results = list(pool.map(lambda case: one(*case), cases))
    passed = results.count(True)
    failed = len(results) - passed
    print(f"{passed} passed, {failed} failed", flush=True)
    sys.exit(1 if failed else 0)


def run_side_by_side(functions):
    """Runs the functions of one case at the same time, each in a thread of its own, and
    raises the first failure among them once all have ended."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(functions)) as pool:
        futures = [pool.submit(fn) for fn in functions]
    for future in futures:
        future.result()


POSITION_LINE = r"^Player position: (-?[\d.]+), (-?[\d.]+)$"


def position(g, timeout=10):
    """The player's position as the P key prints it, a pair of strings."""
    g.drain()
    g.key("p")
    m = g.expect_line(POSITION_LINE, timeout=timeout)
    return m.group(1), m.group(2)


def walk_until_stopped(g, key, timeout=60, line_timeout=10):
    """Holds key down until a wall stops the player: until it has left where it stood and two
    readings of its position one after the other agree. Returns that position and how many
    position lines the walk printed. Each reading is a frame of its own, so a slow machine only
    makes the walk take longer."""
    start = position(g, line_timeout)
    printed = 1
    deadline = time.time() + timeout
    g.keydown(key)
    try:
        last = start
        while True:
            now = position(g, line_timeout)
            printed += 1
            if now == last and now != start:
                return now, printed
            if time.time() > deadline:
                raise AssertionError(f"holding {key}, the player did not stop within {timeout} s "
                                     f"(at {now}, from {start})")
            last = now
    finally:
        g.keyup(key)


def frame_passed(g, timeout=10):
    """Returns once the game has handled every key sent before: the video line of the 640 x 480
    preset comes from a frame after theirs. Only for a game in its 640 x 480 window."""
    g.key("2")
    g.expect_line(video_line(640, 480), timeout=timeout)


def xwd_rows(data):
    """(width, height, rows of (r, g, b)) of a 24/32-bit ZPixmap XWD dump, decoded whole."""
    image = XwdImage(data)
    return image.width, image.height, image.rows()


def window_rows(game):
    """The game window's pixels as xwd_rows gives them."""
    return game.screenshot()

