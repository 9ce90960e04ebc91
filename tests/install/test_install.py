"""An installed game starts from anywhere: `cmake --install` into a temporary prefix, then the
launcher is run from / (directly, from a moved prefix and through a symbolic link) under SDL's
dummy video driver. The game runs until it is stopped; a good start shows the video line and no
picture that failed to load. The launcher starts the game in the caller's folder with every
argument as given, as a stand-in game in its place shows; the game itself finds its data from
its own place, so --check and play of a map named relative to another folder work, and the
game run directly from libexec/ finds it too."""
import configparser
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from pathlib import Path

from harness import run_cases
from pngread import read_png

CMAKE, BUILD = sys.argv[1], sys.argv[2]
VIDEO_LINE = "setVideoRes: Changing screen resolution to 640 x 480"
# The game's picture table, as the build writes it for the tests (tests/unit/picture_table.cpp).
with open(os.environ["QUENDRAVIL_PICTURES_JSON"], encoding="utf-8") as table:
    PICTURES = [p["path"] for p in json.load(table)["pictures"]]
assert PICTURES, "the picture table is empty"
RUN_FOR = 1.5


def install(prefix):
    r = subprocess.run([CMAKE, "--install", BUILD, "--prefix", str(prefix)],
                       capture_output=True, text=True, timeout=60)
    assert r.returncode == 0, f"cmake --install failed: {r.stdout}{r.stderr}"


def start_and_stop(launcher, args=(), cwd="/"):
    """Runs the launcher from / for a while; returns (stdout, stderr) once it is stopped."""
    env = dict(os.environ)
    env.pop("SDL_AUDIODRIVER", None)
    env.update({"SDL_VIDEODRIVER": "dummy"})
    proc = subprocess.Popen([str(launcher), *args], cwd=cwd, env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, start_new_session=True)
    try:
        time.sleep(RUN_FOR)
        running = proc.poll() is None
    finally:
        if proc.poll() is None:
            os.killpg(proc.pid, signal.SIGTERM)
        out, err = proc.communicate(timeout=10)
    assert running, f"the game ended with {proc.returncode}: {out!r} {err!r}"
    return out, err


def check_started(launcher, args=(), cwd="/"):
    out, err = start_and_stop(launcher, args, cwd)
    assert VIDEO_LINE in out.splitlines(), f"no start-up video line in {out!r}"
    # Nothing at all on standard error: no picture missing, no warning, no ALSA complaint.
    assert err == "", err


def layout(prefix):
    p = Path(prefix)
    launcher = p / "bin/quendravil"
    assert os.access(launcher, os.X_OK), f"{launcher} is not executable"
    assert os.access(p / "libexec/quendravil/quendravil", os.X_OK), "the game is not installed"
    missing = [f for f in PICTURES + ["res/rooms/classroom.tmj"]
               if not (p / "share/quendravil" / f).is_file()]
    assert not missing, f"pictures not installed: {missing}"


def desktop_entry(prefix):
    p = Path(prefix)
    entry = p / "share/applications/quendravil.desktop"
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(entry)
    fields = parser["Desktop Entry"]
    assert fields["Type"] == "Application" and fields["Exec"] == "quendravil", dict(fields)
    icon = p / "share/icons/hicolor/48x48/apps" / (fields["Icon"] + ".png")
    width, height, _ = read_png(icon)
    assert (width, height) == (48, 48), (width, height)
    r = subprocess.run(["desktop-file-validate", str(entry)], capture_output=True, text=True)
    assert r.returncode == 0 and not r.stdout.strip(), r.stdout + r.stderr


def run_from_prefix(prefix):
    check_started(Path(prefix) / "bin/quendravil")


def run_from_moved_prefix(prefix):
    moved = Path(prefix).parent / "moved elsewhere"
    os.rename(prefix, moved)
    try:
        check_started(moved / "bin/quendravil")
    finally:
        os.rename(moved, prefix)


def run_through_symlink(prefix):
    links = Path(prefix).parent / "links"
    links.mkdir(exist_ok=True)
    link = links / "quendravil"
    link.symlink_to(Path(prefix) / "bin/quendravil")
    check_started(link)


def run_game_directly(prefix):
    """The game itself, not the launcher, finds the prefix's data from its own folder."""
    check_started(Path(prefix) / "libexec/quendravil/quendravil")


def play_relative_map(prefix):
    """A map named relative to the caller's folder plays, the data found from the prefix."""
    with tempfile.TemporaryDirectory() as folder:
        rel = os.path.relpath(Path(prefix) / "share/quendravil/res/adventure/start.tmx", folder)
        check_started(Path(prefix) / "bin/quendravil", [rel], folder)


# A stand-in for the installed game: where it runs and what it is given, one line each.
STAND_IN = """#!/bin/sh
pwd
for arg do
    printf '[%s]\\n' "$arg"
done
"""


def launcher_arguments(prefix):
    """The stand-in game shows the folder the launcher starts it in and what it is given."""
    copy = Path(prefix).parent / "stand-in"
    shutil.copytree(prefix, copy, symlinks=True)
    try:
        game = copy / "libexec/quendravil/quendravil"
        game.write_text(STAND_IN)
        caller = Path(prefix).parent / "maps dir"
        caller.mkdir(exist_ok=True)
        cases = [
            [],
            ["hall.tmx"],
            ["rooms/with space.tmj"],
            ["../up.json"],
            ["/abs/room.tmx"],
            ["--check", "hall.tmx"],
            ["--help"],
            ["--version", "-x", ""],
            ["a.tmx", "b.tmx"],
        ]
        for args in cases:
            r = subprocess.run([str(copy / "bin/quendravil"), *args], cwd=caller,
                               capture_output=True, text=True, timeout=30)
            assert r.returncode == 0, f"{args}: {r.returncode} {r.stderr}"
            got = r.stdout.split("\n")[:-1]
            want = [str(caller)] + [f"[{a}]" for a in args]
            assert got == want, f"{args}: the game got {got}, not {want}"
    finally:
        shutil.rmtree(copy)


def check_relative_map(prefix):
    """The real game checks a map named relative to the caller's folder."""
    rooms = Path(prefix) / "share/quendravil/res/rooms"
    r = subprocess.run([str(Path(prefix) / "bin/quendravil"), "--check", "classroom.tmj"],
                       cwd=rooms, capture_output=True, text=True, timeout=60)
    # The path as given: the game stays in the caller's folder.
    expected = "classroom.tmj: 0 errors, 0 warnings\n"
    assert (r.returncode, r.stdout, r.stderr) == (0, expected, ""), (r.returncode, r.stdout,
                                                                     r.stderr)


def main():
    with tempfile.TemporaryDirectory() as tmp:
        prefix = Path(tmp) / "prefix"
        install(prefix)
        run_cases([(name, lambda fn=fn: fn(prefix)) for name, fn in (
            ("files in place", layout),
            ("desktop entry and icon", desktop_entry),
            ("launcher started from /", run_from_prefix),
            ("launcher of a moved prefix", run_from_moved_prefix),
            ("launcher through a symbolic link", run_through_symlink),
            ("the game run directly from libexec/", run_game_directly),
            ("a map relative to another folder plays", play_relative_map),
            ("launcher passes the arguments on as given, in the caller's folder",
             launcher_arguments),
            ("--check of a map relative to the caller's folder", check_relative_map))])


main()
