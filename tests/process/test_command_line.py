"""The real executable's command line: --help, --version, wrong command lines, --check on maps
that load and maps that fail, and a map that fails at start-up, which ends the program with its
lines alone before SDL starts (so before any window)."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

from harness import run_cases

EXE = sys.argv[1]
CLASSROOM = "res/rooms/classroom.tmj"


def run(args, extra_env=None):
    env = dict(os.environ)
    env.update({"SDL_VIDEODRIVER": "dummy"})
    env.update(extra_env or {})
    return subprocess.run([EXE] + args, env=env, capture_output=True, text=True, timeout=60)


def help_and_version():
    r = run(["--help"])
    assert r.returncode == 0, r.returncode
    assert r.stdout.startswith("Usage: quendravil [MAP]\n"), r.stdout
    assert "--check MAP" in r.stdout and r.stderr == "", (r.stdout, r.stderr)
    r = run(["--version"])
    assert r.returncode == 0, r.returncode
    assert r.stdout.startswith("quendravil ") and r.stdout.count("\n") == 1, r.stdout
    assert r.stderr == "", r.stderr


def wrong_command_lines():
    for args, first in ((["--fullscreen"], 'quendravil: unknown option "--fullscreen"'),
                        (["a.tmx", "b.tmx"],
                         'quendravil: more than one map given: "a.tmx" and "b.tmx"'),
                        (["--check"], "quendravil: --check needs a map")):
        r = run(args)
        assert r.returncode == 2, (args, r.returncode)
        lines = r.stderr.splitlines()
        assert lines[0] == first, (args, lines[0])
        assert lines[1] == "Usage: quendravil [MAP]", (args, lines[1])
        assert r.stdout == "", (args, r.stdout)


def check_the_classroom():
    # No video at all: a driver that does not exist would fail SDL's start.
    r = run(["--check", CLASSROOM], {"SDL_VIDEODRIVER": "no-such-driver"})
    assert r.returncode == 0, (r.returncode, r.stderr)
    assert r.stdout == f"{CLASSROOM}: 0 errors, 0 warnings\n", r.stdout
    assert r.stderr == "", r.stderr


def with_map(text, body):
    """body(path) with a map of that text in a fresh folder; its pictures by absolute paths."""
    folder = tempfile.mkdtemp(prefix="quendravil-check-")
    try:
        path = os.path.join(folder, "room.tmj")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        body(path)
    finally:
        shutil.rmtree(folder)


def classroom():
    """The classroom's map as JSON data, its pictures named by absolute paths."""
    with open(CLASSROOM, encoding="utf-8") as f:
        room = json.load(f)
    for layer in room["layers"]:
        if layer["type"] == "imagelayer":
            layer["image"] = os.path.normpath(os.path.join(os.path.abspath("res/rooms"),
                                                           layer["image"]))
    return room


def only_lines_of(path, stderr):
    lines = stderr.splitlines()
    return bool(lines) and all(line.startswith(path + ": ") for line in lines)


def check_reports_errors():
    def body(path):
        r = run(["--check", path], {"SDL_VIDEODRIVER": "no-such-driver"})
        assert r.returncode == 2, (r.returncode, r.stderr)
        assert only_lines_of(path, r.stderr), r.stderr
        assert r.stdout.startswith(f"{path}: ") and " 0 errors" not in r.stdout, r.stdout
    # Saved halfway through an edit.
    with_map(json.dumps(classroom(), indent=1)[:200], body)
    # A picture that is not there.
    room = classroom()
    room["layers"][0]["image"] = room["layers"][0]["image"].replace("tovrelclass", "gone")
    with_map(json.dumps(room), body)


def check_allows_warnings():
    # A property that no class reads is named, with the one most like it: a warning only.
    room = classroom()
    for layer in room["layers"]:
        for obj in layer.get("objects", []):
            if obj["name"] == "missing door":
                obj["properties"].append({"name": "chian2", "type": "string", "value": "x"})

    def body(path):
        r = run(["--check", path])
        assert r.returncode == 0, (r.returncode, r.stderr)
        assert r.stdout == f"{path}: 0 errors, 1 warning\n", (r.stdout, r.stderr)
        assert r.stderr == (f'{path}: object 25 "missing door" in layer "objects": warning: '
                            'unknown property "chian2" is ignored: did you mean chain2?\n'), r.stderr
    with_map(json.dumps(room), body)


def start_up_failure_opens_no_window():
    def body(path):
        # With a driver that does not exist, reaching SDL's start would add its own warning.
        for driver in ("dummy", "no-such-driver"):
            r = run([path], {"SDL_VIDEODRIVER": driver})
            assert r.returncode == 2, (driver, r.returncode, r.stderr)
            # No mode was asked for: nothing on standard output, not even the video line.
            assert r.stdout == "", (driver, r.stdout)
            assert only_lines_of(path, r.stderr), r.stderr
    with_map("{ \"layers\": [", body)


run_cases([("--help and --version", help_and_version),
           ("wrong command lines", wrong_command_lines),
           ("--check on the classroom, without video", check_the_classroom),
           ("--check reports errors", check_reports_errors),
           ("--check allows warnings", check_allows_warnings),
           ("a map that fails at start-up opens no window", start_up_failure_opens_no_window)])
