"""Runs the real game in a private Xvfb display and drives it with real X key events."""
import os
import queue
import re
import subprocess
import sys
import threading
import time

SCREEN = "3000x2200x24"


def _free_display():
    for n in range(140, 400):
        if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            return n
    raise RuntimeError("no free X display number")


class Display:
    """An Xvfb server on a free display number, stopped on exit."""

    def __enter__(self):
        for _ in range(5):
            self.num = _free_display()
            self.proc = subprocess.Popen(
                ["Xvfb", f":{self.num}", "-screen", "0", SCREEN, "-nolisten", "tcp"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deadline = time.time() + 10
            while time.time() < deadline:
                if os.path.exists(f"/tmp/.X11-unix/X{self.num}"):
                    self.name = f":{self.num}"
                    return self
                if self.proc.poll() is not None:
                    break
                time.sleep(0.05)
            self.proc.kill()
        raise RuntimeError("Xvfb did not start")

    def __exit__(self, *exc):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class Game:
    """The real executable with line-buffered output, read by a background thread."""

    def __init__(self, exe, display, extra_env=None):
        env = dict(os.environ)
        env["DISPLAY"] = display.name
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        if extra_env:
            env.update(extra_env)
        self.display = display
        self.env = env
        self.proc = subprocess.Popen(["stdbuf", "-oL", "-eL", exe], stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, env=env, text=True)
        self.lines = queue.Queue()
        self.out = []
        self.err = []
        threading.Thread(target=self._pump, args=(self.proc.stdout, self.out, True),
                         daemon=True).start()
        threading.Thread(target=self._pump, args=(self.proc.stderr, self.err, False),
                         daemon=True).start()
        self.window = None

    def _pump(self, stream, store, to_queue):
        for line in stream:
            line = line.rstrip("\n")
            store.append(line)
            if to_queue:
                self.lines.put(line)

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
                self.x("xdotool", "windowfocus", "--sync", self.window)
                return self.window
            if self.proc.poll() is not None:
                raise AssertionError(f"game exited early with {self.proc.returncode}: {self.err}")
            time.sleep(0.1)
        raise AssertionError("game window did not appear")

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

    def expect_line(self, pattern, timeout=10):
        """Waits for the next stdout line matching pattern; returns its match."""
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
                return m
        raise AssertionError(f"no line matching {pattern!r}; saw {seen[-20:]}")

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

    def screenshot(self):
        """The window's pixels as (width, height, rows of (r, g, b)), read from xwd."""
        data = subprocess.run(["xwd", "-silent", "-id", self.window], env=self.env,
                              capture_output=True, check=True, timeout=30).stdout
        return parse_xwd(data)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def parse_xwd(data):
    """Decodes a 24/32-bit ZPixmap XWD dump into (width, height, rows of (r, g, b))."""
    import struct
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    bits_per_pixel, bytes_per_line, ncolors = fields[11], fields[12], fields[19]
    red_mask, green_mask, blue_mask = fields[15], fields[16], fields[17]
    byte_order = fields[7]
    assert bits_per_pixel == 32, f"unexpected depth {bits_per_pixel}"
    start = header_size + ncolors * 12
    fmt = "<" if byte_order == 0 else ">"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * 4]
        px = struct.unpack(f"{fmt}{width}I", line)
        rows.append([((p & red_mask) >> rs, (p & green_mask) >> gs, (p & blue_mask) >> bs)
                     for p in px])
    return width, height, rows


def write_ppm(path, shot):
    """Saves a screenshot as a binary PPM, for a person to look at when a test fails."""
    width, height, rows = shot
    with open(path, "wb") as f:
        f.write(f"P6 {width} {height} 255\n".encode())
        for row in rows:
            f.write(bytes(c for px in row for c in px))


def run_cases(cases):
    """Runs each (name, function) and reports in the plain 'N passed, N failed' form."""
    passed = failed = 0
    for name, fn in cases:
        try:
            fn()
            print(f"[  PASSED ] {name}", flush=True)
            passed += 1
        except Exception as e:  # noqa: BLE001 - every failure is reported, then counted
            print(f"[  FAILED ] {name}: {e}", flush=True)
            failed += 1
    print(f"{passed} passed, {failed} failed", flush=True)
    sys.exit(1 if failed else 0)
