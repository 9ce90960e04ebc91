"""What `make site` and `make zip` share about a game: a folder whose start map is start.tmx or
start.tmj, named by the folder; the engine's own data it needs (the picture table of
src/pictures.cpp and the font's licence); the files of the folder that ship; and the check that
runs first, on the folder as it is and on the copy laid out as it ships, so that a broken game,
or one that names files outside its folder, stops the build with its lines."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The start map's names, in the order a folder is searched.
START_MAPS = ("start.tmx", "start.tmj")
# The engine's data beyond the pictures: the font's licence, shipped with the font's pictures.
ENGINE_EXTRA = ("res/rip/fnt/LICENSE-fonts.txt",)
# Names the engine's data takes at the packed root, which a game's folder cannot take.
RESERVED = {"res", "res-temp", "licences"}
# What an editor or Tiled leaves in a folder that is not part of the game.
LEFT_OUT = re.compile(r"(^\.|~$|\.tiled-session$|\.swp$)")


def fail(tool, line):
    print(f"{tool}: {line}", file=sys.stderr)
    sys.exit(2)


def game_of(tool, folder):
    """(name, start map's file name) of the game folder; ends the tool with a line if it is
    none."""
    if not folder:
        fail(tool, "name the game's folder: GAME=DIR")
    if not os.path.isdir(folder):
        fail(tool, f"{folder}: no such folder")
    name = os.path.basename(os.path.normpath(os.path.abspath(folder)))
    starts = [s for s in START_MAPS if os.path.isfile(os.path.join(folder, s))]
    if not starts:
        fail(tool, f"{folder}: a game's folder holds its start map, start.tmx or start.tmj; "
                   "this one holds neither")
    if len(starts) > 1:
        fail(tool, f"{folder}: holds both start.tmx and start.tmj; keep the one to start in")
    if name in RESERVED or not re.fullmatch(r"[A-Za-z0-9][A-Za-z0-9._-]*", name):
        fail(tool, f"{folder}: a game's folder name is made of letters, digits, '.', '_' and "
                   f"'-' and is none of {', '.join(sorted(RESERVED))}; rename the folder")
    return name, starts[0]


def engine_files(root):
    """The engine's data files, relative to the source root: the picture table, then the
    rest."""
    with open(os.path.join(root, "src/pictures.cpp"), encoding="utf-8") as f:
        pictures = re.findall(r'^\s*"([^"]+\.png)",\s*// PICTURE_', f.read(), re.M)
    if not pictures:
        raise RuntimeError("src/pictures.cpp: no picture table found")
    return pictures + list(ENGINE_EXTRA)


def game_files(folder):
    """The game's files, relative to its folder, sorted; editor leftovers left out."""
    files = []
    for dirpath, dirnames, names in os.walk(folder):
        dirnames[:] = [d for d in dirnames if not LEFT_OUT.search(d)]
        for n in names:
            if not LEFT_OUT.search(n):
                rel = os.path.relpath(os.path.join(dirpath, n), folder)
                files.append(rel.replace(os.sep, "/"))
    return sorted(files)


def check(tool, exe, folder, root, name, start):
    """--check of the game where it is (its lines as the maker knows them), then of a copy laid
    out as it ships (the engine's data and the game's folder alone), which a map naming a file
    outside the folder fails. Ends the tool with code 2 on an error."""
    exe = os.path.abspath(exe)
    path = os.path.join(folder, start)
    r = subprocess.run([exe, "--check", path], capture_output=True, text=True, timeout=300)
    sys.stderr.write(r.stderr)
    if r.returncode != 0:
        sys.stderr.write(r.stdout)
        fail(tool, f"{path} has errors: fix them, then build again")
    with tempfile.TemporaryDirectory() as stage:
        for rel in engine_files(root):
            os.makedirs(os.path.join(stage, os.path.dirname(rel)), exist_ok=True)
            shutil.copyfile(os.path.join(root, rel), os.path.join(stage, rel))
        for rel in game_files(folder):
            os.makedirs(os.path.join(stage, name, os.path.dirname(rel)), exist_ok=True)
            shutil.copyfile(os.path.join(folder, rel), os.path.join(stage, name, rel))
        shipped = f"{name}/{start}"
        r = subprocess.run([exe, "--check", shipped], capture_output=True, text=True,
                           timeout=300, cwd=stage)
        if r.returncode != 0:
            sys.stderr.write(r.stderr)
            fail(tool, f"{path} names files outside {folder}: a game ships its folder alone; "
                       "move them into it")
