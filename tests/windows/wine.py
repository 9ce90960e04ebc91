"""The Windows game under Wine for the end-to-end harness: one Wine prefix per test run, made by
the fixture (prefix.py) and copied for each game that runs beside another, and the game started
from an unpacked folder, driven like the Linux game with real X key events in a private Xvfb
display."""
import contextlib
import fcntl
import os
import queue
import shutil
import subprocess
import time

from harness import Display, Game, video_line

HERE = os.path.dirname(os.path.abspath(__file__))
LAUNCHER = os.path.join(HERE, "run-game.sh")
# Wine takes a while to start its own services beside the game, more so on a busy machine.
START_TIMEOUT = 90
LINE_TIMEOUT = 30


def wine_vars(work):
    """What every Wine command of a test run in the folder work adds to its environment."""
    return {
        "WINEPREFIX": os.path.join(os.path.abspath(work), "prefix"),
        "WINEARCH": "win64",
        "WINEDEBUG": "-all",
        # No .NET or HTML engine is needed, so Wine does not offer to install them.
        "WINEDLLOVERRIDES": "mscoree,mshtml=",
    }


def wine_env(work):
    env = dict(os.environ)
    env.update(wine_vars(work))
    return env


def app_dir(work):
    """The folder the zip is unpacked into."""
    return os.path.join(work, "app")


def stop_wine(work):
    """Ends every process of the prefix and waits for its server to go."""
    env = wine_env(work)
    subprocess.run(["wineserver", "-k"], env=env, capture_output=True, timeout=60)
    subprocess.run(["wineserver", "-w"], env=env, capture_output=True, timeout=60)


class WineGame(Game):
    """The harness's game, started as quendravil.exe under Wine from the folder app, or with
    args from the folder start_in."""

    def __init__(self, work, display, app=None, args=(), start_in=None, start_lock=None):
        self.work = work
        env = wine_vars(work)
        env["QUENDRAVIL_WINDOWS_APP"] = app or app_dir(work)
        if start_in:
            env["QUENDRAVIL_WINDOWS_FROM"] = start_in
        # Games that start side by side take turns until their window is up: Wine starting
        # several prefixes at once on a loaded machine has failed to create the game's window.
        self.start_lock = None
        if start_lock:
            self.start_lock = open(start_lock, "a")
            fcntl.flock(self.start_lock, fcntl.LOCK_EX)
        try:
            super().__init__(LAUNCHER, display, env, args)
        except BaseException:
            self.started()
            raise

    def started(self):
        """Lets the next game start."""
        if self.start_lock:
            self.start_lock.close()
            self.start_lock = None

    def wait_started(self):
        """The window is up, focused, and the first mode has been set, under Wine's preloader."""
        try:
            self.wait_window(timeout=START_TIMEOUT)
        finally:
            self.started()
        self.expect_line(video_line(640, 480), timeout=LINE_TIMEOUT)
        # Without it, a start now and then fails with nothing printed (see the Makefile): a
        # machine that lacks it fails here, every time, rather than once in a few thousand.
        if not any(os.path.basename(p).startswith("wine64-preloader")
                   for p in self.mapped_files()):
            raise AssertionError("Wine started the game without its preloader: install "
                                 "wine64-preloader (make deps-test)")

    def mapped_files(self):
        """Real paths of the files mapped into the game's process."""
        with open(f"/proc/{self.proc.pid}/maps") as f:
            return {os.path.realpath(line.split()[-1]) for line in f if "/" in line}

    def stop(self):
        self.started()
        # Wine's server outlives the game by a few seconds; the next case starts a new one on
        # its own display.
        stop_wine(self.work)
        super().stop()


class Prefixes:
    """Copies of the run's Wine prefix in work/copies/NAME-N, one for each game that runs at the
    same time as others: stopping a game ends every process of its prefix, which must not end
    another game. The run's own prefix only serves as the pattern, so it is never copied while a
    game changes it."""

    def __init__(self, work, name, count):
        self.copies = [os.path.join(work, "copies", f"{name}-{i}") for i in range(count)]
        # One lock for every test of the run, each a process of its own.
        self.start_lock = os.path.join(work, "start.lock")
        self.free = queue.Queue()
        for copy in self.copies:
            shutil.rmtree(copy, ignore_errors=True)
            shutil.copytree(os.path.join(work, "prefix"), os.path.join(copy, "prefix"),
                            symlinks=True)
            self.free.put(copy)

    def remove(self):
        """Ends Wine in every copy and removes them: each is some 700 MB."""
        for copy in self.copies:
            stop_wine(copy)
            shutil.rmtree(copy, ignore_errors=True)

    @contextlib.contextmanager
    def taken(self):
        """A copy's folder, to pass as a game's work folder, for as long as the block runs."""
        copy = self.free.get()
        try:
            yield copy
        finally:
            self.free.put(copy)


def copies(work):
    """The folders of every prefix copy made in work."""
    folder = os.path.join(work, "copies")
    return [os.path.join(folder, n) for n in sorted(os.listdir(folder))] \
        if os.path.isdir(folder) else []


def with_wine_game(prefixes, body, app, args=()):
    """A test case: body(game) runs once the game, started from app in a prefix of its own with
    the command line args, is up in a new display."""
    def run():
        with prefixes.taken() as work, Display() as d:
            g = WineGame(work, d, app, args=args, start_lock=prefixes.start_lock)
            try:
                g.wait_started()
                body(g)
            finally:
                g.stop()
    return run


def stdio_files(folder):
    """stdout.txt and stderr.txt anywhere under folder: SDL's redirection of the console."""
    return [os.path.join(d, n) for d, _, names in os.walk(folder) for n in names
            if n.lower() in ("stdout.txt", "stderr.txt")]


def wait_for(check, timeout, what):
    """Polls check() until it returns something true; returns it."""
    deadline = time.time() + timeout
    while True:
        got = check()
        if got:
            return got
        if time.time() > deadline:
            raise AssertionError(f"{what} did not happen within {timeout} s")
        time.sleep(0.2)


def copy_app(work, name, leave_out=()):
    """A copy of the unpacked folder as work/name, without the files named relative to it."""
    dest = os.path.join(work, name)
    shutil.rmtree(dest, ignore_errors=True)
    shutil.copytree(app_dir(work), dest)
    for rel in leave_out:
        os.remove(os.path.join(dest, rel))
    return dest
