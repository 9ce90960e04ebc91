"""Lua's licence, as its own lua.h carries it, and a note of the source the game compiles Lua
from: licences/Lua-MIT.txt and licences/Lua-SOURCE.txt of the Windows zip
(tools/windows/make-zip.py) and of the browser build's site (web/web.cmake).

Usage: licence.py LUA_SOURCE OUT_FOLDER   (LUA_SOURCE: Debian's lua5.4, unpacked)"""
import os
import re
import sys


def _read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def licence(source):
    """The copyright and permission notice at the end of lua.h, without its comment frame."""
    header = _read(os.path.join(source, "src", "lua.h"))
    block = re.search(r"^\* (Copyright \(C\) .*?)^\*{20,}/", header, re.M | re.S)
    if block is None:
        raise SystemExit(f"licence.py: no copyright notice at the end of {source}/src/lua.h")
    lines = [re.sub(r"^\* ?", "", line) for line in block.group(1).splitlines()]
    return "\n".join(lines).rstrip() + "\n"


def note(source):
    """Which Lua, from which Debian source package, changed how."""
    header = _read(os.path.join(source, "src", "lua.h"))
    release = ".".join(re.search(r'#define LUA_VERSION_%s\s+"(\d+)"' % part, header).group(1)
                       for part in ("MAJOR", "MINOR", "RELEASE"))
    copyright = licence(source).splitlines()[0].rstrip(".")
    debian = re.match(r"lua5\.4 \(([^)]+)\)", _read(os.path.join(source, "debian", "changelog")))
    if debian is None:
        raise SystemExit(f"licence.py: {source}/debian/changelog names no lua5.4 version")
    version = debian.group(1)
    return f"""The game's scripts run on Lua {release}, {copyright},
distributed under the MIT licence (Lua-MIT.txt beside this note).

Lua is compiled into the game from Debian's source package lua5.4, version {version}, with
Debian's patches applied and the game's own changes, which tools/lua/sandbox.patch in the
game's source holds and explains.

That source is available from any Debian mirror as the source package "lua5.4", version
{version} (for example: apt-get source lua5.4={version}).
"""


def main():
    source, out = sys.argv[1:3]
    os.makedirs(out, exist_ok=True)
    for name, text in (("Lua-MIT.txt", licence(source)), ("Lua-SOURCE.txt", note(source))):
        with open(os.path.join(out, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)


if __name__ == "__main__":
    main()
