"""tools/check-includes.py on small source trees written to a temporary folder: each case gives
the files of src/ and docs/design.md, and the exit code and the exact lines expected."""
import os
import subprocess
import sys
import tempfile

from harness import run_cases

SCRIPT = sys.argv[1]


def design(*rows, heading="## Layers"):
    """A design document whose layer table has the rows (number, name, modules)."""
    table = "".join(f"| {n} | {name} | {' '.join(f'`{m}`' for m in modules)} |\n"
                    for n, name, modules in rows)
    return ("# Design\n\nSome words first.\n\n"
            f"{heading}\n\n| Layer | Name | Modules |\n|---:|---|---|\n{table}\n"
            "## Next\n\n| 9 | not a layer | `ignored` |\n")


LAYERS = design((1, "foundation", ["types"]), (2, "pictures", ["render"]), (3, "game", ["game"]))
# Three layers, each module including the one below; a line in a comment or with angle brackets
# is no include of ours.
CLEAN = {
    "types.h": "#pragma once\n",
    "types.cpp": '#include "types.h"\n#include <stdio.h>\n',
    "render.h": '#pragma once\n#include "types.h"\n',
    "render.cpp": '#include "render.h"\n// #include "game.h"\n  #  include "types.h"\n',
    "game.cpp": '#include "render.h"\n#include "types.h"\n',
}


def tree(changes):
    """CLEAN with files added or replaced."""
    return {**CLEAN, **changes}


SUMMARY = "check-includes: {} files, {} modules in layers: no cycle, no upward include"
CASES = [
    ("a clean tree", CLEAN, LAYERS, 0, [SUMMARY.format(5, 3)]),
    # A module in a folder of src reaches its neighbour and the folder above.
    ("a clean tree with a folder",
     tree({"maps/reader.h": '#include "../types.h"\n',
           "maps/reader.cpp": '#include "reader.h"\n#include "render.h"\n'}),
     design((1, "foundation", ["types"]), (2, "pictures", ["render", "reader"]),
            (3, "game", ["game"])),
     0, [SUMMARY.format(7, 4)]),
    ("two modules include each other",
     tree({"types.cpp": '#include "types.h"\n#include "render.h"\n'}),
     design((1, "foundation", ["types", "render"]), (3, "game", ["game"])),
     1, ["include cycle between render, types: src/render.cpp includes src/types.h; "
         "src/render.h includes src/types.h; src/types.cpp includes src/render.h"]),
    # types -> game -> render -> types; main includes the ring without being part of it.
    ("three modules in a ring",
     tree({"types.h": '#pragma once\n#include "game.h"\n', "game.h": "#pragma once\n",
           "main.cpp": '#include "game.h"\n'}),
     design((1, "all", ["types", "render", "game", "main"])),
     1, ["include cycle between game, render, types: src/game.cpp includes src/render.h; "
         "src/game.cpp includes src/types.h; src/render.cpp includes src/types.h; "
         "src/render.h includes src/types.h; src/types.h includes src/game.h"]),
    ("an upward include",
     tree({"game.h": "#pragma once\n", "game.cpp": '#include "game.h"\n#include "types.h"\n',
           "render.cpp": '#include "render.h"\n#include "game.h"\n'}),
     LAYERS,
     1, ["upward include: src/render.cpp (layer 2, pictures) includes src/game.h "
         "(layer 3, game)"]),
    # The table's numbers give the order, not the rows' places.
    ("layers out of order in the table",
     dict(CLEAN),
     design((3, "game", ["game"]), (1, "foundation", ["render"]), (2, "pictures", ["types"])),
     1, ["upward include: src/render.cpp (layer 1, foundation) includes src/types.h "
         "(layer 2, pictures)",
         "upward include: src/render.h (layer 1, foundation) includes src/types.h "
         "(layer 2, pictures)"]),
    ("a cycle across layers is also upward",
     tree({"types.h": '#pragma once\n#include "render.h"\n'}),
     LAYERS,
     1, ["include cycle between render, types: src/render.cpp includes src/types.h; "
         "src/render.h includes src/types.h; src/types.h includes src/render.h",
         "upward include: src/types.h (layer 1, foundation) includes src/render.h "
         "(layer 2, pictures)"]),
    ("a module in no layer and a layer's module with no file",
     tree({"sound.h": "#pragma once\n", "sound.cpp": '#include "sound.h"\n'}),
     design((1, "foundation", ["types"]), (2, "pictures", ["render", "fonts"]),
            (3, "game", ["game"])),
     1, ["src/sound.cpp: module sound is in no layer of docs/design.md",
         "src/sound.h: module sound is in no layer of docs/design.md",
         "docs/design.md: module fonts (layer 2, pictures) has no file in src"]),
    ("a module in two layers",
     dict(CLEAN),
     design((1, "foundation", ["types"]), (2, "pictures", ["render", "types"]),
            (3, "game", ["game"])),
     1, ["docs/design.md:10: module types is in layer 2 and in layer 1"]),
    ("an include of a header that does not exist",
     tree({"game.cpp": '#include "types.h"\n\n#include "rendr.h"\n'}),
     LAYERS,
     1, ['src/game.cpp:3: includes "rendr.h", which is not in src']),
    # version.h is written by the build from version.h.in.
    ("a generated header",
     tree({"version.h.in": "#pragma once\n", "game.cpp": '#include "version.h"\n'}),
     design((1, "foundation", ["types", "version"]), (2, "pictures", ["render"]),
            (3, "game", ["game"])),
     0, [SUMMARY.format(6, 4)]),
    ("a generated header is not there before its template",
     tree({"game.cpp": '#include "version.h"\n'}),
     LAYERS,
     1, ['src/game.cpp:1: includes "version.h", which is not in src']),
    # Files that are not C or C++ have no module.
    ("other files in src",
     tree({"exports.def": "EXPORTS\n", "README": "text\n"}),
     LAYERS, 0, [SUMMARY.format(5, 3)]),
    ("no design document", CLEAN, None,
     1, ["docs/design.md: cannot be read (No such file or directory); the layers are listed "
         "there"]),
    ("no layer table under its heading", CLEAN,
     design((1, "foundation", ["types"]), heading="## Tiers"),
     1, ["docs/design.md: no table of layers under '## Layers' (| Layer | Name | Modules |)"]),
]


def run_case(files, layers, code, lines):
    def run():
        with tempfile.TemporaryDirectory(prefix="check-includes-") as root:
            for name, text in files.items():
                path = os.path.join(root, "src", name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            if layers is not None:
                os.makedirs(os.path.join(root, "docs"))
                with open(os.path.join(root, "docs", "design.md"), "w", encoding="utf-8") as f:
                    f.write(layers)
            r = subprocess.run([sys.executable, SCRIPT, "--src", "src", "--design",
                                "docs/design.md"], cwd=root, capture_output=True, text=True,
                               timeout=60)
            assert (r.returncode, r.stdout.splitlines()) == (code, lines), \
                (r.returncode, r.stdout, r.stderr)
            assert r.stderr == "", r.stderr
    return run


run_cases([(name, run_case(*rest)) for name, *rest in CASES])
