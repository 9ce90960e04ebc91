"""A game of one's own for Windows: `make new-game`'s template copied into a fresh folder, its
zip built by tools/games/make-zip.py (as `make zip GAME=DIR` does) twice, to the same bytes; the
zip holds the exe, the engine's pictures, the game's folder, its .cmd, the licences, a README
and the map guide, and nothing of the engine's own rooms. Unpacked and started under Wine from
another folder on the game's start map, it shows the template's golden first frame, as Linux
and the browser do. The example adventure's zip builds too, and a broken game is refused with
its lines."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

from harness import Display, run_cases, window_rows
from pngread import read_png_rgb
from wine import LINE_TIMEOUT, Prefixes, WineGame, wait_for

WORK, LINUX_EXE = sys.argv[1], sys.argv[2]
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WINDOWS_BUILD = os.environ.get("QUENDRAVIL_WINDOWS_BUILD", os.path.join(SOURCE, "build-windows"))
GOLDEN = os.path.join(SOURCE, "tests/golden/template/first_frame.png")
with open(os.environ["QUENDRAVIL_PICTURES_JSON"], encoding="utf-8") as table:
    PICTURES = [p["path"] for p in json.load(table)["pictures"]]
PREFIXES = Prefixes(WORK, "game", 1)
SCRATCH = tempfile.mkdtemp(prefix="quendravil-game-zip-", dir=WORK)
GAME = os.path.join(SCRATCH, "games", "lantern")


def tool(script, *args):
    return subprocess.run(["python3", os.path.join(SOURCE, script), *args], capture_output=True,
                          text=True, timeout=600)


def make_zip(game, out):
    r = tool("tools/games/make-zip.py", SOURCE, game, LINUX_EXE, WINDOWS_BUILD, out)
    assert r.returncode == 0, (r.returncode, r.stdout, r.stderr)
    name = os.path.basename(game)
    return os.path.join(out, name, f"{name}-windows.zip")


r = tool("tools/games/new-game.py", SOURCE, GAME)
assert r.returncode == 0, r.stderr
FIRST = make_zip(GAME, os.path.join(SCRATCH, "out1"))


def same_bytes_twice():
    again = make_zip(GAME, os.path.join(SCRATCH, "out2"))
    with open(FIRST, "rb") as a, open(again, "rb") as b:
        assert a.read() == b.read(), "two builds of the game's zip differ"


def contents():
    with zipfile.ZipFile(FIRST) as z:
        files = sorted(i.filename for i in z.infolist() if not i.is_dir())
        readme = z.read("README.txt").decode()
        guide = z.read("GUIDE.txt").decode()
        launcher = z.read("lantern.cmd")
        start = z.read("lantern/start.tmx")
    game_files = sorted(f"lantern/{n}" for n in os.listdir(GAME))
    expected = sorted(PICTURES + game_files + [
        "quendravil.exe", "SDL.dll", "README.txt", "GUIDE.txt", "lantern.cmd",
        "res/rip/fnt/LICENSE-fonts.txt", "licences/SDL-LGPL-2.1.txt", "licences/SDL-SOURCE.txt",
        "licences/Terminus-Font-OFL.txt", "licences/pugixml-MIT.txt",
        "licences/nlohmann-json-MIT.txt", "licences/Lua-MIT.txt", "licences/Lua-SOURCE.txt"])
    assert files == expected, f"the zip holds {files}"
    with open(os.path.join(GAME, "start.tmx"), "rb") as f:
        assert start == f.read()
    assert b'start "" "%~dp0quendravil.exe" "%~dp0lantern\\start.tmx"\r\n' in launcher, launcher
    assert "lantern.cmd" in readme and "GUIDE.txt" in readme and "\r\n" in readme, readme
    assert guide.startswith("QUENDRAVIL: the map guide\r\n"), guide[:80]
    for heading in ("## Making a room in Tiled", "### Objects and their classes", "### Limits"):
        assert f"\r\n{heading}\r\n" in guide, heading
    assert "## Platforms" not in guide


def plays_from_another_folder():
    app = os.path.join(SCRATCH, "unpacked")
    shutil.rmtree(app, ignore_errors=True)
    with zipfile.ZipFile(FIRST) as z:
        z.extractall(app)
    with PREFIXES.taken() as work, Display() as d:
        g = WineGame(work, d, app, args=["unpacked/lantern/start.tmx"], start_in=SCRATCH,
                     start_lock=PREFIXES.start_lock)
        try:
            g.wait_started()
            gw, gh, golden = read_png_rgb(GOLDEN)
            wait_for(lambda: window_rows(g) == (gw, gh, golden), LINE_TIMEOUT,
                     "the template's golden first frame in the window")
            assert not g.err, g.err
        finally:
            g.stop()


def adventure_zip():
    out = make_zip(os.path.join(SOURCE, "res/adventure"), os.path.join(SCRATCH, "out3"))
    with zipfile.ZipFile(out) as z:
        names = set(z.namelist())
        launcher = z.read("adventure.cmd")
    assert "adventure/meadow.tmj" in names and "adventure/README.md" in names, sorted(names)
    assert not any(n.startswith(("res/adventure/", "res/rooms/")) for n in names), sorted(names)
    assert b'"%~dp0adventure\\start.tmx"' in launcher, launcher


def broken_game_refused():
    broken = os.path.join(SCRATCH, "broken")
    os.makedirs(broken)
    with open(os.path.join(broken, "start.tmj"), "w") as f:
        f.write('{"type": "map"')
    r = tool("tools/games/make-zip.py", SOURCE, broken, LINUX_EXE, WINDOWS_BUILD,
             os.path.join(SCRATCH, "out4"))
    assert r.returncode == 2, (r.returncode, r.stderr)
    assert "start.tmj: " in r.stderr and "make zip: " in r.stderr, r.stderr
    assert not os.path.exists(os.path.join(SCRATCH, "out4", "broken")), "a zip was written"


try:
    run_cases([("the same bytes from two builds", same_bytes_twice),
               ("the exe, the engine's pictures, the game, its .cmd, the licences, README and "
                "GUIDE.txt", contents),
               ("started from another folder: the template's golden first frame",
                plays_from_another_folder),
               ("make zip GAME=res/adventure", adventure_zip),
               ("a broken game is refused with its lines", broken_game_refused)])
finally:
    PREFIXES.remove()
    shutil.rmtree(SCRATCH, ignore_errors=True)
