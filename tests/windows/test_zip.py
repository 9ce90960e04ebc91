"""The Windows zip as a player gets it: what it holds (the rooms and the adventure too), the
executable's subsystem, entry points and libraries, and the same bytes from the same sources
built again elsewhere."""
import io
import json
import os
import re
import subprocess
import sys
import tempfile
import zipfile

from harness import run_cases

WINDOWS_BUILD = os.path.abspath(sys.argv[1])
ZIP = os.path.join(WINDOWS_BUILD, "quendravil-windows.zip")
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OBJDUMP = "x86_64-w64-mingw32-objdump"
# The game's picture table, as the build writes it for the tests (tests/unit/picture_table.cpp).
with open(os.environ["QUENDRAVIL_PICTURES_JSON"], encoding="utf-8") as table:
    PICTURES = [p["path"] for p in json.load(table)["pictures"]]
assert PICTURES, "the picture table is empty"
# The rooms the game ships, Tiled maps with what they name, as they are in the source.
# The example adventure's pictures are its own, not the game's, so they are in this list too.
ROOMS = sorted(os.path.relpath(os.path.join(d, n), SOURCE).replace(os.sep, "/")
               for folder in ("res/rooms", "res/adventure")
               for d, _, names in os.walk(os.path.join(SOURCE, folder)) for n in names)
FILES = sorted(PICTURES + ROOMS + [
    "quendravil.exe", "SDL.dll", "README.txt", "GUIDE.txt", "adventure.cmd",
    "res/rip/fnt/LICENSE-fonts.txt",
    "licences/SDL-LGPL-2.1.txt", "licences/SDL-SOURCE.txt", "licences/Terminus-Font-OFL.txt",
    "licences/pugixml-MIT.txt", "licences/nlohmann-json-MIT.txt", "licences/Lua-MIT.txt",
    "licences/Lua-SOURCE.txt",
])
# What Windows itself provides; anything else would have to be shipped in the zip.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "user32.dll", "gdi32.dll", "advapi32.dll",
               "winmm.dll", "shell32.dll"}


def member(name):
    with zipfile.ZipFile(ZIP) as z:
        return z.read(name)


def pe_info(name):
    """objdump's private headers of a binary from the zip."""
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, os.path.basename(name))
        with open(path, "wb") as f:
            f.write(member(name))
        return subprocess.run([OBJDUMP, "-p", path], capture_output=True, text=True,
                              check=True, timeout=60, env=dict(os.environ, TZ="UTC")).stdout


def imported_dlls(info):
    return {m.lower() for m in re.findall(r"^\s*DLL Name: (\S+)$", info, re.M)}


def contents():
    with zipfile.ZipFile(ZIP) as z:
        infos = z.infolist()
    files = sorted(i.filename for i in infos if not i.is_dir())
    assert "res/rooms/classroom.tmj" in ROOMS and "res/adventure/start.tmx" in ROOMS, ROOMS
    assert files == FILES, f"zip holds {files}"
    names = [i.filename for i in infos]
    assert len(names) == len(set(names)), "an entry is there twice"
    for rel in PICTURES + ROOMS + ["res/rip/fnt/LICENSE-fonts.txt"]:
        with open(os.path.join(SOURCE, rel), "rb") as f:
            assert member(rel) == f.read(), f"{rel} differs from the source's"
    readme = member("README.txt").decode()
    for key in ("Arrow keys", "Escape", "F6", "quendravil.exe", "res\\rooms\\classroom.tmj",
                "start /wait quendravil.exe --check", "ANSI code page", "message box",
                "adventure.cmd", "res\\adventure\\start.tmx", "GUIDE.txt"):
        assert key in readme, f"README.txt does not mention {key}"
    # The adventure's README points to the map guide, which the zip carries as GUIDE.txt: the
    # README's section, from its heading to the next of its level.
    assert b"GUIDE.txt" in member("res/adventure/README.md")
    guide = member("GUIDE.txt").decode()
    for heading in ("## Making a room in Tiled", "### Chains", "### Limits"):
        assert f"\r\n{heading}\r\n" in guide, f"GUIDE.txt lacks {heading}"
    assert "## Platforms" not in guide and "\n" not in guide.replace("\r\n", ""), guide[-200:]
    # cmd reads the launcher line by line with Windows line ends; it starts the exe beside it
    # on the adventure's first room, wherever it is started from.
    launcher = member("adventure.cmd")
    assert b"\r\n" in launcher and b"\n" not in launcher.replace(b"\r\n", b""), launcher
    assert b'start "" "%~dp0quendravil.exe" "%~dp0res\\adventure\\start.tmx"' in launcher, launcher
    assert b"GNU LESSER GENERAL PUBLIC LICENSE" in member("licences/SDL-LGPL-2.1.txt")
    source_note = member("licences/SDL-SOURCE.txt").decode()
    assert "libsdl1.2" in source_note and "1.2.15" in source_note, source_note
    assert b"SIL OPEN FONT LICENSE" in member("licences/Terminus-Font-OFL.txt")
    for notice in ("licences/pugixml-MIT.txt", "licences/nlohmann-json-MIT.txt",
                   "licences/Lua-MIT.txt"):
        assert b"Permission is hereby granted, free of charge" in member(notice), notice
    assert b"Lua.org, PUC-Rio" in member("licences/Lua-MIT.txt")
    lua_note = member("licences/Lua-SOURCE.txt").decode()
    assert "source package lua5.4" in lua_note and "sandbox.patch" in lua_note, lua_note


