"""The Windows game's console lines and command line under Wine: lines written to a file or a
pipe arrive as they happen and in order (the puts line of noclip too, which the C runtime's
buffering used to hold back), and a map that fails, or a path the ANSI code page cannot hold,
gives its error lines and exit code 2 without a window, or in a message box when started, as
from Explorer, with no standard handles; a map's path relative to the folder the game is started
from, played and checked."""
import os
import subprocess
import sys
import time

from harness import Display, Game, run_cases, video_line, window_rows
from pngread import read_png_rgb
from wine import (LINE_TIMEOUT, START_TIMEOUT, Prefixes, WineGame, app_dir, stop_wine, wait_for,
                  wine_env)

# A copy of the run's prefix of its own, beside the unpacked game: the other Wine tests copy the
# run's prefix while this one runs, so no game may change it.
PREFIXES = Prefixes(sys.argv[1], "console", 1)
WORK = PREFIXES.copies[0]
os.symlink(app_dir(os.path.abspath(sys.argv[1])), app_dir(WORK))
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GOLDEN_FIRST_FRAME = os.path.join(SOURCE, "tests/golden/first_frame.png")
NOCLIP = "Player noclip enabled"
POSITION = "Player position: 260.00, 110.00"
# A JSON map cut off halfway, as an editor saving it might leave it.
BROKEN_MAP = '{"type": "map", "orientation": "orthogonal", "width": 16,\n "layers": [\n'


def lines_of(path):
    with open(path, "rb") as f:
        return f.read().decode("latin-1").replace("\r\n", "\n").split("\n")[:-1]


class FileGame(Game):
    """The unpacked game under Wine with standard output and error both appended to one file,
    as with `quendravil.exe > messages.txt 2>&1`; driven like the harness's game, which reads
    no pipe here."""

    def __init__(self, work, display, path):
        self.work = work
        self.display = display
        self.env = dict(os.environ)
        self.env.update(wine_env(work))
        self.env.update({"DISPLAY": display.name})
        for name in ("SDL_VIDEODRIVER", "LD_PRELOAD"):
            self.env.pop(name, None)
        self.compat_dir = ""
        self.err = []
        self.window = None
        self.runtime = None
        with open(path, "ab") as out:
            self.proc = subprocess.Popen(["wine", "./quendravil.exe"], cwd=app_dir(work),
                                         env=self.env, stdout=out, stderr=out)

    def stop(self):
        stop_wine(self.work)
        super().stop()


def to_file():
    path = os.path.join(WORK, "messages.txt")
    if os.path.exists(path):
        os.remove(path)
    video = video_line(640, 480)[1:-1]
    with Display() as d:
        g = FileGame(WORK, d, path)
        try:
            g.wait_window(timeout=START_TIMEOUT)
            wait_for(lambda: lines_of(path) == [video], LINE_TIMEOUT,
                     "the video line, alone, in the file")
            # Each line is in the file before the next key is pressed.
            expected = [video]
            for key, line in (("bracketleft", NOCLIP), ("p", POSITION), ("bracketleft", NOCLIP),
                              ("3", video_line(960, 720)[1:-1])):
                g.key(key)
                expected.append(line)
                wait_for(lambda: len(lines_of(path)) >= len(expected), LINE_TIMEOUT,
                         f"{line!r} in the file")
                assert lines_of(path) == expected, lines_of(path)
        finally:
            g.stop()


def to_pipe():
    with Display() as d:
        g = WineGame(WORK, d)
        try:
            g.wait_started()
            for key, line in (("bracketleft", NOCLIP), ("p", POSITION), ("bracketleft", NOCLIP)):
                g.key(key)
                # The next line read is this key's: nothing was held back before it.
                got = g.lines.get(timeout=LINE_TIMEOUT)
                assert got == line, f"after {key}: {got!r}, not {line!r}"
        finally:
            g.stop()


def run_from(folder, args, display):
    """quendravil.exe ARGS started from folder, as from a command prompt there."""
    env = dict(os.environ)
    env.update(wine_env(WORK))
    env.update({"DISPLAY": display.name})
    exe = os.path.join(os.path.abspath(app_dir(WORK)), "quendravil.exe")
    start = time.time()
    r = subprocess.run(["wine", exe, *args], cwd=folder, env=env, capture_output=True,
                       timeout=START_TIMEOUT + 60)
    stop_wine(WORK)
    out = r.stdout.decode("latin-1").replace("\r\n", "\n")
    err = r.stderr.decode("latin-1").replace("\r\n", "\n")
    return r.returncode, out, err, time.time() - start


def windows_path(unix_path):
    """The path as the game sees it under Wine: drive Z: is the Unix root."""
    return "Z:" + os.path.abspath(unix_path).replace("/", "\\")


