"""The example adventure's files are as Tiled 1.8.2 writes them: Tiled opens each map and tileset
and exports it to its own format byte for byte the same, so an author who saves from Tiled
changes only what they changed (and nothing in them is something Tiled would drop on reading,
as it drops `repeatx` from a JSON map). Runs on a copy, next to its tilesets and pictures."""
import os
import shutil
import subprocess
import sys
import tempfile

SOURCE = sys.argv[1]
FOLDER = os.path.join(SOURCE, "res", "adventure")


def export(kind, src, dst, fmt):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=tempfile.mkdtemp())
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
        export(kind, os.path.join(copy, name), out, "json" if ext == ".tmj" else None)
        with open(os.path.join(copy, name), "rb") as a, open(out, "rb") as b:
            assert a.read() == b.read(), f"{name} differs once saved by Tiled"
    finally:
        shutil.rmtree(work, ignore_errors=True)


FILES = sorted(f for f in os.listdir(FOLDER) if f.endswith((".tmx", ".tmj", ".tsx")))
passed = failed = 0
for name in FILES:
    try:
        same_after_tiled(name)
        print(f"[  PASSED ] {name} as Tiled writes it")
        passed += 1
    except AssertionError as e:
        print(f"[  FAILED ] {name}: {e}")
        failed += 1
print(f"{passed} passed, {failed} failed")
sys.exit(1 if failed or not FILES else 0)
