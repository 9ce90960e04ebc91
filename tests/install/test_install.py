"""An installed game starts from anywhere: `cmake --install` into a temporary prefix, then the
launcher is run from / (directly, from a moved prefix and through a symbolic link) under SDL's
dummy drivers. The game runs until it is stopped; a good start shows the video line and no
picture that failed to load."""
import configparser
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

from pathlib import Path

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


def start_and_stop(launcher):
    """Runs the launcher from / for a while; returns (stdout, stderr) once it is stopped."""
    env = dict(os.environ)
    env.update({"SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy"})
    proc = subprocess.Popen([str(launcher)], cwd="/", env=env, stdout=subprocess.PIPE,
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


def check_started(launcher):
    out, err = start_and_stop(launcher)
    assert VIDEO_LINE in out.splitlines(), f"no start-up video line in {out!r}"
    complaints = [line for line in err.splitlines()
                  if "Could not load" in line or line.startswith("WARNING")]
    assert not complaints, complaints


def layout(prefix):
    p = Path(prefix)
    launcher = p / "bin/quendravil"
    assert os.access(launcher, os.X_OK), f"{launcher} is not executable"
    assert os.access(p / "libexec/quendravil/quendravil", os.X_OK), "the game is not installed"
    missing = [f for f in PICTURES if not (p / "share/quendravil" / f).is_file()]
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
    with open(icon, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", f"{icon} is not a PNG"
    assert int.from_bytes(head[16:20], "big") == 48 and int.from_bytes(head[20:24], "big") == 48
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


def main():
    passed = failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        prefix = Path(tmp) / "prefix"
        install(prefix)
        for name, fn in (("files in place", layout),
                         ("desktop entry and icon", desktop_entry),
                         ("launcher started from /", run_from_prefix),
                         ("launcher of a moved prefix", run_from_moved_prefix),
                         ("launcher through a symbolic link", run_through_symlink)):
            try:
                fn(prefix)
                print(f"[  PASSED ] {name}", flush=True)
                passed += 1
            except Exception as e:  # noqa: BLE001 - every failure is reported, then counted
                print(f"[  FAILED ] {name}: {e}", flush=True)
                failed += 1
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


main()