def failing_map():
    maps = os.path.join(WORK, "maps")
    os.makedirs(maps, exist_ok=True)
    with open(os.path.join(maps, "broken.tmj"), "w") as f:
        f.write(BROKEN_MAP)
    with Display() as d:
        code, out, err, _ = run_from(maps, ["broken.tmj"], d)
    lines = err.split("\n")[:-1]
    # The path as given, made absolute against the folder the game was started in.
    prefix = windows_path(os.path.join(maps, "broken.tmj")) + ": line "
    assert code == 2, f"exit code {code}; printed {out!r} and, to stderr, {err!r}"
    assert lines and all(line.startswith(prefix) for line in lines), lines
    assert out == "", f"only the error lines are printed: {out!r}"


def path_outside_ansi():
    maps = os.path.join(WORK, "maps")
    os.makedirs(maps, exist_ok=True)
    name = "\u03a9-room.tmj"  # a Greek capital omega: not in code page 1252
    with open(os.path.join(maps, name), "w") as f:
        f.write(BROKEN_MAP)
    with Display() as d:
        code, out, err, _ = run_from(maps, [name], d)
    assert code == 2, f"exit code {code}; printed {out!r} and, to stderr, {err!r}"
    expected = ("quendravil: " + windows_path(os.path.join(maps, "?-room.tmj")) +
                ": the path has characters that the ANSI code page (1252) cannot hold; move or "
                "rename the file\n")
    assert err == expected, f"{err!r}, not {expected!r}"
    assert out == "", out


def kept_error_files():
    drive = os.path.join(WORK, "prefix", "drive_c")
    return [os.path.join(d, n) for d, _, names in os.walk(drive) for n in names
            if n.startswith("qdv") and n.endswith(".tmp")]


def message_box_without_standard_handles():
    # `start` runs the game as Explorer does: with no standard handle to write to, the error
    # lines are kept in a file of the temporary folder and shown in a message box.
    maps = os.path.join(WORK, "maps")
    os.makedirs(maps, exist_ok=True)
    broken = os.path.abspath(os.path.join(maps, "broken.tmj"))
    with open(broken, "w") as f:
        f.write(BROKEN_MAP)
    for stale in kept_error_files():
        os.remove(stale)
    exe = os.path.join(os.path.abspath(app_dir(WORK)), "quendravil.exe")
    with Display() as d:
        env = wine_env(WORK)
        env["DISPLAY"] = d.name
        proc = subprocess.Popen(["wine", "start", "/wait", "/unix", exe, broken], env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            box = wait_for(lambda: subprocess.run(
                ["xdotool", "search", "--name", "^QUENDRAVIL$"], env=env, capture_output=True,
                text=True).stdout.split(), START_TIMEOUT, "the message box")
            kept = kept_error_files()
            assert len(kept) == 1, kept
            lines = lines_of(kept[0])
            assert lines and all(line.startswith(windows_path(broken) + ": line ")
                                 for line in lines), lines
            assert proc.poll() is None, "the game waits for the box to be closed"
            subprocess.run(["xdotool", "windowfocus", box[0]], env=env, capture_output=True)
            subprocess.run(["xdotool", "key", "Return"], env=env, check=True)
            proc.wait(LINE_TIMEOUT)
            assert proc.returncode == 2, proc.returncode
            assert kept_error_files() == [], "the kept lines' file is removed"
        finally:
            stop_wine(WORK)
            if proc.poll() is None:
                proc.kill()
                proc.wait()


def classroom_map_from_another_folder():
    # From the folder above the game's, the map's path is relative to it; the game's own
    # pictures are still found.
    with Display() as d:
        g = WineGame(WORK, d, args=["app/res/rooms/classroom.tmj"], start_in=WORK)
        try:
            g.wait_started()
            gw, gh, golden = read_png_rgb(GOLDEN_FIRST_FRAME)
            wait_for(lambda: window_rows(g) == (gw, gh, golden), LINE_TIMEOUT,
                     "the golden first frame in the window")
            g.key("p")
            g.expect_line(r"^Player position: 260\.00, 110\.00$", timeout=LINE_TIMEOUT)
            assert not g.err, g.err
        finally:
            g.stop()


def check_from_another_folder():
    with Display() as d:
        code, out, err, _ = run_from(WORK, ["--check", "app/res/rooms/classroom.tmj"], d)
    path = windows_path(os.path.join(WORK, "app/res/rooms/classroom.tmj"))
    assert (code, out, err) == (0, f"{path}: 0 errors, 0 warnings\n", ""), (code, out, err)


try:
    run_cases([
        ("to a file, each line arrives as it happens and in order, the noclip line included",
         to_file),
        ("to a pipe, each line arrives as it happens", to_pipe),
        ("a map that fails: its error lines with the absolute path, exit code 2, nothing else",
         failing_map),
        ("a path the ANSI code page cannot hold: a clear line and exit code 2",
         path_outside_ansi),
        ("without standard handles, a failing map's error lines are shown in a message box",
         message_box_without_standard_handles),
        ("the classroom map, relative to another folder, plays with the golden first frame",
         classroom_map_from_another_folder),
        ("--check, relative to another folder, passes the classroom map with exit code 0",
         check_from_another_folder),
    ])
finally:
    PREFIXES.remove()
