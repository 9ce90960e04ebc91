"""`make zip GAME=DIR`: the Windows zip of the game in DIR, build-games/NAME/NAME-windows.zip:
quendravil.exe and SDL.dll of `make windows`, NAME.cmd that starts the game on its start map,
the engine's pictures, the game's folder, the licences, a README and the map guide. The game is
checked first; a broken one stops the build with its lines. The zip is packed by
tools/windows/make-zip.py, so the same game gives the same bytes.

Usage: make-zip.py SOURCE_ROOT GAME LINUX_EXE WINDOWS_BUILD OUT_ROOT"""
import os
import subprocess
import sys
import time

import gamefolder

TOOL = "make zip"


def main():
    root, folder, exe, windows_build, out_root = sys.argv[1:6]
    began = time.monotonic()
    name, start = gamefolder.game_of(TOOL, folder)
    gamefolder.check(TOOL, exe, folder, root, name, start)
    out = os.path.join(out_root, name, f"{name}-windows.zip")
    r = subprocess.run(["python3", os.path.join(root, "tools/windows/make-zip.py"), out,
                        os.path.join(windows_build, "game/quendravil.exe"),
                        os.path.join(windows_build, "sdl/prefix"), root,
                        os.path.join(windows_build, "pugixml/source"),
                        os.path.join(windows_build, "lua/source"), folder], timeout=300)
    if r.returncode != 0:
        gamefolder.fail(TOOL, f"packing {out} failed")
    print(f"{TOOL}: {out}: {time.monotonic() - began:.1f} s")


main()