def gui_program_with_its_entry_points():
    info = pe_info("quendravil.exe")
    assert re.search(r"^Subsystem\s+00000002\s+\(Windows GUI\)$", info, re.M), \
        "the executable is not a Windows GUI program"
    table = info.split("[Ordinal/Name Pointer] Table", 1)
    assert len(table) == 2, "the executable exports nothing"
    exported = re.findall(r"^\s*\[\s*\d+\] (\S+)$", table[1].split("\n\n", 1)[0], re.M)
    assert sorted(exported) == ["InitGame", "UpdateDrawFrame"], exported
    # SDLmain would register the program with SDL before calling the game's main.
    assert "SDL_SetModuleHandle" not in info and "SDL_RegisterApp" not in info


def only_sdl_is_shipped():
    game = imported_dlls(pe_info("quendravil.exe"))
    assert "sdl.dll" in game and game - {"sdl.dll"} <= SYSTEM_DLLS, game
    sdl = imported_dlls(pe_info("SDL.dll"))
    assert sdl <= SYSTEM_DLLS, sdl


def fixed_dates_and_order():
    with zipfile.ZipFile(ZIP) as z:
        infos = z.infolist()
    dates = {i.date_time for i in infos}
    assert dates == {(1980, 1, 1, 0, 0, 0)}, dates
    for binary in ("quendravil.exe", "SDL.dll"):
        stamp = re.search(r"^Time/Date\s+(.*)$", pe_info(binary), re.M).group(1)
        assert stamp == "Thu Jan  1 00:00:00 1970", f"{binary} is stamped {stamp}"
    folders = [i.filename for i in infos if i.is_dir()]
    files = [i.filename for i in infos if not i.is_dir()]
    assert folders == sorted(folders) and files == sorted(files), [i.filename for i in infos]


def built_again_elsewhere_the_same():
    # The game compiled and packed anew in a folder at another path, over the same SDL (the
    # build script keeps an SDL whose inputs are unchanged): a path, a date or an order that
    # leaks into the bytes shows here.
    with open(ZIP, "rb") as f:
        shipped = f.read()
    with tempfile.TemporaryDirectory(prefix="quendravil-zip-") as scratch:
        again = os.path.join(scratch, "elsewhere", "build")
        os.makedirs(again)
        # The library builds are shared; the game and the zip are made anew.
        for shared in ("sdl", "pugixml", "lua"):
            os.symlink(os.path.join(WINDOWS_BUILD, shared), os.path.join(again, shared))
        r = subprocess.run([os.path.join(SOURCE, "tools/windows/build.sh"), again, "2"],
                           capture_output=True, text=True, timeout=800)
        assert r.returncode == 0, f"the second build failed: {r.stdout[-2000:]}{r.stderr[-2000:]}"
        assert "up to date" in r.stdout, f"SDL was built again: {r.stdout[-2000:]}"
        with open(os.path.join(again, "quendravil-windows.zip"), "rb") as f:
            rebuilt = f.read()
    if rebuilt != shipped:
        with zipfile.ZipFile(ZIP) as a, zipfile.ZipFile(io.BytesIO(rebuilt)) as b:
            differ = [i.filename for i in a.infolist()
                      if i.filename not in b.namelist() or a.read(i) != b.read(i.filename)]
        raise AssertionError(f"the build in another folder gave other bytes, in {differ}")


run_cases([
    ("the zip holds the game, SDL, the pictures, the rooms, the licences and the README",
     contents),
    ("quendravil.exe is a GUI program exporting InitGame and UpdateDrawFrame",
     gui_program_with_its_entry_points),
    ("SDL.dll is the only library beside the system's", only_sdl_is_shipped),
    ("entries are sorted and carry one fixed date, the binaries none", fixed_dates_and_order),
    ("building the game and the zip again in another folder gives the same bytes",
     built_again_elsewhere_the_same),
])
