"""Packs the Windows build into the zip a player unpacks: the game, SDL.dll, the pictures and
the rooms (the example adventure too, with adventure.cmd that starts it), the licences, a
README and the map guide (GUIDE.txt, the README's section on making rooms in Tiled). With a
game's folder (make zip GAME=DIR), it packs that game instead of the rooms: the engine's own
pictures, the game's folder, NAME.cmd that starts it and a README of the game. The same inputs
give the same bytes: entries in sorted order, one fixed date, fixed attributes, and the
binaries stripped of their debug sections.

Usage: make-zip.py OUT.zip GAME.exe SDL_PREFIX SOURCE_ROOT PUGIXML_SOURCE LUA_SOURCE [GAME_DIR]"""
import os
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lua"))
import licence as lua_licence  # noqa: E402 (tools/lua/licence.py)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "games"))
import gamefolder  # noqa: E402 (tools/games/gamefolder.py)

STRIP = "x86_64-w64-mingw32-strip"
# nlohmann-json is header-only: its notice is Debian's, from the package whose header the
# game was compiled with.
JSON_NOTICE = "/usr/share/doc/nlohmann-json3-dev/copyright"
# The earliest time a zip entry can carry; nothing of the build's own time goes in.
FIXED_DATE = (1980, 1, 1, 0, 0, 0)
DOS_DIRECTORY = 0x10
UNIX_FILE = 0o100644 << 16
UNIX_DIRECTORY = (0o040755 << 16) | DOS_DIRECTORY


def stripped(path, scratch):
    out = os.path.join(scratch, os.path.basename(path))
    # strip stamps the time of day into a PE header unless told a date; the linker's zero stays.
    env = dict(os.environ, SOURCE_DATE_EPOCH="0")
    subprocess.run([STRIP, "--strip-debug", "-o", out, path], check=True, env=env)
    with open(out, "rb") as f:
        return f.read()


def text_for_windows(path):
    """A text file of ours with Windows line ends, for Notepad."""
    with open(path, "rb") as f:
        return f.read().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def windows_lines(text):
    """Text of ours with Windows line ends, for Notepad."""
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


# The README's section that the map guide is, from its heading to the next of its level.
GUIDE_HEADING = "## Making a room in Tiled"
# The template of make new-game is for a checkout, not for players.
LEFT_OUT_OF_ZIP = ("res/template",)


def guide(root):
    """GUIDE.txt: the README's section on making rooms in Tiled, as it is in the README."""
    with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
        lines = f.read().split("\n")
    if GUIDE_HEADING not in lines:
        raise RuntimeError(f"README.md has no section '{GUIDE_HEADING}' for GUIDE.txt")
    first = lines.index(GUIDE_HEADING)
    last = next((i for i in range(first + 1, len(lines)) if lines[i].startswith("## ")),
                len(lines))
    section = "\n".join(lines[first:last]).rstrip("\n")
    head = ("QUENDRAVIL: the map guide\n\nThe section \"Making a room in Tiled\" of QUENDRAVIL's "
            "README: how the game reads a\nTiled map. Links to other files of the project point "
            "into its source.\n\n")
    return windows_lines(head + section + "\n")


def tree(root, folder):
    """(name in the zip, bytes) of every file under root/folder, as they are."""
    files = []
    for dirpath, dirnames, names in os.walk(os.path.join(root, folder)):
        dirnames[:] = [d for d in dirnames
                       if os.path.relpath(os.path.join(dirpath, d), root).replace(os.sep, "/")
                       not in LEFT_OUT_OF_ZIP]
        for name in names:
            path = os.path.join(dirpath, name)
            with open(path, "rb") as f:
                files.append((os.path.relpath(path, root).replace(os.sep, "/"), f.read()))
    return files


def entry(name, is_dir):
    info = zipfile.ZipInfo(name, date_time=FIXED_DATE)
    info.create_system = 3
    info.external_attr = UNIX_DIRECTORY if is_dir else UNIX_FILE
    info.compress_type = zipfile.ZIP_STORED if is_dir else zipfile.ZIP_DEFLATED
    return info


def game_launcher(name, start):
    """NAME.cmd: the game started on its start map, from wherever the file is started."""
    return windows_lines(
        "@echo off\n"
        f"rem Starts {name} on its first room, whatever folder this file is started from.\n"
        f'start "" "%~dp0quendravil.exe" "%~dp0{name}\\{start}"\n')


def game_readme(root, name, start):
    with open(os.path.join(root, "dist/windows/GAME-README.txt"), encoding="utf-8") as f:
        text = f.read()
    return windows_lines(text.replace("@NAME@", name).replace("@START@", start))


def main():
    out, exe, sdl_prefix, root, pugixml, lua = sys.argv[1:7]
    game = sys.argv[7] if len(sys.argv) > 7 else None
    with tempfile.TemporaryDirectory() as scratch:
        files = [
            ("quendravil.exe", stripped(exe, scratch)),
            ("SDL.dll", stripped(os.path.join(sdl_prefix, "bin", "SDL.dll"), scratch)),
            ("GUIDE.txt", guide(root)),
            ("licences/SDL-LGPL-2.1.txt",
             text_for_windows(os.path.join(sdl_prefix, "SDL-LGPL-2.1.txt"))),
            ("licences/SDL-SOURCE.txt",
             text_for_windows(os.path.join(sdl_prefix, "SDL-SOURCE.txt"))),
            ("licences/pugixml-MIT.txt", text_for_windows(os.path.join(pugixml, "LICENSE.md"))),
            ("licences/nlohmann-json-MIT.txt", text_for_windows(JSON_NOTICE)),
            ("licences/Lua-MIT.txt", windows_lines(lua_licence.licence(lua))),
            ("licences/Lua-SOURCE.txt", windows_lines(lua_licence.note(lua))),
            ("licences/Terminus-Font-OFL.txt",
             text_for_windows(os.path.join(root, "res/rip/fnt/LICENSE-fonts.txt"))),
        ]
    if game is None:
        files += [
            ("README.txt", text_for_windows(os.path.join(root, "dist/windows/README.txt"))),
            ("adventure.cmd", text_for_windows(os.path.join(root, "dist/windows/adventure.cmd"))),
        ]
        files += tree(root, "res") + tree(root, "res-temp")
    else:
        # The game's folder under its own name, beside the engine's data and nothing else.
        name, start = gamefolder.game_of("make zip", game)
        files += [
            ("README.txt", game_readme(root, name, start)),
            (f"{name}.cmd", game_launcher(name, start)),
        ]
        for rel in gamefolder.engine_files(root):
            with open(os.path.join(root, rel), "rb") as f:
                files.append((rel, f.read()))
        for rel in gamefolder.game_files(game):
            with open(os.path.join(game, rel), "rb") as f:
                files.append((f"{name}/{rel}", f.read()))
    folders = {name[:i + 1] for name, _ in files for i, c in enumerate(name) if c == "/"}

    partial = out + ".partial"
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with zipfile.ZipFile(partial, "w") as z:
        for name in sorted(folders):
            z.writestr(entry(name, True), b"")
        for name, data in sorted(files):
            z.writestr(entry(name, False), data, compresslevel=9)
    os.replace(partial, out)
    print(f"{out}: {len(files)} files")


main()
