"""`make site GAME=DIR`: a static site that plays the game in DIR, in build-games/NAME/site/.
It is the page and the engine of `make web` (the engine linked without packed files), with the
engine's pictures and the game's folder packed beside it by emscripten's file packager, and the
page naming the game and its start map. The game is checked first; a broken one stops the
build with its lines. The same game gives the same files: the files are packed in sorted order
and the package's id is derived from its bytes.

Usage: make-site.py SOURCE_ROOT GAME LINUX_EXE ENGINE_DIR WEB_SITE OUT_ROOT"""
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import uuid

import gamefolder

TOOL = "make site"
PACKAGER = "/usr/share/emscripten/tools/file_packager.py"
DATA, DATA_JS = "quendravil.data", "quendravil-data.js"
GAME_LINE = "var QUENDRAVIL_GAME = null;"


def main():
    root, folder, exe, engine, web_site, out_root = sys.argv[1:7]
    began = time.monotonic()
    name, start = gamefolder.game_of(TOOL, folder)
    gamefolder.check(TOOL, exe, folder, root, name, start)

    site = os.path.join(out_root, name, "site")
    os.makedirs(out_root, exist_ok=True)
    work = tempfile.mkdtemp(prefix="site-", dir=out_root)
    try:
        # Every file by name, in sorted order: the packer walks folders in the file system's
        # order, which differs from one machine to the next.
        files = [(os.path.join(root, rel), rel) for rel in gamefolder.engine_files(root)]
        files += [(os.path.join(folder, rel), f"{name}/{rel}")
                  for rel in gamefolder.game_files(folder)]
        args = [a for src, dst in sorted(files, key=lambda f: f[1])
                for a in ("--preload", f"{os.path.abspath(src)}@/{dst}")]
        r = subprocess.run(["python3", PACKAGER, DATA, *args, f"--js-output={DATA_JS}",
                            "--no-node"], cwd=work, capture_output=True, text=True,
                           timeout=300)
        if r.returncode != 0:
            gamefolder.fail(TOOL, f"the file packager failed: {r.stderr.strip()}")
        with open(os.path.join(work, DATA), "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        loader_path = os.path.join(work, DATA_JS)
        with open(loader_path, encoding="utf-8") as f:
            loader = f.read()
        # The packer's id is random; one from the bytes keeps the site the same.
        loader, n = re.subn(r'"package_uuid": "[0-9a-f-]+"',
                            f'"package_uuid": "{uuid.uuid5(uuid.NAMESPACE_URL, digest)}"',
                            loader)
        if n != 1:
            gamefolder.fail(TOOL, f"{DATA_JS}: the package's id was not found")
        with open(loader_path, "w", encoding="utf-8") as f:
            f.write(loader)

        with open(os.path.join(root, "web/index.html"), encoding="utf-8") as f:
            page = f.read()
        if page.count(GAME_LINE) != 1:
            gamefolder.fail(TOOL, f"web/index.html: no line '{GAME_LINE}' to name the game in")
        described = json.dumps({"name": name, "start": f"{name}/{start}", "data": DATA_JS})
        page = page.replace(GAME_LINE, f"var QUENDRAVIL_GAME = {described};")
        with open(os.path.join(work, "index.html"), "w", encoding="utf-8") as f:
            f.write(page)
        for part in ("quendravil.js", "quendravil.wasm"):
            shutil.copyfile(os.path.join(engine, part), os.path.join(work, part))
        shutil.copytree(os.path.join(web_site, "licences"), os.path.join(work, "licences"))
        shutil.rmtree(site, ignore_errors=True)
        os.makedirs(os.path.dirname(site), exist_ok=True)
        os.replace(work, site)
        os.chmod(site, 0o755)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{TOOL}: {site}: {len(files)} files packed, {time.monotonic() - began:.1f} s")
    print(f"Serve it:   python3 -m http.server --bind 127.0.0.1 --directory {site} 8000")


main()
