"""`make new-game DIR=...` through the Makefile: a new folder gets the template game (every file
of res/template/, and the example adventure's Tiled project and object types when they are
there), which the real executable checks clean from another folder; a folder that holds files
is refused with one line and left as it was."""
import os
import subprocess
import sys
import tempfile

from harness import run_cases

EXE = os.path.abspath(sys.argv[1])
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TEMPLATE = os.path.join(SOURCE, "res/template")


def new_game(target):
    return subprocess.run(["make", "--no-print-directory", "-C", SOURCE, "new-game",
                           f"DIR={target}"], capture_output=True, text=True, timeout=60)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def copies_the_template():
    with tempfile.TemporaryDirectory() as tmp:
        target = os.path.join(tmp, "my games", "lantern")
        r = new_game(target)
        assert r.returncode == 0, (r.returncode, r.stderr)
        # Every file of the template, the project named after the game's folder.
        copies = {name: name for name in os.listdir(TEMPLATE)}
        copies["game.tiled-project"] = "lantern.tiled-project"
        assert set(os.listdir(target)) == set(copies.values()), sorted(os.listdir(target))
        for name, copy in copies.items():
            assert read(os.path.join(target, copy)) == read(os.path.join(TEMPLATE, name)), name
        expected = set(copies.values())
        assert {"start.tmx", "house.tmj"} <= expected, expected
        # The copy checks clean, named relative to a folder elsewhere.
        rel = os.path.relpath(os.path.join(target, "start.tmx"), tmp)
        c = subprocess.run([EXE, "--check", rel], cwd=tmp, capture_output=True, text=True,
                           timeout=60)
        assert (c.returncode, c.stdout, c.stderr) == (0, f"{rel}: 0 errors, 0 warnings\n", ""), \
            (c.returncode, c.stdout, c.stderr)


def takes_an_empty_folder():
    with tempfile.TemporaryDirectory() as tmp:
        r = new_game(tmp)
        assert r.returncode == 0, (r.returncode, r.stderr)
        assert os.path.isfile(os.path.join(tmp, "start.tmx"))


def refuses_a_folder_with_files():
    with tempfile.TemporaryDirectory() as tmp:
        with open(os.path.join(tmp, "notes.txt"), "w") as f:
            f.write("mine\n")
        r = new_game(tmp)
        assert r.returncode != 0, r.returncode
        line = (f"new-game: {tmp} already holds files; choose a new or empty folder, nothing "
                "was copied\n")
        assert r.stderr.startswith(line), r.stderr
        assert os.listdir(tmp) == ["notes.txt"], os.listdir(tmp)


def refuses_no_folder():
    r = new_game("")
    assert r.returncode != 0 and r.stderr.startswith(
        "new-game: usage: make new-game DIR=folder-of-the-new-game\n"), r.stderr


run_cases([("a new folder gets the template, which checks clean", copies_the_template),
           ("an empty folder is taken", takes_an_empty_folder),
           ("a folder with files is refused and left alone", refuses_a_folder_with_files),
           ("no folder named is refused", refuses_no_folder)])
