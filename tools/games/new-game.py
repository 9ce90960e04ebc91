"""`make new-game DIR=...`: a new game folder from the template game (res/template/): two rooms,
a door, a sign, and the Tiled project file with its object types, so that Tiled offers each
class's properties. The folder must not exist or be empty; nothing is overwritten.

Usage: new-game.py SOURCE_ROOT DIR"""
import os
import shutil
import sys

# The template's Tiled project (with its object types beside it): the game's copy is named after
# the game's folder.
PROJECT = "game.tiled-project"


def fail(line):
    print(f"new-game: {line}", file=sys.stderr)
    sys.exit(2)


def main():
    if len(sys.argv) != 3 or not sys.argv[2]:
        fail("usage: make new-game DIR=folder-of-the-new-game")
    root, target = sys.argv[1], sys.argv[2]
    if os.path.exists(target) and not os.path.isdir(target):
        fail(f"{target} is a file, not a folder; choose a new folder's name")
    if os.path.isdir(target) and os.listdir(target):
        fail(f"{target} already holds files; choose a new or empty folder, nothing was copied")
    name = os.path.basename(os.path.normpath(os.path.abspath(target)))
    template = os.path.join(root, "res/template")
    os.makedirs(target, exist_ok=True)
    copied = []
    for entry in sorted(os.listdir(template)):
        if entry == PROJECT:
            continue
        shutil.copy2(os.path.join(template, entry), os.path.join(target, entry))
        copied.append(entry)
    project = os.path.join(template, PROJECT)
    if os.path.isfile(project):
        shutil.copy2(project, os.path.join(target, f"{name}.tiled-project"))
        copied.append(f"{name}.tiled-project")
    print(f"new-game: {target}: {', '.join(copied)}")
    start = os.path.join(target, "start.tmx")
    print(f"Play it:    ./build/quendravil {start}")
    if f"{name}.tiled-project" in copied:
        print(f"Edit it:    tiled {os.path.join(target, name + '.tiled-project')}")
    else:
        print(f"Edit it:    tiled {start}")
    print(f"Ship it:    make site GAME={target}   make zip GAME={target}")


main()
