"""The example adventure's files are as Tiled 1.8.2 writes them: Tiled opens each map and tileset
and exports it to its own format byte for byte the same, so an author who saves from Tiled
changes only what they changed (and nothing in them is something Tiled would drop on reading,
as it drops `repeatx` from a JSON map). Runs on a copy, next to its tilesets and pictures."""
import os
import shutil
import subprocess
import sys
import tempfile

from harness import run_cases

SOURCE = sys.argv[1]
FOLDER = os.path.join(SOURCE, "res", "adventure")


def export(kind, src, dst, fmt, runtime):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime)
    args = ["tiled", f"--export-{kind}"] + ([fmt] if fmt else []) + [src, dst]
    r = subprocess.run(args, env=env, capture_output=True, text=True, timeout=120)
    assert r.returncode == 0 and os.path.isfile(dst), (args, r.returncode, r.stderr)


def same_after_tiled(name):
    work = tempfile.mkdtemp(prefix="quendravil-adventure-")
    try:
        copy = os.path.join(work, "adventure")
        shutil.copytree(FOLDER, copy)
        _, ext = os.path.splitext(name)
        out = os.path.join(copy, f"saved-{name}")
        kind = "tileset" if ext == ".tsx" else "map"
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        export(kind, os.path.join(copy, name), out, "json" if ext == ".tmj" else None, runtime)
        with open(os.path.join(copy, name), "rb") as a, open(out, "rb") as b:
            assert a.read() == b.read(), f"{name} differs once saved by Tiled"
    finally:
        shutil.rmtree(work, ignore_errors=True)


FILES = sorted(f for f in os.listdir(FOLDER) if f.endswith((".tmx", ".tmj", ".tsx")))
assert FILES, f"no map or tileset in {FOLDER}"
run_cases([(f"{name} as Tiled writes it", lambda name=name: same_after_tiled(name))
           for name in FILES])
